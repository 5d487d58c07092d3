#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace engine {

// ---- Colliders ----

void Collider::OnEnable() { world().physics.Add(*this); }
void Collider::OnDisable() { world().physics.Remove(*this); }

Bounds BoxCollider::bounds() const {
  const Transform& t = transform();
  const Vector3 half = Scale(size * 0.5f, t.lossyScale());
  const Quaternion r = t.rotation();
  // Extents of an oriented box: the absolute rotated axes weighted by the half-size.
  const Vector3 ax = r * Vector3{half.x, 0, 0}, ay = r * Vector3{0, half.y, 0}, az = r * Vector3{0, 0, half.z};
  const Vector3 ext{std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x), std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
                    std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
  return {t.TransformPoint(center), ext};
}

Bounds SphereCollider::bounds() const {
  const Transform& t = transform();
  const Vector3 s = t.lossyScale();
  const float r = radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  return {t.TransformPoint(center), {r, r, r}};
}

// ---- World ----

PhysicsWorld::PhysicsWorld() {
  // Every layer meets every layer until the game writes its rules into the matrix.
  for (uint32_t& m : layerMask_) m = 0xffffffffu;
  bucketStart_.assign(kBuckets + 1, 0);
  bucketFill_.assign(kBuckets, 0);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  if (ignore) {
    layerMask_[a] &= ~(1u << b);
    layerMask_[b] &= ~(1u << a);
  } else {
    layerMask_[a] |= 1u << b;
    layerMask_[b] |= 1u << a;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return true;
  return (layerMask_[a] & (1u << b)) == 0;
}

void PhysicsWorld::Add(Collider& c) {
  if (c.proxy_ >= 0) return;
  c.proxy_ = static_cast<int32_t>(proxies_.size());
  Proxy p{};
  p.collider = &c;
  p.id = c.id();
  p.hasPrev = false;
  const size_t capacity = proxies_.capacity();
  proxies_.push_back(p);
  if (proxies_.capacity() != capacity) ReserveGrid();
}

void PhysicsWorld::ReserveGrid() {
  // The grid's item lists grow with the cells a frame's bodies cover, which a frame of play
  // must not find out by allocating. They are sized here instead, when the proxy array itself
  // grows (an allocation already, and rare): room for every body it can hold to cover 2 x 2
  // cells, beyond what a game frame has been seen to need (about 2 per registered body, most
  // bodies being crowd units of under a cell). A rarer frame that needs more still grows them.
  const size_t room = proxies_.capacity() * kReservedCellsPerProxy;
  bucketItems_.reserve(room);
  bucketCells_.reserve(room);
  // The same for the pairs: a crowd that reaches a wall all at once brings more touching pairs
  // and trigger events in one frame than any frame before it. One pair per body, and an enter
  // and an exit event for each, cover the frames seen in play.
  candidates_.reserve(proxies_.capacity());
  contacts_.reserve(proxies_.capacity());
  next_.reserve(proxies_.capacity());
  eventRoom_ = 2 * proxies_.capacity();
}

void PhysicsWorld::Remove(Collider& c) {
  if (c.proxy_ < 0) return;
  const int32_t i = c.proxy_;
  proxies_[i] = proxies_.back();
  proxies_[i].collider->proxy_ = i;
  proxies_.pop_back();
  c.proxy_ = -1;
}

void PhysicsWorld::ResetSweep(const Transform& root) {
  for (const auto& component : root.gameObject().components())
    if (auto* collider = dynamic_cast<Collider*>(component.get()); collider && collider->proxy_ >= 0)
      proxies_[static_cast<size_t>(collider->proxy_)].hasPrev = false;
  for (const Transform* child : root.children()) ResetSweep(*child);
}

void PhysicsWorld::Refresh(Proxy& p) {
  const Collider& col = *p.collider;
  p.layer = std::clamp(col.gameObject().layer, 0, kLayerCount - 1);
  p.shape = col.shape();
  p.prev = p.c;  // last step's centre (overwritten below on a proxy's first step)
  Vector3 pos, scale;
  col.transform().GetWorldPose(pos, p.rot, scale);
  Vector3 ext;
  if (p.shape == Collider::Shape::Box) {
    const auto& box = static_cast<const BoxCollider&>(col);
    p.c = pos + p.rot * Scale(scale, col.center);
    p.half = {std::abs(box.size.x * 0.5f * scale.x), std::abs(box.size.y * 0.5f * scale.y), std::abs(box.size.z * 0.5f * scale.z)};
    const Vector3 ax = p.rot * Vector3{p.half.x, 0, 0}, ay = p.rot * Vector3{0, p.half.y, 0}, az = p.rot * Vector3{0, 0, p.half.z};
    ext = {std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x), std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
           std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
  } else {
    const auto& sphere = static_cast<const SphereCollider&>(col);
    const bool offset = col.center.x != 0 || col.center.y != 0 || col.center.z != 0;
    p.c = offset ? pos + p.rot * Scale(scale, col.center) : pos;
    const float r = sphere.radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    p.half = {r, r, r};
    ext = p.half;
  }
  if (!p.hasPrev) {
    p.prev = p.c;
    p.hasPrev = true;
  }
  p.lo = Min(p.c, p.prev) - ext;
  p.hi = Max(p.c, p.prev) + ext;
  const float inv = 1.0f / cellSize;
  p.x0 = static_cast<int>(std::floor(p.lo.x * inv));
  p.x1 = static_cast<int>(std::floor(p.hi.x * inv));
  p.z0 = static_cast<int>(std::floor(p.lo.z * inv));
  p.z1 = static_cast<int>(std::floor(p.hi.z * inv));
}

namespace {

struct Obb {
  Vector3 c;
  Vector3 axis[3];
  Vector3 half;
};

Obb MakeObb(Vector3 c, Quaternion r, Vector3 half) {
  return {c, {r * Vector3::Right(), r * Vector3::Up(), r * Vector3::Forward()}, half};
}

bool SphereSphere(Vector3 a, float ra, Vector3 b, float rb) { return (a - b).SqrMagnitude() <= (ra + rb) * (ra + rb); }

bool SphereBox(Vector3 s, float r, const Obb& box) {
  const Vector3 d = s - box.c;
  float dist2 = 0;
  for (int i = 0; i < 3; ++i) {
    const float proj = Dot(d, box.axis[i]);
    const float excess = std::abs(proj) - box.half[i];
    if (excess > 0) dist2 += excess * excess;
  }
  return dist2 <= r * r;
}

// Separating-axis test of two oriented boxes: 3 + 3 face axes and 9 edge cross products.
bool BoxBox(const Obb& a, const Obb& b) {
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = Dot(a.axis[i], b.axis[j]);
      AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
    }
  const Vector3 d = b.c - a.c;
  const float t[3] = {Dot(d, a.axis[0]), Dot(d, a.axis[1]), Dot(d, a.axis[2])};
  for (int i = 0; i < 3; ++i) {
    const float ra = a.half[i];
    const float rb = b.half[0] * AbsR[i][0] + b.half[1] * AbsR[i][1] + b.half[2] * AbsR[i][2];
    if (std::abs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = a.half[0] * AbsR[0][j] + a.half[1] * AbsR[1][j] + a.half[2] * AbsR[2][j];
    const float rb = b.half[j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = a.half[i1] * AbsR[i2][j] + a.half[i2] * AbsR[i1][j];
      const float rb = b.half[j1] * AbsR[i][j2] + b.half[j2] * AbsR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

inline bool AabbOverlap(Vector3 alo, Vector3 ahi, Vector3 blo, Vector3 bhi) {
  return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z && blo.z <= ahi.z;
}

inline uint32_t CellHash(int cx, int cz) {
  return (static_cast<uint32_t>(cx) * 73856093u) ^ (static_cast<uint32_t>(cz) * 19349663u);
}

inline float SmallestHalf(Collider::Shape shape, Vector3 half) {
  return shape == Collider::Shape::Sphere ? half.x : std::min({half.x, half.y, half.z});
}

constexpr int kMaxCellsPerProxy = 64;

}  // namespace

bool PhysicsWorld::Touching(const Proxy& a, const Proxy& b, bool sweep) const {
  // Test along the pair's relative motion of this frame, in steps no longer than half the smaller
  // shape, so a fast unit cannot skip over a thin hazard between two frames. At most 8 sub-steps:
  // relative motion of up to 8 × the smaller half-extent per step is covered without gaps (a 0.1-thick
  // spine against a 0.25-radius unit: 0.4 road units per step, 24 u/s at 60 fps, beyond every road
  // speed); faster than that the gaps between sub-steps open and a thin pair can be missed. A pair already in
  // contact is judged at its current pose only, so it separates in the frame it moves apart.
  const Vector3 rel = sweep ? (a.c - a.prev) - (b.c - b.prev) : Vector3{};
  const float len = rel.Magnitude();
  const float smallest = std::max(1e-3f, std::min(SmallestHalf(a.shape, a.half), SmallestHalf(b.shape, b.half)));
  const int steps = len > 1e-6f ? std::min(8, static_cast<int>(std::ceil(len / smallest))) : 0;
  const Obb bo = MakeObb(b.c, b.rot, b.half);
  for (int k = 0; k <= steps; ++k) {
    const Vector3 ac = steps ? a.c - rel * (static_cast<float>(k) / static_cast<float>(steps)) : a.c;
    bool hit;
    if (a.shape == Collider::Shape::Sphere && b.shape == Collider::Shape::Sphere) {
      hit = SphereSphere(ac, a.half.x, b.c, b.half.x);
    } else if (a.shape == Collider::Shape::Sphere) {
      hit = SphereBox(ac, a.half.x, bo);
    } else if (b.shape == Collider::Shape::Sphere) {
      hit = SphereBox(b.c, b.half.x, MakeObb(ac, a.rot, a.half));
    } else {
      hit = BoxBox(MakeObb(ac, a.rot, a.half), bo);
    }
    if (hit) return true;
  }
  return false;
}

void PhysicsWorld::AddCandidate(int a, int b) {
  const Proxy& pa = proxies_[a];
  const Proxy& pb = proxies_[b];
  if (!pa.collider->isTrigger && !pb.collider->isTrigger) return;
  if (!AabbOverlap(pa.lo, pa.hi, pb.lo, pb.hi)) return;
  uint32_t ka = pa.id.index, kb = pb.id.index;
  if (ka > kb) {
    std::swap(ka, kb);
    std::swap(a, b);
  }
  candidates_.push_back({(static_cast<uint64_t>(ka) << 32) | kb, a, b});
}

void PhysicsWorld::BuildGrid(const std::vector<int>& members) {
  // Counting sort of the members into hashed x-z cells: two passes, no allocation once warm.
  std::fill(bucketFill_.begin(), bucketFill_.end(), 0);
  oversized_.clear();
  auto cells = [](const Proxy& p) { return static_cast<long>(p.x1 - p.x0 + 1) * (p.z1 - p.z0 + 1); };
  for (int m : members) {
    const Proxy& p = proxies_[m];
    if (cells(p) > kMaxCellsPerProxy) continue;
    for (int x = p.x0; x <= p.x1; ++x)
      for (int z = p.z0; z <= p.z1; ++z) ++bucketFill_[CellHash(x, z) & (kBuckets - 1)];
  }
  int sum = 0;
  for (uint64_t& word : occupied_) word = 0;
  for (int b = 0; b < kBuckets; ++b) {
    bucketStart_[b] = sum;
    sum += bucketFill_[b];
    if (bucketFill_[b]) occupied_[b >> 6] |= 1ull << (b & 63);
    bucketFill_[b] = bucketStart_[b];
  }
  bucketStart_[kBuckets] = sum;
  bucketItems_.resize(static_cast<size_t>(sum));
  bucketCells_.resize(static_cast<size_t>(sum));
  for (int m : members) {
    const Proxy& p = proxies_[m];
    if (cells(p) > kMaxCellsPerProxy) {
      oversized_.push_back(m);
      continue;
    }
    for (int x = p.x0; x <= p.x1; ++x)
      for (int z = p.z0; z <= p.z1; ++z) {
        const uint32_t h = CellHash(x, z);
        const int slot = bucketFill_[h & (kBuckets - 1)]++;
        bucketItems_[slot] = m;
        bucketCells_[slot] = h;
      }
  }
}

void PhysicsWorld::QueryGrid(int q, bool sameLayer) {
  const Proxy& p = proxies_[q];
  const long cells = static_cast<long>(p.x1 - p.x0 + 1) * (p.z1 - p.z0 + 1);
  if (cells > kMaxCellsPerProxy * 4) {
    // A huge query box: cheaper to look at every grid member once.
    for (int b = 0; b < bucketStart_[kBuckets]; ++b) {
      const int m = bucketItems_[b];
      if (m != q && (!sameLayer || m > q)) AddCandidate(q, m);
    }
  } else {
    for (int x = p.x0; x <= p.x1; ++x)
      for (int z = p.z0; z <= p.z1; ++z) {
        const uint32_t full = CellHash(x, z);
        const uint32_t h = full & (kBuckets - 1);
        if (!(occupied_[h >> 6] & (1ull << (h & 63)))) continue;
        for (int i = bucketStart_[h]; i < bucketStart_[h + 1]; ++i) {
          if (bucketCells_[i] != full) continue;
          const int m = bucketItems_[i];
          if (m != q && (!sameLayer || m > q)) AddCandidate(q, m);
        }
      }
  }
  for (int m : oversized_)
    if (m != q && (!sameLayer || m > q)) AddCandidate(q, m);
}

void PhysicsWorld::Step(std::vector<TriggerEvent>& events) {
  events.clear();
  if (events.capacity() < eventRoom_) events.reserve(eventRoom_);  // only after the proxies grew
  candidates_.clear();
  for (auto& list : byLayer_) list.clear();
  for (int i = 0; i < static_cast<int>(proxies_.size()); ++i) {
    Refresh(proxies_[i]);
    byLayer_[proxies_[i].layer].push_back(i);
  }

  for (int la = 0; la < kLayerCount; ++la) {
    if (byLayer_[la].empty()) continue;
    for (int lb = la; lb < kLayerCount; ++lb) {
      if (byLayer_[lb].empty() || GetIgnoreLayerCollision(la, lb)) continue;
      const std::vector<int>& A = byLayer_[la];
      const std::vector<int>& B = byLayer_[lb];
      if (la == lb) {
        if (A.size() <= 32) {
          for (size_t i = 0; i < A.size(); ++i)
            for (size_t j = i + 1; j < A.size(); ++j) AddCandidate(A[i], A[j]);
        } else {
          BuildGrid(A);
          for (int q : A) QueryGrid(q, true);
        }
        continue;
      }
      // Grid the smaller side and query it with the larger one: a query is one pass over the
      // members, an insertion two, so the thousands of crowd units are better as queries.
      const std::vector<int>& small = A.size() <= B.size() ? A : B;
      const std::vector<int>& big = A.size() <= B.size() ? B : A;
      if (big.size() <= 32) {
        for (int a : small)
          for (int b : big) AddCandidate(a, b);
      } else {
        BuildGrid(small);
        for (int q : big) QueryGrid(q, false);
      }
    }
  }

  std::sort(candidates_.begin(), candidates_.end());
  next_.clear();
  for (size_t i = 0; i < candidates_.size(); ++i) {
    if (i > 0 && candidates_[i].key == candidates_[i - 1].key) continue;
    const Candidate& c = candidates_[i];
    const bool wasTouching = std::binary_search(contacts_.begin(), contacts_.end(), Contact{c.key, {}, {}},
                                                [](const Contact& x, const Contact& y) { return x.key < y.key; });
    if (Touching(proxies_[c.a], proxies_[c.b], !wasTouching)) next_.push_back({c.key, proxies_[c.a].id, proxies_[c.b].id});
  }

  // Enter: touching now but not before (or before with another object in the same slot).
  // Exit: touching before, not now, and both still registered (a disabled collider leaves quietly).
  size_t i = 0, j = 0;
  auto registered = [](ObjectId id) {
    auto* c = static_cast<Collider*>(detail::ResolveObject(id));
    return c && c->proxy_ >= 0 ? c : nullptr;
  };
  while (i < contacts_.size() || j < next_.size()) {
    if (j == next_.size() || (i < contacts_.size() && contacts_[i].key < next_[j].key)) {
      Collider* a = registered(contacts_[i].a);
      Collider* b = registered(contacts_[i].b);
      if (a && b) events.push_back({Ref<Collider>(a), Ref<Collider>(b), false});
      ++i;
    } else if (i == contacts_.size() || next_[j].key < contacts_[i].key) {
      events.push_back({Ref<Collider>(static_cast<Collider*>(detail::ResolveObject(next_[j].a))),
                        Ref<Collider>(static_cast<Collider*>(detail::ResolveObject(next_[j].b))), true});
      ++j;
    } else {
      if (!(contacts_[i].a == next_[j].a) || !(contacts_[i].b == next_[j].b)) {
        events.push_back({Ref<Collider>(static_cast<Collider*>(detail::ResolveObject(next_[j].a))),
                          Ref<Collider>(static_cast<Collider*>(detail::ResolveObject(next_[j].b))), true});
      }
      ++i;
      ++j;
    }
  }
  contacts_.swap(next_);
}

}  // namespace engine
