/*
 * Turns the two buttons into saved flags that settle whether the prompt returns. Either answer
 * hides the panel, and a yes also hands over to StoreReview. Flags go through SaveFlag to the
 * world's save store; a failed save is logged and the panel still closes.
 */
#include "game/flow/ReviewPanel.h"

#include "engine/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/ReviewKeys.h"
#include "game/flow/StoreReview.h"

namespace game {

void ReviewPanel::Awake() {
  const engine::Ref<ReviewPanel> self(this);
  if (engine::ui::Button* yes = yesBtn.get()) {
    yes->onClick.AddListener([self] {
      if (ReviewPanel* p = self.get()) p->OnYesClicked();
    });
  }
  if (engine::ui::Button* no = noBtn.get()) {
    no->onClick.AddListener([self] {
      if (ReviewPanel* p = self.get()) p->OnNoClicked();
    });
  }
}

void ReviewPanel::SaveFlag(const char* key) {
  engine::SaveStore* store = world().saveStore;
  if (!store) {
    engine::Log::Error(std::string("ReviewPanel: no save store, ") + key + " not saved");
    return;
  }
  const engine::SaveStatus status = store->Save(key, true);
  if (!status.ok()) engine::Log::Error(std::string("ReviewPanel: ") + key + " not saved: " + status.error);
}

void ReviewPanel::OnYesClicked() {
  // Saved before the review flow starts, so the flow's outcome has no bearing on the flag.
  SaveFlag(ReviewKeys::ReviewCompleted);
  StoreReview::LaunchReview(world());
  gameObject().SetActive(false);
}

void ReviewPanel::OnNoClicked() {
  GameManager* manager = GameManager::Instance(world());
  // Without a manager the stage is 0, which matches neither branch: the panel closes and nothing
  // is saved.
  const int32_t stage = manager ? manager->Stage : 0;
  if (stage == 7) {
    SaveFlag(ReviewKeys::ReviewCompleted);
    engine::Log::Info("ReviewPanel: User declined at Stage 7, won't show again");
  } else if (stage == 3) {
    SaveFlag(ReviewKeys::Stage4ReviewDeclined);
    engine::Log::Info("ReviewPanel: User declined at Stage 4, will show again at Stage 7");
  }
  gameObject().SetActive(false);
}

}  // namespace game
