// The layout builder. Comments in Build number the steps of its rule.
//
// Speed: Build classifies every beat's type once (one pass of string compares); its partner
// lookups go through an index of the partner type's beats (BeatNearIndex.h), O(log n) each, and
// give exactly the rule's "first match scanning the whole list from index 0", including partners
// that lie before the beat. The public FindNearby* operations scan the list itself.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "BeatNearIndex.h"

#include "beattrack/BeatTrackLayout.h"
#include "beattrack/BeatTypeNames.h"

namespace beattrack {
namespace {

// Near: |dt| <= coinMergeSeconds or |dz| <= coinMergeSourceZ, both bounds inclusive.
bool IsNear(const BeatData& a, const BeatData& b, const BeatLayoutSettings& s) {
  return std::fabs(a.time - b.time) <= s.coinMergeSeconds || std::fabs(a.z - b.z) <= s.coinMergeSourceZ;
}

// The partner scan shared by FindNearbyCoin and FindNearbyObstacle; `isPartner(i)` tests the type.
template <class IsPartner>
int FindNearby(std::span<const BeatData* const> beats, std::span<const bool> consumed, int selfIndex,
               const BeatLayoutSettings& settings, IsPartner isPartner) {
  if (selfIndex < 0 || static_cast<size_t>(selfIndex) >= beats.size()) return -1;
  const BeatData& self = *beats[static_cast<size_t>(selfIndex)];
  for (size_t i = 0; i < beats.size(); ++i) {
    if (static_cast<int>(i) == selfIndex) continue;
    if (i < consumed.size() && consumed[i]) continue;
    if (isPartner(i) && IsNear(*beats[i], self, settings)) return static_cast<int>(i);
  }
  return -1;
}

// Zero-filled request carrying what every request takes from its beat.
BeatSpawnRequest RequestFromBeat(const BeatLevelData& level, const BeatData& beat, BeatSpawnKind kind, float startZ,
                                 float finishZ) {
  BeatSpawnRequest r;
  r.sourceBeatId = beat.id;
  r.kind = kind;
  r.time = beat.time;
  r.sourceZ = beat.z;
  r.z = BeatTrackLayout::ToTrackZ(level, beat.time, startZ, finishZ);
  return r;
}

ObstacleBeatPrefab KnifeOrHammer(IBeatRandom& random, ObstacleBeatPrefab knife, ObstacleBeatPrefab hammer) {
  return random.Range(0, 2) == 0 ? knife : hammer;
}

}  // namespace

// ---- Build --------------------------------------------------------------------------------------

const std::array<std::string_view, 6>& BeatTrackLayout::ObstacleTypes() {
  static constexpr std::array<std::string_view, 6> kObstacleTypes = {
      "obstacle", "sideobstacle", "straightobstacle", "circleobstacle", "bothsideobstacle", "hazard_combo"};
  return kObstacleTypes;
}

std::vector<const BeatData*> BeatTrackLayout::SortedBeats(const BeatLevelData& level) {
  // Sorting (time, original index) keys is a stable sort by time; NaN times sort last, so the
  // order is total and never depends on the standard library.
  struct Key {
    float time;
    uint32_t index;
  };
  std::vector<Key> keys;
  keys.reserve(level.beats.size());
  for (size_t i = 0; i < level.beats.size(); ++i) keys.push_back({level.beats[i].time, static_cast<uint32_t>(i)});
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    const bool aNan = std::isnan(a.time), bNan = std::isnan(b.time);
    if (aNan != bNan) return bNan;
    if (!aNan && a.time != b.time) return a.time < b.time;
    return a.index < b.index;
  });
  std::vector<const BeatData*> list;
  list.reserve(keys.size());
  for (const Key& k : keys) list.push_back(&level.beats[k.index]);
  return list;
}

namespace {

// The working state of one Build call: the sorted list with each beat's type, time and z in
// contiguous arrays, and an index of the coin beats and one of the obstacle beats for the
// partner lookups (BeatNearIndex.h), each giving the first match in list order.
struct WorkList {
  std::vector<const BeatData*> beats;
  std::vector<BeatType> types;
  std::vector<float> times, zs;
  std::unique_ptr<bool[]> consumed;  // plain bools, all false
  std::optional<detail::BeatNearIndex> coins, obstacles;

