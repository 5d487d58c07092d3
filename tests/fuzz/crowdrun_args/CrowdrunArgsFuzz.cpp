// crowdrun's command line (AppArgs), the service stand-ins' flags included. Only the parser runs;
// no window, file or save is opened.

#include <optional>
#include <span>
#include <string>

#include "AppArgs.h"
#include "common/ArgsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzargs::FuzzArguments(data, size, [](std::span<const char* const> args) -> std::optional<std::string> {
    crowdrun::AppOptions o;
    std::string error;
    if (crowdrun::ParseAppArgs(args, o, error) == crowdrun::ArgsOutcome::Error) return error;
    // What the parser let through is within the bounds the game relies on.
    if (o.width < 64 || o.width > 8192 || o.height < 64 || o.height > 8192 || o.frames < 1 || o.frames > 1000000)
      __builtin_trap();
    if (!crowdrun::IsStartScene(o.scene) || o.assets.empty()) __builtin_trap();
    if (o.units && (*o.units < 0 || *o.units > 100000)) __builtin_trap();
    if (o.stage && (*o.stage < 1 || *o.stage > 1000000)) __builtin_trap();
    for (const crowdrun::AppOptions::Tap& t : o.taps)
      if (!(t.x >= 0 && t.y >= 0 && t.x < 100000 && t.y < 100000) || t.frame < 1) __builtin_trap();
    return std::nullopt;
  });
}
