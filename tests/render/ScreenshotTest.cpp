// Renders the demo road and the game with the real game binary and no display, then checks each
// picture is a scene: many colours and plenty of road (and, in the demo, its sky at the top).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "demo/DemoScene.h"
#include "gl/Image.h"

namespace {

// Distance of a pixel from the colour segment [a, b] (0..255 per channel).
float DistanceToRange(uint32_t pixel, engine::Color a, engine::Color b) {
  const float p[3] = {static_cast<float>(pixel >> 24), static_cast<float>((pixel >> 16) & 0xff),
                      static_cast<float>((pixel >> 8) & 0xff)};
  const float ca[3] = {a.r * 255, a.g * 255, a.b * 255}, cb[3] = {b.r * 255, b.g * 255, b.b * 255};
  float num = 0, den = 0;
  for (int i = 0; i < 3; ++i) {
    num += (p[i] - ca[i]) * (cb[i] - ca[i]);
    den += (cb[i] - ca[i]) * (cb[i] - ca[i]);
  }
  const float t = den > 0 ? std::clamp(num / den, 0.0f, 1.0f) : 0.0f;
  float d = 0;
  for (int i = 0; i < 3; ++i) {
    const float q = ca[i] + (cb[i] - ca[i]) * t - p[i];
    d += q * q;
  }
  return std::sqrt(d);
}

engine::Color Scaled(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }

TEST(screenshot, OffscreenDemoShowsSkyRoadAndManyColours) {
  const std::string out = std::string(CROWDRUN_TEST_OUTPUT_DIR) + "/demo_screenshot.png";
  std::remove(out.c_str());
  // No display at all: the game must fall back to an offscreen context by itself. In sanitizer
  // builds the software GL driver's own allocations, kept until exit, would read as leaks.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" + std::string(CROWDRUN_EXE) + "' --assets '" +
                          CROWDRUN_ASSETS_DIR + "' --scene Demo --screenshot '" + out + "' --frames 90 --size 540x960";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  gl::Image image;
  ASSERT_TRUE(gl::LoadPng(out, image));
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);

  std::set<uint32_t> colours;
  int skyTop = 0, topSamples = 0, road = 0, samples = 0, opaque = 0;
  for (int y = 0; y < image.height; y += 2)
    for (int x = 0; x < image.width; x += 2) {
      const uint32_t p = image.Pixel(x, y);
      colours.insert(p >> 8);
      ++samples;
      if ((p & 0xff) == 255) ++opaque;
      // The sky band above the HUD: between the gradient's top and horizon colours.
      if (y < 20) {
        ++topSamples;
        if (DistanceToRange(p, demo::palette::kSkyTop, demo::palette::kSkyHorizon) < 25) ++skyTop;
      }
      // The road's picture under anything from shade to full sun.
      if (DistanceToRange(p, Scaled(demo::palette::kRoad, 0.75f), Scaled(demo::palette::kRoad, 1.12f)) < 22) ++road;
    }
  EXPECT_GT(colours.size(), 1500u) << "a blank or flat picture";
  EXPECT_GT(skyTop, topSamples * 9 / 10) << "the sky is missing at the top";
  EXPECT_GT(road, samples / 20) << "too little road colour: " << road << " of " << samples;
  EXPECT_EQ(opaque, samples) << "the written alpha must stay opaque over an opaque sky";
}

TEST(screenshot, OffscreenGameShowsTheStageReadyToStart) {
  // The game itself on a fresh save: stage 1 laid out on the road, the start screen over it.
  const std::string out = std::string(CROWDRUN_TEST_OUTPUT_DIR) + "/game_screenshot.png";
  const std::string save = std::string(CROWDRUN_TEST_OUTPUT_DIR) + "/game_screenshot_save";
  std::remove(out.c_str());
  std::system(("rm -rf '" + save + "'").c_str());
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" + std::string(CROWDRUN_EXE) + "' --assets '" +
                          CROWDRUN_ASSETS_DIR + "' --save-dir '" + save + "' --scene Game --online --ad-fill app-open=0 --screenshot '" + out + "' --frames 180 --size 540x960";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  gl::Image image;
  ASSERT_TRUE(gl::LoadPng(out, image));
  std::set<uint32_t> colours;
  int road = 0, samples = 0;
  for (int y = 0; y < image.height; y += 2)
    for (int x = 0; x < image.width; x += 2) {
      const uint32_t p = image.Pixel(x, y);
      colours.insert(p >> 8);
      ++samples;
      if (DistanceToRange(p, Scaled(demo::palette::kRoad, 0.75f), Scaled(demo::palette::kRoad, 1.12f)) < 22) ++road;
    }
  EXPECT_GT(colours.size(), 1500u) << "a blank or flat picture";
  EXPECT_GT(road, samples / 5) << "the road should fill much of the picture: " << road << " of " << samples;
}

}  // namespace
