#pragma once
// Per-stage memory of how the player's crowd reached the finish, and the easing it implies: a
// player who keeps arriving small gets more full jump pads and kinder gates. One character per
// finished run ("1" success, "0" failure), oldest first, the last ten kept, in the save cache.
// No state in memory: every call reads the cache anew.

#include <cstdint>
#include <string>

namespace game {

class AdaptiveHazardDifficulty {
 public:
  static constexpr int HistorySize = 10;
  /// A finish counts as a success with more units than this (120 is also what the finish walls cost).
  static constexpr int SuccessChibiThreshold = 120;
  static constexpr float DefaultFullChance = 0.5f;
  static constexpr float MaxFullChance = 0.85f;
  static constexpr float MinFullChance = 0.25f;
  static constexpr const char* KeyPrefix = "adaptiveHazardHistory_stage_";

  AdaptiveHazardDifficulty() = delete;

  /// True when the crowd reached the finish with more than SuccessChibiThreshold units.
  static bool IsSuccessfulFinish(int chibiCount) { return chibiCount > SuccessChibiThreshold; }
  /// Records one finish of `stage` with the crowd's size at the finish line.
  static void RecordFinishResult(int stage, int chibiCount) { RecordResult(stage, IsSuccessfulFinish(chibiCount)); }
  /// Appends one result to the stage's history, keeping the last HistorySize.
  static void RecordResult(int stage, bool success);
  /// Share of successes in [0, 1]. Stage 1 (and below) always reads as 0 with history, so it gets
  /// the easiest setting; a stage without a recorded result reads 0.5 without history.
  static float GetSuccessRate(int stage, bool& hasHistory);
  /// Chance that a "hazard_combo" beat becomes the full jump pad: 0.85 at rate 0 down to 0.25 at rate 1.
  static float GetJumpPadFullChance(int stage);

  /// The stored history, or "" without a save cache or a record.
  static std::string LoadHistory(int stage);
  /// Stores the history; without a save cache it logs a warning and drops it.
  static void SaveHistory(int stage, const std::string& history);
  /// "adaptiveHazardHistory_stage_N"; stages below 1 share stage 1's key.
  static std::string GetKey(int stage);
};

}  // namespace game
