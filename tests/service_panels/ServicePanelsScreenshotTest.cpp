// Each service screen, rendered over the same game screen, must change as much of the picture as
// a player would see covered: all of it for full-screen ads, a card for alerts, a strip or a toast
// for the banner and the load-failed notice.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gl/Image.h"

namespace {

std::string Render(const std::string& panel, const std::string& name) {
  const std::string out = std::string(CROWDRUN_TEST_OUTPUT_DIR) + "/panel_" + name + ".png";
  std::remove(out.c_str());
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" + std::string(SERVICEPANELS_EXE) + "' " +
                          panel + " '" + out + "' --assets '" + CROWDRUN_ASSETS_DIR + "' --size 270x480 > /dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return out;
}

/// Share of pixels (0..1) that differ clearly between two pictures, within a band of rows (0 = top).
double Changed(const gl::Image& a, const gl::Image& b, double fromRow = 0, double toRow = 1) {
  int changed = 0, total = 0;
  for (int y = static_cast<int>(fromRow * a.height); y < static_cast<int>(toRow * a.height); ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint32_t p = a.Pixel(x, y), q = b.Pixel(x, y);
      int d = 0;
      for (int shift = 8; shift <= 24; shift += 8) d += std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff));
      changed += d > 40;
      ++total;
    }
  return total ? static_cast<double>(changed) / total : 0;
}

struct PanelCase {
  const char* panel;
  double minChanged;  // share of the whole picture
  double maxChanged;
  double quietFromRow = 0;  // rows [quietFromRow, quietToRow) must stay as they were
  double quietToRow = 0;
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.panel; }

class ServicePanelsScreenshot : public ::testing::TestWithParam<PanelCase> {};

TEST_P(ServicePanelsScreenshot, CoversWhatItShould) {
  const PanelCase& c = GetParam();
  gl::Image home, shot;
  // The game screen alone, rendered by this test so parallel runs share no file.
  ASSERT_TRUE(gl::LoadPng(Render("none", std::string("none_for_") + c.panel), home));
  ASSERT_TRUE(gl::LoadPng(Render(c.panel, c.panel), shot));
  ASSERT_EQ(shot.width, 270);
  ASSERT_EQ(shot.height, 480);
  const double changed = Changed(home, shot);
  EXPECT_GE(changed, c.minChanged);
  EXPECT_LE(changed, c.maxChanged);
  if (c.quietToRow > c.quietFromRow) {
    EXPECT_LT(Changed(home, shot, c.quietFromRow, c.quietToRow), 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, ServicePanelsScreenshot,
    ::testing::Values(PanelCase{"interstitial", 0.85, 1.0}, PanelCase{"rewarded", 0.85, 1.0},
                      PanelCase{"app-open", 0.85, 1.0}, PanelCase{"consent", 0.6, 1.0}, PanelCase{"offline", 0.45, 1.0},
                      PanelCase{"review-card", 0.4, 1.0},
                      // A toast over the reward buttons: the top of the screen stays readable.
                      PanelCase{"load-failed", 0.05, 0.25, 0.0, 0.5},
                      // A strip at the bottom, nothing else.
                      PanelCase{"banner", 0.03, 0.15, 0.0, 0.85}),
    [](const ::testing::TestParamInfo<PanelCase>& info) {
      std::string name = info.param.panel;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

}  // namespace
