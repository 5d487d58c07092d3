// CPU particle simulation.
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace {

// Runs particle systems through emission, ageing, gravity, stopping and disabling, either by whole
// world frames or by calling Simulate with a chosen step. The shared helper adds the component to
// an inactive object and activates it last, so the settings are in place before play-on-awake can
// act. A fixed seed and a lifetime range of exactly one second keep counts and ages predictable,
// and tests override settings before they emit or play.
engine::ParticleSystem& MakeSystem(engine::World& world, bool playOnAwake = false) {
  engine::GameObject& o = world.CreateGameObject("Fx");
  o.transform().SetPosition({0, 5, 0});
  o.SetActive(false);
  auto& ps = o.AddComponent<engine::ParticleSystem>();
  ps.playOnAwake = playOnAwake;
  ps.randomSeed = 42;
  ps.startLifetime = {1.0f, 1.0f};
  o.SetActive(true);
  return ps;
}

TEST(ParticleSystem, EmitLivesForItsLifetimeThenDies) {
  engine::World world;
  // Nine frames reach 0.9 s, short of the 1 s lifetime, and two more reach 1.1 s; neither check
  // sits on the exact moment of death, where rounding could decide.
  world.time.fixedStep = 0.1f;
  auto& ps = MakeSystem(world);
  ps.Emit(25);
  EXPECT_EQ(ps.particleCount(), 25);
  EXPECT_FALSE(ps.isPlaying());
  world.RunFrames(9);
  EXPECT_EQ(ps.particleCount(), 25);
  world.RunFrames(2);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystem, GravityPullsDownAndFadesOut) {
  engine::World world;
  auto& ps = MakeSystem(world);
  // With no speed and no radius the particle starts at the emitter, y = 5, and gravity alone moves
  // it.
  ps.startSpeed = {0, 0};
  ps.shapeRadius = 0;
  ps.gravityModifier = 1.0f;
  ps.Emit(1);
  for (int i = 0; i < 10; ++i) ps.Simulate(0.05f);
  const engine::Particle& p = ps.particles()[0];
  // Semi-implicit Euler over 0.5 s: v = -4.905, y drop = g·dt²·(1+…+10) ≈ 1.35.
  EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
  // Velocity is updated before position, so step k moves k times g·dt² and the ten steps sum to
  // 55; moving first would sum to 45, a drop of only 1.10.
  EXPECT_NEAR(p.position.y, 5.0f - 9.81f * 0.05f * 0.05f * 55.0f, 1e-3f);
  EXPECT_NEAR(ps.ColorOf(p).a, 0.5f, 1e-3f);  // default end tint: alpha 0 at the end of life
  EXPECT_LT(ps.SizeOf(p), p.startSize);
}

TEST(ParticleSystem, BurstsFireOnPlayAndStreamsFollowTheRate) {
  engine::World world;
  auto& ps = MakeSystem(world);
  ps.bursts = {{0.0f, 10}, {0.5f, 5}};
  ps.rateOverTime = 20;
  ps.duration = 1.0f;
  // Particles outlive the 2 s simulated here, so the count is purely what was emitted.
  ps.startLifetime = {5, 5};
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 10);  // the time-0 burst shows at once
  for (int i = 0; i < 10; ++i) ps.Simulate(0.1f);
  EXPECT_EQ(ps.particleCount(), 10 + 5 + 20);
  EXPECT_FALSE(ps.isPlaying()) << "a non-looping system stops after its duration";
  ps.Simulate(1.0f);
  EXPECT_EQ(ps.particleCount(), 35) << "no emission after the cycle";
}

TEST(ParticleSystem, StopEndsEmissionAndClearRemovesParticles) {
  engine::World world;
  auto& ps = MakeSystem(world);
  ps.looping = true;
  ps.rateOverTime = 100;
  ps.bursts.clear();
  ps.startLifetime = {10, 10};
  ps.Play();
  ps.Simulate(0.5f);
  const int alive = ps.particleCount();
  // One below 100 × 0.5 leaves room for a fraction not yet emitted.
  EXPECT_GE(alive, 49);
  ps.Stop();
  ps.Simulate(0.5f);
  EXPECT_EQ(ps.particleCount(), alive);
  EXPECT_TRUE(ps.isAlive());
  ps.Stop(true);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystem, MaxParticlesCapsEmission) {
  engine::World world;
  auto& ps = MakeSystem(world);
  ps.maxParticles = 16;
  ps.Emit(100);
  EXPECT_EQ(ps.particleCount(), 16);
}

TEST(ParticleSystem, SeededSystemsRepeatAndLeaveTheGlobalGeneratorAlone) {
  engine::World a, b;
  engine::Random::InitState(5);
  const float expected = [] {
    engine::Random::InitState(5);
    return engine::Random::value();
  }();
  engine::Random::InitState(5);
  auto& pa = MakeSystem(a);
  auto& pb = MakeSystem(b);
  pa.Emit(3);
  pb.Emit(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pa.particles()[static_cast<size_t>(i)].velocity, pb.particles()[static_cast<size_t>(i)].velocity);
  }
  // Had either system drawn from the global generator, this would no longer be the first value
  // after seed 5.
  EXPECT_EQ(engine::Random::value(), expected);
}

TEST(ParticleSystem, PlayOnAwakeStartsWhenEnabledAndDisableClears) {
  engine::World world;
  auto& ps = MakeSystem(world, true);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 30);  // the default burst
  ps.gameObject().SetActive(false);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(world.Service<engine::RenderRegistry>().particleSystems().empty());
}

}  // namespace
