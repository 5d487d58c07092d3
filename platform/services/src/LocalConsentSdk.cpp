/*
 * Answers consent requests on the device itself: Update settles the status from the player's
 * earlier answer and the configured region, and a form asks the player when an answer is required.
 * Callbacks never run inside the call that was given them; Later queues them and OnFramePhase
 * delivers them in an Input phase. The form's buttons and the automatic answer both end in Answer,
 * which records the choice, saves it, hides the form and queues the caller's callback. Update has
 * to succeed before either form can be opened, unless a status from before already allows it.
 */
#include "services/LocalConsentSdk.h"

#include <algorithm>
#include <utility>

#include "PanelKit.h"
#include "engine/Log.h"

namespace platform {

namespace ui = engine::ui;
using engine::ConsentStatus;
using engine::FormError;
using engine::GameObject;
using engine::PrivacyOptionsRequirementStatus;
namespace kit = panelkit;

namespace {

constexpr const char* kStatusKey = "consentStatus";
// The key under which the answer is looked up at start. Renaming it would make saved answers go
// unfound, and players would be asked again.
constexpr const char* kPersonalisedKey = "personalizedAds";
constexpr int kFormSortingOrder = 31500;  // over the game's UI and notices, under a full-screen ad

constexpr const char* kConsentTitle = "crowdrun asks for your consent to use your personal data to:";
constexpr const char* kPrivacyTitle = "Change your privacy choices for crowdrun:";
constexpr const char* kPurposes =
    "- Personalised advertising and content, advertising and content measurement, audience research and "
    "services development\n- Store and/or access information on a device";
constexpr const char* kDetails =
    "Your personal data will be processed and information from your device (cookies, unique identifiers and "
    "other device data) may be stored by, accessed by and shared with our advertising partners. You can change "
    "your choice at any time from the game's privacy options.";

}  // namespace

LocalConsentSdk::LocalConsentSdk(engine::World& world, engine::SaveStore* store, ConsentStandInSettings settings)
    : world_(world), store_(store), settings_(std::move(settings)) {
  // Loading first means a returning player's answer counts at once: CanRequestAds is true before
  // any Update.
  LoadStored();
  world_.AddFrameSystem(engine::FramePhase::Input, this);
}

LocalConsentSdk::~LocalConsentSdk() {
  // The world must stop calling this object before it is gone. Callbacks still queued are dropped
  // without being called.
  world_.RemoveFrameSystem(this);
  if (GameObject* f = form_.get()) world_.DestroyImmediate(f);
}

// ---- The service ----

void LocalConsentSdk::Update(const engine::ConsentRequestParameters&, engine::ConsentCallback done) {
  ++updates_;
  // Reachability, settings and the answer are read at delivery, not when Update is called. On an
  // error status_ and privacy_ keep their values, so an earlier answer still holds while offline.
  Later([this, done = std::move(done)] {
    std::optional<FormError> error;
    if (world_.application.internetReachability == engine::NetworkReachability::NotReachable) {
      error = FormError{1, "Error making request: the device is offline."};
    } else if (settings_.updateError) {
      error = FormError{2, "Consent information could not be updated: the consent server did not answer."};
    } else {
      const bool eea = settings_.region == ConsentStandInSettings::Region::EEA;
      privacy_ = eea ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
      // Tests whether an answer exists, not what it was: a refusal also gives Obtained. Without
      // one, the EEA region gives Required and any other NotRequired.
      status_ = personalised_ ? ConsentStatus::Obtained : (eea ? ConsentStatus::Required : ConsentStatus::NotRequired);
    }
    if (done) done(error);
  });
}

void LocalConsentSdk::LoadAndShowConsentFormIfRequired(engine::ConsentCallback done) {
  // Unknown ends here too, without an error and without a form, so Update must have completed
  // before this call can ask anything.
  if (status_ != ConsentStatus::Required) {
    Later([done = std::move(done)] {
      if (done) done(std::nullopt);
    });
    return;
  }
  if (settings_.formError) {
    Later([done = std::move(done)] {
      if (done) done(FormError{3, "The consent form could not be loaded."});
    });
    return;
  }
  OpenForm(false, std::move(done));
}

void LocalConsentSdk::ShowPrivacyOptionsForm(engine::ConsentCallback done) {
  std::optional<FormError> error;
  // Checked ahead of the form error, so a player who needs no options gets error 4 even when the
  // form is set to fail. Unknown counts as not required.
  if (privacy_ != PrivacyOptionsRequirementStatus::Required) {
    error = FormError{4, "Privacy options are not required for this player."};
  } else if (settings_.formError) {
    error = FormError{3, "The privacy options form could not be loaded."};
  }
  if (error) {
    Later([done = std::move(done), error] {
      if (done) done(error);
    });
    return;
  }
  OpenForm(true, std::move(done));
}

// Returns to the state before any answer, in memory and in the store. Ads stay off until the next
// Update or answer; an open form and queued callbacks are left as they are.
void LocalConsentSdk::Reset() {
  status_ = ConsentStatus::Unknown;
  privacy_ = PrivacyOptionsRequirementStatus::Unknown;
  personalised_.reset();
  Forget();
}

bool LocalConsentSdk::CanRequestAds() const {
  // Says whether ads may be requested at all, not whether they may be personalised: a refusal
  // passes as well.
  return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
}

void LocalConsentSdk::OnFramePhase(engine::FramePhase phase) {
  if (phase != engine::FramePhase::Input) return;
  due_.clear();
  // Due entries are moved out before any is called, because a call may add to pending_ and must
  // not do so while it is being walked. They run in the order they were queued.
  std::erase_if(pending_, [&](Pending& p) {
    if (--p.frames > 0) return false;
    due_.push_back(std::move(p));
    return true;
  });
  for (Pending& p : due_) p.call();  // a call may queue more: those wait for a later frame
  due_.clear();
  // The counter moves only while the form is up and an automatic answer is set. With
  // autoAnswerFrames at 3 the form is answered in its third Input phase; one opened by a callback
  // just above counts this phase as its first.
  if (formVisible() && settings_.autoAnswer && ++formFrames_ >= settings_.autoAnswerFrames) Answer(*settings_.autoAnswer);
}

void LocalConsentSdk::Later(std::function<void()> call, int frames) {
  // The longest wait wins, and never less than one phase: frames 1 with answerFrames 0 gives 1,
  // with answerFrames 10 it gives 10.
  pending_.push_back({std::max({1, frames, settings_.answerFrames}), std::move(call)});
}

// ---- The form ----

bool LocalConsentSdk::formVisible() const {
  const GameObject* f = form_.get();
  return f && f->activeSelf();
}

engine::GameObject* LocalConsentSdk::form() const { return form_.get(); }

void LocalConsentSdk::OpenForm(bool privacyOptions, engine::ConsentCallback done) {
  // A second request must not replace formDone_, or the first caller would never hear back.
  if (formVisible()) {
    Later([done = std::move(done)] {
      if (done) done(FormError{5, "A consent form is already on screen."});
    });
    return;
  }
  if (!form_) BuildForm();
  formTitle_->SetText(privacyOptions ? kPrivacyTitle : kConsentTitle);
  formDone_ = std::move(done);
  formFrames_ = 0;
  ++formsShown_;
  form_->SetActive(true);
}

bool LocalConsentSdk::Answer(bool consent) {
  // Makes a repeated tap harmless: once the form is hidden, no second answer is stored or
  // reported.
  if (!formVisible()) return false;
  // Set before Store, which reads the value out of personalised_ and needs it to be there.
  personalised_ = consent;
  status_ = ConsentStatus::Obtained;  // an answer either way is an obtained decision
  Store();
  form_->SetActive(false);
  Later([done = std::move(formDone_)] {
    if (done) done(std::nullopt);
  });
  // A moved-from std::function is valid but unspecified, so it is emptied explicitly.
  formDone_ = nullptr;
  return true;
}

void LocalConsentSdk::BuildForm() {
  GameObject& root = kit::CreateOverlay(world_, "ConsentForm", kFormSortingOrder);
  form_ = engine::Ref<GameObject>(root);
  engine::Transform& t = root.transform();
  kit::AddImage(kit::Fill(world_, t, "Backdrop"), nullptr, engine::Color{0, 0, 0, 0.62f});

  GameObject& card = kit::Child(world_, t, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {960, 1380}, {0, 0});
  kit::AddImage(card, world_.resources.LoadSprite("art/ui/card_consent"));
  engine::Transform& c = card.transform();

  GameObject& icon = kit::Child(world_, c, "Icon", {0.5f, 1}, {0.5f, 1}, {150, 150}, {0, -130});
  kit::AddImage(icon, world_.resources.LoadSprite("art/ui/icons/icon_lock")).raycastTarget = false;
  GameObject& title = kit::Child(world_, c, "Title", {0.5f, 1}, {0.5f, 1}, {840, 170}, {0, -300});
  formTitle_ = engine::Ref<ui::Text>(kit::AddText(title, kConsentTitle, 54, ui::TextAnchor::MiddleCenter, kit::kPlum));
  GameObject& purposes = kit::Child(world_, c, "Purposes", {0.5f, 1}, {0.5f, 1}, {820, 300}, {0, -540});
  kit::AddText(purposes, kPurposes, 38, ui::TextAnchor::UpperLeft, kit::kPlum);
  GameObject& details = kit::Child(world_, c, "Details", {0.5f, 1}, {0.5f, 1}, {820, 240}, {0, -820});
  kit::AddText(details, kDetails, 30, ui::TextAnchor::UpperLeft, engine::Color::Hex(0x5a4e6e));

  kit::AddButton(world_, c, "ConsentButton", "art/ui/button_pill_blue", "Consent", {0.5f, 0}, {720, 170}, {0, 330},
                 [this] { Answer(true); });
  kit::AddButton(world_, c, "DeclineButton", "art/ui/button_pill_grey", "Do not consent", {0.5f, 0}, {720, 170},
                 {0, 145}, [this] { Answer(false); });
}

// ---- The stored answer ----

void LocalConsentSdk::LoadStored() {
  if (!store_) return;
  if (!store_->KeyExists(kPersonalisedKey, kFile)) return;
  engine::SaveResult<engine::SaveValue> r = store_->Load(kPersonalisedKey, kFile);
  // A value of another type than bool gives null here and is treated like a failed load.
  const bool* value = r.ok() ? std::get_if<bool>(&*r.value) : nullptr;
  if (!value) {
    engine::Log::Warning("LocalConsentSdk: the stored consent answer is unreadable, asking again");
    return;
  }
  personalised_ = *value;
  status_ = ConsentStatus::Obtained;
}

void LocalConsentSdk::Store() {
  if (!store_) {
    // Warns once per service, however often the player answers.
    if (!warnedNoStore_) engine::Log::Warning("LocalConsentSdk: no save store, the consent answer lasts for this run only");
    warnedNoStore_ = true;
    return;
  }
  engine::SaveStatus a = store_->Save(kStatusKey, int32_t{static_cast<int32_t>(ConsentStatus::Obtained)}, kFile);
  engine::SaveStatus b = store_->Save(kPersonalisedKey, *personalised_, kFile);
  // Both saves are tried even if the first fails; the log then carries the first failure's text.
  if (!a.ok() || !b.ok()) {
    engine::Log::Error("LocalConsentSdk: the consent answer could not be stored: " + (a.ok() ? b.error : a.error));
  }
}

void LocalConsentSdk::Forget() {
  if (!store_) return;
  for (const char* key : {kStatusKey, kPersonalisedKey}) {
    // Resetting before any answer was saved is normal, so absent keys are skipped. A failed delete
    // is logged and the other key is still tried.
    if (!store_->KeyExists(key, kFile)) continue;
    engine::SaveStatus s = store_->DeleteKey(key, kFile);
    if (!s.ok()) engine::Log::Error("LocalConsentSdk: the stored consent answer could not be removed: " + s.error);
  }
}

}  // namespace platform
