#pragma once
// The player's crowd: its count, its units (borrowed from the unit pool, all direct children of one
// unit parent), their spiral layout, steering from the drag within the road, the crowd's trigger
// contacts (gates, enemy zones, the finish line, the super jump, leaving a hazard), the crowd's
// half of a fight, the end-of-run rules when the count reaches 0, and the finish card's grade
// chain after the super jump.
//
// The crowd never advances: the game state moves the road towards -z. The count is the authority,
// not the number of unit objects: a gate computes the new count from the count and only fetches
// the difference; a dying unit lowers the count and leaves the unit parent in the same step.
//
// A re-layout (one tween per unit) is deferred to the end of the frame through `formationDirty`, so
// several gates or deaths in one frame cost one layout; the steering limits are recomputed at once
// without moving anything.
//
// Fight height. Units and enemies meet on the road as the player sees it: both stand on the road's
// surface, world y = kFightGroundY (0). During a fight a unit near the enemies is pulled towards the
// first enemy's x and z at that height, and the enemies close in on the first unit at the same
// height (EnemyManager), so neither side rises off the road.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "game/core/ObservableProperty.h"
#include "game/core/Singleton.h"
#include "game/flow/CardTable.h"
#include "game/flow/ChibiTable.h"

namespace game {

class Chibi;
class ChibiPool;
class EnemyManager;
class GameManager;

class ChibiManager final : public Singleton<ChibiManager> {
 public:
  /// World height of the road surface, where the crowd's units and the enemies meet in a fight.
  static constexpr float kFightGroundY = 0.0f;
  /// A unit closer than this to the first enemy is pulled towards it (road units).
  static constexpr float kFightPullDistance = 4.5f;
  static constexpr float kLayoutSeconds = 0.5f;
  static constexpr float kFightSpeed = 3.0f;
  static constexpr float kRunSpeed = 8.0f;

  /// The crowd's count, shown on the counter; gates, deaths, the end rules and the card read it.
  ObservableProperty<int32_t> ChibiCount{0};
  /// The runner characters (a data asset shared by every load of the scene).
  std::shared_ptr<ChibiTable> chibiTable;
  /// The unit template; its sprite follows the chosen runner, its root's world y is the layout's y.
  engine::Ref<engine::GameObject> chibiPrefab;
  /// The unit parent: every live unit of the crowd is one of its direct children. Not child 0.
  engine::Ref<engine::Transform> chibiParent;
  /// Shows the count above the crowd.
  engine::Ref<engine::TextMesh> CounterTxt;
  /// Drag gain: a drag across the whole screen moves the crowd by swipeSensitivity × road half-width.
  float swipeSensitivity = 0.0f;
  /// Radial spacing of the spiral (road units).
  float DistanceFactor = 0.0f;
  /// Angle between consecutive units on the spiral (radians).
  float Radius = 0.0f;
  /// Units a run starts with (the upgrade level), saved under "tesmSize".
  int32_t TeamSize = 1;
  /// A re-layout is due after this frame's updates.
  bool formationDirty = false;
  /// The unit pool, taken at creation.
  engine::Ref<ChibiPool> pool;
  /// The finish card (carries a sprite renderer).
  engine::Ref<engine::Transform> card;
  engine::Ref<engine::ParticleSystem> landing;   ///< played by the card sequence
  engine::Ref<engine::ParticleSystem> upgrade;   ///< played at every grade reached
  engine::Ref<engine::ui::Slider> gradeSlider;   ///< grade progress, 0..1
  engine::Ref<engine::ui::Text> gradeTxt;        ///< grade number (grade + 1)
  /// The stage's character: the first one not yet cleared (set before the first frame).
  ChibiData* chibiData = nullptr;
  /// The group of the current or last fight.
  engine::Ref<EnemyManager> enemyManager;
  engine::Sequence chibiPunchScale;    ///< the runner-change punch
  engine::Sequence nextChibiSequence;  ///< the card sequence; once set never cleared
  /// A fight is under way.
  bool Attack = false;
  /// Units in a jump-pad jump.
  int32_t JumpingChibi = 0;
  /// The enemy zone of the current or last fight.
  engine::Ref<engine::Transform> enemy;
  /// The crowd's home (world space): where it drifts back to during a fight.
  engine::Vector3 originalePos;
  engine::Vector3 initialTouchPos;   ///< pointer at the press that started the drag (pixels)
  engine::Vector3 initialPlayerPos;  ///< the crowd's local position at that press
  bool isTouching = false;
  /// Smallest and largest unit x of the current layout, times the unit parent's scale.
  float minChibiX = 0.0f;
  float maxChibiX = 0.0f;

  ChibiManager() = default;
  // A copy shares no subscribers, sequences or fight with its original.
  ChibiManager(const ChibiManager& o);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void RemapRefs(const engine::RefRemap& remap) override;

