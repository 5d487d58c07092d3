#pragma once
// The shipped runner characters: the twelve runners of the art set, in their unlock order.

#include <memory>

#include "engine/World.h"
#include "game/flow/ChibiTable.h"

namespace content {

/// The character table for `world`'s resources; one instance is meant to be shared by every load of
/// the game scene (its flags are the table's own run-time state).
std::shared_ptr<game::ChibiTable> CreateChibiTable(engine::World& world);

}  // namespace content