  explicit WorkList(const BeatLevelData& level) : beats(BeatTrackLayout::SortedBeats(level)) {
    const size_t n = beats.size();
    types.resize(n);
    times.resize(n);
    zs.resize(n);
    consumed = std::make_unique<bool[]>(n);
    std::vector<uint32_t> coinList, obstacleList;
    for (size_t i = 0; i < n; ++i) {
      types[i] = ClassifyBeatType(beats[i]->type);
      times[i] = beats[i]->time;
      zs[i] = beats[i]->z;
      if (types[i] == BeatType::Coin) coinList.push_back(static_cast<uint32_t>(i));
      if (IsObstacleType(types[i])) obstacleList.push_back(static_cast<uint32_t>(i));
    }
    coins.emplace(coinList, times, zs);
    obstacles.emplace(obstacleList, times, zs);
  }

  // First unconsumed candidate near beat `self`, or -1. A beat is never its own candidate: the
  // coins are looked up for obstacles and the obstacles for coins.
  static int FindNear(const detail::BeatNearIndex& candidates, const WorkList& w, size_t self,
                      const BeatLayoutSettings& s) {
    return candidates.FindFirstNear(w.times[self], w.zs[self], s.coinMergeSeconds, s.coinMergeSourceZ);
  }

  void Consume(size_t i) {
    consumed[i] = true;
    coins->Remove(static_cast<uint32_t>(i));
    obstacles->Remove(static_cast<uint32_t>(i));
  }
};

}  // namespace

std::vector<BeatSpawnRequest> BeatTrackLayout::Build(const BeatLevelData* level, float startZ, float finishZ,
                                                     const BeatLayoutSettings& settings, IBeatRandom& random) {
  std::vector<BeatSpawnRequest> requests;
  if (!level) return requests;  // step 1 (the beat array itself cannot be none here)

  // Steps 2-3.
  WorkList work(*level);
  const size_t n = work.beats.size();
  const float finishTime = FindLastFinishTime(work.beats);
  int enemyCounter = 0;
  int obstacleRun = 0;
  requests.reserve(n);

  // Step 4.
  for (size_t i = 0; i < n; ++i) {
    if (work.consumed[i]) continue;
    const BeatData& beat = *work.beats[i];
    const BeatType type = work.types[i];

    // 4.1: markers and post-finish rewards.
    if (type == BeatType::Finish || type == BeatType::NotObstacle ||
        (type == BeatType::Reward && finishTime >= 0.0f && beat.time >= finishTime)) {
      work.Consume(i);
      continue;
    }

    // 4.2: obstacles.
    if (IsObstacleType(type)) {
      const int coinIndex = WorkList::FindNear(*work.coins, work, i, settings);                              // 4.2.1
      BeatSpawnRequest request = BuildObstacleRequest(*level, beat, startZ, finishZ, settings, random);  // 4.2.2
      if (type == BeatType::Obstacle) {  // 4.2.3
        request.lane = (obstacleRun % 2 == 0) ? BeatLane::Left : BeatLane::Right;
        ++obstacleRun;
      } else {
        obstacleRun = 0;
      }
      if (coinIndex >= 0) {  // 4.2.4
        request.kind = BeatSpawnKind::ObstacleWithCoin;
        request.coinLane = GetCoinLaneForObstacle(request, random);
        request.coinUsesJumpArc = UsesJumpPad(request.primaryObstacle);
        work.Consume(static_cast<size_t>(coinIndex));
      }
      requests.push_back(std::move(request));  // 4.2.5
      work.Consume(i);
      continue;
    }

    // 4.3: gate choices.
    if (IsGateType(type)) {
      requests.push_back(RequestFromBeat(*level, beat, BeatSpawnKind::GateChoice, startZ, finishZ));
      obstacleRun = 0;
      work.Consume(i);
      continue;
    }

    // 4.4: enemy groups: 20 for the first, 40 for every later one.
    if (type == BeatType::Enemy) {
      BeatSpawnRequest request = RequestFromBeat(*level, beat, BeatSpawnKind::EnemyEncounter, startZ, finishZ);
      request.enemyCount = enemyCounter == 0 ? 20 : 40;
      requests.push_back(std::move(request));
      ++enemyCounter;
      obstacleRun = 0;
      work.Consume(i);
      continue;
    }

    // 4.5: coins and rewards.
    if (type == BeatType::Coin || type == BeatType::Reward) {
      if (type == BeatType::Coin && WorkList::FindNear(*work.obstacles, work, i, settings) >= 0) {
        obstacleRun = 0;  // 4.5.1: left waiting for that obstacle
        continue;
      }
      requests.push_back(BuildCoinRequest(*level, beat, startZ, finishZ));  // 4.5.2
      obstacleRun = 0;
      work.Consume(i);
      continue;
    }
    // 4.6: anything else produces nothing and changes nothing.
  }

  // Step 5.
  ApplyTrackOffset(requests, startZ, settings);
  ApplySpacing(requests, startZ, finishZ, settings);
  return requests;  // step 6
}

