// The big turtle played in a level that places it, and the turtle a room places: the big turtle's
// shrink-in, its cells scored by the first body, the panic and the burst a second later, the crush
// by the second body, its room end, its pixels and its walk in the levelless rooster room; the
// room-placed turtle's quarters, panic, crush, its emitter at room end and its pixels.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LevelRoom.h"
#include "room/Room_Command.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"

namespace gametest {
namespace {

constexpr int32_t kBigTurtle = 2;  // the layout's enemy type
constexpr double kTiny = 1e-9;     // `grow` ends its shrink within the runtime's tolerance of 0

class BigTurtle : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    game_.SetGlobal("numParticlePaint", 10);
    game_.SetGlobal("enemyColor", 0x0000FF);
    SetLevelFlowGlobals();
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }
  // A level with the first body at (bx, by) and one big turtle at (x, y), in play; answers it.
  CInstance* TurtleLevel(double x, double y, double bx = 1200, double by = 680) {
    game_.Call("random_set_seed", {1});
    // A wall far from the turtle keeps the level in play when the turtle is gone.
    PlayLevel(Layout().Body(bx, by).Wall(0, 0, 1216, 32, 0).Enemy(0, 0, x, y, kBigTurtle));
    CInstance* turtle = game_.First("obj_bigTurtle_multi");
    EXPECT_NE(turtle, nullptr);
    return turtle;
  }
  void ShrinkIn(CInstance* turtle) {
    for (int32_t f = 0; f < 400 && game_.Real(turtle, "grow") > kTiny; ++f) game_.Run(1);
  }
  // Pool bullets in flight, by heading.
  std::multiset<double> Bullets() {
    std::multiset<double> headings;
    CInstance* pool = game_.First("obj_projectile_controller");
    if (!pool) return headings;
    for (int32_t s = 0; s < int32_t(game_.Real(pool, "projs_max")); ++s)
      if (game_.Real(pool, "projs_active", s) == 1) headings.insert(game_.Real(pool, "projs_dir", s));
    return headings;
  }
  // The first body held still at (x, y), its second body free and parked in a corner.
  CInstance* HoldFirst(double x, double y) {
    CInstance* first = game_.First("obj_player");
    game_.Set(first, "x", x);
    game_.Set(first, "y", y);
    return first;
  }
};

