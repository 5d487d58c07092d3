#include "game/flow/GameManager.h"

#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "game/core/YieldInstructionCache.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/ChibiManager.h"
#include "game/crowd/tweeners/ChibiTweener.h"
#include "game/flow/ReviewKeys.h"
#include "game/flow/UIManager.h"
#include "game/stage/TrackObjectPool.h"

namespace game {

namespace {

constexpr float kRunSpeed = 8.0f;
constexpr float kFinishSpeed = 15.0f;

// A saved value below `minimum` cannot come from this game (a hand-edited or damaged file); it is
// read as `minimum` so that no later step indexes a table with it.
int32_t AtLeast(int32_t value, int32_t minimum, const char* what) {
  if (value >= minimum) return value;
  engine::Log::Warning("GameManager: saved " + std::string(what) + " " + std::to_string(value) +
                       " is out of range, using " + std::to_string(minimum));
  return minimum;
}

}  // namespace

void GameManager::Awake() {
  LoadProgress();
  world().time.targetFrameRate = 60;
  if (cardTable) cardTable->LoadData();
  StartAnalytics();
}

int32_t GameManager::GetCardDataCount() const {
  return cardTable ? static_cast<int32_t>(cardTable->CardList().size()) : 0;
}

const CardData* GameManager::GetCardData(int32_t index) const {
  if (!cardTable || cardTable->CardList().empty()) {
    engine::Log::Error("GameManager: CardTable is missing or empty.");
    return nullptr;
  }
  const auto& cards = cardTable->CardList();
  const int32_t last = static_cast<int32_t>(cards.size()) - 1;
  return &cards[static_cast<size_t>(index < 0 ? 0 : (index > last ? last : index))];
}

void GameManager::LoadProgress() {
  DiskCacheManager* cache = DiskCacheManager::Instance();
  if (!cache) {
    // The cache lives in the first scene; without it there is no progress to read.
    engine::Log::Error("GameManager: DiskCacheManager not found, starting from stage 1 with no coins");
    Stage = 1;
    IncomeUpgradeCount = 0;
    Coin = 0;
    return;
  }
  Stage = cache->KeyExists(KeyStore::StageKey) ? AtLeast(cache->Load(KeyStore::StageKey, int32_t{0}), 1, "stage") : 1;
  IncomeUpgradeCount = cache->KeyExists(KeyStore::IncomeUpgradeKey)
                           ? AtLeast(cache->Load(KeyStore::IncomeUpgradeKey, int32_t{0}), 0, "income upgrade count")
                           : 0;
  Coin = cache->KeyExists(KeyStore::CoinKey) ? AtLeast(cache->Load(KeyStore::CoinKey, int32_t{0}), 0, "coin total") : 0;
}

void GameManager::StartAnalytics() {
  engine::AnalyticsSdk* sdk = world().analytics;
  if (!sdk) {
    engine::Log::Info("GameManager: no analytics service, Beacon Analytics not initialized");
    return;
  }
  // The completion may run on the service's own thread, after this scene is gone (a restart).
  // So it only logs there, and hands the one write to the main thread with a handle that reads
  // as none once this component has been destroyed.
  engine::World* w = &world();
  const engine::Ref<GameManager> self(this);
  sdk->CheckAndFixDependenciesAsync([w, self, sdk](engine::DependencyStatus status) {
    if (status == engine::DependencyStatus::Available) {
      std::shared_ptr<engine::AnalyticsApp> handle = sdk->DefaultInstance();
      w->dispatcher.Enqueue([self, handle] {
        if (GameManager* manager = self.get()) manager->app = handle;
      });
      engine::Log::Info("Beacon Analytics initialized");
    } else {
      engine::Log::Error(std::string("Could not resolve all Beacon dependencies: ") +
                         engine::DependencyStatusName(status));
      engine::Log::Info("Beacon Analytics not initialized");
    }
  });
}

void GameManager::ShowReviewPanel() {
  const int32_t s = Stage;
  if (s != 3 && s != 7) return;
  // The review flags live in the store's default file, not in the save cache.
  engine::SaveStore* store = world().saveStore;
  if (!store) {
    engine::Log::Warning("GameManager: no save store, the review prompt is skipped");
    return;
  }
  const std::string firstAttempt = ReviewKeys::FirstAttempt(s);
  if (store->KeyExists(firstAttempt)) {
    engine::Log::Info("UIManager: Review panel not shown - Stage " + std::to_string(s) + " is a retry");
    return;
  }
  if (const engine::SaveStatus saved = store->Save(firstAttempt, true); !saved.ok()) {
    engine::Log::Error("GameManager: " + firstAttempt + " not saved: " + saved.error);
  }
  if (store->LoadOr(ReviewKeys::ReviewCompleted, false)) {
    engine::Log::Info("UIManager: Review panel not shown - User already completed review");
    return;
  }
  if (s == 7 && !store->LoadOr(ReviewKeys::Stage4ReviewDeclined, false)) {
    engine::Log::Info("UIManager: Review panel not shown at Stage 7 - User accepted at Stage 4");
    return;
  }
  engine::Log::Info("UIManager: Showing review panel at Stage " + std::to_string(s));
  if (engine::GameObject* panel = reviewPanel.get()) {
    panel->SetActive(true);
  } else {
    engine::Log::Warning("GameManager: reviewPanel is not set, the review prompt cannot show");
  }
}

void GameManager::Start() {
  ShowReviewPanel();
  if (UIManager* ui = UIManager::TryInstance(world())) ui->CoinTextUpdate();
  ChangeSkyBox();
}

void GameManager::Update() {
  if (!State || !isConnected) return;
  engine::Transform* road = Road.get();
  if (!road) {
    if (!roadMissingLogged_) engine::Log::Error("GameManager: Road is not set, the road cannot move");
    roadMissingLogged_ = true;
    return;
  }
  road->Translate(engine::Vector3::Forward() * (-Speed * world().time.deltaTime), engine::Space::Self);
}

void GameManager::GameStart() {
  State = true;
  if (ChibiTweener* tweener = chibiTweener.get()) tweener->StartRunningAnimation();
  if (engine::GameObject* menu = mainMenu.get()) menu->SetActive(false);
  Speed = kRunSpeed;
}

void GameManager::OpenCanvas() {
  engine::ui::Canvas* c = canvas.get();
  if (!c) {
    engine::Log::Warning("GameManager: canvas is not set");
    return;
  }
  c->gameObject().SetActive(true);
}

void GameManager::FinishView() {
  Speed = kFinishSpeed;
  if (CameraController* camera = cameraController.get()) {
    camera->SetFinishView();
  } else {
    engine::Log::Warning("GameManager: cameraController is not set, the camera keeps its view at the finish");
  }
}

void GameManager::ReStart() {
  if (world().routines().IsRunning(restart_)) {
    // A second tap in the same frame would queue a second reload of the fresh scene.
    engine::Log::Info("GameManager: restart already under way");
    return;
  }
  // Borrowed units and road objects go home first: the reload would otherwise destroy them with the scene.
  if (ChibiManager* crowd = ChibiManager::TryInstance(world())) crowd->ReturnAllChibisToPool();
  if (TrackObjectPool* pool = TrackObjectPool::Instance()) pool->ReturnAllTrackObjects();
  world().Service<engine::TweenManager>().KillAll();
  world().application.CollectGarbage();
  restart_ = StartCoroutine(RestartScene());
}

engine::Routine GameManager::RestartScene() {
  co_await YieldInstructionCache::WaitForEndOfFrame;
  world().LoadScene("Game");
}

void GameManager::UpgradeIncome() {
  ++IncomeUpgradeCount;
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
    cache->Save(KeyStore::IncomeUpgradeKey, IncomeUpgradeCount);
  } else {
    engine::Log::Error("GameManager: DiskCacheManager not found, income upgrade not saved");
  }
}

void GameManager::GetCoin() {
  Coin += TempCoin;
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
    cache->Save(KeyStore::CoinKey, Coin);
  } else {
    engine::Log::Error("GameManager: DiskCacheManager not found, coins not saved");
  }
}

int GameManager::SkyBoxIndexForDraw(float r) {
  if (r < 0.8f) return 0;
  if (r < 0.9f) return 1;
  return 2;
}

int GameManager::GetRandomIndexBasedOnProbability() const { return SkyBoxIndexForDraw(engine::Random::value()); }

void GameManager::ChangeSkyBox() {
  if (skyBoxes.empty()) return;
  int index = GetRandomIndexBasedOnProbability();
  const int count = static_cast<int>(skyBoxes.size());
  if (index >= count) {
    // One or two skies is a content slip; the draw still happened, so the run's draws stay in step.
    engine::Log::Warning("GameManager: skyBoxes holds " + std::to_string(count) +
                         " materials (0 or at least 3 expected), using the last one");
    index = count - 1;
  }
  world().Service<engine::RenderSettings>().skybox = skyBoxes[static_cast<size_t>(index)];
}

}  // namespace game
