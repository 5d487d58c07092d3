#pragma once
// The review prompt's flags. They live directly in the save store's default file (not in the save
// cache), beside the progress keys.

#include <string>

namespace game {

struct ReviewKeys {
  /// Presence key per stage (3 or 7): that stage has been started once.
  static std::string FirstAttempt(int stage) { return "Stage" + std::to_string(stage) + "_FirstAttempt"; }
  /// Never prompt again.
  static constexpr const char* ReviewCompleted = "ReviewCompleted";
  /// The player declined the first prompt (at stage 3; the name is what save files hold).
  static constexpr const char* Stage4ReviewDeclined = "Stage4_ReviewDeclined";
};

}  // namespace game
