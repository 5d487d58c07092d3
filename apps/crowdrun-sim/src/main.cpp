// crowdrun-sim: plays real runs of a stage headless with a bot at the controls and reports them.
//
//   crowdrun-sim [--stage N] [--runs K] [--seed S] [--bot none|greedy|random] [--levels FILE]
//                [--random-track] [--save-dir DIR] [--units N] [--max-seconds T] [--json]
//                [--campaign K [--watch-ads] [--ledger FILE] [--rss]] [service stand-in flags]
//
// The service stand-ins' flags are the game's own (--ad-fill, --ad-not-earned, --offline, ...);
// ads here close themselves after a set number of frames. The same scenes as the game, a fixed step of 1/60 s, no window. The same arguments give the same
// report except the frame times (and --rss). Exit 0 when the runs ran, 2 with a one-line error for
// a bad argument or an unreadable level file, 1 with a one-line error when the save folder or the
// ledger cannot be written; nothing is played or written then.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "CampaignReport.h"
#include "CampaignSession.h"
#include "SimArgs.h"
#include "SimReport.h"
#include "SimSession.h"
#include "beattrack/BeatLevelData.h"

#ifndef CROWDRUN_DEFAULT_ASSETS
#define CROWDRUN_DEFAULT_ASSETS "assets"
#endif

namespace {

int UsageError(const std::string& message) {
  std::fprintf(stderr, "crowdrun-sim: %s\n", message.c_str());
  return 2;
}

int FileError(const std::string& message) {
  std::fprintf(stderr, "crowdrun-sim: %s\n", message.c_str());
  return 1;
}

// The save folder asked for, made if missing. The game would play on without it, saving nothing;
// a simulator asked to keep its progress there says so instead.
bool UsableSaveDir(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir)) {
    error = "cannot use save folder \"" + dir.string() + "\": " + (ec ? ec.message() : "not a folder");
    return false;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    error = "cannot use save folder \"" + dir.string() + "\": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The ledger must open for appending before anything is played.
bool UsableLedger(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot open ledger file \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  return true;
}

// The level file's text, or none with `error` set: it must read, and read as a level database.
std::optional<std::string> ReadLevels(const std::string& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "cannot read level file \"" + path + "\": not a readable file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in.good() && !in.eof()) {
    error = "cannot read level file \"" + path + "\"";
    return std::nullopt;
  }
  beattrack::BeatJsonReport report;
  if (!beattrack::BeatLevelDatabase::FromJson(text.str(), &report)) {
    error = "level file \"" + path + "\" is not a level database: " + report.error;
    return std::nullopt;
  }
  return text.str();
}

// A fresh folder under the system's temporary folder, removed when the simulator is done.
// Made only when asked for: a run killed from outside (the kill test kills hundreds) cannot
// remove it, so a run with its own save folder makes none.
struct TempDir {
  std::filesystem::path path;
  bool Make() {
    std::string pattern = (std::filesystem::temp_directory_path() / "crowdrun-sim-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
    return !path.empty();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  options.assets = CROWDRUN_DEFAULT_ASSETS;
  std::string error;
  if (!sim::ParseSimArgs({argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0)}, options, error)) {
    return UsageError(error + " (see --help)");
  }
  if (options.help) {
    std::fputs(sim::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.campaign == 0 && (options.watchAds || options.rss || !options.ledger.empty()))
    return UsageError("--watch-ads, --ledger and --rss go with --campaign K (see --help)");
  std::optional<std::string> levels;
  if (!options.levels.empty()) {
    levels = ReadLevels(options.levels, error);
    if (!levels) return UsageError(error);
  }
  if (!options.ledger.empty() && !UsableLedger(options.ledger, error)) return FileError(error);
  TempDir temp;
  std::filesystem::path saveDir = options.saveDir;
  if (saveDir.empty()) {
    if (!temp.Make()) return UsageError("cannot create a temporary save folder");
    saveDir = temp.path;
  } else if (!UsableSaveDir(saveDir, error)) {
    return FileError(error);
  }

  if (options.campaign > 0) {
    std::vector<sim::CampaignRun> runs;
    sim::CampaignTotals totals;
    {
      sim::CampaignSession session(options, saveDir, levels);
      for (int i = 0; i < options.campaign; ++i) runs.push_back(session.PlayRun());
      totals = session.Totals();
    }
    const std::string report = options.json ? sim::CampaignJson(options, runs, totals) : sim::CampaignTable(options, runs, totals);
    std::fputs(report.c_str(), stdout);
    return 0;
  }

  std::vector<sim::RunRecord> runs;
  {
    sim::SimSession session(options, saveDir, levels);
    for (int i = 0; i < options.runs; ++i) runs.push_back(session.PlayRun());
  }
  const std::string report = options.json ? sim::JsonReport(options, runs) : sim::TableReport(options, runs);
  std::fputs(report.c_str(), stdout);
  return 0;
}
