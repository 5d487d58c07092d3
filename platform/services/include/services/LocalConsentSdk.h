#pragma once
// A local stand-in for the consent service. A region knob says whether the player lives where
// consent to personalised ads must be asked (the EEA and the UK) or not; where it must, the
// consent form is a real panel over the game with "Consent" and "Do not consent". The answer is
// kept between launches in its own file of the save store ("ConsentInformation.disk"), apart from
// the game's progress, so resetting consent never touches a saved game and vice versa.
//
// Every callback runs on the main thread, a frame or more after the call (FramePhase::Input), as
// the consent library answers where it was asked. Knobs make the update or the form fail.
//
// Lifetime: destroy it before its World; it removes its panel and its frame hook.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Consent.h"
#include "engine/SaveStore.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace platform {

struct ConsentStandInSettings {
  enum class Region { Other, EEA };
  Region region = Region::Other;  ///< EEA: consent is required and privacy options are offered
  bool updateError = false;       ///< the information update fails
  bool formError = false;         ///< the consent (and privacy-options) form fails to load
  int answerFrames = 1;           ///< frames before a callback that needs no player arrives (>= 1)
  /// Headless runs: the form answers itself after `autoAnswerFrames` (true: consent, false: decline).
  std::optional<bool> autoAnswer;
  int autoAnswerFrames = 30;
};

class LocalConsentSdk final : public engine::ConsentSdk, public engine::FrameSystem {
 public:
  /// The save store file that keeps the answer.
  static constexpr const char* kFile = "ConsentInformation.disk";

  /// `store` may be null: the answer then lasts for this run only (with a warning).
  LocalConsentSdk(engine::World& world, engine::SaveStore* store, ConsentStandInSettings settings = {});
  ~LocalConsentSdk() override;
  LocalConsentSdk(const LocalConsentSdk&) = delete;
  LocalConsentSdk& operator=(const LocalConsentSdk&) = delete;

  void SetSettings(const ConsentStandInSettings& settings) { settings_ = settings; }
  const ConsentStandInSettings& settings() const { return settings_; }

  // ---- The service ----
  void Update(const engine::ConsentRequestParameters& parameters, engine::ConsentCallback done) override;
  void LoadAndShowConsentFormIfRequired(engine::ConsentCallback done) override;
  void ShowPrivacyOptionsForm(engine::ConsentCallback done) override;
  void Reset() override;
  bool CanRequestAds() const override;
  engine::ConsentStatus consentStatus() const override { return status_; }
  engine::PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override { return privacy_; }
  void OnFramePhase(engine::FramePhase phase) override;

  // ---- The player's side, for tests and tools ----
  bool formVisible() const;
  /// Presses "Consent" (true) or "Do not consent" (false) on the form; false without a form.
  bool Answer(bool consent);
  /// The stored answer: personalised ads allowed or not; none before the player answered.
  std::optional<bool> storedAnswer() const { return personalised_; }
  /// Times a form (consent or privacy options) was put on screen.
  int formsShown() const { return formsShown_; }
  int updates() const { return updates_; }
  engine::GameObject* form() const;

 private:
  struct Pending {
    int frames;
    std::function<void()> call;
  };
  void Later(std::function<void()> call, int frames = 0);
  void OpenForm(bool privacyOptions, engine::ConsentCallback done);
  void BuildForm();
  void LoadStored();
  void Store();
  void Forget();

  engine::World& world_;
  engine::SaveStore* store_;
  ConsentStandInSettings settings_;
  engine::ConsentStatus status_ = engine::ConsentStatus::Unknown;
  engine::PrivacyOptionsRequirementStatus privacy_ = engine::PrivacyOptionsRequirementStatus::Unknown;
  std::optional<bool> personalised_;
  std::vector<Pending> pending_;
  std::vector<Pending> due_;  // scratch
  engine::ConsentCallback formDone_;
  int formFrames_ = 0;
  int formsShown_ = 0;
  int updates_ = 0;
  engine::Ref<engine::GameObject> form_;
  engine::Ref<engine::ui::Text> formTitle_;
  bool warnedNoStore_ = false;
};

}  // namespace platform
