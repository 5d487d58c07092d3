#include "content/characters/ChibiTables.h"

#include <string>

namespace content {

std::shared_ptr<game::ChibiTable> CreateChibiTable(engine::World& world) {
  // Unlock order. The names are save keys (the unlock, and name + "isClear"): never rename a
  // shipped character, and keep them clear of every fixed key and card picture name.
  struct Runner {
    const char* name;
    const char* picture;
  };
  static const Runner kRunners[] = {
      {"Mimi", "runner_01_mint"}, {"Rocco", "runner_02_coral"}, {"Hoppy", "runner_03_sunny"},
      {"Skye", "runner_04_sky"},  {"Juno", "runner_05_grape"},  {"Poppy", "runner_06_berry"},
      {"Leo", "runner_07_lime"},  {"Kit", "runner_08_ember"},   {"Nova", "runner_09_navy"},
      {"Coco", "runner_10_teal"}, {"Pip", "runner_11_snow"},    {"Rex", "runner_12_rex"},
  };
  auto table = std::make_shared<game::ChibiTable>();
  for (const Runner& runner : kRunners) {
    std::string path = "art/characters/";
    path += runner.picture;
    const engine::Sprite* sprite = world.resources.LoadSprite(path);
    // The art set has no separate full illustration per runner yet: the viewer shows the runner's
    // own picture, large.
    table->chibiDatas.emplace_back(runner.name, sprite, sprite);
  }
  return table;
}

}  // namespace content
