// Materials, property blocks, the registry and the renderer components' small logic.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Render.h"
#include "engine/World.h"

namespace engine {

// ---- Material ----

std::shared_ptr<Material> Material::Create(std::string name, Color color, const Sprite* texture, bool transparent) {
  // The sprite is held by plain pointer and must outlive its use by the material. The shader stays
  // at the default.
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->color = color;
  m->texture = texture;
  m->transparent = transparent;
  return m;
}

std::shared_ptr<Material> Material::GradientSky(std::string name, Color top, Color horizon, Color ground) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->shader = Shader::SkyGradient;
  // The shared colour field carries the top of the gradient; the other two have fields of their
  // own.
  m->color = top;
  m->horizonColor = horizon;
  m->groundColor = ground;
  return m;
}

std::shared_ptr<Material> Material::PictureSky(std::string name, const Sprite* picture) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->shader = Shader::SkyPicture;
  m->texture = picture;
  return m;
}

std::shared_ptr<Material> Material::CubeSky(std::string name, std::array<const Sprite*, 6> faces) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->shader = Shader::SkyCube;
  m->cubeFaces = faces;
  return m;
}

// ---- MaterialPropertyBlock ----

void MaterialPropertyBlock::SetColor(std::string_view property, Color value) {
  // Overwriting an existing entry means repeated sets of one property use up no capacity.
  for (int i = 0; i < count_; ++i) {
    if (property == entries_[i].name.data()) {
      entries_[i].value = value;
      return;
    }
  }
  // A name as long as the buffer is refused too, because one byte must remain for the terminator
  // that lookups rely on.
  if (count_ == kCapacity || property.size() >= entries_[0].name.size()) {
    // Only a handful of short colour properties exist; anything else is a content mistake.
    Log::Warning("MaterialPropertyBlock: cannot hold property '" + std::string(property) + "'");
    return;
  }
  Entry& e = entries_[count_++];
  // memcpy adds no terminator, so the zeros must be in place first.
  e.name.fill('\0');
  std::memcpy(e.name.data(), property.data(), property.size());
  e.value = value;
}

// Returns the fallback for an unset property, which lets calls be nested into a chain of
// preferences.
Color MaterialPropertyBlock::GetColor(std::string_view property, Color fallback) const {
  for (int i = 0; i < count_; ++i)
    if (property == entries_[i].name.data()) return entries_[i].value;
  return fallback;
}

// Tells a set colour apart from a fallback that happens to have the same value.
bool MaterialPropertyBlock::HasColor(std::string_view property) const {
  for (int i = 0; i < count_; ++i)
    if (property == entries_[i].name.data()) return true;
  return false;
}

// ---- Registry ----

namespace {
// A negative index means not registered, so adding twice does nothing. The list holds plain
// pointers: an item must be removed before it is destroyed.
template <class T>
void AddTo(std::vector<T*>& list, T& item, detail::RegistrySlot& slot) {
  if (slot.index >= 0) return;
  slot.index = static_cast<int32_t>(list.size());
  list.push_back(&item);
}
// Removes in constant time by moving the last item into the gap: taking B out of A, B, C, D leaves
// A, D, C. List order is therefore not registration order, and removing while looping over the
// list can skip an item.
template <class T, class SlotOf>
void RemoveFrom(std::vector<T*>& list, detail::RegistrySlot& slot, SlotOf slotOf) {
  if (slot.index < 0) return;
  const size_t i = static_cast<size_t>(slot.index);
  if (i + 1 != list.size()) {
    list[i] = list.back();
    // Without this the moved item would keep its old index and its own removal would hit the wrong
    // place.
    slotOf(*list[i]).index = static_cast<int32_t>(i);
  }
  list.pop_back();
  slot.index = -1;
}
}  // namespace

void RenderRegistry::Add(Camera& c) { AddTo(cameras_, c, c.slot_); }
// The lambda reaches the slot of the moved item, not of c. Its explicit reference type matters, as
// a plain return would give a copy.
void RenderRegistry::Remove(Camera& c) {
  RemoveFrom(cameras_, c.slot_, [](Camera& x) -> detail::RegistrySlot& { return x.slot_; });
}
void RenderRegistry::Add(MeshRenderer& r) { AddTo(meshes_, r, r.slot_); }
void RenderRegistry::Remove(MeshRenderer& r) {
  RemoveFrom(meshes_, r.slot_, [](MeshRenderer& x) -> detail::RegistrySlot& { return x.slot_; });
}
void RenderRegistry::Add(SpriteRenderer& r) { AddTo(sprites_, r, r.slot_); }
void RenderRegistry::Remove(SpriteRenderer& r) {
  RemoveFrom(sprites_, r.slot_, [](SpriteRenderer& x) -> detail::RegistrySlot& { return x.slot_; });
}
void RenderRegistry::Add(TextMesh& t) { AddTo(texts_, t, t.slot_); }
void RenderRegistry::Remove(TextMesh& t) {
  RemoveFrom(texts_, t.slot_, [](TextMesh& x) -> detail::RegistrySlot& { return x.slot_; });
}
void RenderRegistry::Add(ParticleSystem& p) { AddTo(particles_, p, p.slot_); }
void RenderRegistry::Remove(ParticleSystem& p) {
  RemoveFrom(particles_, p.slot_, [](ParticleSystem& x) -> detail::RegistrySlot& { return x.slot_; });
}

