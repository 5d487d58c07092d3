// The game binary as a player starts it, with no display: the loading screen mid-way through its
// bar, and the home screen with a tab pressed through a scripted tap (RUNNERS, CARDS).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "gl/Image.h"

namespace {

std::string Out(const std::string& name) { return std::string(CROWDRUN_TEST_OUTPUT_DIR) + "/" + name + ".png"; }

// Runs crowdrun headless on a fresh save; true when it wrote `png`.
bool Shot(const std::string& png, const std::string& args) {
  const std::filesystem::path save = std::filesystem::path(CROWDRUN_TEST_OUTPUT_DIR) / "app_screens_save";
  std::filesystem::remove_all(save);
  std::remove(png.c_str());
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" + std::string(CROWDRUN_EXE) +
                          "' --assets '" + CROWDRUN_ASSETS_DIR + "' --save-dir '" + save.string() + "' --size 540x960 " +
                          args + " --screenshot '" + png + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

bool Greenish(uint32_t p) {
  const int r = p >> 24, g = (p >> 16) & 0xff, b = (p >> 8) & 0xff;
  return g > 150 && g > r + 40 && g > b + 40;
}

// The share of pixels in a horizontal row segment that pass `test`.
template <class Test>
float Share(const gl::Image& image, int y, int x0, int x1, Test test) {
  int hits = 0;
  for (int x = x0; x < x1; ++x) hits += test(image.Pixel(x, y));
  return static_cast<float>(hits) / static_cast<float>(x1 - x0);
}

TEST(AppScreens, TheLoadingScreenShowsItsBarPartlyFilled) {
  const std::string png = Out("loading_mid");
  // The fade takes about 20 frames, the load 10 more: frame 27 is half-way along the bar.
  ASSERT_TRUE(Shot(png, "--frames 27"));
  gl::Image image;
  ASSERT_TRUE(gl::LoadPng(png, image));
  std::set<uint32_t> colours;
  for (int y = 0; y < image.height; y += 3)
    for (int x = 0; x < image.width; x += 3) colours.insert(image.Pixel(x, y) >> 8);
  EXPECT_GT(colours.size(), 800u) << "a blank or flat picture";
  // The bar's row (470 of 1920 canvas units up from the bottom): green fill on its left part only.
  const int barY = image.height - 470 * image.height / 1920;
  EXPECT_GT(Share(image, barY, 90, 170, Greenish), 0.8f) << "the fill has started";
  EXPECT_LT(Share(image, barY, 380, 450, Greenish), 0.1f) << "and is not full yet";
}

TEST(AppScreens, ATapOnATabOfTheHomeScreenOpensItsPanel) {
  const std::string home = Out("home_home"), runners = Out("home_runners");
  ASSERT_TRUE(Shot(home, "--scene Home --frames 30"));
  ASSERT_TRUE(Shot(runners, "--scene Home --frames 30 --tap 270,870@5"));
  gl::Image a, b;
  ASSERT_TRUE(gl::LoadPng(home, a));
  ASSERT_TRUE(gl::LoadPng(runners, b));
  // The middle of the screen: the green stage under the crowd on HOME, the blue pattern on RUNNERS.
  const int y = a.height * 62 / 100;
  EXPECT_GT(Share(a, y, 60, 480, Greenish), 0.5f);
  EXPECT_LT(Share(b, y, 60, 480, Greenish), 0.05f);
}

TEST(AppScreens, TheCardsTabOfTheHomeScreenShowsTheCollection) {
  const std::string cards = Out("home_cards");
  ASSERT_TRUE(Shot(cards, "--scene Home --frames 30 --tap 435,870@5"));
  gl::Image image;
  ASSERT_TRUE(gl::LoadPng(cards, image));
  // A new save has every grade locked: the row of cards across the upper middle is the collection's
  // dark backs and shade, not the tab's light blue pattern.
  auto dark = [](uint32_t p) {
    const int r = p >> 24, g = (p >> 16) & 0xff, b = (p >> 8) & 0xff;
    return r < 110 && g < 110 && b < 130;
  };
  EXPECT_GT(Share(image, image.height * 35 / 100, 40, 500, dark), 0.6f);
}

}  // namespace
