// The CPU half of the renderer: render data → batches. No GL here.
#include "gl/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/Render.h"

namespace gl {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

namespace {

// Depth steps per texture in the sprite sort. Sprites that fall into the same step keep the order
// in which they were registered.
constexpr uint32_t kDepthBuckets = 256;

void Put3(float* dst, Vector3 v) {
  dst[0] = v.x;
  dst[1] = v.y;
  dst[2] = v.z;
}
void Put4(float* dst, Color c) {
  dst[0] = c.r;
  dst[1] = c.g;
  dst[2] = c.b;
  dst[3] = c.a;
}

// Four corners (bottom-left, bottom-right, top-right, top-left) as two triangles.
void PushQuad(std::vector<QuadVertex>& out, const Vector3 p[4], const Vector2 uv[4], Color color, Color outline,
              float font, float reach) {
  // Both triangles share the diagonal from corner 0 to corner 2, and callers count six vertices
  // per quad.
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (int k : kOrder) {
    QuadVertex v;
    Put3(v.pos, p[k]);
    v.uv[0] = uv[k].x;
    v.uv[1] = uv[k].y;
    Put4(v.color, color);
    Put4(v.outline, outline);
    v.params[0] = font;
    v.params[1] = reach;
    out.push_back(v);
  }
}

// Keeps upright billboards level when the camera rolls or pitches. If the camera's right has no
// horizontal part left, world right is used instead of a zero vector.
Vector3 FlatRight(Vector3 cameraRight) {
  Vector3 r{cameraRight.x, 0, cameraRight.z};
  r = r.Normalized();
  return r.SqrMagnitude() > 0 ? r : Vector3::Right();
}

}  // namespace

// Clearing the vectors keeps their capacity, so a list reused from frame to frame soon stops
// allocating. Matrices, camera vectors and light values are left as they were and mean something
// only while hasCamera is true.
void DrawList::Clear() {
  hasCamera = false;
  sky = nullptr;
  meshInstances.clear();
  opaqueMeshes.clear();
  transparentMeshes.clear();
  spriteInstances.clear();
  spriteBatches.clear();
  particleBatches.clear();
  worldText.clear();
  overlay.clear();
  overlayBatches.clear();
}

// Counts from the lists alone, without GL: one call per batch, one for the sky and one for all
// world text together.
int DrawList::drawCalls() const {
  int calls = 0;
  if (hasCamera && sky) ++calls;
  calls += static_cast<int>(opaqueMeshes.size() + transparentMeshes.size() + spriteBatches.size() + particleBatches.size());
  if (!worldText.empty()) ++calls;
  calls += static_cast<int>(overlayBatches.size());
  return calls;
}

// The camera comes first because the world passes read its position, axes and frustum planes. The
// overlay source and the labels run even without a camera, and the labels come last so that they
// are drawn over the UI.
void FrameBuilder::Build(engine::World& world, const engine::ImmediateGui& gui, Vector2 viewport, DrawList& list) {
  list.Clear();
  list.viewport = viewport;
  BuildCamera(world, viewport, list);
  if (list.hasCamera) {
    BuildMeshes(world, list);
    BuildSprites(world, list);
    BuildParticles(world, list);
    BuildWorldText(world, list);
  }
  if (overlaySource_) overlaySource_->BuildOverlay(world, *this, list);
  BuildLabels(gui, list);
}

void FrameBuilder::BuildCamera(engine::World& world, Vector2 viewport, DrawList& list) {
  const engine::RenderSettings& settings = world.Service<engine::RenderSettings>();
  engine::Camera* cam = engine::Camera::main(world);
  // Set before the early return, so a world without a camera still clears to black.
  list.clearColor = cam ? cam->backgroundColor : Color::Black();
  if (!cam) return;
  list.hasCamera = true;
  Vector3 pos, scale;
  engine::Quaternion rot;
  cam->transform().GetWorldPose(pos, rot, scale);
  // A viewport of zero height would divide by zero here; it falls back to a square aspect.
  const float aspect = viewport.y > 0 ? viewport.x / viewport.y : 1.0f;
  list.view = Matrix4x4::View(pos, rot);
  list.projection = Matrix4x4::Perspective(cam->fieldOfView, aspect, cam->nearClipPlane, cam->farClipPlane);
  list.viewProjection = list.projection * list.view;
  list.cameraPosition = pos;
  list.cameraForward = rot * Vector3::Forward();
  list.cameraRight = rot * Vector3::Right();
  list.cameraUp = rot * Vector3::Up();
  // The list borrows the material, so the skybox must stay alive until the list has been drawn.
  if (cam->clearFlags == engine::CameraClearFlags::Skybox && settings.skybox) list.sky = settings.skybox.get();
  list.sunDirection = settings.sunDirection.Normalized();
  list.sunColor = settings.sunColor;
  list.ambientSky = settings.ambientSky;
  list.ambientGround = settings.ambientGround;
  list.fogColor = settings.fogColor;
  // Fog that is switched off is passed on as start and end both zero.
  list.fogStart = settings.fog ? settings.fogStartDistance : 0.0f;
  list.fogEnd = settings.fog ? settings.fogEndDistance : 0.0f;

  // Frustum planes (inward normals) from the rows of the view-projection matrix.
  const Matrix4x4& m = list.viewProjection;
  // A point is inside when -w <= x <= w, and likewise for y and z, so the planes are row 3 plus or
  // minus row 0, 1 or 2. For example p = 3 takes row 1 with a minus sign, which is the top plane.
  for (int p = 0; p < 6; ++p) {
    const int row = p / 2;
    const float sign = (p % 2 == 0) ? 1.0f : -1.0f;
    float n[4];
    for (int c = 0; c < 4; ++c) n[c] = m(3, c) + sign * m(row, c);
    // Dividing by the normal's length makes plane distances world units, which Visible needs to
    // compare them with a radius.
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int c = 0; c < 4; ++c) planes_[p][c] = len > 0 ? n[c] / len : n[c];
  }
}

