#include "game/crowd/ChibiManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Road.h"
#include "engine/Spiral.h"
#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "game/crowd/Chibi.h"
#include "game/crowd/ChibiPool.h"
#include "game/crowd/CrowdUnloadGuard.h"
#include "game/crowd/EnemyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/stage/AdaptiveHazardDifficulty.h"
#include "game/stage/Gate.h"

namespace game {

using engine::Transform;
using engine::Vector3;

namespace {

// The crowd's physics layer (the content's crowd layer): units on it never trigger each other.
constexpr int kUnitLayer = 3;
constexpr float kLargestFloat = std::numeric_limits<float>::max();

// A value from the save file, or `fallback`, read through the cache when there is one. The
// presence test goes to the store itself.
int32_t SavedInt(engine::World& world, const char* key, bool& present) {
  engine::SaveStore* store = world.saveStore;
  present = store && store->KeyExists(key);
  if (!present) return 0;
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) return cache->Load(key, int32_t{0});
  return store->LoadOr(key, int32_t{0});
}

engine::SpriteRenderer* FirstSpriteRenderer(const engine::GameObject& o) {
  return o.GetComponentInChildren<engine::SpriteRenderer>(true);
}

}  // namespace

ChibiManager::ChibiManager(const ChibiManager& o)
    : Singleton(o),
      ChibiCount(o.ChibiCount.Value()),
      chibiTable(o.chibiTable),
      chibiPrefab(o.chibiPrefab),
      chibiParent(o.chibiParent),
      CounterTxt(o.CounterTxt),
      swipeSensitivity(o.swipeSensitivity),
      DistanceFactor(o.DistanceFactor),
      Radius(o.Radius),
      TeamSize(o.TeamSize),
      card(o.card),
      landing(o.landing),
      upgrade(o.upgrade),
      gradeSlider(o.gradeSlider),
      gradeTxt(o.gradeTxt) {}

void ChibiManager::RemapRefs(const engine::RefRemap& remap) {
  remap(chibiPrefab);
  remap(chibiParent);
  remap(CounterTxt);
  remap(card);
  remap(landing);
  remap(upgrade);
  remap(gradeSlider);
  remap(gradeTxt);
}

GameManager* ChibiManager::Game() const { return GameManager::TryInstance(world()); }

void ChibiManager::Awake() {
  // 1. Team size: the saved level, else 1.
  bool present = false;
  const int32_t savedTeam = SavedInt(world(), KeyStore::TeamSizeKey, present);
  if (present) {
    TeamSize = savedTeam;
    if (TeamSize < 1) {
      // Not something this game writes (a damaged or hand-edited file): a crowd of none could never end its run.
      engine::Log::Warning("ChibiManager: saved team size " + std::to_string(savedTeam) + " is out of range, using 1");
      TeamSize = 1;
    }
  }
  // 2.-3. The runner: the saved character, clamped into the table.
  const engine::Sprite* sprite = nullptr;
  if (chibiTable && !chibiTable->ChibiDatas().empty()) {
    const int32_t saved = SavedInt(world(), KeyStore::SelectedChibiKey, present);
    const int32_t last = static_cast<int32_t>(chibiTable->ChibiDatas().size()) - 1;
    const int32_t index = !present || saved < 0 ? 0 : std::min(saved, last);
    sprite = chibiTable->ChibiDatas()[static_cast<size_t>(index)].Sprite;
  }
  if (sprite) {
    if (engine::GameObject* prefab = chibiPrefab.get())
      if (engine::SpriteRenderer* r = FirstSpriteRenderer(*prefab)) r->sprite = sprite;
  }
  // 4. The pool (it lives in the first scene, so it exists before any crowd).
  pool = engine::Ref<ChibiPool>(ChibiPool::Instance());
  if (!pool) engine::Log::Error("ChibiManager: no ChibiPool, the crowd has no units");
  ceilingLine_ = "ChibiManager: the crowd is held at " + std::to_string(CrowdCeiling()) + " units, the unit pool's ceiling";
  // 5.-6. Units already under the unit parent wear the runner; the rest come from the pool.
  if (Transform* parent = chibiParent.get()) {
    // A new unit parent with every scene load: room for as many units as the pool means to lend,
    // so the gates of a run never grow its child list.
    if (const ChibiPool* source = pool.get())
      parent->ReserveChildren(std::max({source->maxCapacity, source->preparedCapacity, source->TotalCreated()}));
    const int c0 = parent->childCount();
    if (sprite)
      for (Transform* child : parent->children())
        if (engine::SpriteRenderer* r = FirstSpriteRenderer(child->gameObject())) r->sprite = sprite;
    for (int i = c0; i < TeamSize; ++i) Borrow(sprite);
  } else {
    engine::Log::Error("ChibiManager: chibiParent is not set");
  }
  // 7.-9.
  FormatChibi();
  originalePos = transform().position();
  world().physics.IgnoreLayerCollision(kUnitLayer, kUnitLayer);
  // 10.-11.
  countToken_ = ChibiCount.Subscribe([this] { CountUpdate(); });
  ChibiCount.SetValue(chibiParent ? chibiParent->childCount() : 0);
  ShowCount(ChibiCount.Value());  // right from the start, also when the count stayed 0

  // Destroyed before every other part of the crowd (children go last first), so the units are
  // handed back while they still exist.
  engine::GameObject& guard = world().CreateGameObject("UnitReturnGuard", transform());
  guard.AddComponent<CrowdUnloadGuard>().crowd = engine::Ref<ChibiManager>(this);
}

