#pragma once
// Base of every hazard on the road. A hazard's motion is made only of tweens on its own transform
// or on its children, so that killing every tween of its hierarchy (KillTweenTree) stops it dead;
// the track object pool does exactly that when it takes a hazard back, and calls the pool hooks
// below when it hands one out again.
//
// The kill itself is the crowd unit's business: a hazard only carries a trigger tagged "Obstacle"
// (or "JumpPad" on a ramp), set in its template.

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace game {

class Obstacle : public engine::Component {
 public:
  /// Lateral extent of the hazard (road units), set per template; nothing reads it at run time.
  float Width = 0.0f;
  /// Time scale of the moving patterns (seconds): larger is slower.
  float Speed = 0.0f;
  /// Whether the static pattern shifts the hazard sideways.
  bool randomizeStaticX = true;
  /// Set by the pool on every hand-out and never cleared: once pooled, always pooled.
  bool wasPreparedByPool = false;

  bool WasPreparedByPool() const { return wasPreparedByPool; }

  /// Starts the hazard's motion pattern.
  virtual void ExecuteMovement() = 0;
  /// Called by the pool each time it hands the hazard out, after placement and activation.
  virtual void OnPoolSpawn() {}

  /// Stops every tween of the hierarchy, zeroes the root's rigid body and re-enables its collider.
  void ResetRuntimeState();
  /// The pool's hand-out steps: mark as pooled, reset, then OnPoolSpawn.
  void PrepareForPoolSpawn();
  /// The pool's return step.
  void PrepareForPoolReturn();
  /// ResetRuntimeState, then the local pose back to identity.
  void ResetState();

  /// Kills (without completing) every tween whose target is `root`, then of each child in child
  /// order, depth-first. Nothing for none.
  static void KillTweenTree(engine::Transform* root);

  /// The five motion patterns. Each takes the hazard it moves.
  struct MovementPattern {
    /// Bouncy lift to world y 1 while straightening up, hold, accelerating drop back while tilting
    /// to +30 degrees about z, rest; for ever, after a random lead-in of up to 1 s.
    static void Stomping_LeftSide(Obstacle& obstacle);
    /// The same with the tilt at -30 degrees.
    static void Stomping_RightSide(Obstacle& obstacle);
    /// Sweeps world x between its start and the road edge, and spins its first child.
    static void MoveHorizontal(Obstacle& obstacle);
    /// Circles its start point at the road's half-width, and spins its first child.
    static void MoveAround(Obstacle& obstacle);
    /// Optionally shifts world x by up to 0.6 road half-widths.
    static void Static(Obstacle& obstacle);
  };

  /// Number of waypoints of the circling path (one every 10 degrees).
  static constexpr int kAroundWaypointCount = 36;
  /// The circling path for a hazard standing at `centre`: waypoint k at angle 10·k degrees.
  static void BuildAroundWaypoints(engine::Vector3 centre, float radius, engine::Vector3 (&out)[kAroundWaypointCount]);

 protected:
  Obstacle() = default;
  Obstacle(const Obstacle&) = default;
};

}  // namespace game
