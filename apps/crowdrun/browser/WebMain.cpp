// crowdrun in a browser page: the same App as the windowed game, ticked by the browser's animation
// frames through the web host. Options come from the page's address (?units=1000&notch&seed=7;
// ?demo for the decorative demo road instead of the game).
#include <cstdlib>
#include <memory>
#include <string>

#include "browser/PageStateSource.h"
#include "content/scenes/GameScene.h"
#include "engine/Log.h"
#include "save/MirroredSaveStore.h"
#include "src/App.h"
#include "web/ConsoleLog.h"
#include "web/LocalStorageMirror.h"
#include "web/PageState.h"
#include "web/WebHost.h"

namespace {

// Only these options are read from the address; anything else is ignored with a warning, so a
// link cannot point the game at other files or folders.
void Parse(int argc, char** argv, crowdrun::AppOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    char* end = nullptr;
    if (a == "--units" && v) {
      const long n = std::strtol(v, &end, 10);
      if (end && *end == '\0' && n >= 0 && n <= 5000) o.units = static_cast<int>(n);
      ++i;
    } else if (a == "--seed" && v) {
      const unsigned long long n = std::strtoull(v, &end, 10);
      if (end && *end == '\0') o.seed = n;
      ++i;
    } else if (a == "--demo") {
      o.scene = "Demo";
    } else if (a == "--notch") {
      o.notch = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else {
      engine::Log::Warning("crowdrun: ignoring page option '" + a + "'");
    }
  }
}

// Everything the page runs on. Made once and never destroyed: the page lives until the tab closes.
struct Page {
  std::unique_ptr<host::Host> host = web::CreateHost();
  web::LocalStorageMirror mirror;
  std::unique_ptr<platform::MirroredSaveStore> saveStore;
  std::unique_ptr<crowdrun::App> app;
  crowdrun_web::FrameFigures figures;
  double frameMsSum = 0;
  int frameMsCount = 0;

  bool Tick() {
    const bool more = app->Tick();
    engine::World& world = app->world();
    crowdrun_web::AccumulateDistance(world, figures);
    frameMsSum += app->lastFrameMs();
    if (++frameMsCount == 30) {  // the hook reports the average of the last 30 ticks
      figures.frameMs = static_cast<float>(frameMsSum / frameMsCount);
      frameMsSum = 0;
      frameMsCount = 0;
    }
    figures.drawCalls = app->drawCalls();
    ++figures.frames;
    web::NotifyFrameDrawn();
    return more;
  }
};

}  // namespace

int main(int argc, char** argv) {
  web::InstallConsoleLog();
  auto* page = new Page;  // lives as long as the page

  // The SQLite store on the page's memory file system, each save mirrored to local storage.
  platform::SqliteSaveStoreOptions save;
  save.directory = "/save";
  save.errorSink = [](std::string_view line) { engine::Log::Error(line); };
  page->saveStore = std::make_unique<platform::MirroredSaveStore>(save, page->mirror);

  crowdrun::AppOptions options;
  options.assets = "/assets";  // packed with the page
  options.saveStore = page->saveStore.get();
  // A link opens straight into a run: the game scene, after the loading scene's services, with its
  // full-screen "TAP TO START".
  options.scene = content::kGameSceneName;
  Parse(argc, argv, options);
  // The page has no worker threads (they would need cross-origin isolation): the service
  // stand-ins' callback threads deliver from later event-loop tasks on this thread instead, and the
  // game hands them to its dispatcher as it does a worker's. Reachability comes from the browser's
  // online state (the web host), not from the OS stand-in.
  page->app = std::make_unique<crowdrun::App>(*page->host, options);
  if (!page->app->Start()) {
    web::ShowPageMessage("This browser cannot show the game: it needs WebGL2.");
    return page->app->exitCode();
  }
  web::SetPageStateSource([page](web::PageState& s) {
    crowdrun_web::FillPageState(page->app->world(), page->saveStore.get(), page->figures, s);
  });
  page->host->Run([page] { return page->Tick(); });
  return 0;
}
