// Renderer registration, property blocks, procedural meshes and the CPU frame build.
#include <gtest/gtest.h>

#include "engine/Render.h"
#include "engine/World.h"
#include "gl/FrameBuilder.h"

namespace {

using engine::Color;

// Follows drawing data from scene components to the draw list without issuing any draw. Renderers
// enter their world's registry while enabled and active, their final colour combines material,
// property block and own tint, and the frame builder turns them into instanced batches as seen by
// the camera. Procedural meshes are checked separately for valid indices, bounds and normals. The
// frame fixture keeps one builder and one list, so a test can build again after adding objects and
// compare the results.
TEST(RenderRegistry, RenderersAreListedOnlyWhileEnabledAndActive) {
  engine::World world;
  auto& reg = world.Service<engine::RenderRegistry>();
  engine::GameObject& parent = world.CreateGameObject("Parent");
  engine::GameObject& a = world.CreateGameObject("A", parent.transform());
  engine::GameObject& b = world.CreateGameObject("B", parent.transform());
  auto& ra = a.AddComponent<engine::MeshRenderer>();
  b.AddComponent<engine::MeshRenderer>();
  b.AddComponent<engine::SpriteRenderer>();
  EXPECT_EQ(reg.meshRenderers().size(), 2u);
  EXPECT_EQ(reg.spriteRenderers().size(), 1u);
  // Only the component is switched off; its object stays active, and the other renderer moves up
  // to index 0.
  ra.SetEnabled(false);
  ASSERT_EQ(reg.meshRenderers().size(), 1u);
  EXPECT_EQ(reg.meshRenderers()[0], b.GetComponent<engine::MeshRenderer>());
  parent.SetActive(false);
  EXPECT_TRUE(reg.meshRenderers().empty());
  EXPECT_TRUE(reg.spriteRenderers().empty());
  // Reactivating the parent brings back one mesh renderer, not two, because ra keeps its own
  // disabled flag.
  parent.SetActive(true);
  EXPECT_EQ(reg.meshRenderers().size(), 1u);
  // The registry hands out raw pointers, so a destroyed renderer has to leave it at once or the
  // next frame would read freed memory.
  world.DestroyImmediate(&b);
  EXPECT_TRUE(reg.meshRenderers().empty());
}

TEST(RenderRegistry, InstantiatedCopiesRegisterOnTheirOwn) {
  engine::World world;
  engine::GameObject& t = world.CreateTemplate("Coin");
  t.AddComponent<engine::SpriteRenderer>();
  auto& reg = world.Service<engine::RenderRegistry>();
  EXPECT_TRUE(reg.spriteRenderers().empty()) << "templates never draw";
  world.Instantiate(t);
  world.Instantiate(t);
  EXPECT_EQ(reg.spriteRenderers().size(), 2u);
}

TEST(MaterialPropertyBlock, ColourOverridesThePerRendererMaterialWithoutCopyingIt) {
  engine::World world;
  auto material = engine::Material::Create("Wall", Color::Hex(0x808080));
  // One block is refilled for every wall, so the checks hold only if SetPropertyBlock takes its
  // own copy: wall 0 must still show hue 0 after the block has moved on to hue 2/3.
  engine::MaterialPropertyBlock block;
  std::vector<engine::MeshRenderer*> walls;
  for (int i = 0; i < 3; ++i) {
    auto& r = world.CreateGameObject("Wall").AddComponent<engine::MeshRenderer>();
    r.material = material;
    block.SetColor("_BaseColor", Color::HSVToRGB(static_cast<float>(i) / 3.0f, 1, 1));
    r.SetPropertyBlock(block);
    walls.push_back(&r);
  }
  EXPECT_EQ(walls[0]->finalColor(), Color::HSVToRGB(0, 1, 1));
  EXPECT_EQ(walls[2]->finalColor(), Color::HSVToRGB(2.0f / 3.0f, 1, 1));
  // The walls still share one material with its grey untouched, which is what lets differently
  // coloured renderers stay in one batch.
  EXPECT_EQ(walls[0]->material, walls[2]->material);
  EXPECT_EQ(material->color, Color::Hex(0x808080));

  engine::MaterialPropertyBlock legacy;
  legacy.SetColor("_Color", Color::Red());
  // Either property name sets the colour, and the new block replaces the one given in the loop.
  walls[1]->SetPropertyBlock(legacy);
  EXPECT_EQ(walls[1]->finalColor(), Color::Red());
  // The renderer's own tint applies on top of the block: opaque red with a tint alpha of 0.25 ends
  // at 0.25, which also makes the wall transparent.
  walls[1]->color.a = 0.25f;  // an alpha fade
  EXPECT_FLOAT_EQ(walls[1]->finalColor().a, 0.25f);
  EXPECT_TRUE(walls[1]->isTransparent());
  EXPECT_FALSE(walls[0]->isTransparent());
}

TEST(Mesh, BuildersMakeClosedShapesOfTheRequestedSize) {
  struct Case {
    const char* name;
    std::shared_ptr<engine::Mesh> mesh;
    engine::Vector3 min, max;
  };
  // Box and quad are centred on the origin, while cylinder, ring and gate frame stand on y = 0, so
  // their lowest y is 0 rather than minus half the height.
  const Case cases[] = {
      {"box", engine::Mesh::Box({2, 4, 6}), {-1, -2, -3}, {1, 2, 3}},
      {"cylinder", engine::Mesh::Cylinder(0.5f, 2.0f, 16), {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}},
      {"plane", engine::Mesh::Plane(3, 5, 4), {-1.5f, 0, -2.5f}, {1.5f, 0, 2.5f}},
      {"quad", engine::Mesh::Quad(2, 1), {-1, -0.5f, 0}, {1, 0.5f, 0}},
      {"ring", engine::Mesh::Ring(0.3f, 0.5f, 0.1f, 32), {-0.5f, 0, -0.5f}, {0.5f, 0.1f, 0.5f}},
      {"gate frame", engine::Mesh::GateFrame(4, 3, 0.3f, 0.4f, 0.8f), {-2, 0, -0.2f}, {2, 3, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::Mesh& m = *c.mesh;
    // An empty index list would pass the two index checks below without testing anything.
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    EXPECT_EQ(m.normals.size(), m.vertices.size());
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m.bounds.min()[k], c.min[k], 1e-3f);
      EXPECT_NEAR(m.bounds.max()[k], c.max[k], 1e-3f);
    }
  }
}

TEST(Mesh, BoxNormalsPointOutwards) {
  const auto box = engine::Mesh::Box();
  // The box is centred on the origin, so each vertex position itself points outwards and a flipped
  // normal would give a negative dot product.
  for (size_t i = 0; i < box->vertices.size(); ++i) EXPECT_GT(engine::Dot(box->normals[i], box->vertices[i]), 0.0f);
}

TEST(Mesh, GateFrameLeavesTheMiddleOpen) {
  // The frame is 4 wide with 0.3 thick posts, so the opening reaches x = 1.7 on each side; the 0.8
  // corners start at 3 - 0.8 = 2.2. The limits below stay 0.01 inside both.
  const auto frame = engine::Mesh::GateFrame(4, 3, 0.3f, 0.4f, 0.8f);
  for (const engine::Vector3& v : frame->vertices) {
    // Below where the rounded corners begin, the opening is the full inner width.
    const bool insideOpening = std::abs(v.x) < 1.69f && v.y < 2.19f;
    EXPECT_FALSE(insideOpening) << v.x << "," << v.y;
  }
}

// A world with a camera, `n` sprites sharing one picture, meshes of two kinds and a text.
struct FrameFixture : ::testing::Test {
  engine::World world;
  gl::FrameBuilder builder;
  gl::DrawList list;
  // Batches are keyed by this address, so every sprite pointing here can share one.
  engine::Sprite picture;
  std::shared_ptr<engine::Mesh> box = engine::Mesh::Box();
  std::shared_ptr<engine::Material> red = engine::Material::Create("Red", Color::Red());

