/*
 * Plays a store's review flow inside the game: a manager forwards to the service, Request answers
 * with an info object or an error, and Launch takes that object and puts up a card with five
 * stars. Callbacks wait in pending_ until OnFramePhase runs them in an Input phase. The stars, the
 * "Not now" button and the automatic close all go through Rate, so each pause sent by Launch is
 * matched by a resume in CloseCard.
 */
#include "services/LocalReviewService.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "PanelKit.h"

namespace platform {

namespace ui = engine::ui;
using engine::GameObject;
using engine::ReviewErrorCode;
namespace kit = panelkit;

namespace {

constexpr int kCardSortingOrder = 31500;

// Holds a plain reference to the service, so a manager must not be used after the service is
// destroyed.
class LocalReviewManager final : public engine::ReviewManager {
 public:
  explicit LocalReviewManager(LocalReviewService& service) : service_(service) {}
  void RequestReviewFlow(std::function<void(ReviewErrorCode, std::shared_ptr<engine::ReviewInfo>)> done) override {
    // Thrown inside the call, before the service counts the request or uses up an id; done is
    // never called.
    if (service_.settings().throwOnRequest) throw std::runtime_error("Review flow request failed: the store service is not bound");
    service_.Request(std::move(done));
  }
  void LaunchReviewFlow(std::shared_ptr<engine::ReviewInfo> info, std::function<void(ReviewErrorCode)> done) override {
    service_.Launch(std::move(info), std::move(done));
  }

