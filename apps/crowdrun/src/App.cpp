#include "App.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "content/scenes/ErrorScene.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/HomeScene.h"
#include "demo/DemoScene.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "gl/Image.h"
#include "save/MemorySaveStore.h"
#if CROWDRUN_APP_SERVICES
#include "services/LocalAnalyticsSdk.h"
#endif
#ifdef CROWDRUN_HAVE_SQLITE
#include "save/SqliteSaveStore.h"
#endif

namespace crowdrun {

namespace {
constexpr const char* kDemoSceneName = "Demo";
}  // namespace

App::App(host::Host& host, AppOptions options) : host_(host), options_(std::move(options)) {}

App::~App() {
#if CROWDRUN_APP_SERVICES
  // The stand-ins first: their threads may still reach into the world.
  services_.reset();
  analytics_.reset();
#endif
}

bool App::Fail(const std::string& line) {
  engine::Log::Error(line);
  exitCode_ = 1;
  return false;
}

bool App::Start() {
  const bool screenshot = !options_.screenshot.empty();
  host::WindowOptions window;
  window.width = options_.width;
  window.height = options_.height;
  window.notch = options_.notch;
  window.hidden = screenshot;
  window.vsync = !screenshot;
  window.allowOpenUrl = !screenshot;
  window.paced = !screenshot;
  if (!host_.Open(window)) return Fail("crowdrun: no window with an OpenGL ES 3.0 context could be opened");

  if (!options_.saveStore) {
#ifdef CROWDRUN_HAVE_SQLITE
    // The player's progress: one durable save file in the data folder, errors into the game's log.
    saveStore_ = std::make_unique<platform::SqliteSaveStore>(options_.saveDir,
                                                             [](std::string_view line) { engine::Log::Error(line); });
#else
    engine::Log::Warning("crowdrun: built without a durable save store; progress lasts until the game closes");
    saveStore_ = std::make_unique<platform::MemorySaveStore>();
#endif
  }
  // This session's --units / --stage sit in front of the store; the saved values stay as they are.
  session_ = std::make_unique<SessionSaveStore>(options_.saveStore ? *options_.saveStore : *saveStore_);
  const bool demo = options_.scene == kDemoSceneName;
  if (options_.units && !demo) session_->Override("tesmSize", engine::SaveValue(int32_t{*options_.units}));
  if (options_.stage && !demo) session_->Override("stage", engine::SaveValue(int32_t{*options_.stage}));
  world_.saveStore = session_.get();
  world_.resources.SetRoot(options_.assets);
  engine::Random::InitState(options_.seed);
  host_.Attach(world_);

  renderer_ = std::make_unique<gl::GlRenderer>();
  if (!renderer_->Init(options_.assets)) return Fail("crowdrun: the renderer cannot run on this GL context");
  world_.SetRenderer(renderer_.get());

  renderer_->SetViewport(host_.drawableSize());
  if (!LoadStartScene()) return false;
  if (!options_.autoplay.empty() && options_.scene != kDemoSceneName)
    autoplay_ = std::make_unique<AutoPlay>(options_.autoplay);

  // Scripted taps, turned from window points (top-left origin) into input pixels (bottom-left).
  const engine::Vector2 pixels = host_.drawableSize();
  const float sx = pixels.x / static_cast<float>(options_.width), sy = pixels.y / static_cast<float>(options_.height);
  for (const AppOptions::Tap& tap : options_.taps) {
    const engine::Vector2 at{tap.x * sx, pixels.y - tap.y * sy};
    script_.Press(tap.frame, at);
    script_.Release(tap.frame + 1, at);
  }

  // A screenshot is the same picture on every machine: fixed steps, not the wall clock.
  if (screenshot) world_.time.fixedStep = 1.0f / 60.0f;
  last_ = statsStart_ = host_.Now();
  return true;
}

bool App::LoadStartScene() {
  const std::string& scene = options_.scene;
  if (scene == kDemoSceneName) {
    demo::DemoOptions demoOptions;
    demoOptions.units = options_.units.value_or(300);
    demo::RegisterDemoScene(world_, demoOptions);
    world_.LoadSceneImmediately(kDemoSceneName);
    return true;
  }
  if (!IsStartScene(scene)) return Fail("crowdrun: there is no scene called " + scene);
  // Without a playable level database every stage would be an empty road: say so on screen.
  if (const std::string problem = content::LevelDatabaseProblem(world_); !problem.empty()) {
    engine::Log::Error("crowdrun: cannot read the level database " + problem);
    content::RegisterErrorScene(world_, {"The game's level data cannot be read", problem});
    world_.LoadSceneImmediately(content::kErrorSceneName);
    exitCode_ = 1;  // the window stays up to show why; the run still ends as a failure
    return true;
  }
#if CROWDRUN_APP_SERVICES
  // The game's own services: house ads, consent, review, reachability and analytics, all local.
  analytics_ = std::make_unique<platform::LocalAnalyticsSdk>();
  world_.analytics = analytics_.get();
  services_ = std::make_unique<platform::LocalServices>(world_, options_.services, world_.saveStore);
#endif
  content::GameSceneOptions sceneOptions;
  if (options_.units && *options_.units + 1000 > sceneOptions.unitPoolInitialCapacity) {
    // A crowd larger than the pool's usual stock: the pool makes it ahead rather than mid-run.
    sceneOptions.unitPoolInitialCapacity = *options_.units + 1000;
    sceneOptions.unitPoolMaxCapacity = std::max(sceneOptions.unitPoolMaxCapacity, *options_.units + 2000);
  }
  content::RegisterGameScenes(world_, sceneOptions);
  if (scene.empty() || scene == content::kLoadingSceneName) {
    content::BootAtLoading(world_);
  } else if (scene == content::kGameSceneName) {
    content::BootGame(world_);
  } else {
    // The first scene's services come first, whichever scene the player is put in.
    world_.LoadSceneImmediately(content::kLoadingSceneName);
    world_.LoadSceneImmediately(scene);
  }
  return true;
}

bool App::Tick() {
  if (!host_.PollEvents(world_)) return false;
  if (autoplay_) autoplay_->BeforeFrame(world_);
  script_.Apply(frame_ + 1, world_.input);
  renderer_->SetViewport(host_.drawableSize());
  const double now = host_.Now();
  world_.Frame(static_cast<float>(now - last_));
  last_ = now;
  const double frameMs = (host_.Now() - now) * 1000.0;
  lastFrameMs_ = frameMs;
  ++frame_;

  // Captured before presenting: the back buffer is undefined once it has been shown.
  if (!options_.screenshot.empty() && frame_ >= options_.frames) {
    WriteScreenshot();
    return false;
  }
  host_.Present();
  if (options_.stats) CountStats(now, frameMs);
  return true;
}

void App::WriteScreenshot() {
  gl::Image image;
  if (!renderer_->CaptureFrame(image) || !gl::WritePng(options_.screenshot, image)) {
    exitCode_ = 1;
    return;
  }
  const gl::RenderStats& s = renderer_->stats();
  engine::Log::Info("crowdrun: wrote " + options_.screenshot + " (" + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + ", " + std::to_string(s.drawCalls) + " draw calls, " +
                    std::to_string(s.instances) + " instances)");
}

void App::CountStats(double now, double frameMs) {
  frameMsSum_ += frameMs;
  buildMsSum_ += renderer_->stats().cpuMs();
  ++statsFrames_;
  if (now - statsStart_ < 1.0) return;
  const gl::RenderStats& s = renderer_->stats();
  std::printf("stats: %d fps, %d draw calls, %zu instances, render CPU %.2f ms (build %.2f + submit %.2f), frame CPU %.2f ms\n",
              statsFrames_, s.drawCalls, s.instances, buildMsSum_ / statsFrames_, s.buildMs, s.submitMs,
              frameMsSum_ / statsFrames_);
  std::fflush(stdout);
  statsStart_ = now;
  statsFrames_ = 0;
  frameMsSum_ = buildMsSum_ = 0;
}

}  // namespace crowdrun