  void SetUp() override {
    world.input.screenSize = {540, 960};
    engine::GameObject& cam = world.CreateGameObject("Main Camera");
    cam.transform().SetPosition({0, 8, -10});
    cam.transform().SetRotation(engine::Quaternion::Euler(25, 0, 0));
    cam.AddComponent<engine::Camera>();
  }
  // Spreads sprites over x from -3 to 3 and z from 0 to 49, then repeats; calling it again adds to
  // those already in the world.
  void AddSprites(int n) {
    for (int i = 0; i < n; ++i) {
      auto& s = world.CreateGameObject("Unit").AddComponent<engine::SpriteRenderer>();
      s.sprite = &picture;
      s.transform().SetPosition({static_cast<float>(i % 7) - 3.0f, 0, static_cast<float>(i % 50)});
    }
  }
  // Returns the renderer so that a test can still change its tint before building.
  engine::MeshRenderer& AddBox(engine::Vector3 at, std::shared_ptr<engine::Material> material) {
    auto& r = world.CreateGameObject("Box").AddComponent<engine::MeshRenderer>();
    r.mesh = box;
    r.material = std::move(material);
    r.transform().SetPosition(at);
    return r;
  }
  void Build() { builder.Build(world, world.gui(), {540, 960}, list); }
};

TEST_F(FrameFixture, SpritesSharingAPictureAreOneBatchFarToNear) {
  AddSprites(2000);
  Build();
  ASSERT_EQ(list.spriteBatches.size(), 1u);
  const gl::SpriteBatch& b = list.spriteBatches[0];
  EXPECT_EQ(b.count, 2000u);
  EXPECT_EQ(b.texture, &picture);
  // Depth buckets are coarse; neighbours may tie, but the far end must come first.
  const gl::SpriteInstance& first = list.spriteInstances[b.first];
  const gl::SpriteInstance& last = list.spriteInstances[b.first + b.count - 1];
  // Far sprites go first so that nearer ones blend over them. Depths span 0 to 49, and asking for
  // a gap above 40 leaves 9 units for the coarse buckets.
  EXPECT_GT(first.origin[2], last.origin[2] + 40.0f);
}

TEST_F(FrameFixture, MeshesBatchByMeshAndMaterialAndSkipWhatIsOffScreen) {
  auto blue = engine::Material::Create("Blue", Color::Hex(0x0000ff));
  // Every third box is blue, giving 100 blue and 200 red, all in view at depths 0 to 59.
  for (int i = 0; i < 300; ++i) AddBox({0, 0, static_cast<float>(i % 60)}, i % 3 == 0 ? blue : red);
  AddBox({0, 0, -50}, red);   // behind the camera
  AddBox({500, 0, 20}, red);  // far to the side
  // Same mesh and material as the red boxes, but its alpha needs blending, so it must leave their
  // batch for the transparent list.
  auto& faded = AddBox({0, 1, 5}, red);
  faded.color.a = 0.4f;
  Build();
  ASSERT_EQ(list.opaqueMeshes.size(), 2u);
  // A total of exactly 300 shows that both off-screen boxes were dropped and the faded one was not
  // counted as opaque.
  EXPECT_EQ(list.opaqueMeshes[0].count + list.opaqueMeshes[1].count, 300u);
  ASSERT_EQ(list.transparentMeshes.size(), 1u);
  EXPECT_FLOAT_EQ(list.meshInstances[list.transparentMeshes[0].first].color[3], 0.4f);
}

TEST_F(FrameFixture, DrawCallsStayFlatAsTheCrowdGrows) {
  AddSprites(100);
  for (int i = 0; i < 50; ++i) AddBox({1, 0, static_cast<float>(i)}, red);
  Build();
  const int small = list.drawCalls();
  AddSprites(9900);
  Build();
  EXPECT_EQ(list.drawCalls(), small);
  // 10000 sprites and 50 boxes. The second Build has to replace the first one's contents;
  // appending would give 10200.
  EXPECT_EQ(list.instanceCount(), 10050u);
}

TEST_F(FrameFixture, NoCameraDrawsOnlyTheOverlay) {
  engine::World empty;
  // These go into the fixture's world, not the one being built, so a count of zero also shows that
  // worlds do not share renderers.
  AddSprites(5);
  builder.Build(empty, empty.gui(), {540, 960}, list);
  EXPECT_FALSE(list.hasCamera);
  EXPECT_EQ(list.instanceCount(), 0u);
}

}  // namespace
