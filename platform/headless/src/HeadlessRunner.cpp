#include "headless/HeadlessRunner.h"

#include <cmath>
#include <cstring>

#include "headless/HeadlessHost.h"

namespace headless {
namespace {

// FNV-1a over bytes: simple and the same on every platform.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void Int(int64_t v) { Bytes(&v, sizeof v); }
  // Poses are rounded to a millimetre so a hash names a state, not floating-point noise.
  void Float(float f) { Int(static_cast<int64_t>(std::llround(static_cast<double>(f) * 1000.0))); }
};

}  // namespace

int Run(engine::World& world, const RunOptions& options) {
  engine::Random::InitState(options.seed);
  world.time.fixedStep = options.step;
  HeadlessHost host({options.screenSize, options.step, options.frames, options.script});
  host.Attach(world);
  if (!options.startScene.empty()) world.LoadSceneImmediately(options.startScene);
  if (options.frames <= 0) return 0;  // the host would run for ever without a frame count
  host.Run([&] {
    host.PollEvents(world);
    world.Frame(options.step);
    return true;
  });
  return host.framesRun();
}

uint64_t StateHash(const engine::World& world) {
  Hasher hasher;
  world.VisitSceneObjects(true, [&](engine::GameObject& o) {
    hasher.Bytes(o.name.data(), o.name.size());
    hasher.Int(o.activeInHierarchy() ? 1 : 0);
    const engine::Vector3 p = o.transform().position();
    hasher.Float(p.x);
    hasher.Float(p.y);
    hasher.Float(p.z);
    const engine::Vector3 s = o.transform().localScale();
    hasher.Float(s.x);
    hasher.Float(s.y);
    hasher.Float(s.z);
    return true;
  });
  return hasher.h;
}

}  // namespace headless
