#include "content/templates/HazardTemplates.h"

#include <memory>
#include <string>

#include "content/templates/HazardMeshes.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "game/stage/Obstacle.h"
#include "game/stage/obstacles/AroundSawBlade.h"
#include "game/stage/obstacles/Cactus.h"
#include "game/stage/obstacles/CactusWithJumpPad.h"
#include "game/stage/obstacles/Hammer.h"
#include "game/stage/obstacles/HorizontalSawBlade.h"
#include "game/stage/obstacles/Knife.h"
#include "game/stage/obstacles/Spine.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::World;
namespace meshes = hazard_meshes;

// ---- Look ----
// Warning colours on everything that kills; the art's plum as the dark stripe.
constexpr Color kCautionYellow = Color::Hex(0xffc400);
constexpr Color kDangerRed = Color::Hex(0xff1800);
constexpr Color kPlum = Color::Hex(0x2b2340);
constexpr Color kSteel = Color::Hex(0xc9d3dc);
constexpr Color kSteelDark = Color::Hex(0x6b7a88);
constexpr Color kSpikeTip = Color::Hex(0xffffff);
constexpr Color kCactusGreen = Color::Hex(0x3fae49);
constexpr Color kSpineIvory = Color::Hex(0xfff1b8);
constexpr Color kWood = Color::Hex(0x8a5a2b);
constexpr Color kBrass = Color::Hex(0xd4a017);
constexpr Color kRampSide = Color::Hex(0xe0620b);

// ---- Sizes (road units) ----
constexpr float kCactusRadius = 0.42f;
constexpr float kCactusHeight = 1.5f;
// A side cluster fills the road length the layout keeps free for it, ahead of its z.
constexpr float kSideClusterLength = 6.8f;
// Jump pads: the first hop of a jump (road speed 8) peaks about 1.3 units past the ramp's front
// edge, and the pool's coins over a ramp sit 1.2 past its centre. The cactus row stands there
// and stays low, so units that took the ramp clear it.
constexpr float kRampDepth = 0.8f;
constexpr float kRampHeight = 0.3f;
constexpr float kPadCactusZ = 1.1f;
constexpr float kPadCactusHeight = 0.9f;
constexpr float kPadCactusDepth = 0.4f;
// The narrow ramp moves up to 0.7 road half-widths (2.8) either way and stays on the 8-wide road.
constexpr float kHalfRampWidth = 2.4f;

struct Look {
  std::shared_ptr<Material> vertexColour;  // white: the mesh's own vertex colours show
  std::shared_ptr<Material> cactusSkin;
  std::shared_ptr<Material> steel;
  std::shared_ptr<Material> steelDark;
  std::shared_ptr<Material> dangerRed;
  std::shared_ptr<Material> caution;
  std::shared_ptr<Material> wood;
  std::shared_ptr<Material> brass;
  std::shared_ptr<Material> rampTopNarrow;  // the arrow picture repeated across the ramp, kept square
  std::shared_ptr<Material> rampTopWide;

  std::shared_ptr<Mesh> cactusTrunk;
  std::shared_ptr<Mesh> cactusArm;
  std::shared_ptr<Mesh> cactusArmLink;
  std::shared_ptr<Mesh> cactusSpines;
  std::shared_ptr<Mesh> armSpines;
  std::shared_ptr<Mesh> padCactus;
  std::shared_ptr<Mesh> padCactusSpines;

  const engine::Sprite* cactusFace = nullptr;
  const engine::Sprite* sawBlade = nullptr;
};

