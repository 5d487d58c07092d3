/*
 * Dispatches a parsed command line to its command and carries out plot itself. Run settles usage
 * errors and help first, so a command starts only with arguments that parsed. For a plot, the
 * options are checked before the database is loaded, and the drawing is complete in memory before
 * the output file is opened, so a failure up to then leaves an existing file as it was.
 */
#include "Commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Args.h"
#include "CheckCommand.h"
#include "DatabaseFile.h"
#include "LayoutCommand.h"
#include "Plot.h"
#include "beattrack/BeatTrackLayout.h"

namespace beatlayout {
namespace {

int WriteFile(const std::string& path, const std::string& text, std::ostream& err) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    err << "beatlayout: cannot write " << path << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // Saved at once, since writing the message to err may change errno before it is read.
  const int error = errno;
  // Buffered bytes may reach the disk only in fclose, so a full disk can show up here first.
  // release() gives up ownership so the handle is not closed twice; after a short write it is not
  // reached, and the unique_ptr closes the file.
  if (!written || std::fclose(file.release()) != 0) {
    err << "beatlayout: cannot write " << path << ": " << std::strerror(written ? errno : error) << "\n";
    return 1;
  }
  return 0;
}

int RunPlot(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.out.empty()) {
    return UsageError(err, "plot needs --out FILE.svg");
  }
  // Equal means both or neither were given; either way it is unclear what to draw.
  if (args.curve == args.stage.has_value()) {
    return UsageError(err, "plot needs exactly one of --stage S and --curve");
  }
  const LoadedDatabase loaded = LoadDatabase(args.database);
  if (int code = ReportLoadFailure(args.database, loaded, err)) return code;
  const beattrack::BeatLevelDatabase& db = *loaded.database;
  std::string svg;
  if (args.curve) {
    svg = PlotCurveSvg(db, args.settings, "Difficulty curve of " + args.database);
  } else {
    const beattrack::BeatLevelData* level = db.GetLevel(*args.stage);
    if (!level) {
      err << "beatlayout: no level for stage " << *args.stage << " in " << args.database << "\n";
      return 1;
    }
    auto random = MakeRandom(args);
    LevelPlotInput input;
    input.level = level;
    input.stage = *args.stage;
    input.startZ = args.startZ;
    input.finishZ = args.finishZ;
    input.settings = args.settings;
    input.seedText = args.seed ? "seed " + std::to_string(*args.seed) : "unseeded";
    input.requests = beattrack::BeatTrackLayout::Build(level, args.startZ, args.finishZ, args.settings, *random);
    svg = PlotLevelSvg(input);
  }
  if (int code = WriteFile(args.out, svg, err)) return code;
  out << "wrote " << args.out << "\n";
  return 0;
}

}  // namespace

int Run(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
  const Args args = ParseArgs(argv);
  if (!args.error.empty()) {
    return UsageError(err, args.error);
  }
  if (args.command == "-h" || args.command == "--help" || args.command == "help") {
    out << UsageText();
    return 0;
  }
  if (args.command == "check") return RunCheck(args.database, out, err);
  if (args.command == "layout") return RunLayout(args, out, err);
  if (args.command == "estimate") return RunEstimate(args, out, err);
  // Only plot is left, because ParseArgs rejects other command names. A new command needs a branch
  // here as well as a name there.
  return RunPlot(args, out, err);
}

}  // namespace beatlayout
