#include "content/cards/CardTables.h"

#include <string>

namespace content {

std::shared_ptr<game::CardTable> CreateCardTable(engine::World& world) {
  // Stage order; past the last stage the last card repeats. The sprite names are save keys, so
  // a picture is never renamed once shipped.
  static const char* const kPictures[] = {"card_01_meadow", "card_02_beach", "card_03_peaks", "card_04_candy",
                                          "card_05_champion", "card_06_city", "card_07_camp", "card_08_snow",
                                          "card_09_desert", "card_10_reef", "card_11_space", "card_12_volcano",
                                          "card_13_farm", "card_14_castle", "card_15_fair"};
  static const char* const kGrades[] = {"low", "middle", "high", "premium"};
  auto table = std::make_shared<game::CardTable>();
  for (const char* picture : kPictures) {
    game::CardData& card = table->cardList.emplace_back();
    for (const char* grade : kGrades) {
      std::string path = "art/cards/";
      path += picture;
      path += '_';
      path += grade;
      card.Grades.push_back({world.resources.LoadSprite(path), false});
    }
  }
  return table;
}

}  // namespace content