Look LoadLook(World& world) {
  Look k;
  k.vertexColour = Material::Create("HazardVertexColour", Color::White());
  k.cactusSkin = Material::Create("CactusSkin", Color::White(), world.resources.LoadSprite("art/hazards/cactus_skin"));
  k.cactusSkin->textureScale = {2.0f, 1.0f};
  k.steel = Material::Create("HazardSteel", kSteel);
  k.steelDark = Material::Create("HazardSteelDark", kSteelDark);
  k.dangerRed = Material::Create("HazardRed", kDangerRed);
  k.caution = Material::Create("HazardCaution", kCautionYellow);
  k.wood = Material::Create("HazardWood", kWood);
  k.brass = Material::Create("HazardBrass", kBrass);
  const engine::Sprite* arrow = world.resources.LoadSprite("art/hazards/jump_pad_arrow");
  k.rampTopNarrow = Material::Create("JumpPadTopNarrow", Color::White(), arrow);
  k.rampTopNarrow->textureScale = {3.0f, 1.0f};
  k.rampTopWide = Material::Create("JumpPadTopWide", Color::White(), arrow);
  k.rampTopWide->textureScale = {9.0f, 1.0f};

  k.cactusTrunk = Mesh::Cylinder(kCactusRadius, kCactusHeight, 20);
  k.cactusArm = Mesh::Cylinder(0.17f, 0.5f, 12);
  k.cactusArmLink = Mesh::Box({0.3f, 0.2f, 0.2f});
  k.cactusSpines = meshes::CactusSpines(kCactusRadius, 0.15f, kCactusHeight - 0.05f, 10, 6, kSpineIvory);
  k.armSpines = meshes::CactusSpines(0.17f, 0.05f, 0.45f, 6, 2, kSpineIvory);
  k.padCactus = Mesh::Cylinder(0.34f, kPadCactusHeight, 16);
  k.padCactusSpines = meshes::CactusSpines(0.34f, 0.1f, kPadCactusHeight - 0.05f, 8, 4, kSpineIvory);

  k.cactusFace = world.resources.LoadSprite("art/hazards/cactus_face");
  k.sawBlade = world.resources.LoadSprite("art/hazards/saw_blade");
  return k;
}

// ---- Small builders ----

GameObject& Part(World& world, Transform& parent, const char* name, Vector3 at) {
  GameObject& o = world.CreateTemplateChild(name, parent);
  o.layer = kTrackLayer;
  o.transform().SetLocalPosition(at);
  return o;
}

engine::MeshRenderer& Draw(GameObject& o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = std::move(material);
  return r;
}

GameObject& MeshPart(World& world, Transform& parent, const char* name, Vector3 at, std::shared_ptr<Mesh> mesh,
                     std::shared_ptr<Material> material) {
  GameObject& o = Part(world, parent, name, at);
  Draw(o, std::move(mesh), std::move(material));
  return o;
}

// A cylinder lying along x, centred on `centre` (the builder's cylinders stand upright on y = 0).
GameObject& LyingCylinder(World& world, Transform& parent, const char* name, Vector3 centre, float radius,
                          float length, std::shared_ptr<Material> material) {
  const Quaternion lie = Quaternion::Euler(0, 0, 90);
  GameObject& o = MeshPart(world, parent, name, centre - lie * Vector3{0, length * 0.5f, 0},
                           Mesh::Cylinder(radius, length, 20), std::move(material));
  o.transform().SetLocalRotation(lie);
  return o;
}

engine::BoxCollider& Trigger(GameObject& o, Vector3 center, Vector3 size) {
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.center = center;
  box.size = size;
  return box;
}

template <class Hazard>
GameObject& HazardRoot(World& world, const char* name, float x, float width, float speed, bool randomizeStaticX) {
  GameObject& root = world.CreateTemplate(name);
  root.tag = "Obstacle";
  root.layer = kTrackLayer;
  root.transform().SetLocalPosition({x, 0, 0});
  auto& hazard = root.AddComponent<Hazard>();
  hazard.Width = width;
  hazard.Speed = speed;
  hazard.randomizeStaticX = randomizeStaticX;
  return root;
}

// Caution stripes on the road around a standing hazard, a hair above the surface.
void CautionPlate(World& world, const Look& k, Transform& parent, Vector3 at, float width, float depth) {
  MeshPart(world, parent, "Caution", at, meshes::StripedPlate(width, depth, 0.3f, 0.015f, kCautionYellow, kPlum),
           k.vertexColour);
}

