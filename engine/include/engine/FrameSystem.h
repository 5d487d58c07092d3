#pragma once
// What plugs into the world's frame: the slots an engine system can hook into, the system
// interface, and the renderer interface. Kept apart from World.h so that a system or a backend
// names the frame without pulling in the whole world.

namespace engine {

class ImmediateGui;
class World;

/// The frame slots an engine system can hook into (see World::Frame for the whole order).
enum class FramePhase { Input, Tweens, Render };

/// An engine system (UI events, tweens, ...) called at one slot of every frame.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void OnFramePhase(FramePhase phase) = 0;
};

/// Something that draws the world: the GL backend, or nothing in headless runs.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(World& world, const ImmediateGui& gui) = 0;
};

}  // namespace engine
