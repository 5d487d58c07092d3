#pragma once
// The browser backend of host::Host: the page's canvas with a WebGL2 context, touch and mouse
// input through emscripten's html5 API, the device pixel ratio, the safe-area insets, page
// visibility as pause and resume, new tabs for URLs and the browser's online state.

#include <memory>

#include "host/Host.h"

namespace web {

/// A new, not yet opened host on the page's canvas (the element with id "canvas"). Its Run returns
/// at once and ticks once per animation frame of the browser from then on: what the tick uses must
/// outlive main (the page keeps running after it returns).
std::unique_ptr<host::Host> CreateHost();

}  // namespace web
