/*
 * Threads a doubly linked list through a vector by index, so nodes_ can grow without breaking
 * links, while byId_ finds a unit's node. Register must come before PushBack, which links the node
 * at tail_. Remove joins the neighbours and keeps the node for the next loan.
 */
#include "game/crowd/LentList.h"

namespace game {

using engine::ObjectId;

void LentList::Reserve(int units) {
  if (units <= 0) return;
  nodes_.reserve(static_cast<size_t>(units));
  byId_.reserve(static_cast<size_t>(units));
}

void LentList::Register(ObjectId id) {
  if (!id || Node(id) >= 0) return;
  byId_.emplace(Key(id), static_cast<int>(nodes_.size()));
  nodes_.push_back({id});
}

int LentList::Node(ObjectId id) const {
  if (!id) return -1;
  const auto it = byId_.find(Key(id));
  return it == byId_.end() ? -1 : it->second;
}

bool LentList::Contains(ObjectId id) const {
  const int n = Node(id);
  return n >= 0 && nodes_[static_cast<size_t>(n)].linked;
}

bool LentList::PushBack(ObjectId id) {
  const int n = Node(id);
  if (n < 0) return false;
  NodeData& node = nodes_[static_cast<size_t>(n)];
  if (node.linked) return false;
  node.linked = true;
  // Overwrites the links an earlier Remove left readable.
  node.prev = tail_;
  node.next = -1;
  if (tail_ >= 0) nodes_[static_cast<size_t>(tail_)].next = n;
  else head_ = n;
  tail_ = n;
  ++size_;
  return true;
}

bool LentList::Remove(ObjectId id) {
  const int n = Node(id);
  if (n < 0) return false;
  NodeData& node = nodes_[static_cast<size_t>(n)];
  if (!node.linked) return false;
  // With A, B, C lent, removing B joins A and C; removing A instead moves head_ to B.
  if (node.prev >= 0) nodes_[static_cast<size_t>(node.prev)].next = node.next;
  else head_ = node.next;
  if (node.next >= 0) nodes_[static_cast<size_t>(node.next)].prev = node.prev;
  else tail_ = node.prev;
  // The links stay readable, so a walk that just removed this node can still step past it.
  node.linked = false;
  --size_;
  return true;
}

// Does not test linked: after C is removed from A, B, C, this still gives B, until C is lent
// again.
ObjectId LentList::Previous(ObjectId id) const {
  const int n = Node(id);
  if (n < 0) return {};
  const int p = nodes_[static_cast<size_t>(n)].prev;
  return p >= 0 ? nodes_[static_cast<size_t>(p)].id : ObjectId{};
}

ObjectId LentList::Next(ObjectId id) const {
  const int n = Node(id);
  if (n < 0) return {};
  const int x = nodes_[static_cast<size_t>(n)].next;
  return x >= 0 ? nodes_[static_cast<size_t>(x)].id : ObjectId{};
}

}  // namespace game
