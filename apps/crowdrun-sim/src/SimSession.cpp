#include "SimSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "CountingAllocator.h"
#include "ReviewPrompt.h"
#include "bots/GreedyBot.h"
#include "bots/RandomBot.h"
#include "content/scenes/GameScene.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Road.h"
#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/BonusChibiOffer.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/stage/BeatTrackManager.h"
#include "game/stage/TrackManager.h"
#include "headless/HeadlessRunner.h"
#include "headless/HeadlessHost.h"
#include "save/SqliteSaveStore.h"
#include "services/LocalServices.h"

namespace sim {

namespace {

// After the crowd stops at the card, the grade chain runs for at most 1.0 + 1.3 + 1.6 s of bar
// fill, 0.5 s before the premium offer or 1.3 s of card sequence. A chain that has not asked for
// a panel well after that is not going to.
constexpr double kCardChainLimitSeconds = 8.0;
// Lines the game writes when a run's end panel is asked for (whether or not the scene has it yet).
bool IsEndPanelLine(std::string_view line) {
  return line.find("ShowCompletedPanel") != std::string_view::npos ||
         line.find("ShowPremiumPanel") != std::string_view::npos;
}

// A scene with the end-of-run panels opens one of them instead of writing a line.
bool EndPanelShown(engine::World& world) {
  const game::UIManager* ui = game::UIManager::TryInstance(world);
  if (!ui) return false;
  const engine::GameObject* completed = ui->completedPanel.get();
  const engine::GameObject* premium = ui->premiumPanel.get();
  return (completed && completed->activeSelf()) || (premium && premium->activeSelf());
}

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const double rank = p * static_cast<double>(v.size() - 1);
  return v[static_cast<size_t>(std::lround(rank))];
}

}  // namespace

const char* RunResultName(RunResult result) {
  switch (result) {
    case RunResult::Complete: return "complete";
    case RunResult::Failed: return "failed";
    case RunResult::Timeout:
    default: return "timeout";
  }
}

SimSession::SimSession(const SimOptions& options, std::filesystem::path saveDir, std::optional<std::string> levelsText)
    : options_(options), saveDir_(std::move(saveDir)), levelsText_(std::move(levelsText)) {
  frameMs_.reserve(1 << 16);
  // Info lines are the game's chatter; warnings and errors go to stderr. The end-of-run panel
  // requests are counted whatever their level.
  engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
    if (IsEndPanelLine(line)) ++endLinesSeen_;
    if (level == engine::LogLevel::Info) return;
    std::fprintf(stderr, "%s %.*s\n", level == engine::LogLevel::Error ? "[error]" : "[warn]",
                 static_cast<int>(line.size()), line.data());
  });
}

SimSession::~SimSession() {
  services_.reset();  // detaches itself from the world, which must still be there
  world_.reset();
  store_.reset();
  engine::Log::SetSink({});
}

void SimSession::Boot() {
  store_ = std::make_unique<platform::SqliteSaveStore>(saveDir_);
  world_ = std::make_unique<engine::World>();
  engine::World& w = *world_;
  w.saveStore = store_.get();
  w.resources.SetRoot(options_.assets);
  if (levelsText_) w.resources.RegisterText(game::BeatTrackManager::kLevelResource, *levelsText_);
  w.time.fixedStep = kStep;
  host_.Attach(w);
  services_ = std::make_unique<platform::LocalServices>(w, ResolvedServices(options_), w.saveStore);
  engine::Random::InitState(options_.seed);
  // The save is written before the scenes read it: the game state takes the stage at creation.
  if (options_.stage) store_->Save(game::KeyStore::StageKey, engine::SaveValue(int32_t{*options_.stage}), store_->DefaultFile());
  if (options_.units) store_->Save(game::KeyStore::TeamSizeKey, engine::SaveValue(int32_t{*options_.units}), store_->DefaultFile());
  content::GameSceneOptions scenes;
  scenes.randomTrack = options_.randomTrack;
  content::RegisterGameScenes(w, scenes);
  content::BootGame(w);
}

