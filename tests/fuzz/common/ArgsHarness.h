#pragma once
// The body of every command-line fuzz target: the input is the argument list, one argument per
// NUL-separated piece. `parse(args)` runs the parser, checks what it let through against the bounds
// its program relies on (trapping when they do not hold) and returns the error line, or none when
// the arguments were taken. The promise made to scripts is checked here: an error is one line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fuzzargs {

template <class Parse>
int FuzzArguments(const uint8_t* data, size_t size, Parse&& parse) {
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
  const std::optional<std::string> error = parse(std::span<const char* const>(args));
  if (error && (error->empty() || error->find('\n') != std::string::npos)) __builtin_trap();
  return 0;
}

}  // namespace fuzzargs
