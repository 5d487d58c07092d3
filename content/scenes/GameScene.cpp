#include "content/scenes/GameScene.h"

#include "content/cards/CardTables.h"
#include "content/characters/ChibiTables.h"
#include "content/scenes/HomeScene.h"
#include "content/scenes/LoadingScene.h"
#include "content/scenes/StageRoad.h"
#include "content/stage/RandomTrackStage.h"
#include "content/templates/Layers.h"
#include "content/ui/ConnectionAlert.h"
#include "content/ui/ConsentUi.h"
#include "content/ui/HudPanels.h"
#include "content/ui/ProgressScreens.h"
#include "content/ui/ReviewPrompt.h"
#include "engine/Render.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/ChibiManager.h"
#include "game/crowd/ChibiPool.h"
#include "game/crowd/FinishWallManager.h"
#include "game/crowd/tweeners/ChibiTweener.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/stage/BeatTrackManager.h"
#include "game/stage/TrackObjectPool.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::World;

constexpr Color kSkyHorizon = Color::Hex(0xd9f1ff);

// The card stands where the units land. They take off at the super-jump trigger towards the
// camera's jump target, 12 in front of the crowd's centre, for 2.3 s while the road still runs at
// 11 (25.3 units); the first landing stops the road. So the card waits about 12 + 25.3 beyond the
// trigger, less the distance from the crowd's centre to the first survivor the trigger meets: the
// walls take the crowd's front, so the survivors stand around and behind the centre. Within a
// couple of units is enough: the flyers have shrunk away before they land.
constexpr float kCardBeyondSuperJump = 36.5f;

// The crowd's body motion while it runs: a small squash and hop of the whole crowd. The breath
// before the run only stretches upwards, so no runner on the road's edge leans past it.
void AddRunnerMotion(game::ChibiManager& crowd) {
  engine::Transform* units = crowd.chibiParent.get();
  if (!units) return;
  auto& tweener = units->gameObject().AddComponent<game::ChibiTweener>();
  tweener.IdleScaleY = 1.04f;
  tweener.IdleScaleX = 1.0f;
  tweener.IdleDuration = 0.5f;
  tweener.squashScale = 0.92f;
  tweener.animationDuration = 0.16f;
  tweener.bounceHeight = 0.16f;
}

void ApplyLook(World& world) {
  engine::RenderSettings& settings = world.Service<engine::RenderSettings>();
  settings.fogColor = kSkyHorizon;
  settings.fogStartDistance = 70.0f;
  settings.fogEndDistance = 200.0f;
}

std::vector<std::shared_ptr<engine::Material>> SkyBoxes(World& world) {
  // In the order of their chances: day 0.8, sunset 0.1, night 0.1.
  return {engine::Material::PictureSky("SkyDay", world.resources.LoadSprite("art/sky/sky_day")),
          engine::Material::PictureSky("SkySunset", world.resources.LoadSprite("art/sky/sky_sunset")),
          engine::Material::PictureSky("SkyNight", world.resources.LoadSprite("art/sky/sky_night"))};
}

void BuildLoading(World& world, const GameSceneOptions& options) {
  GameContent& content = world.Service<GameContent>();
  world.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
  if (options.randomTrack) {
    CreateRandomTrackPool(world, content.track);
  } else {
    CreateTrackObjectPool(world, content.track);
  }
  // Woken when this builder returns, so the sizes set here are the ones it fills to.
  game::ChibiPool& units = CreateChibiPool(world, *content.unit);
  units.initialCapacity = options.unitPoolInitialCapacity;
  units.maxCapacity = options.unitPoolMaxCapacity;
  units.minAvailableThreshold = options.unitPoolMinAvailable;
  units.preparedCapacity = options.unitPoolFillsToCeiling ? options.unitPoolMaxCapacity : 0;
}

