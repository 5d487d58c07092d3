#pragma once
// A value that tells its subscribers after it changes. Setting the same value again is silent.

#include <functional>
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
  void SetValue(T v) {
    if (v == value_) return;
    value_ = std::move(v);
    // Subscribers may subscribe, unsubscribe or set the value again while being notified.
    const auto snapshot = subscribers_;
    for (const auto& [token, cb] : snapshot)
      if (cb) cb();
  }

  /// `OnValueChanged += cb`; keep the token to unsubscribe.
  Token Subscribe(Callback cb) {
    subscribers_.emplace_back(next_, std::move(cb));
    return next_++;
  }
  void Unsubscribe(Token token) {
    std::erase_if(subscribers_, [token](const auto& p) { return p.first == token; });
  }
  size_t subscriberCount() const { return subscribers_.size(); }

 private:
  T value_;
  std::vector<std::pair<Token, Callback>> subscribers_;
  Token next_ = 1;
};

}  // namespace game
