#include "game/ads/KeepAboveBanner.h"

#include <cmath>

#include "engine/Log.h"
#include "game/ads/AdsManager.h"

namespace game {

namespace {

// Below a hundredth of a canvas unit nothing moves on screen; skipping it keeps the rectangle
// untouched when the banner's height only jitters in the last bits. Going back to no lift is
// always written, so the rectangle ends exactly as authored.
constexpr float kTolerance = 0.01f;

}  // namespace

void KeepAboveBanner::Awake() {
  auto* rect = GetComponent<engine::ui::RectTransform>();
  if (!rect) {
    engine::Log::Error("KeepAboveBanner: " + gameObject().name + " has no RectTransform to keep above the banner");
    return;
  }
  rect_ = engine::Ref<engine::ui::RectTransform>(rect);
  restPosition_ = rect->anchoredPosition();
  restSize_ = rect->sizeDelta;
  captured_ = true;
}

// Applied on enable too, so a panel that opens while the banner shows never draws a frame under it.
void KeepAboveBanner::OnEnable() { Apply(); }

void KeepAboveBanner::LateUpdate() { Apply(); }

float KeepAboveBanner::BannerLift() const {
  const AdsManager* ads = AdsManager::Instance();
  const engine::ui::RectTransform* rect = rect_.get();
  if (!ads || !rect) return 0;
  const float pixels = ads->BannerHeightOnScreen();
  if (pixels <= 0) return 0;
  const engine::ui::Canvas* canvas = rect->canvas();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  return scale > 0 ? pixels / scale : 0.0f;
}

void KeepAboveBanner::Apply() {
  engine::ui::RectTransform* rect = rect_.get();
  if (!captured_ || !rect) return;
  const float lift = BannerLift();
  if (lift == applied_ || (lift != 0 && std::abs(lift - applied_) < kTolerance)) return;
  engine::Vector2 position = restPosition_;
  engine::Vector2 size = restSize_;
  if (rect->anchorMin.y != rect->anchorMax.y) {
    size.y -= lift;
    position.y += lift * (1 - rect->pivot.y);
  } else {
    position.y += lift;
  }
  rect->sizeDelta = size;
  rect->SetAnchoredPosition(position);
  applied_ = lift;
}

}  // namespace game
