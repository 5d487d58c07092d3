/*
 * Passes messages through one replaceable sink, standard error by default, while holding a shared
 * lock. LogCapture installs itself as that sink, stores the lines for queries and puts the
 * previous sink back when destroyed. Captures must therefore end in reverse order of creation, or
 * a dead one could be reinstalled.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

void DefaultSink(LogLevel level, std::string_view text) {
  const char* prefix = level == LogLevel::Info ? "[info] " : (level == LogLevel::Warning ? "[warn] " : "[error] ");
  // A string_view needn't end in a null, so the length is passed as the precision.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

Log::Sink& CurrentSink() {
  static Log::Sink sink = DefaultSink;
  return sink;
}

// Service callbacks log from their own threads; one lock keeps lines whole and captures safe.
std::recursive_mutex& LogMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

LogLevel& MinimumLevel() {
  static LogLevel level = LogLevel::Info;
  return level;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  // The lock is held during the sink call; being recursive, it lets a sink log from the same
  // thread without deadlock.
  std::lock_guard<std::recursive_mutex> lock(LogMutex());
  // Filtering comes before the sink, so a LogCapture doesn't see suppressed levels either.
  if (static_cast<int>(level) < static_cast<int>(MinimumLevel())) return;
  if (CurrentSink()) CurrentSink()(level, text);
}
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard<std::recursive_mutex> lock(LogMutex());
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}
void Log::SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }

LogCapture::LogCapture(bool echo) : echo_(echo) {
  // The sink holds this, so the capture must stay at its address while installed.
  previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (echo_ && previous_) previous_(level, text);
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Has(LogLevel level, std::string_view text) const {
  for (const LogLine& l : lines_)
    if (l.level == level && l.text == text) return true;
  return false;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const LogLine& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const LogLine& l : lines_) n += l.level == level;
  return n;
}

}  // namespace engine