void ChibiManager::OnDestroy() { ReturnAllChibisToPool(); }

bool ChibiManager::Borrow(const engine::Sprite* sprite) {
  ChibiPool* source = pool.get();
  Transform* parent = chibiParent.get();
  Chibi* unit = source && parent ? source->GetChibi() : nullptr;
  if (!unit) return false;
  Transform& t = unit->transform();
  // The pool's local pose: the spiral's centre; the next layout flies it out to its slot.
  t.SetParent(parent, false);
  world().physics.ResetSweep(t);
  if (sprite)
    if (engine::SpriteRenderer* r = FirstSpriteRenderer(unit->gameObject())) r->sprite = sprite;
  return true;
}

void ChibiManager::ShowCount(int32_t count) {
  if (engine::TextMesh* text = CounterTxt.get()) text->text = std::to_string(count);  // short: stays in place
}

// ---- Layout ----

void ChibiManager::SpiralSlot(int index, float halfWidth, float scaleZ, float& x, float& z) const {
  const Vector3 p = engine::SpiralOffset(index, DistanceFactor, Radius);
  x = p.x;
  z = p.z;
  const float edge = scaleZ != 0.0f ? halfWidth / scaleZ : halfWidth;
  if (std::abs(x) > edge) {
    // Pulled back along the road by its overflow and put on the edge. The overflow is measured
    // against the half-width itself, as the crowd always has been.
    z -= std::abs(x) - halfWidth;
    x = x >= 0.0f ? edge : -edge;
  }
}

void ChibiManager::FormatChibi() {
  Transform* parent = chibiParent.get();
  if (!parent || parent->childCount() == 0) return;
  // The bounds first: every unit's move is kept inside them.
  CalculateBoundsOnly();
  const float halfWidth = engine::RoadMeshCreator::roadWidth;
  const float s = parent->localScale().z;
  // The bounds are slots times the scale; back in the units' own space.
  const float lo = s > 0.0f ? minChibiX / s : -halfWidth;
  const float hi = s > 0.0f ? maxChibiX / s : halfWidth;
  const engine::GameObject* prefab = chibiPrefab.get();
  const float y0 = prefab ? prefab->transform().position().y : 0.0f;
  engine::TweenManager& tweens = world().Service<engine::TweenManager>();
  const bool anyInTheAir = JumpingChibi > 0;
  // Where the units set off from, until they have arrived: the steering limits cover it.
  strayMinX_ = minChibiX;
  strayMaxX_ = maxChibiX;
  landedStray_ = false;  // the landed jumpers move back to their slots now
  const std::vector<Transform*>& units = parent->children();
  for (size_t i = 0; i < units.size(); ++i) {
    float x = 0, z = 0;
    SpiralSlot(static_cast<int>(i), halfWidth, s, x, z);
    Transform& unit = *units[i];
    if (anyInTheAir) {
      // Stopping its jump would drop it where it is, onto whatever the ramp lifted it over.
      const Chibi* runner = unit.GetComponent<Chibi>();
      if (runner && runner->InPadJump()) continue;
    }
    tweens.KillTweensOf(unit);
    const float fromX = unit.localPosition().x * s;
    strayMinX_ = std::min(strayMinX_, fromX);
    strayMaxX_ = std::max(strayMaxX_, fromX);
    TweenToSlot(unit, {x, y0, z}, lo, hi);
  }
  strayUntil_ = world().time.time + kLayoutSeconds;
}

