// The binaries at their edges, as a person would start them. A bad flag or value: one line on
// stderr naming it, exit 2, nothing written. A missing or broken level file: one line naming the
// file and the reason (the simulator exits 2, its documented code for an unreadable level file);
// a save folder or ledger the simulator cannot write: exit 1. The game, whose level database is
// missing or broken, shows an error screen instead of an empty road and exits 1 once closed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gl/Image.h"

namespace {
namespace fs = std::filesystem;

// Owns a fresh temporary directory and deletes it with everything inside when the test ends. The
// path stays empty if the directory could not be made, which SetUp checks. Keep one owner: the
// destructor of a copy would delete the same directory.
struct Folder {
  fs::path path;
  Folder() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    // The result is kept only on success.
    std::string pattern = (fs::temp_directory_path() / "crowdrun-bad-input-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    // The error_code form reports a failed deletion through ec instead of throwing out of a
    // destructor. Symbolic links are removed as links, so the real asset folders that
    // AssetsWithLevels points to are not emptied.
    fs::remove_all(path, ec);
  }
};

struct Outcome {
  // Stays -1 for a program that did not exit by itself, for example one ended by a signal. No case
  // expects -1, so a crash fails the exit code check.
  int exitCode = -1;
  std::string out, err;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `exe` with `args` (no shell), stdout and stderr to files, without a display.
Outcome RunBinary(const char* exe, const std::vector<std::string>& args, const fs::path& scratch) {
  // Each run uses the same two file names, and O_TRUNC below clears what the previous run left.
  // The scratch folder must already exist, because open creates the files but not their parent.
  const fs::path out = scratch / "stdout", err = scratch / "stderr";
  // The pointers borrow from exe and args, which outlive the call. The casts are needed because
  // execv takes pointers to non-const characters, and the closing null pointer marks the end of
  // the list.
  std::vector<char*> argv = {const_cast<char*>(exe)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  // Only the child runs this block. Redirection and environment changes happen after the fork, so
  // the test process keeps its own output streams and variables.
  if (pid == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the software GL driver keeps its memory until exit
    execv(exe, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream flushing of the
    // copied test process, and 127 cannot be mistaken for the codes 1 and 2 the cases expect.
    _exit(127);
  }
  int status = 0;
  // The output files are read only after the child has ended, so they are complete by then.
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// Counts a last line without a newline as a line too: "a\n" is 1, "a\nb" is 2 and empty text is 0.
size_t Lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

struct Case {
  const char* exe;
  std::vector<std::string> args;
  int exitCode;
  std::string says;  // the one stderr line holds this
};

// Gives every test its own temporary folder with a scratch directory, a cut-off JSON file and a
// plain file. Expect runs one case and checks exit code, both output streams and the absence of
// the save folder.
class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no case works with an empty
    // path.
    ASSERT_FALSE(folder.path.empty());
    // Only the name is prepared. The folder is left uncreated so that its existence after a run
    // proves the program made it.
    save = folder.path / "save";  // must not exist after any case
    fs::create_directories(folder.path / "scratch");
    broken = folder.path / "broken.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // program reads it.
    std::ofstream(broken) << "{\"levels\": [";
    // A regular file that a test uses as if it were a folder, which makes any path below it
    // unusable.
    std::ofstream(folder.path / "a-file") << "x";
  }

  // Uses only non-fatal checks, so a failing case does not hide the ones after it. The cases of
  // one test share the same save path, so a folder left behind by one also fails the later ones.
  void Expect(const Case& c) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(std::string(c.exe) + " " + joined);
    const Outcome r = RunBinary(c.exe, c.args, folder.path / "scratch");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << "one line on stderr:\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "nothing on stdout";
    EXPECT_FALSE(fs::exists(save)) << "the save folder was made";
  }

  Folder folder;
  fs::path save, broken;
};

TEST_F(BadInput, AWrongFlagOrValueIsOneLineNamingItExitTwoAndNothingWritten) {
  const std::string s = save.string();
  const char* game = CROWDRUN_EXE;
  const char* sim = CROWDRUN_SIM_EXE;
  // Every case puts a valid --save-dir before the bad argument. This shows that the program
  // finishes checking the whole command line before it creates anything. --levels appears as an
  // error for the game because only the simulator knows that flag.
  const Case cases[] = {
      {game, {"--save-dir", s, "--bogus"}, 2, "crowdrun: unknown argument \"--bogus\""},
      {game, {"--save-dir", s, "--frames"}, 2, "crowdrun: --frames needs a value"},
      {game, {"--save-dir", s, "--units", "100001"}, 2, "crowdrun: --units wants a whole number from 0 to 100000"},
      {game, {"--save-dir", s, "--stage", "two"}, 2, "crowdrun: --stage wants a whole number"},
      {game, {"--save-dir", s, "--size", "9x9"}, 2, "crowdrun: --size wants WxH"},
      {game, {"--save-dir", s, "--scene", "Nowhere"}, 2, "crowdrun: --scene wants"},
      {game, {"--save-dir", s, "--ad-fill", "banner=2"}, 2, "crowdrun: --ad-fill"},
      {game, {"--save-dir", s, "--levels", "x.json"}, 2, "crowdrun: unknown argument \"--levels\""},
      {sim, {"--save-dir", s, "--bogus"}, 2, "crowdrun-sim: unknown argument \"--bogus\""},
      {sim, {"--save-dir", s, "--runs"}, 2, "crowdrun-sim: --runs needs a value"},
      {sim, {"--save-dir", s, "--runs", "0"}, 2, "crowdrun-sim: --runs wants a whole number from 1 to 100000"},
      {sim, {"--save-dir", s, "--seed", "ten"}, 2, "crowdrun-sim: --seed wants a whole number"},
      {sim, {"--save-dir", s, "--max-seconds", "nan"}, 2, "crowdrun-sim: --max-seconds wants"},
      {sim, {"--save-dir", s, "--campaign", "99999999999"}, 2, "crowdrun-sim: --campaign wants"},
      {sim, {"--save-dir", s, "--json=yes"}, 2, "crowdrun-sim: --json takes no value"},
      {sim, {"--save-dir", s, "--bo\ngus"}, 2, "crowdrun-sim: unknown argument \"--bo\\ngus\""},
      {game, {"--save-dir", s, "--bo\ngus"}, 2, "crowdrun: unknown argument \"--bo\\ngus\""},
      {sim, {"--save-dir", s, "--watch-ads"}, 2, "crowdrun-sim: --watch-ads, --ledger and --rss go with --campaign"},
  };
  for (const Case& c : cases) Expect(c);
}

TEST_F(BadInput, AFileTheSimulatorCannotReadOrWriteIsOneLineNamingItAndWhy) {
  const std::string s = save.string();
  const std::string missing = (folder.path / "missing.json").string();
  const std::string aFile = (folder.path / "a-file").string();
  const char* sim = CROWDRUN_SIM_EXE;
  // The level file is tried as absent, as a directory and as cut-off JSON. The ledger case has a
  // valid command line but a parent folder that does not exist, and Expect still requires that no
  // save folder is left, so the ledger has to be opened before the save is created.
  const Case cases[] = {
      {sim, {"--save-dir", s, "--levels", missing}, 2, "level file \"" + missing + "\""},
      {sim, {"--save-dir", s, "--levels", folder.path.string()}, 2, "level file \"" + folder.path.string() + "\""},
      {sim, {"--save-dir", s, "--levels", broken.string()}, 2,
       "level file \"" + broken.string() + "\" is not a level database: line 1"},
      {sim, {"--save-dir", aFile + "/save"}, 1, "cannot use save folder \"" + aFile + "/save\""},
      {sim, {"--save-dir", s, "--campaign", "1", "--ledger", (folder.path / "no" / "l.txt").string()}, 1,
       "cannot open ledger file"},
  };
  for (const Case& c : cases) Expect(c);
}

// An asset folder like the shipped one but for its level database.
fs::path AssetsWithLevels(const fs::path& root, const std::string* levels) {
  const fs::path assets = root / "assets";
  fs::create_directories(assets / "LevelDesign");
  // Links avoid copying the art and fonts. A link target is resolved from the folder holding the
  // link, so CROWDRUN_ASSETS_DIR needs to be an absolute path.
  for (const char* part : {"art", "fonts"}) fs::create_directory_symlink(fs::path(CROWDRUN_ASSETS_DIR) / part, assets / part);
  // A null pointer leaves the file out entirely, which is a different case from an empty file.
  if (levels) std::ofstream(assets / "LevelDesign" / "tempo_beats.json") << *levels;
  return assets;
}

TEST_F(BadInput, TheGameShowsAnErrorScreenForAMissingOrBrokenLevelDatabaseAndKeepsTheSave) {
  const std::string brokenText = "{\"levels\": [";
  struct GameCase {
    const char* name;
    // Null means that the asset folder gets no level database.
    const std::string* levels;
    const char* reason;
  };
  const GameCase cases[] = {{"missing", nullptr, "No such file or directory"},
                            {"broken", &brokenText, "line 1, column 13"}};
  for (const GameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own root, because creating the links a second time in the same folder
    // would throw.
    const fs::path root = folder.path / c.name;
    const fs::path assets = AssetsWithLevels(root, c.levels);
    const fs::path shot = root / "shot.png";
    const Outcome r = RunBinary(CROWDRUN_EXE,
                          {"--assets", assets.string(), "--save-dir", save.string(), "--scene", "Game", "--screenshot",
                           shot.string(), "--frames", "10", "--size", "270x480"},
                          folder.path / "scratch");
    // The run draws its frames and writes the screenshot, yet still reports the failure through
    // its exit code.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string file = (assets / "LevelDesign" / "tempo_beats.json").string();
    EXPECT_NE(r.err.find("[error] crowdrun: cannot read the level database " + file + ": " + c.reason), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(save)) << "no scene that touches the save was loaded";

    // The screen is the error panel, not the road: the panel's dark plum fills its middle.
    gl::Image image;
    ASSERT_TRUE(gl::LoadPng(shot.string(), image));
    int plum = 0, samples = 0;
    // Samples every third pixel of the middle half in height and the middle three fifths in width.
    // At 270x480 that is 80 rows of 54 samples, 4320 in all, so more than 2160 must match.
    for (int y = image.height / 4; y < image.height * 3 / 4; y += 3)
      for (int x = image.width / 5; x < image.width * 4 / 5; x += 3) {
        const uint32_t p = image.Pixel(x, y);
        // A pixel holds red in its top byte, then green, then blue. The channels become signed
        // ints so that the differences below can go negative before std::abs.
        const int r8 = static_cast<int>(p >> 24), g8 = static_cast<int>((p >> 16) & 0xff), b8 = static_cast<int>((p >> 8) & 0xff);
        // Each channel may differ by at most 11 from the panel colour. Red, for example, is 0x2b
        // or 43, so 32 to 54 pass.
        plum += std::abs(r8 - 0x2b) < 12 && std::abs(g8 - 0x23) < 12 && std::abs(b8 - 0x40) < 12;
        ++samples;
      }
    EXPECT_GT(plum, samples / 2) << "the error panel should fill the middle of the screen";
  }
}

}  // namespace
