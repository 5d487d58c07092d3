#pragma once
// A coin cluster on the road. Each time it is switched on it fills itself with a random number
// of coins from the track object pool (more with every income level), lays them out on a flat
// spiral around its centre and bobs gently; switched off, it hands its remaining coins back.

#include <vector>

#include "engine/Tween.h"
#include "engine/World.h"

namespace game {

class CoinManager final : public engine::Behaviour<CoinManager> {
 public:
  /// Coin template, used only when the pool is not there (the pool also reads it from the cluster template).
  engine::Ref<engine::GameObject> coinPrefab;
  /// Radial spacing of the spiral (road units); the cluster template sets it.
  float DistanceFactor = 0.3f;
  /// Angle between consecutive coins on the spiral (radians); the cluster template sets it.
  float Radius = 2.39996f;
  /// The coins this cluster took or made, in order. The pool empties it when it takes the cluster back.
  std::vector<engine::Ref<engine::GameObject>> spawnedCoins;
  /// The endless bob of the whole cluster.
  engine::Tween moveTween;

  /// Bounds of the coin count for income level `incomeLevel`: [low, high) before the rule below.
  struct CountBounds {
    int low;
    int high;
  };
  static CountBounds CoinCountBounds(int incomeLevel);
  /// How many coins a cluster draws at `incomeLevel`, one draw from the global generator.
  ///
  /// The bounds are max(3, 3u) and min(4u, 50) + 1, which cross at the ends of the income range:
  /// at level 0 (every new player) they read 3 and 1, from level 18 on 3u and 51, and at level 17
  /// both are 51. Rule: reversed bounds are swapped and the draw is from [low, high); equal bounds
  /// give the bound itself. So level 0 gives 1 or 2 coins, level 17 exactly 51, level 18 gives 51
  /// to 53, and every level in between draws from its table range unchanged.
  static int DrawCoinCount(int incomeLevel);

  /// Fills the cluster: coins from the pool (or copies of coinPrefab without one), then layout and bob.
  void CreateCoin();
  /// Puts every child on the spiral: child i at radius √i·DistanceFactor, angle Radius·i.
  void FormatCoin();
  /// Starts the bob: local y up by 0.1 and back, 1 s each way, for ever.
  void Tween();
  /// Hands the coins still lying in this cluster back to the pool and forgets them all.
  void ReturnAllCoins();
  const std::vector<engine::Ref<engine::GameObject>>& GetSpawnedCoins() const { return spawnedCoins; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
};

}  // namespace game
