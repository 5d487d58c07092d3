#pragma once
// A small world for the pool's scenario tests: a "Loading" scene holding the save cache and the
// track object pool (both persistent), and a "Game" scene with the game state and a road object.
// Templates are the real ones from content/ where they exist.

#include <functional>
#include <memory>
#include <vector>

#include "content/templates/CoinTemplates.h"
#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "game/stage/TrackObjectPool.h"
#include "save/MemorySaveStore.h"

namespace pooltest {

struct PoolWorld {
  platform::MemorySaveStore store;
  std::unique_ptr<engine::World> world;
  content::CoinTemplates coins;
  engine::GameObject* gateChoice = nullptr;
  engine::GameObject* gate = nullptr;
  engine::GameObject* encounter = nullptr;
  std::vector<engine::GameObject*> hazards;
  /// Runs on the pool before it wakes: sizes and templates.
  std::function<void(game::TrackObjectPool&)> configure;
  /// Runs in the "Game" scene builder after the game state and road exist.
  std::function<void(engine::World&, engine::Transform& road)> buildGame;

  PoolWorld();
  ~PoolWorld();
  /// Loads "Loading" (the pool wakes and starts filling), then "Game".
  game::TrackObjectPool& Boot();
  /// Runs frames until the pool is filled (at most `limit`); returns the frames run.
  int FillPool(int limit = 200);
  game::TrackObjectPool& pool() const { return *game::TrackObjectPool::Instance(); }
  game::GameManager& game() const;
  engine::Transform& road() const;
  /// Small sizes for fast tests, every template set.
  void UseSmallPool(int obstacles = 2, int coins = 40);
};

/// A unit of the crowd for contact tests: a trigger box tagged "Chibi" on the crowd layer.
engine::GameObject& MakeUnit(engine::World& world, engine::Vector3 position);

}  // namespace pooltest
