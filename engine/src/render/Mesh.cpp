// Procedural meshes: the shapes the road, its props and the gates are built from.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/Render.h"

namespace engine {
namespace {

// A quad whose winding is chosen so that its computed normal points along `facing`.
void QuadFacing(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 facing, Color color,
                Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 1}) {
  // Uses the same cross product as AddQuad, so the sign predicts the normal AddQuad will compute.
  // Reversing the order keeps uv0 at a and uv1 at c but swaps the texture corners of b and d.
  if (Dot(Cross(c - a, b - a), facing) < 0) {
    mesh.AddQuad(a, d, c, b, color, uv0, uv1);
  } else {
    mesh.AddQuad(a, b, c, d, color, uv0, uv1);
  }
}

// One face of a box: centre, normal and the half-extents along the face's up direction.
void BoxFace(Mesh& mesh, Vector3 centre, Vector3 normal, Vector3 up, float halfRight, float halfUp) {
  // Gives the right-hand direction as seen from outside: normal (0, 0, -1) with up (0, 1, 0)
  // yields (1, 0, 0). up and normal must be perpendicular unit vectors, or the face is skewed or
  // resized.
  const Vector3 right = Cross(up, -normal);
  const Vector3 r = right * halfRight, u = up * halfUp;
  mesh.AddQuad(centre - r - u, centre + r - u, centre + r + u, centre - r + u);
}

}  // namespace

// One atomic counter serves all meshes, so two meshes never get the same number even when built on
// different threads. The first number handed out is 1.
uint64_t Mesh::NextVersion() {
  static std::atomic<uint64_t> counter{1};
  return counter.fetch_add(1);
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  indices.clear();
  // Old bounds would still describe the removed geometry; the name is kept.
  bounds = {};
  MarkModified();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  // Starting from a real vertex, not from zero, keeps the origin out of the box of a mesh that
  // lies far from it.
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = Min(lo, v);
    hi = Max(hi, v);
  }
  bounds = Bounds::FromMinMax(lo, hi);
}

// Sums the face normals at each vertex and then normalizes. The raw cross product is twice the
// triangle's area long, so large triangles weigh more. Vertices that share a position but not an
// index stay separate, which preserves hard edges.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3{});
  // Adding 2 on the left avoids unsigned underflow for an empty list and skips an incomplete last
  // triple.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Counter-clockwise from the front in a left-handed frame: this order points the normal out.
    const Vector3 n = Cross(vertices[c] - vertices[a], vertices[b] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // A vertex with no triangle, or whose normals cancel out, has nothing to normalize and gets up.
  for (Vector3& n : normals) n = n.SqrMagnitude() > 0 ? n.Normalized() : Vector3::Up();
  MarkModified();
}

