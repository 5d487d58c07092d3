/*
 * Builds the player's half of a stage as live objects: units, pool, crowd, finish walls, finish
 * card and camera. One unit template goes into both the pool and the crowd, so it has to be built
 * before either. The objects whose components read their settings on waking are switched off
 * first, filled in, and switched on last; keep that order when adding a setting. The card is built
 * apart from the crowd and joined to it afterwards by WireCard. Nothing is stored here: callers
 * get references or plain pointers to what was made in `world`.
 */
#include "content/templates/CrowdTemplates.h"

#include <string>

#include "content/templates/Layers.h"
#include "engine/Physics.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/Chibi.h"
#include "game/crowd/ChibiManager.h"
#include "game/crowd/ChibiPool.h"
#include "game/crowd/FinishWallManager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Outline shared by the crowd counter and the wall numbers, so white text stays legible on bright
// backgrounds.
constexpr Color kPlum = Color::Hex(0x2b2340);

// The walls close the road (half-width 4) with a hair to spare on each side, stand a little taller
// than a runner and are thin enough that the row reads as twenty slabs 2.5 apart.
constexpr float kWallWidth = 8.2f;
constexpr float kWallHeight = 2.4f;
constexpr float kWallDepth = 0.5f;
// The card's picture is 512×768.
constexpr float kCardHeight = 4.5f;
// 4.5 × 512 / 768 = 3 units, which keeps the picture's 2:3 proportions when CreateFinishCard sets
// the size directly.
constexpr float kCardWidth = kCardHeight * 512.0f / 768.0f;

// Adds a particle effect as a child of `parent`, so it moves with it; `at` is local to that
// parent. The caller keeps the returned system in order to play it later.
engine::ParticleSystem& Burst(engine::World& world, engine::Transform& parent, const char* name, Vector3 at,
                              Color a, Color b, int count) {
  GameObject& o = world.CreateGameObject(name, parent);
  o.transform().SetLocalPosition(at);
  auto& ps = o.AddComponent<engine::ParticleSystem>();
  // Without this the effect would go off as soon as its object wakes, long before the card lands
  // or a grade is reached.
  ps.playOnAwake = false;
  ps.bursts = {{0.0f, count}};
  ps.startSpeed = {4.0f, 8.0f};
  ps.startLifetime = {0.8f, 1.3f};
  ps.startSize = {0.18f, 0.34f};
  ps.startColorA = a;
  ps.startColorB = b;
  ps.gravityModifier = 0.8f;
  ps.shape = engine::ParticleSystem::EmitShape::Hemisphere;
  ps.endSizeFactor = 0.5f;
  return ps;
}

}  // namespace

GameObject& CreateChibiTemplate(engine::World& world, const CrowdLook& look) {
  GameObject& unit = world.CreateTemplate("Chibi");
  unit.tag = "Chibi";
  unit.layer = kCrowdLayer;
  unit.AddComponent<game::Chibi>();
  // Narrower than the picture: neighbours on the spiral overlap in the picture, not in their contacts.
  auto& box = unit.AddComponent<engine::BoxCollider>();
  box.isTrigger = true;
  // The root is at the feet, so the centre sits half the height up: with 0.85 the box spans y 0 to
  // 0.85.
  box.center = {0, look.unitHeight * 0.5f, 0};
  box.size = {0.4f, look.unitHeight, 0.4f};
  auto& picture = unit.AddComponent<engine::SpriteRenderer>();
  picture.sprite = world.resources.LoadSprite("art/characters/runner_01_mint");
  picture.billboard = engine::Billboard::Vertical;
  picture.pivot = {0.5f, 0.0f};  // feet on the road
  // Uses the same unitHeight as the box, so a different look keeps picture and contact box
  // matched.
  picture.FitHeight(look.unitHeight);
  return unit;
}

game::ChibiPool& CreateChibiPool(engine::World& world, GameObject& unitTemplate) {
  GameObject& host = world.CreateGameObject("ChibiPool");
  host.SetActive(false);  // configured before it wakes
  auto& pool = host.AddComponent<game::ChibiPool>();
  pool.chibiPrefab = engine::Ref<GameObject>(unitTemplate);
  // Waking creates the first units from chibiPrefab at once, so both the reference and the
  // template behind it must be complete by now.
  host.SetActive(true);
  return pool;
}

