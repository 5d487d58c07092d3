#pragma once
// The home screen's header: the player's coin total and the stage the next run plays, read from
// the save when the screen starts (the home screen changes neither).

#include "engine/Ui.h"

namespace game {

class HomeStatus final : public engine::Behaviour<HomeStatus> {
 public:
  engine::Ref<engine::ui::Text> coinText;   ///< the coin total
  engine::Ref<engine::ui::Text> stageText;  ///< "Stage : NN"

  void Start() override;
  void RemapRefs(const engine::RefRemap& remap) override {
    remap(coinText);
    remap(stageText);
  }
};

}  // namespace game
