#pragma once
// The screen the game shows instead of play when a file it ships cannot be read (the level
// database missing or damaged): what went wrong in words a player can act on, and the file and
// the reason for a bug report. No scene that reads or writes the save is loaded, so the player's
// progress stays as it was.

#include <string>

#include "engine/World.h"

namespace content {

inline constexpr const char* kErrorSceneName = "Error";

/// What the error screen says: a short headline and the details (file and reason).
struct ErrorScreenText {
  std::string title;
  std::string detail;
};

/// Registers the "Error" scene; load it to show `text`.
void RegisterErrorScene(engine::World& world, ErrorScreenText text);

/// Why the level database cannot be played ("<file>: <reason>"), or empty when it reads and
/// holds at least one level: the same reading the stage builder does, done before any scene.
std::string LevelDatabaseProblem(const engine::World& world);

/// `text` broken at spaces into lines of at most `width` characters (a longer word keeps its line).
std::string WrapText(const std::string& text, size_t width);

}  // namespace content
