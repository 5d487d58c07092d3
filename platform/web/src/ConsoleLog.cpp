/*
 * Installs an engine log sink that passes each line to the browser console through a small
 * JavaScript function.
 */
#include "web/ConsoleLog.h"

#include <emscripten.h>

#include <string>

#include "engine/Log.h"

namespace web {
namespace {

// The length travels with the text because a string_view need not end in a zero byte.
EM_JS(void, crowdrun_console, (int level, const char* text, int size), {
  var line = UTF8ToString(text, size);
  if (level === 2) console.error(line);
  else if (level === 1) console.warn(line);
  else console.info(line);
});

}  // namespace

void InstallConsoleLog() {
  engine::Log::SetSink([](engine::LogLevel level, std::string_view text) {
    crowdrun_console(static_cast<int>(level), text.data(), static_cast<int>(text.size()));
  });
}

}  // namespace web
