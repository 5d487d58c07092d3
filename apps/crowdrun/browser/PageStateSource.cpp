/*
 * Copies figures out of the running world into the state that the page reads. The app adds road
 * travel to its FrameFigures after each tick, and a later fill copies that total together with the
 * screen, the run, the crowd and the stored saves. Both steps look for the game's component first
 * and the demo's second, so a scene with neither leaves those fields as the caller passed them.
 */
#include "browser/PageStateSource.h"

#include <string>

#include "demo/DemoComponents.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/GameManager.h"

namespace crowdrun_web {
namespace {

// A file whose keys cannot be listed adds no rows, while a key that fails to load still gets a row
// with a marker. Rows are appended to whatever progress already holds.
void ListFile(platform::MirroredSaveStore& store, const std::string& file, const std::string& prefix,
              web::PageState& s) {
  auto keys = store.ListKeys(file);
  if (!keys.ok()) return;
  for (const std::string& key : *keys.value) {
    auto value = store.Load(key, file);
    s.progress.emplace_back(prefix + key, value.ok() ? engine::SaveValueText(*value.value) : "(unreadable)");
  }
}

}  // namespace

void AccumulateDistance(engine::World& world, FrameFigures& figures) {
  const float dt = world.time.deltaTime;
  if (const auto* gm = world.FindObjectOfType<game::GameManager>()) {
    // The game moves the road only while a run is on and the device is online.
    if (gm->State && gm->isConnected) figures.distance += gm->Speed * dt;
  } else if (const auto* road = world.FindObjectOfType<demo::DemoRoadScroller>()) {
    // At the default speed of 8 and a frame of 1/60 s this adds about 0.13 units.
    if (road->enabled()) figures.distance += road->speed * dt;
  }
}

void FillPageState(engine::World& world, platform::MirroredSaveStore* store, const FrameFigures& figures,
                   web::PageState& s) {
  s.scene = world.GetActiveScene().name();
  s.frames = figures.frames;
  s.frameMs = figures.frameMs;
  s.drawCalls = figures.drawCalls;
  s.distance = figures.distance;
  const engine::Input& in = world.input;
  s.screen[0] = in.screenSize.x;
  s.screen[1] = in.screenSize.y;
  s.safeArea[0] = in.safeArea.x;
  s.safeArea[1] = in.safeArea.y;
  s.safeArea[2] = in.safeArea.width;
  s.safeArea[3] = in.safeArea.height;

  if (const auto* gm = world.FindObjectOfType<game::GameManager>()) {
    s.stage = gm->Stage;
    s.running = gm->State;
  } else if (const auto* road = world.FindObjectOfType<demo::DemoRoadScroller>()) {
    s.running = road->enabled() && road->speed > 0;  // the demo road runs from the start
  }
  if (const auto* crowd = world.FindObjectOfType<game::ChibiManager>()) {
    s.count = crowd->ChibiCount.Value();
    s.crowdX = crowd->transform().position().x;
  } else if (const auto* demoCrowd = world.FindObjectOfType<demo::DemoCrowd>()) {
    // The demo keeps no tally, so the runners are counted as children; without a parent the count
    // is 0.
    s.count = demoCrowd->unitParent ? demoCrowd->unitParent->childCount() : 0;
    s.crowdX = demoCrowd->transform().position().x;
  }

  if (!store) return;
  s.saves = store->keptWrites();
  s.saved = store->lastWriteKept();
  // The store's default file (review flags) and the game's own save file (stage, coins, unlocks),
  // whose keys are shown as "file/key".
  const std::string& defaultFile = store->DefaultFile();
  ListFile(*store, defaultFile, "", s);
  // If the game saves into the default file, its keys are already listed above, so it is skipped
  // to keep them from showing twice.
  if (const auto* cache = game::DiskCacheManager::Instance(); cache && cache->saveFileName != defaultFile)
    ListFile(*store, cache->saveFileName, cache->saveFileName + "/", s);
}

}  // namespace crowdrun_web