TEST_F(BigTurtle, TheOuterCellsAreScoredThenTheShellBurstsASecondLater) {
  CInstance* turtle = TurtleLevel(400, 200);
  ASSERT_NE(turtle, nullptr);
  EXPECT_EQ(game_.Real(turtle, "max_grid"), 28);
  EXPECT_EQ(game_.Real(turtle, "sprite_width"), 256);
  // A body on a cell during the shrink-in scores nothing.
  game_.Set(turtle, "speed", 0);
  HoldFirst(game_.Real(turtle, "x") + 8, game_.Real(turtle, "y") + 8);
  game_.Run(10);
  EXPECT_EQ(game_.Real(turtle, "shellScored", 0), 0);
  EXPECT_EQ(game_.Real(turtle, "wallsDestroyed"), 0);
  HoldFirst(1200, 680);
  ShrinkIn(turtle);
  EXPECT_EQ(game_.Real(turtle, "wallsDestroyed"), 4);  // the inner four count from the first step
  // The first body visits every outer cell, held still there for a step.
  const double pitch = game_.Real(turtle, "pitch"), pitchStep = game_.Real(turtle, "pitchStep");
  int32_t scored = 0;
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 4; ++c) {
      if (r >= 1 && r <= 2 && c >= 1 && c <= 2) continue;
      const double x = game_.Real(turtle, "x") + 64 * c + 32, y = game_.Real(turtle, "y") + 64 * r + 32;
      HoldFirst(x, y);
      game_.Set(turtle, "mode", 3);  // no charge while it is visited
      game_.Run(1);
      ++scored;
      EXPECT_EQ(game_.Real(turtle, "shellScored", c * 32000 + r), 1) << c << "," << r;
    }
  HoldFirst(1200, 680);
  EXPECT_NEAR(game_.Real(turtle, "pitch"), pitch + scored * pitchStep, 1e-9);
  EXPECT_EQ(game_.Real(turtle, "wallsDestroyed"), 16);
  EXPECT_EQ(game_.Real(turtle, "panic"), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(turtle, "panic"), 1);
  const double emitter = game_.Real(turtle, "s_emit");
  const std::multiset<double> before = Bullets();
  // A second later by the turtle's alarm, which counts the level's frames: 60 a second.
  game_.Run(59);
  EXPECT_EQ(game_.Count("obj_bigTurtle_multi"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_bigTurtle_multi"), 0);  // the burst, then the end
  std::multiset<double> burst = Bullets();
  for (double h : before)
    if (burst.count(h)) burst.erase(burst.find(h));
  std::multiset<double> eighteen;
  for (int32_t i = 0; i < 18; ++i) eighteen.insert(i * 20);
  EXPECT_EQ(burst, eighteen);
  EXPECT_EQ(game_.Call("audio_emitter_exists", {emitter}), 0);
  ExpectNoErrors();
}

// The turtle panics at sixteen scored cells, whatever its shell's cell count: the count runs over the
// 4 x 4 cells and stops at the shell's count, so a shell of three columns never panics, one of five
// panics with the sixteen of the 4 x 4 scored, and one of three counts its fourth column too.
TEST_F(BigTurtle, SixteenScoredCellsPanicWhateverTheShellsWidth) {
  struct Case {
    const char* name;
    double columns;     // shellWidth
    int32_t scoredCol;  // the cells of the columns up to this one scored, and of the last column
    double counted;
    bool panics;
  };
  const Case cases[] = {
      {"four columns, all scored", 4, 3, 16, true},
      {"three columns, all sixteen scored: the count stops at twelve", 3, 3, 12, false},
      {"three columns, the fourth column scored too", 3, -1, 8, false},
      {"five columns, the sixteen of the 4 x 4 scored", 5, 3, 16, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CInstance* turtle = TurtleLevel(400, 200);
    ASSERT_NE(turtle, nullptr);
    ShrinkIn(turtle);
    game_.Set(turtle, "shellWidth", k.columns);
    for (const char* still : {"moveSpeed", "speed"}) game_.Set(turtle, still, 0);
    game_.Set(turtle, "mode", 3);
    for (int32_t r = 0; r < 4; ++r)
      for (int32_t c = 0; c < 4; ++c)
        if (c <= k.scoredCol || c == 3) game_.Set(turtle, "shellScored", 1, c * 32000 + r);
    const double imageSpeed = game_.Real(turtle, "image_speed");
    game_.Run(3);
    EXPECT_EQ(game_.Real(turtle, "wallsDestroyed"), k.counted);
    EXPECT_EQ(game_.Real(turtle, "panic"), k.panics ? 1 : 0);
    if (k.panics)
      EXPECT_LT(game_.Real(turtle, "image_speed"), imageSpeed);
    else
      EXPECT_EQ(game_.Real(turtle, "image_speed"), imageSpeed);
  }
  ExpectNoErrors();
}

TEST_F(BigTurtle, TheSecondBodyCrushesOnlyACompleteShell) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    CInstance* turtle = TurtleLevel(400, 200);
    ASSERT_NE(turtle, nullptr);
    ShrinkIn(turtle);
    if (complete)
      for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c) game_.Set(turtle, "shellScored", 1, c * 32000 + r);
    game_.Run(1);
    CInstance* level = game_.First("obj_level_controller");
    const double enemies = game_.Real(level, "enemy_count");
    CInstance* first = game_.First("obj_player");
    game_.Set(first, "player2_powerup", 1);
    CInstance* second = game_.Find(game_.Real(first, "player2"));
    ASSERT_NE(second, nullptr);
    game_.SetText(second, "state", "free");
    game_.Set(second, "x", game_.Real(turtle, "x") + 128);
    game_.Set(second, "y", game_.Real(turtle, "y") + 128);
    game_.Run(1);
    EXPECT_EQ(game_.Count("obj_bigTurtle_multi"), complete ? 0 : 1);
    EXPECT_EQ(game_.Real(level, "enemy_count"), complete ? enemies - 1 : enemies);
  }
  ExpectNoErrors();
}

