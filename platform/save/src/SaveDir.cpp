/*
 * Picks the save folder from the first source that gives a usable value: the command line, the
 * game's own environment variable, the XDG data folder, then the home folder. Empty values count
 * as unset, and the folder is not created here.
 */
#include "save/SaveDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFlag = "--save-dir";

const char* NonEmpty(const char* s) { return s && *s ? s : nullptr; }

const char* FlagValue(int argc, const char* const* argv) {
  // The last non-empty value wins: "--save-dir a --save-dir=b" gives "b", and a further
  // "--save-dir=" leaves it at "b".
  const char* value = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (arg == kFlag) {
      if (i + 1 < argc && NonEmpty(argv[i + 1])) value = argv[i + 1];
      ++i;  // "--save-dir" with no value takes nothing from the next flag either
    } else if (arg.size() > kFlag.size() && arg.starts_with(kFlag) && arg[kFlag.size()] == '=') {
      if (NonEmpty(argv[i] + kFlag.size() + 1)) value = argv[i] + kFlag.size() + 1;
    }
  }
  return value;
}

fs::path HomeDir(const EnvLookup& env) {
  if (const char* home = NonEmpty(env("HOME"))) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && NonEmpty(pw->pw_dir)) return pw->pw_dir;
  std::error_code ec;
  return fs::current_path(ec);  // no home at all (a bare service account): keep saves beside the game
}

}  // namespace

fs::path ResolveSaveDir(int argc, const char* const* argv) {
  return ResolveSaveDir(argc, argv, [](const char* name) -> const char* { return std::getenv(name); });
}

fs::path ResolveSaveDir(int argc, const char* const* argv, const EnvLookup& env) {
  if (const char* flag = FlagValue(argc, argv)) return flag;
  if (const char* dir = NonEmpty(env("CROWDRUN_SAVE_DIR"))) return dir;
  // A relative XDG_DATA_HOME is ignored, as the XDG specification asks. Unlike the two overrides
  // above, which are used exactly as given, this folder is shared between programs and gets a
  // subfolder.
  if (const char* xdg = NonEmpty(env("XDG_DATA_HOME")); xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "crowdrun";
  return HomeDir(env) / ".local" / "share" / "crowdrun";
}

}  // namespace platform
