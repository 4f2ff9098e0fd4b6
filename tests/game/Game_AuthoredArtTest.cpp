// The authored art in the game.ios the build packs: the vector badge (tessellated from its source by
// the tool) and the skeleton (its scrambled JSON and atlas and its page) load as vector and skeleton
// sprites and draw where the room places their objects, frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

using gametest::GameHarness;

int Red(uint32_t p) { return int(p >> 24); }
int Green(uint32_t p) { return int(p >> 16 & 0xFF); }
int Blue(uint32_t p) { return int(p >> 8 & 0xFF); }

class AuthoredArt : public ::testing::Test {
 protected:
  void SetUp() override {
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start("room_authored_art_test"));
    game_.RemoveFrontEnd();
    badge_ = game_.First("obj_vector_badge");
    arm_ = game_.First("obj_skeleton_arm");
  }
  // Both objects hold the given image (the room's animation does not move them) for a frame.
  void Show(double badgeImage, double armImage) {
    game_.Set(badge_, "image_speed", 0);
    game_.Set(badge_, "image_index", badgeImage);
    game_.Set(arm_, "image_speed", 0);
    game_.Set(arm_, "image_index", armImage);
    game_.Run(1);
  }
  // The art's solid colours come out one step short of opaque (each product with the multiply
  // colour is divided by 256), so the disc shows through the bar by a step.
  bool Blueish(uint32_t p) { return Blue(p) >= 250 && Red(p) <= 2 && Green(p) <= 2; }
  bool Greenish(uint32_t p) { return Green(p) == 255 && Red(p) == 0 && Blue(p) == 0; }

  GameHarness& game_ = GameHarness::Get();
  CInstance* badge_ = nullptr;
  CInstance* arm_ = nullptr;
};

TEST_F(AuthoredArt, TheGameDataHoldsBothKinds) {
  CSprite* badge = Sprite_Data(Sprite_Find("spr_vector_badge"));
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->kind, SPRITE_KIND_VECTOR);
  EXPECT_EQ(badge->numFrames, 3);
  CSprite* arm = Sprite_Data(Sprite_Find("spr_skeleton_arm"));
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->kind, SPRITE_KIND_SKELETON_DATA);
  EXPECT_NE(arm->skeleton, nullptr);
}

// The badge at (200, 200), origin at its top left: a disc of radius 30 around (232, 232), yellow at
// the centre and red at the rim, a white rim, a blue bar across; the skeleton at (400, 200): its
// body (red, 16 pixels) on the root and its arm (green, 16 by 8) from 8 pixels right of it.
TEST_F(AuthoredArt, TheRoomDrawsTheBadgeAndTheSkeleton) {
  Show(0, 0);
  EXPECT_TRUE(Blueish(game_.Pixel(232, 232))) << std::hex << game_.Pixel(232, 232);
  EXPECT_TRUE(Blueish(game_.Pixel(210, 232)));
  const uint32_t nearRim = game_.Pixel(232, 208);  // 24 pixels out: mostly the rim's red
  EXPECT_GT(Red(nearRim), 240);
  EXPECT_LT(Green(nearRim), 80);
  const uint32_t inner = game_.Pixel(232, 222);  // 10 pixels out: still yellow
  EXPECT_GT(Red(inner), 240);
  EXPECT_GT(Green(inner), 140);
  for (int32_t x : {232, 233}) EXPECT_GT(Blue(game_.Pixel(x, 202)), 200);  // the white rim
  EXPECT_EQ(game_.Pixel(205, 205) & 0xFFFFFF00u, 0u);                      // outside the disc
  EXPECT_EQ(game_.Pixel(400, 200), 0xFF0000FFu);
  EXPECT_EQ(game_.Pixel(393, 193), 0x800000FFu);  // the body's dark edge
  EXPECT_TRUE(Greenish(game_.Pixel(416, 200)));
  EXPECT_TRUE(Greenish(game_.Pixel(422, 202)));

  // The second frame stands the bar upright; half way through its wave the arm points along the
  // vertical.
  Show(1, 30);
  EXPECT_TRUE(Blueish(game_.Pixel(232, 212)));
  EXPECT_FALSE(Blueish(game_.Pixel(212, 232)));
  EXPECT_FALSE(Greenish(game_.Pixel(420, 200)));
  EXPECT_TRUE(Greenish(game_.Pixel(408, 216)) || Greenish(game_.Pixel(408, 184)));

  // The third frame shows the disc through a diamond: its yellow centre stays, the corners of its
  // box go.
  Show(2, 0);
  const uint32_t centre = game_.Pixel(232, 232);
  EXPECT_GT(Red(centre), 240);
  EXPECT_GT(Green(centre), 240);
  EXPECT_EQ(Blue(centre), 0);
  EXPECT_EQ(game_.Pixel(212, 212) & 0xFFFFFF00u, 0u);
  EXPECT_GT(Red(game_.Pixel(232, 212)), 240);
}

}  // namespace
