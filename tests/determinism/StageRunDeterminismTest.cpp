// A headless run of a stretch of road ends in the same state every time: fixed step, seeded
// generator, the real templates and track object pool, the road moving at run speed past gates,
// every hazard, coin clusters and an enemy group. The stored hash pins the game's rules and
// content: a change that moves anything updates it in the same commit, on purpose.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/templates/TrackTemplates.h"
#include "game/core/DiskCacheManager.h"
#include "game/flow/GameManager.h"
#include "game/stage/TrackObjectPool.h"
#include "headless/HeadlessRunner.h"
#include "save/MemorySaveStore.h"

using namespace engine;

namespace {

// Update on purpose, with the change that moves the run (print it with CROWDRUN_PRINT_HASH=1).
constexpr uint64_t kStretchHash = 0x809ace25de3c77e7ull;

uint64_t RunStretch(uint64_t seed, int frames) {
  platform::MemorySaveStore store;
  World world;
  world.saveStore = &store;
  if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) world.resources.SetRoot(assets);
  Log::SetMinimumLevel(LogLevel::Warning);
  Random::InitState(seed);
  world.time.fixedStep = 1.0f / 60.0f;

  world.RegisterScene("Game", [](World& w, Scene&) {
    w.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
    w.CreateGameObject("Road");
    w.CreateGameObject("GameManager").AddComponent<game::GameManager>();
  });
  world.LoadSceneImmediately("Game");
  const content::TrackTemplates templates = content::CreateTrackTemplates(world);
  game::TrackObjectPool& pool = content::CreateTrackObjectPool(world, templates);
  for (int i = 0; i < 600 && !pool.IsInitialized(); ++i) world.RunFrames(1);

  Transform* road = &world.Find("Road")->transform();
  game::GameManager& manager = *world.FindObjectOfType<game::GameManager>();
  manager.Road = Ref<Transform>(road);
  manager.isConnected = true;

  pool.GetGateChoice({0, 0, 20}, Quaternion::Identity(), road);
  float z = 40;
  for (GameObject* hazard : templates.hazards.InOrder()) {
    const Vector3 p = hazard->transform().localPosition();
    pool.GetObstacle(Ref<GameObject>(hazard), {p.x, p.y, p.z + z}, hazard->transform().localRotation(), road);
    pool.GetCoinManager({z > 100 ? 3.0f : -3.0f, 0.5f, z + 6}, Quaternion::Identity(), road);
    z += 14;
  }
  pool.GetEnemyEncounter({0, 0, z + 10}, Quaternion::Identity(), road, 20);
  pool.GetGateChoice({0, 0, z + 30}, Quaternion::Identity(), road);

  manager.GameStart();
  world.RunFrames(frames);
  EXPECT_NEAR(road->position().z, -8.0f * frames / 60.0f, 0.5f) << "the road moved at run speed";
  Log::SetMinimumLevel(LogLevel::Info);
  return headless::StateHash(world);
}

}  // namespace

TEST(StageRunDeterminism, TheSameSeedEndsInTheStoredStateAndAnotherSeedDoesNot) {
  const uint64_t first = RunStretch(30, 600);
  if (std::getenv("CROWDRUN_PRINT_HASH")) std::printf("stretch hash: 0x%016llx\n", static_cast<unsigned long long>(first));
  EXPECT_EQ(first, RunStretch(30, 600)) << "two runs of one seed must not differ";
  EXPECT_NE(first, RunStretch(31, 600)) << "the seed reaches gate rolls, coin counts and hazard offsets";
  EXPECT_EQ(first, kStretchHash) << "the run's outcome moved; if on purpose, store the new hash";
}
