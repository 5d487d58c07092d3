#pragma once
// Gathers the player's consent to personalised advertising through the consent service, once,
// when its scene starts (and only when the device has a network). Two optional buttons reopen the
// privacy options or reset the stored answer; an optional popup shows the service's message when
// a step fails. Once the service says ads may be requested, it calls the method named in
// `selectedMethodName` on `targetScript` (a method registered with MethodRegistry). The ad
// manager does not wait for this: it starts the ads service on its own.

#include <functional>
#include <optional>
#include <string>

#include "engine/Consent.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace game {

class GDPR : public engine::Behaviour<GDPR> {
 public:
  /// The completion of a consent step: the service's error message, or none.
  using Completion = std::function<void(const std::optional<std::string>& message)>;

  bool DisplayConsent = true;  ///< false: the component does nothing at all
  engine::Ref<engine::ui::Button> ResetConsentButton;   ///< optional
  engine::Ref<engine::ui::Button> UpdateConsentButton;  ///< optional; interactable only when privacy options are required
  engine::Ref<engine::GameObject> ErrorPopup;           ///< optional
  engine::Ref<engine::ui::Text> ErrorText;              ///< optional, inside the popup
  engine::Ref<engine::Component> targetScript;
  std::string selectedMethodName;

  /// The service's answer: may ads be requested now (false without a service).
  bool CanRequestAds() const;

  void InitializeAdsConsent();
  void GatherConsent(Completion onComplete);
  void ShowConsentOptionsForm(Completion onComplete);
  void ShowConsentAgain() { ShowConsentOptionsForm(nullptr); }
  void ResetConsentInformation();
  void UpdateConsentInfo();
  void UpdateErrorPopup(const std::optional<std::string>& message);
  void CallSelectedFunction();

  void Start() override;
  void RemapRefs(const engine::RefRemap& remap) override {
    remap(ResetConsentButton);
    remap(UpdateConsentButton);
    remap(ErrorPopup);
    remap(ErrorText);
    remap(targetScript);
  }

 private:
  engine::ConsentSdk* Sdk() const;
  /// The given callback first, then the error popup, with the same message.
  Completion Chain(Completion onComplete);
};

}  // namespace game
