#pragma once
// Umbrella header of the level-layout library.
#include "beattrack/BeatEnums.h"
#include "beattrack/BeatLayoutSettings.h"
#include "beattrack/BeatLevelData.h"
#include "beattrack/BeatRandom.h"
#include "beattrack/BeatSpawnRequest.h"
#include "beattrack/BeatTrackLayout.h"
#include "beattrack/BeatTypeNames.h"
