/*
 * Keeps a table of screens, each pairing a function that fills an in-memory save with one that
 * drives the loaded world. The save has to be written before the scenes load; the drive step then
 * runs on the live world, and the settle frames follow it. Drive steps click the game's own
 * buttons, tap runner slots or open a panel directly. A button or slot that is not found is passed
 * over without an error, so the picture then shows whatever screen was reached.
 */
#include "Screens.h"

#include "game/crowd/ChibiManager.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/ChibiSlot.h"
#include "game/flow/GameManager.h"
#include "game/flow/IllustrationViewer.h"
#include "game/flow/UIManager.h"
#include "game/scenes/SceneController.h"

namespace shots {

namespace {

// The parameter fixes the type stored under the key: int32_t here, float in SaveFloat, bool in
// Unlock.
void SaveInt(platform::MemorySaveStore& store, const char* key, int32_t value) {
  store.Save(key, engine::SaveValue(value), store.DefaultFile());
}
void SaveFloat(platform::MemorySaveStore& store, const char* key, float value) {
  store.Save(key, engine::SaveValue(value), store.DefaultFile());
}
void Unlock(platform::MemorySaveStore& store, const char* key) { store.Save(key, engine::SaveValue(true), store.DefaultFile()); }

// Dereferences the instance directly, so this and Game are for drive steps, once the scene is
// loaded.
game::UIManager& Ui(engine::World& world) { return *game::UIManager::Instance(world); }
game::GameManager& Game(engine::World& world) { return *game::GameManager::Instance(world); }

// Runs the button's own click handling; an empty reference does nothing and the drive step carries
// on.
void Click(const engine::Ref<engine::ui::Button>& button) {
  if (engine::ui::Button* b = button.get()) b->Click();
}

// Puts the world at the end of a run without playing it. State and Speed are cleared after
// GameStart, so nothing it sets can leave the crowd running. Call it before showing the completion
// panel, so that the coins and walls are in place by then.
void EndOfRun(engine::World& world, int coins, int walls) {
  game::GameManager& state = Game(world);
  state.GameStart();  // the start menu goes, as in a real run
  state.State = false;
  state.Speed = 0;
  state.TempCoin = coins;
  state.WallCount = walls;
  state.Finish = true;
}

// Stage is one ahead of the card index: Stage 2 asks for card 1. Null when there is no data for
// that card.
const engine::Sprite* CardOfStage(engine::World& world, game::CardGrade grade) {
  const game::CardData* card = Game(world).GetCardData(Game(world).Stage - 1);
  return card ? card->GetCardSprite(grade) : nullptr;
}

// The home screen's tab `i` (0 HOME, 1 RUNNERS, 2 CARDS), pressed.
void OpenTab(engine::World& world, size_t i) {
  auto* tabs = world.FindObjectOfType<game::SceneController>();
  if (tabs && i < tabs->Pairs.size()) Click(tabs->Pairs[i].inactiveButton);
  // Gives the opened tab its frames before the caller taps something on it, as home-locked does
  // with TapRunner.
  world.RunFrames(2);
}

// A tap on the home selector's slot `i`.
void TapRunner(engine::World& world, size_t i) {
  auto* selector = world.FindObjectOfType<game::ChibiSelector>();
  if (selector && selector->Slots().size() > i)
    if (game::ChibiSlot* slot = selector->Slots()[i].get()) slot->ChangeRunner();
}

// Some of the runners won and a purse that buys one more.
void RunnersSave(platform::MemorySaveStore& s) {
  SaveInt(s, "coin", 1650);
  SaveInt(s, "stage", 6);
  Unlock(s, "Rocco");
  Unlock(s, "Hoppy");
  Unlock(s, "Juno");
  SaveInt(s, "selectedChibi", 2);
}

}  // namespace

// Built on the first call and kept until the program ends, so pointers into it stay valid. The
// lambdas capture nothing, as they must to convert to the plain function pointers in Screen; what
// they work on comes in as the store or the world.
const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"start", "the start menu: crowd size out of reach (red price, ad badge), income affordable",
       [](platform::MemorySaveStore& s) {
         SaveInt(s, "stage", 4);
         // The purse and the two upgrade levels belong together: these coins have to fall short of
         // the crowd size price yet cover the income price.
         SaveInt(s, "coin", 25);
         SaveInt(s, "tesmSize", 3);
         SaveInt(s, "incomeUpgrade", 2);
       },
       [](engine::World&) {}, 40},
      {"selector", "the character selector: three runners unlocked, a locked one tapped",
       [](platform::MemorySaveStore& s) {
         SaveInt(s, "coin", 1500);
         Unlock(s, "Rocco");
         Unlock(s, "Skye");
         SaveInt(s, "selectedChibi", 1);
       },
       [](engine::World& w) {
         Click(Ui(w).ChibiSelectorButton);
         w.RunFrames(60);  // the camera's zoom
         game::ChibiSelector* selector = game::ChibiSelector::Instance();
         // Has to be a slot whose runner the save above leaves locked.
         if (selector && selector->Slots().size() > 2)
           if (game::ChibiSlot* slot = selector->Slots()[2].get()) slot->ChangeRunner();
       },
       30},
      {"notice", "the selector after a purchase the coins do not cover",
       [](platform::MemorySaveStore& s) { SaveInt(s, "coin", 500); },
       [](engine::World& w) {
         Click(Ui(w).ChibiSelectorButton);
         w.RunFrames(60);
         game::ChibiSelector* selector = game::ChibiSelector::Instance();
         if (selector && selector->Slots().size() > 3)
           if (game::ChibiSlot* slot = selector->Slots()[3].get()) slot->ChangeRunner();
         // Comes after the tap, which chooses the runner this button tries to buy; the 500 coins
         // must stay below that runner's price.
         if (selector) Click(selector->OpenButton);
       },
       40},
      {"collection", "the collection's first page: some grades unlocked",
       [](platform::MemorySaveStore& s) {
         // Three grades of the first card, two of the second and one of the third, so the page
         // shows cards at different stages of completion.
         for (const char* key : {"card_01_meadow_low", "card_01_meadow_middle", "card_01_meadow_high",
                                 "card_02_beach_low", "card_02_beach_middle", "card_03_peaks_low"})
           Unlock(s, key);
       },
       [](engine::World& w) {
         // Reaches the button by its object name under the main menu. If that name changes in the
         // scene, the lookup finds nothing and the start menu is what gets drawn.
         if (engine::GameObject* menu = Ui(w).mainMenu.get())
           if (engine::Transform* b = menu->transform().Find("CollectionButton"))
             if (auto* button = b->gameObject().GetComponent<engine::ui::Button>()) button->Click();
       },
       30},
      {"card", "the completion panel's card page after a completed card sequence",
       [](platform::MemorySaveStore& s) { SaveInt(s, "stage", 2); },
       [](engine::World& w) {
         // The run is ended first, then the panel opened. Passing true with a sprite leads to the
         // card page; the character screens pass false and no sprite.
         EndOfRun(w, 42, 12);
         Ui(w).ShowCompletedPanel(true, CardOfStage(w, game::CardGrade::High));
       },
       150},
      {"character", "the completion panel's character page: the bar towards the next runner",
       [](platform::MemorySaveStore& s) {
         SaveInt(s, "stage", 2);
         SaveFloat(s, "fillAmount", 0.4f);
       },
       [](engine::World& w) {
         EndOfRun(w, 42, 14);
         Ui(w).ShowCompletedPanel(false, nullptr);
       },
       150},
      {"unlocked", "the character page with a full bar: claim or decline",
       [](platform::MemorySaveStore& s) { SaveFloat(s, "fillAmount", 0.95f); },
       [](engine::World& w) {
         // The saved bar starts at 0.95, so this run's progress fills it; the character screen
         // starts at 0.4 and stays short of full.
         EndOfRun(w, 30, 5);
         Ui(w).ShowCompletedPanel(false, nullptr);
       },
       180},
      {"premium", "the premium-card offer",
       [](platform::MemorySaveStore&) {},
       [](engine::World& w) { Ui(w).ShowPremiumPanel(); },
       110},
      {"bonus", "the bonus-crowd offer of stage 3",
       [](platform::MemorySaveStore& s) { SaveInt(s, "stage", 3); },
       [](engine::World&) {}, 120},
      {"home", "the home screen: the crowd in the chosen runner, coins and stage in the header",
       RunnersSave, [](engine::World&) {}, 30, true},
      {"home-runners", "the home screen's RUNNERS tab: four runners won, the worn one marked",
       RunnersSave, [](engine::World& w) { OpenTab(w, 1); }, 30, true},
      {"home-locked", "the RUNNERS tab with a locked runner tapped: its coin price and the ad",
       RunnersSave,
       [](engine::World& w) {
         OpenTab(w, 1);
         // Indices count from 0, so this is the sixth slot; its runner must not be among those
         // RunnersSave unlocks.
         TapRunner(w, 5);
       },
       30, true},
      {"home-bought", "the RUNNERS tab right after buying a runner: the header's coins less the price",
       RunnersSave,
       [](engine::World& w) {
         OpenTab(w, 1);
         TapRunner(w, 5);
         // Follows the same steps as home-locked and then buys. The 1650 coins of RunnersSave have
         // to cover this slot's price, or the picture would show a refused purchase.
         if (game::ChibiSelector* selector = game::ChibiSelector::Instance()) Click(selector->OpenButton);
       },
       30, true},
      {"home-notice", "the RUNNERS tab after a purchase the coins do not cover",
       [](platform::MemorySaveStore& s) { SaveInt(s, "coin", 300); },
       [](engine::World& w) {
         // Slot 6 has to cost more than the 300 coins saved above.
         OpenTab(w, 1);
         TapRunner(w, 6);
         if (game::ChibiSelector* selector = game::ChibiSelector::Instance()) Click(selector->OpenButton);
       },
       40, true},
      {"home-cards", "the home screen's CARDS tab: some grades won",
       [](platform::MemorySaveStore& s) {
         // Unlike the collection screen, this one includes a premium grade: the first card has
         // four grades won, the second two.
         for (const char* key : {"card_01_meadow_low", "card_01_meadow_middle", "card_01_meadow_high",
                                 "card_01_meadow_premium", "card_02_beach_low", "card_02_beach_middle"})
           Unlock(s, key);
       },
       [](engine::World& w) { OpenTab(w, 2); }, 30, true},
      {"home-card", "the CARDS tab's viewer: a won grade tapped",
       [](platform::MemorySaveStore& s) { Unlock(s, "card_01_meadow_middle"); },
       [](engine::World& w) {
         // The unlocked grade and the child index below must change together: child 0 is the
         // label, 1 low and 2 middle, which matches card_01_meadow_middle.
         OpenTab(w, 2);
         if (engine::GameObject* row = w.Find("Slot_CardData"))
           if (engine::Transform* slot = row->transform().GetChild(2))  // after the label: low, then middle
             if (auto* button = slot->gameObject().GetComponent<engine::ui::Button>()) button->Click();
       },
       20, true},
  };
  return screens;
}

// Matches the whole name, case included. Null for any other name, which main answers with its
// usage text and exit code 2. The result points into the static table, so the caller does not free
// it.
const Screen* FindScreen(std::string_view name) {
  for (const Screen& s : Screens())
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace shots
