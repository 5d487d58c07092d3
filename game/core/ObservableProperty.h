#pragma once
// A value that tells its subscribers after it changes. Setting the same value again is silent.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace game {

template <class T>
class ObservableProperty {
 public:
  using Callback = std::function<void()>;
  using Token = int;

  explicit ObservableProperty(T initialValue = T{}) : value_(std::move(initialValue)) {}

  const T& Value() const { return value_; }
  /// Stores `v` and notifies every subscriber in subscription order, unless `v` equals the current value.
  /// Subscribers may subscribe (heard from the next change on), unsubscribe (themselves or others:
  /// not called any more, also in this round) or set the value again (a nested round) while being
  /// notified. A round copies nothing and allocates nothing: a crowd's count changes hundreds of
  /// times in a frame when units die at the walls.
  void SetValue(T v) {
    if (v == value_) return;
    value_ = std::move(v);
    ++notifying_;
    const size_t count = subscribers_.size();
    for (size_t i = 0; i < count; ++i) {
      // Held for the call: a subscriber that unsubscribes itself keeps running on a live callable.
      std::shared_ptr<const Callback> cb = subscribers_[i].callback;
      if (cb && *cb) (*cb)();
    }
    if (--notifying_ == 0 && removedDuringRound_) {
      std::erase_if(subscribers_, [](const Entry& e) { return !e.callback; });
      removedDuringRound_ = false;
    }
  }

  /// `OnValueChanged += cb`; keep the token to unsubscribe.
  Token Subscribe(Callback cb) {
    subscribers_.push_back({next_, std::make_shared<const Callback>(std::move(cb))});
    return next_++;
  }
  void Unsubscribe(Token token) {
    for (Entry& e : subscribers_) {
      if (e.token != token || !e.callback) continue;
      if (notifying_ > 0) {
        // Entries keep their places until the round ends, so the round's walk stays in step.
        e.callback.reset();
        removedDuringRound_ = true;
      } else {
        std::erase_if(subscribers_, [token](const Entry& x) { return x.token == token; });
      }
      return;
    }
  }
  size_t subscriberCount() const {
    size_t n = 0;
    for (const Entry& e : subscribers_) n += e.callback ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    Token token;
    std::shared_ptr<const Callback> callback;  // empty once unsubscribed during a round
  };
  T value_;
  std::vector<Entry> subscribers_;
  Token next_ = 1;
  int notifying_ = 0;
  bool removedDuringRound_ = false;
};

}  // namespace game
