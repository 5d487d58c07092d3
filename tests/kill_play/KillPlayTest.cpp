// Kills crowdrun-sim --campaign with SIGKILL at random moments of real play (boot, the start
// screen's purchases, the road, the end panels, a character's claim), restarts it on the same save
// folder each time, and checks the save after every kill.
//
// The child writes a ledger (--ledger): every save it makes, appended before the save reaches the
// store; writes the game groups into one unit follow a "group" line. So after a kill the file must
// hold exactly the ledger's writes, all of them or all but the last single write or group; and
// every state the writes pass through (each one a moment a kill could have left on disk) is
// checked as well as the one the kill did leave:
//   - the save opens, whole, with nothing set aside;
//   - the stage never goes backwards;
//   - coins never go below 0, and no run banks more coins than its road held;
//   - a won stage and the run's coins reach the save together: no coins are banked on a road
//     after its stage was saved (a kill in between would have lost them);
//   - an upgrade level or a runner, once in the save, stays; the runner's price ("chibiOpen")
//     never falls, and rises exactly when a runner is unlocked and its price paid in the same
//     write; the chosen runner is always an unlocked one;
//   - without rewarded ads every upgrade level is paid for before it is saved;
//   - every known key holds a value of its own type and range (no half-written value).
//
// CROWDRUN_KILL_SEED=N replays a run's kill plan (its timings still differ).
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KilledChild.h"
#include "TempDir.h"
#include "content/characters/ChibiTables.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "save/SqliteSaveStore.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Under AddressSanitizer a child boots four times slower; there the kills hunt memory errors in
// the restarts, which a third of them find as well, and the suite stays within its time.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 20;
#else
constexpr int kKills = 60;
#endif
constexpr int kMaxChildren = 200;  // children that end on their own do not count as kills
constexpr const char* kSaveFile = "SaveFile.disk";

// One saved value as the ledger and the store's text form both write it.
struct Value {
  std::string type, text;
  bool operator==(const Value&) const = default;
};
// The default save file, key by key.
using SaveState = std::map<std::string, Value>;

struct Entry {
  enum class Kind { Save, Delete, Road, Group } kind = Kind::Save;
  std::string file, key;
  Value value;
  int road = 0;  // Road: the coins laid on the run's road; Group: the number of writes it holds
};

std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
  }
  return out;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(Unescaped(field));
  return fields;
}