// The walk back from more than 650 pixels from its start does not depend on the first body: with
// both bodies gone (the level kept in play) a turtle far from its start still turns to walk back to
// the point halfway there.
TEST_F(BigTurtle, WithoutABodyAFarTurtleStillWalksBack) {
  CInstance* turtle = TurtleLevel(400, 200);
  ASSERT_NE(turtle, nullptr);
  ShrinkIn(turtle);
  for (const char* body : {"obj_player", "obj_player2"})
    for (CInstance* i : game_.Instances(body)) Command_InstanceDestroy(i);
  // Inside the roaming area and the room margin, its centre about 820 pixels from its start.
  game_.Set(turtle, "x", 1000);
  game_.Set(turtle, "y", 450);
  for (const char* still : {"moveSpeed", "speed", "counter", "mode"}) game_.Set(turtle, still, 0);
  game_.SetGlobal("gameState", "active");
  game_.Run(1);
  EXPECT_EQ(game_.Real(turtle, "mode"), 4);
  EXPECT_EQ(game_.Real(turtle, "x_goal"), (1000 + 400) * 0.5);
  EXPECT_EQ(game_.Real(turtle, "y_goal"), (450 + 200) * 0.5);
  ExpectNoErrors();
}

// The first body dies reaching the centre area, from 3/8 to 5/8 of the shell across its width and
// down its height.
TEST_F(BigTurtle, TheFirstBodyDiesInTheCentreOfTheShell) {
  struct Case {
    const char* name;
    double rows;    // shellHeight
    double dx, dy;  // the body from the turtle's origin
    bool dies;
  };
  const Case cases[] = {
      {"at the centre", 4, 128, 128, true},
      {"above the centre area", 4, 128, 64, false},
      {"left of the centre area", 4, 64, 128, false},
      {"a shell of two rows: its centre area is higher", 2, 128, 64, true},
  };
  for (const Case& k : cases) {
    CInstance* turtle = TurtleLevel(400, 200);
    ASSERT_NE(turtle, nullptr);
    ShrinkIn(turtle);
    game_.Set(turtle, "shellHeight", k.rows);
    for (const char* still : {"moveSpeed", "speed"}) game_.Set(turtle, still, 0);
    CInstance* first = game_.First("obj_player");
    game_.Set(first, "player2_powerup", 0);
    const double life = game_.Real(first, "life");
    HoldFirst(game_.Real(turtle, "x") + k.dx, game_.Real(turtle, "y") + k.dy);
    game_.Run(1);
    EXPECT_EQ(game_.Real(first, "life"), k.dies ? life - 1 : life) << k.name;
  }
  ExpectNoErrors();
}

TEST_F(BigTurtle, TheRoomEndReleasesTheEmitterAndLeavesTheTotal) {
  CInstance* turtle = TurtleLevel(400, 200);
  ASSERT_NE(turtle, nullptr);
  const double emitter = game_.Real(turtle, "s_emit");
  EXPECT_EQ(game_.Call("audio_emitter_exists", {emitter}), 1);
  const double total = game_.GlobalReal("totalEnemies");
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_player_test"));
  EXPECT_EQ(game_.Call("audio_emitter_exists", {emitter}), 0);
  EXPECT_EQ(game_.GlobalReal("totalEnemies"), total - 1);
  ExpectNoErrors();
}

