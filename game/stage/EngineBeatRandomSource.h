#pragma once
// The layout library's random source backed by the engine's one global generator. The library
// never sees the engine: it gets the generator's three draws as plain callables, so a seeded run
// lays every stage out the same way and draws stay in step with the rest of the game.

#include "beattrack/BeatRandom.h"

namespace game {

/// An EngineBeatRandom forwarding to engine::Random (integer range, float range, uniform value).
beattrack::EngineBeatRandom MakeEngineBeatRandom();

}  // namespace game