void ChibiManager::TweenToSlot(Transform& unit, Vector3 slot, float lo, float hi) {
  // The out-back ease flies a unit about 10% past its slot before it settles. Across the road
  // that overshoot is held at the layout's sides, which steering keeps on the road: the outermost
  // units settle against the side instead of bulging over the edge. A unit starting outside them
  // (the crowd narrowed) is not snapped in: its own start widens its limits.
  const Vector3 from = unit.localPosition();
  const float left = std::min(lo, from.x), right = std::max(hi, from.x);
  Transform* target = &unit;  // the tween is dropped with the unit's object
  engine::TweenManager& tweens = world().Service<engine::TweenManager>();
  tweens
      .Float([] { return 0.0f; },
             [target, from, slot, left, right](float u) {
               Vector3 p = u == 1.0f ? slot : from + (slot - from) * u;
               p.x = std::clamp(p.x, left, right);
               target->SetLocalPosition(p);
             },
             1.0f, kLayoutSeconds, unit.id())
      .SetEase(engine::Ease::OutBack);
}

void ChibiManager::CalculateBoundsOnly() {
  Transform* parent = chibiParent.get();
  if (!parent || parent->childCount() == 0) {
    minChibiX = maxChibiX = 0.0f;
    return;
  }
  minChibiX = kLargestFloat;
  maxChibiX = -kLargestFloat;
  const float halfWidth = engine::RoadMeshCreator::roadWidth;
  const float s = parent->localScale().z;
  const int count = parent->childCount();
  for (int i = 0; i < count; ++i) {
    float x = 0, z = 0;
    SpiralSlot(i, halfWidth, s, x, z);
    minChibiX = std::min(minChibiX, x * s);
    maxChibiX = std::max(maxChibiX, x * s);
  }
}

// ---- Every frame ----

void ChibiManager::Update() {
  if (!Attack) {
    MoveTheChibis();
    return;
  }
  if (GameManager* game = Game()) Fight(*game);
}

void ChibiManager::LateUpdate() {
  if (!formationDirty) return;
  FormatChibi();
  formationDirty = false;
}

void ChibiManager::MoveTheChibis() {
  GameManager* game = Game();
  if (!game || !game->State || !game->isConnected) return;
  const engine::Input& input = world().input;
  const engine::Vector2 pointer = input.mousePosition();
  Transform& self = transform();
  if (input.GetMouseButtonDown()) {
    initialTouchPos = {pointer.x, pointer.y, 0.0f};
    initialPlayerPos = self.localPosition();
    isTouching = true;
  }
  if (input.GetMouseButton() && isTouching) {
    const float halfWidth = engine::RoadMeshCreator::roadWidth;
    const float screenWidth = input.screenSize.x > 0.0f ? input.screenSize.x : 1.0f;
    float x = initialPlayerPos.x + (pointer.x - initialTouchPos.x) * swipeSensitivity / screenWidth * halfWidth;
    // Every unit of the current layout stays on the road, and so does every unit still on its
    // way to its slot or not back in it yet.
    float left = minChibiX, right = maxChibiX;
    if (StrayUnits()) {
      left = std::min(left, strayMinX_);
      right = std::max(right, strayMaxX_);
    }
    if (x < -halfWidth - left) {
      x = -halfWidth - left;
    } else if (x > halfWidth - right) {
      x = halfWidth - right;
    }
    const Vector3 p = self.localPosition();
    self.SetLocalPosition({x, p.y, p.z});
  }
  if (input.GetMouseButtonUp()) isTouching = false;
}

void ChibiManager::Fight(GameManager& game) {
  const float dt = world().time.deltaTime;
  Transform& self = transform();
  const Vector3 home = self.position();
  self.SetPosition(home + (originalePos - home) * engine::Mathf::Clamp01(dt * 0.8f));

  EnemyManager* group = enemyManager.get();
  // Over while one enemy still stands: it leaves with its zone.
  if (!group || group->transform().childCount() < 2) {
    EndFight(game);
    return;
  }
  const Vector3 e = group->transform().GetChild(0)->position();
  const Vector3 meet{e.x, kFightGroundY, e.z};
  const float t = engine::Mathf::Clamp01(dt * 0.5f);
  Transform* parent = chibiParent.get();
  if (!parent) return;
  for (Transform* unit : parent->children()) {
    const Vector3 p = unit->position();
    if (engine::Distance(p, e) < kFightPullDistance) unit->SetPosition(p + (meet - p) * t);
  }
}

void ChibiManager::EndFight(GameManager& game) {
  Attack = false;
  game.Speed = kRunSpeed;
  FormatChibi();
  if (Transform* zone = enemy.get()) zone->gameObject().SetActive(false);
}

// ---- Count ----

