#pragma once
// Render data: what to draw, never how. Cameras, meshes, materials, mesh and sprite renderers,
// world-space text, particle systems and the world's render settings (sky, light, fog).
// A backend (platform/gl) reads these every frame; headless runs simply never read them.
//
// Renderers register in the world's RenderRegistry while they are enabled and active, so a
// backend walks flat lists instead of the scene tree.
//
// Units: world units (road units), degrees, seconds, pixels for screen points (origin bottom-left).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Resources.h"

namespace engine {

class World;

// ---------------------------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------------------------

/// A 4×4 matrix, column-major (m[column * 4 + row]), acting on column vectors.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  /// Translation, then rotation, then scale applied to a point: T · R · S.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  /// Perspective projection for a camera looking down +z; clip z runs -1 (near) to 1 (far).
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  /// Orthographic projection of the box [left,right]×[bottom,top]×[zNear,zFar] (+z forward).
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
  /// World → camera space for a camera at `position` with `rotation` (the inverse of its pose).
  static Matrix4x4 View(Vector3 position, Quaternion rotation);

  float operator()(int row, int column) const { return m[column * 4 + row]; }
  float& operator()(int row, int column) { return m[column * 4 + row]; }
  Matrix4x4 operator*(const Matrix4x4& o) const;
  /// Full projective transform of a point (divides by w).
  Vector3 MultiplyPoint(Vector3 p) const;
  /// Affine transform of a point (ignores the projective row).
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  /// The general inverse; the identity for a singular matrix.
  Matrix4x4 Inverse() const;
};

// ---------------------------------------------------------------------------------------------
// Meshes and materials
// ---------------------------------------------------------------------------------------------

/// Triangle mesh on the CPU. Shared between renderers through std::shared_ptr; the backend
/// uploads it once and again whenever `version()` changes.
class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;   ///< one per vertex (or empty: flat up)
  std::vector<Vector2> uv;        ///< one per vertex (or empty: 0,0)
  std::vector<Color> colors;      ///< one per vertex (or empty: white); multiplies the material colour
  std::vector<uint32_t> indices;  ///< triangles, counter-clockwise seen from the front

  /// Local-space bounds of the vertices (valid after RecalculateBounds or any builder).
  Bounds bounds;

  void Clear();
  void RecalculateBounds();
  /// Smooth normals from the triangles (area-weighted).
  void RecalculateNormals();
  /// Tells the backend the data changed. Every builder calls it.
  void MarkModified() { version_ = NextVersion(); }
  /// Unique across all meshes of the process, so a backend cache keyed by address never
  /// mistakes a new mesh for a freed one.
  uint64_t version() const { return version_; }
  size_t triangleCount() const { return indices.size() / 3; }

  // Appenders used by the builders; they add to the mesh, so several shapes can share one mesh.
  uint32_t AddVertex(Vector3 position, Vector3 normal, Vector2 uv, Color color = Color::White());
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  /// A quad a-b-c-d (counter-clockwise from the front), with its own four vertices and flat normal.
  void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color = Color::White(),
               Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 1});

  // Builders. Every shape is centred on the origin in x and z; heights start at y = 0 where
  // noted (props then stand on the road without an offset).
  /// A box of `size`, centred on the origin.
  static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::One());
  /// An upright cylinder standing on y = 0, capped at both ends.
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
  /// A flat rectangle in the xz plane facing +y, cut into subdivisions² cells (large grounds want
  /// many: a few huge triangles clip badly near the camera on some rasterisers).
  static std::shared_ptr<Mesh> Plane(float width = 1.0f, float depth = 1.0f, int subdivisions = 1);
  /// A rectangle in the xy plane facing -z (towards a camera looking down +z), uv 0..1.
  static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
  /// A flat washer in the xz plane (inner and outer radius) with `height` of thickness from y = 0.
  static std::shared_ptr<Mesh> Ring(float innerRadius = 0.35f, float outerRadius = 0.5f, float height = 0.1f,
                                    int segments = 32);
  /// An arch frame in the xy plane standing on y = 0: two posts and a top bar with rounded top
  /// corners. `width`/`height` measure the outside; `thickness` is the bar width, `depth` its z size.
  static std::shared_ptr<Mesh> GateFrame(float width = 4.0f, float height = 3.0f, float thickness = 0.3f,
                                         float depth = 0.3f, float cornerRadius = 0.8f, int cornerSegments = 8);
  /// A flat strip along a centre line: `right[i]` is the unit sideways direction at `centre[i]`,
  /// the strip spans ±halfWidth, v runs 0..vTiling from the first to the last point.
  static std::shared_ptr<Mesh> Strip(std::span<const Vector3> centre, std::span<const Vector3> right, float halfWidth,
                                     float vTiling);
  /// Appends a ribbon along a centre line to this mesh. Each end of the cross-section is given as
  /// (sideways offset, height) against `right[i]` and `up`; `normal` is (sideways, up) and says
  /// where the ribbon faces. u runs 0..1 across, v 0..vTiling along (by distance).
  void AppendRibbon(std::span<const Vector3> centre, std::span<const Vector3> right, Vector3 up, Vector2 from,
                    Vector2 to, Vector2 normal, float vTiling, Color color = Color::White());

 private:
  static uint64_t NextVersion();
  uint64_t version_ = NextVersion();
};

