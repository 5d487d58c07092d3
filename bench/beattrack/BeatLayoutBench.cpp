// Laying out levels. Target: a 200-beat level in at most 50 us.
//
//   cmake --preset release && cmake --build --preset release --target beattrack_bench
//   ./build/release/bench/beattrack/beattrack_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "beattrack/BeatTrack.h"

namespace {

using namespace beattrack;

// A level of `beats` beats shaped like the shipped ones: gate pairs, enemy groups, every hazard type
// (most with a coin beat 0.25 s after it), loose coins and rewards, and a finish. Beats are
// listed out of time order so the sort has work to do.
BeatLevelData MakeLevel(int beats) {
  static const char* kPattern[] = {"choice_pair", "good_gate",   "obstacle",         "coin",   "sideobstacle",
                                   "coin",        "choice_pair", "enemy",            "coin",   "bothsideobstacle",
                                   "coin",        "hazard_combo", "coin",            "straightobstacle", "reward",
                                   "circleobstacle", "coin",     "obstacle",         "notobstacle", "coin"};
  BeatLevelData level;
  level.level = 1;
  level.duration = 3.0f * static_cast<float>(beats);
  float t = 2;
  for (int i = 0; i < beats - 1; ++i) {
    const char* type = kPattern[i % 20];
    const bool joinsHazard = std::string(type) == "coin" && i % 5 != 0;
    BeatData b;
    b.id = std::string("b").append(std::to_string(i));  // not "b" + ...: GCC 12 -Wrestrict false positive
    b.type = type;
    b.time = joinsHazard ? t - 2.75f : t;
    b.z = b.time * 8;
    level.beats.push_back(b);
    t += 3;
  }
  BeatData finish;
  finish.id = "finish";
  finish.type = "finish";
  finish.time = level.duration;
  level.beats.push_back(finish);
  // Reverse pairs so the input is not already sorted.
  for (size_t i = 0; i + 1 < level.beats.size(); i += 2) std::swap(level.beats[i], level.beats[i + 1]);
  return level;
}

BeatLevelData Make200BeatLevel() { return MakeLevel(200); }

void BM_Build200Beats(benchmark::State& state) {
  const BeatLevelData level = Make200BeatLevel();
  BeatLayoutSettings settings;
  settings.sideClusterObstacleChance = 0.35f;
  DeterministicBeatRandom random(7);
  size_t requests = 0;
  for (auto _ : state) {
    auto r = BeatTrackLayout::Build(level, -92, 400, settings, random);
    requests = r.size();
    benchmark::DoNotOptimize(r.data());
  }
  state.counters["beats"] = static_cast<double>(level.beats.size());
  state.counters["requests"] = static_cast<double>(requests);
}
BENCHMARK(BM_Build200Beats)->Unit(benchmark::kMicrosecond);

// Designers' stress levels: the time to lay out must grow about linearly with the beats.
void BM_BuildManyBeats(benchmark::State& state) {
  const BeatLevelData level = MakeLevel(static_cast<int>(state.range(0)));
  BeatLayoutSettings settings;
  settings.sideClusterObstacleChance = 0.35f;
  DeterministicBeatRandom random(7);
  for (auto _ : state) {
    auto r = BeatTrackLayout::Build(level, -92, 400, settings, random);
    benchmark::DoNotOptimize(r.data());
  }
  state.counters["beats"] = static_cast<double>(level.beats.size());
  state.counters["ns_per_beat"] = benchmark::Counter(static_cast<double>(level.beats.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildManyBeats)->Arg(25000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_Estimate200Beats(benchmark::State& state) {
  const BeatLevelData level = Make200BeatLevel();
  BeatLayoutSettings settings;
  settings.sideClusterObstacleChance = 0.35f;
  for (auto _ : state) benchmark::DoNotOptimize(BeatTrackLayout::EstimateRequiredTrackLength(&level, settings));
}
BENCHMARK(BM_Estimate200Beats)->Unit(benchmark::kMicrosecond);

std::string ShippedText() {
  const char* env = std::getenv("CROWDRUN_ASSETS");
  const std::string dir = env && *env ? env : BEATTRACK_SOURCE_ASSETS;
  std::ifstream in(dir + "/LevelDesign/tempo_beats.json", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_BuildShippedLevel30(benchmark::State& state) {
  const auto db = BeatLevelDatabase::FromJson(ShippedText());
  const BeatLevelData* level = db ? db->GetLevel(30) : nullptr;
  if (!level) {
    state.SkipWithError("shipped database not found");
    return;
  }
  DeterministicBeatRandom random(1);
  for (auto _ : state) {
    auto r = BeatTrackLayout::Build(level, -92, 400, BeatLayoutSettings::Default(), random);
    benchmark::DoNotOptimize(r.data());
  }
  state.counters["beats"] = static_cast<double>(level->beats.size());
}
BENCHMARK(BM_BuildShippedLevel30)->Unit(benchmark::kMicrosecond);

void BM_ReadShippedDatabase(benchmark::State& state) {
  const std::string text = ShippedText();
  for (auto _ : state) benchmark::DoNotOptimize(BeatLevelDatabase::FromJson(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadShippedDatabase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
