#pragma once
// A list of handlers raised with one argument: how the selector and its slots tell whoever listens
// (the selector, the home screen's header and crowd) without knowing them. A copy starts with no
// handlers, so a component copied from a template does not call the template's listeners.

#include <functional>
#include <utility>
#include <vector>

namespace game {

template <class Arg>
class FlowEvent {
 public:
  FlowEvent() = default;
  FlowEvent(const FlowEvent&) {}
  FlowEvent& operator=(const FlowEvent&) { return *this; }

  void Subscribe(std::function<void(Arg)> handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  void Raise(Arg arg) const {
    const auto snapshot = handlers_;  // a handler may subscribe more
    for (const auto& h : snapshot) h(arg);
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::function<void(Arg)>> handlers_;
};

}  // namespace game