/// How a material is drawn.
enum class Shader : uint8_t {
  Lit,          ///< diffuse light from the sun plus sky/ground ambient, fogged
  Unlit,        ///< colour × texture as is, fogged
  SkyGradient,  ///< skybox: `color` at the top, `horizonColor` at the horizon, `groundColor` below
  SkyPicture,   ///< skybox: `texture` stretched from the bottom (v = 0) to the top (v = 1) of the view sphere
  SkyCube,      ///< skybox: six pictures in `cubeFaces` (+x, -x, +y, -y, +z, -z)
};

/// Surface settings shared by every renderer that points at the same Material.
struct Material {
  std::string name;
  Shader shader = Shader::Lit;
  Color color = Color::White();           ///< "_BaseColor" / "_Color"; the top colour of a gradient sky
  const Sprite* texture = nullptr;        ///< optional picture, multiplied with the colour
  Vector2 textureScale{1, 1};             ///< uv tiling
  Vector2 textureOffset{0, 0};
  bool transparent = false;               ///< alpha-blended, drawn after the opaque pass, far to near
  Color horizonColor = Color::White();    ///< gradient sky
  Color groundColor = Color::White();     ///< gradient sky, below the horizon
  std::array<const Sprite*, 6> cubeFaces{};  ///< cube sky

  static std::shared_ptr<Material> Create(std::string name, Color color, const Sprite* texture = nullptr,
                                          bool transparent = false);
  static std::shared_ptr<Material> GradientSky(std::string name, Color top, Color horizon, Color ground);
  static std::shared_ptr<Material> PictureSky(std::string name, const Sprite* picture);
  static std::shared_ptr<Material> CubeSky(std::string name, std::array<const Sprite*, 6> faces);
};

/// Per-renderer overrides of a material's colour properties, applied without copying the material.
/// One block may be filled and applied to many renderers: SetPropertyBlock copies its values.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view property, Color value);
  /// The colour set for `property`, or `fallback` when none was set.
  Color GetColor(std::string_view property, Color fallback = Color::White()) const;
  bool HasColor(std::string_view property) const;
  bool isEmpty() const { return count_ == 0; }
  void Clear() { count_ = 0; }

 private:
  // The game uses two colour properties; a fixed array keeps SetPropertyBlock allocation-free.
  struct Entry {
    std::array<char, 24> name{};
    Color value;
  };
  static constexpr int kCapacity = 4;
  std::array<Entry, kCapacity> entries_{};
  int count_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Registry
// ---------------------------------------------------------------------------------------------

class Camera;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
class ParticleSystem;

namespace detail {
/// A renderer's place in a registry list; copies (instantiated templates) start unregistered.
struct RegistrySlot {
  int32_t index = -1;
  RegistrySlot() = default;
  RegistrySlot(const RegistrySlot&) {}
  RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};
}  // namespace detail

/// Every enabled, active renderer of a world, by kind. A world service: world.Service<RenderRegistry>().
/// Lists are unordered (removal swaps the last entry in); pointers are valid for the current frame.
class RenderRegistry {
 public:
  explicit RenderRegistry(World&) {}
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
  const std::vector<SpriteRenderer*>& spriteRenderers() const { return sprites_; }
  const std::vector<TextMesh*>& textMeshes() const { return texts_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }

  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void Add(SpriteRenderer& r);
  void Remove(SpriteRenderer& r);
  void Add(TextMesh& t);
  void Remove(TextMesh& t);
  void Add(ParticleSystem& p);
  void Remove(ParticleSystem& p);

 private:
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshes_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<TextMesh*> texts_;
  std::vector<ParticleSystem*> particles_;
};

