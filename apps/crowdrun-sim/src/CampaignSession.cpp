/*
 * Plays a campaign by driving the real game scenes frame by frame and tapping their buttons.
 * PlayRun starts the world on its first call, then takes each run through the same steps: wait for
 * the stage, measure, start screen, road, end screens. The world and the save store live on
 * between runs, while the game scene is reloaded, so scene objects are looked up again for every
 * run. Waiting is done by running frames until a condition holds or a limit is reached. Each step
 * writes its findings into the CampaignRun it is handed.
 */
#include "CampaignSession.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "CampaignRules.h"
#include "CountingAllocator.h"
#include "SaveLedger.h"
#include "ReviewPrompt.h"
#include "bots/GreedyBot.h"
#include "bots/RandomBot.h"
#include "content/ads/ServiceObjects.h"
#include "content/scenes/GameScene.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ui.h"
#include "game/ads/AdsManager.h"
#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "game/crowd/ChibiManager.h"
#include "game/crowd/ChibiPool.h"
#include "game/flow/BonusChibiOffer.h"
#include "game/flow/CompletedPanel.h"
#include "game/flow/GameManager.h"
#include "game/flow/PremiumOffer.h"
#include "game/flow/UIManager.h"
#include "game/flow/UpgradeRow.h"
#include "game/stage/BeatTrackManager.h"
#include "game/stage/Coin.h"
#include "game/stage/TrackObjectPool.h"
#include "save/SqliteSaveStore.h"
#include "services/LocalServices.h"

