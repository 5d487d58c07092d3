// One durable Save, median and p99, beside the same Save with sync turned off.
//
// Each repetition times exactly one Save (manual timing, one iteration), so the aggregates over
// the repetitions are the distribution of single saves: mean, median, p99 and max.
//
//   save_bench [--save-dir DIR] [benchmark flags]
//
// Without --save-dir (or CROWDRUN_SAVE_DIR) it works in a fresh folder under the temporary
// folder and removes it afterwards. The figures mean something only on the file system the game
// would save to: on tmpfs fsync is free.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "save/SqliteSaveStore.h"

namespace {
namespace fs = std::filesystem;

fs::path g_dir;

double Percentile(const std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  const size_t rank = static_cast<size_t>(p * static_cast<double>(s.size() - 1) + 0.5);
  return s[std::min(rank, s.size() - 1)];
}

// One open store per benchmark, kept across its repetitions: the game keeps its handle open too,
// so the first save's open and checks are not part of what is measured. Each benchmark has a
// file of its own, so every one starts as a game session does, with a WAL that has to grow.
platform::SqliteSaveStore& StoreFor(bool durable, const std::string& file) {
  static std::map<std::string, std::unique_ptr<platform::SqliteSaveStore>> stores;
  auto& s = stores[file];
  if (!s) {
    s = std::make_unique<platform::SqliteSaveStore>(platform::SqliteSaveStoreOptions{g_dir, file, durable, {}});
    s->Save("warm-up", int32_t{0});
  }
  return *s;
}

void BM_Save(benchmark::State& state, bool durable, size_t textBytes) {
  platform::SqliteSaveStore& store = StoreFor(durable, (durable ? "durable-" : "nosync-") + std::to_string(textBytes) + ".disk");
  static int32_t counter = 0;
  const std::string text(textBytes, 'c');
  for (auto _ : state) {
    ++counter;
    const engine::SaveValue value = textBytes ? engine::SaveValue(text + std::to_string(counter)) : engine::SaveValue(counter);
    const auto start = std::chrono::steady_clock::now();
    const engine::SaveStatus status = store.Save(textBytes ? "adaptiveHazardHistory_stage_1" : "coin", value);
    const auto end = std::chrono::steady_clock::now();
    if (!status.ok()) {
      state.SkipWithError(status.error.c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

void Configure(benchmark::internal::Benchmark* b) {
  b->UseManualTime()
      ->Iterations(1)
      ->Repetitions(1000)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("p99", [](const std::vector<double>& v) { return Percentile(v, 0.99); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
      ->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_Save, durable_int32, true, 0)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Save, nosync_int32, false, 0)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Save, durable_text_4KiB, true, 4096)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Save, nosync_text_4KiB, false, 4096)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Save, durable_text_64KiB, true, 64 * 1024)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Save, nosync_text_64KiB, false, 64 * 1024)->Apply(Configure);

std::string FileSystemName(const fs::path& dir) {
  struct statfs s {};
  if (statfs(dir.c_str(), &s) != 0) return "unknown";
  switch (static_cast<unsigned long>(s.f_type)) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs";
    case 0x9123683E: return "btrfs";
    case 0x58465342: return "xfs";
    case 0x794c7630: return "overlayfs";
    case 0xF2F52010: return "f2fs";
    default: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "magic 0x%lx", static_cast<unsigned long>(s.f_type));
      return buf;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Only an explicit folder is used: the player's own save folder is never a benchmark target.
  bool temporary = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--save-dir") == 0 && i + 1 < argc) g_dir = argv[++i];
    else if (std::strncmp(argv[i], "--save-dir=", 11) == 0) g_dir = argv[i] + 11;
  }
  if (g_dir.empty())
    if (const char* env = std::getenv("CROWDRUN_SAVE_DIR"); env && *env) g_dir = env;
  if (g_dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "crowdrun-save-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "save_bench: cannot create a temporary folder\n");
      return 1;
    }
    g_dir = pattern;
    temporary = true;
  }
  fs::create_directories(g_dir);
  benchmark::AddCustomContext("save_dir", g_dir.string());
  benchmark::AddCustomContext("file_system", FileSystemName(g_dir));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (temporary) {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  }
  return 0;
}
