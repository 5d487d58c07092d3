// Text forms shared by the service interfaces (ads, consent, review).
#include "engine/Ads.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>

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
  // Reached only by a value outside the listed enumerators, such as one cast from an integer.
  return "unknown";
}

std::string AdError::ToString() const {
  return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

std::string ResponseInfo::ToString() const {
  return "Response ID: " + responseId + ", Adapter: " + adapter;
}

// Writes the same text as ToString into the caller's buffer without building a string. It adds no
// terminating zero and returns the full length even when the text was cut, so a result above size
// tells the caller it was truncated. With code 3 and size 10, "Code: " and "3" fill 7 bytes, ",
// Domain: " gets the last 3, and the later parts only add to the count.
size_t AdError::Write(char* out, size_t size) const {
  char number[24];
  const auto [end, ec] = std::to_chars(number, number + sizeof number, code);
  (void)ec;  // an int always fits
  size_t n = 0;
  for (std::string_view part : {std::string_view("Code: "), std::string_view(number, static_cast<size_t>(end - number)),
                                std::string_view(", Domain: "), std::string_view(domain), std::string_view(", Message: "),
                                std::string_view(message)}) {
    // The check comes first because size - n is unsigned and would wrap once the text has outgrown
    // the buffer.
    if (n < size) std::memcpy(out + n, part.data(), std::min(part.size(), size - n));
    n += part.size();
  }
  return n;
}

// Follows the same contract as AdError::Write: cut to size, no terminator, full length returned.
size_t ResponseInfo::Write(char* out, size_t size, std::string_view responseId, std::string_view adapter) {
  size_t n = 0;
  for (std::string_view part : {std::string_view("Response ID: "), responseId, std::string_view(", Adapter: "), adapter}) {
    if (n < size) std::memcpy(out + n, part.data(), std::min(part.size(), size - n));
    n += part.size();
  }
  return n;
}

size_t FullScreenAd::WriteResponseText(char* out, size_t size) const {
  // The named local keeps the strings alive while Write reads them through views.
  const ResponseInfo info = GetResponseInfo();
  return ResponseInfo::Write(out, size, info.responseId, info.adapter);
}

size_t BannerView::WriteResponseText(char* out, size_t size) const {
  const ResponseInfo info = GetResponseInfo();
  return ResponseInfo::Write(out, size, info.responseId, info.adapter);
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
  // An unlisted value reads as a failure, so it can't be mistaken for NoError.
  return "ErrorRequestingFlow";
}

}  // namespace engine
