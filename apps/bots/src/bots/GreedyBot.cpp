/*
 * Steers the crowd by scoring candidate positions across the road and heading for the best one.
 * Update first has BuildHistogram record where the runners stand around the crowd's centre, then
 * Observe collects the gates, coins and hazards ahead, and Score weighs both for each candidate.
 * That order is needed because Observe reads the crowd's front and back, which BuildHistogram
 * sets. The object lists are rebuilt on every observation, while watched_ keeps the hazards'
 * motion between frames so their sweeps can be predicted.
 */
#include "bots/GreedyBot.h"

#include <algorithm>
#include <cmath>

#include "engine/Physics.h"
#include "engine/Road.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/GameManager.h"
#include "game/stage/BeatTrackManager.h"
#include "game/stage/CoinManager.h"
#include "game/stage/Gate.h"
#include "game/stage/GateManager.h"
#include "game/stage/Obstacle.h"

namespace sim {

namespace {

using engine::Transform;
using engine::Vector3;

// Everything on the road the bot looks at hangs under the stage builder's holder.
Transform* RoadHolder(engine::World& world) {
  game::BeatTrackManager* builder = world.FindObjectOfType<game::BeatTrackManager>(true);
  return builder ? builder->roadMeshHolder.get() : nullptr;
}

// The first box collider of an object, active and enabled; none otherwise.
engine::BoxCollider* LiveBox(engine::GameObject& o) {
  auto* box = o.GetComponent<engine::BoxCollider>();
  return box && box->isActiveAndEnabled() ? box : nullptr;
}

}  // namespace

GreedyBot::GreedyBot() {
  ReserveBuffers();
}

// Takes just the Behaviour part from o, so the copy starts with no watched hazards and has to
// reserve its own buffers.
GreedyBot::GreedyBot(const GreedyBot& o) : Behaviour(o) {
  ReserveBuffers();
}

// The returned reference points into watched_ and may go stale at the next call, which can clear
// the list.
GreedyBot::Watched& GreedyBot::Watch(engine::ObjectId id, float x, double now) {
  for (Watched& w : watched_) {
    if (!(w.id == id)) continue;
    const double dt = now - w.seenAt;
    // No time passes between two looks in one frame, and the speed would then divide by zero.
    if (dt > 0.0) {
      const float vx = static_cast<float>((x - w.x) / dt);
      // A change of direction marks an end of the hazard's sweep.
      if (w.vx > 0.05f && vx < -0.05f) {
        // The last position before the turn is taken as the end of the sweep, which is exact to
        // within one frame's travel.
        w.hi = w.x;
        w.turnedHi = true;
      } else if (w.vx < -0.05f && vx > 0.05f) {
        w.lo = w.x;
        w.turnedLo = true;
      }
      // A moving hazard that seems to stand still keeps its old speed, so a pause at the end of a
      // sweep neither stops the prediction nor hides the coming turn.
      if (std::abs(vx) > 0.05f || std::abs(w.vx) <= 0.05f) w.vx = vx;
    }
    w.x = x;
    w.seenAt = now;
    return w;
  }
  // Full of hazards long gone: start over (they are behind the crowd by now).
  if (watched_.size() == watched_.capacity()) watched_.clear();
  const float edge = engine::RoadMeshCreator::roadWidth;
  Watched w;
  w.id = id;
  w.x = x;
  w.seenAt = now;
  // Until a turn has been seen, the sweep is assumed to reach both road edges.
  w.lo = -edge;
  w.hi = edge;
  watched_.push_back(w);
  return watched_.back();
}

float GreedyBot::Predict(const Watched& w, float ahead) {
  if (std::abs(w.vx) <= 0.05f || ahead <= 0.0f) return w.x;
  // The ends are widened to the current position, since the hazard may have passed the last
  // turning point.
  const float lo = std::min(w.lo, w.x), hi = std::max(w.hi, w.x);
  const float span = hi - lo;
  if (span <= 1e-3f) return w.x;
  // Back and forth between the ends at the watched speed: a triangle wave.
  float s = (w.x - lo) + w.vx * ahead;  // distance from lo, unfolded
  const float period = 2.0f * span;
  s = std::fmod(s, period);
  if (s < 0.0f) s += period;
  // The second half of the period is the way back. From x 1 between -2 and 2 at speed 2, after 1.5
  // seconds s is 6 of a period of 8, so the result is 2 - (6 - 4) = 0.
  return s <= span ? lo + s : hi - (s - span);
}

void GreedyBot::ReserveBuffers() {
  // Room for the busiest stretch of the road ahead (a hazard can count once per collider).
  watched_.reserve(256);
  hazards_.reserve(1024);
  choices_.reserve(64);
  clusters_.reserve(256);
}

void GreedyBot::Observe(const game::ChibiManager& crowd, float crowdZ, float speed) {
  const double now = world().time.time;
  hazards_.clear();
  choices_.clear();
  clusters_.clear();
  Transform* holder = RoadHolder(world());
  if (!holder) return;
  const int count = crowd.ChibiCount.Value();
  const float horizon = crowdZ + lookAhead;
  for (Transform* child : holder->children()) {
    engine::GameObject& o = child->gameObject();
    if (!o.activeInHierarchy()) continue;
    const float z = child->position().z;
    // A coarse cut by the root's position; the 10 units of slack keep hazards whose colliders
    // reach back towards the crowd. Exact limits follow for each kind of object.
    if (z > horizon + 10.0f) continue;

    if (auto* choice = o.GetComponent<game::GateManager>()) {
      if (z < crowdZ - 0.5f || z > horizon) continue;
      const game::Gate* left = nullptr;
      const game::Gate* right = nullptr;
      for (const engine::Ref<game::Gate>& g : choice->gateList) {
        game::Gate* gate = g.get();
        if (!gate || !gate->gameObject().activeInHierarchy() || !LiveBox(gate->gameObject())) continue;
        if (gate->transform().position().x < child->position().x) left = gate;
        else right = gate;
      }
      if (!left || !right) continue;  // already taken
      auto result = [count](const game::Gate& g) {
        // Computed in 64 bits and capped at 2^30, so a large crowd times a large factor cannot
        // overflow the int result.
        const int64_t n = g.multiply ? int64_t{count} * g.randomNumber : int64_t{count} + g.randomNumber;
        return static_cast<int>(std::min<int64_t>(n, 1 << 30));
      };
      const engine::Bounds lb = LiveBox(left->gameObject())->bounds();
      const engine::Bounds rb = LiveBox(right->gameObject())->bounds();
      // The split is the middle of the gap between the two gates' inner edges, not the parent's
      // own x.
      choices_.push_back({z, (lb.max().x + rb.min().x) * 0.5f, lb.min().x, rb.max().x, result(*left), result(*right)});
      continue;
    }

    if (auto* cluster = o.GetComponent<game::CoinManager>()) {
      if (z < crowdZ - 1.0f || z > horizon) continue;
      int coins = 0;
      for (const engine::Ref<engine::GameObject>& c : cluster->spawnedCoins)
        if (c && c->activeInHierarchy()) ++coins;
      if (coins > 0) clusters_.push_back({z, child->position().x, coins});
      continue;
    }

    if (!o.GetComponent<game::Obstacle>()) continue;
    // The hazard's parts: the root's trigger and any child trigger (a ramp, a blade).
    auto consider = [&](engine::GameObject& part) {
      engine::BoxCollider* box = LiveBox(part);
      if (!box) return;
      const bool ramp = part.CompareTag("JumpPad");
      if (!ramp && !part.CompareTag("Obstacle")) return;
      const engine::Bounds b = box->bounds();
      if (b.max().z < crowdBackZ_ - 1.0f || b.min().z > horizon) return;
      if (ramp) {
        // Ramps are taken where they stand and are not tracked as moving parts.
        hazards_.push_back({b.min().z, b.min().x, b.max().x, true});
        return;
      }
      const Watched& w = Watch(box->id(), b.center.x, now);
      // Where it will be while it passes through the crowd, from the crowd's front to its back.
      const float first = (b.min().z - crowdFrontZ_) / speed;
      // The speed passed in by Update is at least 1, so the division holds. A box from z 20 to 21,
      // with the crowd from 6 to 10 at speed 5, is met from 2 to 3 seconds ahead.
      const float last = (b.max().z - crowdBackZ_) / speed;
      const float from = std::max(first, 0.0f);
      const float to = std::max(last, from);
      float lo = Predict(w, from), hi = lo;
      // The hazard can turn while it passes through the crowd, so points between the two times are
      // sampled too, and the whole covered width is treated as blocked.
      for (int k = 1; k <= 6; ++k) {
        const float x = Predict(w, from + (to - from) * static_cast<float>(k) / 6.0f);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      hazards_.push_back({b.min().z, lo - b.extents.x, hi + b.extents.x, false});
    };
    consider(o);
    for (Transform* part : child->children())
      if (part->gameObject().activeInHierarchy()) consider(part->gameObject());
  }
}

void GreedyBot::BuildHistogram(const game::ChibiManager& crowd, float crowdX) {
  std::array<float, kBins> bins{};
  crowdBackZ_ = crowdFrontZ_ = crowd.transform().position().z;
  if (Transform* units = crowd.chibiParent.get()) {
    for (Transform* u : units->children()) {
      const Vector3 p = u->position();
      crowdBackZ_ = std::min(crowdBackZ_, p.z);
      crowdFrontZ_ = std::max(crowdFrontZ_, p.z);
      const float offset = p.x - crowdX;
      // An offset of zero falls into bin kBins / 2, and stragglers beyond the range go into the
      // end bins so that no runner is lost from the count.
      const int bin = std::clamp(static_cast<int>(std::floor(offset / kBinWidth)) + kBins / 2, 0, kBins - 1);
      bins[static_cast<size_t>(bin)] += 1.0f;
    }
  }
  // Entry i holds the runners in the bins before i, so a range needs one subtraction. Bins of 1,
  // 2, 0 give 0, 1, 3, 3.
  prefix_[0] = 0.0f;
  for (int i = 0; i < kBins; ++i) prefix_[static_cast<size_t>(i + 1)] = prefix_[static_cast<size_t>(i)] + bins[static_cast<size_t>(i)];
}

float GreedyBot::UnitsIn(float x, float lo, float hi) const {
  // Offsets from the crowd's centre in [lo - x, hi - x], widened by a runner's half-width.
  const float a = (lo - unitHalfWidth - x) / kBinWidth + kBins / 2.0f;
  const float b = (hi + unitHalfWidth - x) / kBinWidth + kBins / 2.0f;
  // Rounding outwards to whole bins counts a partly covered bin in full, so hits are overestimated
  // rather than missed.
  const int ia = std::clamp(static_cast<int>(std::floor(a)), 0, kBins);
  const int ib = std::clamp(static_cast<int>(std::ceil(b)), 0, kBins);
  return ib > ia ? prefix_[static_cast<size_t>(ib)] - prefix_[static_cast<size_t>(ia)] : 0.0f;
}

float GreedyBot::Score(float x, float currentX, float crowdZ, int count) const {
  // Moving costs by distance and crowd size, so a far position must gain enough runners to be
  // worth it.
  float score = -moveCost * static_cast<float>(count) * std::abs(x - currentX);
  // The next gate choice: the crowd's narrow trigger takes the gate under its centre; near the
  // seam it may touch either, so count on the worse.
  if (!choices_.empty()) {
    const Choice* next = &choices_.front();
    for (const Choice& c : choices_)
      if (c.z < next->z) next = &c;
    const float seam = 0.45f;
    // With the split at 0 and gates worth 150 on the left and 70 on the right, x -0.3 counts as 70
    // and x -0.6 as 150.
    float value = static_cast<float>(std::min(next->leftCount, next->rightCount));
    if (x < next->splitX - seam) value = static_cast<float>(next->leftCount);
    else if (x > next->splitX + seam) value = static_cast<float>(next->rightCount);
    score += Weight(next->z - crowdZ) * value * 2.0f;
  }
  for (const Hazard& h : hazards_) {
    const float w = Weight(h.z - crowdZ);
    // The margin widens harmful hazards but not ramps, where nearly touching brings no gain.
    const float hit = UnitsIn(x, h.lo - (h.ramp ? 0.0f : hazardMargin), h.hi + (h.ramp ? 0.0f : hazardMargin));
    score += h.ramp ? w * hit : -w * hit;
  }
  for (const Cluster& c : clusters_) {
    // One runner in reach is enough for the full value, so the number of runners there does not
    // matter.
    if (UnitsIn(x, c.x - 0.8f, c.x + 0.8f) > 0.0f) score += Weight(c.z - crowdZ) * coinValue * static_cast<float>(c.coins);
  }
  return score;
}

void GreedyBot::Update() {
  game::GameManager* state = game::GameManager::TryInstance(world());
  game::ChibiManager* crowd = game::ChibiManager::TryInstance(world());
  wantsTouch = state && crowd && state->State && !crowd->Attack;
  if (!wantsTouch) return;
  const engine::Vector3 p = crowd->transform().position();
  BuildHistogram(*crowd, p.x);
  Observe(*crowd, p.z, std::max(state->Speed, 1.0f));

  const float w = engine::RoadMeshCreator::roadWidth;
  // The limits keep the outermost runners on the road. With a half-width of 5 and runners from
  // -1.5 to 1, the centre may go from -3.5 to 4.
  const float lo = -w - crowd->minChibiX;
  const float hi = w - crowd->maxChibiX;
  const int count = crowd->ChibiCount.Value();
  float best = p.x;
  // Staying put sets the mark, and a candidate must beat it by a small margin, so equal scores do
  // not make the crowd wander.
  float bestScore = Score(p.x, p.x, p.z, count);
  for (float x = lo; x <= hi + 1e-4f; x += candidateStep) {
    const float s = Score(x, p.x, p.z, count);
    if (s > bestScore + 1e-4f) {
      bestScore = s;
      best = x;
    }
  }
  // The clamp matters when the current position wins but lies outside the limits, for instance
  // after the crowd has widened.
  SteerTowards(p.x, std::clamp(best, lo, hi), world().time.deltaTime);
}

}  // namespace sim
