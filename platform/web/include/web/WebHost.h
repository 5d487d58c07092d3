#pragma once
// The browser backend of host::Host: the page's canvas with a WebGL2 context, touch and mouse
// input through emscripten's html5 API, the device pixel ratio, the safe-area insets, page
// visibility as pause and resume, new tabs for URLs and the browser's online state.

#include <functional>
#include <memory>

#include "host/Host.h"

namespace web {

/// A new, not yet opened host on the page's canvas (the element with id "canvas").
std::unique_ptr<host::Host> CreateHost();

/// Calls `frame` once per animation frame of the browser from now on. Returns to the browser at
/// once (the page keeps running after main returns); `frame` must own what it needs.
void RunAnimationFrames(std::function<void()> frame);

}  // namespace web
