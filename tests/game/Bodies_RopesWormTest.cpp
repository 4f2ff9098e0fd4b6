// The snake ropes played in the egg room and the worm played in the second dark room: the rope
// points follow the first body as chains of lerps, freeze under the left shoulder button and end
// (leaving the long rope's collision body) when the snake flag is cleared or the first body is gone;
// the worm's chain settles behind a resting head, it eats music pieces, is pushed back into the
// view and out of shadow walls, and is drawn as a black square in that room.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameRoom.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

constexpr int32_t kShoulderL = 32773;
constexpr int32_t kKeyRight = 39, kKeyDown = 40, kKeyA = 65, kKeyD = 68, kKeyS = 83;

// ---- The snake ropes ----

class SnakeRopes : public GameRoom {
 protected:
  // The egg room with its placed first body turned into the snake form, as the room's creation
  // code does; the ropes are made by the body's first step.
  void EnterEggRoom() {
    EnterRoom("room_egg_large");
    first_ = game_.First("obj_player");
    game_.Set(first_, "snake", 1);
    game_.Set(first_, "player2_powerup", 1);
    game_.Set(first_, "moveSpeed", 3);
    game_.Run(1);
    ASSERT_EQ(game_.Count("obj_snakeBody"), 1);
    ASSERT_EQ(game_.Count("obj_snakeBody22"), 1);
    ASSERT_EQ(RoomSpeed(), 60);
  }
  double RoomSpeed() const { return game_.Real(first_, "room_speed"); }
  struct Points {
    std::vector<double> x, y;
  };
  Points Read(CInstance* rope) const {
    Points p;
    const int32_t n = int32_t(game_.Real(rope, "maxCoords"));
    for (int32_t i = 0; i < n; ++i) {
      p.x.push_back(game_.Real(rope, "pointX", i));
      p.y.push_back(game_.Real(rope, "pointY", i));
    }
    return p;
  }
  // The rope one step on: the head on the body, every later point closing the fraction f of its gap
  // to the point before it, head to tail.
  static Points Lerped(Points p, double headX, double headY, double f) {
    p.x[5] = headX;
    p.y[5] = headY;
    for (size_t i = 6; i < p.x.size(); ++i) {
      p.x[i] += (p.x[i - 1] - p.x[i]) * f;
      p.y[i] += (p.y[i - 1] - p.y[i]) * f;
    }
    return p;
  }

  CInstance* first_ = nullptr;
};

TEST_F(SnakeRopes, RopePointsAreTheLerpChainsBehindTheFirstBody) {
  EnterEggRoom();
  // Where the room placed the first body: the points before the head stay there.
  const double startX = game_.Real(first_, "x"), startY = game_.Real(first_, "y");
  CInstance* slow = game_.First("obj_snakeBody");
  CInstance* quick = game_.First("obj_snakeBody22");
  EXPECT_EQ(game_.Real(slow, "maxCoords"), 360);
  EXPECT_EQ(game_.Real(quick, "maxCoords"), 60);
  // Around a corner: right, then down, then left.
  const std::vector<ReplayStep> moves = {{25, KeysHeld({kKeyD})}, {20, KeysHeld({kKeyS})}, {15, KeysHeld({kKeyA})}};
  for (const ReplayStep& move : moves) {
    for (int32_t frame = 0; frame < move.frames; ++frame) {
      const Points slowBefore = Read(slow), quickBefore = Read(quick);
      game_.Run(1, move.input);
      const double hx = game_.Real(first_, "x"), hy = game_.Real(first_, "y");
      // The ropes step once a frame, their fractions made of the room's speed (60, as the global
      // controller sets it), while the body moves twice a frame.
      const Points slowWant = Lerped(slowBefore, hx, hy, 5.0 / RoomSpeed()),
                   quickWant = Lerped(quickBefore, hx, hy, 20.0 / RoomSpeed());
      const Points slowGot = Read(slow), quickGot = Read(quick);
      for (size_t i = 0; i < slowGot.x.size(); ++i) {
        ASSERT_NEAR(slowGot.x[i], slowWant.x[i], 1e-9) << "long rope point " << i;
        ASSERT_NEAR(slowGot.y[i], slowWant.y[i], 1e-9) << "long rope point " << i;
      }
      for (size_t i = 0; i < quickGot.x.size(); ++i) {
        ASSERT_NEAR(quickGot.x[i], quickWant.x[i], 1e-9) << "short rope point " << i;
        ASSERT_NEAR(quickGot.y[i], quickWant.y[i], 1e-9) << "short rope point " << i;
      }
    }
  }
  // The points before the head never move.
  EXPECT_EQ(game_.Real(slow, "pointX", 0), startX);
  EXPECT_EQ(game_.Real(quick, "pointY", 4), startY);
  ExpectNoErrors();
}

