#pragma once
// The road: a cubic Bézier path (PathCreator) and the builder of the road's mesh along it
// (RoadMeshCreator). Path points are in the local space of the PathCreator's transform; the road
// mesh is built in that same space, so moving the road object moves path and mesh together.
// Distances are road units measured along the curve.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/Scene.h"

namespace engine {

/// What evaluation does with a distance outside [0, length].
enum class EndOfPath : uint8_t { Stop, Loop };

/// A chain of cubic Bézier segments: anchor, control, control, anchor, control, control, anchor...
/// (3 × segments + 1 points).
class BezierPath {
 public:
  /// A straight path of one segment from (0,0,0) to (0,0,length) along +z.
  explicit BezierPath(float length = 100.0f);
  /// Takes 3n+1 points (n ≥ 1); anything else is cut down (or padded) to the nearest valid count.
  explicit BezierPath(std::vector<Vector3> points);
  // Copies keep the points but not the change listeners (they belong to the original's owner).
  BezierPath(const BezierPath& o) : points_(o.points_) {}
  BezierPath& operator=(const BezierPath& o) {
    points_ = o.points_;
    dirty_ = true;
    return *this;
  }

  int NumPoints() const { return static_cast<int>(points_.size()); }
  int NumSegments() const { return (NumPoints() - 1) / 3; }
  /// Point i (anchors at multiples of 3); i is clamped into range.
  Vector3 GetPoint(int i) const;
  /// Moves point i. The curve changes at once; listeners hear of it only through
  /// NotifyPathModified, unless `notify` is set (then it is called here).
  void MovePoint(int i, Vector3 position, bool notify = false);
  /// Replaces every point (3n+1 of them) without notifying.
  void SetPoints(std::vector<Vector3> points);
  const std::vector<Vector3>& points() const { return points_; }

  /// Tells every listener the path changed (the road rebuilds its mesh).
  void NotifyPathModified();
  EventToken AddPathModified(std::function<void()> listener);
  void RemovePathModified(EventToken token);

  /// Total length along the curve.
  float length() const;
  /// Position at a distance along the curve.
  Vector3 GetPointAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
  /// Unit tangent at a distance along the curve.
  Vector3 GetDirectionAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
  /// Position on segment `segment` at curve parameter t in [0, 1].
  Vector3 EvaluateSegment(int segment, float t) const;
  /// Derivative (not normalised) on segment `segment` at t.
  Vector3 DerivativeSegment(int segment, float t) const;

 private:
  void Rebuild() const;
  // Maps a distance to (segment, t) through the arc-length table.
  void Locate(float distance, EndOfPath end, int& segment, float& t) const;

  std::vector<Vector3> points_;
  std::vector<std::pair<EventToken, std::function<void()>>> listeners_;
  EventToken nextToken_ = 1;
  // Arc-length table, rebuilt lazily after any point moved.
  mutable std::vector<float> cumulative_;  // distance at each sample, kSamplesPerSegment per segment
  mutable bool dirty_ = true;
};

/// The road's path, on the road object.
class PathCreator final : public Behaviour<PathCreator> {
 public:
  BezierPath bezierPath;

  /// World position and unit tangent at a distance along the path.
  Vector3 WorldPointAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
  Vector3 WorldDirectionAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;

  bool WantsFrameCalls() const override { return false; }
};

/// Builds the road surface and its raised edges along the path of a PathCreator (the one on this
/// object unless `pathCreator` is set) into two child mesh renderers, "Road Surface" and
/// "Road Edges". Rebuilds when enabled, on TriggerUpdate and whenever the path notifies a change.
class RoadMeshCreator final : public Behaviour<RoadMeshCreator> {
 public:
  RoadMeshCreator() = default;
  RoadMeshCreator(const RoadMeshCreator& o);

  /// Half the width of the drivable surface. Read by steering, hazards and placement; never written by game code.
  static inline float roadWidth = 4.0f;

  float textureTiling = 1.0f;  ///< texture repeats along the whole road
  float spacing = 1.0f;        ///< distance between cross-sections
  float edgeWidth = 0.45f;     ///< width of each raised edge, outside the surface
  float edgeHeight = 0.3f;     ///< height of the edges above the surface
  float thickness = 1.2f;      ///< depth of the road's sides below the surface
  Ref<PathCreator> pathCreator;
  std::shared_ptr<Material> roadMaterial;
  std::shared_ptr<Material> edgeMaterial;

  /// Rebuilds the mesh now.
  void TriggerUpdate();
  int buildCount() const { return buildCount_; }
  const std::shared_ptr<Mesh>& surfaceMesh() const { return surface_.mesh; }
  const std::shared_ptr<Mesh>& edgeMesh() const { return edges_.mesh; }

  /// The two builders on their own, for tools and tests: the surface spans ±halfWidth at y = 0.
  static void BuildSurface(const BezierPath& path, float halfWidth, float tiling, float spacing, Mesh& out);
  static void BuildEdges(const BezierPath& path, float halfWidth, float edgeWidth, float edgeHeight, float thickness,
                         float spacing, Mesh& out);

  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void RemapRefs(const RefRemap& remap) override;

 private:
  struct Part {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    Ref<MeshRenderer> renderer;
  };
  PathCreator* ResolvePath();
  MeshRenderer& EnsureRenderer(Part& part, const char* childName, const std::shared_ptr<Material>& material);

  Part surface_;
  Part edges_;
  Ref<PathCreator> listeningTo_;
  EventToken token_ = 0;
  int buildCount_ = 0;
};

}  // namespace engine
