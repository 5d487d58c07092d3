// Ease curves (Robert Penner's set) and the flash ease.
//
// Every curve is pinned to f(0)=0 and f(1)=1 exactly: a tween writes its end value by evaluating
// the ease at t=1, and a jump or punch must land precisely where it should, so no curve may be
// off by the rounding of a sine or an exponential at its end points.

#include <cmath>

#include "engine/Tween.h"

namespace engine {
namespace {

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kDefaultOvershoot = 1.70158f;
constexpr float kDefaultElasticPeriod = 0.3f;

float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float InElastic(float t, float amplitude, float period) {
  // Penner's form: amplitude below 1 is raised to 1 (the swing must reach the end value).
  float a = amplitude < 1.0f ? 1.0f : amplitude;
  float s = period / (2 * kPi) * std::asin(1.0f / a);
  t -= 1.0f;
  return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2 * kPi) / period));
}

float OutElastic(float t, float amplitude, float period) { return 1.0f - InElastic(1.0f - t, amplitude, period); }

// Flash: 2F+1 linear strokes of equal length in time, alternating direction and starting and
// ending with a start→end stroke, so f(0)=0 and f(1)=1 whatever F. F=0 is Linear.
float Flash(float t, float flashes) {
  const int strokes = 2 * static_cast<int>(std::lround(flashes < 0 ? 0.0f : flashes)) + 1;
  const float x = t * static_cast<float>(strokes);
  int k = static_cast<int>(std::floor(x));
  if (k >= strokes) k = strokes - 1;
  if (k < 0) k = 0;
  const float local = x - static_cast<float>(k);
  return (k % 2 == 0) ? local : 1.0f - local;
}

float Raw(Ease e, float t, float amp, float per) {
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1.0f; return u * u * u + 1.0f; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1.0f + 4.0f * (t - 1) * (t - 1) * (t - 1);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = t - 1.0f; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart: { if (t < 0.5f) return 8 * t * t * t * t; float u = t - 1.0f; return 1.0f - 8 * u * u * u * u; }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = t - 1.0f; return 1.0f + u * u * u * u * u; }
    case Ease::InOutQuint: { if (t < 0.5f) return 16 * t * t * t * t * t; float u = t - 1.0f; return 1.0f + 16 * u * u * u * u * u; }
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc: { float u = t - 1.0f; return std::sqrt(std::max(0.0f, 1.0f - u * u)); }
    case Ease::InOutCirc:
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4 * t * t)));
      return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - (2 * t - 2) * (2 * t - 2))) + 1.0f);
    case Ease::InElastic: return InElastic(t, amp, per);
    case Ease::OutElastic: return OutElastic(t, amp, per);
    case Ease::InOutElastic:
      return t < 0.5f ? 0.5f * InElastic(2 * t, amp, per) : 0.5f + 0.5f * OutElastic(2 * t - 1, amp, per);
    case Ease::InBack: return t * t * ((amp + 1) * t - amp);
    case Ease::OutBack: { float u = t - 1.0f; return u * u * ((amp + 1) * u + amp) + 1.0f; }
    case Ease::InOutBack: {
      const float s = amp * 1.525f;
      if (t < 0.5f) { float u = 2 * t; return 0.5f * (u * u * ((s + 1) * u - s)); }
      float u = 2 * t - 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    case Ease::Flash: return Flash(t, amp);
  }
  return t;
}

}  // namespace

float EvaluateEase(Ease ease, float t, float amplitude, float period) {
  // Time outside [0, 1] is clamped: before the start is the start, after the end the end.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  float amp = amplitude;
  float per = period;
  switch (ease) {
    case Ease::InBack: case Ease::OutBack: case Ease::InOutBack:
      if (amp < 0) amp = kDefaultOvershoot;
      break;
    case Ease::InElastic: case Ease::OutElastic: case Ease::InOutElastic:
      if (amp < 0) amp = 1.0f;
      if (per <= 0) per = kDefaultElasticPeriod;
      break;
    case Ease::Flash:
      if (amp < 0) amp = 1.0f;
      break;
    default: break;
  }
  return Raw(ease, t, amp, per);
}

const char* EaseName(Ease ease) {
  static constexpr const char* kNames[kEaseCount] = {
      "Linear",     "InSine",     "OutSine",      "InOutSine",  "InQuad",     "OutQuad",   "InOutQuad",
      "InCubic",    "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",   "InOutQuart", "InQuint",
      "OutQuint",   "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo",  "InCirc",    "OutCirc",
      "InOutCirc",  "InElastic",  "OutElastic",   "InOutElastic", "InBack",   "OutBack",   "InOutBack",
      "InBounce",   "OutBounce",  "InOutBounce",  "Flash"};
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : "?";
}

}  // namespace engine