// ---- MeshRenderer ----

void MeshRenderer::OnEnable() { world().Service<RenderRegistry>().Add(*this); }
void MeshRenderer::OnDisable() { world().Service<RenderRegistry>().Remove(*this); }

// Replaces the material with a private copy, so edits do not reach other renderers that share the
// original. Each call copies again; keep the returned reference for further edits.
Material& MeshRenderer::InstanceMaterial() {
  material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
  material->name += " (Instance)";
  return *material;
}

Color MeshRenderer::finalColor() const {
  Color base = material ? material->color : Color::White();
  // _BaseColor wins over _Color, and either replaces the material's colour instead of tinting it.
  // Only the renderer's own colour multiplies: blue from the block times a grey of 0.5 gives half
  // blue, whatever the material says.
  if (!block_.isEmpty()) base = block_.GetColor("_BaseColor", block_.GetColor("_Color", base));
  return {base.r * color.r, base.g * color.g, base.b * color.b, base.a * color.a};
}

// Fading the colour is enough to make an opaque material count as transparent; the margin below 1
// absorbs rounding.
bool MeshRenderer::isTransparent() const { return (material && material->transparent) || finalColor().a < 0.999f; }

Bounds MeshRenderer::bounds() const {
  const Transform& t = transform();
  if (!mesh) return {t.position(), {}};
  Vector3 p, s;
  Quaternion r;
  t.GetWorldPose(p, r, s);
  const Vector3 c = Scale(mesh->bounds.center, s);
  const Vector3 h = Scale(mesh->bounds.extents, s);
  const Vector3 ax = r * Vector3{h.x, 0, 0}, ay = r * Vector3{0, h.y, 0}, az = r * Vector3{0, 0, h.z};
  // Adding the absolute parts of the three rotated half-axes gives the smallest axis-aligned box
  // around the turned one: half-extents of 1 turned 45 degrees about y reach 0.707 + 0.707 = 1.414
  // along x. abs also absorbs negative scale.
  const Vector3 ext{std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x), std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
                    std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
  // The centre is rotated as well because a mesh need not be centred on its origin; Cylinder
  // stands on it.
  return {p + r * c, ext};
}

// ---- SpriteRenderer / TextMesh ----

void SpriteRenderer::OnEnable() { world().Service<RenderRegistry>().Add(*this); }
void SpriteRenderer::OnDisable() { world().Service<RenderRegistry>().Remove(*this); }

// Width follows the picture's proportions: 200 × 100 pixels at height 2 give 4 × 2. Without a
// usable sprite the result is a square. Call it again after changing the sprite.
void SpriteRenderer::FitHeight(float height) {
  if (!sprite || sprite->pixelHeight <= 0) {
    size = {height, height};
    return;
  }
  size = {height * static_cast<float>(sprite->pixelWidth) / static_cast<float>(sprite->pixelHeight), height};
}

void TextMesh::OnEnable() { world().Service<RenderRegistry>().Add(*this); }
void TextMesh::OnDisable() { world().Service<RenderRegistry>().Remove(*this); }

// ---- Camera ----

void Camera::OnEnable() { world().Service<RenderRegistry>().Add(*this); }
void Camera::OnDisable() { world().Service<RenderRegistry>().Remove(*this); }

// The first tagged camera in the registry wins; otherwise the lowest depth, with ties going to the
// earlier entry. Returns null when no camera is enabled.
Camera* Camera::main(World& world) {
  Camera* best = nullptr;
  for (Camera* c : world.Service<RenderRegistry>().cameras()) {
    if (c->CompareTag("MainCamera")) return c;
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

Vector2 Camera::pixelSize() const { return world().input.screenSize; }

float Camera::aspect() const {
  const Vector2 s = pixelSize();
  // A height of zero gives a square aspect instead of a division by zero.
  return s.y > 0 ? s.x / s.y : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  return Matrix4x4::View(t.position(), t.rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

// The view centre lands on (960, 540) for a 1920 × 1080 screen. z is the distance along the
// camera's forward axis, which is what ScreenToWorldPoint expects back.
Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
  const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(p);
  const Vector3 ndc = projectionMatrix().MultiplyPoint(view);
  const Vector2 s = pixelSize();
  // Behind the camera the projected x/y mirror; keep the sign of z so callers can tell.
  return {(ndc.x * 0.5f + 0.5f) * s.x, (ndc.y * 0.5f + 0.5f) * s.y, view.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Ray ray = ScreenPointToRay({screen.x, screen.y});
  // z is the distance along the camera's forward axis, not along the ray.
  const float along = Dot(ray.direction, transform().forward());
  return ray.origin + ray.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

// Undoes the projection without a matrix inverse. The ray starts at the camera's position, not on
// the near plane.
Ray Camera::ScreenPointToRay(Vector2 screen) const {
  const Vector2 s = pixelSize();
  const float nx = s.x > 0 ? screen.x / s.x * 2.0f - 1.0f : 0.0f;
  const float ny = s.y > 0 ? screen.y / s.y * 2.0f - 1.0f : 0.0f;
  const float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  // A point on the plane one unit ahead: with a 90 degree field of view and aspect 2, the middle
  // of the right edge is (2, 0, 1).
  const Vector3 local{nx * tanHalf * aspect(), ny * tanHalf, 1.0f};
  const Transform& t = transform();
  return {t.position(), (t.rotation() * local).Normalized()};
}

}  // namespace engine
