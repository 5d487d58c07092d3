#pragma once
// The review prompt: a panel with a yes and a no button, shown by GameManager::ShowReviewPanel on
// the first attempt at stage 3 and (after a no there) at stage 7. Yes ends the prompts and starts
// the store's review flow; no at stage 3 asks again at stage 7, no at stage 7 ends the prompts.
// The component sits on the panel object itself.

#include "engine/Ui.h"
#include "engine/World.h"

namespace game {

class ReviewPanel : public engine::Behaviour<ReviewPanel> {
 public:
  engine::Ref<engine::ui::Button> yesBtn;
  engine::Ref<engine::ui::Button> noBtn;

  void Awake() override;
  void OnYesClicked();
  void OnNoClicked();
  void RemapRefs(const engine::RefRemap& remap) override {
    remap(yesBtn);
    remap(noBtn);
  }

 private:
  void SaveFlag(const char* key);
};

}  // namespace game
