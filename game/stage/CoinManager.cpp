#include "game/stage/CoinManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Spiral.h"
#include "engine/Random.h"
#include "game/flow/GameManager.h"
#include "game/stage/TrackObjectPool.h"

namespace game {

namespace {
// The largest cluster any income level draws (level 27: [51, 81)); room for it up front keeps
// every later fill free of allocations.
constexpr size_t kLargestCluster = 80;

bool PoolReady() {
  const TrackObjectPool* pool = TrackObjectPool::Instance();
  return pool && pool->IsInitialized();
}
}  // namespace

CoinManager::CountBounds CoinManager::CoinCountBounds(int incomeLevel) {
  return {std::max(3, 3 * incomeLevel), std::min(4 * incomeLevel, 50) + 1};
}

int CoinManager::DrawCoinCount(int incomeLevel) {
  CountBounds b = CoinCountBounds(incomeLevel);
  if (b.low == b.high) return b.low;
  if (b.low > b.high) std::swap(b.low, b.high);
  return engine::Random::Range(b.low, b.high);
}

void CoinManager::Awake() { spawnedCoins.reserve(kLargestCluster); }

void CoinManager::OnEnable() {
  if (PoolReady() && spawnedCoins.empty()) CreateCoin();
}

void CoinManager::Start() {
  if (spawnedCoins.empty()) CreateCoin();
}

void CoinManager::OnDisable() {
  ReturnAllCoins();
  moveTween.Kill(false);
  moveTween.Reset();
  world().Service<engine::TweenManager>().KillTweensOf(transform());
}

void CoinManager::CreateCoin() {
  const GameManager* game = GameManager::Instance(world());
  const int incomeLevel = game ? game->IncomeUpgradeCount : 0;
  const int count = DrawCoinCount(incomeLevel);
  // Room for the largest draw of this level: a pooled cluster then takes its coins back in
  // without growing its child list, whatever it drew before.
  const CountBounds bounds = CoinCountBounds(incomeLevel);
  transform().ReserveChildren(transform().childCount() + std::max(bounds.low, bounds.high));
  if (TrackObjectPool* pool = TrackObjectPool::Instance(); pool && pool->IsInitialized()) {
    for (int i = 0; i < count; ++i)
      if (engine::GameObject* coin = pool->GetCoin(&transform())) spawnedCoins.emplace_back(coin);
  } else {
    engine::Log::Warning("CoinManager: TrackObjectPool not available, using Instantiate (not optimal)");
    if (const engine::GameObject* templ = coinPrefab.get()) {
      for (int i = 0; i < count; ++i) spawnedCoins.emplace_back(world().Instantiate(*templ, &transform()));
    } else {
      engine::Log::Error("CoinManager: coinPrefab is null, the cluster stays empty");
    }
  }
  FormatCoin();
  Tween();
}

void CoinManager::FormatCoin() {
  engine::Transform& self = transform();
  for (int i = 0; i < self.childCount(); ++i) {
    self.GetChild(i)->SetLocalPosition(engine::SpiralOffset(i, DistanceFactor, Radius));
  }
}

void CoinManager::Tween() {
  const float y = transform().localPosition().y;
  moveTween = engine::DOLocalMoveY(transform(), y + 0.1f, 1.0f)
                  .SetEase(engine::Ease::InOutSine)
                  .SetLoops(-1, engine::LoopType::Yoyo);
}

void CoinManager::ReturnAllCoins() {
  if (TrackObjectPool* pool = TrackObjectPool::Instance()) {
    for (const engine::Ref<engine::GameObject>& entry : spawnedCoins) {
      engine::GameObject* coin = entry.get();
      if (!coin) continue;
      // This runs while the cluster is being switched off, when its whole tree already reads as
      // inactive in the hierarchy; a coin's own flag is what still tells "not yet collected".
      // A collected coin may meanwhile lie in another cluster: that one is not ours to return.
      if (!coin->activeSelf() || coin->transform().parent() != &transform()) continue;
      pool->ReturnCoin(coin);
    }
  }
  spawnedCoins.clear();
}

}  // namespace game
