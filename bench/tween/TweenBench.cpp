// Tween costs: the per-frame advance of 20,000 live tweens of mixed kinds (a tenth of them inside
// sequences), and starting plus killing 1,000 tweens every frame. Heap allocations are counted
// with a replaced global operator new; after warm-up each must allocate nothing (the binary fails
// otherwise).
//
//   tween_bench [benchmark flags]     (run the release build: build/release/bench/tween/tween_bench)
#include <benchmark/benchmark.h>

#include "SteadyState.h"

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/World.h"


using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

std::vector<Vector3> Circle(int points, float radius) {
  std::vector<Vector3> c;
  for (int k = 0; k < points; ++k) c.push_back({radius * std::cos(k * 10 * kDeg2Rad), 0, radius * std::sin(k * 10 * kDeg2Rad)});
  return c;
}

// One tween of kind `k` (0..11) on `t`, looping for ever so that it stays live.
Tween StartOne(int k, Transform& t, std::span<const Vector3> path, float* sink) {
  switch (k % 12) {
    case 0: return DOMove(t, {1, 2, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    case 1: return DOMoveX(t, 4, 1.2f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    case 2: return DOLocalMoveY(t, 0.1f, 1.0f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    case 3: return DOLocalMove(t, {0, 1, 2}, 0.5f).SetEase(Ease::OutBack).SetLoops(-1);
    case 4: return DORotate(t, {0, 0, 30}, 0.8f).SetEase(Ease::InQuad).SetLoops(-1, LoopType::Yoyo);
    case 5:
      return DOLocalRotate(t, {0, 0, 360}, 0.5f, RotateMode::Beyond360).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    case 6: return DOScale(t, 1.5f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    case 7: return DOScaleY(t, 0.8f, 0.3f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
    case 8: return DOPunchScale(t, {0.2f, 0.2f, 0.2f}, 0.5f, 5, 1).SetLoops(-1);
    case 9: return DOJump(t, {0, 0, 3}, 2, 1, 1.0f).SetEase(Ease::Flash).SetLoops(-1);
    case 10: return DOLocalPath(t, path, 2.0f).SetEase(Ease::Linear).SetLoops(-1);
    default:
      return t.gameObject().world().Service<TweenManager>()
          .Float([sink] { return *sink; }, [sink](float v) { *sink = v; }, 1.0f, 0.7f)
          .SetLoops(-1, LoopType::Yoyo)
          .OnComplete([sink] { *sink = 0; });
  }
}

// A sequence like the hazards' and units' loops: three tweens, an interval and a callback.
Sequence StartSequence(TweenManager& tm, Transform& t, int* counter) {
  Sequence s = tm.NewSequence(t);
  s.AppendInterval(0.25f)
      .Append(DOMoveY(t, 1, 0.4f).SetEase(Ease::OutBounce))
      .Join(DORotate(t, {0, 0, 0}, 0.4f).SetEase(Ease::OutBounce))
      .AppendCallback([counter] { ++*counter; })
      .Append(DOMoveY(t, 0, 0.8f).SetEase(Ease::InQuad))
      .SetLoops(-1, LoopType::Restart);
  return s;
}

struct Scene {
  explicit Scene(int objects) {
    world.time.fixedStep = kStep;
    for (int i = 0; i < objects; ++i) {
      GameObject& o = world.CreateGameObject("unit");
      o.transform().SetPosition({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
      transforms.push_back(&o.transform());
    }
  }
  World world;
  std::vector<Transform*> transforms;
  std::vector<Vector3> path = Circle(36, 4);
  float sink = 0;
  int counter = 0;
};

// 20,000 live tweens: 18,000 single tweens of twelve kinds and 500 sequences of 3 tweens + a
// callback (2,000 more slots), over 5,000 objects. One iteration is one Tweens slot of a frame.
void BM_Advance20000Tweens(benchmark::State& state) {
  Scene scene(5000);
  TweenManager& tm = scene.world.Service<TweenManager>();
  tm.Reserve(20000, 20000);
  for (int i = 0; i < 18000; ++i) StartOne(i, *scene.transforms[i % 5000], scene.path, &scene.sink);
  for (int i = 0; i < 500; ++i) StartSequence(tm, *scene.transforms[(i * 7) % 5000], &scene.counter);
  scene.world.RunFrames(30);  // every tween started, every sequence past its first children
  bench::AllocationMeter allocs;
  for (auto _ : state) {
    allocs.Begin();
    tm.Advance(kStep, kStep);
    allocs.End();
  }
  state.counters["live"] = tm.ActiveCount();
  state.counters["slots"] = static_cast<double>(tm.Capacity());
  allocs.ExpectNone(state, "allocs/frame");
}
BENCHMARK(BM_Advance20000Tweens)->Unit(benchmark::kMicrosecond);

// Whole frames with 20,000 live tweens (the frame loop's own cost included).
void BM_Frame20000Tweens(benchmark::State& state) {
  Scene scene(5000);
  TweenManager& tm = scene.world.Service<TweenManager>();
  tm.Reserve(20000, 20000);
  for (int i = 0; i < 18000; ++i) StartOne(i, *scene.transforms[i % 5000], scene.path, &scene.sink);
  for (int i = 0; i < 500; ++i) StartSequence(tm, *scene.transforms[(i * 7) % 5000], &scene.counter);
  scene.world.RunFrames(30);
  bench::AllocationMeter allocs;
  for (auto _ : state) {
    allocs.Begin();
    scene.world.RunFrames(1);
    allocs.End();
  }
  state.counters["live"] = tm.ActiveCount();
  allocs.ExpectNone(state, "allocs/frame");
}
BENCHMARK(BM_Frame20000Tweens)->Unit(benchmark::kMicrosecond);

// Every frame: start 1,000 tweens (a tenth as 25 four-slot sequences, a few paths, callbacks
// attached) and kill the 1,000 started the frame before; then the frame runs. After warm-up:
// 0 heap allocations per frame.
void BM_StartAndKill1000PerFrame(benchmark::State& state) {
  Scene scene(1000);
  TweenManager& tm = scene.world.Service<TweenManager>();
  std::vector<Tween> previous, current;
  previous.reserve(1000);
  current.reserve(1000);
  int kills = 0;
  auto frame = [&] {
    for (Tween& t : previous) t.Kill();
    previous.clear();
    for (int i = 0; i < 900; ++i) {
      current.push_back(StartOne(i, *scene.transforms[i], scene.path, &scene.sink).OnKill([&kills] { ++kills; }));
    }
    for (int i = 0; i < 25; ++i) current.push_back(StartSequence(tm, *scene.transforms[900 + i], &scene.counter));
    std::swap(previous, current);
    scene.world.RunFrames(1);
  };
  for (int i = 0; i < 10; ++i) frame();  // warm-up: the pools reach their working size
  bench::AllocationMeter allocs;
  for (auto _ : state) {
    allocs.Begin();
    frame();
    allocs.End();
  }
  state.counters["slots"] = static_cast<double>(tm.Capacity());
  benchmark::DoNotOptimize(kills);
  allocs.ExpectNone(state, "allocs/frame");
}
BENCHMARK(BM_StartAndKill1000PerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

CROWDRUN_BENCHMARK_MAIN();