void WireStageBuilder(game::BeatTrackManager& builder, const StageRoad& road, const TrackTemplates& track) {
  builder.roadMeshHolder = Ref<engine::Transform>(road.meshHolder);
  builder.roadCreator = Ref<engine::PathCreator>(road.path);
  builder.roadMeshCreator = Ref<engine::RoadMeshCreator>(road.mesh);
  builder.finishLine = Ref<engine::Transform>(road.finishLine);
  builder.startLine = Ref<engine::Transform>(road.startLine);
  const HazardTemplates& h = track.hazards;
  builder.cactusPrefab = h.cactus;
  builder.spinePrefab = h.spine;
  builder.knifeLeftPrefab = h.knifeLeft;
  builder.knifeRightPrefab = h.knifeRight;
  builder.hammerLeftPrefab = h.hammerLeft;
  builder.hammerRightPrefab = h.hammerRight;
  builder.sawBladeHorizontalPrefab = h.sawBladeHorizontal;
  builder.sawBladeAroundPrefab = h.sawBladeAround;
  builder.cactusWithJumpPadPrefab = h.cactusWithJumpPad;
  builder.cactusWithJumpPadFullPrefab = h.cactusWithJumpPadFull;
  builder.sideCactusPrefab = h.sideCactus;
  builder.sideSpinePrefab = h.sideSpine;
  builder.coinManagerPrefab = track.coins.cluster;
}

void BuildGame(World& world, const GameSceneOptions& options) {
  GameContent& content = world.Service<GameContent>();
  ApplyLook(world);

  const StageRoad road = BuildStageRoad(world);
  game::FinishWallManager& walls = CreateFinishWalls(world, *road.root, 20);
  walls.transform().SetLocalPosition({0, 0, stage_layout::kFirstWallZ});
  const FinishCard card = CreateFinishCard(world, *road.root);
  card.card->SetLocalPosition({0, 0, stage_layout::kSuperJumpZ + kCardBeyondSuperJump});

  game::ChibiManager& crowd = CreateCrowd(world, *content.unit, content.characters, options.crowd);
  AddRunnerMotion(crowd);
  game::CameraController& camera = CreateGameCamera(world, options.camera);
  const Hud hud = CreateHud(world);
  CreateProgressScreens(world, hud, content.characters);
  WireCard(crowd, card, hud.gradeSlider, hud.gradeTxt);

  GameObject& state = world.CreateGameObject("GameManager");
  auto& game = state.AddComponent<game::GameManager>();
  game.Road = Ref<engine::Transform>(road.root);
  game.mainMenu = Ref<GameObject>(hud.mainMenu);
  if (hud.canvas) game.canvas = Ref<engine::ui::Canvas>(hud.canvas->GetComponent<engine::ui::Canvas>());
  game.cameraController = Ref<game::CameraController>(camera);
  if (engine::Transform* units = crowd.chibiParent.get())
    game.chibiTweener = Ref<game::ChibiTweener>(units->gameObject().GetComponent<game::ChibiTweener>());
  game.cardTable = content.cards;
  game.skyBoxes = SkyBoxes(world);
  // The road moves while the device is online: offline, the checker's alert covers the game and
  // everything stands still until the connection is back.
  CreateInternetConnectionChecker(world);
  // The review prompt (its rule asks on the first attempts at stages 3 and 7) and the consent
  // flow, whose answer lets the ad manager load the bottom banner.
  CreateReviewPanel(world, game);
  CreateConsent(world);

  if (options.randomTrack) {
    CreateRandomTrackStage(world, road, content.track);
    return;
  }
  auto& builder = world.CreateGameObject("BeatTrackManager").AddComponent<game::BeatTrackManager>();
  WireStageBuilder(builder, road, content.track);
}

}  // namespace

GameContent::GameContent(World& world) {
  // The templates carry the crowd and track layers; this world's matrix gets their rules once.
  ConfigureLayers(world);
  track = CreateTrackTemplates(world);
  characters = CreateChibiTable(world);
  cards = CreateCardTable(world);
  unit = &CreateChibiTemplate(world, CrowdLook{});
}

void RegisterGameScenes(World& world, const GameSceneOptions& options) {
  world.RegisterScene(kLoadingSceneName, [options](World& w, engine::Scene&) {
    BuildLoading(w, options);
    BuildLoadingFlow(w);
  });
  world.RegisterScene(kHomeSceneName, [](World& w, engine::Scene&) { BuildHomeScene(w); });
  world.RegisterScene(kGameSceneName, [options](World& w, engine::Scene&) { BuildGame(w, options); });
}

void BootGame(World& world) {
  world.LoadSceneImmediately(kLoadingSceneName);
  world.LoadSceneImmediately(kGameSceneName);
}

void BootAtLoading(World& world) { world.LoadSceneImmediately(kLoadingSceneName); }

}  // namespace content