// Unscored cells are filled in the wall colour, the inner (scored) ones outlined, and the core filled
// in the enemy colour: the colours the palette gives at the time, drawn in the plain blend mode of
// the palettes that use it.
TEST_F(BigTurtle, CellsAndCoreAreDrawnOnTheScreen) {
  CInstance* turtle = TurtleLevel(400, 200);
  ASSERT_NE(turtle, nullptr);
  ShrinkIn(turtle);
  for (CInstance* i : game_.Instances("obj_flashWall")) Command_InstanceDestroy(i);
  for (CInstance* i : game_.Instances("obj_wallParticles")) Command_InstanceDestroy(i);
  game_.Set(turtle, "speed", 0);
  game_.Set(turtle, "mode", 3);
  game_.Set(turtle, "moveSpeed", 0);
  game_.SetGlobal("global_blend_mode", 0);
  game_.Run(1);
  const int32_t x = int32_t(game_.Real(turtle, "x") + 0.5), y = int32_t(game_.Real(turtle, "y") + 0.5);
  auto rgb = [](uint32_t p) { return p >> 8; };
  // The game's colours are blue-green-red.
  auto screen = [](double colour) {
    const uint32_t c = uint32_t(colour);
    return (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
  };
  const uint32_t wall = screen(game_.GlobalReal("wallColor")), enemy = screen(game_.GlobalReal("enemyColor"));
  EXPECT_EQ(rgb(game_.Pixel(x + 32, y + 32)), wall);     // an outer cell, filled
  EXPECT_EQ(rgb(game_.Pixel(x + 128, y + 128)), enemy);  // the core, in the enemy colour
  EXPECT_NE(rgb(game_.Pixel(x + 80, y + 80)), wall);     // inside an inner cell: only its outline
  ExpectNoErrors();
}

// The levelless rooster room has no level controller and no walls: a big turtle there walks its
// probe cells, finds nothing and makes no fault. (In the game the rooster's own controller brings
// its enemies; the test puts the turtle there itself.)
TEST_F(BigTurtle, InTheRoosterRoomItWalksWithoutWalls) {
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("rooster"));
  ASSERT_EQ(game_.Count("obj_level_controller"), 0);
  // The rooster's own controller starts play after its pause.
  for (int32_t f = 0; f < 240 && game_.GlobalText("gameState") != "active"; ++f) game_.Run(1);
  ASSERT_EQ(game_.GlobalText("gameState"), "active");
  const double id = game_.Call("instance_create", {1000, 1000, double(game_.Object("obj_bigTurtle_multi"))});
  ASSERT_NE(game_.Find(id), nullptr);
  game_.Run(400);
  CInstance* turtle = game_.Find(id);
  ASSERT_NE(turtle, nullptr);
  EXPECT_LE(game_.Real(turtle, "grow"), 0);
  EXPECT_EQ(game_.Real(turtle, "i"), 28);  // every probe walked
  ExpectNoErrors();
}

// ---- The room-placed turtle ----

class PlacedTurtle : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    game_.SetGlobal("numParticlePaint", 10);
    game_.SetGlobal("totalEnemies", 0);
    game_.RemoveLevelLeftovers();
    // A frame in the body's room first: a palette step that an earlier test's level left due (the
    // subtractive switch one step after some palettes) comes there, not in the turtle's room, whose
    // start sets no palette of its own.
    game_.Run(1);
    game_.Call("random_set_seed", {1});
    ASSERT_TRUE(game_.Start("room_placed_turtle"));
    turtle_ = game_.First("obj_turtle");
    ASSERT_NE(turtle_, nullptr);
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }
  void ShrinkIn() {
    for (int32_t f = 0; f < 200 && game_.Real(turtle_, "grow") > kTiny; ++f) game_.Run(1);
  }
  void Hold(double x, double y) {
    CInstance* first = game_.First("obj_player");
    game_.Set(first, "x", x);
    game_.Set(first, "y", y);
  }
  CInstance* turtle_ = nullptr;
};

TEST_F(PlacedTurtle, QuartersArePaintedThenTheShellPanicsAndTheSecondBodyCrushesIt) {
  EXPECT_EQ(game_.GlobalReal("totalEnemies"), 1);
  ShrinkIn();
  game_.Set(turtle_, "mode", 3);
  for (int32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // The outer corner of quarter k, inside its inset box and outside the centre square.
    Hold(game_.Real(turtle_, "x") + (k % 2 ? 112 : 16), game_.Real(turtle_, "y") + (k / 2 ? 112 : 16));
    game_.Set(turtle_, "speed", 0);
    game_.Run(2);  // the body follows the player in the player's step, after the turtle's
    EXPECT_EQ(game_.Real(turtle_, "shellScored", k), 1);
  }
  Hold(1200, 680);
  // At the room's 60 steps per second the first body runs its step twice a frame, the first time in
  // its Begin Step, before the turtle's step: the turtle counts the fourth quarter and panics in the
  // frame that painted it.
  EXPECT_EQ(game_.Real(turtle_, "wallsDestroyed"), 4);
  EXPECT_EQ(game_.Real(turtle_, "panic"), 1);
  game_.Run(1);
  game_.Run(180);
  EXPECT_EQ(game_.Real(turtle_, "mode"), 2);
  CInstance* first = game_.First("obj_player");
  game_.Set(first, "player2_powerup", 1);
  CInstance* second = game_.Find(game_.Real(first, "player2"));
  ASSERT_NE(second, nullptr);
  game_.SetText(second, "state", "free");
  game_.Set(second, "x", game_.Real(turtle_, "x") + 64);
  game_.Set(second, "y", game_.Real(turtle_, "y") + 64);
  const int32_t particles = game_.Count("obj_wallParticles");
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_turtle"), 0);
  EXPECT_EQ(game_.GlobalReal("totalEnemies"), 0);
  EXPECT_GE(game_.Count("obj_wallParticles"), particles + 40 - 12);
  ExpectNoErrors();
}

