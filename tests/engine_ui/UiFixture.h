#pragma once
// A world with one screen canvas and helpers to place boxes and buttons by their rectangle.

#include <gtest/gtest.h>

#include <string>

#include "engine/Ui.h"
#include "engine/World.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

inline void ExpectRectNear(const Rect& actual, const Rect& expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.width, expected.width, eps);
  EXPECT_NEAR(actual.height, expected.height, eps);
}

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    SetScreen(1080, 1920);
    canvasObject = &world.CreateGameObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvas = &canvasObject->AddComponent<Canvas>();
  }

  void SetScreen(float w, float h) {
    world.input.screenSize = {w, h};
    world.input.safeArea = {0, 0, w, h};
  }

  EventSystem& events() { return world.Service<EventSystem>(); }

  /// A box whose rectangle is `r` in its parent's space, measured from the parent's bottom-left corner.
  static RectTransform& Box(GameObject& object, Rect r) {
    auto& rt = object.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.sizeDelta = {r.width, r.height};
    rt.SetAnchoredPosition({r.x, r.y});
    return rt;
  }
  GameObject& Panel(std::string name, Transform& parent, Rect r) {
    GameObject& o = world.CreateGameObject(std::move(name), parent);
    Box(o, r);
    return o;
  }
  GameObject& Picture(std::string name, Transform& parent, Rect r) {
    GameObject& o = Panel(std::move(name), parent, r);
    o.AddComponent<Image>();
    return o;
  }
  /// A button with an image; every click adds one to `clicks`.
  Button& MakeButton(std::string name, Transform& parent, Rect r, int& clicks) {
    GameObject& o = Picture(std::move(name), parent, r);
    Button& b = o.AddComponent<Button>();
    b.onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }

  /// One frame with a press at `p`, then one with the release at the same point.
  void Tap(Vector2 p) { Tap(p, p); }
  void Tap(Vector2 down, Vector2 up) {
    world.input.Press(down);
    world.RunFrames(1);
    world.input.Release(up);
    world.RunFrames(1);
  }

  World world;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace uitest