TEST_F(SnakeRopes, TheLeftShoulderFreezesTheRopesButNotTheirHeads) {
  EnterEggRoom();
  CInstance* quick = game_.First("obj_snakeBody22");
  game_.Run(10, Stick(1, 0));
  Input frozen = Stick(1, 0);
  frozen.padButtons = {kShoulderL};
  game_.Run(1, frozen);
  const Points held = Read(quick);
  game_.Run(10, frozen);
  const Points later = Read(quick);
  EXPECT_EQ(later.x[5], game_.Real(first_, "x"));
  EXPECT_GT(later.x[5], held.x[5]);
  for (size_t i = 6; i < later.x.size(); ++i) EXPECT_EQ(later.x[i], held.x[i]) << i;
  // Released, the rope catches up at its usual rate.
  game_.Run(1, Stick(1, 0));
  EXPECT_NEAR(Read(quick).x[6], later.x[6] + (game_.Real(first_, "x") - later.x[6]) * (20.0 / RoomSpeed()), 1e-9);
  ExpectNoErrors();
}

TEST_F(SnakeRopes, RopesEndAndTheLongRopesCollisionBodyStays) {
  const struct {
    const char* name;
    bool removeFirstBody;  // else the snake flag is cleared
  } cases[] = {{"the snake flag cleared", false}, {"the first body gone", true}};
  for (const auto& c : cases) {
    EnterEggRoom();
    // The first body's own collision body and the long rope's.
    ASSERT_EQ(game_.Count("obj_body"), 2) << c.name;
    const double ropeBodyId = game_.Real(game_.First("obj_snakeBody"), "body");
    ASSERT_NE(game_.Find(ropeBodyId), nullptr) << c.name;
    game_.Run(5, Stick(1, 0));
    // The rope's last full step puts its body on the first body.
    double lastX = game_.Real(first_, "x"), lastY = game_.Real(first_, "y");
    if (c.removeFirstBody) {
      // Without a first body its position reads as the room's origin: the rope's last step puts
      // its collision body there.
      Command_InstanceDestroy(first_);
      lastX = lastY = 0;
    } else {
      game_.Set(first_, "snake", 0);
      lastX = game_.Real(first_, "x");
      lastY = game_.Real(first_, "y");
    }
    game_.Run(1);
    EXPECT_EQ(game_.Count("obj_snakeBody"), 0) << c.name;
    EXPECT_EQ(game_.Count("obj_snakeBody22"), 0) << c.name;
    // The rope has no Destroy event: its collision body lives on, visible, where it was left.
    ASSERT_EQ(game_.Count("obj_body"), 2) << c.name;
    CInstance* ropeBody = game_.Find(ropeBodyId);
    ASSERT_NE(ropeBody, nullptr) << c.name;
    EXPECT_EQ(game_.Real(ropeBody, "visible"), 1) << c.name;
    EXPECT_NEAR(game_.Real(ropeBody, "x"), lastX, 1e-4) << c.name;
    EXPECT_NEAR(game_.Real(ropeBody, "y"), lastY, 1e-4) << c.name;
    EXPECT_TRUE(game_.Errors().messages.empty()) << c.name << ": " << game_.Errors().messages.front();
  }
}

// ---- The worm ----

class Worm : public GameRoom {
 protected:
  // A dark room with its placed worm: the second brain room, with its music pieces, or the hard
  // ending's worm level, with its shadow walls, where the worm keeps to the view and shows itself.
  static constexpr const char* kPiecesRoom = "room_brain_exploration_2";
  static constexpr const char* kWallsRoom = "room_brain_exploration_3";
  void EnterDarkRoom(const char* room) {
    EnterRoom(room);
    worm_ = game_.First("obj_player_worm");
    body_ = game_.Find(game_.Real(worm_, "worm_body"));
    ASSERT_NE(body_, nullptr);
  }
  CInstance* Caster(int32_t i) const { return game_.Find(game_.Real(body_, "shadow_body", i)); }
  double CasterX(int32_t i) const { return game_.Real(Caster(i), "x"); }
  double CasterY(int32_t i) const { return game_.Real(Caster(i), "y"); }

  CInstance* worm_ = nullptr;
  CInstance* body_ = nullptr;
};

