// Child of the purchase kill test: starts the game on the save folder it is given, buys the
// second runner with coins in the character selector, reports on fd 3 that the purchase returned,
// and waits to be killed. Argument: save folder.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "content/scenes/GameScene.h"
#include "engine/World.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/ChibiSlot.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "save/SqliteSaveStore.h"

namespace {
constexpr int kReportFd = 3;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SAVE_DIR\n", argv[0]);
    return 64;
  }
  const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS");
  platform::SqliteSaveStore store(argv[1], [](std::string_view line) {
    std::fprintf(stderr, "purchase_crash_child: %.*s\n", static_cast<int>(line.size()), line.data());
  });
  engine::World world;
  world.saveStore = &store;
  world.resources.SetRoot(assets ? assets : CROWDRUN_TEST_BUILD_ASSETS);
  world.time.fixedStep = 1.0f / 60.0f;
  content::RegisterGameScenes(world);
  content::BootGame(world);
  world.RunFrames(2);
  game::UIManager* ui = game::UIManager::Instance(world);
  if (!ui) return 2;
  ui->ActivateChibiSelector();
  for (int i = 0; i < 300 && !ui->chibiSelectPanel->activeSelf(); ++i) world.RunFrames(1);  // the camera's zoom
  game::ChibiSelector* selector = game::ChibiSelector::Instance();
  if (!selector || selector->Slots().size() < 2) return 2;
  game::ChibiSlot* slot = selector->Slots()[1].get();
  if (!slot || !slot->IsLocked()) return 3;
  slot->ChangeRunner();                     // the tap on the locked runner
  selector->OpenButton.get()->Click();      // and on the coin price
  if (slot->IsLocked()) return 4;
  const char done = 1;
  if (write(kReportFd, &done, 1) != 1) return 5;
  for (;;) pause();
}
