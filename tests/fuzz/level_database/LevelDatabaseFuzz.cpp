// The level database as the game and the tool get it: any bytes are read, and every level that
// comes out is laid out as a stage, estimated and looked up, as the stage builder would.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "beattrack/BeatTrack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace beattrack;
  BeatJsonReport report;
  const auto db = BeatLevelDatabase::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), &report);
  if (!db) return 0;
  // The bytes also pick the settings, so odd spacings and chances get their turn.
  BeatLayoutSettings settings = BeatLayoutSettings::Default();
  if (size > 0) settings.sideClusterObstacleChance = static_cast<float>(data[0]) / 255.0f;
  if (size > 1) settings.riskyMinZSpacing = static_cast<float>(data[1]) - 16.0f;
  size_t beats = 0;
  for (const BeatLevelData& level : db->levels) {
    beats += level.beats.size();
    if (beats > 20000) break;  // the layout is near-linear; this keeps one input under a second
    DeterministicBeatRandom random(level.level);
    const float estimate = BeatTrackLayout::EstimateRequiredTrackLength(&level, settings);
    (void)estimate;
    (void)BeatTrackLayout::Build(level, -92.0f, 400.0f, settings, random);
  }
  DeterministicBeatRandom pick(7);
  (void)db->GetLevel(static_cast<int32_t>(size));
  (void)db->GetRandomLevel(pick);
  return 0;
}