 private:
  LocalReviewService& service_;
};

}  // namespace

LocalReviewService::LocalReviewService(engine::World& world, ReviewStandInSettings settings)
    : world_(world), settings_(settings) {
  world_.AddFrameSystem(engine::FramePhase::Input, this);
}

LocalReviewService::~LocalReviewService() {
  world_.RemoveFrameSystem(this);
  if (GameObject* c = card_.get()) world_.DestroyImmediate(c);
}

std::unique_ptr<engine::ReviewManager> LocalReviewService::CreateReviewManager() {
  // This outcome fails before a manager exists, unlike throwOnRequest, which lets one be created
  // and fails on its first use.
  if (settings_.outcome == ReviewStandInSettings::Outcome::Throw)
    throw std::runtime_error("Review manager unavailable: no store app on this device");
  return std::make_unique<LocalReviewManager>(*this);
}

void LocalReviewService::Request(std::function<void(ReviewErrorCode, std::shared_ptr<engine::ReviewInfo>)> done) {
  ++requests_;
  // Copied now, so changing the settings while the answer is queued does not alter it.
  const ReviewStandInSettings::Outcome outcome = settings_.outcome;
  const int id = nextRequestId_++;
  Later([done = std::move(done), outcome, id] {
    if (!done) return;
    switch (outcome) {
      case ReviewStandInSettings::Outcome::Success: done(ReviewErrorCode::NoError, std::make_shared<engine::ReviewInfo>(engine::ReviewInfo{id})); break;
      case ReviewStandInSettings::Outcome::NoInfo: done(ReviewErrorCode::NoError, nullptr); break;
      default: done(ReviewErrorCode::ErrorRequestingFlow, nullptr); break;
    }
  });
}

void LocalReviewService::Launch(std::shared_ptr<engine::ReviewInfo> info, std::function<void(ReviewErrorCode)> done) {
  // A null info is what the NoInfo outcome delivers. Refusing while a card is up also protects
  // launchDone_, which still belongs to the first caller.
  if (!info || cardVisible()) {
    Later([done = std::move(done)] {
      if (done) done(ReviewErrorCode::ErrorLaunchingFlow);
    });
    return;
  }
  ++launches_;
  if (!card_) BuildCard();
  launchDone_ = std::move(done);
  cardFrames_ = 0;
  card_->SetActive(true);
  world_.SendApplicationPause(true);
}

void LocalReviewService::OnFramePhase(engine::FramePhase phase) {
  if (phase != engine::FramePhase::Input) return;
  due_.clear();
  // Moves the due entries out first, since a callback commonly calls Launch or Request, which may
  // add to pending_ during the loop below.
  std::erase_if(pending_, [&](Pending& p) {
    if (--p.frames > 0) return false;
    due_.push_back(std::move(p));
    return true;
  });
  for (Pending& p : due_) p.call();
  due_.clear();
  // Zero or less turns the automatic close off. With 3 the card closes in its third Input phase,
  // without a rating.
  if (cardVisible() && settings_.autoCloseFrames > 0 && ++cardFrames_ >= settings_.autoCloseFrames) Rate(0);
}

void LocalReviewService::Later(std::function<void()> call) {
  // At least one phase, so a latency of 0 still keeps the callback out of the caller's own call.
  pending_.push_back({std::max(1, settings_.latencyFrames), std::move(call)});
}

bool LocalReviewService::cardVisible() const {
  const GameObject* c = card_.get();
  return c && c->activeSelf();
}

engine::GameObject* LocalReviewService::card() const { return card_.get(); }

bool LocalReviewService::Rate(int stars) {
  if (!cardVisible()) return false;
  // Out-of-range values are pulled in: 9 counts as 5 and -2 as 0, which closes the card without a
  // rating.
  CloseCard(std::clamp(stars, 0, 5));
  return true;
}

void LocalReviewService::CloseCard(int stars) {
  // Closing without stars keeps the rating given earlier.
  if (stars > 0) lastRating_ = stars;
  card_->SetActive(false);
  world_.SendApplicationPause(false);
  // The review flow says nothing about what the player did: success either way.
  Later([done = std::move(launchDone_)] {
    if (done) done(ReviewErrorCode::NoError);
  });
  launchDone_ = nullptr;
}

void LocalReviewService::BuildCard() {
  GameObject& root = kit::CreateOverlay(world_, "ReviewCard", kCardSortingOrder);
  card_ = engine::Ref<GameObject>(root);
  engine::Transform& t = root.transform();
  kit::AddImage(kit::Fill(world_, t, "Backdrop"), nullptr, engine::Color{0, 0, 0, 0.55f});
  // A bottom sheet, like the store's own.
  GameObject& sheet = kit::Child(world_, t, "Sheet", {0, 0}, {1, 0}, {0, 760}, {0, 380});
  kit::AddImage(sheet, world_.resources.LoadSprite("art/ui/sheet_bottom"));
  engine::Transform& s = sheet.transform();
  GameObject& title = kit::Child(world_, s, "Title", {0.5f, 1}, {0.5f, 1}, {940, 100}, {0, -110});
  kit::AddText(title, "Enjoying crowdrun?", 64, ui::TextAnchor::MiddleCenter, kit::kPlum);
  GameObject& line = kit::Child(world_, s, "Line", {0.5f, 1}, {0.5f, 1}, {940, 80}, {0, -200});
  kit::AddText(line, "Tap a star to rate it on the store.", 42, ui::TextAnchor::MiddleCenter, engine::Color::Hex(0x5a4e6e));
  // Centres the row on the third star: i - 3 runs from -2 to 2, so x goes from -340 to 340 in
  // steps of 170, leaving 20 units between stars 150 wide. The callback copies i, so each button
  // keeps its own number.
  for (int i = 1; i <= 5; ++i) {
    kit::AddButton(world_, s, "Star" + std::to_string(i), "art/ui/icons/icon_star", "", {0.5f, 1}, {150, 150},
                   {static_cast<float>((i - 3) * 170), -340}, [this, i] { Rate(i); });
  }
  kit::AddButton(world_, s, "NotNow", "art/ui/button_pill_grey", "Not now", {0.5f, 0}, {560, 160}, {0, 120},
                 [this] { Rate(0); });
}

}  // namespace platform
