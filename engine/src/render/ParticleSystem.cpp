// CPU particles. Each system keeps its particles in one contiguous array and draws its random
// numbers from a stream of its own, so effects never shift the game's seeded global sequence.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/Render.h"
#include "engine/World.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

float Between(RandomStream& r, Vector2 range) { return r.Range(range.x, range.y); }

Color LerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A unit vector uniformly on the sphere.
Vector3 OnSphere(RandomStream& r) {
  const float z = r.Range(-1.0f, 1.0f);
  const float a = r.Range(0.0f, 2.0f * kPi);
  const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {s * std::cos(a), s * std::sin(a), z};
}

uint32_t NextAutoSeed() {
  static std::atomic<uint32_t> counter{0x9e3779b9u};
  return counter.fetch_add(0x6d2b79f5u);
}

}  // namespace

void ParticleSystem::Awake() {
  if (!seeded_) {
    random_.Seed(randomSeed != 0 ? randomSeed : NextAutoSeed());
    seeded_ = true;
  }
}

void ParticleSystem::OnEnable() {
  world().Service<RenderRegistry>().Add(*this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  world().Service<RenderRegistry>().Remove(*this);
  // A hidden effect does not resume mid-flight when shown again.
  Stop(true);
}

void ParticleSystem::Update() {
  const Time& t = world().time;
  Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::Play() {
  if (!seeded_) Awake();
  playing_ = true;
  cycleTime_ = 0;
  streamEmitted_ = 0;
  nextBurst_ = 0;
  // Bursts at time 0 appear at once, so a Play in one frame shows in that frame's picture.
  Simulate(0.0f);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  if (!seeded_) Awake();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  Vector3 pos, dir;
  switch (shape) {
    case EmitShape::Sphere:
      dir = OnSphere(random_);
      pos = dir * (shapeRadius * std::cbrt(random_.Value()));
      break;
    case EmitShape::Hemisphere:
      dir = OnSphere(random_);
      dir.y = std::abs(dir.y);
      pos = dir * (shapeRadius * std::cbrt(random_.Value()));
      break;
    case EmitShape::Cone: {
      const float a = random_.Range(0.0f, 2.0f * kPi);
      const float r = std::sqrt(random_.Value());
      pos = {std::cos(a) * r * shapeRadius, 0, std::sin(a) * r * shapeRadius};
      // Rim particles lean out by the full cone angle, centre ones fly straight up.
      const float tilt = shapeAngle * kDeg2Rad * r;
      dir = {std::cos(a) * std::sin(tilt), std::cos(tilt), std::sin(a) * std::sin(tilt)};
      break;
    }
    case EmitShape::Circle: {
      const float a = random_.Range(0.0f, 2.0f * kPi);
      dir = {std::cos(a), 0, std::sin(a)};
      pos = dir * shapeRadius;
      break;
    }
    case EmitShape::Box:
      pos = {random_.Range(-0.5f, 0.5f) * boxSize.x, random_.Range(-0.5f, 0.5f) * boxSize.y,
             random_.Range(-0.5f, 0.5f) * boxSize.z};
      dir = Vector3::Up();
      break;
  }
  const float speed = Between(random_, startSpeed);
  if (simulateInWorldSpace) {
    const Transform& t = transform();
    p.position = t.TransformPoint(pos);
    p.velocity = t.TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.lifetime = std::max(0.01f, Between(random_, startLifetime));
  p.startSize = Between(random_, startSize);
  p.startColor = LerpColor(startColorA, startColorB, random_.Value());
  p.rotation = random_.Range(0.0f, 360.0f);
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Age and move first, so particles born this step start at their birth point.
  const float damping = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
  const Vector3 gravity{0, -kGravity * gravityModifier * dt, 0};
  size_t alive = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + gravity) * damping;
    p.position += p.velocity * dt;
    particles_[alive++] = p;
  }
  particles_.resize(alive);

  if (!playing_) return;
  cycleTime_ += dt;
  EmitDue();
  if (cycleTime_ >= duration) {
    if (looping) {
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
      nextBurst_ = 0;
      streamEmitted_ = 0;
      // What falls into the wrapped part of this step belongs to the new cycle.
      EmitDue();
    } else {
      playing_ = false;
    }
  }
}

void ParticleSystem::EmitDue() {
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_) Emit(bursts[nextBurst_++].count);
  if (rateOverTime > 0) {
    // Counted from the cycle's start, so rounding never loses or doubles a particle.
    const int due = static_cast<int>(std::floor(rateOverTime * std::min(cycleTime_, duration) + 1e-3f));
    Emit(due - streamEmitted_);
    streamEmitted_ = std::max(streamEmitted_, due);
  }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  const float t = Mathf::Clamp01(p.normalizedAge());
  const Color tint = LerpColor(Color::White(), endTint, t);
  return {p.startColor.r * tint.r, p.startColor.g * tint.g, p.startColor.b * tint.b, p.startColor.a * tint.a};
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.startSize * Mathf::LerpUnclamped(1.0f, endSizeFactor, Mathf::Clamp01(p.normalizedAge()));
}

}  // namespace engine