void ChibiManager::CountUpdate() {
  const int32_t count = ChibiCount.Value();
  ShowCount(count);
  if (count != 0) return;
  GameManager* game = Game();
  // Only while the run is on. Once the card's grade chain has started (it stops the run) the chain
  // decides the panel: spending the crowd to exactly 0 on a grade must not open the completion
  // panel a second time, nor make the stage's advance depend on how fast the player taps.
  if (!game || !game->State) return;
  if (!game->Finish) {
    // The crowd died on the road.
    if (EnemyManager* group = enemyManager.get()) group->StopAttacking();
    HideFirstChild();
    game->State = false;
    if (UIManager* ui = UIManager::TryInstance(world())) {
      ui->ActivateDiedPanel();
    } else {
      engine::Log::Warning("ChibiManager: no UIManager, the failure panel cannot open");
    }
    return;
  }
  // Used up after the finish line, before the card: the stage is not advanced.
  game->State = false;
  HideFirstChild();
  ShowInterstitial();
  ShowCompletedPanel(false, nullptr);
}

int32_t ChibiManager::CrowdCeiling() const {
  const ChibiPool* source = pool.get();
  return source ? std::max(source->maxCapacity, 1) : std::numeric_limits<int32_t>::max();
}

void ChibiManager::CreateChibi(int32_t value) {
  Transform* parent = chibiParent.get();
  const int c0 = parent ? parent->childCount() : 0;
  // A crowd past the pool's ceiling is an unplayable frame and a memory fault on a phone (a few
  // x-gates in a row make tens of thousands of units): a growth that would pass it stops there.
  const int32_t ceiling = CrowdCeiling();
  if (value > ceiling) {
    // The line is made when the scene loads: the frame of the gate allocates nothing.
    if (!ceilingLogged_) engine::Log::Info(ceilingLine_);
    ceilingLogged_ = true;
    value = std::max(ceiling, std::min(ChibiCount.Value(), value));
  }
  ChibiCount.SetValue(value);
  // The count is read again before each pass: a handler may have changed it.
  for (int asked = 0; asked < ChibiCount.Value() - c0; ++asked)
    if (!Borrow(nullptr)) engine::Log::Warning("ChibiManager: Failed to get Chibi from pool (pool exhausted)");
  CalculateBoundsOnly();
  formationDirty = true;
}

void ChibiManager::RemoveChibi(Chibi* chibi) {
  if (!chibi) {
    engine::Log::Warning("ChibiManager: Attempted to remove null Chibi");
    return;
  }
  Transform& t = chibi->transform();
  if (t.parent() == chibiParent.get()) t.SetParent(nullptr, true);
  formationDirty = true;
}

void ChibiManager::UpgradeChibiTeamSize() {
  ++TeamSize;
  Borrow(nullptr);
  ChibiCount.SetValue(chibiParent ? chibiParent->childCount() : 0);
  FormatChibi();
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
    cache->Save(KeyStore::TeamSizeKey, TeamSize);
  } else {
    engine::Log::Error("ChibiManager: DiskCacheManager not found, team size not saved");
  }
}

void ChibiManager::SetStartZ(float startZ) {
  const Vector3 p = transform().position();
  transform().SetPosition({p.x, p.y, startZ});
  originalePos = transform().position();
  // A placement, not a run down the road: nothing between the old and the new start is touched.
  world().physics.ResetSweep(transform());
}

void ChibiManager::JumpingStart() { ++JumpingChibi; }

void ChibiManager::JumpingFinish() {
  --JumpingChibi;
  if (JumpingChibi > 0) return;
  JumpingChibi = 0;  // before the layout: no unit is left in the air
  FormatChibi();
}

void ChibiManager::JumperLanded(const Transform& unit) {
  if (JumpingChibi <= 1) return;  // the crowd re-forms on this landing
  // It came down where it took off, wherever the crowd went meanwhile, and waits there for the
  // last landing: the steering limits keep it on the road until then.
  const Transform* parent = chibiParent.get();
  const float x = unit.localPosition().x * (parent ? parent->localScale().z : 1.0f);
  if (!StrayUnits()) {
    strayMinX_ = minChibiX;
    strayMaxX_ = maxChibiX;
  }
  strayMinX_ = std::min(strayMinX_, x);
  strayMaxX_ = std::max(strayMaxX_, x);
  landedStray_ = true;
}

bool ChibiManager::StrayUnits() const {
  // A layout's moves advance from the frame after it and end kLayoutSeconds later; this frame's
  // steering still sees where the last frame left them.
  const engine::Time& time = world().time;
  return landedStray_ || time.time - time.deltaTime < strayUntil_;
}

void ChibiManager::JumpsCutShort(int32_t units) {
  JumpingChibi -= units;
  if (JumpingChibi > 0) return;
  JumpingChibi = 0;
  formationDirty = true;  // closes the gap; a unit may be leaving the crowd right now
}

