// The instance walls played in the real game: each shape is painted once by the first player's
// collision body (burst, flash, shown, counted down), makes its appearance effects on its first
// visible Draw, answers bullet instances with a flash and two sparks in every step of contact, keeps
// the global count of unpainted walls exact through painting, destruction and the end of the room,
// and the round walls push the first player out of themselves.
#include <gtest/gtest.h>

#include "WallRoom.h"
#include "function/Function_Game.h"

namespace {

using InstanceWalls = gametest::WallRoom;

struct Shape {
  const char* object;
  double x, y;        // the wall's position
  double cx, cy;      // where its effects appear
  int32_t fades;      // obj_wallFade marks of the first painted Draw
  const char* flash;  // the paint flash
  double flashSize, flashGrowMax;
  const char* bulletFlash;         // on the unpainted wall
  const char* paintedBulletFlash;  // on the painted wall
  double bulletFlashSize;          // 0: the flash keeps its own size
};

const Shape kShapes[] = {
    {"obj_wall", 100, 100, 116, 116, 2, "obj_flashWall", 0, 0, "obj_bulletWall", "obj_flashWall", 0},
    {"obj_circWall64", 400, 200, 400, 200, 0, "obj_flashCircle", 32, 7, "obj_bulletCircle", "obj_flashCircle", 0},
    {"obj_circWall128", 800, 400, 800, 400, 0, "obj_flashCircle", 64, 4, "obj_bulletCircle", "obj_flashCircle", 64},
};

TEST_F(InstanceWalls, TheBodyPaintsEachShapeOnce) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.object);
    SetUp();
    CInstance* wall = Make(s.object, s.x, s.y);
    EXPECT_EQ(Total(), 1);
    EXPECT_EQ(game_.Real(wall, "visible"), 0);
    game_.Run(1);
    EXPECT_EQ(game_.Real(wall, "painted"), 0);  // nothing touches it yet
    EXPECT_EQ(game_.Count("obj_wallParticles"), 0);

    Body(s.cx, s.cy);
    int32_t voices = VoicesStartedBy([&] { game_.Run(1); });
    EXPECT_EQ(game_.Real(wall, "painted"), 1);
    EXPECT_EQ(game_.Real(wall, "visible"), 1);
    EXPECT_EQ(game_.Real(wall, "image_index"), 1);
    EXPECT_EQ(game_.Real(wall, "drawn"), 1);
    EXPECT_EQ(Total(), 0);
    // The paint burst and the appearance burst of the Draw in the same frame.
    EXPECT_EQ(game_.Count("obj_wallParticles"), 20);
    EXPECT_EQ(game_.Count(s.flash), 2);
    EXPECT_EQ(game_.Count("obj_wallFade"), s.fades);
    for (CInstance* p : game_.Instances("obj_wallParticles")) {
      EXPECT_NEAR(game_.Real(p, "x"), s.cx, 0.001);
      EXPECT_NEAR(game_.Real(p, "y"), s.cy, 0.001);
    }
    if (s.flashSize > 0) {
      CInstance* paintFlash = game_.Instances(s.flash).front();
      EXPECT_EQ(game_.Real(paintFlash, "size"), s.flashSize);
      EXPECT_EQ(game_.Real(paintFlash, "growMax"), s.flashGrowMax);
      EXPECT_EQ(game_.Real(game_.Find(game_.Real(wall, "a")), "growMax"), 7);  // the appearance flash
    }
    // The paint sound, and the appearance sound for a roll of at most 500.
    EXPECT_EQ(voices, game_.Real(wall, "f") <= 500 ? 2 : 1);

    // Resting on the wall changes nothing more.
    const int32_t particles = game_.Count("obj_wallParticles");
    voices = VoicesStartedBy([&] { game_.Run(5); });
    EXPECT_EQ(voices, 0);
    EXPECT_EQ(Total(), 0);
    EXPECT_LE(game_.Count("obj_wallParticles"), particles);
    ExpectNoErrors();
  }
}

TEST_F(InstanceWalls, TheSquareWallsPaintPitchStaysWithItsSound) {
  CInstance* wall = Make("obj_wall", 100, 100);
  Body(110, 110);
  game_.Run(1);
  const double sound = game_.Real(wall, "j");
  EXPECT_GE(sound, 0);
  EXPECT_LE(sound, 7);
  const double pitch = game_.Call("audio_sound_get_pitch", {sound});
  EXPECT_GE(pitch, 0.75);
  EXPECT_LE(pitch, 2);
  game_.Call("audio_sound_pitch", {sound, 1});
}

