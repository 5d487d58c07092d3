#pragma once
// The enemy and the enemy encounter templates. The pool instantiates the encounter; the
// encounter's group builds its enemies from the enemy template each time it is fetched.

#include "engine/World.h"

namespace content {

/// Settings of an encounter's group that the game leaves to scene data.
struct EnemyGroupLook {
  float distanceFactor = 0.3f;  ///< spiral spacing: 40 enemies fill a radius of about 1.9
  float radius = 2.39996f;      ///< the golden angle (radians), so the spiral fills evenly
};

/// One enemy, named "Enemy" and tagged "Enemy": a trigger box and the hostile runner picture,
/// turned to the camera. Its root is where the group puts it.
engine::GameObject& CreateEnemyTemplate(engine::World& world);

/// An encounter named "EnemyEncounter": a road-wide trigger tagged "EnemyZone" that begins a
/// little before the group, a red ring marking the group on the road, the count badge above it
/// and the group object with its EnemyManager and ChibiTweener. The group's only children are its
/// enemies (Init destroys every child), so badge and ring are the zone's children, not the group's.
engine::GameObject& CreateEnemyEncounterTemplate(engine::World& world, engine::GameObject& enemyTemplate,
                                                 EnemyGroupLook look = {});

/// The same encounter built as a child of a template object (for templates that carry their own
/// enemies, like the single gate).
engine::GameObject& CreateEnemyEncounterChild(engine::World& world, engine::Transform& parent,
                                              engine::GameObject& enemyTemplate, EnemyGroupLook look = {});

}  // namespace content
