#include "game/crowd/FinishWallManager.h"

#include <string>

#include "engine/Physics.h"

namespace game {

void FinishWallManager::Awake() {
  propertyBlock = engine::MaterialPropertyBlock{};
  walls.clear();
  renderers.clear();
  texts.clear();
  for (engine::Transform* wall : transform().children()) {
    walls.emplace_back(wall);
    renderers.emplace_back(wall->GetComponent<engine::MeshRenderer>());
    texts.emplace_back(wall->gameObject().GetComponentInChildren<engine::TextMesh>(true));
  }
  SetWalls();
}

void FinishWallManager::SetWalls() {
  const int n = static_cast<int>(walls.size());
  for (int i = 0; i < n; ++i) {
    engine::Transform* wall = walls[static_cast<size_t>(i)].get();
    if (!wall) continue;
    // Fanned out along the road from where the scene put them; a placement, not a run through the row.
    wall->SetPosition(wall->position() + engine::Vector3{0, 0, kWallSpacing * static_cast<float>(i)});
    world().physics.ResetSweep(*wall);
    if (engine::TextMesh* text = texts[static_cast<size_t>(i)].get()) {
      // assign(1, '#'), not = "#": GCC 12 reports a false -Wrestrict on that in release builds.
      text->text.assign(1, '#');
      text->text += std::to_string(kFirstNumber - i);
    }
    // Once around the colour circle from red; the walls share their material and differ by block.
    const engine::Color colour = engine::Color::HSVToRGB(static_cast<float>(i) / static_cast<float>(n), 1.0f, 1.0f);
    propertyBlock.SetColor("_BaseColor", colour);
    propertyBlock.SetColor("_Color", colour);
    if (engine::MeshRenderer* renderer = renderers[static_cast<size_t>(i)].get()) renderer->SetPropertyBlock(propertyBlock);
  }
}

}  // namespace game
