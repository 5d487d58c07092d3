#pragma once
// The coin templates: a single coin and the coin cluster that fills itself with coins from the
// track object pool. Nothing here runs until an instance wakes.

#include "engine/World.h"

namespace content {

struct CoinTemplates {
  engine::GameObject* coin = nullptr;     ///< "Coin": Coin, a trigger sphere, the coin picture
  engine::GameObject* cluster = nullptr;  ///< "CoinCluster": CoinManager pointing at `coin`
};

/// Picture height of a coin and the spiral spacing of a cluster (road units).
inline constexpr float kCoinSize = 0.6f;
inline constexpr float kCoinSpiralSpacing = 0.34f;
/// The golden angle (radians): successive coins never line up, so a cluster reads as a round pile.
inline constexpr float kCoinSpiralAngle = 2.39996f;

/// Builds both templates; the cluster's coinPrefab is the coin template.
CoinTemplates CreateCoinTemplates(engine::World& world);

}  // namespace content
