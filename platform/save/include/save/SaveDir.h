#pragma once
// Where the player's save files live. Apps call ResolveSaveDir with their command line; tests
// pass --save-dir (or set CROWDRUN_SAVE_DIR) so they never touch the player's real folder.

#include <filesystem>
#include <functional>

namespace platform {

/// Looks up an environment variable; returns null when it is not set.
using EnvLookup = std::function<const char*(const char* name)>;

/// The save folder, first match wins:
///   1. `--save-dir DIR` or `--save-dir=DIR` on the command line (the last one given counts),
///   2. the environment variable CROWDRUN_SAVE_DIR,
///   3. $XDG_DATA_HOME/crowdrun (only when XDG_DATA_HOME is an absolute path, as XDG requires),
///   4. $HOME/.local/share/crowdrun (the home folder from the user database when HOME is unset).
/// Empty values count as unset. The folder is not created here: the store creates it on the
/// first save, so a run that only reads leaves no trace.
std::filesystem::path ResolveSaveDir(int argc, const char* const* argv);

/// Same, with the environment supplied by the caller (tests use it).
std::filesystem::path ResolveSaveDir(int argc, const char* const* argv, const EnvLookup& env);

}  // namespace platform