  // ---- The crowd (ChibiManager.cpp) ----
  /// Steering from the drag, every frame outside a fight.
  void MoveTheChibis();
  /// The counter and the end-of-run rules, on every change of ChibiCount.
  void CountUpdate();
  /// Sets the count to `value` and fetches the units missing for it; re-laid out at the end of the
  /// frame. A growth past CrowdCeiling() stops at it (logged once a run).
  void CreateChibi(int32_t value);
  /// The most units a crowd holds: the unit pool's ceiling (maxCapacity).
  int32_t CrowdCeiling() const;
  /// The steering limits of the current units' spiral, nothing moved.
  void CalculateBoundsOnly();
  /// Tweens every unit to its spiral slot (0.5 s, out-back), clamped to the road. A unit in the air
  /// on a jump-pad jump is left to land where it took off: the last landing re-forms the crowd.
  void FormatChibi();
  /// Detaches one unit from the crowd without counting it off.
  void RemoveChibi(Chibi* chibi);
  /// One more unit for good, saved under "tesmSize".
  void UpgradeChibiTeamSize();
  /// Moves the crowd's start (and its home) to world z `startZ`; x and y are kept.
  void SetStartZ(float startZ);
  void JumpingStart();
  /// One jump-pad jumper landed; the crowd re-forms after the last one.
  void JumpingFinish();
  /// `units` jump-pad jumps ended without a landing (the jumpers died or went back to the pool in
  /// the air): off the count, and when no jumper is left the crowd re-forms at the end of the frame.
  void JumpsCutShort(int32_t units);
  /// A jump-pad jumper is back on the road, where it took off; the others are still in the air.
  void JumperLanded(const engine::Transform& unit);
  /// Every unit (and the template) wears `sprite`; with `withAnimation` the crowd punches.
  void ChangeRunner(const engine::Sprite* sprite, bool withAnimation);
  void ChangeRunnerAnimation();
  /// Hands every unit back to the pool, last child first; the count is not changed.
  void ReturnAllChibisToPool();

  // ---- The finish card (ChibiManagerCard.cpp) ----
  /// A unit landed on the card: the first landing of a run starts the grade chain.
  void CardAnimation();
  /// One grade step: spend the crowd on the cost of passing grade `grade` of `cardData`.
  void AnimateGradeUp(const CardData* cardData, int32_t grade);
  /// The card's closing sequence, once per scene; opens the completion panel that advances the stage.
  void NextChibiAnimation();
  void SetCardSprite(const engine::Sprite* sprite);
  ChibiData* GetStageChibi() const { return chibiData; }
  /// Grade cost of passing `grade` (20, 40, 250) and its bar fill time (1 + 0.3 × grade seconds).
  static int32_t GradeCost(int32_t grade) { return grade == 2 ? 250 : (grade + 1) * 20; }
  static float GradeFillSeconds(int32_t grade) { return 1.0f + 0.3f * static_cast<float>(grade); }
  /// The grade the card reached in this run (0 before the chain ran).
  int32_t CardGradeReached() const { return cardGradeReached_; }

 private:
  // ---- ChibiManager.cpp ----
  void Fight(GameManager& game);
  void EndFight(GameManager& game);
  void TouchGate(engine::Collider& gate);
  void EnterEnemyZone(engine::Collider& zone);
  void CrossFinishLine();
  /// Takes a unit from the pool into the crowd at the spiral's centre; false when the pool had none.
  bool Borrow(const engine::Sprite* sprite);
  /// The x of spiral slot `index` after the road clamp, and the z pulled back by the overflow.
  void SpiralSlot(int index, float halfWidth, float scaleZ, float& x, float& z) const;
  /// The layout move of one unit to `slot` (local), its x held within [lo, hi] all the way.
  void TweenToSlot(engine::Transform& unit, engine::Vector3 slot, float lo, float hi);
  void HideFirstChild();
  /// Writes `count` on the counter text without allocating.
  void ShowCount(int32_t count);
  GameManager* Game() const;
  // ---- ChibiManagerCard.cpp ----
  void GradeStepDone(const CardData* cardData, int32_t grade, int32_t cost, float fill);
  void ShowCardGrade(const CardData* cardData, int32_t grade);
  void SaveGradeUnlocked(const CardData* cardData, int32_t grade);
  void StartCardStep();
  // Shared by the end rules and the card chain: the panels and the interstitial of the run's end.
  void ShowInterstitial();
  void ShowCompletedPanel(bool isCompletelyFinish, const engine::Sprite* cardSprite);

  /// Whether some unit may be outside the layout's bounds: on its way to its slot, or a jumper
  /// that landed before the last one (strayMinX_/strayMaxX_ then cover them too).
  bool StrayUnits() const;

  ObservableProperty<int32_t>::Token countToken_ = 0;
  // Steering limits beyond minChibiX/maxChibiX while units are outside them (scaled like them).
  float strayMinX_ = 0.0f, strayMaxX_ = 0.0f;
  double strayUntil_ = -1.0;  // the last layout's moves end at this game time
  bool landedStray_ = false;  // a jumper landed away from its slot; cleared by the next layout
  bool ceilingLogged_ = false;  // the crowd was held at the ceiling in this run (one log line)
  std::string ceilingLine_;     // that line, made at Awake
  float gradeFill_ = 0;  // the bar's value when the scene has no slider
  int32_t cardGradeReached_ = 0;
};

}  // namespace game