// One full-size cactus: ribbed trunk, two arms, ivory spines and a grumpy face towards the crowd.
void AddCactus(World& world, const Look& k, Transform& parent, Vector3 at) {
  GameObject& cactus = Part(world, parent, "Cactus", at);
  Transform& t = cactus.transform();
  MeshPart(world, t, "Trunk", {0, 0, 0}, k.cactusTrunk, k.cactusSkin);
  MeshPart(world, t, "Spines", {0, 0, 0}, k.cactusSpines, k.vertexColour);
  for (int side = -1; side <= 1; side += 2) {
    const float sx = static_cast<float>(side);
    const float y = side < 0 ? 0.55f : 0.75f;
    MeshPart(world, t, "ArmLink", {sx * 0.5f, y, 0}, k.cactusArmLink, k.cactusSkin);
    MeshPart(world, t, "Arm", {sx * 0.62f, y, 0}, k.cactusArm, k.cactusSkin);
    MeshPart(world, t, "ArmSpines", {sx * 0.62f, y, 0}, k.armSpines, k.vertexColour);
  }
  GameObject& face = Part(world, t, "Face", {0, 0.9f, -(kCactusRadius + 0.02f)});
  auto& sprite = face.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = k.cactusFace;
  sprite.billboard = engine::Billboard::None;
  sprite.pivot = {0.5f, 0.5f};
  sprite.size = {0.62f, 0.62f};
}

// A low cactus of a jump pad's row.
void AddPadCactus(World& world, const Look& k, Transform& parent, Vector3 at) {
  GameObject& c = MeshPart(world, parent, "PadCactus", at, k.padCactus, k.cactusSkin);
  MeshPart(world, c.transform(), "Spines", {0, 0, 0}, k.padCactusSpines, k.vertexColour);
}

// ---- Hazards ----

GameObject& BuildCactus(World& world, const Look& k) {
  GameObject& root = HazardRoot<game::Cactus>(world, "HzCactus", 0, 1.4f, 0, true);
  Trigger(root, {0, kCactusHeight * 0.5f, 0}, {1.3f, kCactusHeight, 0.9f});
  CautionPlate(world, k, root.transform(), {0, 0, 0}, 1.8f, 1.4f);
  AddCactus(world, k, root.transform(), {0, 0, 0});
  return root;
}

GameObject& BuildSpine(World& world, const Look& k) {
  GameObject& root = HazardRoot<game::Spine>(world, "HzSpine", 0, 2.2f, 0, true);
  Trigger(root, {0, 0.35f, 0}, {2.2f, 0.7f, 1.1f});
  CautionPlate(world, k, root.transform(), {0, 0, 0}, 2.8f, 1.6f);
  MeshPart(world, root.transform(), "Plate", {0, 0.06f, 0}, Mesh::Box({2.2f, 0.12f, 1.1f}), k.dangerRed);
  MeshPart(world, root.transform(), "Spikes", {0, 0, 0}, meshes::SpikeField(2.2f, 1.1f, 6, 3, 0.6f, 0.12f, kSteel, kSpikeTip),
           k.vertexColour);
  return root;
}