// Grows the four vertex arrays together so that one index fits them all. Bounds are not updated
// here; the builders call RecalculateBounds once at the end.
uint32_t Mesh::AddVertex(Vector3 position, Vector3 normal, Vector2 texcoord, Color color) {
  vertices.push_back(position);
  normals.push_back(normal);
  uv.push_back(texcoord);
  colors.push_back(color);
  return static_cast<uint32_t>(vertices.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

// Takes the corners in order around the edge and computes one flat normal from a, b and c, so the
// four should lie in a plane. For (0, 0), (1, 0), (1, 1), (0, 1) in the xy plane the normal is (0,
// 0, -1). Each quad gets its own vertices, so neighbouring quads do not blend their shading.
void Mesh::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, Vector2 uv0, Vector2 uv1) {
  const Vector3 n = Cross(c - a, b - a).Normalized();
  const uint32_t i0 = AddVertex(a, n, {uv0.x, uv0.y}, color);
  const uint32_t i1 = AddVertex(b, n, {uv1.x, uv0.y}, color);
  const uint32_t i2 = AddVertex(c, n, {uv1.x, uv1.y}, color);
  const uint32_t i3 = AddVertex(d, n, {uv0.x, uv1.y}, color);
  AddTriangle(i0, i1, i2);
  AddTriangle(i0, i2, i3);
}

// Centred on the origin, with 24 vertices instead of 8 because each face needs its own normals.
std::shared_ptr<Mesh> Mesh::Box(Vector3 size) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Box";
  const Vector3 h = size * 0.5f;
  BoxFace(*mesh, {0, 0, -h.z}, {0, 0, -1}, Vector3::Up(), h.x, h.y);
  BoxFace(*mesh, {0, 0, h.z}, {0, 0, 1}, Vector3::Up(), h.x, h.y);
  // On the side faces the right direction runs along z, hence h.z as the half-width.
  BoxFace(*mesh, {h.x, 0, 0}, {1, 0, 0}, Vector3::Up(), h.z, h.y);
  BoxFace(*mesh, {-h.x, 0, 0}, {-1, 0, 0}, Vector3::Up(), h.z, h.y);
  // Top and bottom need another up vector: Vector3::Up() is parallel to their normal and the cross
  // product would be zero.
  BoxFace(*mesh, {0, h.y, 0}, {0, 1, 0}, Vector3::Forward(), h.x, h.z);
  BoxFace(*mesh, {0, -h.y, 0}, {0, -1, 0}, Vector3::Forward(), h.x, h.z);
  mesh->RecalculateBounds();
  return mesh;
}

// Stands on y = 0 and reaches up to height, unlike Box, which is centred.
std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Cylinder";
  segments = std::max(segments, 3);
  // Side: shared vertices per column so the side shades smoothly.
  for (int i = 0; i <= segments; ++i) {
    // The last column repeats the position of the first with u = 1 instead of 0, so the texture
    // does not run backwards across the seam. 8 segments make 9 columns.
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const Vector3 n{std::cos(a), 0, std::sin(a)};
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    mesh->AddVertex(n * radius, n, {u, 0});
    mesh->AddVertex(n * radius + Vector3{0, height, 0}, n, {u, 1});
  }
  for (int i = 0; i < segments; ++i) {
    // Each column added its bottom vertex first and its top second, so column i starts at index
    // 2i: for i = 3 the corners are 6, 7, 8 and 9.
    const uint32_t b0 = static_cast<uint32_t>(i * 2), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    mesh->AddTriangle(b0, t1, b1);
    mesh->AddTriangle(b0, t0, t1);
  }
  // Caps: fans around a centre vertex.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? 0.0f : height;
    const Vector3 n{0, cap == 0 ? -1.0f : 1.0f, 0};
    // The caps do not reuse the side's vertices, since their normals point along y and not
    // outwards.
    const uint32_t centre = mesh->AddVertex({0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      mesh->AddVertex({std::cos(a) * radius, y, std::sin(a) * radius}, n,
                      {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = centre + 1 + static_cast<uint32_t>(i), b = a + 1;
      if (cap == 0) {
        mesh->AddTriangle(centre, a, b);
      } else {
        mesh->AddTriangle(centre, b, a);
      }
    }
  }
  mesh->RecalculateBounds();
  return mesh;
}

// A grid centred on the origin: 2 subdivisions give 3 × 3 vertices and 8 triangles.
std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Plane";
  const int n = std::max(subdivisions, 1);
  const float fn = static_cast<float>(n);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float u = static_cast<float>(i) / fn, v = static_cast<float>(j) / fn;
      mesh->AddVertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::Up(), {u, v});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Rows are n + 1 vertices apart: with n = 2, j = 1 and i = 0 the corners are 3, 4, 7 and 6.
      const uint32_t a = static_cast<uint32_t>(j * (n + 1) + i), b = a + 1, c = a + static_cast<uint32_t>(n) + 2,
                     d = a + static_cast<uint32_t>(n) + 1;
      mesh->AddTriangle(a, b, c);
      mesh->AddTriangle(a, c, d);
    }
  mesh->RecalculateBounds();
  return mesh;
}