void SimSession::PrepareSave() {
  // Every run plays the same stage, whatever the last one did to the saved stage.
  game::DiskCacheManager* cache = game::DiskCacheManager::Instance();
  game::GameManager* state = game::GameManager::TryInstance(*world_);
  if (!cache || !state) return;
  // The first run's stage: a completed run has already moved the game on to the next one.
  cache->Save(game::KeyStore::StageKey, stage_ > 0 ? stage_ : int32_t{state->Stage});
  if (options_.units) cache->Save(game::KeyStore::TeamSizeKey, int32_t{*options_.units});
}

void SimSession::Restart() {
  PrepareSave();
  game::GameManager* state = game::GameManager::TryInstance(*world_);
  if (state) state->ReStart();
  world_->RunFrames(1);  // the reload happens at the end of this frame
}

bool SimSession::WaitForStage() {
  // The track object pool fills itself a few objects per frame; the stage builder waits for it.
  for (int i = 0; i < 100000; ++i) {
    if (options_.randomTrack) {
      const game::TrackManager* placement = world_->FindObjectOfType<game::TrackManager>(true);
      if (placement && placement->placed()) return true;
    } else {
      game::BeatTrackManager* builder = world_->FindObjectOfType<game::BeatTrackManager>(true);
      if (builder && builder->hasSpawned()) return true;
    }
    world_->RunFrames(1);
  }
  return false;
}

void SimSession::AttachBot() {
  bot_.Reset();
  if (options_.bot == BotKind::None) return;
  engine::GameObject& host = world_->CreateGameObject("SimBot");
  if (options_.bot == BotKind::Random) {
    auto& bot = host.AddComponent<RandomBot>();
    // Its own stream, seeded from the run: the game's draws do not depend on the bot.
    bot.random.Seed(options_.seed * 7919u + static_cast<uint64_t>(runsPlayed_));
    bot_ = engine::Ref<SteeringBot>(&bot);
  } else {
    bot_ = engine::Ref<SteeringBot>(&host.AddComponent<GreedyBot>());
  }
}

void SimSession::TapToStart() {
  engine::Input& input = world_->input;
  // The end of the last run may have shown an interstitial: it covers the start screen until it
  // closes itself, as a player would wait it out.
  for (int i = 0; i < 60 * 60 && services_->ads.showing(); ++i) world_->RunFrames(1);
  // The first attempts at stages 3 and 7 open with the store-review prompt: declined.
  if (engine::ui::Button* no = ReviewPromptNoButton(*world_)) {
    no->Click();
    world_->RunFrames(1);
  }
  // Every third stage opens with the bonus-crowd offer over the start menu: declined, as its
  // button shows 1.5 s later (the bot watches no ads).
  game::UIManager* hud = game::UIManager::TryInstance(*world_);
  engine::GameObject* offer = hud ? hud->bonusChibiPanel.get() : nullptr;
  if (offer && offer->activeSelf()) {
    auto* bonus = offer->GetComponent<game::BonusChibiOffer>();
    engine::ui::Button* decline = bonus ? bonus->bonusChibiNoThanksButton.get() : nullptr;
    for (int i = 0; i < 600 && decline && !decline->gameObject().activeInHierarchy(); ++i) world_->RunFrames(1);
    if (decline) decline->Click();
    world_->RunFrames(1);
  }
  // A tap in the middle of the screen: the start menu's control covers it.
  const engine::Vector2 middle{input.screenSize.x * 0.5f, input.screenSize.y * 0.5f};
  input.Press(middle);
  world_->RunFrames(1);
  input.Release(middle);
  world_->RunFrames(1);
}

