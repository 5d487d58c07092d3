/*
 * Keeps the home crowd wearing the chosen runner's picture. Start reads the saved choice, the
 * selector's event replaces it later, and each Update steps the formation and then dresses the
 * units past the `dressed_` mark, so settled units cost nothing per frame.
 */
#include "game/scenes/HomeCrowd.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "game/flow/ChibiSelector.h"

namespace game {

void HomeCrowd::Awake() {
  ChibiSelector* chooser = selector.get();
  if (!chooser) return;
  const engine::Ref<HomeCrowd> self(this);
  chooser->OnSelectionChanged.Subscribe([self](ChibiData& chosen) {
    HomeCrowd* crowd = self.get();
    // A choice without a picture keeps the current runner, and picking the same one again does not
    // redress the crowd.
    if (!crowd || !chosen.Sprite || chosen.Sprite == crowd->runner_) return;
    crowd->runner_ = chosen.Sprite;
    crowd->dressed_ = 0;  // every runner changes, not only the ones still to come
  });
}

void HomeCrowd::Start() {
  if (!formation) formation = engine::Ref<ChibiFormation>(GetComponent<ChibiFormation>());
  if (!formation) engine::Log::Warning("HomeCrowd: no ChibiFormation on " + gameObject().name);
  // An empty table must stop here: `last` would be -1, an upper bound below the clamp's lower one.
  if (!chibiTable || chibiTable->ChibiDatas().empty()) return;
  int32_t index = 0;
  if (DiskCacheManager* cache = DiskCacheManager::Instance())
    index = cache->Load(KeyStore::SelectedChibiKey, int32_t{0});
  const auto last = static_cast<int32_t>(chibiTable->ChibiDatas().size()) - 1;
  // With five runners, a saved 9 becomes 4 and a saved -2 becomes 0.
  runner_ = chibiTable->ChibiDatas()[static_cast<size_t>(std::clamp(index, 0, last))].Sprite;
}

void HomeCrowd::Update() {
  ChibiFormation* driver = formation.get();
  if (!driver) return;
  // Stepped before dressing, so units it spawns are dressed in the same frame.
  driver->SetFormation();
  Dress(*driver);
}

void HomeCrowd::Dress(ChibiFormation& driver) {
  const auto& units = driver.spawnedUnits();
  // Units leave from the end of the list only, so the ones before `dressed_` keep their picture.
  dressed_ = std::min(dressed_, units.size());
  if (!runner_) {
    // Counted as done in their own picture; a later choice resets the mark to 0 and reaches them
    // too.
    dressed_ = units.size();
    return;
  }
  for (; dressed_ < units.size(); ++dressed_)
    if (engine::GameObject* unit = units[dressed_].get())
      if (auto* picture = unit->GetComponentInChildren<engine::SpriteRenderer>(true)) picture->sprite = runner_;
}

}  // namespace game