// Lies in the xy plane with its front towards -z, so a camera looking along +z sees it.
std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Quad";
  const float x = width * 0.5f, y = height * 0.5f;
  mesh->AddQuad({-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0});
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Ring(float inner, float outer, float height, int segments) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Ring";
  // With two segments d0 and d1 would be opposite and their sum below would have no direction.
  segments = std::max(segments, 3);
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    const Vector3 up{0, height, 0};
    QuadFacing(*mesh, d0 * inner + up, d1 * inner + up, d1 * outer + up, d0 * outer + up, Vector3::Up(), Color::White());
    QuadFacing(*mesh, d0 * inner, d1 * inner, d1 * outer, d0 * outer, -Vector3::Up(), Color::White());
    // The direction through the middle of the segment, which serves as outward facing for the
    // outer wall and, negated, for the inner one.
    const Vector3 mid = (d0 + d1).Normalized();
    QuadFacing(*mesh, d0 * outer, d1 * outer, d1 * outer + up, d0 * outer + up, mid, Color::White());
    QuadFacing(*mesh, d0 * inner, d1 * inner, d1 * inner + up, d0 * inner + up, -mid, Color::White());
  }
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::GateFrame(float width, float height, float thickness, float depth, float cornerRadius,
                                      int cornerSegments) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "GateFrame";
  // std::clamp needs its lower limit no greater than its upper, so width and height must be at
  // least 0.02.
  const float t = std::clamp(thickness, 0.01f, std::min(width, height) * 0.5f);
  // For width 4, height 3 and thickness 0.4 the centre line runs at x = ±1.8 and y = 2.8, which
  // puts the outer edges at 2 and 3.
  const float halfW = width * 0.5f - t * 0.5f;  // the centre line of the bars
  const float top = height - t * 0.5f;
  // cornerRadius is measured at the outer edge, so the centre line's is half a thickness smaller,
  // and it may not exceed the room along the post or the top bar.
  const float r = std::clamp(cornerRadius - t * 0.5f, 0.0f, std::min(halfW, top));
  cornerSegments = std::max(cornerSegments, 1);

  // The centre line: up the left post, round the corner, across, round, down the right post.
  std::vector<Vector2> line;
  line.push_back({-halfW, 0});
  line.push_back({-halfW, top - r});
  for (int i = 1; i <= cornerSegments; ++i) {
    // Sweeps from 180 to 90 degrees. Step 0 is left out because it is the post's end, already in
    // the line.
    const float a = kPi - 0.5f * kPi * static_cast<float>(i) / static_cast<float>(cornerSegments);
    line.push_back({-halfW + r + r * std::cos(a), top - r + r * std::sin(a)});
  }
  line.push_back({halfW - r, top});
  for (int i = 1; i <= cornerSegments; ++i) {
    const float a = 0.5f * kPi - 0.5f * kPi * static_cast<float>(i) / static_cast<float>(cornerSegments);
    line.push_back({halfW - r + r * std::cos(a), top - r + r * std::sin(a)});
  }
  line.push_back({halfW, 0});
  // With a radius of 0 the arc points all fall on the corner; repeated points would give
  // zero-length segments without a direction.
  line.erase(std::unique(line.begin(), line.end()), line.end());

  // Outward in-plane direction at each point (mitred between the two neighbouring segments).
  const size_t n = line.size();
  std::vector<Vector2> out(n);
  for (size_t i = 0; i < n; ++i) {
    Vector2 d = i + 1 < n ? line[i + 1] - line[i] : line[i] - line[i - 1];
    if (i > 0 && i + 1 < n) d = line[i + 1] - line[i - 1];
    const float len = std::max(d.Length(), 1e-6f);
    // A quarter turn to the left points outwards because the line runs up, right and down: (0, 1)
    // becomes (-1, 0) on the left post.
    out[i] = Vector2{-d.y, d.x} / len;
  }
  const float hz = depth * 0.5f, ht = t * 0.5f;
  // side is 1 for the outer edge and -1 for the inner one.
  auto at = [&](size_t i, float side, float z) {
    const Vector2 p = line[i] + out[i] * (side * ht);
    return Vector3{p.x, p.y, z};
  };
  // Each segment gets an outer, inner, front and back wall; the feet at y = 0 have no end faces.
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vector2 o2 = (out[i] + out[i + 1]) * 0.5f;
    const Vector3 o{o2.x, o2.y, 0};
    QuadFacing(*mesh, at(i, 1, -hz), at(i + 1, 1, -hz), at(i + 1, 1, hz), at(i, 1, hz), o, Color::White());
    QuadFacing(*mesh, at(i, -1, -hz), at(i + 1, -1, -hz), at(i + 1, -1, hz), at(i, -1, hz), -o, Color::White());
    QuadFacing(*mesh, at(i, -1, -hz), at(i + 1, -1, -hz), at(i + 1, 1, -hz), at(i, 1, -hz), {0, 0, -1}, Color::White());
    QuadFacing(*mesh, at(i, -1, hz), at(i + 1, -1, hz), at(i + 1, 1, hz), at(i, 1, hz), {0, 0, 1}, Color::White());
  }
  mesh->RecalculateBounds();
  return mesh;
}

