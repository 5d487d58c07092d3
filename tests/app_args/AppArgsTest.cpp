// crowdrun's command line: what each flag stores, and for every kind of bad argument one line
// that names the flag, with the game left unstarted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppArgs.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/HomeScene.h"

namespace {

using crowdrun::AppOptions;
using crowdrun::ArgsOutcome;

// A braced list at the call site becomes the argument vector here. It holds no program name, so
// the first element is already a flag.
ArgsOutcome Parse(const std::vector<const char*>& args, AppOptions& options, std::string& error) {
  return crowdrun::ParseAppArgs(args, options, error);
}

// Mixes the "--flag value" and "--flag=value" spellings in one command line, so a parser that took
// only one form would stop before Run. The seed is written "+7" to show that a leading plus sign
// is accepted and stores 7.
TEST(AppArgs, EveryFlagStoresItsValueInBothSpellings) {
  AppOptions o;
  std::string error;
  ASSERT_EQ(Parse({"--assets", "a", "--size=720x1280", "--seed", "+7", "--notch", "--stats", "--scene", "Home",
                   "--units=12", "--stage", "4", "--autoplay", "random", "--screenshot", "s.png", "--frames", "30",
                   "--tap", "10.5,20@3", "--tap=1,2", "--save-dir", "d", "--offline"},
                  o, error),
            ArgsOutcome::Run)
      << error;
  EXPECT_EQ(o.assets, "a");
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_TRUE(o.notch && o.stats);
  EXPECT_EQ(o.scene, "Home");
  EXPECT_EQ(o.units, 12);
  EXPECT_EQ(o.stage, 4);
  EXPECT_EQ(o.autoplay, "random");
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.frames, 30);
  // A repeated --tap adds to the list in command-line order instead of replacing the earlier one.
  // "10.5,20@3" keeps frame 3, while "1,2" has no frame part and gets frame 1.
  ASSERT_EQ(o.taps.size(), 2u);
  EXPECT_FLOAT_EQ(o.taps[0].x, 10.5f);
  EXPECT_EQ(o.taps[0].frame, 3);
  EXPECT_EQ(o.taps[1].frame, 1);

  AppOptions demo;
  // --demo is a short way to choose the scene named Demo, and it stores into the same field as
  // --scene.
  EXPECT_EQ(Parse({"--demo"}, demo, error), ArgsOutcome::Run);
  EXPECT_EQ(demo.scene, "Demo");
  AppOptions help;
  // A help request gives its own outcome even when an ordinary flag comes before it.
  EXPECT_EQ(Parse({"--stats", "-h"}, help, error), ArgsOutcome::Help);
  EXPECT_NE(crowdrun::AppUsage().find("--ad-fill"), std::string::npos) << "the service flags are in the usage";
}

TEST(AppArgs, ABadArgumentIsOneLineNamingTheFlag) {
  struct Case {
    std::vector<const char*> args;
    // Searched for as a substring, so a short entry such as "--frames wants" pins the flag without
    // pinning the full wording.
    const char* says;
  };
  // Many entries sit just past a limit: 0 frames where 1 is the least, 100001 units, a width of
  // 63. Others parse only in part, such as "12x" or "100x100x", and must be refused whole. 1e39 is
  // a valid decimal but exceeds the float range.
  const Case cases[] = {
      {{"--bogus"}, "unknown argument \"--bogus\""},
      {{"stray"}, "unknown argument \"stray\""},
      {{""}, "unknown argument \"\""},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames wants a whole number from 1 to 1000000, not \"0\""},
      {{"--frames", "12x"}, "--frames wants"},
      {{"--frames", " 12"}, "--frames wants"},
      {{"--frames", "99999999999999999999999"}, "--frames wants"},
      {{"--seed", "-1"}, "--seed wants"},
      {{"--units", "100001"}, "--units wants"},
      {{"--stage", "0"}, "--stage wants"},
      {{"--size", "64"}, "--size wants WxH"},
      {{"--size", "63x100"}, "--size wants WxH"},
      {{"--size", "100x100x"}, "--size wants WxH"},
      {{"--size", "99999999999x100"}, "--size wants WxH"},
      {{"--scene", "Nowhere"}, "--scene wants Home, Game or Demo"},
      {{"--scene", ""}, "--scene wants"},
      {{"--autoplay", "smart"}, "--autoplay wants greedy or random"},
      {{"--tap", "1"}, "--tap wants X,Y or X,Y@FRAME"},
      {{"--tap", "1,2@0"}, "--tap wants"},
      {{"--tap", "-1,2"}, "--tap wants"},
      {{"--tap", "nan,2"}, "--tap wants"},
      {{"--tap", "1e39,2"}, "--tap wants"},
      {{"--tap", "1,2@"}, "--tap wants"},
      {{"--assets="}, "--assets wants a folder"},
      {{"--save-dir"}, "--save-dir needs a value"},
      {{"--demo=yes"}, "--demo takes no value"},
      {{"--ad-fill", "x"}, "--ad-fill"},
      {{"--ad-latency", "-3"}, "--ad-latency"},
      // What the line echoes stays on the line.
      {{"--bo\ngus"}, "unknown argument \"--bo\\ngus\""},
      {{"--frames", "1\x1b[2J"}, "not \"1\\x1b[2J\""},
      {{"--ad-\n"}, "--ad-\\n"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const char* a : c.args) joined += std::string(a) + " ";
    SCOPED_TRACE(joined);
    // Fresh options for each case, so nothing stored by one bad command line can affect the next.
    AppOptions o;
    std::string error;
    EXPECT_EQ(Parse(c.args, o, error), ArgsOutcome::Error);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // An argument may itself contain a newline, so this holds only if the echoed text is escaped,
    // as the "--bo\\ngus" entry expects.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

TEST(AppArgs, TheStartScenesAreTheGamesOwnSceneNames) {
  // The empty name counts as a start scene here, although an explicit --scene with an empty value
  // is refused by the parser.
  for (const char* scene : {content::kLoadingSceneName, content::kHomeSceneName, content::kGameSceneName, "Demo", ""})
    EXPECT_TRUE(crowdrun::IsStartScene(scene)) << scene;
  EXPECT_FALSE(crowdrun::IsStartScene("Error"));
  // Scene names are matched with case.
  EXPECT_FALSE(crowdrun::IsStartScene("game"));
}

}  // namespace
