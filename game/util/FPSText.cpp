#include "game/util/FPSText.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/World.h"

namespace game {

namespace {

// "prefix" + the value truncated to an integer, written without a temporary string: the readout
// runs every frame and the texts fit the small-string buffer, so a frame allocates nothing.
void Write(engine::ui::Text* text, std::string_view prefix, float value) {
  if (!text) return;
  // Truncated as the readout always was; capped below the int range so a huge rate cannot overflow.
  const auto whole = static_cast<int32_t>(std::fmin(value, 2.0e9f));
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
  text->text.assign(prefix);
  text->text.append(digits, end);
}

}  // namespace

bool FPSText::Sample(float unscaledFrameTime) {
  // A broken frame time must not reach the smoothed one: from infinity or NaN it never recovers.
  if (!std::isfinite(unscaledFrameTime) || unscaledFrameTime < 0) return false;
  deltaTime += (unscaledFrameTime - deltaTime) * 0.1f;
  const float now = 1.0f / deltaTime;
  if (!std::isfinite(now)) return false;  // still no time at all: nothing to count
  rate_ = now;
  frameCount += 1;
  fpsSum += now;
  return true;
}

void FPSText::Update() {
  if (Sample(world().time.unscaledDeltaTime)) Show();
}

void FPSText::Show() const {
  Write(fpsText.get(), "FPS: ", rate_);
  Write(avgFpsText.get(), "Avg FPS: ", averageRate());
}

void FPSText::RemapRefs(const engine::RefRemap& remap) {
  remap(fpsText);
  remap(avgFpsText);
}

}  // namespace game
