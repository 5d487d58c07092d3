// Camera world ↔ screen conversion.
#include <gtest/gtest.h>

#include "engine/Render.h"
#include "engine/World.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Checks that the camera turns world points into pixels and back, that the right camera is picked
// as main, and that a matrix inverse undoes its input. Each fixture test gets a fresh world with
// one tagged camera, raised 10, set back 12 and pitched down, on a 540x960 screen. Screen y grows
// upward, and z carries depth along the view axis.
struct CameraFixture : ::testing::Test {
  engine::World world;
  engine::Camera* camera = nullptr;
  void SetUp() override {
    world.input.screenSize = {540, 960};
    engine::GameObject& o = world.CreateGameObject("Main Camera");
    o.tag = "MainCamera";
    o.transform().SetPosition({0, 10, -12});
    // Positive pitch looks down: the view axis drops 0.5 per unit and meets y = 0 after 20 units,
    // near z = 5.3, so the origin shows below the screen centre.
    o.transform().SetRotation(engine::Quaternion::Euler(30, 0, 0));
    camera = &o.AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
  }
};

TEST_F(CameraFixture, PointOnTheViewAxisLandsInTheScreenCentre) {
  const Vector3 ahead = camera->transform().position() + camera->transform().forward() * 25.0f;
  const Vector3 s = camera->WorldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, 270.0f, 0.01f);
  EXPECT_NEAR(s.y, 480.0f, 0.01f);
  EXPECT_NEAR(s.z, 25.0f, 1e-3f);
}

TEST_F(CameraFixture, DirectionsMapToTheExpectedScreenHalves) {
  const Vector3 origin{0, 0, 0};
  const Vector3 centre = camera->WorldToScreenPoint(origin);
  EXPECT_GT(camera->WorldToScreenPoint({3, 0, 0}).x, centre.x);   // +x is right
  EXPECT_GT(camera->WorldToScreenPoint({0, 2, 0}).y, centre.y);   // +y is up (pixels from the bottom)
  EXPECT_GT(camera->WorldToScreenPoint({0, 0, 20}).y, centre.y);  // further down the road is higher on screen
  // Seen from the camera this point is 10 below and 18 behind; along the tilted axis that is 5 -
  // 15.6, about -10.6.
  EXPECT_LT(camera->WorldToScreenPoint({0, 0, -30}).z, 0.0f);     // behind the camera
}

TEST_F(CameraFixture, FieldOfViewReachesTheTopEdge) {
  // A point at half the vertical field of view above the axis sits on the top edge.
  const engine::Transform& t = camera->transform();
  // Multiplying the tilt on the right turns it within the camera's own frame; half of the 60
  // degree view cancels the pitch, so dir runs level.
  const Vector3 dir = t.rotation() * engine::Quaternion::Euler(-30, 0, 0) * Vector3::Forward();
  EXPECT_NEAR(camera->WorldToScreenPoint(t.position() + dir * 10.0f).y, 960.0f, 0.05f);
}

TEST_F(CameraFixture, ScreenPointRaysRoundTrip) {
  for (Vector2 p : {Vector2{0, 0}, Vector2{540, 960}, Vector2{100, 700}, Vector2{270, 480}}) {
    const engine::Ray ray = camera->ScreenPointToRay(p);
    const Vector3 back = camera->WorldToScreenPoint(ray.GetPoint(17.0f));
    EXPECT_NEAR(back.x, p.x, 0.05f);
    EXPECT_NEAR(back.y, p.y, 0.05f);
    // Here z is axis depth, which at a corner is shorter than the distance along the ray.
    const Vector3 world = camera->ScreenToWorldPoint({p.x, p.y, 12.0f});
    EXPECT_NEAR(camera->WorldToScreenPoint(world).z, 12.0f, 1e-3f);
  }
}

TEST_F(CameraFixture, MainPrefersTheTaggedEnabledCamera) {
  engine::GameObject& other = world.CreateGameObject("Other");
  other.AddComponent<engine::Camera>().depth = -5;
  EXPECT_EQ(engine::Camera::main(world), camera);
  camera->gameObject().SetActive(false);
  EXPECT_EQ(engine::Camera::main(world), other.GetComponent<engine::Camera>());
  other.SetActive(false);
  EXPECT_EQ(engine::Camera::main(world), nullptr);
}

TEST(Matrix4x4, InverseUndoesTransformAndProjection) {
  const auto m = engine::Matrix4x4::Perspective(50, 0.56f, 0.3f, 500) *
                 engine::Matrix4x4::View({1, 9, -11}, engine::Quaternion::Euler(25, 10, 0));
  const auto id = m * m.Inverse();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-4f);
}

}  // namespace
