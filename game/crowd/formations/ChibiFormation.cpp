/*
 * Pairs units with points by index: unit i walks to point i. SetFormation refreshes _points, drops
 * dead references, spawns or kills the difference and then moves the units. Spawn and Kill change
 * only the end of _spawnedUnits, so the units before it keep their points.
 */
#include "game/crowd/formations/ChibiFormation.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"

namespace game {

void ChibiFormation::Awake() { _parent = engine::Ref<engine::Transform>(transform()); }

FormationBase* ChibiFormation::Formation() {
  // The search runs once; after a miss, later calls return null until a formation is set.
  if (!_formation && !lookedUpFormation_) {
    lookedUpFormation_ = true;
    _formation = engine::Ref<FormationBase>(GetComponent<FormationBase>());
  }
  return _formation.get();
}

void ChibiFormation::SetFormation() {
  FormationBase* formation = Formation();
  if (!formation) {
    engine::Log::Warning("ChibiFormation: no formation on " + gameObject().name);
    return;
  }
  formation->EvaluatePoints(_points);
  // Units destroyed behind the driver's back no longer hold a point.
  std::erase_if(_spawnedUnits, [](const engine::Ref<engine::GameObject>& unit) { return !unit; });

  const size_t wanted = _points.size();
  // Counted after the pruning, so lost units are replaced; those behind a gap move up an index and
  // walk to another point.
  const size_t have = _spawnedUnits.size();
  // With 7 points and 5 units, only points 5 and 6 get new units.
  if (have < wanted) Spawn(std::span<const engine::Vector3>(_points).subspan(have));
  if (wanted < have) Kill(static_cast<int>(have - wanted));

  const engine::Vector3 centre = transform().position();
  const float step = _unitSpeed * world().time.deltaTime;
  // Without a prefab Spawn adds nothing, so there can be fewer units than points.
  const size_t count = std::min(_spawnedUnits.size(), _points.size());
  for (size_t i = 0; i < count; ++i) {
    engine::GameObject* unit = _spawnedUnits[i].get();
    if (!unit) continue;
    engine::Transform& t = unit->transform();
    t.SetPosition(engine::MoveTowards(t.position(), centre + _points[i], step));
  }
}

void ChibiFormation::Spawn(std::span<const engine::Vector3> points) {
  const engine::GameObject* prefab = _chibiPrefab.get();
  if (!prefab) {
    if (!points.empty()) engine::Log::Error("ChibiFormation: _chibiPrefab is null");
    return;
  }
  // While _parent is empty, as before Awake, units go under this object.
  engine::Transform* parent = _parent ? _parent.get() : &transform();
  const engine::Vector3 centre = transform().position();
  for (const engine::Vector3& point : points) {
    engine::GameObject& unit = world().Instantiate(*prefab, centre + point, engine::Quaternion::Identity(), parent);
    _spawnedUnits.emplace_back(unit);
  }
}

void ChibiFormation::Kill(int num) {
  for (int i = 0; i < num && !_spawnedUnits.empty(); ++i) {
    engine::GameObject* unit = _spawnedUnits.back().get();
    // An entry goes even if its object is already gone, so num counts entries, not live units.
    _spawnedUnits.pop_back();
    if (unit) world().Destroy(unit);
  }
}

void ChibiFormation::RemapRefs(const engine::RefRemap& remap) {
  remap(_formation);
  remap(_chibiPrefab);
  remap(roadMeshCreator);
  remap(_spawnedUnits);
  remap(_parent);
}

}  // namespace game
