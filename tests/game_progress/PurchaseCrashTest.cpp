// A runner bought with coins, and the game killed right after: the save file must hold the
// purchase whole (the runner unlocked, the price raised, the coins it cost gone), and the game
// started again on it must show exactly that.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/scenes/GameScene.h"
#include "engine/World.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/ChibiSlot.h"
#include "game/flow/GameManager.h"
#include "save/SqliteSaveStore.h"

namespace {

constexpr int kReportFd = 3;

struct Folder {
  std::filesystem::path path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "crowdrun-purchase-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const char* Assets() {
  const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS");
  return assets ? assets : CROWDRUN_TEST_BUILD_ASSETS;
}

// Runs the child until it reports the purchase, then kills it. False when it never reported.
bool BuyAndKill(const std::filesystem::path& dir) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    if (fds[1] == kReportFd)
      fcntl(kReportFd, F_SETFD, 0);
    else
      dup2(fds[1], kReportFd);
    execl(PURCHASE_CRASH_CHILD, PURCHASE_CRASH_CHILD, dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  pollfd p{fds[0], POLLIN, 0};
  char done = 0;
  const bool reported = poll(&p, 1, 60000) > 0 && read(fds[0], &done, 1) == 1 && done == 1;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the child ended on its own (exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
  return reported;
}

}  // namespace

TEST(purchase_crash, ARunnerBoughtJustBeforeAKillKeepsItsUnlockItsPriceAndTheCoinsItCost) {
  Folder folder;
  ASSERT_FALSE(folder.path.empty());
  {
    platform::SqliteSaveStore store(folder.path);
    ASSERT_TRUE(store.Save("coin", engine::SaveValue(int32_t{1500})).ok());
  }
  ASSERT_TRUE(BuyAndKill(folder.path));

  platform::SqliteSaveStore store(folder.path);
  EXPECT_TRUE(store.KeyExists("Rocco")) << "the runner is unlocked";
  EXPECT_EQ(store.LoadOr("chibiOpen", int32_t{0}), 1200) << "the price is raised";
  EXPECT_EQ(store.LoadOr("coin", int32_t{0}), 500) << "and the coins it cost are gone";

  engine::World world;
  world.saveStore = &store;
  world.resources.SetRoot(Assets());
  world.time.fixedStep = 1.0f / 60.0f;
  content::RegisterGameScenes(world);
  content::BootGame(world);
  world.RunFrames(2);
  EXPECT_EQ(game::GameManager::Instance(world)->Coin, 500);
  game::ChibiSelector* selector = game::ChibiSelector::Instance();
  ASSERT_NE(selector, nullptr);
  ASSERT_GE(selector->Slots().size(), 2u);
  EXPECT_FALSE(selector->Slots()[1]->IsLocked());
  EXPECT_EQ(selector->costTxt->text, "1200");
}
