/*
 * Turns a path into two meshes, the driving surface and the raised edges with their underside, and
 * shows them through child objects. Enabling the component subscribes it to the path and builds at
 * once; later path notifications run the same TriggerUpdate. The meshes are refilled in place,
 * while the child renderers are found or created on demand.
 */
#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Road.h"
#include "engine/World.h"

namespace engine {
namespace {

// Evenly spaced cross-sections along the path: centre points and flat sideways directions.
// The road is kept level across its width (no banking), which is what steering expects.
void Sample(const BezierPath& path, float spacing, std::vector<Vector3>& centre, std::vector<Vector3>& right) {
  const float total = path.length();
  // Rounding up keeps the real step no longer than asked: length 10 with spacing 3 gives 4 steps
  // of 2.5 and 5 cross-sections. The lower bound of 0.05 prevents a division by zero.
  const int steps = std::max(1, static_cast<int>(std::ceil(total / std::max(spacing, 0.05f))));
  centre.resize(static_cast<size_t>(steps + 1));
  right.resize(static_cast<size_t>(steps + 1));
  for (int i = 0; i <= steps; ++i) {
    const float d = total * static_cast<float>(i) / static_cast<float>(steps);
    centre[static_cast<size_t>(i)] = path.GetPointAtDistance(d);
    Vector3 r = Cross(Vector3::Up(), path.GetDirectionAtDistance(d));
    r.y = 0;
    r = r.Normalized();
    // A vertical stretch has no sideways direction, as its cross product with up is zero, so a
    // fixed one stands in.
    right[static_cast<size_t>(i)] = r.SqrMagnitude() > 0 ? r : Vector3::Right();
  }
}

}  // namespace

// The subscription and its token are not copied either; the copy registers itself in its own
// OnEnable.
RoadMeshCreator::RoadMeshCreator(const RoadMeshCreator& o)
    : Behaviour<RoadMeshCreator>(o),
      textureTiling(o.textureTiling),
      spacing(o.spacing),
      edgeWidth(o.edgeWidth),
      edgeHeight(o.edgeHeight),
      thickness(o.thickness),
      pathCreator(o.pathCreator),
      roadMaterial(o.roadMaterial),
      edgeMaterial(o.edgeMaterial) {
  // Fresh meshes: a copied road must never rebuild the original's geometry.
  surface_.renderer = o.surface_.renderer;
  edges_.renderer = o.edges_.renderer;
}

void RoadMeshCreator::BuildSurface(const BezierPath& path, float halfWidth, float tiling, float spacing, Mesh& out) {
  std::vector<Vector3> centre, right;
  Sample(path, spacing, centre, right);
  out.Clear();
  out.name = "Road Surface";
  out.AppendRibbon(centre, right, Vector3::Up(), {-halfWidth, 0}, {halfWidth, 0}, {0, 1}, tiling);
  out.RecalculateBounds();
  out.MarkModified();
}

void RoadMeshCreator::BuildEdges(const BezierPath& path, float halfWidth, float edgeWidth, float edgeHeight,
                                 float thickness, float spacing, Mesh& out) {
  std::vector<Vector3> centre, right;
  // Same path and spacing as BuildSurface, so the kerbs' cross-sections meet the surface's border.
  Sample(path, spacing, centre, right);
  out.Clear();
  out.name = "Road Edges";
  // Half width 3, edge width 0.5, height 0.2 and thickness 0.4 put a kerb between 3 and 3.5
  // sideways, from -0.4 up to 0.2. The factor s mirrors it to the other side.
  const float w = halfWidth, e = halfWidth + edgeWidth, h = edgeHeight, b = -thickness;
  const Color top = Color::White();
  const Color side{0.82f, 0.84f, 0.92f, 1};
  const Color wall{0.55f, 0.58f, 0.72f, 1};
  const float tiling = std::max(1.0f, path.length() / 2.0f);
  for (float s : {1.0f, -1.0f}) {
    out.AppendRibbon(centre, right, Vector3::Up(), {s * w, h}, {s * e, h}, {0, 1}, tiling, top);        // kerb top
    out.AppendRibbon(centre, right, Vector3::Up(), {s * w, 0}, {s * w, h}, {-s, 0}, tiling, side);      // faces the road
    out.AppendRibbon(centre, right, Vector3::Up(), {s * e, h}, {s * e, b}, {s, 0}, tiling, wall);       // outer side
  }
  out.AppendRibbon(centre, right, Vector3::Up(), {-e, b}, {e, b}, {0, -1}, 1.0f, wall);                 // underside
  out.RecalculateBounds();
  out.MarkModified();
}

PathCreator* RoadMeshCreator::ResolvePath() {
  if (PathCreator* p = pathCreator.get()) return p;
  return GetComponent<PathCreator>();
}

// Looks for the remembered renderer, then for a child of that name, and creates one only if both
// fail, so repeated builds don't pile up children. A null material leaves the renderer's current
// one in place.
MeshRenderer& RoadMeshCreator::EnsureRenderer(Part& part, const char* childName, const std::shared_ptr<Material>& material) {
  MeshRenderer* r = part.renderer.get();
  if (!r) {
    Transform* child = transform().Find(childName);
    GameObject& holder = child ? child->gameObject() : world().CreateGameObject(childName, transform());
    r = holder.GetComponent<MeshRenderer>();
    if (!r) r = &holder.AddComponent<MeshRenderer>();
    part.renderer = r;
  }
  if (material) r->material = material;
  r->mesh = part.mesh;
  return *r;
}

void RoadMeshCreator::TriggerUpdate() {
  PathCreator* path = ResolvePath();
  // Returning here leaves the earlier meshes and buildCount_ as they were.
  if (!path) {
    Log::Warning("RoadMeshCreator: no PathCreator on '" + gameObject().name + "'; the road is not built");
    return;
  }
  // roadWidth is passed as the half width: a value of 3 makes a surface 6 wide.
  BuildSurface(path->bezierPath, roadWidth, textureTiling, spacing, *surface_.mesh);
  BuildEdges(path->bezierPath, roadWidth, edgeWidth, edgeHeight, thickness, spacing, *edges_.mesh);
  EnsureRenderer(surface_, "Road Surface", roadMaterial);
  EnsureRenderer(edges_, "Road Edges", edgeMaterial);
  ++buildCount_;
}

void RoadMeshCreator::OnEnable() {
  if (PathCreator* path = ResolvePath()) {
    listeningTo_ = path;
    token_ = path->bezierPath.AddPathModified([this] { TriggerUpdate(); });
  }
  TriggerUpdate();
}

// Uses the remembered path rather than resolving again, since pathCreator may have changed since
// OnEnable. The listener captures this, so it must not outlive the enabled state.
void RoadMeshCreator::OnDisable() {
  if (PathCreator* path = listeningTo_.get()) path->bezierPath.RemovePathModified(token_);
  listeningTo_.Reset();
  token_ = 0;
}

void RoadMeshCreator::RemapRefs(const RefRemap& remap) {
  remap(pathCreator);
  remap(surface_.renderer);
  remap(edges_.renderer);
}

}  // namespace engine
