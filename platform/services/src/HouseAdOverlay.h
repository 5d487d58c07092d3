#pragma once
// The house network's screens: the full-screen ad panel and the bottom banner strip, each on a
// canvas of its own above the game's UI, kept across scene loads. Main thread only.

#include <functional>

#include "engine/Ads.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace platform {

class HouseAdOverlay {
 public:
  struct Actions {
    std::function<void()> close;        ///< the close button
    std::function<void()> click;        ///< the full-screen ad's call to action
    std::function<void()> bannerClick;  ///< a tap on the banner
  };

  HouseAdOverlay(engine::World& world, Actions actions);
  ~HouseAdOverlay();
  HouseAdOverlay(const HouseAdOverlay&) = delete;
  HouseAdOverlay& operator=(const HouseAdOverlay&) = delete;

  /// Puts the creative of `format` on screen; rewarded formats start with `countdownSeconds` to go.
  void Show(engine::AdFormat format, bool testAd, float countdownSeconds);
  /// Rewarded formats: whole seconds left (written only when it changes).
  void SetCountdown(int secondsLeft);
  /// The end of a rewarded ad: the reward line and the close button.
  void ShowFinished(bool earned);
  void ShowClose();
  void Hide();
  bool closeVisible() const;

  void SetBanner(bool visible, bool testAd);
  /// The banner strip's height on the current screen in pixels (builds the strip, hidden, if needed).
  float BannerHeightPixels();

  engine::GameObject* root() const { return root_.get(); }
  engine::GameObject* bannerRoot() const { return banner_.get(); }

 private:
  void Build();
  void BuildBanner();

  engine::World& world_;
  Actions actions_;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::ui::Image> picture_;
  engine::Ref<engine::ui::Text> badge_;
  engine::Ref<engine::ui::Text> title_;
  engine::Ref<engine::ui::Text> tagline_;
  engine::Ref<engine::ui::Text> cta_;
  engine::Ref<engine::GameObject> countdown_;
  engine::Ref<engine::ui::Text> countdownText_;
  engine::Ref<engine::GameObject> close_;
  engine::Ref<engine::GameObject> banner_;
  engine::Ref<engine::ui::Text> bannerBadge_;
  engine::Ref<engine::ui::Canvas> bannerCanvas_;
  engine::Ref<engine::ui::RectTransform> bannerStrip_;
  int shownSeconds_ = -1;
};

}  // namespace platform
