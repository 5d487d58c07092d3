#include "content/templates/GateTemplates.h"

#include <memory>
#include <string>

#include "content/templates/EnemyTemplates.h"
#include "content/templates/Layers.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "game/stage/Gate.h"
#include "game/stage/GateManager.h"

namespace content {

namespace {

// Sizes in road units. The road is 8 wide (half-width 4), so two 4-wide gates close it: the crowd
// cannot pass between them, and a crowd centred on x = 0 touches both, of which it takes one.
constexpr float kGateX = 2.0f;
constexpr float kFrameHeight = 3.4f;
constexpr float kFrameThickness = 0.28f;
constexpr float kFrameDepth = 0.35f;
constexpr float kPanelHeight = 3.2f;
constexpr float kValueHeight = 1.4f;  // a line of text: "+43" stays inside the panel
constexpr float kValueY = 1.75f;

// The art's palette: plum outline, and the two glass colours of gate_add and gate_multiply.
constexpr engine::Color kOutline = engine::Color::Hex(0x2b2340);
constexpr engine::Color kAddFrame = engine::Color::Hex(0x2f84d6);
constexpr engine::Color kMultiplyFrame = engine::Color::Hex(0x2a9a4c);

// Widths across the road: the trigger, the arch (a hair narrower, so neighbouring posts read apart)
// and the glass (edges tucked behind the posts).
struct GateShape {
  float width;
  float frameWidth;
  float panelWidth;
};
constexpr GateShape kChoiceGate{4.0f, 3.9f, 3.5f};
// A single gate closes the whole road (half-width 4), so the crowd cannot go round it.
constexpr GateShape kRoadWideGate{8.0f, 7.9f, 7.5f};

struct GateArt {
  GateShape shape;
  std::shared_ptr<engine::Mesh> frameMesh;
  std::shared_ptr<engine::Material> frameMaterial;
  std::shared_ptr<engine::Mesh> panelMesh;
  game::Gate::Look add;
  game::Gate::Look multiply;
};

std::shared_ptr<engine::Material> GlassMaterial(engine::World& world, const char* name, const char* spritePath) {
  // Unlit, so the glass keeps the art's colours whatever the sun does; translucent as the art is.
  auto material = engine::Material::Create(name, engine::Color::White(), world.resources.LoadSprite(spritePath), true);
  material->shader = engine::Shader::Unlit;
  return material;
}

GateArt LoadGateArt(engine::World& world, GateShape shape) {
  GateArt art;
  art.shape = shape;
  art.frameMesh = engine::Mesh::GateFrame(shape.frameWidth, kFrameHeight, kFrameThickness, kFrameDepth, 0.5f);
  art.frameMaterial = engine::Material::Create("GateFrame", engine::Color::White());
  art.panelMesh = engine::Mesh::Quad(shape.panelWidth, kPanelHeight);
  art.add = {GlassMaterial(world, "GateGlassAdd", "art/gates/gate_add"), kAddFrame};
  art.multiply = {GlassMaterial(world, "GateGlassMultiply", "art/gates/gate_multiply"), kMultiplyFrame};
  return art;
}

game::Gate& CreateGate(engine::World& world, engine::Transform& parent, const char* name, float x, const GateArt& art) {
  engine::GameObject& gate = world.CreateTemplateChild(name, parent);
  gate.tag = "Gate";
  gate.layer = kTrackLayer;
  gate.transform().SetLocalPosition({x, 0, 0});
  auto& box = gate.AddComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.center = {0, kFrameHeight * 0.5f, 0};
  box.size = {art.shape.width, kFrameHeight, 0.4f};

  engine::GameObject& frame = world.CreateTemplateChild("Frame", gate.transform());
  auto& frameRenderer = frame.AddComponent<engine::MeshRenderer>();
  frameRenderer.mesh = art.frameMesh;
  frameRenderer.material = art.frameMaterial;

  engine::GameObject& panel = world.CreateTemplateChild("Panel", gate.transform());
  panel.transform().SetLocalPosition({0, kPanelHeight * 0.5f, 0});
  auto& panelRenderer = panel.AddComponent<engine::MeshRenderer>();
  panelRenderer.mesh = art.panelMesh;
  panelRenderer.material = art.add.panelMaterial;

  // In front of the frame's face (the camera looks down +z), so no part of the arch covers it.
  engine::GameObject& value = world.CreateTemplateChild("Value", gate.transform());
  value.transform().SetLocalPosition({0, kValueY, -(kFrameDepth * 0.5f + 0.08f)});
  auto& text = value.AddComponent<engine::TextMesh>();
  text.fontSize = 70;
  text.characterSize = kValueHeight / 70.0f;
  text.color = engine::Color::White();
  text.outlineColor = kOutline;
  text.outlineWidth = 0.14f;
  text.anchor = engine::TextAnchor::MiddleCenter;
  text.alignment = engine::TextAlignment::Center;

  auto& component = gate.AddComponent<game::Gate>();
  component.gateText = engine::Ref<engine::TextMesh>(text);
  component.panel = engine::Ref<engine::MeshRenderer>(panelRenderer);
  component.frame = engine::Ref<engine::MeshRenderer>(frameRenderer);
  component.addLook = art.add;
  component.multiplyLook = art.multiply;
  component.SetAddValue(10);  // what the template shows before any roll
  return component;
}

}  // namespace

engine::GameObject& CreateGateChoiceTemplate(engine::World& world) {
  const GateArt art = LoadGateArt(world, kChoiceGate);
  engine::GameObject& root = world.CreateTemplate("GateChoice");
  // Settings left at their code defaults: add 10..35, ×3/×4 chances eased by the stage's history.
  auto& manager = root.AddComponent<game::GateManager>();
  game::Gate& left = CreateGate(world, root.transform(), "GateLeft", -kGateX, art);
  game::Gate& right = CreateGate(world, root.transform(), "GateRight", kGateX, art);
  manager.gateList = {engine::Ref<game::Gate>(left), engine::Ref<game::Gate>(right)};
  // No "EnemyZone" child: the level layout places enemy encounters as objects of their own.
  return root;
}

engine::GameObject& CreateSingleGateTemplate(engine::World& world, engine::GameObject& enemyTemplate) {
  const GateArt art = LoadGateArt(world, kRoadWideGate);
  engine::GameObject& root = world.CreateTemplate("SingleGate");
  // The gate sits alone under a holder of its own: a crowd taking a gate switches off the gate and
  // its sibling and hides the gate, which here must touch neither the road's other objects (the
  // root's siblings) nor the enemies behind it (the root's other child).
  engine::GameObject& holder = world.CreateTemplateChild("GateHolder", root.transform());
  CreateGate(world, holder.transform(), "Gate", 0.0f, art);
  engine::GameObject& encounter = CreateEnemyEncounterChild(world, root.transform(), enemyTemplate);
  encounter.transform().SetLocalPosition({0, 0, kSingleGateEnemiesZ});
  return root;
}

}  // namespace content
