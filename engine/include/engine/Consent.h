#pragma once
// The consent service: decides from the player's region whether consent to personalised ads must
// be asked, shows the consent and privacy-options forms, and keeps the answer between launches.
// The engine only knows this interface; platform/services holds a local stand-in.
//
// Threads. Every call is made on the main thread and every callback runs on the main thread, in
// a later frame (the forms are UI, and the consent library answers where it was asked).

#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
/// The status's name as the service reports it ("Unknown", "NotRequired", "Required", "Obtained").
const char* ConsentStatusName(ConsentStatus status);

enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

/// Parameters of a consent-information update; the defaults are what the game asks with.
struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

/// Completion of a consent step: an error, or none.
using ConsentCallback = std::function<void(std::optional<FormError> error)>;

class ConsentSdk {
 public:
  virtual ~ConsentSdk() = default;
  /// Refreshes what the service knows about the player (region, stored answer).
  virtual void Update(const ConsentRequestParameters& parameters, ConsentCallback done) = 0;
  /// Shows the consent form when the status is Required; `done` once it was dismissed or was not needed.
  virtual void LoadAndShowConsentFormIfRequired(ConsentCallback done) = 0;
  /// Shows the privacy-options form (change an earlier answer).
  virtual void ShowPrivacyOptionsForm(ConsentCallback done) = 0;
  /// Forgets the stored answer; the next update asks again.
  virtual void Reset() = 0;
  /// Whether ads may be requested now.
  virtual bool CanRequestAds() const = 0;
  virtual ConsentStatus consentStatus() const = 0;
  virtual PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const = 0;
};

}  // namespace engine
