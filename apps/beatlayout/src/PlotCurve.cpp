// The difficulty-curve plot: per level (by level number), the hazards stacked by beat type, the
// gate choices, enemy groups and coin beats as lines, and below it the road length: the
// estimate against the designed run length (baseSpeed x duration).

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Format.h"
#include "Plot.h"
#include "Svg.h"
#include "beattrack/BeatTrackLayout.h"
#include "beattrack/BeatTypeNames.h"

namespace beatlayout {

using beattrack::BeatType;

namespace {

// The beat type's numeric value is the index into hazards, so the obstacle types must hold the
// values 0 to 5. A new obstacle type needs a larger array here and a further entry in both tables
// below.
struct LevelCounts {
  int level = 0;
  std::array<int, 6> hazards{};  // by obstacle type, in enumeration order
  int gates = 0, enemies = 0, coins = 0;
  float estimate = 0, runLength = 0, duration = 0;
  int HazardTotal() const {
    int n = 0;
    for (int h : hazards) n += h;
    return n;
  }
};

// Both tables run parallel to LevelCounts::hazards: entry t colours and names the count at index
// t, so reordering one without the others mislabels the stack.
constexpr std::array<const char*, 6> kHazardColour = {"#2e9d3a", "#9fb3c8", "#ff922b", "#e8590c", "#8b5a2b", "#7048e8"};
constexpr std::array<const char*, 6> kHazardLabel = {"obstacle", "sideobstacle", "straightobstacle",
                                                     "circleobstacle", "bothsideobstacle", "hazard_combo"};

// Rounds up to a whole multiple of step, and to one step at least, so an axis maximum can be
// divided by. With step 5, 23 becomes 25 and 0 becomes 5.
double NiceCeil(double v, double step) { return std::max(step, std::ceil(v / step) * step); }

}  // namespace

std::string PlotCurveSvg(const beattrack::BeatLevelDatabase& db, const beattrack::BeatLayoutSettings& settings,
                         const std::string& title) {
  // A missing profile or a base speed of zero or less falls back to 8 units per second, which
  // keeps the run length usable and is also the speed printed under the title.
  const float speed = db.runnerProfile && db.runnerProfile->baseSpeed > 0 ? db.runnerProfile->baseSpeed : 8.0f;
  std::vector<LevelCounts> levels;
  for (const auto& level : db.levels) {
    LevelCounts c;
    c.level = level.level;
    c.duration = level.duration;
    c.runLength = speed * level.duration;
    c.estimate = beattrack::BeatTrackLayout::EstimateRequiredTrackLength(&level, settings);
    for (const auto& beat : level.beats) {
      const BeatType t = beattrack::ClassifyBeatType(beat.type);
      // The tests run from the obstacle group down to single types, and a beat that matches none
      // of them is left out of the plot.
      if (beattrack::IsObstacleType(t)) ++c.hazards[static_cast<size_t>(t)];
      else if (beattrack::IsGateType(t)) ++c.gates;
      else if (t == BeatType::Enemy) ++c.enemies;
      else if (t == BeatType::Coin || t == BeatType::Reward) ++c.coins;
    }
    levels.push_back(c);
  }
  // Columns are placed by index, not by level number, so gaps in the numbering take no room. The
  // stable sort keeps database order between levels that share a number, and both get a column.
  std::stable_sort(levels.begin(), levels.end(), [](const LevelCounts& a, const LevelCounts& b) { return a.level < b.level; });

  const double left = 70, right = 190, slot = 34;
  // An empty database still gets one slot of width, so the axes and legend have a frame to stand
  // on.
  const double plotW = std::max<double>(levels.size(), 1) * slot;
  const double width = left + plotW + right;
  const double top1 = 90, h1 = 300, top2 = top1 + h1 + 70, h2 = 200;
  Svg svg(width, top2 + h2 + 60);
  svg.Text(left, 30, title, 18, "start", "#111", true);
  svg.Text(left, 50, std::to_string(levels.size()) + " levels; run speed " + ShortestFloat(speed) +
                         " units/s; estimate with the given layout settings", 12, "start", "#495057");

  // Panel 1: counts.
  int maxCount = 1;
  // The hazards enter as their sum because they are stacked, while the other three are compared
  // singly because they are separate lines.
  for (const auto& c : levels) maxCount = std::max({maxCount, c.HazardTotal(), c.gates, c.enemies, c.coins});
  // The extra 1 leaves headroom above the tallest value. A maximum of 23 gives step 5 and an axis
  // to 25; a maximum of 100 gives step 10 and an axis to 110.
  const double step1 = TickStep(maxCount + 1, 12, 5);
  const double yMax1 = NiceCeil(maxCount + 1, step1);
  // SVG y grows downwards, so the value is subtracted from the panel's bottom: 0 lands at 390 and
  // yMax1 at 90.
  auto y1 = [&](double v) { return top1 + h1 - v / yMax1 * h1; };
  auto xc = [&](size_t i) { return left + slot * (i + 0.5); };
  for (int k = 0; k * step1 <= yMax1 && k <= 13; ++k) {
    const double v = k * step1;
    svg.Line(left, y1(v), left + plotW, y1(v), "#e9ecef");
    svg.Text(left - 8, y1(v) + 4, Num(v), 11, "end", "#495057");
  }
  svg.Text(left, top1 - 10, "beats per level", 12, "start", "#495057", true);
  for (size_t i = 0; i < levels.size(); ++i) {
    double base = 0;
    for (size_t t = 0; t < 6; ++t) {
      const int n = levels[i].hazards[t];
      if (!n) continue;
      // A rectangle is placed by its upper edge, hence y1(base + n). Counts of 3 and 2 give one
      // block from 0 to 3 and the next from 3 to 5.
      svg.Rect(xc(i) - slot * 0.32, y1(base + n), slot * 0.64, y1(base) - y1(base + n), kHazardColour[t], "#ffffff", 0.5);
      base += n;
    }
  }
  struct Series {
    const char* label;
    const char* colour;
    int LevelCounts::*member;
    const char* dash;
  };
  const Series series[] = {{"gate choices", "#1c7ed6", &LevelCounts::gates, ""},
                           {"enemy groups", "#e03131", &LevelCounts::enemies, ""},
                           {"coin + reward beats", "#f2b705", &LevelCounts::coins, "6,4"}};
  for (const Series& s : series) {
    std::vector<Point> pts;
    for (size_t i = 0; i < levels.size(); ++i) pts.push_back({xc(i), y1(levels[i].*s.member)});
    // Drawn after the bars, so the lines and their dots stay visible on top of them.
    svg.Polyline(pts, s.colour, 2.5, s.dash);
    for (const Point& p : pts) svg.Circle(p.x, p.y, 3, s.colour);
  }
  svg.Line(left, top1 + h1, left + plotW, top1 + h1, "#495057");
  for (size_t i = 0; i < levels.size(); ++i) svg.Text(xc(i), top1 + h1 + 16, std::to_string(levels[i].level), 11, "middle", "#495057");
  svg.Text(left + plotW / 2, top1 + h1 + 34, "level", 12, "middle", "#495057");
  double ly = top1 + 10;
  const double lx = left + plotW + 16;
  for (const Series& s : series) {
    svg.Line(lx, ly, lx + 22, ly, s.colour, 2.5, s.dash);
    svg.Text(lx + 28, ly + 4, s.label, 11);
    ly += 18;
  }
  svg.Text(lx, ly + 6, "hazard beats (stacked):", 11, "start", "#495057", true);
  ly += 22;
  // The index is tested before it is decremented, which visits 5 down to 0 without an unsigned
  // wrap. The legend thus reads from top to bottom in the order of the stack.
  for (size_t t = 6; t-- > 0;) {
    svg.Rect(lx, ly - 8, 14, 12, kHazardColour[t]);
    svg.Text(lx + 20, ly + 2, kHazardLabel[t], 11);
    ly += 17;
  }

  // Panel 2: lengths.
  double maxLen = 1;
  // maxLen is finite at first and leads the list, so a NaN length compares false and never
  // replaces it.
  for (const auto& c : levels) maxLen = std::max({maxLen, static_cast<double>(c.estimate), static_cast<double>(c.runLength)});
  if (!std::isfinite(maxLen)) maxLen = std::numeric_limits<float>::max();  // an infinite setting or duration
  // Counted ticks: with a length of 1e30 adding a step no longer changes the value.
  const double step2 = TickStep(maxLen, 10, 100);
  // A longest road of 850 gives step 100 and an axis to 900; 2300 gives step 500 and an axis to
  // 2500.
  const double yMax2 = NiceCeil(maxLen, step2);
  auto y2 = [&](double v) { return top2 + h2 - v / yMax2 * h2; };
  for (int k = 0; k * step2 <= yMax2 && k <= 11; ++k) {
    const double v = k * step2;
    svg.Line(left, y2(v), left + plotW, y2(v), "#e9ecef");
    svg.Text(left - 8, y2(v) + 4, Num(v), 11, "end", "#495057");
  }
  svg.Text(left, top2 - 10, "road length (units)", 12, "start", "#495057", true);
  std::vector<Point> run;
  for (size_t i = 0; i < levels.size(); ++i) {
    svg.Rect(xc(i) - slot * 0.3, y2(levels[i].estimate), slot * 0.6, y2(0) - y2(levels[i].estimate), "#748ffc");
    // The points are collected here and drawn after the loop, so that no later bar covers the
    // line.
    run.push_back({xc(i), y2(levels[i].runLength)});
  }
  svg.Polyline(run, "#2f9e44", 2.5);
  for (const Point& p : run) svg.Circle(p.x, p.y, 3, "#2f9e44");
  svg.Line(left, top2 + h2, left + plotW, top2 + h2, "#495057");
  for (size_t i = 0; i < levels.size(); ++i) svg.Text(xc(i), top2 + h2 + 16, std::to_string(levels[i].level), 11, "middle", "#495057");
  svg.Text(left + plotW / 2, top2 + h2 + 34, "level", 12, "middle", "#495057");
  svg.Rect(lx, top2 + 4, 14, 12, "#748ffc");
  svg.Text(lx + 20, top2 + 14, "estimated track length", 11);
  svg.Line(lx, top2 + 30, lx + 22, top2 + 30, "#2f9e44", 2.5);
  svg.Text(lx + 28, top2 + 34, "baseSpeed x duration", 11);
  return svg.Finish();
}

}  // namespace beatlayout
