// Text forms shared by the service interfaces (ads, consent, review).
#include "engine/Ads.h"
#include "engine/Consent.h"
#include "engine/Review.h"

namespace engine {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewarded-interstitial";
    case AdFormat::AppOpen: return "app-open";
  }
  return "unknown";
}

std::string AdError::ToString() const {
  return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

std::string ResponseInfo::ToString() const {
  return "Response ID: " + responseId + ", Adapter: " + adapter;
}

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  return "Unknown";
}

const char* ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
  }
  return "ErrorRequestingFlow";
}

}  // namespace engine