// ---------------------------------------------------------------------------------------------
// Camera
// ---------------------------------------------------------------------------------------------

struct Ray {
  Vector3 origin;
  Vector3 direction;  ///< unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags : uint8_t { Skybox, SolidColor };

/// A perspective camera looking down its transform's +z. The screen is world.input.screenSize.
class Camera final : public Behaviour<Camera> {
 public:
  float fieldOfView = 60.0f;       ///< vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color::Hex(0x7cc4ff);  ///< used when clearing to a solid colour or without a sky
  int depth = 0;                   ///< the lowest-depth enabled camera draws the world

  /// The enabled camera of `world` tagged "MainCamera", else the one with the lowest depth; nullptr if none.
  static Camera* main(World& world);

  /// Screen size in pixels (the world's input screen size).
  Vector2 pixelSize() const;
  float aspect() const;
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  /// Pixels from the bottom-left corner in x and y; z is the distance in front of the camera
  /// (negative behind it).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// (x, y) in pixels and z the distance in front of the camera → world point.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// The ray from the camera through a screen point (pixels, bottom-left origin).
  Ray ScreenPointToRay(Vector2 screen) const;

  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  detail::RegistrySlot slot_;
};

// ---------------------------------------------------------------------------------------------
// Renderers
// ---------------------------------------------------------------------------------------------

/// Draws a mesh with a material at its transform. Renderers with the same mesh and material are
/// drawn together in one instanced call, each with its own colour.
class MeshRenderer final : public Behaviour<MeshRenderer> {
 public:
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  /// Multiplies the material (or property block) colour; tweens fade its alpha. Alpha < 1 draws
  /// the renderer in the transparent pass.
  Color color = Color::White();

  /// Copies the block's values into this renderer ("_BaseColor" wins over "_Color").
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }
  /// Gives this renderer a private copy of its material (drawn in its own batch from then on).
  Material& InstanceMaterial();

  /// The colour the backend draws: block or material colour × `color`.
  Color finalColor() const;
  bool isTransparent() const;
  /// World-space bounds of the mesh at the current pose; the position with zero size without a mesh.
  Bounds bounds() const;

  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  MaterialPropertyBlock block_;
  detail::RegistrySlot slot_;
};

/// How a sprite or text turns towards the camera.
enum class Billboard : uint8_t {
  None,      ///< lies in the transform's xy plane, facing -z
  Full,      ///< always faces the camera
  Vertical,  ///< stays upright and turns about y only (runners on the road)
};

/// A picture drawn as a quad. All sprite renderers sharing a picture draw in one call.
class SpriteRenderer final : public Behaviour<SpriteRenderer> {
 public:
  const Sprite* sprite = nullptr;  ///< nullptr draws a plain quad of `color`
  Color color = Color::White();
  Vector2 size{1, 1};              ///< world units, multiplied by the transform's scale
  Vector2 pivot{0.5f, 0.0f};       ///< the point of the quad at the transform (0,0 bottom-left)
  bool flipX = false;
  bool flipY = false;
  Billboard billboard = Billboard::Vertical;
  int sortingOrder = 0;            ///< among transparent sprites at the same distance, higher draws later

  /// Sets `size` to the picture's own size at `height` world units tall, keeping its aspect ratio.
  void FitHeight(float height);

  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  detail::RegistrySlot slot_;
};

enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
enum class TextAlignment : uint8_t { Left, Center, Right };

/// World-space text in the transform's xy plane, readable from -z (or facing the camera).
class TextMesh final : public Behaviour<TextMesh> {
 public:
  std::string text;
  int fontSize = 10;             ///< with characterSize: the line height is fontSize × characterSize world units
  float characterSize = 0.1f;
  float lineSpacing = 1.0f;
  Color color = Color::White();
  Color outlineColor = Color::Clear();  ///< drawn around the glyphs when its alpha > 0
  float outlineWidth = 0.12f;           ///< of the line height
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  Billboard billboard = Billboard::None;

  float lineHeight() const { return static_cast<float>(fontSize) * characterSize; }

  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  detail::RegistrySlot slot_;
};

// ---------------------------------------------------------------------------------------------
// Particles
// ---------------------------------------------------------------------------------------------

