#pragma once
// The engine log: three levels, one sink. Game components start their lines with their class name
// and a colon ("TrackObjectPool: Initialized"). Tests capture lines with LogCapture.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
/// Replaces where lines go (default: stderr with a level prefix). Returns the previous sink.
using Sink = std::function<void(LogLevel, std::string_view)>;
Sink SetSink(Sink sink);
/// Lines below this level are dropped before they reach the sink (default: Info).
void SetMinimumLevel(LogLevel level);
}  // namespace Log

/// Collects every line written while it lives (nesting allowed), still passing them on when `echo` is set.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  /// True when some line of `level` equals `text` exactly.
  bool Has(LogLevel level, std::string_view text) const;
  /// True when some line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  Log::Sink previous_;
  bool echo_;
};

}  // namespace engine
