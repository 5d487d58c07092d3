/*
 * Finds out why the level database cannot be used and puts a message on a full-screen canvas.
 * LevelDatabaseProblem returns the file and the reason, or an empty string when the database
 * parses and holds a level. RegisterErrorScene keeps the title and detail inside the scene's
 * builder, which makes the canvas from them. WrapText breaks each text by character count before
 * it reaches a label.
 */
#include "content/scenes/ErrorScene.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "beattrack/BeatLevelData.h"
#include "content/ui/UiKit.h"
#include "engine/Log.h"
#include "game/stage/BeatTrackManager.h"
#include "game/util/SafeArea.h"

namespace content {

namespace {

using engine::GameObject;

// Why `path` cannot be read as a file, in the system's words.
std::string ReadProblem(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return ec ? ec.message() : "No such file or directory";
  if (std::filesystem::is_directory(status)) return "Is a directory";
  // A file that opens here failed to load for another reason, so only a general text is left. When
  // fopen fails, errno is read at once, before another call can change it.
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return "cannot be read";
  }
  return std::strerror(errno);
}

void BuildErrorScreen(engine::World& world, const ErrorScreenText& text) {
  GameObject& canvas = world.CreateGameObject("ErrorCanvas");
  uikit::MakeCanvas(canvas, 0);
  GameObject& sky = uikit::Stretch(world, canvas.transform(), "Background");
  uikit::Picture(world, sky, "art/sky/sky_day");
  GameObject& safe = uikit::Stretch(world, canvas.transform(), "SafeArea");
  safe.AddComponent<game::SafeArea>();

  GameObject& panel = uikit::Node(world, safe.transform(), "Panel", {0.5f, 0.5f}, {0, 0}, {960, 1100});
  uikit::Picture(world, panel, nullptr, uikit::kPlum);
  GameObject& title = uikit::Node(world, panel.transform(), "Title", {0.5f, 1.0f}, {0, -170}, {880, 260});
  // Wrap widths count characters, so each goes with its label size: 22 x 72 and 36 x 44 both give
  // 1584 for a box 880 wide. Change the two together.
  uikit::Label(title, WrapText(text.title, 22), 72, uikit::kGold);
  GameObject& detail = uikit::Node(world, panel.transform(), "Detail", {0.5f, 0.5f}, {0, -40}, {880, 520});
  uikit::Label(detail, WrapText(text.detail, 36), 44, uikit::kCream);
  GameObject& hint = uikit::Node(world, panel.transform(), "Hint", {0.5f, 0.0f}, {0, 150}, {880, 200});
  uikit::Label(hint, WrapText("Reinstall the game to mend it. Your progress is kept.", 30), 50, uikit::kSky);
}

}  // namespace

void RegisterErrorScene(engine::World& world, ErrorScreenText text) {
  world.RegisterScene(kErrorSceneName, [text = std::move(text)](engine::World& w, engine::Scene&) {
    BuildErrorScreen(w, text);
  });
}

std::string LevelDatabaseProblem(const engine::World& world) {
  const std::string resource = game::BeatTrackManager::kLevelResource;
  const std::filesystem::path file = std::filesystem::path(world.resources.root()) / (resource + ".json");
  const std::optional<std::string> text = world.resources.LoadText(resource);
  if (!text) return file.string() + ": " + ReadProblem(file);
  beattrack::BeatJsonReport report;
  const std::optional<beattrack::BeatLevelDatabase> database = beattrack::BeatLevelDatabase::FromJson(*text, &report);
  if (!database) return file.string() + ": " + report.error;
  if (database->levels.empty()) return file.string() + ": holds no level";
  return {};
}

std::string WrapText(const std::string& text, size_t width) {
  // Words longer than a line (a file's path) are cut after a '/' where one falls in the line.
  std::vector<std::string> pieces;
  std::istringstream split(text);
  for (std::string word; split >> word;) {
    while (word.size() > width) {
      // The search starts at width - 1 so that the piece, slash included, fits the line. With
      // width 10, "assets/levels/a.json" becomes "assets/", "levels/" and "a.json". Cutting at the
      // last slash that fits means a piece and its successor never share a line, so no space
      // appears inside a path.
      const size_t slash = word.rfind('/', width - 1);
      if (slash == std::string::npos || slash == 0) break;
      pieces.push_back(word.substr(0, slash + 1));
      word.erase(0, slash + 1);
    }
    pieces.push_back(word);
  }
  std::string out, line;
  for (const std::string& word : pieces) {
    // The 1 is the joining space. An overlong word without a usable slash keeps its own line, and
    // the empty test avoids a blank one before it.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

}  // namespace content
