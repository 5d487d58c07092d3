#pragma once
// A log line of the ad manager put together on the stack: ad answers and ad events often arrive in
// a frame of play, which must not touch the heap. A line longer than the buffer says so through
// fits(), and the caller writes it the ordinary way instead.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/Ads.h"
#include "engine/Log.h"
#include "game/ads/AdsManagerTexts.h"

namespace game {

class AdsManagerLine {
 public:
  static constexpr size_t kSize = 256;

  AdsManagerLine& operator<<(std::string_view part) {
    if (length_ + part.size() <= kSize) std::memcpy(text_ + length_, part.data(), part.size());
    length_ += part.size();
    return *this;
  }
  AdsManagerLine& operator<<(int64_t number) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    (void)ec;  // 24 digits hold any int64
    return *this << std::string_view(digits, static_cast<size_t>(end - digits));
  }
  /// Appends what `write(out, size)` writes: a writer that cuts its text to `size` and returns the
  /// text's full length (ResponseInfo::Write, AdError::Write).
  template <class Writer>
  AdsManagerLine& Append(Writer&& write) {
    const size_t at = length_ < kSize ? length_ : kSize;
    length_ += write(text_ + at, kSize - at);
    return *this;
  }

  bool fits() const { return length_ <= kSize; }
  /// The line; whole only when it fits.
  std::string_view text() const { return {text_, fits() ? length_ : kSize}; }

 private:
  char text_[kSize];
  size_t length_ = 0;
};

/// Logs "{prefix}{value} {currency}." (an ad's paid event).
inline void LogPaidLine(const char* prefix, const engine::AdValue& value) {
  AdsManagerLine line;
  line << prefix << value.value << " " << value.currencyCode << ".";
  if (line.fits()) {
    engine::Log::Info(line.text());
  } else {
    engine::Log::Info(PaidLine(prefix, value));
  }
}

}  // namespace game
