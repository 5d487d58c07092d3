/*
 * Keeps a gate's value and kind in step with its text and colours: each setter and each roll
 * stores the fields first and then calls Show, which reads them back. Writing the fields directly
 * leaves the old look on screen until the next Show.
 */
#include "game/stage/Gate.h"

#include <string>

#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Tween.h"

namespace game {

void Gate::SetMultiplyValue(int32_t value) {
  randomNumber = value;
  multiply = true;
  Show();
}

void Gate::SetAddValue(int32_t value) {
  randomNumber = value;
  multiply = false;
  Show();
}

void Gate::InitialSetting(int32_t addMinInclusive, int32_t addMaxExclusive, int32_t multiplyMinInclusive,
                          int32_t multiplyMaxExclusive) {
  // The kind must be settled before this call, since it alone picks which pair of bounds is used;
  // the other pair is ignored and costs no draw.
  if (multiply) {
    randomNumber = engine::Random::Range(multiplyMinInclusive, multiplyMaxExclusive);
  } else {
    randomNumber = engine::Random::Range(addMinInclusive, addMaxExclusive);
  }
  Show();
}

void Gate::ResetState() {
  world().Service<engine::TweenManager>().KillTweensOf(transform());
  transform().SetLocalPosition(engine::Vector3::Zero());
  transform().SetLocalRotation(engine::Quaternion::Identity());
  transform().SetLocalScale(engine::Vector3::One());
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->velocity = engine::Vector3::Zero();
    body->angularVelocity = engine::Vector3::Zero();
  }
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(true);
  // Rolls last and leaves the kind alone, so a reused multiply gate comes back as a multiply gate
  // with a new 2 or 3.
  InitialSetting();
}

void Gate::Show() {
  if (engine::TextMesh* text = gateText.get()) {
    // Built in two steps: GCC 12 warns falsely (-Wrestrict) about literal + std::string at -O3.
    std::string label(multiply ? "X" : "+");
    label += std::to_string(randomNumber);
    text->text = std::move(label);
  } else {
    engine::Log::Warning("Gate: gateText is not set on " + gameObject().name + ", the value stays unseen");
  }
  const Look& look = multiply ? multiplyLook : addLook;
  if (engine::MeshRenderer* p = panel.get(); p && look.panelMaterial) p->material = look.panelMaterial;
  if (engine::MeshRenderer* f = frame.get()) f->color = look.frameColor;
}

void Gate::RemapRefs(const engine::RefRemap& remap) {
  remap(gateText);
  remap(panel);
  remap(frame);
}

}  // namespace game
