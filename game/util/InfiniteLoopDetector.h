#pragma once
// A debugging watchdog for loops that might never end: call Run from inside the loop, and when the
// same point in the code reports more than 100000 times in a row it throws, naming the point,
// instead of letting the game hang. Any report from another point in between starts the count
// again. Main thread only, like the rest of the game.
//
//   while (searching) {
//     game::InfiniteLoopDetector::Run();  // the caller's function, file and line
//     ...
//   }

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/SourceLocation.h"

namespace game {

/// What Run throws: its message names the point that repeated.
class InfiniteLoopException final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InfiniteLoopDetector {
 public:
  /// Reports beyond this many repeats of one point throw.
  static constexpr int32_t DetectionThreshold = 100000;

  /// Reports that a loop passed this point: `mn` the method name, `fp` the file path, `ln` the line.
  /// Throws InfiniteLoopException once the point has repeated more than DetectionThreshold times in a row.
  static void Run(std::string_view mn, std::string_view fp, int ln);
  /// The same for the calling point, named by its function's qualified name ("game::Path::Search").
  static void Run(engine::SourceLocation where = engine::SourceLocation::current());
  /// A compiler's full function signature cut down to the qualified name: no return type, no parameters.
  static std::string_view MethodName(std::string_view signature);

  /// The last point reported, formatted "{file}{line} : {method}()".
  static const std::string& prevPoint() { return prevPoint_; }
  /// How many times in a row the last point repeated.
  static int32_t detectionCount() { return detectionCount_; }
  /// Forgets the last point (tests, or a tool that starts a fresh watch).
  static void Reset();

 private:
  static inline std::string prevPoint_;
  static inline std::string point_;  // reused for every report, so a loop's reports do not allocate
  static inline int32_t detectionCount_ = 0;
};

}  // namespace game
