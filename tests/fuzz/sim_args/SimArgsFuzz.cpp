// crowdrun-sim's command line: the input is the argument list, one argument per NUL-separated
// piece. Only the parser runs; nothing it names is opened or played.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "SimArgs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(static_cast<char>(data[i]));
    }
  }
  std::vector<const char*> args;
  for (const std::string& p : pieces) args.push_back(p.c_str());
  sim::SimOptions options;
  std::string error;
  if (!sim::ParseSimArgs(args, options, error)) {
    // The promise made to scripts: one line that says what is wrong.
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  // What the parser let through is within the bounds the simulator relies on.
  if (options.runs < 1 || options.runs > 100000 || options.campaign < 0 || options.campaign > 100000) __builtin_trap();
  if (options.stage && (*options.stage < 1 || *options.stage > 1000000)) __builtin_trap();
  if (options.units && (*options.units < 1 || *options.units > 100000)) __builtin_trap();
  if (!(options.maxSeconds > 0.0f && options.maxSeconds <= 86400.0f)) __builtin_trap();
  (void)sim::UsageText();
  return 0;
}
