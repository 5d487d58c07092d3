#include "content/scenes/HomeScene.h"

#include <memory>
#include <string>

#include "content/scenes/GameScene.h"
#include "content/ui/CollectionPanel.h"
#include "content/ui/SelectorPanel.h"
#include "content/ui/UiKit.h"
#include "engine/Render.h"
#include "game/crowd/formations/ChibiFormation.h"
#include "game/crowd/formations/HexagonFormation.h"
#include "game/crowd/tweeners/ChibiTweener.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/IllustrationViewer.h"
#include "game/scenes/BackgroundScroll.h"
#include "game/scenes/HomeCrowd.h"
#include "game/scenes/HomeStatus.h"
#include "game/scenes/SceneController.h"
#include "game/scenes/ScaleToFit.h"
#include "game/scenes/SceneLoader.h"
#include "game/util/SafeArea.h"

namespace content {

namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

constexpr Color kStageGreen = Color::Hex(0x7fd6a3);
constexpr Color kStageRim = Color::Hex(0xfff6e0);
constexpr Color kGround = Color::Hex(0x9be3b8);
constexpr Color kBandShade{0.17f, 0.14f, 0.25f, 0.55f};
constexpr Color kBandTint{0.70f, 0.76f, 0.95f, 1.0f};

// The crowd: four full rings of the hexagon, 37 runners, 7 across.
constexpr int kHomeCrowdUnits = 37;
constexpr float kHomeCrowdSpacing = 0.56f;
constexpr float kRunnerHeight = 0.85f;
constexpr float kStageRadius = 2.7f;
constexpr float kStageHeight = 0.35f;

// Band heights in canvas units, measured from the safe area's edge; each band also reaches
// kBleed beyond that edge, under a notch or a home bar and off the screen.
constexpr float kHeaderHeight = 330;
constexpr float kTabBarHeight = 300;
constexpr float kBleed = 400;
// The pattern's tile is 256 pixels; it is drawn at one tile per 256 canvas units across the
// reference width.
constexpr float kPatternTile = 256;
// The room a tab's screen has between the title and the tab bar on the reference screen.
constexpr Vector2 kTabContentSize{1080 - 80, 1920 - kHeaderHeight - kTabBarHeight - 190};

// The home runner: a picture standing on its feet, turned to the camera. No collider and no
// Chibi: nothing on the home screen plays.
struct HomeContent {
  explicit HomeContent(engine::World& world) {
    GameObject& unit = world.CreateTemplate("HomeRunner");
    auto& picture = unit.AddComponent<engine::SpriteRenderer>();
    picture.sprite = world.resources.LoadSprite("art/characters/runner_01_mint");
    picture.billboard = engine::Billboard::Vertical;
    picture.pivot = {0.5f, 0.0f};
    picture.FitHeight(kRunnerHeight);
    runner = &unit;
    sky = engine::Material::PictureSky("HomeSky", world.resources.LoadSprite("art/sky/sky_day"));
  }
  GameObject* runner = nullptr;
  std::shared_ptr<engine::Material> sky;
};

engine::MeshRenderer& AddMesh(GameObject& o, std::shared_ptr<engine::Mesh> mesh, Color color, const char* name) {
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = engine::Material::Create(name, color);
  return r;
}

void BuildStage(engine::World& world) {
  engine::RenderSettings& settings = world.Service<engine::RenderSettings>();
  settings.skybox = world.Service<HomeContent>().sky;
  settings.fog = false;

  GameObject& cam = world.CreateGameObject("Main Camera");
  cam.tag = "MainCamera";
  // Low and a little above the crowd, so the sky shows behind the title.
  cam.transform().SetPosition({0, 3.9f, -12.8f});
  cam.transform().SetRotation(engine::Quaternion::Euler({12, 0, 0}));
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.fieldOfView = 44;
  camera.farClipPlane = 200;

  GameObject& ground = world.CreateGameObject("Ground");
  ground.transform().SetPosition({0, -0.02f, 20});
  ground.transform().SetLocalScale({120, 1, 80});
  AddMesh(ground, engine::Mesh::Plane(1, 1, 16), kGround, "HomeGround");

  GameObject& stage = world.CreateGameObject("Stage");
  AddMesh(stage, engine::Mesh::Cylinder(kStageRadius, kStageHeight, 48), kStageGreen, "HomeStage");
  GameObject& rim = world.CreateGameObject("Rim", stage.transform());
  rim.transform().SetLocalPosition({0, kStageHeight, 0});
  AddMesh(rim, engine::Mesh::Ring(kStageRadius - 0.18f, kStageRadius + 0.02f, 0.04f, 48), kStageRim, "HomeStageRim");
}

game::HomeCrowd& BuildCrowd(engine::World& world) {
  GameObject& host = world.CreateGameObject("HomeCrowd");
  host.transform().SetPosition({0, kStageHeight, 0});
  auto& hexagon = host.AddComponent<game::HexagonFormation>();
  hexagon._unitCount = kHomeCrowdUnits;
  hexagon._hexagonSpacing = kHomeCrowdSpacing;
  auto& driver = host.AddComponent<game::ChibiFormation>();
  driver._formation = Ref<game::FormationBase>(hexagon);
  driver._chibiPrefab = Ref<GameObject>(*world.Service<HomeContent>().runner);
  auto& crowd = host.AddComponent<game::HomeCrowd>();
  crowd.formation = Ref<game::ChibiFormation>(driver);
  crowd.chibiTable = world.Service<GameContent>().characters;
  // The whole crowd breathes: the driver keeps every runner's feet on its point, the parent's
  // scale only stretches the pictures.
  auto& breath = host.AddComponent<game::ChibiTweener>();
  breath.IdleScaleY = 1.05f;
  breath.IdleScaleX = 1.0f;
  breath.IdleDuration = 0.6f;
  breath.squashScale = 0.92f;
  breath.animationDuration = 0.16f;
  breath.bounceHeight = 0.0f;
  return crowd;
}

// A band along one edge of the safe area, on the scrolling pattern with a shade line on its inner
// edge. It reaches kBleed past the safe area's edge, so a notch or a home bar shows the band too.
GameObject& Band(engine::World& world, engine::Transform& safe, const char* name, bool top, float height) {
  GameObject& band = world.CreateGameObject(name, safe);
  const float full = height + kBleed;
  const float centre = height - full * 0.5f;  // from the edge inwards: `height` in, kBleed out
  uikit::Rect(band, {0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f}, {0, top ? -centre : centre}, {0, full});
  auto& pattern = band.AddComponent<ui::RawImage>();
  pattern.texture = world.resources.LoadSprite("art/ui/home_pattern");
  pattern.color = kBandTint;  // a shade deeper than the panels, so the bands read as a frame
  pattern.uvRect = {0, 0, 1080 / kPatternTile, full / kPatternTile};
  auto& scroll = band.AddComponent<game::BackgroundScroll>();
  scroll.pattern = Ref<ui::RawImage>(pattern);
  scroll.offsetX = 0.06f;
  scroll.offsetY = 0.03f;
  GameObject& edge = world.CreateGameObject("Edge", band.transform());
  uikit::Rect(edge, {0, top ? 0.0f : 1.0f}, {1, top ? 0.0f : 1.0f}, {0, 0}, {0, 10});
  uikit::Picture(world, edge, nullptr, kBandShade, false);
  return band;
}

// A full panel between the bands (under them at its edges): the scrolling pattern, a title and a
// content area for the tab's screen.
GameObject& TabPanel(engine::World& world, engine::Transform& safe, const char* name, const char* title,
                     engine::Transform*& content) {
  GameObject& panel = world.CreateGameObject(name, safe);
  uikit::Rect(panel, {0, 0}, {1, 1}, {0, (kTabBarHeight - kHeaderHeight) * 0.5f}, {0, -(kHeaderHeight + kTabBarHeight)});
  auto& pattern = panel.AddComponent<ui::RawImage>();  // takes taps: the stage behind is not pressed
  pattern.texture = world.resources.LoadSprite("art/ui/home_pattern");
  pattern.uvRect = {0, 0, 1080 / kPatternTile, (1920 - kHeaderHeight - kTabBarHeight) / kPatternTile};
  auto& scroll = panel.AddComponent<game::BackgroundScroll>();
  scroll.pattern = Ref<ui::RawImage>(pattern);
  scroll.offsetX = 0.06f;
  scroll.offsetY = 0.03f;
  GameObject& heading = uikit::Node(world, panel.transform(), "Title", {0.5f, 1.0f}, {0, -92}, {900, 120});
  uikit::Label(heading, title, 90, uikit::kCream);
  GameObject& area = world.CreateGameObject(std::string(name) + "Slot", panel.transform());
  uikit::Rect(area, {0, 0}, {1, 1}, {0, -75}, {-80, -190});
  // The tab's screen is laid out for the reference screen's room; a notch leaves less.
  GameObject& fit = world.CreateGameObject("Fit", area.transform());
  uikit::Rect(fit, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kTabContentSize);
  fit.AddComponent<game::ScaleToFit>().designSize = kTabContentSize;
  content = &fit.transform();
  return panel;
}

// The full-screen viewer of a card grade or a runner's illustration, over the tabs and the bands.
game::IllustrationViewer& BuildViewer(engine::World& world, GameObject& canvas) {
  GameObject& viewer = uikit::Stretch(world, canvas.transform(), "illustrationPanel");
  uikit::Picture(world, viewer, nullptr, Color{0.06f, 0.05f, 0.1f, 0.94f});  // takes every tap
  GameObject& safe = world.CreateGameObject("SafeArea", viewer.transform());
  uikit::Rect(safe, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  safe.AddComponent<game::SafeArea>();
  GameObject& picture = uikit::Stretch(world, safe.transform(), "illustration", 70);
  ui::Image& image = uikit::Picture(world, picture, nullptr);
  image.preserveAspect = true;
  image.raycastTarget = false;
  const uikit::PillButton close = uikit::Round(world, safe.transform(), "illustrationClose", "orange", {1, 1},
                                               {-100, -130}, 130, "art/ui/icons/icon_close");
  viewer.SetActive(false);
  GameObject& host = world.CreateGameObject("IllustrationViewer", canvas.transform());
  auto& component = host.AddComponent<game::IllustrationViewer>();
  component.illustrationPanel = Ref<GameObject>(viewer);
  component.illustration = Ref<ui::Image>(image);
  component.illustrationClose = Ref<ui::Button>(*close.button);
  return component;
}

// One look of a tab: a round button with the tab's icon and its caption under it.
ui::Button& TabLook(engine::World& world, engine::Transform& parent, const char* name, const char* colour,
                    const char* icon, const char* caption, float size) {
  GameObject& o = uikit::Node(world, parent, name, {0.5f, 0.5f}, {0, 30}, {size, size});
  uikit::Picture(world, o, ("art/ui/button_round_" + std::string(colour)).c_str());
  auto& button = o.AddComponent<ui::Button>();
  GameObject& picture = uikit::Stretch(world, o.transform(), "Icon", size * 0.2f);
  uikit::Picture(world, picture, icon, Color::White(), false).preserveAspect = true;
  GameObject& label = uikit::Node(world, o.transform(), "Caption", {0.5f, 0.0f}, {0, -40}, {320, 70});
  uikit::Label(label, caption, 46, uikit::kCream);
  return button;
}

game::ScenePair Tab(engine::World& world, engine::Transform& bar, const char* name, float x, const char* icon,
                    const char* caption, GameObject& panel) {
  GameObject& slot = uikit::Node(world, bar, name, {0.5f, 0.0f}, {x, 150}, {300, 260});
  game::ScenePair pair;
  pair.inactiveButton = Ref<ui::Button>(TabLook(world, slot.transform(), "Unpressed", "blue", icon, caption, 150));
  pair.activeButton = Ref<ui::Button>(TabLook(world, slot.transform(), "Pressed", "orange", icon, caption, 175));
  pair.Panel = Ref<GameObject>(panel);
  return pair;
}

void Open(const game::ScenePair& pair, bool open) {
  if (ui::Button* b = pair.activeButton.get()) b->gameObject().SetActive(open);
  if (ui::Button* b = pair.inactiveButton.get()) b->gameObject().SetActive(!open);
  if (GameObject* p = pair.Panel.get()) p->SetActive(open);
}

}  // namespace

HomeScreen BuildHomeScene(engine::World& world) {
  HomeScreen home;
  BuildStage(world);
  home.crowd = &BuildCrowd(world);

  // The scene takes pointer input; the tab menu would make an event system if it had none.
  world.CreateGameObject("EventSystem").AddComponent<ui::StandaloneInputModule>();

  GameObject& canvas = world.CreateGameObject("HomeCanvas");
  canvas.SetActive(false);  // wired before it wakes
  uikit::MakeCanvas(canvas, 0);
  home.canvas = &canvas;

  // Everything lays out in the safe area. Panels first, so the bands draw over their edges.
  GameObject& safe = world.CreateGameObject("SafeArea", canvas.transform());
  uikit::Rect(safe, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  safe.AddComponent<game::SafeArea>();
  GameObject& homePanel = world.CreateGameObject("HomePanel", safe.transform());
  uikit::Rect(homePanel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  home.homePanel = &homePanel;
  home.runnersPanel = &TabPanel(world, safe.transform(), "RunnersPanel", "RUNNERS", home.runnersSlot);
  home.cardsPanel = &TabPanel(world, safe.transform(), "CardsPanel", "CARDS", home.cardsSlot);
  // The tabs' screens: the runners (bought and chosen here as on a run's start screen) and the
  // cards won so far. The selector wakes with the scene, not with its tab, so the choice is read
  // and the crowd and header follow it whichever tab is open.
  const GameContent& content = world.Service<GameContent>();
  const SelectorPanel runners = CreateHomeSelector(world, *home.runnersSlot, canvas.transform(), content.characters);
  home.selector = runners.selector;
  home.collection = CreateHomeCollection(world, *home.cardsSlot, content.cards).collection;
  home.crowd->selector = Ref<game::ChibiSelector>(runners.selector);

  Band(world, safe.transform(), "Header", true, kHeaderHeight);
  Band(world, safe.transform(), "TabBar", false, kTabBarHeight);

  // Header: the stage on the left, the coins on the right.
  GameObject& stage = uikit::Node(world, safe.transform(), "stageText", {0.0f, 1.0f}, {250, -120}, {440, 110});
  home.stageText = &uikit::Label(stage, "Stage : 01", 72, uikit::kCream);
  GameObject& pill = uikit::Node(world, safe.transform(), "CoinPanel", {1.0f, 1.0f}, {-200, -120}, {320, 110});
  uikit::Picture(world, pill, nullptr, kBandShade, false);
  GameObject& coinIcon = uikit::Node(world, pill.transform(), "CoinIcon", {0, 0.5f}, {60, 0}, {90, 90});
  uikit::Picture(world, coinIcon, "art/ui/icons/icon_coin", Color::White(), false);
  GameObject& coin = world.CreateGameObject("coin", pill.transform());
  uikit::Rect(coin, {0, 0}, {1, 1}, {55, 0}, {-130, 0});
  home.coinText = &uikit::Label(coin, "0", 64);
  auto& status = canvas.AddComponent<game::HomeStatus>();
  status.coinText = Ref<ui::Text>(*home.coinText);
  status.stageText = Ref<ui::Text>(*home.stageText);
  status.notifyMessage = Ref<ui::Text>(runners.notice);
  status.selector = Ref<game::ChibiSelector>(runners.selector);

  // HOME: the title over the crowd and the way into a run under it.
  GameObject& title = uikit::Node(world, homePanel.transform(), "Title", {0.5f, 1.0f}, {0, -470}, {1000, 180});
  uikit::Label(title, "CROWD RUN", 140, uikit::kCream);
  const uikit::PillButton play = uikit::PlainPill(world, homePanel.transform(), "PlayButton", "green", {0.5f, 0.0f},
                                                  {0, 470}, {620, 232}, "PLAY", 110);
  home.playButton = play.button;
  // Under the canvas, not the panel: a tab pressed while the loader starts must not switch it off.
  GameObject& loader = world.CreateGameObject("SceneLoader", canvas.transform());
  loader.AddComponent<game::SceneLoader>();
  loader.SetActive(false);
  home.sceneLoader = &loader;
  const Ref<GameObject> loaderRef(loader);
  play.button->onClick.AddPersistentListener([loaderRef] {
    if (GameObject* o = loaderRef.get()) o->SetActive(true);
  });

  // Over everything else: the viewer, opened from the runners' picture and from an unlocked card.
  game::IllustrationViewer& viewer = BuildViewer(world, canvas);
  home.viewer = &viewer;
  if (runners.moreButton) {
    const Ref<game::IllustrationViewer> viewerRef(viewer);
    const Ref<game::ChibiSelector> selectorRef(runners.selector);
    runners.moreButton->onClick.AddPersistentListener([viewerRef, selectorRef] {
      game::IllustrationViewer* v = viewerRef.get();
      game::ChibiSelector* chooser = selectorRef.get();
      if (v && chooser) v->Show(chooser->GetIllustration());
    });
  }

  // The tab bar.
  GameObject& bar = world.CreateGameObject("Tabs", safe.transform());
  uikit::Rect(bar, {0, 0}, {1, 0}, {0, 0}, {0, 0});
  auto& tabs = canvas.AddComponent<game::SceneController>();
  tabs.Pairs.push_back(Tab(world, bar.transform(), "HomeTab", -330, "art/ui/icons/icon_tab_home", "HOME", homePanel));
  tabs.Pairs.push_back(Tab(world, bar.transform(), "RunnersTab", 0, "art/ui/icons/icon_tab_character", "RUNNERS",
                           *home.runnersPanel));
  tabs.Pairs.push_back(Tab(world, bar.transform(), "CardsTab", 330, "art/ui/icons/icon_tab_collection", "CARDS",
                           *home.cardsPanel));
  // HOME is open when the screen first shows; the controller changes nothing until a press.
  for (size_t i = 0; i < tabs.Pairs.size(); ++i) Open(tabs.Pairs[i], i == 0);
  home.tabs = &tabs;

  canvas.SetActive(true);
  return home;
}

}  // namespace content