// ---- Runner ----

void ChibiManager::ChangeRunner(const engine::Sprite* sprite, bool withAnimation) {
  if (Transform* parent = chibiParent.get())
    for (Transform* child : parent->children())
      if (engine::SpriteRenderer* r = FirstSpriteRenderer(child->gameObject())) r->sprite = sprite;
  if (engine::GameObject* prefab = chibiPrefab.get())
    if (engine::SpriteRenderer* r = FirstSpriteRenderer(*prefab)) r->sprite = sprite;
  if (withAnimation) ChangeRunnerAnimation();
}

void ChibiManager::ChangeRunnerAnimation() {
  chibiPunchScale.Kill();  // its kill action puts back the scale it captured
  Transform* parent = chibiParent.get();
  if (!parent) return;
  engine::TweenManager& tweens = world().Service<engine::TweenManager>();
  // Not targeted at the unit parent, so pausing the parent's tweens leaves this one running.
  engine::Sequence punch = tweens.NewSequence(*this);
  const Vector3 scale = parent->localScale();
  tweens.PauseTweensOf(*parent);
  punch.Append(engine::DOPunchScale(*parent, {0.075f, 0.075f, 0.075f}, 0.4f, 10, 1.0f).SetEase(engine::Ease::OutBounce));
  const engine::Ref<Transform> target(parent);
  engine::World* w = &world();
  punch.OnComplete([target, w] {
    if (Transform* t = target.get()) w->Service<engine::TweenManager>().PlayTweensOf(*t);
  });
  punch.OnKill([target, scale] {
    if (Transform* t = target.get()) t->SetLocalScale(scale);
  });
  chibiPunchScale = punch;
}

void ChibiManager::ReturnAllChibisToPool() {
  ChibiPool* source = pool.get();
  Transform* parent = chibiParent.get();
  if (!source || !parent) return;
  for (int i = parent->childCount() - 1; i >= 0; --i) {
    Transform* child = parent->GetChild(i);
    Chibi* unit = child ? child->GetComponent<Chibi>() : nullptr;
    if (!unit) continue;
    unit->StopTweens();
    child->SetLocalScale(source->PrefabLocalScale());
    source->ReturnChibi(unit);
  }
}

// ---- Contacts of the crowd ----

void ChibiManager::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Gate")) {
    TouchGate(other);
  } else if (other.CompareTag("EnemyZone")) {
    EnterEnemyZone(other);
  } else if (other.CompareTag("Finish")) {
    CrossFinishLine();
  } else if (other.CompareTag("SuperJump")) {
    HideFirstChild();  // each unit makes its own jump
  }
}

void ChibiManager::OnTriggerExit(engine::Collider& other) {
  // Closes the gaps the hazard's kills left.
  if (other.CompareTag("Obstacle")) FormatChibi();
}

void ChibiManager::TouchGate(engine::Collider& gateCollider) {
  // Both gates of the pair close, so the other one can no longer be taken.
  if (Transform* pair = gateCollider.transform().parent()) {
    for (int k = 0; k < 2 && k < pair->childCount(); ++k)
      if (auto* box = pair->GetChild(k)->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  }
  Gate* gate = gateCollider.GetComponent<Gate>();
  gateCollider.gameObject().SetActive(false);
  if (!gate) {
    engine::Log::Warning("ChibiManager: a collider tagged Gate carries no Gate (" + gateCollider.name() + ")");
    return;
  }
  const int64_t count = ChibiCount.Value();
  const int64_t next = gate->multiply ? count * gate->randomNumber : count + gate->randomNumber;
  CreateChibi(static_cast<int32_t>(std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max())));
}

void ChibiManager::EnterEnemyZone(engine::Collider& zone) {
  EnemyManager* group = zone.gameObject().GetComponentInChildren<EnemyManager>();
  if (!group) {
    engine::Log::Warning("ChibiManager: enemy zone " + zone.name() + " has no EnemyManager, no fight");
    return;
  }
  enemy = engine::Ref<Transform>(zone.transform());
  Attack = true;
  if (GameManager* game = Game()) game->Speed = kFightSpeed;
  enemyManager = engine::Ref<EnemyManager>(group);
  group->AttackThem(chibiParent.get());
}

void ChibiManager::CrossFinishLine() {
  GameManager* game = Game();
  if (!game) return;
  if (!game->Finish) AdaptiveHazardDifficulty::RecordFinishResult(game->Stage, ChibiCount.Value());
  game->Finish = true;
  game->FinishView();
}

void ChibiManager::HideFirstChild() {
  if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
}

}  // namespace game