TEST_F(InstanceWalls, BulletsMakeAFlashAndTwoSparksInEveryStepOfContact) {
  for (const Shape& s : kShapes) {
    for (bool painted : {false, true}) {
      SCOPED_TRACE(std::string(s.object) + (painted ? " painted" : " unpainted"));
      SetUp();
      CInstance* wall = Make(s.object, s.x, s.y);
      if (painted) game_.Set(wall, "painted", 1);
      CInstance* bullet = Bullet(s.cx + 3, s.cy - 2);
      game_.Run(3);
      // Three steps, each one flash at the wall and two sparks at the bullet; the bullet flies on. The
      // square's jolt lives three drawn frames, so the first is gone by the third step's end.
      const char* flash = painted ? s.paintedBulletFlash : s.bulletFlash;
      ASSERT_EQ(game_.Count(flash), std::string(flash) == "obj_bulletWall" ? 2 : 3);
      EXPECT_EQ(game_.Count("obj_wallParticles"), 6);
      EXPECT_EQ(game_.Count("obj_projectileParent"), 1);
      EXPECT_EQ(game_.Real(wall, "visible"), 0);  // a bullet does not show the wall
      CInstance* f = game_.Instances(flash).front();
      EXPECT_NEAR(game_.Real(f, "x"), s.cx, 1.5);  // a painted square's flash drifts
      const bool square = std::string(s.object) == "obj_wall";
      EXPECT_EQ(game_.Real(f, "growRate"), square ? (painted ? 0.5 : 0.25) : 0.5);
      EXPECT_EQ(game_.Real(f, "growMax"), square ? (painted ? 1.5 : 0.5) : 2);
      if (!square && painted) EXPECT_EQ(game_.Real(f, "bullet"), 1);
      if (s.bulletFlashSize > 0) EXPECT_EQ(game_.Real(f, "size"), s.bulletFlashSize);
      if (square && painted) EXPECT_LE(std::abs(game_.Real(f, "hspeed")), 0.5);
      for (CInstance* spark : game_.Instances("obj_wallParticles")) {
        EXPECT_NEAR(game_.Real(spark, "x"), game_.Real(bullet, "x"), 3);  // where the bullet was
        EXPECT_EQ(game_.Real(spark, "color"), game_.GlobalReal("bulletColor"));
        EXPECT_EQ(game_.Real(spark, "alphaDecrease"), -0.2);
        EXPECT_LE(std::abs(game_.Real(spark, "hspeed")), 1);
      }
      EXPECT_EQ(game_.Real(wall, "painted"), painted ? 1 : 0);
      ExpectNoErrors();
    }
  }
}

TEST_F(InstanceWalls, TheCounterStaysExactThroughDestructionAndTheRoomsEnd) {
  game_.SetGlobal("totalUnpaintedObjects", 5);  // from an earlier room
  std::vector<CInstance*> walls;
  for (const Shape& s : kShapes) walls.push_back(Make(s.object, s.x, s.y));
  EXPECT_EQ(Total(), 8);
  Body(416, 216);  // paints the small round wall
  game_.Run(1);
  EXPECT_EQ(Total(), 7);

  // Destroying a painted wall leaves the counter; an unpainted one is taken off.
  F_InstanceDestroy(walls[1]);
  EXPECT_EQ(Total(), 7);
  F_InstanceDestroy(walls[0]);
  EXPECT_EQ(Total(), 6);
  EXPECT_EQ(game_.Count("obj_wallFade"), 1);  // the square wall's destruction mark
  EXPECT_EQ(game_.Count("obj_flashWall"), 1);

  // The room's end takes the unpainted walls off, once.
  for (const Shape& s : kShapes) Make(s.object, s.x, s.y + 300);
  EXPECT_EQ(Total(), 9);
  ASSERT_TRUE(game_.Start("room_player_test"));
  EXPECT_EQ(Total(), 5);
  EXPECT_EQ(game_.Count("obj_wallParent"), 0);
}

TEST_F(InstanceWalls, TheRoundWallsPushTheFirstPlayerOutWhileTheBodyTouches) {
  struct Case {
    const char* object;
    double sideX, sideY;  // the side of the wall the player touches
    double moveSpeed;
  };
  // The player's mask is a disc of radius 8; 4 pixels inside the wall's rim it overlaps the wall, a
  // move of moveSpeed away from the wall frees it and a move towards the wall does not.
  const Case cases[] = {{"obj_circWall64", 1, 0, 4},  {"obj_circWall64", -1, 0, 4}, {"obj_circWall64", 0, 1, 4},
                        {"obj_circWall64", 0, -1, 4}, {"obj_circWall64", 1, 0, 0},  {"obj_circWall128", 1, 0, 4},
                        {"obj_circWall128", 0, -1, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.object) + " " + std::to_string(k.sideX) + "," + std::to_string(k.sideY) + " speed " +
                 std::to_string(k.moveSpeed));
    SetUp();
    const double reach = (std::string(k.object) == "obj_circWall64" ? 32 : 64) + 4;
    CInstance* wall = Make(k.object, 640, 360);
    CInstance* player = MakePlayer(640 + k.sideX * reach, 360 + k.sideY * reach);
    game_.Set(player, "moveSpeed", k.moveSpeed);
    for (int32_t step = 1; step <= 2; ++step) {
      game_.Run(1);
      // Each step of contact moves it out by moveSpeed, away from the wall.
      const double out = std::min(step * k.moveSpeed, 4.0);
      EXPECT_EQ(game_.Real(player, "x"), 640 + k.sideX * (reach + out)) << step;
      EXPECT_EQ(game_.Real(player, "y"), 360 + k.sideY * (reach + out)) << step;
    }
    EXPECT_EQ(game_.Real(wall, "painted"), 1);
    EXPECT_EQ(Total(), 0);
  }
}

TEST_F(InstanceWalls, ShownWallsAreDrawnInThePaletteColours) {
  CInstance* square = Make("obj_wall", 200, 200);
  CInstance* small = Make("obj_circWall64", 600, 200);
  Make("obj_circWall128", 900, 400);
  Body(210, 210);
  Body(900, 400);
  game_.Set(small, "visible", 1);  // shown, not painted
  game_.Run(1);
  EXPECT_EQ(game_.Real(square, "painted"), 1);
  game_.Run(240);  // the paints' fades, flashes and particles are over
  const uint32_t painted = OnScreen("wallPaintedColor"), wall = OnScreen("wallColor"), back = OnScreen("bgColor");
  struct Probe {
    int32_t x, y;
    uint32_t colour;
  };
  const Probe probes[] = {
      {216, 216, painted}, {202, 230, painted}, {236, 216, back},  // the filled 32 x 32 square
      {600, 200, wall},    {625, 200, wall},    {600, 236, back},  // the disc of radius 32
      {900, 400, painted}, {955, 400, painted}, {900, 470, back},  // the disc of radius 64
  };
  for (const Probe& p : probes) EXPECT_EQ(game_.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

}  // namespace
