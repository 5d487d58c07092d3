/*
 * Formats each report into a text key, compares it with the previous key in static state and
 * throws after too many unbroken repeats.
 */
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
  // The first report counts 0, so the 100002nd in a row throws; the count stays, so further
  // repeats throw again until Reset or another point.
  if (detectionCount_ > DetectionThreshold) throw InfiniteLoopException("Infinite Loop Detected: \n" + point_ + "\n\n");
  prevPoint_.swap(point_);
}

void InfiniteLoopDetector::Run(engine::SourceLocation where) {
  Run(MethodName(where.function_name()), where.file_name(), static_cast<int>(where.line()));
}

std::string_view InfiniteLoopDetector::MethodName(std::string_view signature) {
  // "void game::Path::Search(int)" -> "game::Path::Search". The parameter list starts at the first
  // '(' (a lambda's "<lambda()>" comes after its enclosing function's own list).
  std::string_view name = signature.substr(0, signature.find('('));
  if (const size_t space = name.rfind(' '); space != std::string_view::npos) name.remove_prefix(space + 1);
  // Nothing is left when the signature starts with '(', so the whole text is kept as the name.
  return name.empty() ? signature : name;
}

void InfiniteLoopDetector::Reset() {
  prevPoint_.clear();
  point_.clear();
  detectionCount_ = 0;
}

}  // namespace game
