// The road path (distances along a Bézier curve) and the road mesh built along it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Road.h"
#include "engine/World.h"

namespace {

using engine::BezierPath;
using engine::Vector3;

// With these control points t = 0.5 lands at z = (0 + 3*1 + 3*2 + 90) / 8 = 12.4, while half the
// distance is z = 45. A lookup that passed d / length straight to the curve as t would therefore
// fail in the middle of the list, even though both ends would agree.
TEST(BezierPath, StraightPathIsEvenlyParameterisedByDistance) {
  // Control points bunched near the start make t and distance disagree; distance lookups must not.
  BezierPath path({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 90}});
  EXPECT_NEAR(path.length(), 90.0f, 0.01f);
  // The list includes both ends because a tangent must still exist there, not just a position.
  for (float d : {0.0f, 10.0f, 45.0f, 77.5f, 90.0f}) {
    const Vector3 p = path.GetPointAtDistance(d);
    EXPECT_NEAR(p.z, d, 0.05f) << "at distance " << d;
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    const Vector3 t = path.GetDirectionAtDistance(d);
    EXPECT_NEAR(t.z, 1.0f, 1e-3f);
  }
}

TEST(BezierPath, QuarterCircleHasTheArcLengthAndTangents) {
  // The standard cubic approximation of a quarter circle of radius 10.
  const float r = 10, k = 0.5522847f * r;
  // The arc runs in the XZ plane from (10, 0, 0) to (0, 0, 10). A cubic's end tangents follow its
  // first and last control legs, so it starts along +z and ends along -x.
  BezierPath path({{r, 0, 0}, {r, 0, k}, {k, 0, r}, {0, 0, r}});
  EXPECT_NEAR(path.length(), engine::kPi * r / 2, 0.01f);
  const Vector3 mid = path.GetPointAtDistance(path.length() / 2);
  EXPECT_NEAR(std::sqrt(mid.x * mid.x + mid.z * mid.z), r, 0.01f);
  // By symmetry half the arc length falls at 45 degrees, where x and z are both about 7.07. The
  // radius check alone would accept any point on the arc.
  EXPECT_NEAR(mid.x, mid.z, 0.02f);
  const Vector3 start = path.GetDirectionAtDistance(0), end = path.GetDirectionAtDistance(path.length());
  EXPECT_NEAR(start.z, 1.0f, 1e-3f);
  EXPECT_NEAR(end.x, -1.0f, 1e-3f);
}

TEST(BezierPath, EndsClampOrLoop) {
  BezierPath path(100.0f);
  // The one-number constructor gives a straight path along +z from 0 to that length. The default
  // lookup pins -5 to 0 and 130 to 100, while Loop wraps 130 to 130 - 100 = 30.
  EXPECT_NEAR(path.GetPointAtDistance(-5).z, 0.0f, 1e-3f);
  EXPECT_NEAR(path.GetPointAtDistance(130).z, 100.0f, 1e-3f);
  EXPECT_NEAR(path.GetPointAtDistance(130, engine::EndOfPath::Loop).z, 30.0f, 0.05f);
}

TEST(BezierPath, MovingAPointChangesTheCurveButNotifiesOnlyOnRequest) {
  BezierPath path(100.0f);
  int notified = 0;
  path.AddPathModified([&] { ++notified; });
  // Index 3 is the end point of a single-segment path, so moving it along the same line changes
  // the length from 100 to 200.
  path.MovePoint(3, {0, 0, 200});
  EXPECT_NEAR(path.length(), 200.0f, 0.01f);  // the cached length follows the move
  EXPECT_EQ(notified, 0);
  path.NotifyPathModified();
  EXPECT_EQ(notified, 1);
  // Passing true makes the move itself notify, so one call adds exactly one to the count.
  path.MovePoint(3, {0, 0, 150}, true);
  EXPECT_EQ(notified, 2);
}

TEST(BezierPath, InvalidPointCountsAreRepaired) {
  // A chain of n cubic segments needs 3n + 1 points, since neighbours share an end point. Two
  // points are padded to 4, nine are cut to 7 (8 and 9 cannot complete a third segment), and 7 is
  // already valid for two segments.
  EXPECT_EQ(BezierPath(std::vector<Vector3>{{0, 0, 0}, {0, 0, 10}}).NumPoints(), 4);
  EXPECT_EQ(BezierPath(std::vector<Vector3>(9, Vector3{})).NumPoints(), 7);
  EXPECT_EQ(BezierPath(std::vector<Vector3>(7, Vector3{})).NumSegments(), 2);
}

