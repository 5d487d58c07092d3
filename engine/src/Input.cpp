/*
 * Scripts pointer input by frame number; Apply sends an Input the events stamped with the given
 * frame, in list order.
 */
#include "engine/Input.h"

namespace engine {

void InputScript::Drag(int startFrame, Vector2 from, Vector2 to, int frames) {
  Press(startFrame, from);
  for (int i = 1; i <= frames; ++i) {
    // Drag(10, from, to, 4) presses at 10, moves at 11 to 14 and releases at 15.
    float t = static_cast<float>(i) / static_cast<float>(frames);
    Move(startFrame + i, from + (to - from) * t);
  }
  Release(startFrame + frames + 1, to);
}

void InputScript::Apply(int frame, Input& input) const {
  for (const ScriptedPointer& e : events_) {
    if (e.frame != frame) continue;
    switch (e.kind) {
      case ScriptedPointer::Kind::Press: input.Press(e.position); break;
      case ScriptedPointer::Kind::Move: input.MoveTo(e.position); break;
      case ScriptedPointer::Kind::Release: input.Release(e.position); break;
    }
  }
}

}  // namespace engine