// Tests a sphere against the planes BuildCamera stored. With radius 2, a centre 1.5 outside a
// plane is kept and one 2.5 outside is dropped. A sphere near a frustum corner may pass although
// it is out of view, which costs a draw but loses nothing.
bool FrameBuilder::Visible(Vector3 c, float radius) const {
  for (const auto& p : planes_)
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
  return true;
}

// Collects the visible meshes, sorts them so that equal mesh and material pairs are neighbours,
// and turns each run into one instanced batch. Opaque instances are written before transparent
// ones, and the last sort depends on that.
void FrameBuilder::BuildMeshes(engine::World& world, DrawList& list) {
  opaque_.clear();
  transparent_.clear();
  for (engine::MeshRenderer* r : world.Service<engine::RenderRegistry>().meshRenderers()) {
    const engine::Mesh* mesh = r->mesh.get();
    const engine::Material* material = r->material.get();
    if (!mesh || !material || mesh->indices.empty()) continue;
    const Color color = r->finalColor();
    // An alpha of 0.002 is about half a step of an 8-bit channel, so such an object would leave no
    // visible trace.
    if (color.a <= 0.002f) continue;
    Vector3 pos, scale;
    engine::Quaternion rot;
    r->transform().GetWorldPose(pos, rot, scale);
    const Matrix4x4 model = Matrix4x4::TRS(pos, rot, scale);
    const Vector3 centre = model.MultiplyPoint3x4(mesh->bounds.center);
    const Vector3 ext = engine::Scale(mesh->bounds.extents, scale);
    // The length of the scaled half-extents bounds the box under any rotation: extents (1, 2, 2)
    // at scale 1 give a radius of 3. Squaring also removes the sign of a mirrored scale.
    const float radius = std::sqrt(ext.x * ext.x + ext.y * ext.y + ext.z * ext.z);
    if (!Visible(centre, radius)) continue;
    MeshItem item{mesh, material, Dot(centre - list.cameraPosition, list.cameraForward), {}};
    // The last row of an affine matrix is 0 0 0 1, so three rows per instance are enough.
    for (int c = 0; c < 4; ++c) {
      item.instance.row0[c] = model(0, c);
      item.instance.row1[c] = model(1, c);
      item.instance.row2[c] = model(2, c);
    }
    Put4(item.instance.color, color);
    if (r->isTransparent()) {
      transparent_.push_back(item);
    } else {
      opaque_.push_back(item);
    }
  }
  // Comparing addresses only serves to group equal pairs. The resulting batch order is arbitrary,
  // which is fine for opaque meshes because the depth test settles what is in front.
  std::sort(opaque_.begin(), opaque_.end(), [](const MeshItem& a, const MeshItem& b) {
    return a.material != b.material ? a.material < b.material : a.mesh < b.mesh;
  });
  // Transparent renderers: one batch per mesh and material, far to near inside it, and batches
  // by their farthest member. Ordering every item across materials would cost a draw call per
  // object for alternating gate panels; the transparent pass writes depth, so the only thing lost
  // is one material's glass showing through another's nearer glass.
  std::sort(transparent_.begin(), transparent_.end(), [](const MeshItem& a, const MeshItem& b) {
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.distance > b.distance;
  });
  // Compares with the last batch only, so the items must arrive grouped. A batch's first is an
  // index into the shared meshInstances, not into its own item list.
  auto emit = [&](const std::vector<MeshItem>& items, std::vector<MeshBatch>& batches) {
    for (const MeshItem& it : items) {
      const uint32_t index = static_cast<uint32_t>(list.meshInstances.size());
      list.meshInstances.push_back(it.instance);
      if (!batches.empty() && batches.back().mesh == it.mesh && batches.back().material == it.material) {
        ++batches.back().count;
      } else {
        batches.push_back({it.mesh, it.material, index, 1});
      }
    }
  };
  emit(opaque_, list.opaqueMeshes);
  emit(transparent_, list.transparentMeshes);
  // Each transparent batch starts with its farthest instance.
  std::sort(list.transparentMeshes.begin(), list.transparentMeshes.end(), [&](const MeshBatch& a, const MeshBatch& b) {
    // Transparent instances follow the opaque ones in the shared array, so the offset is taken
    // off: with 10 opaque items, a batch whose first is 13 starts at transparent_[3].
    return transparent_[a.first - opaque_.size()].distance > transparent_[b.first - opaque_.size()].distance;
  });
}