// The children are known by position, so the order in which marker, unit parent and counter are
// created is part of the contract.
game::ChibiManager& CreateCrowd(engine::World& world, GameObject& unitTemplate,
                                std::shared_ptr<game::ChibiTable> characters, const CrowdLook& look) {
  GameObject& root = world.CreateGameObject("ChibiManager");
  root.SetActive(false);  // configured before it wakes
  root.layer = kCrowdLayer;  // no pairs with its own units
  // Narrow across the road, so of a gate pair it touches the one under the crowd's centre, and tall
  // enough to pass through every hazard (leaving one closes the gaps its kills left).
  auto& trigger = root.AddComponent<engine::BoxCollider>();
  trigger.isTrigger = true;
  // Reaches from y 0 to 2 and 0.15 to either side. A crowd within 0.15 of the seam between two
  // gates therefore still touches both.
  trigger.center = {0, 1.0f, 0};
  trigger.size = {0.3f, 2.0f, 0.6f};

  // Child 0: a soft ring under the crowd's centre, hidden when the run ends.
  GameObject& marker = world.CreateGameObject("CrowdMarker", root.transform());
  // Raised slightly off the road at y 0, so the ring and the road surface do not flicker through
  // each other.
  marker.transform().SetLocalPosition({0, 0.03f, 0});
  auto& ring = marker.AddComponent<engine::MeshRenderer>();
  ring.mesh = engine::Mesh::Ring(0.55f, 0.75f, 0.02f, 40);
  ring.material = engine::Material::Create("CrowdMarker", Color::Hex(0xffd23f));
  ring.material->shader = engine::Shader::Unlit;

  // Child 1. Units go under this object and not under the root, so their coming and going cannot
  // shift the positions of the marker and the counter.
  GameObject& units = world.CreateGameObject("Chibis", root.transform());

  GameObject& counter = world.CreateGameObject("CounterTxt", root.transform());
  // Follows the unit height: 0.85 + 1.2 puts the number 2.05 above the road, clear of the runners'
  // heads.
  counter.transform().SetLocalPosition({0, look.unitHeight + 1.2f, 0});
  auto& text = counter.AddComponent<engine::TextMesh>();
  text.text.assign(1, '0');
  text.fontSize = 70;
  text.characterSize = 0.9f / 70.0f;
  text.color = Color::White();
  text.outlineColor = kPlum;
  text.outlineWidth = 0.12f;
  text.billboard = engine::Billboard::Vertical;

  auto& crowd = root.AddComponent<game::ChibiManager>();
  crowd.chibiTable = std::move(characters);
  crowd.chibiPrefab = engine::Ref<GameObject>(unitTemplate);
  crowd.chibiParent = engine::Ref<engine::Transform>(units.transform());
  crowd.CounterTxt = engine::Ref<engine::TextMesh>(text);
  crowd.swipeSensitivity = look.swipeSensitivity;
  // The spacing figures in the headers fit a spiral radius of factor × √count: 0.25 × √250 ≈ 3.95,
  // just inside the road's half-width of 4.
  crowd.DistanceFactor = look.distanceFactor;
  crowd.Radius = look.radius;
  // The card and the grade widgets are still unset at this point, so code that runs as the crowd
  // wakes cannot count on them.
  root.SetActive(true);
  return crowd;
}

