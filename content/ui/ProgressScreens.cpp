/*
 * Adds the between-run and end-of-run panels to a finished HUD and connects them to its UIManager.
 * The build order matters twice: later panels take widgets from earlier ones, and siblings added
 * later draw on top. References are copied into UIManager at the end, when the panels exist.
 */
#include "content/ui/ProgressScreens.h"

#include "engine/Log.h"
#include "game/flow/BonusChibiOffer.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/CompletedPanel.h"
#include "game/flow/PremiumOffer.h"
#include "game/flow/UIManager.h"
#include "game/flow/UpgradeRow.h"

namespace content {

namespace {
using engine::GameObject;
using engine::Ref;
namespace ui = engine::ui;
}  // namespace

ProgressScreens CreateProgressScreens(engine::World& world, const Hud& hud, std::shared_ptr<game::ChibiTable> characters) {
  ProgressScreens made;
  // On an incomplete HUD nothing is built and the returned struct is empty, so callers have to
  // expect null pointers in it.
  if (!hud.canvas || !hud.ui || !hud.mainMenu) {
    engine::Log::Error("ProgressScreens: the HUD is incomplete, no progression screens");
    return made;
  }
  GameObject& canvas = *hud.canvas;
  game::UIManager& manager = *hud.ui;

  made.upgrades = CreateUpgradePanel(world, *hud.mainMenu);
  // The upgrade panel comes first because the selector is given its team size icon and selector
  // image.
  made.selector = CreateSelectorPanel(world, canvas, std::move(characters), made.upgrades.teamSize.icon,
                                      made.upgrades.selectorImage);
  // The coin text comes from CreateHud, which has to have wired manager.coin by now.
  made.rewards = CreateRewardPanels(world, canvas, manager.coin.get());
  // The coin counter stays in sight over the reward panels (the coins a run earns fly to it) and
  // under the full-screen collection and viewer.
  if (engine::Transform* counter = canvas.transform().Find("CoinPanel")) counter->SetSiblingIndex(canvas.transform().childCount() - 1);
  // Created after the counter was moved to the end of the canvas, so the collection and the viewer
  // land above it. Building them before that move would put the counter on top of them.
  made.collection = CreateCollectionPanel(world, canvas);
  CreateViewer(world, canvas, made.rewards);

  // The collection opens from its button on the start menu and closes itself.
  if (ui::Button* open = made.upgrades.collectionButton) {
    // Captured as a Ref and checked on each click, so a tap after the screen has been destroyed
    // does nothing.
    const Ref<GameObject> screen(made.collection.screen);
    open->onClick.AddPersistentListener([screen] {
      if (GameObject* s = screen.get()) s->SetActive(true);
    });
  }

  manager.teamSizeRow = Ref<game::UpgradeRow>(made.upgrades.teamSize.row);
  manager.incomeRow = Ref<game::UpgradeRow>(made.upgrades.income.row);
  manager.ChibiSelectorButton = Ref<ui::Button>(made.upgrades.selectorButton);
  manager.chibiSelectPanel = Ref<GameObject>(made.selector.panel);
  manager.ChibiSelectorClose = Ref<ui::Button>(made.selector.closeButton);
  manager.MoreButton = Ref<ui::Button>(made.selector.moreButton);
  manager.chibiSelector = Ref<game::ChibiSelector>(made.selector.selector);
  // These three are components, so their object can be reached only if the panel was built. A
  // missing one gives UIManager an empty reference instead of a null dereference here.
  manager.completedPanel = Ref<GameObject>(made.rewards.completed ? &made.rewards.completed->gameObject() : nullptr);
  manager.premiumPanel = Ref<GameObject>(made.rewards.premium ? &made.rewards.premium->gameObject() : nullptr);
  manager.bonusChibiPanel = Ref<GameObject>(made.rewards.bonus ? &made.rewards.bonus->gameObject() : nullptr);
  manager.illustrationPanel = Ref<GameObject>(made.rewards.illustrationPanel);
  manager.illustration = Ref<ui::Image>(made.rewards.illustration);
  manager.illustrationClose = Ref<ui::Button>(made.rewards.illustrationClose);
  manager.notifyMessage = Ref<ui::Text>(made.rewards.notifyMessage);
  return made;
}

}  // namespace content
