#pragma once
// The card collection screen: a full-screen page of three card rows ("Stage N" and the card's four
// grades), page arrows and a close button. A locked grade shows a lock and a "watch an ad" button;
// an unlocked one shows its picture, which opens the full-screen viewer.
//
// Caption is this game's own: "COLLECTION".
//
// The home screen's CARDS tab holds the same pages (CreateHomeCollection) without the screen's
// title and close button.

#include <memory>

#include "engine/Ui.h"
#include "engine/World.h"
#include "game/flow/CardTable.h"

namespace game {
class Collection;
}

namespace content {

inline constexpr int kCollectionRows = 3;
/// Rows on a page of the home screen's CARDS tab, which shares the screen with the header and tabs.
inline constexpr int kHomeCollectionRows = 2;

struct CollectionPanel {
  game::Collection* collection = nullptr;  ///< on the screen's object, hidden until opened
  engine::GameObject* screen = nullptr;
};

/// Builds the screen under `canvas`, hidden.
CollectionPanel CreateCollectionPanel(engine::World& world, engine::GameObject& canvas);

/// The collection as the home screen's CARDS tab: pages of kHomeCollectionRows rows and the page
/// arrows filling `area`, shown and hidden with the tab. It reads `cards` itself (the home screen
/// has no game state).
CollectionPanel CreateHomeCollection(engine::World& world, engine::Transform& area,
                                     std::shared_ptr<game::CardTable> cards);

}  // namespace content