// ---- Positions and partners --------------------------------------------------------------------

float BeatTrackLayout::ToTrackZ(const BeatLevelData& level, float beatTime, float startZ, float finishZ) {
  if (!(level.duration > 0.0f)) return startZ;
  float t = beatTime / level.duration;
  if (!(t > 0.0f)) t = 0.0f;  // also maps a NaN time to the start
  if (t > 1.0f) t = 1.0f;
  return startZ + (finishZ - startZ) * t;
}

float BeatTrackLayout::FindLastFinishTime(std::span<const BeatData* const> beats) {
  float finishTime = -1.0f;
  for (const BeatData* beat : beats) {
    if (beat && beat->type && *beat->type == "finish" && beat->time > finishTime) finishTime = beat->time;
  }
  return finishTime;
}

bool BeatTrackLayout::IsPostFinishReward(const BeatData& beat, float finishTime) {
  return finishTime >= 0.0f && beat.type && *beat.type == "reward" && beat.time >= finishTime;
}

int BeatTrackLayout::FindNearbyCoin(std::span<const BeatData* const> beats, std::span<const bool> consumed,
                                    int obstacleIndex, const BeatLayoutSettings& settings) {
  return FindNearby(beats, consumed, obstacleIndex, settings,
                    [&](size_t i) { return ClassifyBeatType(beats[i]->type) == BeatType::Coin; });
}

int BeatTrackLayout::FindNearbyObstacle(std::span<const BeatData* const> beats, std::span<const bool> consumed,
                                        int coinIndex, const BeatLayoutSettings& settings) {
  return FindNearby(beats, consumed, coinIndex, settings,
                    [&](size_t i) { return IsObstacleType(ClassifyBeatType(beats[i]->type)); });
}

// ---- One request from one beat -----------------------------------------------------------------

BeatSpawnRequest BeatTrackLayout::BuildCoinRequest(const BeatLevelData& level, const BeatData& beat, float startZ,
                                                   float finishZ) {
  return RequestFromBeat(level, beat, BeatSpawnKind::CoinManager, startZ, finishZ);
}

BeatSpawnRequest BeatTrackLayout::BuildObstacleRequest(const BeatLevelData& level, const BeatData& beat,
                                                       float startZ, float finishZ,
                                                       const BeatLayoutSettings& settings, IBeatRandom& random) {
  using P = ObstacleBeatPrefab;
  const BeatLane side = RandomSide(random);  // draw 1, for every obstacle beat whatever its type
  BeatSpawnRequest r = RequestFromBeat(level, beat, BeatSpawnKind::ObstacleSingle, startZ, finishZ);
  switch (ClassifyBeatType(beat.type)) {
    case BeatType::Obstacle:
      r.primaryObstacle = random.Range(0, 2) == 0 ? P::Cactus : P::Spine;
      r.lane = BeatLane::Center;  // Build sets Left or Right
      break;
    case BeatType::SideObstacle:
      r.primaryObstacle = RandomSideObstacle(settings, random, side);
      r.lane = side;
      break;
    case BeatType::StraightObstacle:
      r.primaryObstacle = P::SawBladeHorizontal;
      break;
    case BeatType::CircleObstacle:
      r.primaryObstacle = P::SawBladeAround;
      break;
    case BeatType::BothSideObstacle:
      r.kind = BeatSpawnKind::ObstaclePair;
      if (UseSideClusterObstacle(settings, random)) {
        r.primaryObstacle = RandomSideClusterObstacle(random);
        r.secondaryObstacle = RandomSideClusterObstacle(random);
      } else if (random.Range(0, 2) == 0) {
        r.primaryObstacle = P::KnifeLeft;
        r.secondaryObstacle = P::KnifeRight;
      } else {
        r.primaryObstacle = P::HammerLeft;
        r.secondaryObstacle = P::HammerRight;
      }
      break;
    case BeatType::HazardCombo:
      r.primaryObstacle = SelectJumpPadVariant(settings, random);
      break;
    default:  // not an obstacle type: never reached from Build
      r.lane = side;
      break;
  }
  return r;
}

