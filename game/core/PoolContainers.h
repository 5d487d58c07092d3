#pragma once
// Containers the object pools share: a FIFO of idle handles and an O(1) set of lent ids. Both only
// grow, so a pool made with its final capacity never allocates during play.

#include <cstddef>
#include <vector>

#include "engine/GameObject.h"

namespace game {

/// First-in-first-out ring of handles. Grows by doubling, so a queue made with its final
/// capacity never allocates again.
class RefQueue {
 public:
  explicit RefQueue(int capacity) { items_.resize(static_cast<size_t>(capacity > 0 ? capacity : 1)); }
  bool empty() const { return count_ == 0; }
  int size() const { return count_; }
  void Push(engine::Ref<engine::GameObject> item);
  engine::Ref<engine::GameObject> Pop();

 private:
  std::vector<engine::Ref<engine::GameObject>> items_;
  int head_ = 0;
  int count_ = 0;
};

/// The active set: a dense list for walking plus an open-addressing index for O(1) membership.
/// Both only grow, so steady-state inserts and erases allocate nothing.
class IdSet {
 public:
  size_t size() const { return dense_.size(); }
  bool empty() const { return dense_.empty(); }
  bool Contains(engine::ObjectId id) const { return Find(id) >= 0; }
  void Insert(engine::ObjectId id);
  void Erase(engine::ObjectId id);
  const std::vector<engine::ObjectId>& items() const { return dense_; }

 private:
  static size_t Hash(engine::ObjectId id);
  int Find(engine::ObjectId id) const;  // slot index, or -1
  void Rehash(size_t slots);
  struct Slot {
    engine::ObjectId id;  // index 0: empty
    int dense = -1;
  };
  std::vector<Slot> slots_;
  std::vector<engine::ObjectId> dense_;
};

}  // namespace game
