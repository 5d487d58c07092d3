/*
 * Builds the demo scene in code: sky, camera, road with its obstacles, crowd, confetti and an
 * optional HUD. Registering stores the options, and the scene callback later runs Build, which
 * loads the shared art once and hands it to small helpers that each hang one kind of object under
 * the road. Since the course is made of children of the road, moving the road moves it all, while
 * the crowd, camera and confetti stay outside it. Build also records how much it placed, for the
 * caller to read afterwards.
 */
#include "demo/DemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/templates/Layers.h"
#include "demo/DemoComponents.h"
#include "engine/Render.h"
#include "engine/Road.h"
#include "engine/Spiral.h"
#include "engine/Ui.h"

namespace demo {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::World;

// Shared by the whole program rather than kept per world: each Build overwrites both the road
// object and the unit count.
DemoCounts g_counts;

constexpr Color kOutline = Color::Hex(0x2b2340);

// Meshes and materials shared by every object of a kind, so each kind draws in one batch.
struct Art {
  std::shared_ptr<Mesh> box = Mesh::Box();
  std::shared_ptr<Mesh> cylinder = Mesh::Cylinder(0.5f, 1.0f, 24);
  std::shared_ptr<Mesh> disc = Mesh::Cylinder(0.5f, 0.12f, 32);
  std::shared_ptr<Mesh> ring = Mesh::Ring(0.3f, 0.5f, 0.12f, 24);
  // Frames 3.9 wide stand at x -2 and 2 in GatePair, which leaves a gap of 0.1 between them. A
  // wider frame would overlap its neighbour unless those offsets grow too.
  std::shared_ptr<Mesh> gateFrame = Mesh::GateFrame(3.9f, 3.4f, 0.28f, 0.35f, 0.5f);
  std::shared_ptr<Mesh> panel = Mesh::Quad(3.5f, 3.2f);
  std::shared_ptr<Mesh> plane = Mesh::Plane(1, 1);
  std::shared_ptr<Material> frameAdd, frameMultiply, glassAdd, glassMultiply;
  std::shared_ptr<Material> cactus, spikes, steel, hammer, saw, hub, pad, finish, ground;
  // Plain pointers obtained from the world's resources; Art does not own the sprites and must not
  // delete them.
  const engine::Sprite* runner = nullptr;
  const engine::Sprite* enemy = nullptr;
  const engine::Sprite* coin = nullptr;
};

Art LoadArt(World& world) {
  engine::Resources& res = world.resources;
  Art a;
  a.frameAdd = Material::Create("GateFrameAdd", Color::Hex(0x2f84d6));
  a.frameMultiply = Material::Create("GateFrameMultiply", Color::Hex(0x2a9a4c));
  a.glassAdd = Material::Create("GateGlassAdd", Color::White(), res.LoadSprite("art/gates/gate_add"), true);
  // Unlit keeps the gate picture's own colours whatever the scene's lighting does.
  a.glassAdd->shader = engine::Shader::Unlit;
  a.glassMultiply = Material::Create("GateGlassMultiply", Color::White(), res.LoadSprite("art/gates/gate_multiply"), true);
  a.glassMultiply->shader = engine::Shader::Unlit;
  a.cactus = Material::Create("Cactus", Color::White(), res.LoadSprite("art/hazards/cactus_skin"));
  a.spikes = Material::Create("Spikes", Color::White(), res.LoadSprite("art/hazards/spikes"));
  a.steel = Material::Create("Steel", Color::Hex(0xb8c0d8));
  a.hammer = Material::Create("Hammer", Color::Hex(0xf0524f));
  a.saw = Material::Create("Saw", Color::White(), res.LoadSprite("art/hazards/saw_blade"));
  a.hub = Material::Create("Hub", Color::Hex(0xe84545));
  a.pad = Material::Create("JumpPad", Color::White(), res.LoadSprite("art/hazards/jump_pad_arrow"));
  a.finish = Material::Create("Finish", Color::White(), res.LoadSprite("art/road/finish_checker"));
  // The finish strip is 8 units wide, so four repeats across it make each one 2 units wide.
  a.finish->textureScale = {4, 1};
  a.ground = Material::Create("Ground", palette::kGround);
  a.runner = res.LoadSprite("art/characters/runner_01_mint");
  a.enemy = res.LoadSprite("art/enemy/enemy_runner");
  a.coin = res.LoadSprite("art/items/coin");
  return a;
}

// The position is in the parent's space, so a parent's scale and rotation act on it as well.
// Helpers that need offsets in road units therefore scale the leaf objects and leave the group
// unscaled.
GameObject& Child(World& world, Transform& parent, const char* name, Vector3 position) {
  GameObject& o = world.CreateGameObject(name, parent);
  o.transform().SetLocalPosition(position);
  return o;
}

engine::MeshRenderer& AddMesh(GameObject& o, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material) {
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = mesh;
  r.material = material;
  return r;
}

engine::TextMesh& AddText(GameObject& o, const std::string& text, float height, Color color) {
  auto& t = o.AddComponent<engine::TextMesh>();
  t.text = text;
  t.fontSize = 70;
  // Font size times character size gives the wanted height, so the font size can stay at 70 for
  // all labels: a height of 1.4 gives 0.02.
  t.characterSize = height / 70.0f;
  t.color = color;
  t.outlineColor = kOutline;
  t.outlineWidth = 0.09f;
  return t;
}

void GatePair(World& world, Transform& road, const Art& art, float z, int add, int multiply) {
  GameObject& pair = Child(world, road, "GateChoice", {0, 0, z});
  const bool addLeft = true;
  for (int side = 0; side < 2; ++side) {
    // With addLeft true, side 0 at x -2 becomes the add gate and side 1 at x 2 the multiply gate.
    const bool isAdd = (side == 0) == addLeft;
    GameObject& gate = Child(world, pair.transform(), isAdd ? "GateAdd" : "GateMultiply", {side == 0 ? -2.0f : 2.0f, 0, 0});
    AddMesh(Child(world, gate.transform(), "Frame", {}), art.gateFrame, isAdd ? art.frameAdd : art.frameMultiply);
    AddMesh(Child(world, gate.transform(), "Panel", {0, 1.6f, 0}), art.panel, isAdd ? art.glassAdd : art.glassMultiply);
    // The negative z brings the label towards the camera, in front of the panel at z 0, so the
    // glass does not cover it.
    GameObject& value = Child(world, gate.transform(), "Value", {0, 1.75f, -0.26f});
    std::string label = isAdd ? "+" : "X";
    label += std::to_string(isAdd ? add : multiply);
    AddText(value, label, 1.4f, Color::White());
  }
}

void Cactus(World& world, Transform& road, const Art& art, Vector3 at) {
  GameObject& c = Child(world, road, "HzCactus", at);
  GameObject& trunk = Child(world, c.transform(), "Trunk", {});
  trunk.transform().SetLocalScale({0.8f, 1.8f, 0.8f});
  AddMesh(trunk, art.cylinder, art.cactus);
  // The group itself has no scale, so this offset is half a road unit to the side and 0.8 up,
  // independent of the trunk's stretch.
  GameObject& arm = Child(world, c.transform(), "Arm", {0.5f, 0.8f, 0});
  arm.transform().SetLocalScale({0.45f, 0.7f, 0.45f});
  AddMesh(arm, art.cylinder, art.cactus);
}

void Spine(World& world, Transform& road, const Art& art, Vector3 at) {
  GameObject& s = Child(world, road, "HzSpine", at);
  s.transform().SetLocalScale({2.2f, 0.25f, 1.2f});
  AddMesh(s, art.box, art.steel);
  // The base's scale applies here too: 1.6 × 0.25 puts the teeth 0.4 up, and -0.42 × 1.2 puts them
  // about 0.5 towards the camera. Their own height of 3 becomes 0.75. Changing the base's scale
  // changes all of these.
  GameObject& teeth = Child(world, s.transform(), "Teeth", {0, 1.6f, -0.42f});
  teeth.transform().SetLocalScale({1.0f, 3.0f, 0.05f});
  AddMesh(teeth, art.box, art.spikes);
}

void Saw(World& world, Transform& road, const Art& art, Vector3 at) {
  GameObject& s = Child(world, road, "HzSawLine", at);
  GameObject& blade = Child(world, s.transform(), "Blade", {0, 1.1f, 0});
  blade.AddComponent<DemoSpinner>().axis = {0, 1, 0};
  // The tilt and the scale sit on this child, so the spinner on the blade above it turns an
  // unscaled object and never overwrites the tilt. At scale 2.2 the disc has a radius of 1.1,
  // equal to its height above the road, so the rim just reaches the ground.
  GameObject& disc = Child(world, blade.transform(), "Disc", {});
  disc.transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
  disc.transform().SetLocalScale({2.2f, 1.0f, 2.2f});
  AddMesh(disc, art.disc, art.saw);
  blade.transform().SetLocalRotation(Quaternion::Euler(0, 0, 0));
  // Hub and post hang from the group and not from the blade, so they stay still while the disc
  // turns.
  GameObject& hub = Child(world, s.transform(), "Hub", {0, 1.1f, 0});
  hub.transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
  hub.transform().SetLocalScale({0.5f, 1.8f, 0.5f});
  AddMesh(hub, art.cylinder, art.hub);
  GameObject& post = Child(world, s.transform(), "Post", {0, 0, 0.25f});
  post.transform().SetLocalScale({0.18f, 1.1f, 0.18f});
  AddMesh(post, art.cylinder, art.steel);
}

void Hammer(World& world, Transform& road, const Art& art, Vector3 at) {
  GameObject& h = Child(world, road, "HzHammerL", at);
  // The swing is on the group, whose origin is at the road, so handle and head sway together about
  // the foot of the handle, 35 degrees to each side.
  auto& swing = h.AddComponent<DemoSwing>();
  swing.amplitude = 35;
  GameObject& post = Child(world, h.transform(), "Handle", {0, 0, 0});
  post.transform().SetLocalScale({0.2f, 2.6f, 0.2f});
  AddMesh(post, art.cylinder, art.steel);
  GameObject& head = Child(world, h.transform(), "Head", {0, 2.7f, 0});
  head.transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
  head.transform().SetLocalScale({0.9f, 1.6f, 0.9f});
  // The offset runs along the head's own length, which its rotation lays sideways: 0.5 × 1.6 moves
  // the mesh by 0.8, half the head's length.
  GameObject& headMesh = Child(world, head.transform(), "Mesh", {0, -0.5f, 0});
  AddMesh(headMesh, art.cylinder, art.hammer);
}

void JumpPad(World& world, Transform& road, const Art& art, Vector3 at) {
  GameObject& p = Child(world, road, "HzPadHalf", at);
  // A positive angle about x tips the far end down, as it does for the camera, so -14 raises the
  // far end and the pad slopes up in the running direction.
  p.transform().SetLocalRotation(Quaternion::Euler(-14, 0, 0));
  p.transform().SetLocalScale({2.4f, 0.25f, 2.6f});
  AddMesh(p, art.box, art.pad);
}

void Coins(World& world, Transform& road, const Art& art, Vector3 at, int count) {
  GameObject& cluster = Child(world, road, "CoinManager", at);
  for (int i = 0; i < count; ++i) {
    // Coin i lies sqrt(i) × 0.45 from the centre, so a cluster of 12 reaches about 1.5 units out,
    // and the first coin sits exactly at the centre.
    GameObject& c = Child(world, cluster.transform(), "Coin", engine::SpiralOffset(i, 0.45f, 2.4f));
    auto& s = c.AddComponent<engine::SpriteRenderer>();
    s.sprite = art.coin;
    s.size = {0.7f, 0.7f};
    s.pivot = {0.5f, 0.5f};
    s.billboard = engine::Billboard::Full;
  }
}

void Enemies(World& world, Transform& road, const Art& art, float z, int count) {
  GameObject& group = Child(world, road, "EnemyEncounter", {0, 0, z});
  GameObject& counterObject = Child(world, group.transform(), "CounterTxt", {0, 2.4f, 0});
  // The number is written once from the same count that drives the loop below; a count of 0 gives
  // a label and no enemies.
  AddText(counterObject, std::to_string(count), 0.9f, Color::Hex(0xff5a5a)).billboard = engine::Billboard::Vertical;
  for (int i = 0; i < count; ++i) {
    GameObject& e = Child(world, group.transform(), "Enemy", engine::SpiralOffset(i, 0.3f, 2.4f));
    auto& s = e.AddComponent<engine::SpriteRenderer>();
    s.sprite = art.enemy;
    s.size = {0.95f, 0.95f};
  }
}

void FinishLine(World& world, Transform& road, const Art& art, float z) {
  // The small lift keeps the flat strip out of the plane at y 0, where two surfaces would flicker
  // against each other.
  GameObject& f = Child(world, road, "Finish", {0, 0.02f, z});
  f.transform().SetLocalScale({8, 1, 2.5f});
  AddMesh(f, art.plane, art.finish);
}

// The demo's own course, in road units from the crowd.
int ShortCourse(World& world, Transform& road, const Art& art) {
  GatePair(world, road, art, 26, 10, 2);
  Coins(world, road, art, {0, 0.5f, 40}, 12);
  Cactus(world, road, art, {-2.2f, 0, 52});
  Spine(world, road, art, {2.0f, 0, 52});
  Saw(world, road, art, {0, 0, 66});
  Coins(world, road, art, {-2.6f, 0.5f, 76}, 8);
  Hammer(world, road, art, {2.4f, 0, 82});
  JumpPad(world, road, art, {-1.5f, 0.1f, 92});
  Enemies(world, road, art, 104, 20);
  FinishLine(world, road, art, 126);
  // A hand count of the calls above, in which a gate pair, a coin cluster or an enemy group is one
  // object. It has to change whenever a call is added or removed.
  return 10;
}

// A long course of `count` objects for measurements: the kinds in turn, 4 road units apart.
int LongCourse(World& world, Transform& road, const Art& art, int count) {
  int placed = 0;
  for (int i = 0; placed < count; ++i) {
    // Object 0 stands at z 20 and object 6, the next gate pair, at 44. The path laid in Build ends
    // at z 420, which is reached at i = 100.
    const float z = 20.0f + static_cast<float>(i) * 4.0f;
    // The sides alternate with i and the kinds repeat every six, an even number, so a given kind
    // keeps its side: cacti stand on the right and hammers on the left.
    const float side = (i % 2 == 0) ? -2.2f : 2.2f;
    switch (i % 6) {
      case 0: GatePair(world, road, art, z, 10 + i % 20, 2 + i % 3); break;
      case 1: Cactus(world, road, art, {side, 0, z}); break;
      case 2: Spine(world, road, art, {side, 0, z}); break;
      case 3: Saw(world, road, art, {0, 0, z}); break;
      case 4: Hammer(world, road, art, {side, 0, z}); break;
      case 5: Coins(world, road, art, {-side, 0.5f, z}, 10); break;
    }
    ++placed;
  }
  return placed;
}

void Hud(World& world, int units) {
  namespace ui = engine::ui;
  GameObject& canvasObject = world.CreateGameObject("Canvas");
  canvasObject.AddComponent<ui::Canvas>().matchWidthOrHeight = 0.5f;
  canvasObject.AddComponent<ui::RectTransform>();
  auto text = [&](const char* name, const std::string& value, engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                  int fontSize, ui::TextAnchor align) -> ui::Text& {
    GameObject& o = world.CreateGameObject(name, canvasObject.transform());
    auto& rt = o.AddComponent<ui::RectTransform>();
    // Equal anchors pin the text to one point of the canvas, so the position is an offset from
    // there: {0.5, 1} with {0, -110} is 110 below the middle of the top edge.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(pos);
    auto& t = o.AddComponent<ui::Text>();
    t.text = value;
    t.fontSize = fontSize;
    t.alignment = align;
    // Labels are only for show, so they are kept from being hit by the pointer.
    t.raycastTarget = false;
    return t;
  };
  text("stageText", "Stage : 01", {0.5f, 1.0f}, {0, -110}, {700, 110}, 72, ui::TextAnchor::MiddleCenter);
  // The coin counter: a pill with the icon and the amount, top right.
  GameObject& pill = world.CreateGameObject("CoinPanel", canvasObject.transform());
  auto& pillRect = pill.AddComponent<ui::RectTransform>();
  pillRect.anchorMin = pillRect.anchorMax = {1, 1};
  pillRect.sizeDelta = {300, 100};
  pillRect.SetAnchoredPosition({-190, -110});
  auto& pillImage = pill.AddComponent<ui::Image>();
  pillImage.color = Color{0.17f, 0.14f, 0.25f, 0.55f};
  GameObject& icon = world.CreateGameObject("CoinIcon", pill.transform());
  auto& iconRect = icon.AddComponent<ui::RectTransform>();
  iconRect.anchorMin = iconRect.anchorMax = {0, 0.5f};
  iconRect.sizeDelta = {84, 84};
  iconRect.SetAnchoredPosition({56, 0});
  icon.AddComponent<ui::Image>().sprite = world.resources.LoadSprite("art/ui/icons/icon_coin");
  GameObject& amount = world.CreateGameObject("coin", pill.transform());
  auto& amountRect = amount.AddComponent<ui::RectTransform>();
  amountRect.anchorMin = {0, 0};
  amountRect.anchorMax = {1, 1};
  // With stretched anchors this is relative to the pill: 300 - 120 leaves a width of 180. Moved 50
  // to the right about a centred pivot, it spans 110 to 290, clear of the icon, which ends at 98.
  amountRect.sizeDelta = {-120, 0};
  amountRect.SetAnchoredPosition({50, 0});
  auto& amountText = amount.AddComponent<ui::Text>();
  // Sample text, like the stage label; the demo's behaviours do not change either of them.
  amountText.text = "1250";
  amountText.fontSize = 60;
  amountText.alignment = ui::TextAnchor::MiddleCenter;
  std::string hint = "DRAG TO STEER  -  ";
  hint += std::to_string(units);
  hint += " RUNNERS";
  text("hint", hint, {0.5f, 0}, {0, 150}, {1000, 90}, 54, ui::TextAnchor::MiddleCenter);
}

void Build(World& world, const DemoOptions& options) {
  const Art art = LoadArt(world);
  engine::RenderSettings& settings = world.Service<engine::RenderSettings>();
  settings.skybox = Material::GradientSky("DemoSky", palette::kSkyTop, palette::kSkyHorizon, palette::kSkyGround);
  // Fog, camera background and the sky's horizon share one colour, so distant objects fade into
  // the sky without a visible edge.
  settings.fogColor = palette::kSkyHorizon;
  settings.fogStartDistance = 70;
  // Fog is full long before the far clip plane at 400, so objects vanish in it and are not cut off
  // by the plane.
  settings.fogEndDistance = 190;

  // Camera: behind and above the crowd, looking down the road.
  GameObject& cam = world.CreateGameObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0, 10.5f, -13.0f});
  cam.transform().SetRotation(Quaternion::Euler(26, 0, 0));
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.fieldOfView = 55;
  camera.farClipPlane = 400;
  camera.backgroundColor = palette::kSkyHorizon;

  // The road: path, mesh and everything the crowd meets, moving as one.
  GameObject& road = world.CreateGameObject("Road");
  auto& path = road.AddComponent<engine::PathCreator>();
  // The path starts behind the camera at z -13. Even when the scroller has pulled the road back by
  // 120, its end is still at 300, beyond the full fog, so neither end shows.
  path.bezierPath.SetPoints({{0, 0, -40}, {0, 0, 60}, {0, 0, 200}, {0, 0, 420}});
  auto& builder = road.AddComponent<engine::RoadMeshCreator>();
  builder.roadMaterial = Material::Create("Road", Color::White(), world.resources.LoadSprite("art/road/road_surface"));
  builder.edgeMaterial = Material::Create("RoadEdge", Color::White());
  // One texture repeat for every 8 units: this straight path is 460 long, which gives 57.5
  // repeats.
  builder.textureTiling = path.bezierPath.length() / 8.0f;
  // A long course gets no scroller and stands still, which also means the page's state finds no
  // demo road to read a speed from.
  if (options.roadObjects <= 0) road.AddComponent<DemoRoadScroller>();
  // Centred at 190 and 520 deep, the ground covers z -70 to 450, more than the path at both ends,
  // and moves along with the road.
  GameObject& ground = Child(world, road.transform(), "Ground", {0, -1.4f, 190});
  ground.transform().SetLocalScale({400, 1, 520});
  AddMesh(ground, Mesh::Plane(1, 1, 24), art.ground);
  GameObject& holder = Child(world, road.transform(), "roadMeshHolder", {});
  g_counts.roadObjects = options.roadObjects > 0 ? LongCourse(world, holder.transform(), art, options.roadObjects)
                                                 : ShortCourse(world, holder.transform(), art);

  // The crowd: runners on a spiral under a parent that follows the pointer.
  GameObject& crowd = world.CreateGameObject("ChibiManager");
  // This parent stays at the crowd's origin, because DemoCrowd clamps the runners' positions as if
  // they were relative to the crowd itself.
  GameObject& units = Child(world, crowd.transform(), "Chibis", {});
  for (int i = 0; i < options.units; ++i) {
    // All runners are created on the same spot; DemoCrowd::Start spreads them over the spiral.
    GameObject& u = Child(world, units.transform(), "Chibi", {});
    u.tag = "Chibi";
    u.layer = content::kCrowdLayer;
    auto& s = u.AddComponent<engine::SpriteRenderer>();
    s.sprite = art.runner;
    s.size = {0.8f, 0.8f};
  }
  GameObject& counter = Child(world, crowd.transform(), "CounterTxt", {0, 2.2f, 0});
  auto& counterText = AddText(counter, std::to_string(options.units), 0.9f, Color::White());
  counterText.billboard = engine::Billboard::Vertical;
  auto& steering = crowd.AddComponent<DemoCrowd>();
  // Both references have to be set before DemoCrowd::Start, which rewrites the counter from the
  // child count and does the first layout. Without the parent it would show 0 and place no one.
  steering.unitParent = &units.transform();
  steering.counter = &counterText;
  g_counts.units = options.units;

  // Confetti over the gates, again and again.
  GameObject& confetti = world.CreateGameObject("Confetti");
  // Not a child of the road, so the bursts stay 14 units ahead of the crowd while the gates pass
  // by.
  confetti.transform().SetPosition({0, 3.5f, 14});
  auto& ps = confetti.AddComponent<engine::ParticleSystem>();
  ps.randomSeed = 7;
  ps.bursts = {{0.0f, 70}};
  ps.startSpeed = {4, 9};
  ps.startLifetime = {0.9f, 1.4f};
  ps.startSize = {0.18f, 0.32f};
  ps.startColorA = Color::Hex(0xffd23f);
  ps.startColorB = Color::Hex(0xff5ca8);
  ps.gravityModifier = 0.9f;
  ps.shape = engine::ParticleSystem::EmitShape::Hemisphere;
  ps.endSizeFactor = 0.6f;
  // The interval equals the longest particle lifetime, so the last pieces of one burst fade as the
  // next begins.
  confetti.AddComponent<DemoBurst>().interval = 1.4f;

  if (options.hud) Hud(world, options.units);
}

}  // namespace

void RegisterDemoScene(World& world, const DemoOptions& options) {
  content::ConfigureLayers(world);
  // The options are captured by value, so the caller's object may go away before the scene is
  // loaded, and each load builds from the same settings.
  world.RegisterScene("Demo", [options](World& w, engine::Scene&) { Build(w, options); });
}

// Describes the latest build, so it has to be read after the scene has loaded, not right after
// registration.
DemoCounts LastBuildCounts() { return g_counts; }

}  // namespace demo
