// crowdrun's command line (AppArgs): the input is the argument list, one argument per
// NUL-separated piece. Only the parser runs, the service stand-ins' flags included; no window,
// file or save is opened.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AppArgs.h"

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
  crowdrun::AppOptions o;
  std::string error;
  const crowdrun::ArgsOutcome outcome = crowdrun::ParseAppArgs(args, o, error);
  if (outcome == crowdrun::ArgsOutcome::Error) {
    // One line that names what is wrong, as scripts are promised.
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  // What the parser let through is within the bounds the game relies on.
  if (o.width < 64 || o.width > 8192 || o.height < 64 || o.height > 8192 || o.frames < 1 || o.frames > 1000000)
    __builtin_trap();
  if (!crowdrun::IsStartScene(o.scene) || o.assets.empty()) __builtin_trap();
  if (o.units && (*o.units < 0 || *o.units > 100000)) __builtin_trap();
  if (o.stage && (*o.stage < 1 || *o.stage > 1000000)) __builtin_trap();
  for (const crowdrun::AppOptions::Tap& t : o.taps)
    if (!(t.x >= 0 && t.y >= 0 && t.x < 100000 && t.y < 100000) || t.frame < 1) __builtin_trap();
  return 0;
}
