/*
 * Checks which folder is picked for saves from the command line and the environment. A table of
 * cases runs through ResolveSaveDir with a lookup function standing in for the real environment,
 * so the machine's own variables cannot sway a result. A separate test covers the fallback used
 * when no variable is set.
 */
#include "save/SaveDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
using platform::ResolveSaveDir;

struct Case {
  const char* what;
  std::vector<const char*> args;  // after the program name
  std::map<std::string, std::string> env;
  const char* expected;
};

const Case kCases[] = {
    {"flag wins over everything", {"--save-dir", "/flag"}, {{"CROWDRUN_SAVE_DIR", "/env"}, {"HOME", "/home/p"}}, "/flag"},
    {"flag with equals sign", {"--size", "720x1280", "--save-dir=/eq"}, {{"HOME", "/home/p"}}, "/eq"},
    {"last flag counts", {"--save-dir", "/one", "--save-dir", "/two"}, {}, "/two"},
    {"flag without value is ignored", {"--save-dir"}, {{"CROWDRUN_SAVE_DIR", "/env"}}, "/env"},
    {"empty flag value is ignored", {"--save-dir="}, {{"CROWDRUN_SAVE_DIR", "/env"}}, "/env"},
    {"similar flag is not it", {"--save-dirs", "/x"}, {{"CROWDRUN_SAVE_DIR", "/env"}}, "/env"},
    {"environment variable", {}, {{"CROWDRUN_SAVE_DIR", "/env"}, {"XDG_DATA_HOME", "/xdg"}}, "/env"},
    {"empty environment variable is unset", {}, {{"CROWDRUN_SAVE_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}}, "/xdg/crowdrun"},
    {"xdg data home", {}, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/crowdrun"},
    {"relative xdg data home is ignored", {}, {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}}, "/home/p/.local/share/crowdrun"},
    {"home", {}, {{"HOME", "/home/p"}}, "/home/p/.local/share/crowdrun"},
};

TEST(save_dir, ResolvesInOrderFlagEnvironmentXdgHome) {
  for (const Case& c : kCases) {
    std::vector<const char*> argv = {"crowdrun"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // A name the case does not list gives null, as getenv does, while a listed empty string gives
    // a non-null pointer to an empty text. The case with the empty variable needs that difference.
    auto env = [&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(ResolveSaveDir(static_cast<int>(argv.size()), argv.data(), env), std::filesystem::path(c.expected))
        << c.what;
  }
}

TEST(save_dir, WithoutHomeVariableFallsBackToAnAbsoluteFolder) {
  const char* argv[] = {"crowdrun"};
  auto none = [](const char*) -> const char* { return nullptr; };
  const auto dir = ResolveSaveDir(1, argv, none);
  // The parent folder depends on the machine, so just the absolute form and the last part are
  // checked.
  EXPECT_TRUE(dir.is_absolute()) << dir;
  EXPECT_EQ(dir.filename(), "crowdrun");
}

}  // namespace