namespace sim {

namespace {

namespace ui = engine::ui;

// The grade chain, the premium offer's wait and the card's flight end well within this.
constexpr float kEndScreensSeconds = 12.0f;

// An empty handle counts as inactive, and an object under a hidden parent does too.
bool Active(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
bool Shown(const engine::Ref<ui::Button>& b) { return b && b->gameObject().activeInHierarchy(); }

// Resident memory of this process, from /proc/self/statm (0 where there is none).
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  // The first two fields of statm are total and resident size in pages. With 4096-byte pages, 1000
  // resident pages give 4000 KB.
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

// Only stores the arguments and redirects the log; the store and the world are opened by Boot on
// the first PlayRun. The sink is shared by the whole process, so the destructor puts it back.
CampaignSession::CampaignSession(const SimOptions& options, std::filesystem::path saveDir,
                                 std::optional<std::string> levelsText)
    : options_(options), saveDir_(std::move(saveDir)), levelsText_(std::move(levelsText)) {
  // Info lines are the game's chatter; warnings and errors go to stderr.
  engine::Log::SetSink([](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Info) return;
    // The line is a string_view and need not end in a zero, hence the explicit length.
    std::fprintf(stderr, "%s %.*s\n", level == engine::LogLevel::Error ? "[error]" : "[warn]",
                 static_cast<int>(line.size()), line.data());
  });
}

CampaignSession::~CampaignSession() {
  // The stand-ins hook into the world: they detach themselves and go first.
  ads_ = nullptr;
  // The order follows who points at whom: the services were given the world and its save store,
  // the world points at the ledger or the store, and the ledger holds a reference to the store.
  // Each goes before what it uses.
  services_.reset();
  world_.reset();
  ledger_.reset();
  store_.reset();
  // This list is static and outlives the session; a reward still registered would otherwise be
  // carried into the next one.
  game::AdsManager::OnRewardAdComplete.Clear();
  engine::Log::SetSink({});
}

// Everything the scenes read while loading is set first: the save store, the assets, the level
// text, the random seed and the starting values in the save. The services come after the save
// store because they are handed it.
void CampaignSession::Boot() {
  store_ = std::make_unique<platform::SqliteSaveStore>(saveDir_);
  if (!options_.ledger.empty()) {
    ledger_ = std::make_unique<SaveLedger>(*store_, options_.ledger);
    // A ledger that could not be opened is reported but stays in place: it then writes no lines
    // and still passes every save on to the store.
    if (!ledger_->ok()) engine::Log::Error("crowdrun-sim: " + ledger_->error());
  }
  world_ = std::make_unique<engine::World>();
  engine::World& w = *world_;
  w.saveStore = ledger_ ? static_cast<engine::SaveStore*>(ledger_.get()) : store_.get();
  w.resources.SetRoot(options_.assets);
  // Text given from outside is registered under the name of the level resource before a scene is
  // loaded.
  if (levelsText_) w.resources.RegisterText(game::BeatTrackManager::kLevelResource, *levelsText_);
  w.time.fixedStep = kStep;
  w.input.screenSize = {1080, 1920};
  w.input.safeArea = {0, 0, 1080, 1920};
  engine::Random::InitState(options_.seed);
  services_ = std::make_unique<platform::LocalServices>(w, ResolvedServices(options_), w.saveStore);
  ads_ = &services_->ads;
  // Only the starting stage may be set from outside; from then on the game decides.
  if (options_.stage) w.saveStore->Save(game::KeyStore::StageKey, engine::SaveValue(int32_t{*options_.stage}));
  // Written through w.saveStore, so with a ledger this starting value is recorded there as well.
  if (options_.units) w.saveStore->Save(game::KeyStore::TeamSizeKey, engine::SaveValue(int32_t{*options_.units}));
  content::RegisterGameScenes(w);
  w.LoadSceneImmediately(content::kLoadingSceneName);
  content::CreateAdsManager(w);  // a second one (should the scene bring its own) gives way
  w.LoadSceneImmediately(content::kGameSceneName);
}

// Runs frames until `done` holds. The limit is game time: 30 s is about 1800 frames, however long
// they take to compute. The condition is tested before each frame, so one that already holds costs
// none, and once more after the last.
bool CampaignSession::Until(const std::function<bool()>& done, float seconds) {
  const int frames = static_cast<int>(seconds / kStep);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    world_->RunFrames(1);
  }
  return done();
}

// The builder is looked up on every check, so the wait also works while the scene has none yet.
// The limit is ten minutes of game time.
bool CampaignSession::WaitForStage() {
  return Until([&] {
    const auto* builder = world_->FindObjectOfType<game::BeatTrackManager>(true);
    return builder && builder->hasSpawned();
  }, 600.0f);
}

bool CampaignSession::Tap(ui::Button* button) {
  if (!button) return false;
  // An ad on screen (an interstitial, say) is closed first, as a player would.
  Until([&] { return !ads_->showing(); }, 30.0f);
  // Tested after the wait for the ad, since the frames run there may have hidden or disabled the
  // button.
  if (!button->gameObject().activeInHierarchy() || !button->IsInteractable()) return false;
  auto* rect = button->GetComponent<ui::RectTransform>();
  if (!rect) return false;
  // Its middle, or where a player would put a finger when something (the banner) covers that:
  // the first point of a grid over the button that reaches it.
  const engine::Rect r = rect->ScreenRect();
  ui::EventSystem& events = world_->Service<ui::EventSystem>();
  // The middle is tried first. The grid has five columns and five rows at 10, 30, 50, 70 and 90
  // percent of the size: k = 7 is column 2, row 1, so half the width and 30 percent of the height.
  engine::Vector2 at = r.center();
  for (int k = 0; k < 25 && events.ButtonAt(at) != button; ++k)
    at = {r.x + r.width * (0.1f + 0.2f * static_cast<float>(k % 5)), r.y + r.height * (0.1f + 0.2f * static_cast<float>(k / 5))};
  // The loop also ends right after setting the 25th point, which has not been tested yet; this
  // check covers it.
  if (events.ButtonAt(at) != button) {
    engine::Log::Warning("crowdrun-sim: " + button->name() + " is covered, the bot cannot tap it");
    return false;
  }
  // Press and release get a frame each, so the game sees the finger down before it sees it lifted.
  world_->input.Press(at);
  world_->RunFrames(1);
  world_->input.Release(at);
  world_->RunFrames(1);
  return true;
}

// True means that an ad was shown after the tap, not that its reward was paid. Callers therefore
// also check the effect they wanted, such as a closed panel or a higher level.
bool CampaignSession::WatchAdFor(ui::Button* button, CampaignRun& run) {
  game::AdsManager* ads = game::AdsManager::Instance();
  if (!ads) return false;
  // The tap waits until a rewarded ad is ready, for up to 30 s.
  const bool loaded = Until([&] {
    auto ad = ads->HeldAd(engine::AdFormat::Rewarded);
    return ad && ad->CanShowAd();
  }, 30.0f);
  if (!loaded || !Tap(button)) return false;
  // The ad has to come up within a second of the tap; otherwise neither the run's counters nor the
  // session's move.
  if (!Until([&] { return ads_->showing() == engine::AdFormat::Rewarded; }, 1.0f)) return false;
  Until([&] { return !ads_->showing(); }, 30.0f);
  world_->RunFrames(3);  // the reward is paid on the main thread a frame later
  ++run.adsWatched;
  ++adsWatched_;
  // The button registered its reward just before the show; a paid reward leaves the list empty,
  // an unearned one stays registered.
  if (game::AdsManager::OnRewardAdComplete.empty()) {
    ++run.adRewards;
    ++adRewards_;
  }
  return true;
}

// Called once per road, with bot_ cleared first so that the bot of an earlier run is not used
// again. With BotKind::None it stays null.
void CampaignSession::AttachBot() {
  bot_ = nullptr;
  if (options_.bot == BotKind::None) return;
  engine::GameObject& host = world_->CreateGameObject("SimBot");
  if (options_.bot == BotKind::Random) {
    auto& bot = host.AddComponent<RandomBot>();
    // The run number gives each run its own random sequence that can still be repeated: seed 2 in
    // run 3 gives 2 * 7919 + 3 = 15841.
    bot.random.Seed(options_.seed * 7919u + static_cast<uint64_t>(runsPlayed_));
    bot_ = &bot;
  } else {
    bot_ = &host.AddComponent<GreedyBot>();
  }
}

// The order matters: the prompt and the offer lie over the start screen, so both are answered
// before the upgrade rows are tapped.
void CampaignSession::StartScreen(CampaignRun& run) {
  game::UIManager& hud = *game::UIManager::Instance(*world_);
  // The store-review prompt (first attempts at stages 3 and 7) comes over everything: declined.
  if (engine::ui::Button* no = ReviewPromptNoButton(*world_)) Tap(no);
  // Every third stage opens with the bonus-crowd offer over the start screen.
  if (Active(hud.bonusChibiPanel)) {
    auto* offer = hud.bonusChibiPanel->GetComponent<game::BonusChibiOffer>();
    // Taken only if the ad was watched and the panel has closed. If the panel is still open, the
    // offer is declined below.
    const bool taken = options_.watchAds && WatchAdFor(offer->bonusChibiADButton.get(), run) &&
                       !hud.bonusChibiPanel->activeSelf();
    if (!taken) {
      // The decline button may appear later than the panel, so it gets up to 3 s.
      Until([&] { return Shown(offer->bonusChibiNoThanksButton); }, 3.0f);
      Tap(offer->bonusChibiNoThanksButton.get());
    }
  }
  BuyUpgrades(run);
}

// Prices and coins are read again on every turn. With 250 coins and both rows at 100, team size
// goes first; if its price then rises to 120, income follows, and the last 50 coins stay.
void CampaignSession::BuyUpgrades(CampaignRun& run) {
  game::UIManager& hud = *game::UIManager::Instance(*world_);
  game::GameManager& state = *game::GameManager::Instance(*world_);
  game::UpgradeRow* team = hud.teamSizeRow.get();
  game::UpgradeRow* income = hud.incomeRow.get();
  if (!team || !income) return;
  auto row = [&](UpgradeKind kind) { return kind == UpgradeKind::TeamSize ? team : income; };
  for (int guard = 0; guard < 200; ++guard) {
    const std::optional<UpgradeKind> next = NextPurchase(state.Coin, team->Price(), income->Price());
    if (!next) break;
    const int32_t coins = state.Coin;
    // Coins that did not change mean the tap bought nothing. Stopping here keeps the list to real
    // purchases and avoids repeating the same tap.
    if (!Tap(row(*next)->buyButton.get()) || state.Coin == coins) break;
    run.upgrades.emplace_back(UpgradeName(*next));
  }
  if (options_.watchAds) {
    if (const std::optional<UpgradeKind> cheaper = CheaperRow(team->Price(), income->Price())) {
      // The level is noted before the ad because only a rise shows that the ad bought something.
      // An affordable row gets no ad, even if the loop above stopped early.
      const int32_t level = row(*cheaper)->TableIndex();
      if (!row(*cheaper)->Affordable() && WatchAdFor(row(*cheaper)->buyButton.get(), run) &&
          row(*cheaper)->TableIndex() > level)
        run.upgrades.push_back(std::string(UpgradeName(*cheaper)) + "+ad");
    }
  }
}

// Starts the run, then steps it frame by frame until a panel or the time limit ends it. Plain
// references are enough here: the taps that leave the scene come later, in EndScreens.
void CampaignSession::PlayTheRoad(CampaignRun& run) {
  game::GameManager& state = *game::GameManager::Instance(*world_);
  game::ChibiManager& crowd = *game::ChibiManager::Instance(*world_);
  game::UIManager& hud = *game::UIManager::Instance(*world_);
  AttachBot();
  // The start control covers the middle of the start screen.
  engine::Input& input = world_->input;
  const engine::Vector2 middle{input.screenSize.x * 0.5f, input.screenSize.y * 0.5f};
  input.Press(middle);
  world_->RunFrames(1);
  input.Release(middle);
  world_->RunFrames(1);
  if (!state.State) engine::Log::Warning("crowdrun-sim: the tap did not start the run");

  long frames = 0;
  bool finishSeen = false;
  bool ended = false;  // the run's end has begun: its frames count apart from the road's
  for (;;) {
    // The panels are checked before the time limit, so a run that ends on its last allowed frame
    // still counts as failed or complete.
    if (Active(hud.diedPanel)) {
      run.result = RunResult::Failed;
      break;
    }
    // The premium offer comes ahead of the completed panel, so either one means the run was
    // completed.
    if (Active(hud.completedPanel) || Active(hud.premiumPanel)) {
      run.result = RunResult::Complete;
      break;
    }
    // Frames, not game time: a game frozen offline (--offline) still runs out of time.
    if (static_cast<double>(frames++) * kStep > options_.maxSeconds) {
      run.result = RunResult::Timeout;
      break;
    }
    // The bot steers only while the run is on; before and after that the fingers get no bot.
    fingers_.Apply(*world_, state.State ? bot_ : nullptr);
    // Read after the fingers have moved, so only what the frame itself allocates is counted.
    const long allocsBefore = bench::HeapAllocations();
    world_->Frame(kStep);
    const long allocs = bench::HeapAllocations() - allocsBefore;
    // Set after the frame and not cleared again, so the frame that crosses the line already counts
    // towards the end of the run.
    if (state.Finish || !state.State) ended = true;
    long& worst = ended ? run.allocsEndOfRunMax : run.allocsPerFrameMax;
    worst = std::max(worst, allocs);
    // Only the first frame with Finish set is used; what happens to the crowd afterwards does not
    // change the number.
    if (state.Finish && !finishSeen) {
      finishSeen = true;
      run.unitsAtFinish = crowd.ChibiCount.Value();
    }
  }
  // No finger may stay down when the panels are tapped next.
  fingers_.Lift(*world_);
  run.walls = state.WallCount;
  run.cardGrades = crowd.CardGradeReached();
}

// Leaves the run by the way its result calls for. After every wait the handles are tested again,
// since an empty one means the scene has been replaced and there is nothing left to tap.
void CampaignSession::EndScreens(CampaignRun& run) {
  // Handles, not references: a claimed runner or a taken offer reloads the scene while the bot
  // waits, and the HUD and the panel go with it.
  const engine::Ref<game::GameManager> state(game::GameManager::Instance(*world_));
  const engine::Ref<game::UIManager> hud(game::UIManager::Instance(*world_));
  if (!state || !hud) return;
  if (run.result == RunResult::Failed) {
    if (ui::Button* retry = hud->diedPanel->GetComponentInChildren<ui::Button>()) Tap(retry);
    return;
  }
  if (run.result == RunResult::Timeout) {
    state->ReStart();  // a run that never ends is given up
    return;
  }
  if (Active(hud->premiumPanel)) {
    auto* offer = hud->premiumPanel->GetComponent<game::PremiumOffer>();
    // `hud` is tested between the ad and the panel because the reward may have reloaded the scene
    // in the meantime.
    const bool taken = options_.watchAds && WatchAdFor(offer->premiumADButton.get(), run) && hud &&
                       !hud->premiumPanel->activeSelf();
    if (!hud) return;
    if (!taken) Tap(offer->premiumNoThanksButton.get());
    // A scene that has gone ends the wait too; otherwise the completed panel has to show up within
    // the limit.
    Until([&] { return !hud || Active(hud->completedPanel); }, kEndScreensSeconds);
    if (!hud) return;
  }
  const engine::Ref<game::CompletedPanel> panel(hud->completedPanel->GetComponent<game::CompletedPanel>());
  if (!panel) return;
  if (Active(panel->completed_Illustration)) Tap(panel->nextLevelButton_Illustration.get());
  // The bar fills for 0.7 s; then either the way on, or a full bar's claim (its decline 1.5 s later).
  Until([&] { return !panel || Shown(panel->nextLevelButton_Chibi) || Shown(panel->chibiClaimADButton); }, 3.0f);
  if (!panel || !state) return;
  // What the total gained since the start screen: 100 before, 60 spent and 75 now gives 75 - (100
  // - 60) = 35. It is read before the last tap, which may take the scene away.
  run.coinsBanked = state->Coin - (run.coinsBefore - run.coinsSpent);
  if (game::DiskCacheManager* cache = game::DiskCacheManager::Instance())
    run.characterProgress = cache->Load(game::KeyStore::FillAmountKey, 0.0f);
  // The bar is not full: continue, and keep the progress just loaded.
  if (Shown(panel->nextLevelButton_Chibi)) {
    Tap(panel->nextLevelButton_Chibi.get());
    return;
  }
  // The name is noted before the claim or decline, since the panel may not survive either.
  if (const auto& progress = panel->LastProgress(); progress && progress->nextChibi) run.characterSettled = progress->nextChibi->Name;
  // Claimed needs both a watched ad and a completed panel that is gone. If the panel is still
  // there, the runner is declined.
  if (options_.watchAds && WatchAdFor(panel->chibiClaimADButton.get(), run) && (!hud || !Active(hud->completedPanel))) {
    run.characterClaimed = true;
  } else if (panel) {
    Until([&] { return !panel || Shown(panel->chibiClaimNoThanksButton); }, 3.0f);
    if (panel) Tap(panel->chibiClaimNoThanksButton.get());
  }
  // Reached only after a full bar, which is reported as starting over at 0.
  run.characterProgress = 0.0f;
}

// Plays one run from start screen to reloaded scene. If the stage or a manager is missing, the run
// comes back early with its number, the default result Timeout and whatever was filled in so far.
CampaignRun CampaignSession::PlayRun() {
  CampaignRun run;
  // Counted first because the bot's seed and the ledger line both use the number.
  run.run = ++runsPlayed_;
  if (!world_) Boot();
  if (!WaitForStage()) {
    engine::Log::Error("crowdrun-sim: the stage was never laid out");
    return run;
  }
  game::GameManager* state = game::GameManager::TryInstance(*world_);
  game::ChibiManager* crowd = game::ChibiManager::TryInstance(*world_);
  if (!state || !crowd || !game::UIManager::TryInstance(*world_)) {
    engine::Log::Error("crowdrun-sim: the game scene has no game state, crowd or HUD");
    return run;
  }
  run.stageBefore = state->Stage;
  run.coinsBefore = state->Coin;
  // Measured before any tap, while the road is laid out and its coins are untouched.
  Measure(run);
  if (ledger_) ledger_->Road(run.run, run.stageBefore, run.roadCoins);
  StartScreen(run);
  // The three values below are read between the start screen and the road, so they include the
  // purchases but no coins from the run.
  run.coinsSpent = run.coinsBefore - state->Coin;
  run.teamSize = crowd->TeamSize;
  run.incomeLevel = state->IncomeUpgradeCount + 1;
  PlayTheRoad(run);
  EndScreens(run);
  // Every way out of the end screens reloads the game scene at the end of a frame.
  world_->RunFrames(2);
  // Looked up again because `state` belonged to the scene that was just replaced. Without a new
  // one, the stage is reported as unchanged and the coins as 0.
  game::GameManager* next = game::GameManager::TryInstance(*world_);
  run.stageAfter = next ? next->Stage : run.stageBefore;
  run.coinsAfter = next ? next->Coin : 0;
  if (run.result != RunResult::Complete) run.coinsBanked = 0;
  return run;
}

// A pool that does not exist leaves its counts at 0.
void CampaignSession::Measure(CampaignRun& run) {
  std::vector<game::Coin*> coins;
  world_->FindObjectsOfType(coins);
  run.roadCoins = static_cast<int>(coins.size());
  run.rssKb = ResidentKb();
  run.liveObjects = static_cast<long>(engine::detail::LiveObjectCount());
  if (const game::ChibiPool* units = game::ChibiPool::Instance()) {
    run.unitPoolIdle = units->AvailableCount();
    run.unitPoolActive = units->ActiveCount();
    run.unitPoolCreated = units->TotalCreated();
  }
  if (const game::TrackObjectPool* track = game::TrackObjectPool::Instance()) {
    using Kind = game::TrackObjectPool::Kind;
    // A negative count is taken as 0, so one kind cannot lower the sum of the others. Obstacles
    // are counted per prefab below and added to the same figure.
    for (Kind kind : {Kind::Gate, Kind::GateChoice, Kind::EnemyEncounter, Kind::CoinManager, Kind::Coin})
      run.trackPoolIdle += std::max(track->IdleCount(kind), 0);
    for (const engine::Ref<engine::GameObject>& hazard : track->obstaclePrefabs)
      if (hazard) run.trackPoolIdle += std::max(track->IdleObstacleCount(*hazard), 0);
    run.trackPoolActive = track->ActiveCount();
    for (const auto& [key, count] : track->InstantiatedCounts()) run.trackPoolCreated += count;
  }
}

// Before the first run there is no world and all totals are 0. Later, stage, coins and levels come
// from the live scene, while the ad counts are the session's own sums over its runs.
CampaignTotals CampaignSession::Totals() {
  CampaignTotals totals;
  if (!world_) return totals;
  game::GameManager* state = game::GameManager::TryInstance(*world_);
  game::ChibiManager* crowd = game::ChibiManager::TryInstance(*world_);
  if (state) {
    totals.finalStage = state->Stage;
    totals.coins = state->Coin;
    totals.incomeLevel = state->IncomeUpgradeCount + 1;
  }
  if (crowd) {
    totals.teamSizeLevel = crowd->TeamSize;
    if (crowd->chibiTable)
      for (const game::ChibiData& c : crowd->chibiTable->ChibiDatas()) totals.charactersUnlocked += c.isUnlocked ? 1 : 0;
  }
  totals.adsWatched = adsWatched_;
  totals.adRewards = adRewards_;
  return totals;
}

}  // namespace sim
