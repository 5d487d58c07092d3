// The level plot: the laid-out road seen from above, z to the right, the runner's left lane on
// top. A strip above the road shows where each risky request stood before the spacing pass
// (its beat time mapped to z, plus the offset) and a line to where it ended up.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Format.h"
#include "Plot.h"
#include "Svg.h"
#include "beattrack/BeatTrackLayout.h"

namespace beatlayout {

using beattrack::BeatLane;
using beattrack::BeatSpawnKind;
using beattrack::BeatSpawnRequest;
using beattrack::BeatTrackLayout;
using beattrack::ObstacleBeatPrefab;

// Compares each risky request with the risky one just before it in the list, so the list has to be
// in ascending z for the gaps to mean anything. A request is reported once, even when it is both
// too close and off the road.
std::vector<SpacingConflict> FindSpacingConflicts(const std::vector<BeatSpawnRequest>& requests, float startZ,
                                                  float finishZ, const beattrack::BeatLayoutSettings& settings) {
  std::vector<SpacingConflict> conflicts;
  const BeatSpawnRequest* prev = nullptr;
  // SIZE_MAX stands for "no predecessor". It is larger than any valid index, so a user of the
  // result can test it against the list's size.
  size_t prevIndex = SIZE_MAX;
  for (size_t i = 0; i < requests.size(); ++i) {
    const BeatSpawnRequest& r = requests[i];
    // Requests that are not risky are passed over entirely: they neither conflict nor separate two
    // risky neighbours.
    if (!BeatTrackLayout::IsRisky(r.kind)) continue;
    SpacingConflict c{i, prevIndex, 0.0f, r.z < startZ, r.z > finishZ};
    if (prev) {
      // The previous request contributes the length it occupies, the current one the free space
      // its kind demands.
      const float need = BeatTrackLayout::GetForwardFootprintZ(*prev, settings) +
                         BeatTrackLayout::GetMinSpacing(r.kind, settings);
      const float gap = r.z - prev->z;
      // Shortfalls up to 0.01 count as rounding. With a need of 12, a gap of 9.5 is reported as
      // 2.5 short, while 11.995 passes.
      if (gap < need - 0.01f) c.shortBy = need - gap;
    }
    if (c.shortBy > 0 || c.beforeStart || c.afterFinish) conflicts.push_back(c);
    // Advances whether or not a conflict was found, so one misplaced request is measured against
    // its own neighbours and does not distort later pairs.
    prev = &r;
    prevIndex = i;
  }
  return conflicts;
}

namespace {

constexpr double kPxPerUnit = 3.2;
constexpr double kLaneH = 46;
constexpr double kLeft = 96, kRight = 40;
constexpr double kStripTop = 74, kStripH = 26;
// Vertical positions build on each other: the strip runs from 74 to 100, the road starts at 110
// and ends at 248, and the axis and legend follow from there.
constexpr double kRoadTop = kStripTop + kStripH + 10;
constexpr double kRoadH = 3 * kLaneH;

struct Frame {
  double zMin, zMax;
  // zMin lands on the left margin. With zMin at -10, z 0 is drawn at 96 + 32 = 128.
  double X(double z) const { return kLeft + (z - zMin) * kPxPerUnit; }
};

double LaneY(BeatLane lane) {
  // Any lane other than Left and Center falls into the bottom row. The row centres are 133, 179
  // and 225.
  const int row = lane == BeatLane::Left ? 0 : lane == BeatLane::Center ? 1 : 2;
  return kRoadTop + kLaneH * (row + 0.5);
}

void Coins(Svg& svg, double x, double y, bool arc) {
  if (arc) {  // over a jump pad: the coins follow the jump's arc
    // The middle coin sits highest, 16 px above y, and the outer two 8 px above it, because
    // smaller y is higher on the page.
    for (int k = -2; k <= 2; ++k) svg.Circle(x + k * 5, y - 16 + std::abs(k) * 4, 2.6, "#f2b705", "#8a6500", 0.8);
    return;
  }
  svg.Circle(x - 4, y + 3, 3, "#f2b705", "#8a6500", 0.8);
  svg.Circle(x + 4, y + 3, 3, "#f2b705", "#8a6500", 0.8);
  svg.Circle(x, y - 4, 3, "#f2b705", "#8a6500", 0.8);
}

// One hazard symbol centred at (x, y); side clusters also show their footprint along z, and the
// sweeping saw its sweep from sweepTop to sweepBottom (the road's width on the road).
void Hazard(Svg& svg, double x, double y, ObstacleBeatPrefab p, const beattrack::BeatLayoutSettings& s,
            double sweepTop, double sweepBottom) {
  using P = ObstacleBeatPrefab;
  // Left and right variants share a symbol, since the lane already shows the side. The drawing
  // order inside a case matters: later shapes cover earlier ones.
  switch (p) {
    case P::Cactus:
      svg.Polygon({{x, y - 10}, {x - 8, y + 8}, {x + 8, y + 8}}, "#2e9d3a", "#155d1d");
      break;
    case P::Spine:
      svg.Polygon({{x, y - 11}, {x + 3, y - 3}, {x + 11, y}, {x + 3, y + 3}, {x, y + 11}, {x - 3, y + 3}, {x - 11, y},
                   {x - 3, y - 3}},
                  "#6b7d1e", "#3b4510");
      break;
    case P::KnifeLeft:
    case P::KnifeRight:
      svg.Polygon({{x, y - 12}, {x + 5, y}, {x, y + 12}, {x - 5, y}}, "#9fb3c8", "#40576e");
      break;
    case P::HammerLeft:
    case P::HammerRight:
      svg.Rect(x - 7, y - 9, 14, 10, "#8b5a2b", "#4a2e12");
      svg.Rect(x - 1.5, y + 1, 3, 9, "#4a2e12");
      break;
    case P::SawBladeHorizontal:  // sweeps across the road: a bar over all lanes
      svg.Line(x, sweepTop, x, sweepBottom, "#e8590c", 2, "4,3");
      svg.Circle(x, y, 9, "#ff922b", "#a33c00", 1.2);
      svg.Circle(x, y, 2.5, "#a33c00");
      break;
    case P::SawBladeAround:  // circles the centre
      svg.Circle(x, y, 19, "none", "#e8590c", 1.5);
      svg.Circle(x, y - 19, 6, "#ff922b", "#a33c00", 1.2);
      break;
    case P::CactusWithJumpPad:
    case P::CactusWithJumpPadFull: {
      const bool full = p == P::CactusWithJumpPadFull;
      const double w = full ? 22 : 15;
      // The lower left corner reaches 6 px further out than the upper one, so the slope faces the
      // lower z side.
      svg.Polygon({{x - w / 2 - 6, y + 10}, {x + w / 2, y + 10}, {x + w / 2, y + 2}, {x - w / 2, y + 2}},
                  full ? "#7048e8" : "#b197fc", "#3b1f99");
      svg.Polygon({{x + 2, y - 10}, {x - 4, y + 2}, {x + 8, y + 2}}, "#2e9d3a", "#155d1d");
      break;
    }
    case P::SideCactus:
    case P::SideSpine: {
      // A side cluster begins at x and extends towards higher z, unlike the other symbols, which
      // are centred. A negative footprint counts as zero, and the box keeps 6 px so that it stays
      // visible.
      const double len = std::max<double>(s.sideClusterFootprintZ, 0.0) * kPxPerUnit;
      svg.Rect(x, y - 9, std::max(len, 6.0), 18, p == P::SideCactus ? "#51cf66" : "#94a93a",
               p == P::SideCactus ? "#155d1d" : "#3b4510", 1.2);
      // A spike every 5 px, at most 200: a huge footprint setting must not become millions of lines.
      for (int i = 0; i < 200; ++i) {
        const double k = x + 3 + 5.0 * i;
        // Spikes stop just before the end of the true length, not of the widened box. A footprint
        // of 5 units is 16 px and gets spikes at 3, 8 and 13; at 4 px or less there are none.
        if (k >= x + len - 1) break;
        svg.Line(k, y - 9, k + 2, y - 13, "#155d1d", 1);
      }
      break;
    }
    // Also reached by None, so a request without a usable obstacle shows up as a red question mark
    // and does not vanish.
    default:
      svg.Text(x, y + 4, "?", 12, "middle", "#c92a2a", true);
  }
}

void RoadHazard(Svg& svg, double x, BeatLane lane, ObstacleBeatPrefab p, const beattrack::BeatLayoutSettings& s) {
  // The sweep ends 4 px inside both road edges, whichever lane the saw's centre is in.
  Hazard(svg, x, LaneY(lane), p, s, kRoadTop + 4, kRoadTop + kRoadH - 4);
}

void Legend(Svg& svg, double top) {
  struct Item {
    const char* label;
    ObstacleBeatPrefab prefab;
  };
  // The legend uses default settings, so its side clusters keep one size whatever footprint the
  // plotted level was laid out with.
  const beattrack::BeatLayoutSettings s = beattrack::BeatLayoutSettings::Default();
  double x = kLeft;
  svg.Rect(x - 3, top - 12, 6, 26, "#1c7ed6");
  svg.Text(x + 10, top + 5, "gate choice", 12);
  x += 110;
  svg.Circle(x, top, 11, "#e03131", "#7a1010");
  svg.Text(x, top + 4, "20", 10, "middle", "#fff", true);
  svg.Text(x + 16, top + 5, "enemy group", 12);
  x += 120;
  Coins(svg, x, top, false);
  svg.Text(x + 12, top + 5, "coin cluster", 12);
  x += 110;
  // Arc coins are drawn 8 to 16 px above the given y, so 10 is added to bring them level with the
  // rest of the row.
  Coins(svg, x, top + 10, true);
  svg.Text(x + 16, top + 5, "coins on jump arc", 12);
  x += 150;
  svg.Line(x - 8, top - 10, x + 8, top + 10, "#c92a2a", 2.5);
  svg.Line(x - 8, top + 10, x + 8, top - 10, "#c92a2a", 2.5);
  svg.Text(x + 14, top + 5, "spacing conflict / off the road", 12, "start", "#c92a2a");
  x += 230;
  svg.Circle(x, top, 3, "none", "#868e96", 1.2);
  svg.Line(x + 3, top, x + 30, top, "#868e96", 1);
  svg.Circle(x + 30, top, 2, "#495057");
  svg.Text(x + 38, top + 5, "design position -> spaced position", 12);

  const Item items[] = {{"cactus", ObstacleBeatPrefab::Cactus},
                        {"spine", ObstacleBeatPrefab::Spine},
                        {"knife", ObstacleBeatPrefab::KnifeLeft},
                        {"hammer", ObstacleBeatPrefab::HammerLeft},
                        {"saw (sweeps)", ObstacleBeatPrefab::SawBladeHorizontal},
                        {"saw (circles)", ObstacleBeatPrefab::SawBladeAround},
                        {"jump pad", ObstacleBeatPrefab::CactusWithJumpPad},
                        {"jump pad full", ObstacleBeatPrefab::CactusWithJumpPadFull},
                        {"side cactus", ObstacleBeatPrefab::SideCactus},
                        {"side spine", ObstacleBeatPrefab::SideSpine}};
  x = kLeft;
  const double y = top + 48;
  for (const Item& item : items) {
    Hazard(svg, x, y, item.prefab, s, y - 16, y + 16);
    svg.Text(x + 26, y + 5, item.label, 12);
    // The advance estimates text width at 8 px per character: "cactus" moves x by 26 + 48 + 30 =
    // 104. Longer labels or more items widen the row, which the plot's minimum width has to cover.
    x += 26 + 8.0 * std::string_view(item.label).size() + 30;
  }
}

}  // namespace

std::string PlotLevelSvg(const LevelPlotInput& in) {
  // The drawing works with the sorted pair, so a road whose finish lies before its start still
  // gets a positive width. The conflict check and the beat mapping receive the values as given.
  const float zLo = std::min(in.startZ, in.finishZ);
  const float zHi = std::max(in.startZ, in.finishZ);
  Frame f{zLo - 10.0, zHi + 12.0};
  for (const auto& r : in.requests) {
    // Requests beyond the road stretch the frame, so off-road ones appear on the page with a
    // margin around them.
    f.zMin = std::min<double>(f.zMin, r.z - 10.0);
    f.zMax = std::max<double>(f.zMax, r.z + 12.0);
  }
  // The minimum width is for the legend, whose second row runs to x 1368 with the present labels;
  // a short road alone would cut it off.
  const double width = std::max(kLeft + (f.zMax - f.zMin) * kPxPerUnit + kRight, 1480.0);
  const double axisTop = kRoadTop + kRoadH;
  const double legendTop = axisTop + 66;
  Svg svg(width, legendTop + 80);

  // Title.
  int gates = 0, enemies = 0, hazards = 0, coins = 0;
  for (const auto& r : in.requests) {
    if (r.kind == BeatSpawnKind::GateChoice) ++gates;
    else if (r.kind == BeatSpawnKind::EnemyEncounter) ++enemies;
    else if (r.kind == BeatSpawnKind::CoinManager) ++coins;
    else if (r.kind == BeatSpawnKind::ObstacleSingle || r.kind == BeatSpawnKind::ObstaclePair ||
             r.kind == BeatSpawnKind::ObstacleWithCoin) {
      // A pair is one request but two hazards, and an obstacle with a coin counts in both totals.
      // One pair, one obstacle with coin and one coin cluster make 3 hazards and 2 coin clusters
      // out of 3 requests.
      hazards += r.kind == BeatSpawnKind::ObstaclePair ? 2 : 1;
      if (r.kind == BeatSpawnKind::ObstacleWithCoin) ++coins;
    }
  }
  // Needed this early because the title prints the count and turns red on it; the same list is
  // drawn over the requests at the end.
  const auto conflicts = FindSpacingConflicts(in.requests, in.startZ, in.finishZ, in.settings);
  const int level = in.level ? in.level->level : 0;
  const float duration = in.level ? in.level->duration : 0.0f;
  svg.Text(kLeft, 28,
           "Level " + std::to_string(level) + "  (stage " + std::to_string(in.stage) + ")  -  duration " +
               ShortestFloat(duration) + " s, road z " + ShortestFloat(in.startZ) + ".." + ShortestFloat(in.finishZ) +
               ", " + in.seedText,
           18, "start", "#111", true);
  svg.Text(kLeft, 50,
           std::to_string(in.requests.size()) + " requests: " + std::to_string(gates) + " gate choices, " +
               std::to_string(enemies) + " enemy groups, " + std::to_string(hazards) + " hazards, " +
               std::to_string(coins) + " coin clusters;  " + std::to_string(conflicts.size()) + " spacing conflicts",
           13, "start", conflicts.empty() ? "#333" : "#c92a2a");

  // Road, lanes, start and finish.
  svg.Rect(f.X(zLo), kRoadTop, (zHi - zLo) * kPxPerUnit, kRoadH, "#dee2e6", "#868e96");
  for (int k = 1; k < 3; ++k) {
    svg.Line(f.X(zLo), kRoadTop + k * kLaneH, f.X(zHi), kRoadTop + k * kLaneH, "#ffffff", 2, "10,8");
  }
  const char* laneNames[] = {"Left", "Center", "Right"};
  for (int k = 0; k < 3; ++k) svg.Text(kLeft - 10, kRoadTop + kLaneH * (k + 0.5) + 4, laneNames[k], 12, "end", "#495057");
  svg.Line(f.X(in.startZ), kStripTop - 4, f.X(in.startZ), axisTop + 6, "#2f9e44", 3);
  svg.Text(f.X(in.startZ), kStripTop - 8, "start", 11, "middle", "#2f9e44", true);
  for (int k = 0; k < 6; ++k) {  // chequered finish line
    svg.Rect(f.X(in.finishZ) - 3, kRoadTop + k * kRoadH / 6, 6, kRoadH / 6, k % 2 ? "#ffffff" : "#111111", "#111", 0.5);
  }
  svg.Text(f.X(in.finishZ), kStripTop - 8, "finish", 11, "middle", "#111", true);
  svg.Text(kLeft - 10, kStripTop + kStripH / 2 + 4, "design", 11, "end", "#868e96");

  // Axis.
  // 50 or 100 on an ordinary road, coarser on a long one; counted, so a road of 1e30 units (where
  // adding a step no longer changes z) still ends.
  constexpr int kMaxTicks = 40;
  // A frame of 422 units would need steps of 10.55, so the minimum of 50 holds. At 10000 units the
  // raw step is 250 and becomes 500.
  const double step = TickStep(f.zMax - f.zMin, kMaxTicks, (zHi - zLo) > 600 ? 100 : 50);
  // The first multiple of step inside the frame, so labels are round numbers wherever the frame
  // begins: -60 with step 50 gives -50.
  const double firstTick = std::ceil(f.zMin / step) * step;
  for (int k = 0; k <= kMaxTicks + 1; ++k) {
    const double z = firstTick + k * step;
    // Written as a negation so that a NaN position ends the loop as well.
    if (!(z <= f.zMax)) break;
    svg.Line(f.X(z), axisTop, f.X(z), axisTop + 6, "#495057");
    svg.Text(f.X(z), axisTop + 20, Num(z), 11, "middle", "#495057");
  }
  svg.Text(f.X((zLo + zHi) / 2), axisTop + 38, "road z (units)", 12, "middle", "#495057");

  // Requests.
  for (size_t i = 0; i < in.requests.size(); ++i) {
    const BeatSpawnRequest& r = in.requests[i];
    const double x = f.X(r.z);
    // The design position is derived from the beat's time, which needs the level; without one the
    // request is still drawn, just without its marker.
    if (BeatTrackLayout::IsRisky(r.kind) && in.level) {
      float design = BeatTrackLayout::ToTrackZ(*in.level, r.time, in.startZ, in.finishZ) + in.settings.spawnZOffset;
      // A beat mapped too near the start is shown at the minimum distance, so that shift does not
      // appear as a spacing move. With start 0 and minimum 15, a beat mapped to 6 is marked at 15.
      // A negative setting counts as 0.
      design = std::max(design, in.startZ + std::max(in.settings.minSpawnDistanceFromStart, 0.0f));
      const double yDesign = kStripTop + kStripH / 2;
      svg.Circle(f.X(design), yDesign, 3, "none", "#868e96", 1.2);
      // The line is drawn darker once the request has moved by more than half a unit, so real
      // shifts stand out from rounding.
      svg.Line(f.X(design), yDesign, x, kRoadTop, std::fabs(design - r.z) > 0.5f ? "#868e96" : "#ced4da", 1);
    }
    switch (r.kind) {
      case BeatSpawnKind::GateChoice:
        svg.Rect(x - 3, kRoadTop + 2, 6, kRoadH - 4, "#1c7ed6", "#0b4f8a");
        break;
      case BeatSpawnKind::EnemyEncounter:
        // Enemy groups are drawn on the centre lane whatever the request's lane says.
        svg.Circle(x, LaneY(BeatLane::Center), 14, "#e03131", "#7a1010", 1.2);
        svg.Text(x, LaneY(BeatLane::Center) + 4, std::to_string(r.enemyCount), 11, "middle", "#fff", true);
        break;
      case BeatSpawnKind::CoinManager:
        Coins(svg, x, LaneY(r.lane), false);
        break;
      case BeatSpawnKind::ObstacleSingle:
      case BeatSpawnKind::ObstaclePair:
      case BeatSpawnKind::ObstacleWithCoin:
        // The second obstacle decides, not the kind: with one set, the two go to the outer lanes
        // and r.lane is ignored.
        if (r.secondaryObstacle != ObstacleBeatPrefab::None) {
          RoadHazard(svg, x, BeatLane::Left, r.primaryObstacle, in.settings);
          RoadHazard(svg, x, BeatLane::Right, r.secondaryObstacle, in.settings);
        } else {
          RoadHazard(svg, x, r.lane, r.primaryObstacle, in.settings);
        }
        if (r.kind == BeatSpawnKind::ObstacleWithCoin) {
          // Coins on a jump arc are moved 1.2 units forward, just under 4 px, and use coinLane,
          // which may differ from the obstacle's lane.
          Coins(svg, x + (r.coinUsesJumpArc ? 1.2 * kPxPerUnit : 0), LaneY(r.coinLane), r.coinUsesJumpArc);
        }
        break;
      default:
        break;
    }
  }

  // Conflicts: a red bracket back to the previous risky request, or a cross for off-road.
  for (const SpacingConflict& c : conflicts) {
    const double x = f.X(in.requests[c.index].z);
    // The index test rejects the SIZE_MAX of a first risky request before it is used to look up
    // the neighbour.
    if (c.shortBy > 0 && c.previous < in.requests.size()) {
      const double x0 = f.X(in.requests[c.previous].z);
      svg.Polyline({{x0, kRoadTop - 2}, {x0, kRoadTop - 8}, {x, kRoadTop - 8}, {x, kRoadTop - 2}}, "#c92a2a", 2);
      svg.Text((x0 + x) / 2, kRoadTop - 11, std::string("-").append(Fixed(c.shortBy, 1)), 10, "middle", "#c92a2a", true);
    }
    // Separate from the bracket test, because one request can be both too close and off the road
    // and then gets both marks.
    if (c.beforeStart || c.afterFinish) {
      const double y = kRoadTop + kRoadH + 14;
      svg.Line(x - 6, y - 6, x + 6, y + 6, "#c92a2a", 2.5);
      svg.Line(x - 6, y + 6, x + 6, y - 6, "#c92a2a", 2.5);
    }
  }

  Legend(svg, legendTop);
  return svg.Finish();
}

}  // namespace beatlayout
