#pragma once
// Pointer and screen state for this frame. A backend (SDL or the headless script) writes it
// before the frame runs; components only read it.

#include <vector>

#include "engine/Math.h"

namespace engine {

struct Input {
  bool pointerDown = false;   ///< pressed during this frame (touch began or mouse button 0 went down)
  bool pointerHeld = false;   ///< held at the end of this frame
  bool pointerUp = false;     ///< released during this frame
  Vector2 pointerPosition;    ///< pixels, origin bottom-left
  int touchCount = 0;
  Vector2 screenSize{1080, 1920};  ///< pixels
  Rect safeArea{0, 0, 1080, 1920};  ///< pixels, origin bottom-left

  /// Primary pointer as the game's steering reads it.
  bool GetMouseButtonDown() const { return pointerDown; }
  bool GetMouseButton() const { return pointerHeld; }
  bool GetMouseButtonUp() const { return pointerUp; }
  Vector2 mousePosition() const { return pointerPosition; }

  /// Clears the per-frame edges; held state and position carry over.
  void BeginFrame() { pointerDown = pointerUp = false; }
  void Press(Vector2 at) { pointerPosition = at; pointerDown = true; pointerHeld = true; touchCount = 1; }
  void MoveTo(Vector2 at) { pointerPosition = at; }
  void Release(Vector2 at) { pointerPosition = at; pointerUp = true; pointerHeld = false; touchCount = 0; }
};

/// Pointer events keyed by frame, replayed by headless runs.
struct ScriptedPointer {
  enum class Kind { Press, Move, Release };
  int frame = 0;
  Kind kind = Kind::Move;
  Vector2 position;
};

class InputScript {
 public:
  void Add(ScriptedPointer e) { events_.push_back(e); }
  void Press(int frame, Vector2 p) { Add({frame, ScriptedPointer::Kind::Press, p}); }
  void Move(int frame, Vector2 p) { Add({frame, ScriptedPointer::Kind::Move, p}); }
  void Release(int frame, Vector2 p) { Add({frame, ScriptedPointer::Kind::Release, p}); }
  /// A press at `from`, a straight drag to `to` over `frames` frames and a release.
  void Drag(int startFrame, Vector2 from, Vector2 to, int frames);
  /// Applies the events of `frame` to `input` (after its BeginFrame).
  void Apply(int frame, Input& input) const;

 private:
  std::vector<ScriptedPointer> events_;
};

}  // namespace engine