// Whole lines only: a kill cannot tear a line (each is one write), but say so if one is.
std::vector<Entry> ReadLedger(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  EXPECT_TRUE(text.empty() || text.back() == '\n') << "the ledger ends in a torn line";
  std::vector<Entry> entries;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = Fields(line);
    Entry e;
    if (f.size() == 5 && f[0] == "save") {
      e = {Entry::Kind::Save, f[1], f[2], {f[3], f[4]}, 0};
    } else if (f.size() == 3 && f[0] == "delete") {
      e = {Entry::Kind::Delete, f[1], f[2], {}, 0};
    } else if (f.size() == 4 && f[0] == "road") {
      e.kind = Entry::Kind::Road;
      e.road = std::stoi(f[3]);
    } else if (f.size() == 3 && f[0] == "group") {
      e.kind = Entry::Kind::Group;
      e.file = f[1];
      e.road = std::stoi(f[2]);
    } else {
      ADD_FAILURE() << "ledger line not understood: " << line;
      continue;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

// The save as the next start of the game will find it: the live folder's file and log copied
// aside (so the live log keeps growing across kills) and opened by the game's own store.
std::optional<SaveState> ReadSave(const fs::path& live, const fs::path& scratch) {
  for (const fs::directory_entry& entry : fs::directory_iterator(live)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == kSaveFile || name == std::string(kSaveFile) + "-wal" || name == std::string(kSaveFile) + "-shm")
        << "the store set a save aside: " << name;
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch);
  SaveState state;
  if (!fs::exists(live / kSaveFile)) return state;  // killed before the first save
  for (const std::string suffix : {"", "-wal"})
    if (fs::exists(live / (kSaveFile + suffix))) fs::copy_file(live / (kSaveFile + suffix), scratch / (kSaveFile + suffix));
  std::vector<std::string> complaints;
  {
    platform::SqliteSaveStore store(scratch, [&](std::string_view line) { complaints.emplace_back(line); });
    const auto keys = store.ListKeys(kSaveFile);
    if (!keys.ok()) {
      ADD_FAILURE() << "the save does not open: " << keys.error;
      return std::nullopt;
    }
    for (const std::string& key : *keys.value) {
      const auto value = store.Load(key, kSaveFile);
      if (!value.ok()) {
        ADD_FAILURE() << "key " << key << " does not read: " << value.error;
        return std::nullopt;
      }
      state[key] = {std::string(engine::SaveValueTypeName(*value.value)), engine::SaveValueText(*value.value)};
    }
  }
  for (const std::string& line : complaints) ADD_FAILURE() << "the store found the save damaged: " << line;
  EXPECT_EQ(savetest::IntegrityCheck(scratch / kSaveFile, SQLITE_OPEN_READONLY), "ok");
  if (!complaints.empty()) return std::nullopt;
  return state;
}

std::optional<int> Int(const SaveState& s, const std::string& key) {
  const auto it = s.find(key);
  if (it == s.end() || it->second.type != "Int32") return std::nullopt;
  return std::stoi(it->second.text);
}

// What the rules below carry from one state to the next.
struct Rules {
  std::vector<std::string> runners;  // unlock order; the first is always unlocked
  bool adsWatched = false;           // this child may get upgrades and runners for ads
  int roadCoins = -1;                // coins on the current run's road; -1 before the first road
  int bankedOnRoad = 0;              // coins the save gained since that road was laid
  bool stageWonOnRoad = false;       // the save's stage advanced since that road was laid
  int unpaidLevels = 0;              // coin-free children: levels saved minus coin payments saved
};

bool Unlocked(const Rules& rules, const SaveState& s, size_t index) {
  return index == 0 || (index < rules.runners.size() && s.count(rules.runners[index]) != 0);
}

// Every known key in its own type and range: a torn or stray value shows here.
void ExpectWellFormed(const SaveState& s) {
  for (const char* key : {"coin", "stage", "tesmSize", "incomeUpgrade", "selectedChibi", "chibiOpen"}) {
    const auto it = s.find(key);
    if (it != s.end()) {
      EXPECT_EQ(it->second.type, "Int32") << key << " = " << it->second.text;
    }
  }
  EXPECT_GE(Int(s, "coin").value_or(0), 0) << "coins below zero";
  EXPECT_GE(Int(s, "stage").value_or(1), 1);
  EXPECT_GE(Int(s, "tesmSize").value_or(1), 1);
  EXPECT_GE(Int(s, "incomeUpgrade").value_or(0), 0);
  EXPECT_GE(Int(s, "chibiOpen").value_or(1000), 1000);
  if (const auto it = s.find("fillAmount"); it != s.end()) {
    EXPECT_EQ(it->second.type, "Single");
    const float fill = std::stof(it->second.text);
    EXPECT_TRUE(fill >= 0.0f && fill <= 1.0f) << "fillAmount " << it->second.text;
  }
}

// From one state to the next: what may never happen between two moments of play.
void ExpectStep(Rules& rules, const SaveState& before, const SaveState& after, const std::string& where) {
  SCOPED_TRACE(where);
  ExpectWellFormed(after);
  for (const auto& [key, value] : before) {
    const auto it = after.find(key);
    EXPECT_NE(it, after.end()) << "key " << key << " vanished";
    if (it != after.end() && value.type == "Boolean" && value.text == "True") {
      EXPECT_EQ(it->second.text, "True") << key << " was set and is cleared";
    }
  }
  EXPECT_GE(Int(after, "stage").value_or(1), Int(before, "stage").value_or(1)) << "the stage went back";
  EXPECT_GE(Int(after, "chibiOpen").value_or(1000), Int(before, "chibiOpen").value_or(1000)) << "the runner price fell";
  const int levels = (Int(after, "tesmSize").value_or(1) - Int(before, "tesmSize").value_or(1)) +
                     (Int(after, "incomeUpgrade").value_or(0) - Int(before, "incomeUpgrade").value_or(0));
  EXPECT_GE(levels, 0) << "an upgrade level went back";
  const int coinsBefore = Int(before, "coin").value_or(0), coinsAfter = Int(after, "coin").value_or(0);
  const bool stageWon = Int(after, "stage").value_or(1) > Int(before, "stage").value_or(1);
  if (coinsAfter > coinsBefore) {
    rules.bankedOnRoad += coinsAfter - coinsBefore;
    EXPECT_GE(rules.roadCoins, 0) << "coins banked before any road was laid";
    EXPECT_LE(rules.bankedOnRoad, rules.roadCoins) << "a run banked more coins than its road held";
    EXPECT_TRUE(stageWon || !rules.stageWonOnRoad)
        << "the run's coins were banked after its stage was saved: a kill between the two loses them";
  }
  if (stageWon) rules.stageWonOnRoad = true;
  // A runner bought with coins: the price paid, the runner unlocked and the next price raised
  // land in one write, or none of them.
  const int priceBefore = Int(before, "chibiOpen").value_or(1000), priceAfter = Int(after, "chibiOpen").value_or(1000);
  int newlyUnlocked = 0;
  for (size_t i = 1; i < rules.runners.size(); ++i)
    newlyUnlocked += Unlocked(rules, after, i) && !Unlocked(rules, before, i) ? 1 : 0;
  if (priceAfter != priceBefore) {
    EXPECT_EQ(newlyUnlocked, 1) << "the runner price rose without a runner unlocked in the same write";
    EXPECT_EQ(coinsBefore - coinsAfter, priceBefore) << "the runner price rose without its coins paid in the same write";
  } else if (!rules.adsWatched) {
    EXPECT_EQ(newlyUnlocked, 0) << "a runner unlocked without its price paid in the same write";
  }
  if (!rules.adsWatched) {
    rules.unpaidLevels += levels - (coinsAfter < coinsBefore ? 1 : 0);
    EXPECT_LE(rules.unpaidLevels, 0) << "an upgrade level is in the save before the coins it costs left it";
  }
  if (const std::optional<int> chosen = Int(after, "selectedChibi")) {
    EXPECT_TRUE(*chosen >= 0 && Unlocked(rules, after, static_cast<size_t>(*chosen)))
        << "the chosen runner " << *chosen << " is locked";
  }
}

struct KillPlan {
  size_t linesFirst = 0;  // ledger lines to wait for before the delay starts
  std::chrono::microseconds delay{0};
};

KillPlan RandomPlan(std::mt19937_64& rng) {
  KillPlan plan;
  const int kind = std::uniform_int_distribution<int>(0, 7)(rng);
  if (kind == 0) {
    // Boot: the save's open and recovery, the scenes, the pools filling.
    plan.delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300000)(rng));
    return plan;
  }
  // A run holds some ten saves: this reaches into the second.
  plan.linesFirst = std::uniform_int_distribution<size_t>(1, 16)(rng);
  // Now and then the moment a write is announced, so the kill may land inside its commit.
  if (kind > 2) plan.delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 25000)(rng));
  return plan;
  return plan;
}

