// The frame-rate readout: smoothed current rate, running average, and frames that carry no time.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "../engine_ui/UiFixture.h"
#include "game/util/FPSText.h"

namespace {

using namespace uitest;

class FPSTextTest : public UiFixture {
 protected:
  FPSTextTest() {
    GameObject& panel = Panel("Readout", canvasObject->transform(), {0, 0, 300, 100});
    fps = &panel.AddComponent<Text>();
    GameObject& avgPanel = Panel("Average", canvasObject->transform(), {0, 100, 300, 100});
    avg = &avgPanel.AddComponent<Text>();
    GameObject& holder = world.CreateGameObject("FPS");
    readout = &holder.AddComponent<game::FPSText>();
    readout->fpsText = Ref<Text>(fps);
    readout->avgFpsText = Ref<Text>(avg);
  }
  // The number after `prefix`, or -1 when the text does not read "prefix<digits>".
  static long long Shown(const Text& text, std::string_view prefix) {
    if (text.text.rfind(prefix, 0) != 0) return -1;
    long long value = -1;
    const char* first = text.text.data() + prefix.size();
    const char* last = text.text.data() + text.text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last ? value : -1;
  }
  Text* fps = nullptr;
  Text* avg = nullptr;
  game::FPSText* readout = nullptr;
};

TEST_F(FPSTextTest, TheFirstFramesReadHighThenTheRateSettlesAndTheAverageKeepsTheirMemory) {
  // 37.5 frames per second, run through the world's own frame loop.
  world.time.fixedStep = 1.0f / 37.5f;
  world.RunFrames(1);
  // The smoothed time starts at 0 and moves a tenth of the way: ten times the real rate.
  EXPECT_NEAR(readout->rate(), 375.0f, 0.1f);
  EXPECT_EQ(Shown(*fps, "FPS: "), static_cast<long long>(readout->rate()));
  EXPECT_EQ(Shown(*avg, "Avg FPS: "), static_cast<long long>(readout->rate()));

  world.RunFrames(299);
  EXPECT_EQ(readout->frameCount, 300);
  EXPECT_EQ(fps->text, "FPS: 37") << "37.5 settled, truncated";
  const long long average = Shown(*avg, "Avg FPS: ");
  EXPECT_EQ(average, static_cast<long long>(readout->fpsSum / 300.0f));
  EXPECT_GT(average, 37) << "the high first frames stay in the average";
  EXPECT_LT(average, 375);
}

TEST_F(FPSTextTest, FramesWithNoFiniteRateAreLeftOutAndTheReadoutRecovers) {
  // The world's first frames may carry no time at all: nothing to count yet, nothing shown.
  world.time.fixedStep = 0;
  world.Frame(0.0f);
  EXPECT_EQ(readout->frameCount, 0);
  EXPECT_EQ(fps->text, "");
  EXPECT_FALSE(readout->Sample(0.0f));

  ASSERT_TRUE(readout->Sample(1.0f / 60));
  ASSERT_TRUE(readout->Sample(1.0f / 60));
  const float sum = readout->fpsSum;
  const float smoothed = readout->deltaTime;
  for (float broken : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -0.016f}) {
    EXPECT_FALSE(readout->Sample(broken)) << broken;
    EXPECT_EQ(readout->frameCount, 2);
    EXPECT_EQ(readout->fpsSum, sum);
    EXPECT_EQ(readout->deltaTime, smoothed) << "a broken frame time never reaches the smoothing";
  }
  // A zero frame time after real ones still has a rate: it counts, the average stays finite.
  EXPECT_TRUE(readout->Sample(0.0f));
  EXPECT_TRUE(std::isfinite(readout->averageRate()));

  for (int i = 0; i < 600; ++i) readout->Sample(1.0f / 30);
  EXPECT_NEAR(readout->rate(), 30.0f, 0.01f);
  EXPECT_TRUE(std::isfinite(readout->averageRate()));
}

TEST_F(FPSTextTest, AHugeRateIsShownCappedInsteadOfOverflowing) {
  world.time.fixedStep = 1e-30f;
  world.RunFrames(1);
  EXPECT_TRUE(std::isfinite(readout->rate()));
  EXPECT_EQ(fps->text, "FPS: 2000000000");
  EXPECT_EQ(avg->text, "Avg FPS: 2000000000");
}

}  // namespace
