#include "game/core/PoolContainers.h"

#include <cassert>
#include <cstdint>

namespace game {

using engine::GameObject;
using engine::ObjectId;
using engine::Ref;

void RefQueue::Push(Ref<GameObject> item) {
  if (count_ == static_cast<int>(items_.size())) {
    // Unroll the ring into a buffer twice the size; only an expansion past the made-ahead size gets here.
    std::vector<Ref<GameObject>> grown(items_.size() * 2);
    const size_t size = items_.size();
    for (int i = 0; i < count_; ++i) grown[static_cast<size_t>(i)] = items_[(static_cast<size_t>(head_ + i)) % size];
    items_.swap(grown);
    head_ = 0;
  }
  items_[static_cast<size_t>((head_ + count_) % static_cast<int>(items_.size()))] = item;
  ++count_;
}

Ref<GameObject> RefQueue::Pop() {
  assert(count_ > 0);
  Ref<GameObject> item = items_[static_cast<size_t>(head_)];
  items_[static_cast<size_t>(head_)].Reset();
  head_ = (head_ + 1) % static_cast<int>(items_.size());
  --count_;
  return item;
}

size_t IdSet::Hash(ObjectId id) {
  uint64_t h = (static_cast<uint64_t>(id.generation) << 32) | id.index;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<size_t>(h);
}

int IdSet::Find(ObjectId id) const {
  if (slots_.empty() || !id) return -1;
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(id) & mask;; i = (i + 1) & mask) {
    if (!slots_[i].id) return -1;
    if (slots_[i].id == id) return static_cast<int>(i);
  }
}

void IdSet::Rehash(size_t slotCount) {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(slotCount, Slot{});
  const size_t mask = slotCount - 1;
  for (const Slot& s : old) {
    if (!s.id) continue;
    size_t i = Hash(s.id) & mask;
    while (slots_[i].id) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void IdSet::Insert(ObjectId id) {
  if (!id || Contains(id)) return;
  // Kept at most half full, so probes stay short.
  if ((dense_.size() + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 1024 : slots_.size() * 2);
  const size_t mask = slots_.size() - 1;
  size_t i = Hash(id) & mask;
  while (slots_[i].id) i = (i + 1) & mask;
  slots_[i] = {id, static_cast<int>(dense_.size())};
  dense_.push_back(id);
}

void IdSet::Erase(ObjectId id) {
  int found = Find(id);
  if (found < 0) return;
  // Swap the last dense entry into the hole and repoint its slot.
  const int hole = slots_[static_cast<size_t>(found)].dense;
  const ObjectId last = dense_.back();
  dense_[static_cast<size_t>(hole)] = last;
  dense_.pop_back();
  if (last != id) slots_[static_cast<size_t>(Find(last))].dense = hole;
  // Backward-shift deletion keeps every probe chain unbroken without tombstones.
  const size_t mask = slots_.size() - 1;
  size_t gap = static_cast<size_t>(found);
  slots_[gap] = Slot{};
  for (size_t i = (gap + 1) & mask; slots_[i].id; i = (i + 1) & mask) {
    const size_t home = Hash(slots_[i].id) & mask;
    // Move the entry back when its home is not in the cyclic range (gap, i].
    const bool homeInRange = gap <= i ? (home > gap && home <= i) : (home > gap || home <= i);
    if (!homeInRange) {
      slots_[gap] = slots_[i];
      slots_[i] = Slot{};
      gap = i;
    }
  }
}

}  // namespace game
