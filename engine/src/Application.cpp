/*
 * Hands URLs to an installed handler or else to the log, and queues closures until a thread drains
 * them.
 */
#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {

void Application::OpenURL(const std::string& url) {
  openedUrls.push_back(url);
  if (openUrl) {
    openUrl(url);
  } else {
    Log::Info("Application: open URL " + url);
  }
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping under the lock lets actions run unlocked, so one may call Enqueue without deadlock;
    // its action waits for the next Drain.
    running_.swap(queue_);
  }
  for (auto& action : running_) {
    if (action) action();
  }
  running_.clear();
}

size_t MainThreadDispatcher::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

}  // namespace engine
