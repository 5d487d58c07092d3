#pragma once
// The game scene's state: saved progress (stage, coins, income level) read when the scene is
// created, the run's own counters, the upgrade price tables, the road speed and the run flags.
// Every frame of a run it moves the road (and all placed on it) towards the camera; the crowd
// never advances. One run is one load of "Game": ReStart reloads the scene, so everything not
// saved starts afresh and saved progress is read again.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Analytics.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "game/core/Singleton.h"
#include "game/flow/CardTable.h"

namespace game {

class CameraController;
class ChibiTweener;

class GameManager : public Singleton<GameManager> {
 public:
  /// Set once the analytics service reports its dependencies available; kept, never read.
  std::shared_ptr<engine::AnalyticsApp> app;

  // Scene references.
  engine::Ref<engine::ui::Canvas> canvas;   ///< the HUD canvas, shown by OpenCanvas
  engine::Ref<CameraController> cameraController;  ///< swings to the finish view at the finish line
  engine::Ref<ChibiTweener> chibiTweener;   ///< the runners' body motion, switched to running at the start
  engine::Ref<engine::GameObject> mainMenu; ///< the start menu, hidden when the run starts
  engine::Ref<engine::Transform> Road;      ///< root of the road and everything on it; must be unrotated
  /// The illustration cards, shared with every later load of the scene (a data asset).
  std::shared_ptr<CardTable> cardTable;
  /// Empty, or at least three sky materials: the first three appear with chances 0.8, 0.1, 0.1.
  std::vector<std::shared_ptr<engine::Material>> skyBoxes;

  // Progress (loaded) and run state.
  int32_t Coin = 0;
  int32_t TempCoin = 0;            ///< coins picked up in this run
  int32_t IncomeUpgradeCount = 0;  ///< income upgrades bought; the level shown is this + 1
  int32_t Stage = 1;
  int32_t WallCount = 0;           ///< finish walls knocked over in this run
  float Speed = 0;                 ///< road units per second
  bool State = false;              ///< a run is in progress
  bool Finish = false;             ///< the crowd crossed the finish line in this run
  /// Written every frame by the connectivity checker; the road stands still while it is false.
  bool isConnected = false;

  /// Coin price of the next team-size level: team size t pays TeamSizeUpgradeCost[t - 1].
  std::vector<int32_t> TeamSizeUpgradeCost = {3,    10,   40,   100,  210,  350,   490,   640,   790,
                                              940,  1130, 1350, 1620, 1950, 2340,  2800,  3360,  4030,
                                              4840, 5800, 6960, 8350, 10020, 12030, 14430, 17320, 20780};
  /// Coin price of the next income level: income count c pays incomeUpgradeCost[c].
  std::vector<int32_t> incomeUpgradeCost = {2,    6,    10,   40,   80,   210,   390,   640,   790,
                                            940,  1130, 1350, 1620, 1950, 2340,  2800,  3360,  4030,
                                            4840, 5800, 6960, 8350, 10020, 12030, 14430, 17320, 20780};

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Starts the run: the road moves at 8 from now on (while online).
  void GameStart();
  /// Shows the HUD canvas.
  void OpenCanvas();
  /// The crowd crossed the finish line: the road speeds up to 15 and the camera swings to its finish view.
  void FinishView();
  /// Hands every borrowed unit and road object back, kills all tweens and reloads "Game" at the end of the frame.
  void ReStart();
  /// Waits for the end of the frame, then loads "Game" as the only scene.
  engine::Routine RestartScene();
  /// One more income level, saved. The caller takes the coins.
  void UpgradeIncome();
  /// Banks the run's coins into the total, saved. TempCoin is left as it is.
  void GetCoin();
  /// Number of illustration cards (0 without a table).
  int32_t GetCardDataCount() const;
  /// The card at `index` clamped into the table, or nullptr (with an error line) without cards.
  const CardData* GetCardData(int32_t index) const;
  /// Draws a skybox index (0.8 / 0.1 / 0.1) and makes that skybox the scene's sky.
  void ChangeSkyBox();
  /// The skybox index rule on its own: one draw in [0, 1].
  int GetRandomIndexBasedOnProbability() const;
  /// The index for a draw r: 0 below 0.8, 1 below 0.9, else 2.
  static int SkyBoxIndexForDraw(float r);
  /// The review prompt panel (hidden at start), shown by ShowReviewPanel.
  engine::Ref<engine::GameObject> reviewPanel;
  /// Before the first frame: shows the review prompt on the first attempt at stage 3, and at
  /// stage 7 after a no at stage 3, unless the player has already reviewed or declined twice.
  void ShowReviewPanel();

 private:
  void LoadProgress();
  void StartAnalytics();
  bool roadMissingLogged_ = false;
  engine::RoutineHandle restart_;  // the pending reload, so a second ReStart does not queue another
};

}  // namespace game