size_t CountLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  size_t lines = 0;
  char buf[4096];
  while (in.read(buf, sizeof buf) || in.gcount() > 0)
    for (std::streamsize i = 0; i < in.gcount(); ++i) lines += buf[i] == '\n';
  return lines;
}

// The last lines a child wrote to stderr, for a failure message.
std::string Tail(const fs::path& log) {
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // A sanitizer's report from its first line; otherwise the last lines.
  size_t from = lines.size() > 30 ? lines.size() - 30 : 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("ERROR: ") != std::string::npos && lines[i].find("Sanitizer") != std::string::npos) from = i;
  std::string tail;
  for (size_t i = from; i < lines.size() && i < from + 60; ++i) tail += lines[i] + "\n";
  return tail;
}

// Starts the campaign on `live`; kills it by the plan. True when the kill came, false when the
// child ended first (its exit status must then be 0).
bool RunAndKill(const std::vector<std::string>& args, const fs::path& ledger, const fs::path& log, const KillPlan& plan) {
  const pid_t pid = savetest::StartChild(args, {-1, "/dev/null", log.string()}).pid;
  if (pid < 0) {
    ADD_FAILURE() << "cannot fork";
    return false;
  }
  const Clock::time_point start = Clock::now();
  std::optional<Clock::time_point> deadline;
  if (plan.linesFirst == 0) deadline = start + plan.delay;
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "the campaign failed on its own (status " << status << "):\n" << Tail(log);
      return false;
    }
    const Clock::time_point now = Clock::now();
    if (deadline && now >= *deadline) break;
    if (now - start > std::chrono::seconds(60)) {
      ADD_FAILURE() << "the campaign made no progress for 60 s";
      break;
    }
    if (!deadline && CountLines(ledger) >= plan.linesFirst) {
      deadline = Clock::now() + plan.delay;
      if (plan.delay.count() == 0) break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(plan.delay.count() == 0 ? 20 : 300));
  }
  status = savetest::KillChild(pid);
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the campaign failed on its own:\n" << Tail(log);
    return false;  // it ended in the moment before the kill
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

