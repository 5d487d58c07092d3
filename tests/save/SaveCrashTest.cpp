// Kills a saving child process with SIGKILL at random moments, 200 times, and checks after each
// kill that the file opens cleanly, every key holds a value that was really saved for it, and no
// save that returned before the kill is missing.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "CrashPattern.h"
#include "KilledChild.h"
#include "TempDir.h"
#include "save/SqliteSaveStore.h"

namespace {
namespace fs = std::filesystem;
using namespace crashpattern;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 200;

bool SameValue(const engine::SaveValue& a, const engine::SaveValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

savetest::Child Spawn(const fs::path& dir, int64_t firstSeq) {
  return savetest::StartChild({SAVE_CRASH_CHILD, dir.string(), std::to_string(firstSeq)}, {kReportFd, {}, {}});
}

// Reads whatever reports are waiting; false once the child's end is closed.
bool ReadReports(int fd, std::string& carry, std::vector<int64_t>& out) {
  char buf[4096];
  const ssize_t n = read(fd, buf, sizeof buf);
  if (n <= 0) return n < 0 && errno == EINTR;
  carry.append(buf, static_cast<size_t>(n));
  size_t whole = carry.size() / sizeof(int64_t) * sizeof(int64_t);
  for (size_t i = 0; i < whole; i += sizeof(int64_t)) {
    int64_t seq;
    std::memcpy(&seq, carry.data() + i, sizeof seq);
    out.push_back(seq);
  }
  carry.erase(0, whole);
  return true;
}

// The moment of the kill: either soon after the start (during exec, open, recovery or the first
// saves) or a random time after a random number of saves have returned.
struct KillPlan {
  int reportsFirst = 0;
  std::chrono::microseconds delay{0};
};

KillPlan RandomPlan(std::mt19937_64& rng) {
  KillPlan plan;
  if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
    plan.delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 6000)(rng));
  } else {
    plan.reportsFirst = std::uniform_int_distribution<int>(1, 12)(rng);
    plan.delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng));
  }
  return plan;
}

// Runs the child until the plan says kill; returns every save number it reported.
std::vector<int64_t> RunAndKill(const savetest::Child& child, const KillPlan& plan) {
  std::vector<int64_t> reported;
  std::string carry;
  const Clock::time_point start = Clock::now();
  bool armed = plan.reportsFirst == 0;
  Clock::time_point deadline = start + plan.delay;
  bool open = true;
  while (open) {
    const Clock::time_point now = Clock::now();
    if (armed && now >= deadline) break;
    if (now - start > std::chrono::seconds(30)) {
      ADD_FAILURE() << "child made no progress for 30 s";
      break;
    }
    const auto wait = armed ? deadline - now : std::chrono::nanoseconds(std::chrono::milliseconds(100));
    const timespec ts{0, static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count())};
    pollfd p{child.reports, POLLIN, 0};
    if (ppoll(&p, 1, &ts, nullptr) > 0) open = ReadReports(child.reports, carry, reported);
    if (!armed && static_cast<int>(reported.size()) >= plan.reportsFirst) {
      armed = true;
      deadline = Clock::now() + plan.delay;
    }
  }
  const int status = savetest::KillChild(child.pid);
  while (ReadReports(child.reports, carry, reported)) {
  }
  close(child.reports);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "child ended on its own (exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
  return reported;
}

void CopyFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove(to, ec);
  if (fs::exists(from)) fs::copy_file(from, to, ec);
}

TEST(save_crash, TwoHundredKillsLoseNoReturnedSave) {
  const char* seedText = std::getenv("CROWDRUN_CRASH_SEED");
  const uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : std::random_device{}();
  SCOPED_TRACE("CROWDRUN_CRASH_SEED=" + std::to_string(seed));
  std::mt19937_64 rng(seed);

  savetest::TempDir dir;
  const fs::path live = dir / "live";
  const fs::path copy = dir / "copy";
  fs::create_directories(live);
  fs::create_directories(copy);

  std::array<int64_t, kKeyCount> confirmed;  // save number the key is known to hold; -1: never saved
  confirmed.fill(-1);
  int64_t next = 0;
  int64_t totalReported = 0;
  int roundsWithSaves = 0, inFlightFound = 0;

  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    const savetest::Child child = Spawn(live, next);
    ASSERT_GT(child.pid, 0) << "cannot start " << SAVE_CRASH_CHILD;
    const std::vector<int64_t> reported = RunAndKill(child, RandomPlan(rng));
    ASSERT_FALSE(HasFailure());

    int64_t last = next - 1;
    for (int64_t seq : reported) {
      ASSERT_EQ(seq, last + 1) << "reports out of order";
      last = seq;
      confirmed[KeyOf(seq)] = seq;
    }
    const int64_t inFlight = last + 1;  // may or may not have committed when the kill came
    totalReported += static_cast<int64_t>(reported.size());
    roundsWithSaves += reported.empty() ? 0 : 1;

    // Mostly check a copy, so the live WAL keeps growing across kills and the child's own open,
    // recovery and checkpoints get killed too; now and then open the live file itself.
    const bool inPlace = round % 25 == 24;
    fs::path where = live;
    if (!inPlace) {
      for (const char* suffix : {"", "-wal"})
        CopyFile(live / ("SaveFile.disk" + std::string(suffix)), copy / ("SaveFile.disk" + std::string(suffix)));
      std::error_code ec;
      fs::remove(copy / "SaveFile.disk-shm", ec);
      where = copy;
    }

    std::vector<std::string> log;
    {
      platform::SqliteSaveStore store(where, [&log](std::string_view l) { log.emplace_back(l); });
      int present = 0;
      for (int k = 0; k < kKeyCount; ++k) {
        auto r = store.Load(KeyName(k), "SaveFile.disk");
        const bool mayBeInFlight = KeyOf(inFlight) == k;
        if (!r.ok()) {
          EXPECT_EQ(confirmed[k], -1) << KeyName(k) << " lost its returned save " << confirmed[k] << ": " << r.error;
          EXPECT_NE(r.error.find("no key"), std::string::npos) << r.error;
          continue;
        }
        ++present;
        if (mayBeInFlight && SameValue(ValueFor(inFlight), *r.value)) {
          if (confirmed[k] < 0 || !SameValue(ValueFor(confirmed[k]), *r.value)) ++inFlightFound;
          confirmed[k] = inFlight;
        } else {
          EXPECT_TRUE(confirmed[k] >= 0 && SameValue(ValueFor(confirmed[k]), *r.value))
              << KeyName(k) << " holds a value other than its last returned save " << confirmed[k];
        }
      }
      auto keys = store.ListKeys("SaveFile.disk");
      ASSERT_TRUE(keys.ok()) << keys.error;
      EXPECT_EQ(static_cast<int>(keys.value->size()), present);
      // A kill before the child's first open may leave no file at all; then nothing was saved.
      if (fs::exists(where / "SaveFile.disk"))
        EXPECT_EQ(savetest::IntegrityCheck(where / "SaveFile.disk"), "ok");
      else
        EXPECT_EQ(present, 0);
    }
    EXPECT_TRUE(log.empty()) << log.front();
    ASSERT_FALSE(HasFailure());
    next = inFlight + 1;
  }

  std::cout << "[ crash    ] " << kKills << " kills, " << totalReported << " returned saves, " << roundsWithSaves
            << " kills after at least one save, " << inFlightFound << " in-flight saves found committed\n";
  // Guards against a test that passes because the child never got to save.
  EXPECT_GE(roundsWithSaves, kKills / 2);
  EXPECT_GE(totalReported, 3 * kKills);
}

}  // namespace
