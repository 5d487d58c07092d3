/*
 * Runs the consent steps as a chain of service callbacks: update the consent information, show the
 * form if one is required, then call the configured method if ads may be requested. Each callback
 * holds a reference to the component and stops if it is gone. The state of the privacy button is
 * refreshed before the result is passed on, and results go through `Chain`, which tells the caller
 * first and the popup second.
 */
#include "game/ads/GDPR.h"

#include "engine/Log.h"
#include "game/core/MethodRegistry.h"

namespace game {

namespace Log = engine::Log;

namespace {
std::optional<std::string> MessageOf(const std::optional<engine::FormError>& error) {
  if (!error) return std::nullopt;
  // An error with an empty message still counts as an error: `InitializeAdsConsent` logs it, while
  // the popup ignores it.
  return error->message;
}
}  // namespace

engine::ConsentSdk* GDPR::Sdk() const { return world().consent; }

bool GDPR::CanRequestAds() const {
  engine::ConsentSdk* sdk = Sdk();
  return sdk && sdk->CanRequestAds();
}

void GDPR::Start() {
  if (!DisplayConsent) return;
  // The popup is hidden here and nowhere else in this component; a later step that succeeds does
  // not close it.
  if (engine::GameObject* popup = ErrorPopup.get()) popup->SetActive(false);
  const engine::Ref<GDPR> self(this);
  if (engine::ui::Button* update = UpdateConsentButton.get()) {
    update->onClick.AddListener([self] {
      if (GDPR* g = self.get()) g->ShowConsentOptionsForm(nullptr);
    });
  }
  if (engine::ui::Button* reset = ResetConsentButton.get()) {
    reset->onClick.AddListener([self] {
      if (GDPR* g = self.get()) g->ResetConsentInformation();
    });
  }
  // Without a network there is nothing to ask; consent is not gathered later by this component.
  if (world().application.internetReachability != engine::NetworkReachability::NotReachable) InitializeAdsConsent();
}

void GDPR::InitializeAdsConsent() {
  Log::Info("Orvane gathering consent.");
  const engine::Ref<GDPR> self(this);
  GatherConsent([self](const std::optional<std::string>& message) {
    if (message) {
      Log::Error("Failed to gather consent: " + *message);
      return;
    }
    GDPR* g = self.get();
    engine::ConsentSdk* sdk = g ? g->Sdk() : nullptr;
    Log::Info(std::string("Consent Status: ") +
              engine::ConsentStatusName(sdk ? sdk->consentStatus() : engine::ConsentStatus::Unknown));
  });
}

GDPR::Completion GDPR::Chain(Completion onComplete) {
  const engine::Ref<GDPR> self(this);
  // The caller's callback may be empty, as it is for the privacy button, so it is tested before
  // the call.
  return [self, onComplete = std::move(onComplete)](const std::optional<std::string>& message) {
    if (onComplete) onComplete(message);
    if (GDPR* g = self.get()) g->UpdateErrorPopup(message);
  };
}

void GDPR::GatherConsent(Completion onComplete) {
  Log::Info("Gathering consent.");
  Completion chain = Chain(std::move(onComplete));
  engine::ConsentSdk* sdk = Sdk();
  if (!sdk) {
    Log::Warning("GDPR: no consent service, consent is not gathered");
    // `onComplete` is not called on this path.
    return;
  }
  const engine::Ref<GDPR> self(this);
  sdk->Update(engine::ConsentRequestParameters{}, [self, chain](std::optional<engine::FormError> updateError) {
    GDPR* g = self.get();
    if (!g) return;  // the scene is gone; nobody is left to tell
    g->UpdateConsentInfo();
    if (updateError) {
      // A failed update ends the chain here: no form is loaded and the selected method is not
      // called.
      chain(updateError->message);
      return;
    }
    engine::ConsentSdk* service = g->Sdk();
    if (!service) return;
    service->LoadAndShowConsentFormIfRequired([self, chain](std::optional<engine::FormError> formError) {
      GDPR* again = self.get();
      if (!again) return;
      again->UpdateConsentInfo();
      chain(MessageOf(formError));
      // After a form error an earlier answer may still allow ads.
      if (again->CanRequestAds()) again->CallSelectedFunction();
    });
  });
}

void GDPR::ShowConsentOptionsForm(Completion onComplete) {
  Completion chain = Chain(std::move(onComplete));
  engine::ConsentSdk* sdk = Sdk();
  if (!sdk) {
    Log::Warning("GDPR: no consent service, no privacy options");
    return;
  }
  const engine::Ref<GDPR> self(this);
  sdk->ShowPrivacyOptionsForm([self, chain](std::optional<engine::FormError> error) {
    GDPR* g = self.get();
    if (!g) return;
    // The player's choice may change what the service requires, so the button is refreshed; the
    // selected method is not called from here.
    g->UpdateConsentInfo();
    chain(MessageOf(error));
  });
}

void GDPR::ResetConsentInformation() {
  if (engine::ConsentSdk* sdk = Sdk()) sdk->Reset();
  UpdateConsentInfo();
}

void GDPR::UpdateConsentInfo() {
  engine::ui::Button* button = UpdateConsentButton.get();
  if (!button) return;
  engine::ConsentSdk* sdk = Sdk();
  // Without a service the button is switched off.
  button->interactable =
      sdk && sdk->privacyOptionsRequirementStatus() == engine::PrivacyOptionsRequirementStatus::Required;
}

void GDPR::UpdateErrorPopup(const std::optional<std::string>& message) {
  if (!message || message->empty()) return;
  if (engine::ui::Text* text = ErrorText.get()) text->SetText(*message);
  if (engine::GameObject* popup = ErrorPopup.get()) popup->SetActive(true);
}

void GDPR::CallSelectedFunction() {
  engine::Component* target = targetScript.get();
  // Both the target and the name are optional; with either unset, consent is gathered and nothing
  // is called.
  if (!target || selectedMethodName.empty()) return;
  MethodRegistry::Invoke(*target, selectedMethodName);
}

}  // namespace game
