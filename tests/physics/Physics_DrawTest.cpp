// Physics drawing for real on the offscreen context: particles with a sprite frame (their own colours,
// or one colour scaled and turned), the world's debug view, and an instance body's own outline and
// joints.
#include <memory>

#include "../sprite/SpriteDrawSupport.h"
#include "../sprite/SpriteTestSupport.h"
#include "object/Object_Instance.h"
#include "physics/Physics_Body.h"
#include "physics/Physics_Debug.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_World.h"

using namespace spritetest;
using drawtest::Pixel;

namespace {

constexpr int32_t kFrames = 0;  // the sprite: frames white, red, green, blue of 8 x 8

class PhysicsDraws : public ResourceDrawTest {
 protected:
  void SetUp() override {
    ResourceDrawTest::SetUp();
    if (HasFatalFailure()) return;
    iospack::Game game = testsupport::MinimalGame();
    auto page = [&](uint32_t c) { return iospack::AddImagePage(game, MakeImage(8, 8, [c](int, int) { return c; })); };
    const int32_t white = page(kWhite), red = page(kRed), green = page(kGreen), blue = page(kBlue);
    game.sprites = {WriterSprite("spr_frames", 8, 8, {white, red, green, blue})};
    ASSERT_TRUE(Load(game));
    world = std::make_unique<CPhysicsWorld>(1.0f, 60);  // pixels are metres
    world->SetGravity(0, 0);
  }
  void TearDown() override {
    for (auto& i : instances) Physics_FreeInstanceBody(i.get());
    instances.clear();
    world.reset();
    Physics_FreeAll();
    ResourceDrawTest::TearDown();
  }
  void Clear() { GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll); }
  CInstance* Instance(float x, float y) {
    instances.push_back(std::make_unique<CInstance>(x, y, 100001 + int32_t(instances.size()), -5, false));
    return instances.back().get();
  }

  std::unique_ptr<CPhysicsWorld> world;
  std::vector<std::unique_ptr<CInstance>> instances;
};

TEST_F(PhysicsDraws, ParticlesDrawTheSpriteFrameInTheirColours) {
  world->CreateParticle(0, 4, 4, 0, 0, 0x0000FF, 1, 1);               // red, water
  world->CreateParticle(0, 20, 4, 0, 0, 0x00FF00, 1, 2);              // green, water, category 2
  world->CreateParticle(kParticleWall, 36, 4, 0, 0, 0xFF0000, 1, 1);  // blue wall
  Clear();
  world->DrawParticles(0, 0, kFrames, 0);  // type mask 0: only particles whose flags are 0
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(7, 7), RGBA(kRed));
  EXPECT_EQ(Pixel(23, 7), RGBA(kGreen));
  EXPECT_EQ(Pixel(39, 7), kBlack);
  Clear();
  world->DrawParticles(kParticleWall, 1, kFrames, 0);  // category 1: red and the wall
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(7, 7), RGBA(kRed));
  EXPECT_EQ(Pixel(23, 7), kBlack);
  EXPECT_EQ(Pixel(39, 7), RGBA(kBlue));
}

// A frame past the sprite's last wraps round to one of its frames (it used to read past the
// sprite's frame list).
TEST_F(PhysicsDraws, TheExtendedFormScalesTurnsAndColoursEveryParticleAlikeAndFramesWrap) {
  world->CreateParticle(0, 20, 20, 0, 0, 0x0000FF, 1, 0);
  Clear();
  world->DrawParticlesExt(0, 0, kFrames, 5, 2, 2, 0, 0xFFFFFF, 1);  // frame 5 of 4: frame 1, red
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(21, 21), RGBA(kRed));
  EXPECT_EQ(Pixel(34, 34), RGBA(kRed));  // 16 x 16 pixels from (20, 20)
  EXPECT_EQ(Pixel(37, 37), kBlack);
  Clear();
  world->DrawParticlesExt(0, 0, kFrames, 0, 2, 1, 3.14159265f / 2, 0x00FF00, 1);  // a quarter turn
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(21, 18), RGBA(kGreen));  // the 16 x 8 quad now stands up and to the right
  EXPECT_EQ(Pixel(30, 21), kBlack);
  EXPECT_EQ(Pixel(21, 30), kBlack);
}

TEST_F(PhysicsDraws, TheWorldsDebugViewDrawsWhatItsFlagsAsk) {
  CPhysicsFixture* f = PhysicsFixture_Create();
  f->SetBoxShape(8, 8);
  ASSERT_EQ(world->BindFixture(f, Instance(32, 32), 0, 0), 0);
  Clear();
  world->DrawDebug(16 | 32);  // oriented boxes and core shapes: nothing
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(32, 32), kBlack);
  world->DrawDebug(1);  // shapes: a static body is filled in the library's colour for it
  GR_Batch_Flush();
  const std::vector<uint8_t> fill = Pixel(32, 32);
  EXPECT_NE(fill, kBlack);
  EXPECT_EQ(Pixel(45, 32), kBlack);
  EXPECT_EQ(Physics_DebugFlags(1 | 2 | 4 | 8 | 16 | 32 | 64), uint32_t(1 | 2 | 16 | 4 | 8));
}

TEST_F(PhysicsDraws, AnInstanceBodyDrawsItsOutlineAndACrossAtItsRevoluteJoint) {
  CPhysicsFixture* box = PhysicsFixture_Create();
  box->SetBoxShape(10, 10);
  CInstance* a = Instance(20, 20);
  CInstance* b = Instance(50, 50);
  ASSERT_EQ(world->BindFixture(box, a, 0, 0), 0);
  ASSERT_EQ(world->BindFixture(box, b, 0, 0), 0);
  ASSERT_GT(world->CreateRevoluteJoint(Physics_InstanceBody(b), Physics_InstanceBody(a), 50, 50, 0, 0, false, 0, 0,
                                       false, false),
            0);
  Clear();
  GR_Draw_Set_Colour(0x0000FF);
  Physics_InstanceBody(a)->DrawDebug(1);
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(20, 10), drawtest::kRed);  // the top edge of its outline
  EXPECT_EQ(Pixel(20, 20), kBlack);          // not filled
  // The joint's cross: 4 by 4 pixels around the anchor, drawn with the body's joints.
  EXPECT_EQ(Pixel(49, 49), drawtest::kRed);
  EXPECT_EQ(Pixel(50, 50), drawtest::kRed);
  EXPECT_EQ(Pixel(50, 46), kBlack);
}

}  // namespace
