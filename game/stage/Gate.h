#pragma once
// One gate of a gate choice: the crowd that runs through it grows by N ("+N") or is multiplied
// by N ("XN"). The gate holds N and its kind and writes them on its world-space text; the crowd
// reads `randomNumber` and `multiply` when it touches the gate.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Render.h"
#include "engine/World.h"

namespace game {

class Gate : public engine::Behaviour<Gate> {
 public:
  /// How a gate of one kind looks. Without a panel material the panel keeps the one it has.
  struct Look {
    std::shared_ptr<engine::Material> panelMaterial;
    engine::Color frameColor = engine::Color::White();
  };

  engine::Ref<engine::TextMesh> gateText;  ///< shows the value
  int32_t randomNumber = 0;                ///< the gate's value N
  bool multiply = false;                   ///< true: × N; false: + N

  // Presentation set by the template, so a player sees the kind before reading the number.
  engine::Ref<engine::MeshRenderer> panel;
  engine::Ref<engine::MeshRenderer> frame;
  Look addLook;
  Look multiplyLook;

  /// A multiply gate of `value`: text "X" + value.
  void SetMultiplyValue(int32_t value);
  /// An add gate of `value`: text "+" + value.
  void SetAddValue(int32_t value);
  /// Keeps the kind and rolls the value: [multiplyMin, multiplyMax) or [addMin, addMax).
  void InitialSetting(int32_t addMinInclusive, int32_t addMaxExclusive, int32_t multiplyMinInclusive,
                      int32_t multiplyMaxExclusive);
  /// The same with the fixed bounds of loose gates: add 10..35, multiply 2..3.
  void InitialSetting() { InitialSetting(10, 36, 2, 4); }
  /// Back to the initial look for reuse: tweens stopped, local pose reset, body still, collider on,
  /// value rolled again with the fixed bounds.
  void ResetState();

  void RemapRefs(const engine::RefRemap& remap) override;
  bool WantsFrameCalls() const override { return false; }

 private:
  void Show();
};

}  // namespace game
