#pragma once
// The SDL2 backend of host::Host: a portrait window with an OpenGL ES 3.0 context.

#include <memory>

#include "host/Host.h"

namespace sdl {

/// A new, not yet opened SDL host.
std::unique_ptr<host::Host> CreateHost();

}  // namespace sdl
