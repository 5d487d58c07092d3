#pragma once
// Keeps a set of units of its own on the points of the formation generator beside it: SetFormation
// spawns units for new points, removes the surplus from the end and moves every unit towards its
// point at a fixed speed. A tool for scenes that want a formed group (a menu's crowd, a finish
// line-up): it does not use the unit pool and nothing in the run drives it, so it does nothing
// until a scene calls SetFormation (once per frame for smooth moves).

#include <span>
#include <vector>

#include "engine/Road.h"
#include "game/crowd/formations/FormationBase.h"

namespace game {

class ChibiFormation final : public engine::Behaviour<ChibiFormation> {
 public:
  /// The generator; when empty, the first FormationBase on this object, looked up when first needed.
  engine::Ref<FormationBase> _formation;
  /// The unit to copy for every new point.
  engine::Ref<engine::GameObject> _chibiPrefab;
  /// Speed at which units move to their points (road units per second).
  float _unitSpeed = 2.0f;
  /// Kept for scenes that wire it; no operation reads it.
  engine::Ref<engine::RoadMeshCreator> roadMeshCreator;

  /// The generator in use (nullptr when there is none).
  FormationBase* Formation();
  void Formation(FormationBase* formation) { _formation = engine::Ref<FormationBase>(formation); }

  /// Brings the units in line with the generator's points and moves them one step towards them.
  void SetFormation();
  /// A unit for every point, at this object's world position plus the point, under the unit parent.
  void Spawn(std::span<const engine::Vector3> points);
  /// Removes the last `num` units (fewer when there are fewer) and destroys their objects.
  void Kill(int num);

  /// The units, in spawn order.
  const std::vector<engine::Ref<engine::GameObject>>& spawnedUnits() const { return _spawnedUnits; }
  /// The points of the last SetFormation.
  const std::vector<engine::Vector3>& points() const { return _points; }

  void Awake() override;
  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override;

 private:
  std::vector<engine::Ref<engine::GameObject>> _spawnedUnits;
  std::vector<engine::Vector3> _points;
  engine::Ref<engine::Transform> _parent;
  bool lookedUpFormation_ = false;
};

}  // namespace game
