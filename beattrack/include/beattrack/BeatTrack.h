#pragma once
// Umbrella header of the level-layout library (Parts 1.1-1.3).
#include "beattrack/BeatEnums.h"
#include "beattrack/BeatLayoutSettings.h"
#include "beattrack/BeatLevelData.h"
#include "beattrack/BeatRandom.h"
#include "beattrack/BeatSpawnRequest.h"
#include "beattrack/BeatTrackLayout.h"
#include "beattrack/BeatTypeNames.h"
