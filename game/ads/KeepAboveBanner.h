#pragma once
// Keeps a piece of bottom-anchored UI clear of the bottom banner ad. While a banner is on screen
// the rectangle's bottom edge rises by the banner's height: a rectangle stretched over its parent
// gives up that strip (its top stays, so top-anchored children stay where they are and
// bottom-anchored ones rise), any other rectangle moves up whole. Without a banner on screen (no
// consent, no fill, hidden or destroyed) the rectangle is exactly as authored.
//
// The banner is read through AdsManager every frame, so the layout follows a banner that appears,
// goes away or changes size with the screen; it writes the rectangle only when the lift changes.

#include "engine/Math.h"
#include "engine/Ui.h"

namespace game {

class KeepAboveBanner final : public engine::Behaviour<KeepAboveBanner> {
 public:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  /// Canvas units the rectangle is lifted by now (0 without a banner).
  float lift() const { return applied_; }

 private:
  /// The banner's height in this rectangle's canvas units, 0 without a banner on screen.
  float BannerLift() const;
  void Apply();

  engine::Ref<engine::ui::RectTransform> rect_;
  engine::Vector2 restPosition_;
  engine::Vector2 restSize_;
  bool captured_ = false;
  float applied_ = 0;
};

}  // namespace game