TEST_F(Worm, BehindARestingHeadTheChainSettlesAtItsSpacings) {
  EnterDarkRoom(kPiecesRoom);
  // The room's code for the placed worm has lengthened its body by twenty segments.
  EXPECT_EQ(game_.Real(body_, "maxCoords"), 28);
  const double hx = game_.Real(worm_, "x"), hy = game_.Real(worm_, "y");
  game_.Run(300);
  // The first segment's caster shows its first pull, 88/9 from the head; its point ends each step
  // at 92/9, where the two pulls balance; the next caster is 8 from it.
  auto from = [](double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); };
  EXPECT_NEAR(from(hx, hy, CasterX(6), CasterY(6)), 88.0 / 9, 1e-3);
  EXPECT_NEAR(from(hx, hy, game_.Real(body_, "pointX", 6), game_.Real(body_, "pointY", 6)), 92.0 / 9, 1e-6);
  EXPECT_NEAR(from(CasterX(6), CasterY(6), CasterX(7), CasterY(7)), 8, 1e-3);
  EXPECT_EQ(game_.Real(game_.Find(game_.Real(body_, "shadow_head")), "x"), hx);
  // The casters before the head sleep, deactivated: the room's active small casters are the
  // segments' (the head's is a larger one outside the worm level).
  EXPECT_EQ(game_.Count("obj_shadowcaster_8"), 28 - 6);
  EXPECT_EQ(game_.Count("obj_shadowcaster_16"), 1);
  ExpectNoErrors();
}

// In the second brain room the notes sound low.
TEST_F(Worm, EatingAMusicPieceSoundsANoteAndGrowsATail) {
  EnterDarkRoom(kPiecesRoom);
  const int32_t pieces = game_.Count("obj_music_piece");
  // The piece placed at (672, 480): a little to the right, then down.
  game_.Run(8, KeysHeld({kKeyRight}));
  for (int32_t i = 0; i < 80 && game_.Count("obj_music_piece") == pieces; ++i) game_.Run(1, KeysHeld({kKeyDown}));
  ASSERT_EQ(game_.Count("obj_music_piece"), pieces - 1);
  EXPECT_EQ(game_.Real(body_, "maxCoords"), 29);
  CInstance* note = game_.First("obj_growing_note");
  EXPECT_EQ(game_.Real(note, "x"), 672);
  EXPECT_EQ(game_.Real(note, "color"), 16777215);
  EXPECT_GE(game_.Real(note, "pitch"), 0.2);
  EXPECT_LE(game_.Real(note, "pitch"), 0.4);
  CInstance* tail = Caster(28);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(game_.Real(tail, "player"), 1);
  // The tail starts where the body was made and closes on the chain from there.
  EXPECT_EQ(game_.Real(body_, "pointX", 28), game_.Real(body_, "x"));
  ExpectNoErrors();
}

TEST_F(Worm, ItIsPushedBackIntoTheViewAndOutOfShadowWalls) {
  const struct {
    const char* name;
    double x, y;          // placed at
    double wantX, wantY;  // one step later, without input
  } cases[] = {
      {"past the right edge by its half square", 1277, 360, 1273, 360},
      {"on the right edge", 1276, 360, 1276, 360},
      {"past the left edge", -1, 360, 3, 360},
      {"past the bottom edge", 640, 717, 640, 713},
      // The row of shadow walls from (288, 224) spans to 416, 256.
      {"below a shadow wall, overlapping it", 304, 258, 304, 262},
      {"right of a shadow wall, overlapping it", 418, 240, 422, 240},
      {"inside a shadow wall", 304, 240, 304, 240},
  };
  for (const auto& c : cases) {
    EnterDarkRoom(kWallsRoom);
    game_.Set(worm_, "x", c.x);
    game_.Set(worm_, "y", c.y);
    game_.Run(1);
    EXPECT_EQ(game_.Real(worm_, "x"), c.wantX) << c.name;
    EXPECT_EQ(game_.Real(worm_, "y"), c.wantY) << c.name;
    ExpectNoErrors();
  }
}

TEST_F(Worm, InTheOutlinedRoomItIsABlackSquare) {
  EnterDarkRoom(kWallsRoom);
  // The room's own darkness (the light map and the fade from black) and the dark squares of the
  // worm's shadow casters are left out of this picture.
  for (const char* lighting : {"obj_light_control", "obj_lightmap"})
    for (CInstance* i : game_.Instances(lighting)) Command_InstanceDestroy(i);
  for (CInstance* caster : game_.Instances("obj_shadowcaster")) game_.Set(caster, "visible", 0);
  // The global controller paints the background in the palette's colour while it blends the palette
  // after the room start; the picture is taken once the blend is over.
  RunUntilPaletteSettled();
  game_.SetBuiltIn("background_colour", 0xFFFFFF);
  game_.Run(1);
  constexpr uint32_t kBlack = 0x000000FFu, kWhite = 0xFFFFFFFFu;
  // The worm stands at (640, 512), where the room's code put it.
  EXPECT_EQ(game_.Pixel(640, 512), kBlack);
  EXPECT_EQ(game_.Pixel(643, 515), kBlack);
  EXPECT_EQ(game_.Pixel(646, 512), kWhite);
  game_.SetBuiltIn("background_colour", 0);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
