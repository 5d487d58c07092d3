#pragma once
// The shipped illustration cards: five pictures, each in the four grades.

#include <memory>

#include "engine/World.h"
#include "game/flow/CardTable.h"

namespace content {

/// The card table for `world`'s resources; one instance is meant to be shared by every load of the game scene.
std::shared_ptr<game::CardTable> CreateCardTable(engine::World& world);

}  // namespace content
