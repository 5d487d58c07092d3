// The CPU cost of a frame's draw data: 10,000 crowd units, 300 road objects, the HUD and the
// world texts. "Build" is the render data → batches step alone (no GL). "BuildAndSubmit" adds
// the GL upload and draw calls on an offscreen context; the software rasteriser's work is kept
// out of the timing by finishing the frame with the clock paused.
#include <benchmark/benchmark.h>

#include "SteadyState.h"
#include "demo/DemoScene.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "gl/FrameBuilder.h"
#include "gl/GlRenderer.h"
#include "gl/UiPass.h"
#include "sdl/SdlHost.h"


namespace {

constexpr int kUnits = 10000;
constexpr int kRoadObjects = 300;

struct Scene {
  engine::World world;
  explicit Scene() {
    world.resources.SetRoot(CROWDRUN_BENCH_ASSETS);
    world.input.screenSize = {540, 960};
    world.time.fixedStep = 1.0f / 60.0f;
    demo::DemoOptions options;
    options.units = kUnits;
    options.roadObjects = kRoadObjects;
    demo::RegisterDemoScene(world, options);
    world.LoadSceneImmediately("Demo");
    world.RunFrames(3);
  }
};

void Build(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  Scene scene;
  gl::Font font;
  font.Load(gl::FindUiFont(CROWDRUN_BENCH_ASSETS));
  gl::FrameBuilder builder(&font);
  gl::UiPass ui;
  builder.SetOverlaySource(&ui);
  gl::DrawList list;
  builder.Build(scene.world, scene.world.gui(), {540, 960}, list);  // warm the reused buffers
  bench::AllocationMeter allocs;
  for (auto _ : state) {
    allocs.Begin();
    builder.Build(scene.world, scene.world.gui(), {540, 960}, list);
    allocs.End();
    benchmark::DoNotOptimize(list.spriteInstances.data());
  }
  state.counters["draw_calls"] = list.drawCalls();
  state.counters["instances"] = static_cast<double>(list.instanceCount());
  allocs.ExpectNone(state, "allocs/frame");
}
BENCHMARK(Build)->Unit(benchmark::kMillisecond);

void BuildAndSubmit(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  auto host = sdl::CreateHost();
  host::WindowOptions window;
  window.hidden = true;
  window.vsync = false;
  if (!host->Open(window)) {
    bench::Fail(state, "no GL context");
    return;
  }
  Scene scene;
  gl::GlRenderer renderer;
  if (!renderer.Init(CROWDRUN_BENCH_ASSETS)) {
    bench::Fail(state, "renderer did not start");
    return;
  }
  renderer.SetViewport(host->drawableSize());
  gl::Image sink;
  // The first frames upload meshes and textures, and the driver builds its pipeline variants.
  for (int i = 0; i < 5; ++i) {
    renderer.Render(scene.world, scene.world.gui());
    renderer.CaptureFrame(sink);
  }
  bench::AllocationMeter allocs;
  double buildMs = 0, submitMs = 0;
  for (auto _ : state) {
    allocs.Begin();
    renderer.Render(scene.world, scene.world.gui());
    allocs.End();
    buildMs += renderer.stats().buildMs;
    submitMs += renderer.stats().submitMs;
    state.PauseTiming();
    renderer.CaptureFrame(sink);  // waits for the rasteriser outside the measured time
    state.ResumeTiming();
  }
  using benchmark::Counter;
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["instances"] = static_cast<double>(renderer.stats().instances);
  state.counters["build_ms"] = Counter(buildMs, Counter::kAvgIterations);
  state.counters["submit_ms"] = Counter(submitMs, Counter::kAvgIterations);
  state.counters["cpu_ms"] = Counter(buildMs + submitMs, Counter::kAvgIterations);
  // The count covers the driver too where it uses operator new (Mesa's llvmpipe does, while it
  // builds pipeline variants in the warm-up frames); its malloc calls are not seen.
  allocs.ExpectNone(state, "allocs/frame");
}
BENCHMARK(BuildAndSubmit)->Unit(benchmark::kMillisecond);

}  // namespace

CROWDRUN_BENCHMARK_MAIN();
