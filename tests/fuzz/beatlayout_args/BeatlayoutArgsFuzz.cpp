// beatlayout's command line: the input is the argument list, one argument per NUL-separated
// piece. Only the parser and the usage error run; no file named by the input is opened.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> argv;
  std::string piece;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      argv.push_back(std::move(piece));
      piece.clear();
    } else {
      piece.push_back(static_cast<char>(data[i]));
    }
  }
  if (!piece.empty() || size == 0) argv.push_back(piece);
  const beatlayout::Args args = beatlayout::ParseArgs(argv);
  if (!args.error.empty()) {
    std::ostringstream err;
    if (beatlayout::UsageError(err, args.error) != 2) __builtin_trap();
    const std::string line = err.str();
    // The promise made to scripts: exactly one line.
    if (line.empty() || line.find('\n') != line.size() - 1) __builtin_trap();
  }
  return 0;
}
