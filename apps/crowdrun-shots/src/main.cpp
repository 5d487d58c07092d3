// crowdrun-shots: renders one screen of the game offscreen and writes it to a PNG.
//
//   crowdrun-shots SCREEN OUT.png [--size WxH] [--assets DIR] [--notch]
//   crowdrun-shots --list
//
// The game's own scenes on a save prepared for the screen (in memory: nothing on disk changes),
// driven there as a player would get there, with a fixed step. Exit 0 when the picture was written,
// 1 when the screen could not be rendered, 2 for a bad argument.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Screens.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/HomeScene.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/stage/BeatTrackManager.h"
#include "gl/GlRenderer.h"
#include "gl/Image.h"
#include "sdl/SdlHost.h"

#ifndef CROWDRUN_DEFAULT_ASSETS
#define CROWDRUN_DEFAULT_ASSETS "assets"
#endif

namespace {

int Usage() {
  std::fprintf(stderr, "usage: crowdrun-shots SCREEN OUT.png [--size WxH] [--assets DIR] [--notch]\n       crowdrun-shots --list\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = CROWDRUN_DEFAULT_ASSETS, screenName, out;
  int width = 540, height = 960;
  bool notch = false;  // a phone's notch at the top and home bar at the bottom
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--list") {
      for (const shots::Screen& s : shots::Screens())
        std::printf("%-12s %s\n", std::string(s.name).c_str(), std::string(s.about).c_str());
      return 0;
    }
    if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 64 || height < 64 || width > 4096 ||
          height > 4096)
        return Usage();
    } else if (a == "--notch") {
      notch = true;
    } else if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else if (screenName.empty()) {
      screenName = a;
    } else if (out.empty()) {
      out = a;
    } else {
      return Usage();
    }
  }
  const shots::Screen* screen = shots::FindScreen(screenName);
  if (!screen || out.empty()) return Usage();

  auto host = sdl::CreateHost();
  host::WindowOptions window;
  window.width = width;
  window.height = height;
  window.hidden = true;
  window.vsync = false;
  window.allowOpenUrl = false;
  window.notch = notch;
  if (!host->Open(window)) {
    engine::Log::Error("crowdrun-shots: no window with an OpenGL ES 3.0 context could be opened");
    return 1;
  }
  platform::MemorySaveStore store;
  screen->prepare(store);
  engine::World world;
  world.saveStore = &store;
  world.resources.SetRoot(assets);
  world.time.fixedStep = 1.0f / 60.0f;
  engine::Random::InitState(1);
  host->Attach(world);
  gl::GlRenderer renderer;
  if (!renderer.Init(assets)) {
    engine::Log::Error("crowdrun-shots: the renderer cannot run on this GL context");
    return 1;
  }
  world.SetRenderer(&renderer);
  renderer.SetViewport(host->drawableSize());
  host->PollEvents(world);

  content::RegisterGameScenes(world);
  if (screen->home) {
    // The first scene's services, then the home screen, as the game reaches it.
    world.LoadSceneImmediately(content::kLoadingSceneName);
    world.LoadSceneImmediately(content::kHomeSceneName);
    world.RunFrames(20);
  } else {
    content::BootGame(world);
    // The stage builder lays the road out once the track pool has filled itself.
    for (int i = 0; i < 2000; ++i) {
      const auto* builder = world.FindObjectOfType<game::BeatTrackManager>(true);
      if (builder && builder->hasSpawned()) break;
      world.RunFrames(1);
    }
    world.RunFrames(20);
  }
  screen->drive(world);
  world.RunFrames(screen->settleFrames);

  gl::Image image;
  if (!renderer.CaptureFrame(image) || !gl::WritePng(out, image)) {
    engine::Log::Error("crowdrun-shots: could not write " + out);
    return 1;
  }
  engine::Log::Info("crowdrun-shots: wrote " + out);
  return 0;
}