struct Particle {
  Vector3 position;  ///< world space, or local to the system's transform when not simulated in world space
  Vector3 velocity;  ///< units per second
  float age = 0;     ///< seconds
  float lifetime = 1;
  float startSize = 0.2f;
  Color startColor = Color::White();
  float rotation = 0;  ///< degrees about the view axis

  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

/// Bursts and streams of billboard particles, simulated on the CPU with the scaled frame step.
class ParticleSystem final : public Behaviour<ParticleSystem> {
 public:
  enum class EmitShape : uint8_t {
    Sphere,      ///< anywhere in a ball of `shapeRadius`, flying outwards
    Hemisphere,  ///< the upper half of that ball
    Cone,        ///< from a disc of `shapeRadius`, up the local +y within `shapeAngle`
    Circle,      ///< from a ring in the xz plane, outwards
    Box,         ///< anywhere in `boxSize`, flying up
  };
  struct Burst {
    float time = 0;  ///< seconds after Play
    int count = 10;
  };

  // Main
  float duration = 1.0f;              ///< seconds of one emission cycle
  bool looping = false;
  bool playOnAwake = true;
  bool simulateInWorldSpace = true;   ///< particles stay where they were born when the system moves
  bool useUnscaledTime = false;
  int maxParticles = 1000;
  uint32_t randomSeed = 0;            ///< 0: a seed of its own per system
  // Start values, each drawn uniformly between the two ends
  Vector2 startLifetime{0.6f, 1.0f};
  Vector2 startSpeed{3.0f, 6.0f};
  Vector2 startSize{0.15f, 0.3f};
  Color startColorA = Color::White();
  Color startColorB = Color::White();
  // Over lifetime
  Color endTint{1, 1, 1, 0};          ///< the colour multiplier reached at the end of life (fades out by default)
  float endSizeFactor = 0.3f;
  float gravityModifier = 1.0f;       ///< × 9.81 units/s² downwards
  float drag = 0.0f;                  ///< fraction of velocity lost per second
  // Emission
  float rateOverTime = 0.0f;          ///< particles per second while playing (a stream)
  std::vector<Burst> bursts{Burst{0.0f, 30}};  ///< in time order
  // Shape
  EmitShape shape = EmitShape::Sphere;
  float shapeRadius = 0.3f;
  float shapeAngle = 25.0f;           ///< cone half-angle, degrees
  Vector3 boxSize{1, 0.1f, 1};
  // Look
  const Sprite* sprite = nullptr;     ///< nullptr: a soft round dot
  bool additive = false;

  /// Starts (or restarts) an emission cycle; particles alive keep flying.
  void Play();
  /// Stops emitting; living particles finish their lives. With `clear` they vanish at once.
  void Stop(bool clear = false);
  void Clear();
  /// Emits `count` particles at once, whether playing or not.
  void Emit(int count);
  /// Advances the simulation (the frame calls it in Update with the frame step).
  void Simulate(float deltaSeconds);
  bool isPlaying() const { return playing_; }
  /// Playing or any particle still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  std::span<const Particle> particles() const { return particles_; }
  /// The colour and size of a particle now (start values blended towards the end values).
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class RenderRegistry;
  void EmitOne();
  void EmitDue();
  std::vector<Particle> particles_;
  RandomStream random_;
  float cycleTime_ = 0;
  int streamEmitted_ = 0;  // stream particles emitted in this cycle
  size_t nextBurst_ = 0;
  bool playing_ = false;
  bool seeded_ = false;
  detail::RegistrySlot slot_;
};

// ---------------------------------------------------------------------------------------------
// Render settings
// ---------------------------------------------------------------------------------------------

/// Sky, light and fog of a world. A world service: world.Service<RenderSettings>().
class RenderSettings {
 public:
  explicit RenderSettings(World&) {}
  /// A Sky* material, settable at run time; nullptr clears to the camera's background colour.
  std::shared_ptr<Material> skybox;
  Vector3 sunDirection = Vector3{-0.35f, -0.85f, 0.4f}.Normalized();  ///< the way the light travels
  // Strong ambient and a soft sun keep colours bright and flat, as the art is, with just enough
  // shading to tell a box's top from its sides. An upward face gets about 1.0 in total.
  Color sunColor{0.42f, 0.40f, 0.36f, 1};
  Color ambientSky{0.66f, 0.68f, 0.74f, 1};     ///< ambient light on surfaces facing up
  Color ambientGround{0.50f, 0.48f, 0.52f, 1};  ///< ambient light on surfaces facing down
  bool fog = true;
  Color fogColor = Color::Hex(0xd6eeff);
  float fogStartDistance = 60.0f;
  float fogEndDistance = 220.0f;
};

}  // namespace engine
