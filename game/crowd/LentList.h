#pragma once
// The unit pool's list of units on loan, in the order they were handed out.
//
// Every unit the pool ever creates gets a permanent node here when it is made (units are never
// destroyed by the pool), so lending and returning only link and unlink that node: append, remove
// and the membership test are O(1), and a thousand units dying at the walls in one frame cost a
// thousand steps, not a million. The order is kept exactly, because returning everything walks
// from the last unit handed out to the first.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"

namespace game {

class LentList {
 public:
  /// Gives `id` (a unit just created) its node; not yet on loan. Registering twice is a no-op.
  void Register(engine::ObjectId id);
  bool IsRegistered(engine::ObjectId id) const { return Node(id) >= 0; }
  /// Appends a registered unit at the end (it was just handed out); false when it is unknown or already there.
  bool PushBack(engine::ObjectId id);
  /// Takes a unit off the list wherever it stands; false when it was not on it.
  bool Remove(engine::ObjectId id);
  bool Contains(engine::ObjectId id) const;
  /// Units on loan.
  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  /// Units ever registered.
  int registered() const { return static_cast<int>(nodes_.size()); }

  /// The unit handed out last, then the one before it, ...: `Last()` then `Previous(id)` until an
  /// empty id. Removing the unit just visited is allowed while walking.
  engine::ObjectId Last() const { return tail_ >= 0 ? nodes_[static_cast<size_t>(tail_)].id : engine::ObjectId{}; }
  engine::ObjectId Previous(engine::ObjectId id) const;
  engine::ObjectId First() const { return head_ >= 0 ? nodes_[static_cast<size_t>(head_)].id : engine::ObjectId{}; }
  engine::ObjectId Next(engine::ObjectId id) const;

  /// Reserves room for `units` registrations, so creating them later allocates only the units themselves.
  void Reserve(int units);

 private:
  struct NodeData {
    engine::ObjectId id;
    int prev = -1;
    int next = -1;
    bool linked = false;
  };
  static uint64_t Key(engine::ObjectId id) { return (static_cast<uint64_t>(id.generation) << 32) | id.index; }
  int Node(engine::ObjectId id) const;

  std::vector<NodeData> nodes_;
  std::unordered_map<uint64_t, int> byId_;
  int head_ = -1;
  int tail_ = -1;
  int size_ = 0;
};

}  // namespace game
