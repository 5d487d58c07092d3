#pragma once
// Trigger physics: box and sphere colliders, a layer collision matrix, enter/exit events.
// Nothing is simulated; rigid bodies only hold velocities. Contacts are found for objects moved
// by any means (transforms, tweens, reparenting) and are swept over the frame's motion so a small
// collider does not pass through a thin one at road speed. Placing an object (a restart, a pooled
// unit put on its spiral slot, a landing) is not motion: ResetSweep tells the step so, and the next
// step tests that object at its new pose only.
//
// The step gathers events into a reused buffer; World delivers them after the step, before Update,
// skipping any whose colliders were disabled, deactivated or destroyed meanwhile.

#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

class PhysicsWorld;

/// Base of the collider shapes. Registers with the physics world while enabled and active.
class Collider : public Component {
 public:
  enum class Shape : uint8_t { Box, Sphere };
  explicit Collider(Shape shape) : shape_(shape) {}
  Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center), shape_(o.shape_) {}
  Shape shape() const { return shape_; }
  bool isTrigger = true;
  Vector3 center;  ///< local offset of the shape's centre

  /// World-space axis-aligned bounds of the shape at its current pose.
  virtual Bounds bounds() const = 0;
  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  Shape shape_;
  int32_t proxy_ = -1;  // index in the physics world's proxy array while registered
};

/// An oriented box of `size` (local units) around `center`.
class BoxCollider final : public Behaviour<BoxCollider, Collider> {
 public:
  BoxCollider() : Behaviour(Shape::Box) {}
  Vector3 size = Vector3::One();
  Bounds bounds() const override;
};

/// A sphere of `radius` (local units, scaled by the largest world scale axis) around `center`.
class SphereCollider final : public Behaviour<SphereCollider, Collider> {
 public:
  SphereCollider() : Behaviour(Shape::Sphere) {}
  float radius = 0.5f;
  Bounds bounds() const override;
};

/// Holds velocities for code that resets them; nothing integrates them.
class Rigidbody final : public Behaviour<Rigidbody> {
 public:
  Vector3 velocity;
  Vector3 angularVelocity;
  bool isKinematic = true;
  bool useGravity = false;
  bool WantsFrameCalls() const override { return false; }
};

struct TriggerEvent {
  Ref<Collider> a;
  Ref<Collider> b;
  bool enter = true;  ///< false: exit
};

class PhysicsWorld {
 public:
  static constexpr int kLayerCount = 32;
  PhysicsWorld();

  /// Whether colliders on layers `a` and `b` ignore each other (symmetric). A new world has no
  /// rule: every layer meets every layer until the game writes its own.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  /// Marks every registered collider in `root`'s tree as placed rather than moved since the last
  /// step: the next step tests it only where it is then, so a teleport fires no trigger along the jump.
  /// Call it after placing; real motion keeps its sweep.
  void ResetSweep(const Transform& root);

  /// Finds the contacts of this frame; appends enter and exit events to `events` (cleared first).
  void Step(std::vector<TriggerEvent>& events);
  int registeredCount() const { return static_cast<int>(proxies_.size()); }
  /// Pairs in contact after the last step.
  int contactCount() const { return static_cast<int>(contacts_.size()); }

  /// Broadphase cell edge in world units (about twice a crowd unit's size).
  float cellSize = 1.0f;

 private:
  friend class Collider;
  struct Proxy {
    Collider* collider;
    ObjectId id;
    int layer;
    Collider::Shape shape;
    Vector3 c;          // world centre now
    Vector3 prev;       // world centre at the last step
    Quaternion rot;     // box orientation
    Vector3 half;       // box half-size in world units; x is the radius for spheres
    Vector3 lo, hi;     // bounds swept from the last step's pose to this one
    int x0, x1, z0, z1; // broadphase cells covered by lo..hi
    bool hasPrev;
  };
  struct Candidate {
    uint64_t key;
    int a, b;
    bool operator<(const Candidate& o) const { return key < o.key; }
  };
  struct Contact {
    uint64_t key;
    ObjectId a, b;
  };
  void Add(Collider& c);
  void Remove(Collider& c);
  void Refresh(Proxy& p);
  bool Touching(const Proxy& a, const Proxy& b, bool sweep) const;
  void ReserveGrid();
  void BuildGrid(const std::vector<int>& members);
  void QueryGrid(int proxy, bool sameLayer);
  void AddCandidate(int a, int b);

  uint32_t layerMask_[kLayerCount];  // bit j of layer i: i and j collide
  std::vector<Proxy> proxies_;
  // Scratch reused by every step, so a steady frame allocates nothing.
  std::vector<int> byLayer_[kLayerCount];
  static constexpr int kBuckets = 16384;
  std::vector<int> bucketStart_;
  uint64_t occupied_[kBuckets / 64] = {};  // one bit per bucket: an empty one is skipped from L1
  std::vector<int> bucketFill_;
  static constexpr size_t kReservedCellsPerProxy = 4;  // grid room per proxy slot (8 bytes a cell)
  size_t eventRoom_ = 0;  // trigger events a step's caller has room for, set with the grid's room
  std::vector<int> bucketItems_;
  std::vector<uint32_t> bucketCells_;  // the full cell hash of each item, to skip bucket collisions
  std::vector<int> oversized_;   // members spanning too many cells, tested against everyone
  std::vector<Candidate> candidates_;
  std::vector<Contact> contacts_;  // pairs touching after the last step, by key
  std::vector<Contact> next_;
};

}  // namespace engine
