#include "AutoPlay.h"

#include "ReviewPrompt.h"
#include "bots/GreedyBot.h"
#include "bots/RandomBot.h"
#include "engine/Log.h"
#include "game/flow/BonusChibiOffer.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/stage/BeatTrackManager.h"

namespace crowdrun {

namespace {

// Seconds the end of a run stays on screen before the bot plays the stage again.
constexpr double kEndPause = 4.0;

// Every third stage opens with the bonus-crowd offer over the start menu; the bot declines it once
// its button shows. True while the offer is still up.
bool DeclineBonusOffer(engine::World& world) {
  game::UIManager* ui = game::UIManager::TryInstance(world);
  engine::GameObject* panel = ui ? ui->bonusChibiPanel.get() : nullptr;
  if (!panel || !panel->activeSelf()) return false;
  auto* offer = panel->GetComponent<game::BonusChibiOffer>();
  engine::ui::Button* decline = offer ? offer->bonusChibiNoThanksButton.get() : nullptr;
  if (decline && decline->gameObject().activeInHierarchy()) decline->Click();
  return true;
}

}  // namespace

void AutoPlay::BeforeFrame(engine::World& world) {
  game::BeatTrackManager* builder = world.FindObjectOfType<game::BeatTrackManager>();
  game::GameManager* state = game::GameManager::TryInstance(world);
  if (!builder || !state) return;
  if (!(builder->id() == sceneBuilder_)) {
    // A new load of the game scene: a new brain for it.
    sceneBuilder_ = builder->id();
    phase_ = Phase::WaitingForStage;
    brain_.Reset();
  }
  engine::Input& input = world.input;
  const engine::Vector2 middle{input.screenSize.x * 0.5f, input.screenSize.y * 0.5f};
  switch (phase_) {
    case Phase::WaitingForStage:
      if (!builder->hasSpawned()) return;
      if (engine::ui::Button* no = sim::ReviewPromptNoButton(world)) {
        no->Click();  // the store-review prompt of stages 3 and 7
        return;
      }
      if (DeclineBonusOffer(world)) return;
      if (!brain_) {
        engine::GameObject& host = world.CreateGameObject("AutoPlayBot");
        if (bot_ == "random") {
          brain_ = engine::Ref<sim::SteeringBot>(&host.AddComponent<sim::RandomBot>());
        } else {
          brain_ = engine::Ref<sim::SteeringBot>(&host.AddComponent<sim::GreedyBot>());
        }
      }
      input.Press(middle);  // the tap to start
      phase_ = Phase::Pressing;
      return;
    case Phase::Pressing:
      input.Release(middle);
      phase_ = Phase::Playing;
      return;
    case Phase::Playing:
      fingers_.Apply(world, brain_.get());
      if (!state->State && state->Speed > 0.0f) {
        fingers_.Lift(world);
        phase_ = Phase::Ended;
        endedAt_ = world.time.time;
      }
      return;
    case Phase::Ended:
      if (world.time.time - endedAt_ > kEndPause) {
        engine::Log::Info("AutoPlay: playing the stage again");
        state->ReStart();
      }
      return;
  }
}

}  // namespace crowdrun
