/*
 * Draws the full-screen ad panel and the bottom banner, each an object tree built when it is first
 * needed and then switched on and off. Show fills the panel for a format and picks either the
 * countdown or the close button; for a rewarded ad the owner then feeds SetCountdown and ends with
 * ShowFinished, which brings the close button back. Taps leave through the Actions callbacks and
 * change nothing here, so hiding the panel is up to the owner.
 */
#include "HouseAdOverlay.h"

#include <string>

#include "PanelKit.h"

namespace platform {

namespace ui = engine::ui;
using engine::AdFormat;
using engine::Color;
using engine::GameObject;
namespace kit = panelkit;

namespace {

// Above the game's own UI and its notices; the banner sits below the full-screen ad.
constexpr int kAdSortingOrder = 32000;
constexpr int kBannerSortingOrder = 31000;

constexpr Color kBackdrop = Color::Hex(0x1b1530);
constexpr Color kBadge = Color::Hex(0xffc400);
constexpr Color kTagline = Color::Hex(0xffe9a8);
constexpr Color kPill = Color::Hex(0x2b2340, 0.78f);

// The house creatives: the developer's other games.
struct Creative {
  const char* picture;
  const char* title;
  const char* tagline;
  const char* cta;
};

// The creatives are function statics, so the returned reference stays valid after the call. Both
// rewarded formats share one creative, and a format without a case of its own gets the default.
const Creative& CreativeOf(AdFormat format) {
  static const Creative kBubbles{"art/ads/house_interstitial", "BUBBLE BAY", "Pop the bubbles, free the fish!", "PLAY FREE"};
  static const Creative kKarts{"art/ads/house_app_open", "KART KIDS", "Race your friends round the block!", "INSTALL"};
  static const Creative kTreasure{"art/ads/house_rewarded", "TREASURE TIDES", "Dive for gold in the sunken city", "PLAY FREE"};
  switch (format) {
    case AdFormat::AppOpen: return kKarts;
    case AdFormat::Rewarded:
    case AdFormat::RewardedInterstitial: return kTreasure;
    default: return kBubbles;
  }
}

}  // namespace

HouseAdOverlay::HouseAdOverlay(engine::World& world, Actions actions) : world_(world), actions_(std::move(actions)) {}

HouseAdOverlay::~HouseAdOverlay() {
  // The buttons call back into the network that owns this overlay: they go with it.
  if (GameObject* o = root_.get()) world_.DestroyImmediate(o);
  // The banner is a root of its own, so destroying the panel would leave it behind.
  if (GameObject* o = banner_.get()) world_.DestroyImmediate(o);
}

// Runs once, from the first Show. Titles start empty because Show writes them for every ad.
void HouseAdOverlay::Build() {
  GameObject& root = kit::CreateOverlay(world_, "HouseAdOverlay", kAdSortingOrder);
  root_ = engine::Ref<GameObject>(root);
  engine::Transform& t = root.transform();

  // The backdrop takes every tap, so nothing under the ad can be pressed.
  kit::AddImage(kit::Fill(world_, t, "Backdrop"), nullptr, kBackdrop);

  GameObject& picture = kit::Child(world_, t, "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 1200}, {0, 130});
  auto& image = kit::AddImage(picture, nullptr);
  image.preserveAspect = true;
  // Only the call to action and the close button should react, so the picture, badge and countdown
  // pill let taps through to the backdrop.
  image.raycastTarget = false;
  picture_ = engine::Ref<ui::Image>(image);

  GameObject& badge = kit::Child(world_, t, "AdBadge", {0, 1}, {0, 1}, {220, 72}, {150, -76});
  kit::AddImage(badge, nullptr, kBadge).raycastTarget = false;
  GameObject& badgeLabel = kit::Fill(world_, badge.transform(), "Label");
  badge_ = engine::Ref<ui::Text>(kit::AddText(badgeLabel, "Ad", 42, ui::TextAnchor::MiddleCenter, kit::kPlum));

  GameObject& title = kit::Child(world_, t, "Title", {0.5f, 0}, {0.5f, 0}, {1000, 110}, {0, 410});
  title_ = engine::Ref<ui::Text>(kit::AddText(title, "", 86));
  GameObject& tagline = kit::Child(world_, t, "Tagline", {0.5f, 0}, {0.5f, 0}, {1000, 80}, {0, 318});
  tagline_ = engine::Ref<ui::Text>(kit::AddText(tagline, "", 46, ui::TextAnchor::MiddleCenter, kTagline));

  ui::Button& cta = kit::AddButton(world_, t, "CallToAction", "art/ui/button_pill_green", "PLAY FREE", {0.5f, 0}, {600, 190},
                                   {0, 160}, [this] {
                                     if (actions_.click) actions_.click();
                                   });
  // The caption is kept because each creative brings its own button text.
  cta_ = engine::Ref<ui::Text>(kit::CaptionOf(cta));

  GameObject& countdown = kit::Child(world_, t, "Countdown", {0.5f, 1}, {0.5f, 1}, {400, 92}, {0, -76});
  kit::AddImage(countdown, nullptr, kPill).raycastTarget = false;
  GameObject& countdownLabel = kit::Fill(world_, countdown.transform(), "Label");
  countdownText_ = engine::Ref<ui::Text>(kit::AddText(countdownLabel, "", 44));
  countdown_ = engine::Ref<GameObject>(countdown);

  ui::Button& close = kit::AddButton(world_, t, "CloseButton", "art/ui/icons/icon_close", "", {1, 1}, {130, 130}, {-84, -84},
                                     [this] {
                                       if (actions_.close) actions_.close();
                                     });
  close_ = engine::Ref<GameObject>(close.gameObject());
}

void HouseAdOverlay::Show(AdFormat format, bool testAd, float countdownSeconds) {
  if (!root_) Build();
  const Creative& creative = CreativeOf(format);
  picture_->sprite = world_.resources.LoadSprite(creative.picture);
  badge_->SetText(testAd ? "Test Ad" : "Ad");
  title_->SetText(creative.title);
  tagline_->SetText(creative.tagline);
  if (ui::Text* cta = cta_.get()) cta->SetText(creative.cta);
  const bool rewarded = format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
  // Forgets the last ad's number. If that ad stopped at 5 and this one starts at 5, SetCountdown
  // would otherwise return early and leave the old line, perhaps "Reward earned!", on screen.
  shownSeconds_ = -1;
  countdown_->SetActive(rewarded);
  // A rewarded ad starts without a close button; ShowFinished or ShowClose must bring it back.
  close_->SetActive(!rewarded);
  // Adding 0.999 before the cast rounds up: 4.2 becomes 5.199 and shows 5, while exactly 5 becomes
  // 5.999 and still shows 5.
  if (rewarded) SetCountdown(static_cast<int>(countdownSeconds + 0.999f));
  root_->SetActive(true);
}

void HouseAdOverlay::SetCountdown(int secondsLeft) {
  if (secondsLeft == shownSeconds_ || !countdownText_) return;
  shownSeconds_ = secondsLeft;
  // A negative count reads as 0 on screen, while shownSeconds_ keeps the raw number for the next
  // comparison.
  countdownText_->SetText("Reward in " + std::to_string(secondsLeft < 0 ? 0 : secondsLeft));
}

// Writes the line without touching shownSeconds_, so a later SetCountdown with a new number would
// replace it: stop counting first.
void HouseAdOverlay::ShowFinished(bool earned) {
  if (countdownText_) countdownText_->SetText(earned ? "Reward earned!" : "No reward");
  ShowClose();
}

void HouseAdOverlay::ShowClose() {
  if (GameObject* c = close_.get(); c && !c->activeSelf()) c->SetActive(true);
}

void HouseAdOverlay::Hide() {
  if (GameObject* r = root_.get()) r->SetActive(false);
}

bool HouseAdOverlay::closeVisible() const {
  const GameObject* c = close_.get();
  // The button's own flag stays on when Hide switches off the root, so the whole hierarchy has to
  // be asked.
  return c && c->activeInHierarchy();
}

void HouseAdOverlay::BuildBanner() {
  GameObject& root = kit::CreateOverlay(world_, "HouseAdBanner", kBannerSortingOrder);
  banner_ = engine::Ref<GameObject>(root);
  bannerCanvas_ = engine::Ref<ui::Canvas>(root.GetComponent<ui::Canvas>());
  // 84.5 is half the strip's height of 169: with the position taken at its centre, the lower edge
  // meets the bottom of the screen.
  GameObject& strip = kit::Child(world_, root.transform(), "Strip", {0.5f, 0}, {0.5f, 0}, {1080, 169}, {0, 84.5f});
  bannerStrip_ = engine::Ref<ui::RectTransform>(strip.GetComponent<ui::RectTransform>());
  kit::AddImage(strip, world_.resources.LoadSprite("art/ads/house_banner"));
  strip.AddComponent<ui::Button>().onClick.AddPersistentListener([this] {
    if (actions_.bannerClick) actions_.bannerClick();
  });
  // The anchors stretch the caption from 33% to 97% of the strip's width, about 356 to 1048 of
  // 1080 units.
  GameObject& caption = kit::Child(world_, strip.transform(), "Caption", {0.33f, 0.14f}, {0.97f, 0.86f}, {0, 0});
  kit::AddText(caption, "BUBBLE BAY - play free!", 44, ui::TextAnchor::MiddleCenter, kit::kPlum);
  GameObject& badge = kit::Child(world_, strip.transform(), "AdBadge", {0, 1}, {0, 1}, {150, 48}, {75, -24});
  kit::AddImage(badge, nullptr, kBadge).raycastTarget = false;
  GameObject& badgeLabel = kit::Fill(world_, badge.transform(), "Label");
  bannerBadge_ = engine::Ref<ui::Text>(kit::AddText(badgeLabel, "Ad", 30, ui::TextAnchor::MiddleCenter, kit::kPlum));
}

// Hiding a banner that was never built does nothing, so no objects are made for it.
void HouseAdOverlay::SetBanner(bool visible, bool testAd) {
  if (!banner_) {
    if (!visible) return;
    BuildBanner();
  }
  if (ui::Text* b = bannerBadge_.get()) b->SetText(testAd ? "Test Ad" : "Ad");
  if (banner_->activeSelf() != visible) banner_->SetActive(visible);
}

float HouseAdOverlay::BannerHeightPixels() {
  if (!banner_) BuildBanner();
  const ui::Canvas* canvas = bannerCanvas_.get();
  const ui::RectTransform* strip = bannerStrip_.get();
  if (!canvas || !strip) return 0;
  // The rect is in canvas units and the scale factor turns them into pixels: a height of 169 at a
  // scale of 2 gives 338.
  return strip->rect().height * canvas->scaleFactor();
}

}  // namespace platform