TEST(kill_play, KillsDuringACampaignLeaveEverySaveWholeAndEveryStateSound) {
  const char* seedText = std::getenv("CROWDRUN_KILL_SEED");
  const uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : std::random_device{}();
  SCOPED_TRACE("CROWDRUN_KILL_SEED=" + std::to_string(seed));
  std::mt19937_64 rng(seed);

  Rules rules;
  {
    // Only the names: the pictures are not needed, nor the warnings about them.
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    engine::World world;
    const std::shared_ptr<game::ChibiTable> table = content::CreateChibiTable(world);
    for (const game::ChibiData& runner : table->ChibiDatas()) rules.runners.push_back(runner.Name);
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
  }
  ASSERT_GE(rules.runners.size(), 2u);

  savetest::TempDir folder;
  const fs::path live = folder / "live", scratch = folder / "scratch";
  fs::create_directories(live);
  SaveState state;  // what the last check found on disk
  int kills = 0, children = 0, writesChecked = 0, lostLastWrite = 0;
  int maxStage = 1, maxRunners = 1;

  for (; kills < kKills && children < kMaxChildren; ++children) {
    SCOPED_TRACE("child " + std::to_string(children + 1) + ", kill " + std::to_string(kills + 1));
    rules.adsWatched = children % 3 == 2;  // rewarded ads now and then: runners are claimed for ads
    rules.roadCoins = -1;
    rules.unpaidLevels = 0;
    const fs::path ledger = folder / ("ledger-" + std::to_string(children) + ".txt");
    std::vector<std::string> args = {CROWDRUN_SIM_EXE, "--campaign", "6", "--bot", "greedy",
                                     "--seed", std::to_string(rng() % 1000 + 1), "--save-dir", live.string(),
                                     "--ledger", ledger.string()};
    if (rules.adsWatched) args.push_back("--watch-ads");
    const bool killed = RunAndKill(args, ledger, folder / "child.log", RandomPlan(rng));
    ASSERT_FALSE(HasFailure());
    kills += killed ? 1 : 0;

    const std::optional<SaveState> disk = ReadSave(live, scratch);
    ASSERT_TRUE(disk) << "the save does not open after the kill";
    ASSERT_FALSE(HasFailure());

    // Every state the ledger's writes pass through, from the one the last check found.
    // A group's writes make one step: no kill can leave the file between them.
    std::vector<SaveState> states = {state};
    const std::vector<Entry> entries = ReadLedger(ledger);
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      if (e.kind == Entry::Kind::Road) {
        rules.roadCoins = e.road;
        rules.bankedOnRoad = 0;
        rules.stageWonOnRoad = false;
        continue;
      }
      ASSERT_EQ(e.file, kSaveFile) << "a write to another save file: " << e.key;
      const size_t count = e.kind == Entry::Kind::Group ? static_cast<size_t>(e.road) : 1;
      const size_t first = e.kind == Entry::Kind::Group ? i + 1 : i;
      ASSERT_LE(first + count, entries.size()) << "a group's writes are missing from the ledger";
      SaveState next = states.back();
      std::string what;
      for (size_t j = first; j < first + count; ++j) {
        const Entry& w = entries[j];
        ASSERT_TRUE(w.kind == Entry::Kind::Save || w.kind == Entry::Kind::Delete) << "a group holds a non-write";
        ASSERT_EQ(w.file, kSaveFile) << "a write to another save file: " << w.key;
        if (w.kind == Entry::Kind::Save) {
          next[w.key] = w.value;
        } else {
          next.erase(w.key);
        }
        what += (what.empty() ? "" : ", ") + w.key + " = " + w.value.text;
      }
      i = first + count - 1;
      ExpectStep(rules, states.back(), next, "after the write of " + what);
      ASSERT_FALSE(HasFailure());
      states.push_back(std::move(next));
    }
    writesChecked += static_cast<int>(states.size()) - 1;
    // The file holds every write (or group) but the last, which a kill may have caught before it committed.
    const bool whole = *disk == states.back();
    const bool lastMissing = killed && states.size() >= 2 && *disk == states[states.size() - 2];
    ASSERT_TRUE(whole || lastMissing) << "the save holds neither all the ledger's writes nor all but the last";
    lostLastWrite += whole ? 0 : 1;
    state = *disk;
    maxStage = std::max(maxStage, Int(state, "stage").value_or(1));
    int runners = 0;
    for (size_t i = 0; i < rules.runners.size(); ++i) runners += Unlocked(rules, state, i) ? 1 : 0;
    maxRunners = std::max(maxRunners, runners);
  }
  EXPECT_GE(kills, kKills) << "too many children ended before their kill";
  // The kills must not have kept the campaign from getting anywhere.
  EXPECT_GT(maxStage, kKills / 10) << "the campaign hardly advanced";
  std::printf("kill_play: %d kills in %d children, %d writes checked, %d last writes lost, stage %d, %d runners\n",
              kills, children, writesChecked, lostLastWrite, maxStage, maxRunners);
}
