#pragma once
// The card collection screen: a full-screen page of three card rows ("Stage N" and the card's four
// grades), page arrows and a close button. A locked grade shows a lock and a "watch an ad" button;
// an unlocked one shows its picture, which opens the full-screen viewer.
//
// Caption is this game's own: "COLLECTION".

#include "engine/Ui.h"
#include "engine/World.h"

namespace game {
class Collection;
}

namespace content {

inline constexpr int kCollectionRows = 3;

struct CollectionPanel {
  game::Collection* collection = nullptr;  ///< on the screen's object, hidden until opened
  engine::GameObject* screen = nullptr;
};

/// Builds the screen under `canvas`, hidden.
CollectionPanel CreateCollectionPanel(engine::World& world, engine::GameObject& canvas);

}  // namespace content