// Works in three steps: gather the visible sprites and one slot per texture, rank the slots from
// far to near, then place the instances with a counting sort. The sort key puts the texture's rank
// above the depth, so each batch ends up as one contiguous range.
void FrameBuilder::BuildSprites(engine::World& world, DrawList& list) {
  spriteItems_.clear();
  slots_.clear();
  const Vector3 camRight = list.cameraRight, camUp = list.cameraUp, flatRight = FlatRight(list.cameraRight);
  float dmin = 1e30f, dmax = -1e30f;
  uint32_t lastSlot = 0;
  for (engine::SpriteRenderer* s : world.Service<engine::RenderRegistry>().spriteRenderers()) {
    if (s->color.a <= 0.002f) continue;
    Vector3 pos, scale;
    engine::Quaternion rot;
    s->transform().GetWorldPose(pos, rot, scale);
    // Negative sizes pass and mirror the sprite; a zero size has no area and is skipped.
    const float w = s->size.x * scale.x, h = s->size.y * scale.y;
    if (w == 0 || h == 0) continue;
    Vector3 right, up;
    switch (s->billboard) {
      case engine::Billboard::Full:
        right = camRight * w;
        up = camUp * h;
        break;
      case engine::Billboard::Vertical:
        right = flatRight * w;
        up = Vector3{0, h, 0};
        break;
      case engine::Billboard::None:
        right = rot * Vector3{w, 0, 0};
        up = rot * Vector3{0, h, 0};
        break;
    }
    // The pivot is a fraction of the size measured from the bottom-left corner. A pivot of (0.5,
    // 0) centres the sprite over its position and stands it on it.
    const Vector3 origin = pos - right * s->pivot.x - up * s->pivot.y;
    const Vector3 centre = origin + (right + up) * 0.5f;
    // Half the sum of the sides is never less than half the diagonal and needs no square root: 3
    // by 4 gives 3.5 against 2.5.
    const float radius = 0.5f * (std::abs(w) + std::abs(h));
    if (!Visible(centre, radius)) continue;
    const float depth = Dot(centre - list.cameraPosition, list.cameraForward);
    // Runs of renderers share a picture (a crowd), so the last slot is nearly always the one.
    if (slots_.empty() || slots_[lastSlot].texture != s->sprite) {
      // A change of picture searches the slots from the start and adds one if none matches. Slot
      // indices stay valid as the vector grows, which is why items store an index.
      lastSlot = 0;
      while (lastSlot < slots_.size() && slots_[lastSlot].texture != s->sprite) ++lastSlot;
      if (lastSlot == slots_.size()) slots_.push_back({s->sprite, 0, -1e30f});
    }
    TextureSlot& slot = slots_[lastSlot];
    ++slot.count;
    // A slot's depth is that of its farthest sprite and decides when the whole batch is drawn.
    slot.depth = std::max(slot.depth, depth);
    dmin = std::min(dmin, depth);
    dmax = std::max(dmax, depth);
    SpriteItem item;
    item.key = lastSlot;
    SpriteInstance& in = item.instance;
    Put3(in.origin, origin);
    Put3(in.right, right);
    Put3(in.up, up);
    // The depth rides in uv[0] until the sort below has used it.
    in.uv[0] = depth;
    // flipY swaps uv[1] and uv[3]. flipX swaps uv[0] and uv[2], but uv[0] is filled in later from
    // uv[2].
    in.uv[1] = s->flipY ? 0.0f : 1.0f;
    in.uv[2] = s->flipX ? 0.0f : 1.0f;
    in.uv[3] = s->flipY ? 1.0f : 0.0f;
    Put4(in.color, s->color);
    spriteItems_.push_back(item);
  }
  if (spriteItems_.empty()) return;

  // Batches far to near; inside a batch, a counting sort on quantised depth, far first, so the
  // blended edges of near runners fall over the ones behind them.
  std::vector<uint32_t>& rank = rank_;
  rank.resize(slots_.size());
  {
    std::vector<uint32_t>& order = order_;
    order.resize(slots_.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices and leaves the slots in place, because the items refer to them by position.
    // Depths 5, 20 and 10 give the order 1, 2, 0 and the ranks 2, 0, 1.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return slots_[a].depth > slots_[b].depth; });
    for (uint32_t r = 0; r < order.size(); ++r) rank[order[r]] = r;
    const uint32_t base = static_cast<uint32_t>(list.spriteInstances.size());
    uint32_t first = base;
    // These ranges are laid out in rank order, the same order the counting sort fills below;
    // changing one without the other would draw sprites with the wrong texture.
    for (uint32_t r = 0; r < order.size(); ++r) {
      const TextureSlot& slot = slots_[order[r]];
      list.spriteBatches.push_back({slot.texture, first, slot.count, false, slot.depth});
      first += slot.count;
    }
  }
  const float span = dmax - dmin;
  // Maps the nearest depth to bucket 0 and the farthest to 255: depths from 10 to 61 are scaled by
  // 5. If all depths are nearly equal, the factor is 0 and they share one bucket.
  const float toBucket = span > 1e-6f ? static_cast<float>(kDepthBuckets - 1) / span : 0.0f;
  // The extra entry lets counts be stored one place up, so that the running sum below turns them
  // into start positions.
  bucketCounts_.assign(slots_.size() * kDepthBuckets + 1, 0);
  for (SpriteItem& it : spriteItems_) {
    const uint32_t bucket = static_cast<uint32_t>((it.instance.uv[0] - dmin) * toBucket);
    // The bucket is reversed so that far sprites get small keys: rank 2 with bucket 255 gives 512,
    // with bucket 0 gives 767. The clamp catches rounding past the last bucket, which would spill
    // into the next texture's range.
    it.key = rank[it.key] * kDepthBuckets + (kDepthBuckets - 1 - std::min(bucket, kDepthBuckets - 1));
    ++bucketCounts_[it.key + 1];
  }
  // After the sum, an entry holds the number of items with smaller keys. Keys 0, 0 and 2 give 0,
  // 2, 2, 3, so key 2 starts at position 2.
  for (size_t i = 1; i < bucketCounts_.size(); ++i) bucketCounts_[i] += bucketCounts_[i - 1];
  const size_t base = list.spriteInstances.size();
  list.spriteInstances.resize(base + spriteItems_.size());
  for (SpriteItem& it : spriteItems_) {
    // Puts the left texture coordinate back where the depth was kept, as the opposite of uv[2]. It
    // has to happen before the copy on the next line.
    it.instance.uv[0] = it.instance.uv[2] == 0.0f ? 1.0f : 0.0f;
    // The increment moves the start on, so items with equal keys land one after another in their
    // original order.
    list.spriteInstances[base + bucketCounts_[it.key]++] = it.instance;
  }
}

// Appends camera-facing quads to the same instance array as the sprites, in the order of the
// systems and their particles, with no sort by depth.
void FrameBuilder::BuildParticles(engine::World& world, DrawList& list) {
  const Vector3 camRight = list.cameraRight, camUp = list.cameraUp;
  for (engine::ParticleSystem* ps : world.Service<engine::RenderRegistry>().particleSystems()) {
    const auto particles = ps->particles();
    if (particles.empty()) continue;
    const engine::Transform& t = ps->transform();
    const uint32_t first = static_cast<uint32_t>(list.spriteInstances.size());
    for (const engine::Particle& p : particles) {
      const Vector3 pos = ps->simulateInWorldSpace ? p.position : t.TransformPoint(p.position);
      const float size = ps->SizeOf(p);
      const Color c = ps->ColorOf(p);
      if (size <= 0 || c.a <= 0.002f) continue;
      // Turns the quad about the view axis. At 90 degrees right becomes the camera's up and up
      // becomes the camera's left, a quarter turn counter-clockwise on screen.
      const float a = p.rotation * engine::kDeg2Rad, ca = std::cos(a), sa = std::sin(a);
      const Vector3 right = (camRight * ca + camUp * sa) * size;
      const Vector3 up = (camUp * ca - camRight * sa) * size;
      SpriteInstance in;
      Put3(in.origin, pos - (right + up) * 0.5f);
      Put3(in.right, right);
      Put3(in.up, up);
      in.uv[0] = 0, in.uv[1] = 1, in.uv[2] = 1, in.uv[3] = 0;
      Put4(in.color, c);
      list.spriteInstances.push_back(in);
    }
    const uint32_t count = static_cast<uint32_t>(list.spriteInstances.size()) - first;
    if (count == 0) continue;
    SpriteBatch* last = list.particleBatches.empty() ? nullptr : &list.particleBatches.back();
    // Neighbouring systems that share picture and blend mode become one draw, as long as their
    // instances are contiguous.
    if (last && last->texture == ps->sprite && last->additive == ps->additive && last->first + last->count == first) {
      last->count += count;
    } else {
      list.particleBatches.push_back({ps->sprite, first, count, ps->additive, 0});
    }
  }
}

// Measures a text first and then lays it out, since the anchor and the alignment need the width of
// its widest line. Glyph quads go into worldText in world space.
void FrameBuilder::BuildWorldText(engine::World& world, DrawList& list) {
  if (!font_ || !font_->loaded()) return;
  const Vector3 flatRight = FlatRight(list.cameraRight);
  for (engine::TextMesh* tm : world.Service<engine::RenderRegistry>().textMeshes()) {
    if (tm->text.empty() || tm->color.a <= 0.002f) continue;
    Vector3 pos, scale;
    engine::Quaternion rot;
    tm->transform().GetWorldPose(pos, rot, scale);
    const float h = tm->lineHeight();
    Vector3 right, up;
    switch (tm->billboard) {
      case engine::Billboard::Full:
        right = list.cameraRight;
        up = list.cameraUp;
        break;
      case engine::Billboard::Vertical:
        right = flatRight;
        up = Vector3::Up();
        break;
      case engine::Billboard::None:
        right = rot * Vector3::Right();
        up = rot * Vector3::Up();
        break;
    }
    // The axes now have the length of one line unit, so glyph coordinates from the font multiply
    // them directly.
    right = right * (h * scale.x);
    up = up * (h * scale.y);
    // Cull by a generous sphere around the anchor: texts are short.
    const float reachWorld = h * std::max(std::abs(scale.x), std::abs(scale.y)) * (1.0f + static_cast<float>(tm->text.size()));
    if (!Visible(pos, reachWorld)) continue;

    // Lines, block size and anchor, in line units.
    int lines = 1;
    float widest = 0;
    for (size_t start = 0;;) {
      const size_t nl = tm->text.find('\n', start);
      widest = std::max(widest, font_->MeasureLine(std::string_view(tm->text).substr(start, nl == std::string::npos ? std::string::npos : nl - start)));
      if (nl == std::string::npos) break;
      start = nl + 1;
      ++lines;
    }
    const float spacing = tm->lineSpacing;
    // Spacing applies between lines, and the last line adds its own height: three lines at 1.2
    // give 3.4.
    const float blockH = static_cast<float>(lines - 1) * spacing + 1.0f;
    // The anchor's value is read as row times 3 plus column. A value of 5 gives column 2 and row
    // 1, so ax is 1 and ay is 0.5: right, middle.
    const int a = static_cast<int>(tm->anchor);
    const float ax = static_cast<float>(a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    const float ay = static_cast<float>(a / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower
    const float left = -widest * ax;
    // With an upper anchor the block hangs below the position; with a lower one it is raised by
    // its full height.
    const float top = blockH * ay;
    const float align = tm->alignment == engine::TextAlignment::Left ? 0.0f : tm->alignment == engine::TextAlignment::Center ? 0.5f : 1.0f;
    const Color outline = tm->outlineColor;
    // Converts the outline width from line units to the change of value in the distance atlas.
    // Zero means no outline.
    const float reach = outline.a > 0 ? tm->outlineWidth * font_->distancePerLine() : 0.0f;

    int line = 0;
    for (size_t start = 0;; ++line) {
      const size_t nl = tm->text.find('\n', start);
      const std::string_view text = std::string_view(tm->text).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      const float w = font_->MeasureLine(text);
      // Aligns within the widest line, not around the anchor: a line of 2 in a block of 6 moves
      // right by 2 when centred.
      const float x = left + (widest - w) * align;
      // Goes down to the bottom of this line's box, one unit below its top, and then up to the
      // baseline.
      const float y = top - static_cast<float>(line) * spacing - 1.0f + font_->baseline();
      glyphs_.clear();
      font_->LayoutLine(text, x, y, glyphs_);
      for (const GlyphQuad& g : glyphs_) {
        const Vector3 p[4] = {pos + right * g.x0 + up * g.y0, pos + right * g.x1 + up * g.y0, pos + right * g.x1 + up * g.y1,
                              pos + right * g.x0 + up * g.y1};
        // The atlas stores its top row first, so the bottom corners take v1.
        const Vector2 uv[4] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
        PushQuad(list.worldText, p, uv, tm->color, outline, 1.0f, reach);
      }
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
}

// Extends only the last batch, which keeps the overlay in the order it was submitted. Call it
// before pushing vertices, because a new batch starts at the current end of the list, and raise
// its count by what is pushed. The reference lasts until another batch is added.
QuadBatch& FrameBuilder::OverlayBatch(DrawList& list, const engine::Sprite* texture, bool font) {
  const uint32_t at = static_cast<uint32_t>(list.overlay.size());
  if (list.overlayBatches.empty() || list.overlayBatches.back().texture != texture || list.overlayBatches.back().font != font)
    list.overlayBatches.push_back({texture, font, at, 0});
  return list.overlayBatches.back();
}

void FrameBuilder::OverlayRect(DrawList& list, engine::Rect r, const engine::Sprite* texture, Color color, engine::Rect uv) {
  if (color.a <= 0.002f || r.width == 0 || r.height == 0) return;
  QuadBatch& b = OverlayBatch(list, texture, false);
  const Vector3 p[4] = {{r.x, r.y, 0}, {r.xMax(), r.y, 0}, {r.xMax(), r.yMax(), 0}, {r.x, r.yMax(), 0}};
  // uv.y is v at the rectangle's top and uv.yMax() at its bottom (pictures are stored top row first).
  const Vector2 t[4] = {{uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}, {uv.x, uv.y}};
  PushQuad(list.overlay, p, t, color, Color::Clear(), 0, 0);
  b.count += 6;
}

// Takes corners in the order bottom-left, bottom-right, top-right, top-left, but they need not
// form a rectangle.
void FrameBuilder::OverlayQuad(DrawList& list, const engine::Sprite* texture, Color color, const Vector2 p[4],
                               const Vector2 uv[4]) {
  if (color.a <= 0.002f) return;
  QuadBatch& b = OverlayBatch(list, texture, false);
  const Vector3 q[4] = {{p[0].x, p[0].y, 0}, {p[1].x, p[1].y, 0}, {p[2].x, p[2].y, 0}, {p[3].x, p[3].y, 0}};
  PushQuad(list.overlay, q, uv, color, Color::Clear(), 0, 0);
  b.count += 6;
}

void FrameBuilder::OverlayTriangle(DrawList& list, const engine::Sprite* texture, Color color, const Vector2 p[3],
                                   const Vector2 uv[3]) {
  if (color.a <= 0.002f) return;
  QuadBatch& b = OverlayBatch(list, texture, false);
  for (int i = 0; i < 3; ++i) {
    QuadVertex v;
    v.pos[0] = p[i].x, v.pos[1] = p[i].y, v.pos[2] = 0;
    v.uv[0] = uv[i].x, v.uv[1] = uv[i].y;
    Put4(v.color, color);
    Put4(v.outline, Color::Clear());
    // Zero font flag and zero reach match what PushQuad writes for pictures.
    v.params[0] = 0, v.params[1] = 0;
    list.overlay.push_back(v);
  }
  b.count += 3;
}

// Lines are one lineHeight apart, as in OverlayText. An empty text or a trailing newline still
// counts as a line; without a loaded font the size is zero.
Vector2 FrameBuilder::MeasureText(std::string_view text, float lineHeight) const {
  if (!font_ || !font_->loaded()) return {};
  float widest = 0;
  int lines = 1;
  for (size_t start = 0;;) {
    const size_t nl = text.find('\n', start);
    widest = std::max(widest, font_->MeasureLine(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start)));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
    ++lines;
  }
  return {widest * lineHeight, static_cast<float>(lines) * lineHeight};
}

// Screen y points up, so lines go down from topLeft by subtraction. Nothing is drawn without a
// loaded font.
void FrameBuilder::OverlayText(DrawList& list, std::string_view text, Vector2 topLeft, float lineHeight, Color color,
                               float align, float alignWidth, Color outline, float outlineWidth) {
  if (!font_ || !font_->loaded() || text.empty() || color.a <= 0.002f || lineHeight <= 0) return;
  const float reach = outline.a > 0 ? outlineWidth * font_->distancePerLine() : 0.0f;
  int line = 0;
  for (size_t start = 0;; ++line) {
    const size_t nl = text.find('\n', start);
    const std::string_view part = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    const float w = font_->MeasureLine(part) * lineHeight;
    // align shifts a line only when alignWidth is positive: a line of 40 in a width of 100 at 0.5
    // starts 30 to the right.
    const float x = topLeft.x + (alignWidth > 0 ? (alignWidth - w) * align : 0.0f);
    // With topLeft.y 100, line height 20 and a font baseline of 0.25, the first baseline is at 85
    // and the second at 65.
    const float baseline = topLeft.y - static_cast<float>(line + 1) * lineHeight + font_->baseline() * lineHeight;
    glyphs_.clear();
    font_->LayoutLine(part, 0, 0, glyphs_);
    if (!glyphs_.empty()) {
      // The reference stays valid through the loop because PushQuad grows the vertex list, not the
      // batch list. Lines without visible glyphs never get here and open no batch.
      QuadBatch& b = OverlayBatch(list, nullptr, true);
      for (const GlyphQuad& g : glyphs_) {
        const float x0 = x + g.x0 * lineHeight, x1 = x + g.x1 * lineHeight;
        const float y0 = baseline + g.y0 * lineHeight, y1 = baseline + g.y1 * lineHeight;
        const Vector3 p[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
        const Vector2 uv[4] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
        PushQuad(list.overlay, p, uv, color, outline, 1.0f, reach);
        b.count += 6;
      }
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

void FrameBuilder::BuildLabels(const engine::ImmediateGui& gui, DrawList& list) {
  for (const engine::GuiLabel& label : gui.labels()) {
    const engine::GuiStyle& s = label.style;
    const float lineHeight = static_cast<float>(s.fontSize) * 1.25f;
    // GUI rectangles count y from the top and the overlay from the bottom: in a viewport 960 high,
    // y 10 with padding 4 becomes 946.
    const Vector2 topLeft{label.rect.x + static_cast<float>(s.paddingLeft),
                          list.viewport.y - label.rect.y - static_cast<float>(s.paddingTop)};
    // A soft shadow keeps debug text readable over a bright sky.
    OverlayText(list, label.text, topLeft, lineHeight, s.textColor, 0, 0, Color{0, 0, 0, 0.6f}, 0.08f);
  }
}

}  // namespace gl
