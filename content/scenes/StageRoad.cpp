#include "content/scenes/StageRoad.h"

#include <memory>

#include "content/templates/Layers.h"
#include "engine/Physics.h"
#include "engine/Render.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Vector3;

constexpr Color kGround = Color::Hex(0x7fd6a3);
constexpr Color kStartStripe = Color::Hex(0xffffff);
// Tall enough that a unit in a jump-pad hop (2 up) still crosses the line, deep enough that one
// frame at the finish speed (15 per second) cannot step over it.
constexpr float kLineTriggerHeight = 6.0f;
constexpr float kLineTriggerDepth = 1.0f;

GameObject& Child(engine::World& world, engine::Transform& parent, const char* name, Vector3 at) {
  GameObject& o = world.CreateGameObject(name, parent);
  o.transform().SetLocalPosition(at);
  return o;
}

engine::MeshRenderer& AddMesh(GameObject& o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = std::move(material);
  return r;
}

// A road-wide trigger a little wider than the road, so a unit clamped onto the edge still meets it.
engine::BoxCollider& RoadWideTrigger(GameObject& o) {
  o.layer = kTrackLayer;
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.size = {2.0f * engine::RoadMeshCreator::roadWidth + 1.0f, kLineTriggerHeight, kLineTriggerDepth};
  box.center = {0, kLineTriggerHeight * 0.5f - 0.5f, 0};
  return box;
}

}  // namespace

StageRoad BuildStageRoad(engine::World& world) {
  namespace L = stage_layout;
  StageRoad road;
  engine::Resources& res = world.resources;

  GameObject& root = world.CreateGameObject("Road");
  road.root = &root.transform();
  // One cubic segment (four points): the stage builder stretches its ends over the whole stage.
  auto& path = root.AddComponent<engine::PathCreator>();
  path.bezierPath.SetPoints({{0, 0, L::kRoadStartZ},
                             {0, 0, L::kRoadStartZ + (L::kRoadEndZ - L::kRoadStartZ) / 3.0f},
                             {0, 0, L::kRoadStartZ + 2.0f * (L::kRoadEndZ - L::kRoadStartZ) / 3.0f},
                             {0, 0, L::kRoadEndZ}});
  road.path = &path;
  auto& mesh = root.AddComponent<engine::RoadMeshCreator>();
  mesh.roadMaterial = Material::Create("Road", Color::White(), res.LoadSprite("art/road/road_surface"));
  mesh.edgeMaterial = Material::Create("RoadEdge", Color::White());
  // One picture every 8 road units; the stage builder raises it when it stretches the road.
  mesh.textureTiling = path.bezierPath.length() / 8.0f;
  road.mesh = &mesh;

  // The ground reaches from behind the farthest start the stage builder allows to beyond the card.
  const float groundStart = -360.0f, groundEnd = L::kRoadEndZ + 60.0f;
  GameObject& ground = Child(world, root.transform(), "Ground", {0, -1.4f, (groundStart + groundEnd) * 0.5f});
  ground.transform().SetLocalScale({400, 1, groundEnd - groundStart});
  AddMesh(ground, Mesh::Plane(1, 1, 32), Material::Create("Ground", kGround));

  road.meshHolder = &Child(world, root.transform(), "roadMeshHolder", {}).transform();

  // The start line is a painted stripe only: nothing reacts to it.
  GameObject& start = Child(world, root.transform(), "StartLine", {0, 0.02f, L::kStartLineZ});
  start.transform().SetLocalScale({2.0f * engine::RoadMeshCreator::roadWidth, 1, 0.6f});
  AddMesh(start, Mesh::Plane(1, 1), Material::Create("StartLine", kStartStripe));
  road.startLine = &start.transform();

  GameObject& finish = Child(world, root.transform(), "FinishLine", {0, 0, L::kFinishLineZ});
  finish.tag = "Finish";
  RoadWideTrigger(finish);
  GameObject& checker = Child(world, finish.transform(), "Checker", {0, 0.02f, 0});
  checker.transform().SetLocalScale({2.0f * engine::RoadMeshCreator::roadWidth, 1, 2.5f});
  auto checkerMaterial = Material::Create("Finish", Color::White(), res.LoadSprite("art/road/finish_checker"));
  checkerMaterial->textureScale = {4, 1};
  AddMesh(checker, Mesh::Plane(1, 1), checkerMaterial);
  road.finishLine = &finish.transform();

  GameObject& jump = Child(world, root.transform(), "SuperJump", {0, 0, L::kSuperJumpZ});
  jump.tag = "SuperJump";
  RoadWideTrigger(jump);
  GameObject& pad = Child(world, jump.transform(), "Pad", {0, 0.03f, 0});
  pad.transform().SetLocalScale({2.0f * engine::RoadMeshCreator::roadWidth, 1, 3.0f});
  auto padMaterial = Material::Create("SuperJumpPad", Color::White(), res.LoadSprite("art/hazards/jump_pad_arrow"));
  padMaterial->textureScale = {3, 1};
  AddMesh(pad, Mesh::Plane(1, 1), padMaterial);
  road.superJump = &jump.transform();
  return road;
}

}  // namespace content
