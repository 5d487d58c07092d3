// Renders two progression screens with no display and checks each picture shows its screen: the
// start menu's two green upgrade buttons at the bottom, the collection's dark page with cards on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "gl/Image.h"

namespace {

bool Render(const std::string& screen, const std::string& out) {
  std::remove(out.c_str());
  // No display at all: the tool falls back to an offscreen context. In sanitizer builds the
  // software GL driver's own allocations, kept until exit, would read as leaks.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" + std::string(CROWDRUN_SHOTS_EXE) +
                          "' " + screen + " '" + out + "' --size 540x960 >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

bool Greenish(uint32_t p) {
  const int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 0xff), b = static_cast<int>((p >> 8) & 0xff);
  return g > 150 && g > r + 50 && g > b + 40;
}

}  // namespace

TEST(screenshot, TheStartMenuShowsBothUpgradeButtonsAtTheBottom) {
  const std::string out = std::string(CROWDRUN_TEST_OUTPUT_DIR) + "/start.png";
  ASSERT_TRUE(Render("start", out));
  gl::Image image;
  ASSERT_TRUE(gl::LoadPng(out, image));
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);
  // The buy buttons sit in the lowest tenth of the screen, one in each half. Rows are counted from
  // the top of the picture.
  int left = 0, right = 0;
  for (int y = image.height * 9 / 10; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (Greenish(image.Pixel(x, y))) (x < image.width / 2 ? left : right)++;
  EXPECT_GT(left, 2000) << "the crowd row's button";
  EXPECT_GT(right, 2000) << "the income row's button";
}

TEST(screenshot, TheCollectionCoversTheScreenWithItsCards) {
  const std::string out = std::string(CROWDRUN_TEST_OUTPUT_DIR) + "/collection.png";
  ASSERT_TRUE(Render("collection", out));
  gl::Image image;
  ASSERT_TRUE(gl::LoadPng(out, image));
  std::set<uint32_t> colours;
  int dark = 0, samples = 0;
  for (int y = 0; y < image.height; y += 2)
    for (int x = 0; x < image.width; x += 2) {
      const uint32_t p = image.Pixel(x, y);
      colours.insert(p >> 8);
      ++samples;
      dark += (p >> 24) < 70 && ((p >> 16) & 0xff) < 60 && ((p >> 8) & 0xff) < 90;
    }
  EXPECT_GT(dark, samples / 4) << "the page's dark background";
  EXPECT_GT(colours.size(), 500u) << "the unlocked cards' pictures";
}
