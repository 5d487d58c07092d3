// Service stand-ins on a page without worker threads: their callbacks must still arrive later
// (never inside the call that asked), in order, on the one thread there is, and none may arrive
// after the service is gone. Run under node by ctest; the verdict comes once the event loop has
// had its turns.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "services/CallbackThread.h"
#include "services/LocalAnalyticsSdk.h"

namespace {

int passed = 0, failed = 0;
void Expect(bool ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAIL %s\n", what);
  }
}

std::vector<std::string> order;
std::unique_ptr<platform::CallbackThread> worker;
std::unique_ptr<platform::CallbackThread> doomed;
std::unique_ptr<platform::LocalAnalyticsSdk> analytics;
bool checked = false;
engine::DependencyStatus status = engine::DependencyStatus::UnavailableOther;

void Verdict(void*) {
  Expect((order == std::vector<std::string>{"a", "b", "c"}), "posted callbacks ran in order");
  Expect(worker->Idle(), "the queue is empty afterwards");
  Expect(checked && status == engine::DependencyStatus::Available, "the dependency check answered Available");
  Expect(analytics->DefaultInstance() != nullptr, "the default app is there once the check reported");
  std::printf("%d passed, %d failed\n", passed, failed);
  emscripten_force_exit(failed == 0 ? 0 : 1);
}

void AfterHold(void*) {
  Expect(!checked, "held callbacks wait");
  analytics->HoldCallbacks(false);
  emscripten_async_call(&Verdict, nullptr, 10);
}

}  // namespace

int main() {
  worker = std::make_unique<platform::CallbackThread>();
  worker->Post([] { order.push_back("a"); });
  worker->Post([] {
    order.push_back("b");
    worker->Post([] { order.push_back("c"); });  // posted from a callback: still delivered
  });
  Expect(order.empty(), "nothing runs inside Post");

  doomed = std::make_unique<platform::CallbackThread>();
  doomed->Post([] { Expect(false, "a destroyed service delivers nothing"); });
  doomed.reset();

  analytics = std::make_unique<platform::LocalAnalyticsSdk>();
  analytics->HoldCallbacks(true);
  analytics->CheckAndFixDependenciesAsync([](engine::DependencyStatus s) {
    checked = true;
    status = s;
  });
  Expect(!checked, "the dependency check answers later");
  emscripten_async_call(&AfterHold, nullptr, 10);
  emscripten_exit_with_live_runtime();
}