RunRecord SimSession::PlayRun() {
  if (!world_) {
    Boot();
  } else {
    Restart();
  }
  RunRecord record;
  if (!WaitForStage()) {
    engine::Log::Error("crowdrun-sim: the stage was never laid out");
    return record;
  }
  AttachBot();
  // Handles, not pointers: they read as none should the scene go away in the middle of the run.
  const engine::Ref<game::GameManager> stateRef(game::GameManager::TryInstance(*world_));
  const engine::Ref<game::ChibiManager> crowdRef(game::ChibiManager::TryInstance(*world_));
  if (!stateRef || !crowdRef) {
    engine::Log::Error("crowdrun-sim: the game scene has no game state or crowd");
    return record;
  }
  record.stage = stateRef->Stage;
  if (stage_ == 0) stage_ = record.stage;
  record.warmup = runsPlayed_ == 0;
  TapToStart();
  if (!stateRef->State) engine::Log::Warning("crowdrun-sim: the tap did not start the run");

  record.unitsStart = crowdRef->ChibiCount.Value();
  record.unitsPeak = record.unitsStart;
  const double startTime = world_->time.time;
  const float halfWidth = engine::RoadMeshCreator::roadWidth;
  const int endLinesBefore = endLinesSeen_;
  double stoppedAt = -1.0;
  bool finishSeen = false;
  bool ended = false;
  frameMs_.clear();

  // One tick per frame on the headless host: the thumb acts, the host's events, the frame, the
  // bookkeeping; the tick says when the run is over.
  host_.Run([&]() -> bool {
    game::GameManager* state = stateRef.get();
    game::ChibiManager* crowd = crowdRef.get();
    if (!state || !crowd) {
      engine::Log::Error("crowdrun-sim: the game scene went away during the run");
      return false;
    }
    const double elapsed = world_->time.time - startTime;
    // The limit counts frames, not game time: a game frozen offline still runs out of it.
    const double framesElapsed = record.frames * static_cast<double>(kStep);
    if (!state->Finish && crowd->ChibiCount.Value() <= 0 && !state->State) {
      record.result = RunResult::Failed;
      return false;
    }
    if (state->Finish && !state->State) {
      if (stoppedAt < 0.0) stoppedAt = elapsed;
      const bool panelAsked = endLinesSeen_ > endLinesBefore || EndPanelShown(*world_);
      if (panelAsked || elapsed - stoppedAt > kCardChainLimitSeconds) {
        record.result = RunResult::Complete;
        return false;
      }
    }
    if (framesElapsed > options_.maxSeconds) {
      record.result = RunResult::Timeout;
      return false;
    }

    fingers_.Apply(*world_, bot_.get());
    host_.PollEvents(*world_);
    const long allocsBefore = bench::HeapAllocations();
    const auto t0 = std::chrono::steady_clock::now();
    world_->Frame(kStep);
    const auto t1 = std::chrono::steady_clock::now();
    // On the road while the run goes on; the frame that crosses the finish line or stops the run
    // (the crowd used up) and every frame after it are the run's end.
    const long allocs = bench::HeapAllocations() - allocsBefore;
    if (state->Finish || !state->State) ended = true;
    long& worst = ended ? record.allocsEndOfRunMax : record.allocsPerFrameMax;
    worst = std::max(worst, allocs);
    frameMs_.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    ++record.frames;

    const int count = crowd->ChibiCount.Value();
    record.unitsPeak = std::max(record.unitsPeak, count);
    if (state->Finish && !finishSeen) {
      finishSeen = true;
      record.unitsAtFinish = count;
    }
    if (state->State && !state->Finish) {
      int off = 0;
      if (engine::Transform* units = crowd->chibiParent.get())
        for (engine::Transform* u : units->children()) off += std::abs(u->position().x) > halfWidth + 1e-3f;
      record.unitsOffRoadMax = std::max(record.unitsOffRoadMax, off);
    }
    return true;
  });
  fingers_.Lift(*world_);

  record.seconds = world_->time.time - startTime;
  if (const game::GameManager* state = stateRef.get()) {
    record.walls = state->WallCount;
    record.coinsRun = state->TempCoin;
  }
  if (const game::ChibiManager* crowd = crowdRef.get()) record.cardGrades = crowd->CardGradeReached();
  record.stateHash = headless::StateHash(*world_);
  record.frameMsP50 = Percentile(frameMs_, 0.50);
  record.frameMsP95 = Percentile(frameMs_, 0.95);
  record.frameMsMax = frameMs_.empty() ? 0.0 : *std::max_element(frameMs_.begin(), frameMs_.end());
  ++runsPlayed_;
  return record;
}

}  // namespace sim