// A cleaver over one half of the road. Its handle stands at the outer end, so `outward` (−1 left,
// +1 right) says where the road edge is.
template <class Hazard>
GameObject& BuildChopper(World& world, const Look& k, const char* name, float x, float outward) {
  GameObject& root = HazardRoot<Hazard>(world, name, x, 2.6f, 0, false);
  Transform& t = root.transform();
  Trigger(root, {0, 0.65f, 0}, {2.6f, 1.3f, 0.3f});
  MeshPart(world, t, "Blade", {0, 0.75f, 0}, Mesh::Box({2.6f, 1.0f, 0.08f}), k.steel);
  MeshPart(world, t, "Teeth", {0, 0, 0}, meshes::Teeth(2.6f, 0.25f, 13, 0.22f, kSteel, kSpikeTip), k.vertexColour);
  MeshPart(world, t, "Back", {0, 1.38f, 0}, meshes::StripedPlate(2.6f, 0.16f, 0.26f, 0, kCautionYellow, kPlum),
           k.vertexColour);
  MeshPart(world, t, "BackBar", {0, 1.3f, 0}, Mesh::Box({2.6f, 0.14f, 0.14f}), k.caution);
  MeshPart(world, t, "Guard", {outward * 1.1f, 1.42f, 0}, Mesh::Box({0.45f, 0.1f, 0.3f}), k.brass);
  MeshPart(world, t, "Handle", {outward * 1.1f, 1.47f, 0}, Mesh::Cylinder(0.12f, 1.2f, 12), k.wood);
  return root;
}

// A mallet over one half of the road: a red head with caution bands and steel caps on a tall handle.
GameObject& BuildHammer(World& world, const Look& k, const char* name, float x) {
  GameObject& root = HazardRoot<game::Hammer>(world, name, x, 2.4f, 0, false);
  Transform& t = root.transform();
  constexpr float kHeadLength = 2.4f, kHeadRadius = 0.6f;
  Trigger(root, {0, kHeadRadius, 0}, {kHeadLength, kHeadRadius * 2, kHeadRadius * 2});
  LyingCylinder(world, t, "Head", {0, kHeadRadius, 0}, kHeadRadius, kHeadLength, k.dangerRed);
  for (int side = -1; side <= 1; side += 2) {
    const float sx = static_cast<float>(side);
    LyingCylinder(world, t, "Cap", {sx * (kHeadLength * 0.5f + 0.04f), kHeadRadius, 0}, kHeadRadius * 1.06f, 0.12f,
                  k.steel);
    LyingCylinder(world, t, "Band", {sx * 0.55f, kHeadRadius, 0}, kHeadRadius * 1.03f, 0.2f, k.caution);
  }
  MeshPart(world, t, "Handle", {0, kHeadRadius * 2 - 0.05f, 0}, Mesh::Cylinder(0.13f, 2.2f, 12), k.wood);
  return root;
}

// A saw on its carriage. The blade is the root's first child: the motion spins it about its z.
template <class Hazard>
GameObject& BuildSaw(World& world, const Look& k, const char* name, float x, float speed) {
  GameObject& root = HazardRoot<Hazard>(world, name, x, 1.8f, speed, false);
  Transform& t = root.transform();
  constexpr float kBladeY = 0.95f;
  Trigger(root, {0, kBladeY, 0}, {1.7f, 1.7f, 0.3f});
  GameObject& blade = Part(world, t, "Blade", {0, kBladeY, 0});
  auto& sprite = blade.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = k.sawBlade;
  sprite.billboard = engine::Billboard::None;
  sprite.pivot = {0.5f, 0.5f};
  sprite.size = {1.9f, 1.9f};
  MeshPart(world, t, "Carriage", {0, 0.1f, 0}, Mesh::Box({0.7f, 0.2f, 0.6f}), k.caution);
  MeshPart(world, t, "Axle", {0, 0.2f, 0.12f}, Mesh::Box({0.16f, 0.8f, 0.1f}), k.steelDark);
  return root;
}

