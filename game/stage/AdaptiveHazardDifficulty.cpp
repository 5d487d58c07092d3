/*
 * Keeps a string of recent run results for each stage in the disk cache, newest last, and turns
 * the share of successes into a chance. RecordResult loads, appends, trims and saves, while
 * GetJumpPadFullChance reads the same string through GetSuccessRate. The more often a stage was
 * won, the closer the chance moves from MaxFullChance to MinFullChance.
 */
#include "game/stage/AdaptiveHazardDifficulty.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/core/DiskCacheManager.h"

namespace game {

void AdaptiveHazardDifficulty::RecordResult(int stage, bool success) {
  std::string history = LoadHistory(stage);
  history.push_back(success ? '1' : '0');
  // Trimmed by length, not by valid characters: a damaged value heals within ten runs.
  if (history.size() > static_cast<size_t>(HistorySize)) history.erase(0, history.size() - HistorySize);
  SaveHistory(stage, history);
}

float AdaptiveHazardDifficulty::GetSuccessRate(int stage, bool& hasHistory) {
  // Stage 1 and below count as known with rate 0, so they get MaxFullChance whatever was recorded.
  if (stage <= 1) {
    hasHistory = true;
    return 0.0f;
  }
  int count = 0;
  int ones = 0;
  for (char c : LoadHistory(stage)) {
    if (c == '1') ++ones;
    // Other characters are left out of both counts: "1x01" gives 2 of 3, about 0.67.
    if (c == '0' || c == '1') ++count;
  }
  if (count == 0) {
    hasHistory = false;
    return 0.5f;
  }
  hasHistory = true;
  return static_cast<float>(ones) / static_cast<float>(count);
}

float AdaptiveHazardDifficulty::GetJumpPadFullChance(int stage) {
  bool hasHistory = false;
  const float rate = GetSuccessRate(stage, hasHistory);
  if (!hasHistory) return DefaultFullChance;
  return MaxFullChance + (MinFullChance - MaxFullChance) * std::clamp(rate, 0.0f, 1.0f);
}

std::string AdaptiveHazardDifficulty::LoadHistory(int stage) {
  DiskCacheManager* cache = DiskCacheManager::Instance();
  if (!cache) return {};
  return cache->Load(GetKey(stage), "");
}

void AdaptiveHazardDifficulty::SaveHistory(int stage, const std::string& history) {
  DiskCacheManager* cache = DiskCacheManager::Instance();
  if (!cache) {
    engine::Log::Warning("AdaptiveHazardDifficulty: DiskCacheManager not found, result not saved.");
    return;
  }
  cache->Save(GetKey(stage), history);
}

// Stages below 1 share the key of stage 1.
std::string AdaptiveHazardDifficulty::GetKey(int stage) { return KeyPrefix + std::to_string(std::max(stage, 1)); }

}  // namespace game
