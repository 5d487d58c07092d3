#include "engine/Object.h"

#include <algorithm>
#include <cassert>
#include <functional>

namespace engine {
namespace {

// Slots live for the whole process; a freed slot's generation moves on so old ids go stale. Freed
// slots are a min-heap, reused lowest first: the ids a world hands out then depend only on which
// slots are taken, not on the order earlier objects (or earlier worlds) gave theirs back, so the
// id-ordered contact delivery of a seeded run is the same in every process.
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is the null id
  std::vector<uint32_t> freeList;
  size_t live = 0;

  ObjectId Add(Object* o) {
    uint32_t index;
    if (!freeList.empty()) {
      std::pop_heap(freeList.begin(), freeList.end(), std::greater<>{});
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.push_back(Slot{});
    }
    slots[index].object = o;
    ++live;
    return {index, slots[index].generation};
  }

  void Remove(ObjectId id) {
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& s = slots[id.index];
    if (s.generation != id.generation) return;
    s.object = nullptr;
    ++s.generation;
    freeList.push_back(id.index);
    std::push_heap(freeList.begin(), freeList.end(), std::greater<>{});
    --live;
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

Object::Object() : id_(TheRegistry().Add(this)) {}
Object::Object(const Object&) : id_(TheRegistry().Add(this)) {}
Object::~Object() { TheRegistry().Remove(id_); }

Object* detail::ResolveObject(ObjectId id) {
  const Registry& r = TheRegistry();
  if (id.index == 0 || id.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

size_t detail::LiveObjectCount() { return TheRegistry().live; }

void RefRemap::Seal() {
  std::sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) {
    return a.first.index != b.first.index ? a.first.index < b.first.index : a.first.generation < b.first.generation;
  });
}

ObjectId RefRemap::Lookup(ObjectId from) const {
  if (!from) return {};
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), from, [](const auto& p, ObjectId id) {
    return p.first.index != id.index ? p.first.index < id.index : p.first.generation < id.generation;
  });
  if (it != pairs_.end() && it->first == from) return it->second;
  return {};
}

}  // namespace engine
