/*
 * Rebuilds both flags of each character from the presence of save keys, overwriting what the table
 * held before.
 */
#include "game/flow/ChibiTable.h"

#include <string>

#include "engine/Log.h"
#include "game/core/DiskCacheManager.h"

namespace game {

void ChibiTable::LoadData() {
  DiskCacheManager* cache = DiskCacheManager::Instance();
  if (!cache) engine::Log::Warning("ChibiTable: DiskCacheManager not found, only the first character is unlocked");
  std::string clearKey;
  for (size_t i = 0; i < chibiDatas.size(); ++i) {
    ChibiData& chibi = chibiDatas[i];
    clearKey = chibi.Name;
    clearKey += kClearSuffix;
    // The index test comes first, so the first character never depends on a cache or a saved key.
    chibi.isUnlocked = i == 0 || (cache && cache->KeyExists(chibi.Name));
    chibi.isClear = i == 0 || (cache && cache->KeyExists(clearKey));
  }
}

}  // namespace game