// ---- Lanes and hazards --------------------------------------------------------------------------

BeatLane BeatTrackLayout::RandomSide(IBeatRandom& random) {
  return random.Range(0, 2) == 0 ? BeatLane::Left : BeatLane::Right;
}

BeatLane BeatTrackLayout::OppositeLane(BeatLane lane, IBeatRandom& random) {
  if (lane == BeatLane::Left) return BeatLane::Right;
  if (lane == BeatLane::Right) return BeatLane::Left;
  return RandomSide(random);
}

BeatLane BeatTrackLayout::GetCoinLaneForObstacle(const BeatSpawnRequest& obstacle, IBeatRandom& random) {
  if (obstacle.secondaryObstacle != ObstacleBeatPrefab::None || UsesJumpPad(obstacle.primaryObstacle)) {
    return BeatLane::Center;
  }
  return OppositeLane(obstacle.lane, random);
}

int32_t BeatTrackLayout::ChanceThreshold(float probability) {
  float p = probability;
  if (!(p > 0.0f)) p = 0.0f;  // negative and NaN give 0
  if (p > 1.0f) p = 1.0f;
  // nearbyint under the default rounding mode rounds halves to the even neighbour.
  return static_cast<int32_t>(std::nearbyint(p * 10000.0f));
}

bool BeatTrackLayout::ChanceTest(float probability, IBeatRandom& random) {
  const int32_t threshold = ChanceThreshold(probability);
  return random.Range(0, 10000) < threshold;  // the draw happens even for p = 0 or 1
}

bool BeatTrackLayout::UseSideClusterObstacle(const BeatLayoutSettings& settings, IBeatRandom& random) {
  return ChanceTest(settings.sideClusterObstacleChance, random);
}

ObstacleBeatPrefab BeatTrackLayout::RandomSideClusterObstacle(IBeatRandom& random) {
  return random.Range(0, 2) == 0 ? ObstacleBeatPrefab::SideCactus : ObstacleBeatPrefab::SideSpine;
}

ObstacleBeatPrefab BeatTrackLayout::RandomSideObstacle(const BeatLayoutSettings& settings, IBeatRandom& random,
                                                       BeatLane lane) {
  using P = ObstacleBeatPrefab;
  if (UseSideClusterObstacle(settings, random)) return RandomSideClusterObstacle(random);
  if (lane == BeatLane::Left) return KnifeOrHammer(random, P::KnifeLeft, P::HammerLeft);
  return KnifeOrHammer(random, P::KnifeRight, P::HammerRight);
}

ObstacleBeatPrefab BeatTrackLayout::SelectJumpPadVariant(const BeatLayoutSettings& settings, IBeatRandom& random) {
  return ChanceTest(settings.jumpPadFullChance, random) ? ObstacleBeatPrefab::CactusWithJumpPadFull
                                                        : ObstacleBeatPrefab::CactusWithJumpPad;
}

bool BeatTrackLayout::UsesJumpPad(ObstacleBeatPrefab prefab) {
  return prefab == ObstacleBeatPrefab::CactusWithJumpPad || prefab == ObstacleBeatPrefab::CactusWithJumpPadFull;
}

bool BeatTrackLayout::IsSideCluster(ObstacleBeatPrefab prefab) {
  return prefab == ObstacleBeatPrefab::SideCactus || prefab == ObstacleBeatPrefab::SideSpine;
}

}  // namespace beattrack