// The panic sound is started while sound 43 is raised to 2.7, and setting the sound back to 1 right
// after takes the new voice back with it: the voice plays at 1 and the sound keeps 1.
TEST_F(PlacedTurtle, ThePanicSoundIsTakenBackToItsOwnPitch) {
  ShrinkIn();
  game_.Set(turtle_, "mode", 3);
  game_.Set(turtle_, "speed", 0);
  for (int32_t k = 0; k < 4; ++k) game_.Set(turtle_, "shellScored", 1, k);
  game_.Call("audio_stop_all", {});
  // Voice ids grow by one with every play: the panic voice comes after this one.
  const int32_t before = int32_t(game_.Call("audio_play_sound", {43, 1, 0}));
  ASSERT_GE(before, 400000);
  game_.Call("audio_stop_sound", {double(before)});
  game_.Run(1);
  ASSERT_EQ(game_.Real(turtle_, "panic"), 1);
  std::vector<AudioVoice*> panicVoices;
  for (int32_t v = before + 1; v < before + 200; ++v)
    if (AudioVoice* voice = Audio_FindVoice(v); voice && voice->sound == 43) panicVoices.push_back(voice);
  ASSERT_EQ(panicVoices.size(), 1u);
  float heard = 0;
  kxal::alGetSourcef(AudioVoice_Source(panicVoices[0]), kxal::AL_PITCH, &heard);
  EXPECT_NEAR(heard, 1, 1e-6);
  EXPECT_NEAR(game_.Call("audio_sound_get_pitch", {43}), 1, 1e-6);
  ExpectNoErrors();
}

// A turtle alive when its room ends releases its emitter, so restarts do not pile them up.
TEST_F(PlacedTurtle, TheRoomEndReleasesTheEmitter) {
  const double emitter = game_.Real(turtle_, "s_emit");
  EXPECT_EQ(game_.Call("audio_emitter_exists", {emitter}), 1);
  ASSERT_TRUE(game_.Start("room_player_test"));
  EXPECT_EQ(game_.Call("audio_emitter_exists", {emitter}), 0);
  ExpectNoErrors();
}

// Unpainted quarters are filled in the wall colour, painted ones outlined; the centre is taken away
// from what lies below it.
TEST_F(PlacedTurtle, QuartersAreFilledThenOutlinedAndTheCentreDarkens) {
  ShrinkIn();
  game_.Set(turtle_, "shellScored", 1, 0);
  game_.Set(turtle_, "speed", 0);
  game_.Set(turtle_, "mode", 3);
  for (CInstance* i : game_.Instances("obj_wallParticles")) Command_InstanceDestroy(i);
  game_.Run(1);
  const int32_t x = int32_t(game_.Real(turtle_, "x") + 0.5), y = int32_t(game_.Real(turtle_, "y") + 0.5);
  // The room's palette adds the wall colour to its background.
  ASSERT_EQ(game_.GlobalReal("global_blend_mode"), 1);
  const uint32_t wall = OnScreenAdded("wallColor");
  EXPECT_EQ(game_.Pixel(x + 112, y + 16), wall);                // quarter 1, filled
  EXPECT_EQ(game_.Pixel(x + 16, y + 16), OnScreen("bgColor"));  // quarter 0, painted: its outline only
  EXPECT_NE(game_.Pixel(x + 64, y + 64), wall);                 // the centre, darkened
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
