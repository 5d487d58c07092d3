/*
 * Builds the finish walls and the camera in a bare world and checks their numbers, colours and
 * positions. Row and Camera create the objects with known values, so the expected vectors in the
 * tests follow from them by simple sums. No scene is loaded; camera motion advances only through
 * RunFrames, at 64 frames a second.
 */
#include <gtest/gtest.h>

#include <string>

#include "CrowdWorld.h"
#include "game/crowd/FinishWallManager.h"

using crowdtest::ExpectNear;
using engine::Color;
using engine::Vector3;
using game::CameraController;
using game::FinishWallManager;

namespace {

struct WallCameraTest : ::testing::Test {
  engine::World world;
  WallCameraTest() {
    world.time.fixedStep = crowdtest::kStep;
    world.resources.SetRoot(crowdtest::BuildAssets());
  }
  // The road stands at z 100, so wall positions, read in world space, start from 100 and not from
  // 0.
  FinishWallManager& Row(int n) {
    engine::GameObject& road = world.CreateGameObject("Road");
    road.transform().SetPosition({0, 0, 100});
    return content::CreateFinishWalls(world, road.transform(), n);
  }
  CameraController& Camera() {
    content::CameraLook look;
    look.position = {0, 10, -10};
    look.finishView = {0, 8, -4};
    look.maxZoomIn = {0, 4, -6};
    // At speed 2 a zoom takes half a second, or 32 frames; the zoom test counts on this.
    look.zoomSpeed = 2.0f;
    return content::CreateGameCamera(world, look);
  }
};

}  // namespace

TEST_F(WallCameraTest, TenWallsCountDownFromTwentyRoundTheColourCircleTwoAndAHalfApart) {
  FinishWallManager& row = Row(10);
  ASSERT_EQ(row.walls.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    std::string label(1, '#');  // not "#" + to_string: a false GCC 12 -Wrestrict at -O3
    label += std::to_string(20 - i);
    EXPECT_EQ(row.texts[static_cast<size_t>(i)]->text, label);
    // Wall 3, for example, stands at 100 + 2.5 × 3 = 107.5.
    EXPECT_NEAR(row.walls[static_cast<size_t>(i)]->position().z, 100.0f + 2.5f * static_cast<float>(i), 1e-4f);
    const Color expected = Color::HSVToRGB(0.1f * static_cast<float>(i), 1, 1);
    // The colour is read from the renderer's property block, not its material, because the walls
    // share one material and a colour set there would tint the whole row.
    engine::MaterialPropertyBlock block;
    row.renderers[static_cast<size_t>(i)]->GetPropertyBlock(block);
    for (const char* property : {"_BaseColor", "_Color"}) {
      const Color c = block.GetColor(property, Color::Black());
      EXPECT_NEAR(c.r, expected.r, 1e-5f);
      EXPECT_NEAR(c.g, expected.g, 1e-5f);
      EXPECT_NEAR(c.b, expected.b, 1e-5f);
      EXPECT_EQ(c.a, 1.0f);
    }
    EXPECT_EQ(row.walls[static_cast<size_t>(i)]->gameObject().tag, "FinishWall");
  }
  // Hue 0 is red; one shared material, coloured per wall.
  EXPECT_EQ(row.renderers[0]->finalColor(), Color::Red());
  EXPECT_EQ(row.renderers[0]->material, row.renderers[9]->material);
}

TEST_F(WallCameraTest, PastTwentyWallsTheNumbersGoOnBelowZero) {
  FinishWallManager& row = Row(25);
  const char* last[] = {"#0", "#-1", "#-2", "#-3", "#-4"};
  // The label is 20 minus the index, so wall 20 reads #0 and wall 24 reads #-4.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(row.texts[static_cast<size_t>(20 + k)]->text, last[k]);
}

TEST_F(WallCameraTest, ShiftingTheStageViewMovesTheCameraAndEveryRememberedView) {
  CameraController& camera = Camera();
  camera.ShiftStageViewZ(0.0f);
  ExpectNear(camera.transform().position(), {0, 10, -10});
  camera.ShiftStageViewZ(-12.0f);
  ExpectNear(camera.transform().position(), {0, 10, -22});
  ExpectNear(camera.InitPos, {0, 10, -22});
  ExpectNear(camera.FinishView, {0, 8, -16});
  ExpectNear(camera.MaxZoomIn, {0, 4, -18});
  // The jump target is the finish view plus this offset: (0, 8, -16) + (0, -6, 18) = (0, 2, 2).
  ExpectNear(camera.FinishJumpTargetOffset, {0, -6, 18});
  ExpectNear(camera.GetFinishJumpTarget(), {0, 2, 2});
}

TEST_F(WallCameraTest, AZoomOutCancelsAZoomInWhoseActionNeverRuns) {
  CameraController& camera = Camera();
  int zoomedIn = 0, zoomedOut = 0;
  camera.ZoomIn([&] { ++zoomedIn; });
  camera.ZoomIn([&] { zoomedIn += 100; });  // ignored while one runs
  // 8 frames are 0.125 s, and 0.125 × 2 gives the 0.25. The camera is then at (0, 8.5, -9).
  world.RunFrames(8);                        // a quarter of the way: progress 0.25
  const Vector3 halfway = camera.transform().position();
  ExpectNear(halfway, Vector3{0, 10, -10} + (Vector3{0, 4, -6} - Vector3{0, 10, -10}) * 0.25f);
  camera.ZoomOut([&] { ++zoomedOut; });
  EXPECT_TRUE(camera.IsZooming());
  world.RunFrames(64);
  ExpectNear(camera.transform().position(), {0, 10, -10}, 1e-6f);  // snapped home
  // Zero shows that neither the cancelled zoom's action nor the ignored one's, which would add
  // 100, has run.
  EXPECT_EQ(zoomedIn, 0);
  EXPECT_EQ(zoomedOut, 1);
  EXPECT_FALSE(camera.ZoomInCoroutine);
  EXPECT_FALSE(camera.ZoomOutCoroutine);
  // A zoom without an action is allowed, and the earlier cancelled one must not block it.
  camera.ZoomIn(nullptr);
  world.RunFrames(64);
  ExpectNear(camera.transform().position(), {0, 4, -6}, 1e-6f);
  EXPECT_FALSE(camera.IsZooming());
}

TEST_F(WallCameraTest, TheFinishViewIsReachedInHalfASecond) {
  CameraController& camera = Camera();
  camera.SetFinishView();
  world.RunFrames(32);
  ExpectNear(camera.transform().position(), {0, 8, -4});
  EXPECT_LT(engine::Angle(camera.transform().rotation(), engine::Quaternion::Euler(6, 0, 0)), 0.01f);
}
