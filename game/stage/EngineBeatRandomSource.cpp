/*
 * Wraps engine::Random in captureless lambdas that hold no state of their own, so each layout draw
 * advances the same sequence as the game's other draws.
 */
#include "game/stage/EngineBeatRandomSource.h"

#include "engine/Random.h"

namespace game {

beattrack::EngineBeatRandom MakeEngineBeatRandom() {
  beattrack::EngineRandomFunctions functions;
  functions.range = [](int min, int max) { return engine::Random::Range(min, max); };
  functions.rangeFloat = [](float min, float max) { return engine::Random::Range(min, max); };
  functions.value = [] { return engine::Random::value(); };
  return beattrack::EngineBeatRandom(std::move(functions));
}

}  // namespace game