TEST(RoadMesh, SurfaceSpansTheHalfWidthAlongTheWholePath) {
  BezierPath path(60.0f);
  engine::Mesh mesh;
  // The arguments after the path are the half-width, the number of texture repeats over the
  // length, and the section spacing.
  engine::RoadMeshCreator::BuildSurface(path, 4.0f, 6.0f, 1.0f, mesh);
  // 60 sections of 1 unit: 61 cross-sections of two vertices, two triangles per section.
  EXPECT_EQ(mesh.vertices.size(), 122u);
  EXPECT_EQ(mesh.indices.size(), 60u * 6u);
  EXPECT_NEAR(mesh.bounds.min().x, -4.0f, 1e-4f);
  EXPECT_NEAR(mesh.bounds.max().x, 4.0f, 1e-4f);
  EXPECT_NEAR(mesh.bounds.min().z, 0.0f, 1e-3f);
  EXPECT_NEAR(mesh.bounds.max().z, 60.0f, 1e-3f);
  // Texture tiling counts repeats over the whole length; faces point up.
  const float maxV = std::max_element(mesh.uv.begin(), mesh.uv.end(), [](auto a, auto b) { return a.y < b.y; })->y;
  EXPECT_NEAR(maxV, 6.0f, 1e-3f);
  for (const Vector3& n : mesh.normals) EXPECT_NEAR(n.y, 1.0f, 1e-4f);
  const auto& v = mesh.vertices;
  const auto& i = mesh.indices;
  // Swapping the two edges flips the sign of the cross product, so this pins the winding order of
  // the indices. The normals are stored separately and could point up while the triangle is wound
  // the wrong way.
  const Vector3 face = engine::Cross(v[i[2]] - v[i[0]], v[i[1]] - v[i[0]]);
  EXPECT_GT(face.y, 0.0f) << "the surface's first triangle faces down";
}

TEST(RoadMesh, CurvedRoadKeepsItsWidthAcrossTheTangent) {
  const float r = 30, k = 0.5522847f * r;
  BezierPath path({{r, 0, 0}, {r, 0, k}, {k, 0, r}, {0, 0, r}});
  engine::Mesh mesh;
  engine::RoadMeshCreator::BuildSurface(path, 4.0f, 1.0f, 1.0f, mesh);
  // Vertices come in pairs, one for each side of a cross-section, so the loop steps by two and
  // expects 2 * 4 = 8 units between them on the bend as well.
  for (size_t s = 0; s + 1 < mesh.vertices.size(); s += 2)
    EXPECT_NEAR(engine::Distance(mesh.vertices[s], mesh.vertices[s + 1]), 8.0f, 1e-3f);
}

TEST(RoadMesh, CreatorBuildsOnEnableAndRebuildsWhenThePathChanges) {
  engine::World world;
  engine::GameObject& road = world.CreateGameObject("Road");
  auto& path = road.AddComponent<engine::PathCreator>();
  // The path component is already on the object here, and the first build happens inside
  // AddComponent, with no frame update in between.
  auto& creator = road.AddComponent<engine::RoadMeshCreator>();
  ASSERT_EQ(creator.buildCount(), 1);
  EXPECT_EQ(engine::RoadMeshCreator::roadWidth, 4.0f);
  ASSERT_NE(road.transform().Find("Road Surface"), nullptr);
  ASSERT_NE(road.transform().Find("Road Edges"), nullptr);
  // Read before the move, because the rebuild changes the bounds that surfaceMesh() reports.
  const float before = creator.surfaceMesh()->bounds.max().z;

  path.bezierPath.MovePoint(3, {0, 0, 250});
  EXPECT_EQ(creator.buildCount(), 1) << "a silent move must not rebuild";
  path.bezierPath.NotifyPathModified();
  EXPECT_EQ(creator.buildCount(), 2);
  EXPECT_GT(creator.surfaceMesh()->bounds.max().z, before + 100);
  // The raised edges stand above the surface, outside its half-width.
  EXPECT_GT(creator.edgeMesh()->bounds.max().y, 0.1f);
  EXPECT_GT(creator.edgeMesh()->bounds.max().x, engine::RoadMeshCreator::roadWidth);

  // Deactivating the object stops path notifications from causing builds, but a direct
  // TriggerUpdate still builds while it is inactive, so the count goes from 2 to 3.
  road.SetActive(false);
  path.bezierPath.NotifyPathModified();
  EXPECT_EQ(creator.buildCount(), 2) << "a disabled builder stops listening";
  creator.TriggerUpdate();
  EXPECT_EQ(creator.buildCount(), 3);
}

}  // namespace
