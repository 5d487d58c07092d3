#pragma once
// The panels around a run's rewards, each hidden until the game opens it:
//   - the completion panel with its card page ("NEW CARD!") and its character page ("NEXT RUNNER":
//     the run's coins and the bar towards the next runner, with claim or decline when it is full);
//   - the premium-card offer ("PREMIUM CARD") and the bonus-crowd offer ("BONUS CROWD", +50);
//   - the full-screen illustration viewer, and the short notice line;
//   - the celebration burst those panels show, and the reward icons that fly to their counters
//     (coins to the coin counter, lightning to the runner's bar, gems onto the card).
//
// Captions are this game's own: "NEW CARD!", "NEXT RUNNER", "CONTINUE", "NEXT", "CLAIM",
// "No, thanks", "PREMIUM CARD", "GET IT", "BONUS CROWD", "+50", "GET +50".

#include "engine/Ui.h"
#include "engine/World.h"

namespace game {
class BonusChibiOffer;
class CompletedPanel;
class PremiumOffer;
class RewardAnimation;
}  // namespace game

namespace content {

struct RewardPanels {
  game::CompletedPanel* completed = nullptr;
  game::PremiumOffer* premium = nullptr;
  game::BonusChibiOffer* bonus = nullptr;
  game::RewardAnimation* rewards = nullptr;
  engine::GameObject* illustrationPanel = nullptr;
  engine::ui::Image* illustration = nullptr;
  engine::ui::Button* illustrationClose = nullptr;
  engine::ui::Text* notifyMessage = nullptr;
  engine::GameObject* celebration = nullptr;  ///< the burst's template
};

/// The completion panel, the two offers and the reward icons under `canvas`; `coinCounter` is the
/// HUD's coin text (where coins fly and what pulses).
RewardPanels CreateRewardPanels(engine::World& world, engine::GameObject& canvas, engine::ui::Text* coinCounter);
/// The viewer and the notice, on top of every other panel: call it after the other panels.
void CreateViewer(engine::World& world, engine::GameObject& canvas, RewardPanels& panels);

}  // namespace content
