// crowdrun-sim's command line, the service stand-ins' flags included. Only the parser runs;
// nothing it names is opened or played.

#include <optional>
#include <span>
#include <string>

#include "SimArgs.h"
#include "common/ArgsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzargs::FuzzArguments(data, size, [](std::span<const char* const> args) -> std::optional<std::string> {
    sim::SimOptions options;
    std::string error;
    if (!sim::ParseSimArgs(args, options, error)) return error;
    // What the parser let through is within the bounds the simulator relies on.
    if (options.runs < 1 || options.runs > 100000 || options.campaign < 0 || options.campaign > 100000) __builtin_trap();
    if (options.stage && (*options.stage < 1 || *options.stage > 1000000)) __builtin_trap();
    if (options.units && (*options.units < 1 || *options.units > 100000)) __builtin_trap();
    if (!(options.maxSeconds > 0.0f && options.maxSeconds <= 86400.0f)) __builtin_trap();
    if (options.services.ads.autoCloseFrames < 1) __builtin_trap();  // the simulator never waits on a person
    (void)sim::UsageText();
    return std::nullopt;
  });
}
