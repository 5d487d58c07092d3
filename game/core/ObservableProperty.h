#pragma once
// A value that tells its subscribers after it changes. Setting the same value again is silent.
//
// Notifying copies nothing (a crowd count changes hundreds of times at a wall). Subscribers may
// subscribe, unsubscribe (themselves or others) or set the value again while being notified:
//  * one unsubscribed during a notification is not called afterwards, in this round or any round
//    still running further out;
//  * one subscribed during a notification is first called by a change after every running round
//    has finished;
//  * setting the value from a subscriber runs a nested round at once, then the outer round goes on.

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
    Round round(*this);
    // While any round runs, entries are neither inserted nor erased (see Subscribe, Unsubscribe),
    // so indices hold and a callable is never moved while it runs.
    const size_t count = subscribers_.size();
    for (size_t i = 0; i < count; ++i) {
      const Entry& e = subscribers_[i];
      if (e.token != kGone && e.callback) e.callback();
    }
  }

  /// `OnValueChanged += cb`; keep the token to unsubscribe.
  Token Subscribe(Callback cb) {
    (rounds_ > 0 ? joining_ : subscribers_).push_back({next_, std::move(cb)});
    return next_++;
  }
  void Unsubscribe(Token token) {
    if (token == kGone) return;
    auto matches = [token](const Entry& e) { return e.token == token; };
    std::erase_if(joining_, matches);
    if (rounds_ == 0) {
      std::erase_if(subscribers_, matches);
      return;
    }
    // Its callable may be the one running: only mark it; it is dropped once every round is over.
    for (Entry& e : subscribers_)
      if (e.token == token) e.token = kGone;
  }
  size_t subscriberCount() const {
    size_t n = joining_.size();
    for (const Entry& e : subscribers_) n += e.token != kGone;
    return n;
  }

 private:
  static constexpr Token kGone = 0;  // tokens start at 1
  struct Entry {
    Token token;
    Callback callback;
  };
  // Counts the running rounds; the last one to end settles what happened meanwhile (also when a
  // subscriber throws).
  struct Round {
    explicit Round(ObservableProperty& p) : property(p) { ++property.rounds_; }
    ~Round() {
      if (--property.rounds_ == 0) property.Settle();
    }
    Round(const Round&) = delete;
    Round& operator=(const Round&) = delete;
    ObservableProperty& property;
  };
  void Settle() {
    std::erase_if(subscribers_, [](const Entry& e) { return e.token == kGone; });
    for (Entry& e : joining_) subscribers_.push_back(std::move(e));
    joining_.clear();
  }

  T value_;
  std::vector<Entry> subscribers_;
  std::vector<Entry> joining_;  // subscribed during a round; they join when the last round ends
  int rounds_ = 0;
  Token next_ = 1;
};

}  // namespace game