game::FinishWallManager& CreateFinishWalls(engine::World& world, engine::Transform& parent, int count) {
  GameObject& row = world.CreateGameObject("FinishWalls", parent);
  row.SetActive(false);  // the manager collects the walls when it wakes
  // The whole row shares one mesh and one material. Editing either through a single wall would
  // change every wall.
  auto mesh = engine::Mesh::Box({kWallWidth, kWallHeight, kWallDepth});
  auto material = engine::Material::Create("FinishWall", Color::White(),
                                           world.resources.LoadSprite("art/road/finish_wall_brick"));
  material->textureScale = {4, 1};
  for (int i = 0; i < count; ++i) {
    GameObject& wall = world.CreateGameObject("Wall", row.transform());
    wall.tag = "FinishWall";
    wall.layer = kTrackLayer;
    // Each wall starts on the same spot, raised by half its height so that it stands on y 0; the
    // manager spreads them out.
    wall.transform().SetLocalPosition({0, kWallHeight * 0.5f, 0});
    auto& box = wall.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {kWallWidth, kWallHeight, kWallDepth};
    auto& renderer = wall.AddComponent<engine::MeshRenderer>();
    renderer.mesh = mesh;
    renderer.material = material;
    GameObject& label = world.CreateGameObject("Number", wall.transform());
    // Half the depth plus a gap, 0.25 + 0.05 = 0.3 towards −z, puts the number just in front of
    // the face the crowd runs at.
    label.transform().SetLocalPosition({0, 0.1f, -(kWallDepth * 0.5f + 0.05f)});
    auto& text = label.AddComponent<engine::TextMesh>();
    text.fontSize = 70;
    text.characterSize = 1.3f / 70.0f;
    text.color = Color::White();
    text.outlineColor = kPlum;
    text.outlineWidth = 0.14f;
  }
  auto& manager = row.AddComponent<game::FinishWallManager>();
  // Has to come after the loop: a wall added later would miss the collecting and stay at the row's
  // origin.
  row.SetActive(true);
  return manager;
}

// The pointers in the result do not own anything and are good only while the card object exists.
FinishCard CreateFinishCard(engine::World& world, engine::Transform& parent) {
  FinishCard made;
  GameObject& card = world.CreateGameObject("FinishCard", parent);
  auto& picture = card.AddComponent<engine::SpriteRenderer>();
  picture.sprite = world.resources.LoadSprite("art/cards/card_01_meadow_low");
  picture.billboard = engine::Billboard::None;  // stands across the road, facing the crowd
  picture.pivot = {0.5f, 0.0f};
  picture.size = {kCardWidth, kCardHeight};
  made.card = &card.transform();
  // The −0.3 brings both effects in front of the picture, on the side the crowd comes from.
  made.landing = &Burst(world, card.transform(), "Landing", {0, 0.2f, -0.3f}, Color::Hex(0xffd23f),
                        Color::Hex(0xff5ca8), 80);
  made.upgrade = &Burst(world, card.transform(), "Upgrade", {0, kCardHeight * 0.6f, -0.3f}, Color::Hex(0x7cf2ff),
                        Color::White(), 45);
  return made;
}

// Needs the crowd and the card to exist already. It overwrites all five references, so a second
// call moves the crowd over to another card.
void WireCard(game::ChibiManager& crowd, const FinishCard& card, engine::ui::Slider* gradeSlider,
              engine::ui::Text* gradeTxt) {
  crowd.card = engine::Ref<engine::Transform>(card.card);
  crowd.landing = engine::Ref<engine::ParticleSystem>(card.landing);
  crowd.upgrade = engine::Ref<engine::ParticleSystem>(card.upgrade);
  crowd.gradeSlider = engine::Ref<engine::ui::Slider>(gradeSlider);
  crowd.gradeTxt = engine::Ref<engine::ui::Text>(gradeTxt);
}

game::CameraController& CreateGameCamera(engine::World& world, const CameraLook& look) {
  GameObject& cam = world.CreateGameObject("Main Camera");
  // Stays off until pose, lens and controller settings are final, so the controller cannot wake to
  // a half-placed camera.
  cam.SetActive(false);
  cam.tag = "MainCamera";
  cam.transform().SetPosition(look.position);
  // With the defaults the camera looks 26° down from a height of 10.5, so the middle of the view
  // meets the road 10.5 / tan 26° ≈ 21.5 ahead, at z ≈ 8.5.
  cam.transform().SetRotation(engine::Quaternion::Euler(look.euler));
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.fieldOfView = look.fieldOfView;
  camera.farClipPlane = 400;
  auto& controller = cam.AddComponent<game::CameraController>();
  controller.FinishView = look.finishView;
  controller.MaxZoomIn = look.maxZoomIn;
  controller.ZoomSpeed = look.zoomSpeed;
  cam.SetActive(true);
  return controller;
}

}  // namespace content
