// The web save store in a real browser: the SQLite store on the page's memory file system,
// mirrored to local storage. Every load of the page counts one visit: it reads what the last
// visit saved and saves the next count. The end-to-end test loads it in Chromium, reloads it,
// damages the stored copy and fills the storage quota, and reads the outcome from
// window.saveCheck.
#include <emscripten.h>

#include <string>

#include "save/MirroredSaveStore.h"
#include "web/LocalStorageMirror.h"

namespace {

// Each visit's marker is longer than the last, so every save file is larger than the one before
// it: a storage that is full cannot take the next one by reusing the old one's room.
std::string Marker(int visit) { return "visit " + std::to_string(visit) + std::string(static_cast<size_t>(visit) * 2048, '.'); }

EM_JS(void, crowdrun_save_check_report, (int visits, int restored, int saved, const char* error, const char* log), {
  window.saveCheck = {
    visits: visits, restored: restored !== 0, saved: saved !== 0,
    error: UTF8ToString(error), log: UTF8ToString(log)
  };
});

}  // namespace

int main() {
  web::LocalStorageMirror mirror;
  std::string log;
  platform::SqliteSaveStoreOptions options;
  options.directory = "/save";
  options.errorSink = [&log](std::string_view line) { log.append(line).append("\n"); };
  platform::MirroredSaveStore store(options, mirror);

  const int visits = store.LoadOr("visits", int32_t{0});
  // What the last visit wrote alongside the count must come back with it, type and all.
  const bool restored = visits == 0 || (store.LoadOr("marker", std::string()) == Marker(visits) &&
                                         store.LoadOr("share", 0.0f) == 1.0f / static_cast<float>(visits));
  const int next = visits + 1;
  // The growing marker first: when storage is full it is the save that fails, and the count after
  // it is not attempted, so the stored visit stays whole.
  engine::SaveStatus status = store.Save("marker", Marker(next));
  if (status.ok()) status = store.Save("share", 1.0f / static_cast<float>(next));
  if (status.ok()) status = store.Save("visits", int32_t{next});
  crowdrun_save_check_report(next, restored ? 1 : 0, status.ok() ? 1 : 0, status.error.c_str(), log.c_str());
  return 0;
}
