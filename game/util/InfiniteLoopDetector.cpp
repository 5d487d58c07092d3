#include "game/util/InfiniteLoopDetector.h"

#include <charconv>

namespace game {

void InfiniteLoopDetector::Run(std::string_view mn, std::string_view fp, int ln) {
  char line[16];
  const auto lineEnd = std::to_chars(line, line + sizeof line, ln).ptr;
  point_.assign(fp);
  point_.append(line, lineEnd);
  point_.append(" : ");
  point_.append(mn);
  point_.append("()");

  if (point_ == prevPoint_) {
    detectionCount_ += 1;
  } else {
    detectionCount_ = 0;
  }
  if (detectionCount_ > DetectionThreshold) throw InfiniteLoopException("Infinite Loop Detected: \n" + point_ + "\n\n");
  prevPoint_.swap(point_);
}

void InfiniteLoopDetector::Reset() {
  prevPoint_.clear();
  point_.clear();
  detectionCount_ = 0;
}

}  // namespace game
