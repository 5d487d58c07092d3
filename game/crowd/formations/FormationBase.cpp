/*
 * Samples the noise once for both x and z, so the offset is diagonal.
 */
#include "game/crowd/formations/FormationBase.h"

#include "engine/Random.h"

namespace game {

engine::Vector3 FormationBase::GetNoise(engine::Vector3 pos) const {
  const float n = engine::Random::PerlinNoise(pos.x * _noise, pos.z * _noise);
  return {n, 0, n};
}

}  // namespace game
