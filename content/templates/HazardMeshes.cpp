/*
 * Generates the hazards' geometry at run time from a few sizes and colours. Spike fields, cactus
 * spines and teeth are rows or rings of the same pyramid, appended by AddSpike to one mesh; the
 * striped plate and the ramp are laid out face by face. Solid shapes pass a point inside
 * themselves, from which the helpers work out which way each face must look. Every builder that
 * returns a mesh ends in Finish, after its last vertex.
 */
#include "content/templates/HazardMeshes.h"

#include <algorithm>
#include <cmath>

namespace content::hazard_meshes {

using engine::Color;
using engine::Cross;
using engine::Dot;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

// Faces are wound so that they look away from `inside`, a point within the solid: the builders
// below never have to reason about handedness.
void AddTriangleFacingOut(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 inside, Color ca, Color cb, Color cc) {
  // Its sign follows the corner order and its length does not matter yet, as the test below needs
  // only the side it points to.
  Vector3 n = Cross(c - a, b - a);
  if (Dot(n, (a + b + c) / 3.0f - inside) < 0) {
    std::swap(b, c);
    // Colours travel with their corners; otherwise a flipped spike would carry its tip colour on
    // the base.
    std::swap(cb, cc);
    n = -n;
  }
  n = n.Normalized();
  // Corners are not shared between faces, so each face keeps its own flat normal and edges look
  // sharp.
  const uint32_t i0 = mesh.AddVertex(a, n, {0, 0}, ca);
  const uint32_t i1 = mesh.AddVertex(b, n, {1, 0}, cb);
  const uint32_t i2 = mesh.AddVertex(c, n, {0.5f, 1}, cc);
  mesh.AddTriangle(i0, i1, i2);
}

void AddQuadFacingOut(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 inside, Color color,
                      Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 1}) {
  // Taken from three corners only, so the four must lie in one plane and be given in order round
  // the edge.
  const Vector3 n = Cross(c - a, b - a);
  if (Dot(n, (a + b + c + d) / 4.0f - inside) < 0) {
    // Walks the outline the other way from the same first corner, so b and d trade places and a
    // picture would be mirrored. The ramp's textured slope already faces out and takes the other
    // branch.
    mesh.AddQuad(a, d, c, b, color, uv0, uv1);
  } else {
    mesh.AddQuad(a, b, c, d, color, uv0, uv1);
  }
}

// Call it last: vertices added afterwards would lie outside the computed bounds.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, const char* name) {
  mesh->name = name;
  mesh->RecalculateBounds();
  mesh->MarkModified();
  return mesh;
}

}  // namespace

// Appends a four-sided pyramid with no bottom face, so its base should rest on or in another
// surface. `baseHalf` is half the side of the base.
void AddSpike(Mesh& mesh, Vector3 base, Vector3 direction, float baseHalf, float length, Color baseColor,
              Color tipColor) {
  const Vector3 d = direction.Normalized();
  // The helper must not be parallel to the spike, or the cross product vanishes. Within about 26°
  // of vertical (cos 26° ≈ 0.9) it switches from up to right.
  const Vector3 helper = std::abs(d.y) < 0.9f ? Vector3::Up() : Vector3::Right();
  const Vector3 u = Cross(d, helper).Normalized() * baseHalf;
  const Vector3 v = Cross(d, u.Normalized()).Normalized() * baseHalf;
  // Listed in order round the square, so neighbours share an edge and the loop can pair corner 3
  // with corner 0.
  const Vector3 corners[4] = {base + u + v, base - u + v, base - u - v, base + u - v};
  const Vector3 tip = base + d * length;
  const Vector3 inside = base + d * (length * 0.25f);
  for (int i = 0; i < 4; ++i)
    AddTriangleFacingOut(mesh, corners[i], corners[(i + 1) % 4], tip, inside, baseColor, baseColor, tipColor);
}

std::shared_ptr<Mesh> SpikeField(float width, float depth, int columns, int rows, float spikeHeight, float baseY,
                                 Color steel, Color tip) {
  auto mesh = std::make_shared<Mesh>();
  // At least one column and one row, so the cell sizes never divide by zero.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  const float cellX = width / static_cast<float>(columns);
  const float cellZ = depth / static_cast<float>(rows);
  // Bases take 90% of the smaller cell side: cells of 0.5 × 0.4 give half 0.18, a base 0.36 wide
  // and a gap of 0.04.
  const float half = 0.45f * std::min(cellX, cellZ);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Cell centres, symmetric about the origin: width 2 with 4 columns gives x −0.75, −0.25,
      // 0.25 and 0.75.
      const Vector3 base{-width * 0.5f + cellX * (static_cast<float>(c) + 0.5f), baseY,
                         -depth * 0.5f + cellZ * (static_cast<float>(r) + 0.5f)};
      AddSpike(*mesh, base, Vector3::Up(), half, spikeHeight, steel, tip);
    }
  return Finish(mesh, "SpikeField");
}

