/*
 * Turns the game's state into JSON for the page and sends the page small notices. When the page
 * calls crowdrun_state_json, a fresh PageState is filled by the function given to
 * SetPageStateSource and written out by PageStateJson. Without Emscripten the notices do nothing,
 * and the JSON text can still be built.
 */
#include "web/PageState.h"

#include <cstdio>
#include <string>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace web {
namespace {

// Created on first use, so it works whatever the start-up order; it is empty until a source is
// set, and callers must check that.
PageStateSource& Source() {
  static PageStateSource source;
  return source;
}

void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

// JSON has no NaN or infinity; a number that is not finite reads as 0.
std::string Number(float v) {
  // NaN is the only value that differs from itself; the bounds catch the infinities.
  if (!(v == v) || v > 3.0e38f || v < -3.0e38f) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return buf;
}

}  // namespace

void SetPageStateSource(PageStateSource source) { Source() = std::move(source); }

std::string PageStateJson(const PageState& s) {
  std::string out = "{\"scene\":";
  AppendString(out, s.scene);
  out += ",\"running\":" + std::string(s.running ? "true" : "false");
  out += ",\"distance\":" + Number(s.distance);
  out += ",\"stage\":" + std::to_string(s.stage);
  out += ",\"count\":" + std::to_string(s.count);
  out += ",\"crowdX\":" + Number(s.crowdX);
  out += ",\"frameMs\":" + Number(s.frameMs);
  out += ",\"frames\":" + std::to_string(s.frames);
  out += ",\"drawCalls\":" + std::to_string(s.drawCalls);
  out += ",\"screen\":[" + Number(s.screen[0]) + "," + Number(s.screen[1]) + "]";
  out += ",\"safeArea\":[" + Number(s.safeArea[0]) + "," + Number(s.safeArea[1]) + "," + Number(s.safeArea[2]) + "," +
         Number(s.safeArea[3]) + "]";
  out += ",\"saves\":" + std::to_string(s.saves);
  out += ",\"saved\":" + std::string(s.saved ? "true" : "false");
  out += ",\"progress\":{";
  // Every value is written as a string, numbers included, as in {"a":"1","b":"2"}; no entries give
  // {}.
  for (size_t i = 0; i < s.progress.size(); ++i) {
    if (i) out += ',';
    AppendString(out, s.progress[i].first);
    out += ':';
    AppendString(out, s.progress[i].second);
  }
  // Closes progress and then the whole object.
  out += "}}";
  return out;
}

#ifdef __EMSCRIPTEN__
namespace {
// Keeps the first time recorded, and does nothing if the page has no crowdrun object.
EM_JS(void, crowdrun_page_first_frame, (), {
  if (window.crowdrun && window.crowdrun.firstFrameMs === undefined) window.crowdrun.firstFrameMs = performance.now();
});
}  // namespace

EM_JS(void, crowdrun_page_message, (const char* text), {
  var status = document.getElementById("status");
  if (status) {
    status.textContent = UTF8ToString(text);
    status.className = "";
  }
});

void ShowPageMessage(const std::string& text) { crowdrun_page_message(text.c_str()); }

void NotifyFrameDrawn() {
  // After the first frame the call returns here, without crossing into JavaScript.
  static bool first = true;
  if (!first) return;
  first = false;
  crowdrun_page_first_frame();
}
#else
void NotifyFrameDrawn() {}
void ShowPageMessage(const std::string&) {}
#endif

}  // namespace web

#ifdef __EMSCRIPTEN__
// Called by the page's window.crowdrun.state(); the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* crowdrun_state_json() {
  static std::string text;
  web::PageState state;
  // Calling an empty function would throw, so before a source is set the page gets the default
  // values.
  if (web::Source()) web::Source()(state);
  text = web::PageStateJson(state);
  return text.c_str();
}
#endif