// from, to and normal are given in each point's own frame: x along right[i], y along up. The
// ribbon is added to what the mesh already holds, and the caller refreshes the bounds.
void Mesh::AppendRibbon(std::span<const Vector3> centre, std::span<const Vector3> right, Vector3 up, Vector2 from,
                        Vector2 to, Vector2 normal, float vTiling, Color color) {
  const size_t n = std::min(centre.size(), right.size());
  if (n < 2) return;
  float total = 0;
  for (size_t i = 1; i < n; ++i) total += Distance(centre[i], centre[i - 1]);
  // Dividing by the full length makes v run from 0 to vTiling however the points are spaced: steps
  // of 1 and 3 with vTiling 2 give v = 0, 0.5 and 2.
  const float invTotal = total > 1e-6f ? 1.0f / total : 0.0f;
  // Taken before any vertex is added, so the new indices start after the existing geometry.
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  float run = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) run += Distance(centre[i], centre[i - 1]);
    const float v = run * invTotal * vTiling;
    const Vector3 nrm = (right[i] * normal.x + up * normal.y).Normalized();
    AddVertex(centre[i] + right[i] * from.x + up * from.y, nrm, {0, v}, color);
    AddVertex(centre[i] + right[i] * to.x + up * to.y, nrm, {1, v}, color);
  }
  const Vector3 wanted = (right[0] * normal.x + up * normal.y);
  for (size_t i = 0; i + 1 < n; ++i) {
    const uint32_t a = base + static_cast<uint32_t>(i * 2), b = a + 1, c = a + 3, d = a + 2;
    // Pick the winding whose face normal agrees with the requested facing.
    if (Dot(Cross(vertices[c] - vertices[a], vertices[b] - vertices[a]), wanted) >= 0) {
      AddTriangle(a, b, c);
      AddTriangle(a, c, d);
    } else {
      AddTriangle(a, c, b);
      AddTriangle(a, d, c);
    }
  }
}

// Fewer than two points leave an empty mesh with default bounds. Normals stay straight up even
// where the right vectors tilt the surface.
std::shared_ptr<Mesh> Mesh::Strip(std::span<const Vector3> centre, std::span<const Vector3> right, float halfWidth,
                                  float vTiling) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Strip";
  mesh->AppendRibbon(centre, right, Vector3::Up(), {-halfWidth, 0}, {halfWidth, 0}, {0, 1}, vTiling);
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace engine