std::shared_ptr<Mesh> CactusSpines(float radius, float y0, float y1, int around, int up, Color color) {
  auto mesh = std::make_shared<Mesh>();
  around = std::max(around, 3);
  up = std::max(up, 1);
  for (int j = 0; j < up; ++j) {
    // Rings sit mid-band, clear of both ends: 0 to 1 with 4 rings gives 0.125, 0.375, 0.625 and
    // 0.875.
    const float y = y0 + (y1 - y0) * (static_cast<float>(j) + 0.5f) / static_cast<float>(up);
    // Every other ring turns half a step, so the spines stagger like a real cactus's.
    const float offset = (j % 2) * 0.5f;
    for (int i = 0; i < around; ++i) {
      const float a = 2.0f * engine::kPi * (static_cast<float>(i) + offset) / static_cast<float>(around);
      // The 0.15 tilts spines about 8.5° upwards; AddSpike normalises the direction, so their
      // length stays 0.16.
      const Vector3 out{std::cos(a), 0.15f, std::sin(a)};
      AddSpike(*mesh, Vector3{std::cos(a) * radius, y, std::sin(a) * radius}, out, 0.035f, 0.16f, color, color);
    }
  }
  return Finish(mesh, "CactusSpines");
}

std::shared_ptr<Mesh> Teeth(float length, float y, int count, float toothHeight, Color steel, Color tip) {
  auto mesh = std::make_shared<Mesh>();
  count = std::max(count, 1);
  const float step = length / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    const Vector3 base{-length * 0.5f + step * (static_cast<float>(i) + 0.5f), y, 0};
    // Points down from `y`. With length 4 and 10 teeth the step is 0.4 and each base 0.384 wide,
    // an almost closed row.
    AddSpike(*mesh, base, {0, -1, 0}, step * 0.48f, toothHeight, steel, tip);
  }
  return Finish(mesh, "Teeth");
}

std::shared_ptr<Mesh> StripedPlate(float width, float depth, float stripe, float y, Color a, Color b) {
  auto mesh = std::make_shared<Mesh>();
  const bool acrossX = width >= depth;
  const float length = acrossX ? width : depth;
  // Rounds to whole stripes and stretches them to fit: length 5 with stripe 0.6 gives 8 stripes of
  // 0.625. The 0.01 floor keeps a zero stripe from dividing by zero.
  const int count = std::max(1, static_cast<int>(std::round(length / std::max(stripe, 0.01f))));
  const float step = length / static_cast<float>(count);
  const float hx = width * 0.5f, hz = depth * 0.5f;
  for (int i = 0; i < count; ++i) {
    const float s0 = -length * 0.5f + step * static_cast<float>(i);
    const float s1 = s0 + step;
    const Color c = (i % 2 == 0) ? a : b;
    if (acrossX) {
      // Both branches list corners so that the face looks up; the plate has no underside.
      mesh->AddQuad({s0, y, -hz}, {s1, y, -hz}, {s1, y, hz}, {s0, y, hz}, c);
    } else {
      mesh->AddQuad({-hx, y, s0}, {hx, y, s0}, {hx, y, s1}, {-hx, y, s1}, c);
    }
  }
  return Finish(mesh, "StripedPlate");
}

std::shared_ptr<Mesh> Ramp(float width, float depth, float height, Color sideColor) {
  auto mesh = std::make_shared<Mesh>();
  const float hx = width * 0.5f, hz = depth * 0.5f;
  // Lies under the slope, which is at 0.75 of the height at this z, so all faces are judged from
  // within the wedge.
  const Vector3 inside{0, height * 0.25f, hz * 0.5f};
  const Vector3 fl{-hx, 0, -hz}, fr{hx, 0, -hz}, bl{-hx, 0, hz}, br{hx, 0, hz};
  const Vector3 tl{-hx, height, hz}, tr{hx, height, hz};
  // The slope carries the picture; its colour stays white so the texture shows as drawn.
  AddQuadFacingOut(*mesh, fl, fr, tr, tl, inside, Color::White(), {0, 0}, {1, 1});
  // The upright back, then the two sides; the bottom is left open.
  AddQuadFacingOut(*mesh, br, bl, tl, tr, inside, sideColor);
  AddTriangleFacingOut(*mesh, fl, bl, tl, inside, sideColor, sideColor, sideColor);
  AddTriangleFacingOut(*mesh, fr, br, tr, inside, sideColor, sideColor, sideColor);
  return Finish(mesh, "Ramp");
}

}  // namespace content::hazard_meshes