GameObject& BuildJumpPad(World& world, const Look& k, const char* name, float rampWidth, bool randomizeRampX) {
  GameObject& root = HazardRoot<game::CactusWithJumpPad>(world, name, 0, 8.0f, 0, false);
  Transform& t = root.transform();
  // The root's trigger is the cactus row across the whole road: only the ramp's jumpers live.
  Trigger(root, {0, kPadCactusHeight * 0.5f, kPadCactusZ}, {8.0f, kPadCactusHeight, kPadCactusDepth});
  CautionPlate(world, k, t, {0, 0, kPadCactusZ}, 8.0f, 0.9f);
  for (int i = 0; i < 7; ++i) AddPadCactus(world, k, t, {-3.45f + 1.15f * static_cast<float>(i), 0, kPadCactusZ});

  GameObject& ramp = Part(world, t, "Ramp", {0, 0, 0});
  ramp.tag = "JumpPad";
  Trigger(ramp, {0, kRampHeight * 0.5f, 0}, {rampWidth, kRampHeight, kRampDepth});
  Draw(ramp, meshes::Ramp(rampWidth, kRampDepth, kRampHeight, kRampSide),
       rampWidth > kHalfRampWidth ? k.rampTopWide : k.rampTopNarrow);

  auto* pad = root.GetComponent<game::CactusWithJumpPad>();
  pad->ramp = engine::Ref<GameObject>(ramp);
  pad->randomizeRampX = randomizeRampX;
  return root;
}

GameObject& BuildSideCactus(World& world, const Look& k) {
  GameObject& root = HazardRoot<game::Cactus>(world, "HzSideCactus", 0, 1.4f, 0, false);
  Trigger(root, {0, kCactusHeight * 0.5f, kSideClusterLength * 0.5f}, {1.3f, kCactusHeight, kSideClusterLength});
  CautionPlate(world, k, root.transform(), {0, 0, kSideClusterLength * 0.5f}, 1.8f, kSideClusterLength);
  for (float z : {0.8f, 3.4f, 6.0f}) AddCactus(world, k, root.transform(), {0, 0, z});
  return root;
}

GameObject& BuildSideSpine(World& world, const Look& k) {
  GameObject& root = HazardRoot<game::Spine>(world, "HzSideSpine", 0, 1.4f, 0, false);
  Transform& t = root.transform();
  const float mid = kSideClusterLength * 0.5f;
  Trigger(root, {0, 0.35f, mid}, {1.4f, 0.7f, kSideClusterLength});
  CautionPlate(world, k, t, {0, 0, mid}, 1.9f, kSideClusterLength);
  MeshPart(world, t, "Plate", {0, 0.06f, mid}, Mesh::Box({1.4f, 0.12f, kSideClusterLength - 0.2f}), k.dangerRed);
  MeshPart(world, t, "Spikes", {0, 0, mid}, meshes::SpikeField(1.4f, kSideClusterLength - 0.2f, 4, 18, 0.6f, 0.12f, kSteel, kSpikeTip),
           k.vertexColour);
  return root;
}

}  // namespace

HazardTemplates CreateHazardTemplates(World& world) {
  const Look look = LoadLook(world);
  HazardTemplates h;
  h.cactus = &BuildCactus(world, look);
  h.spine = &BuildSpine(world, look);
  // The knives and hammers each cover one half of the road, centred at x = ±2.
  h.knifeLeft = &BuildChopper<game::Knife>(world, look, "HzKnifeL", -2.0f, -1.0f);
  h.knifeRight = &BuildChopper<game::Knife>(world, look, "HzKnifeR", 2.0f, 1.0f);
  h.hammerLeft = &BuildHammer(world, look, "HzHammerL", -2.0f);
  h.hammerRight = &BuildHammer(world, look, "HzHammerR", 2.0f);
  // The sweep runs from where the saw starts to the right edge: starting near the left edge it
  // crosses the whole road, 1.8 s each way.
  h.sawBladeHorizontal = &BuildSaw<game::HorizontalSawBlade>(world, look, "HzSawLine", -3.2f, 1.5f);
  // Circling the road's centre at the half-width, one lap in 5 s.
  h.sawBladeAround = &BuildSaw<game::AroundSawBlade>(world, look, "HzSawRing", 0.0f, 2.5f);
  h.cactusWithJumpPad = &BuildJumpPad(world, look, "HzPadHalf", kHalfRampWidth, true);
  h.cactusWithJumpPadFull = &BuildJumpPad(world, look, "HzPadFull", 8.0f, false);
  h.sideCactus = &BuildSideCactus(world, look);
  h.sideSpine = &BuildSideSpine(world, look);
  return h;
}

}  // namespace content
