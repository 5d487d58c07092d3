// The CPU cost of a frame's draw data: 10,000 crowd units, 300 road objects, the HUD and the
// world texts. "Build" is the render data → batches step alone (no GL). "BuildAndSubmit" adds
// the GL upload and draw calls on an offscreen context; the software rasteriser's work is kept
// out of the timing by finishing the frame with the clock paused.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"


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
  const long before = bench::HeapAllocations();
  for (auto _ : state) {
    builder.Build(scene.world, scene.world.gui(), {540, 960}, list);
    benchmark::DoNotOptimize(list.spriteInstances.data());
  }
  state.counters["draw_calls"] = list.drawCalls();
  state.counters["instances"] = static_cast<double>(list.instanceCount());
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(Build)->Unit(benchmark::kMillisecond);

void BuildAndSubmit(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  auto host = sdl::CreateHost();
  host::WindowOptions window;
  window.hidden = true;
  window.vsync = false;
  if (!host->Open(window)) {
    state.SkipWithError("no GL context");
    return;
  }
  Scene scene;
  gl::GlRenderer renderer;
  if (!renderer.Init(CROWDRUN_BENCH_ASSETS)) {
    state.SkipWithError("renderer did not start");
    return;
  }
  renderer.SetViewport(host->drawableSize());
  gl::Image sink;
  renderer.Render(scene.world, scene.world.gui());  // uploads meshes and textures once
  renderer.CaptureFrame(sink);
  double cpu = 0;
  for (auto _ : state) {
    renderer.Render(scene.world, scene.world.gui());
    cpu += renderer.stats().cpuMs();
    state.PauseTiming();
    renderer.CaptureFrame(sink);  // waits for the rasteriser outside the measured time
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["instances"] = static_cast<double>(renderer.stats().instances);
  state.counters["build_ms"] = renderer.stats().buildMs;
  state.counters["submit_ms"] = renderer.stats().submitMs;
  state.counters["cpu_ms_avg"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BuildAndSubmit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
