// The effect objects as play makes them: the fade of a painted wall through its room type's colours
// (also on screen in the first tutorial), the flashes, particles and grow-fades of paints, the bang
// at the end of room_altogether, the notes of room_pingding and room_beautifulmusic, and the dot
// background of room_meditation_multi.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "LevelRoom.h"
#include "io/IO_Gamepad.h"
#include "object/Object_Class.h"

namespace gametest {
namespace {

int32_t Rgb(int32_t r, int32_t g, int32_t b) { return r + g * 256 + b * 65536; }
// The colour of a screen pixel (RGBA, red in the top byte) as a colour value.
int32_t ColourOf(uint32_t pixel) {
  return int32_t(pixel >> 24) + int32_t((pixel >> 16) & 0xFF) * 256 + int32_t((pixel >> 8) & 0xFF) * 65536;
}
// Whether two colours differ by at most `step` in each channel.
bool Near(int32_t a, int32_t b, int32_t step) {
  for (int32_t shift : {0, 8, 16})
    if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > step) return false;
  return true;
}
// The fade's colour table entry for a step count.
int32_t ScheduleEntry(int32_t count) {
  if (count < 7) return 0;
  if (count == 7) return 1;
  return count >= 20 ? 5 : 2 + (count - 8) / 4;
}

class EffectObjects : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    game_.SetGlobal("view_width", 1280);
    game_.SetGlobal("view_height", 720);
    for (const char* flag : {"outline_walls", "room_type", "time_mode", "current_chapter", "current_level"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("numParticlePaint", 10);
  }
  // Leaves the room as a player does from its pause menu: Escape, the cursor moved down to "Exit to
  // Menu" and Enter; the frame that enters the title room has run.
  void ExitByThePauseMenu() {
    constexpr int32_t kEnter = 13, kEscape = 27, kDown = 40, kTitleRoom = 1;
    CInstance* menu = game_.First("obj_pause_control");
    ASSERT_NE(menu, nullptr);
    game_.Run(1, KeysHeld({kEscape}));
    game_.Run(1);
    for (int32_t k = 0; k < 4 && game_.Text(menu, "pos", int32_t(game_.Real(menu, "current_pos"))) != "Exit to Menu";
         ++k) {
      game_.Run(1, KeysHeld({kDown}));
      game_.Run(1);
    }
    game_.Run(1, KeysHeld({kEnter}));
    game_.Run(1);
    ASSERT_EQ(game_.Room(), kTitleRoom);
  }
  // The dot lists (`xx`, `ys`, `dirs`) the dot fields hold, left by the pause menu's exit: none of
  // them remains.
  // The room runs as a player's: the global controller lives on and its Room Start set the speed.
  void ExpectAPlayersRoom() {
    ASSERT_EQ(game_.Count("obj_globalvars"), 1);
    EXPECT_EQ(game_.Real(game_.First("obj_globalvars"), "room_speed"), 60);
  }
  void ExitAndExpectTheirListsFreed(const std::vector<CInstance*>& fields) {
    std::vector<double> lists;
    for (CInstance* field : fields)
      for (const char* list : {"xx", "ys", "dirs"}) lists.push_back(game_.Real(field, list));
    ExitByThePauseMenu();
    for (double list : lists) EXPECT_EQ(game_.Call("ds_exists", {list, 2}), 0) << list;
  }
  // Plays the level until the game has made an instance of the object (at most `frames` frames).
  CInstance* PlayUntil(const char* object, int32_t frames = 240, const Input& input = Input{}) {
    for (int32_t i = 0; i < frames && game_.Count(object) == 0; ++i) game_.Run(1, input);
    return game_.Count(object) > 0 ? game_.First(object) : nullptr;
  }
  // A body beside one wall of the layer's room type, which it paints as play starts.
  CInstance* PaintOne(double type, double x, double y, double roomType = 0) {
    Layout layout;
    layout.Body(640, 360).Wall(0, 0, x, y, type).RoomType(0, roomType);
    EnterLevel(layout);
    return PlayUntil("obj_wallFade");
  }
};

// A painted square's fade takes col[0] for counts 0 to 6, col[1] at 7, then col[2] to col[5] every
// four counts, by the room type's row; it is drawn in the 21 frames after the paint.
TEST_F(EffectObjects, APaintedSquaresFadeStepsThroughItsRoomTypesColours) {
  struct Case {
    double roomType;
    std::vector<int32_t> col;
  };
  const std::vector<int32_t> warm = {16777215,          Rgb(233, 88, 46),   Rgb(244, 244, 155),
                                     Rgb(243, 189, 24), Rgb(241, 241, 116), Rgb(213, 213, 21)};
  const Case cases[] = {
      {0, warm},
      {50, warm},
      {3,
       {Rgb(200, 255, 139), Rgb(49, 153, 139), Rgb(170, 244, 139), Rgb(49, 160, 139), Rgb(140, 237, 139),
        Rgb(49, 175, 139)}},
      {2,
       {Rgb(255, 47, 102), Rgb(112, 21, 47), Rgb(242, 45, 97), Rgb(126, 23, 50), Rgb(234, 43, 94), Rgb(144, 27, 58)}},
      {97, {0, Rgb(152, 152, 152), Rgb(15, 15, 15), Rgb(102, 102, 102), Rgb(12, 12, 12), Rgb(65, 65, 65)}},
  };
  for (const Case& c : cases) {
    CInstance* fade = PaintOne(0, 680, 344, c.roomType);
    ASSERT_NE(fade, nullptr) << c.roomType;
    EXPECT_EQ(game_.Count("obj_wallFade"), 1) << c.roomType;
    EXPECT_EQ(game_.Real(fade, "x"), 680);
    EXPECT_EQ(game_.Real(fade, "y"), 344);
    for (int32_t count = 0; count <= 20; ++count) {
      game_.Run(1);
      ASSERT_EQ(game_.Count("obj_wallFade"), 1) << c.roomType << " count " << count;
      EXPECT_EQ(game_.Real(fade, "color"), c.col[size_t(ScheduleEntry(count))]) << c.roomType << " count " << count;
    }
    game_.Run(1);
    EXPECT_EQ(game_.Count("obj_wallFade"), 0) << c.roomType;
  }
  ExpectNoErrors();
}

// Painting each wall shape gives a fade of its shape: circles on their centres, triangles with far
// corners 45 pixels from the apex along their shape's angles.
TEST_F(EffectObjects, AFadeTakesThePaintedWallsShapeAndTriangleCorners) {
  struct Case {
    const char* name;
    double type, x, y, shape;
    double a, b;  // far corner angles; -1 for no triangle
  };
  const Case cases[] = {
      {"square", 0, 680, 344, 0, -1, -1},
      {"small circle", 1, 735, 360, 1, -1, -1},
      {"large circle", 2, 640, 487, 2, -1, -1},
  };
  for (const Case& c : cases) {
    CInstance* fade = PaintOne(c.type, c.x, c.y);
    ASSERT_NE(fade, nullptr) << c.name;
    game_.Run(1);
    EXPECT_EQ(game_.Real(fade, "shape"), c.shape) << c.name;
    EXPECT_EQ(game_.Real(fade, "active"), 1) << c.name;
    for (const char* corner : {"x1", "y1", "x2", "y2"}) EXPECT_EQ(game_.Real(fade, corner), 0) << c.name;
  }
  // A triangle pointing up: apex at the element, far corners about (+-20.12, +40.25) from it.
  Layout layout;
  layout.Body(640, 360).Triangle(0, 0, "up", 640, 300);
  EnterLevel(layout);
  CInstance* fade = PlayUntil("obj_wallFade");
  ASSERT_NE(fade, nullptr);
  game_.Run(1);
  const double x = game_.Real(fade, "x"), y = game_.Real(fade, "y");
  EXPECT_EQ(game_.Real(fade, "shape"), 3);
  EXPECT_NEAR(game_.Real(fade, "x1") - x, 20.12, 0.01);
  EXPECT_NEAR(game_.Real(fade, "y1") - y, 40.25, 0.01);
  EXPECT_NEAR(game_.Real(fade, "x2") - x, -20.12, 0.01);
  EXPECT_NEAR(game_.Real(fade, "y2") - y, 40.25, 0.01);
  ExpectNoErrors();
}

// The first tutorial played by a player: walking up into the row of walls paints one, and the
// frames after the paint show its fade's colours over the wall's cell.
TEST_F(EffectObjects, TheFirstTutorialShowsAPaintedWallsFadeAtItsCell) {
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_paint_walls_tut"));
  game_.SetGlobal("global_blend_mode", 0);
  // The room's prompt leaves the draw alpha at its caption's own while it fades in; the fade takes
  // the alpha it finds, so the prompt goes for the colours to be read at full alpha.
  for (CInstance* prompt : game_.Instances("obj_tut_paints")) Command_InstanceDestroy(prompt);
  const Input up = Stick(0, -1);
  CInstance* fade = PlayUntil("obj_wallFade", 600, up);
  ASSERT_NE(fade, nullptr) << "no wall was painted; the body is at " << game_.Real(game_.First("obj_player"), "x")
                           << "," << game_.Real(game_.First("obj_player"), "y") << " in "
                           << game_.GlobalText("gameState");
  const int32_t px = int32_t(game_.Real(fade, "x")) + 24, py = int32_t(game_.Real(fade, "y")) + 4;
  std::set<int32_t> seen;
  for (int32_t count = 0; count <= 20; ++count) {
    game_.Run(1);
    ASSERT_EQ(game_.Count("obj_wallFade") > 0, true);
    const int32_t want = game_.Real(fade, "color");
    // The fade takes the draw alpha it finds: about 1 while the paint's particles are still opaque.
    if (count < 4) EXPECT_TRUE(Near(ColourOf(game_.Pixel(px, py)), want, 3)) << "count " << count;
    seen.insert(ColourOf(game_.Pixel(px, py)));
  }
  // Over the fade's life the cell shows the table's colours one after another.
  EXPECT_GE(seen.size(), 4u);
  ExpectNoErrors();
}

// A paint throws out wall particles: opaque for five steps, then fading by their drawn step until
// their alpha is below 0; each fades by one of the dice's bands.
TEST_F(EffectObjects, WallParticlesStayOpaqueFiveStepsAndFadeByTheirBand) {
  ASSERT_NE(PaintOne(0, 680, 344), nullptr);
  const std::vector<CInstance*> sparks = game_.Instances("obj_wallParticles");
  ASSERT_GT(sparks.size(), 0u);
  for (CInstance* p : sparks) {
    const double fade = game_.Real(p, "alphaDecrease");
    const bool banded =
        (fade >= -0.05 && fade <= -0.025) || (fade >= -0.02 && fade <= -0.01) || (fade >= -0.01 && fade <= -0.005);
    EXPECT_TRUE(banded) << fade;
    EXPECT_GE(game_.Real(p, "size"), 1);
    EXPECT_LE(game_.Real(p, "size"), 5);
    // The global controller runs the room at 60 and the sparks step once a frame: their speed is
    // doubled to keep their pace.
    EXPECT_LE(std::fabs(game_.Real(p, "speed")), 6);
  }
  CInstance* first = sparks.back();  // thrown out by the paint
  const double fade = game_.Real(first, "alphaDecrease");
  for (int32_t step = 1; step <= 4; ++step) {
    game_.Run(1);
    EXPECT_EQ(game_.Real(first, "alpha"), 1) << step;
  }
  game_.Run(1);
  EXPECT_NEAR(game_.Real(first, "alpha"), 1 + fade, 1e-12);
  game_.Run(210);
  EXPECT_EQ(game_.Count("obj_wallParticles"), 0);
  ExpectNoErrors();
}

// A painted small circle flashes a disc and a widening ring (size 32, growth 1 to 7): the ring lives
// by its own growth, nine drawn frames.
TEST_F(EffectObjects, ACircleFlashLivesNineDrawsOfItsRing) {
  ASSERT_NE(PaintOne(1, 735, 360), nullptr);
  ASSERT_GE(game_.Count("obj_flashCircle"), 1);
  CInstance* flash = game_.Instances("obj_flashCircle").back();  // the paint's
  ASSERT_EQ(game_.Real(flash, "growMax"), 7);
  std::vector<double> rings;
  const auto alive = [&] {
    const std::vector<CInstance*> all = game_.Instances("obj_flashCircle");
    return std::find(all.begin(), all.end(), flash) != all.end();
  };
  for (int32_t draw = 1; draw <= 12 && alive(); ++draw) {
    rings.push_back(game_.Real(flash, "grow2"));
    game_.Run(1);
  }
  // Its first draw came in the paint's own frame; eight more follow.
  ASSERT_EQ(rings.size(), 8u);
  for (size_t k = 0; k < rings.size(); ++k) EXPECT_NEAR(rings[k], 0.7 * double(k + 1), 1e-9) << k;
  ExpectNoErrors();
}

// A painted triangle leaves a grow-fade of its shape that grows by grow_size squared a step and
// fades by five times alpha_fade in play, by alpha_fade alone once the level is complete.
TEST_F(EffectObjects, AGrowFadeFadesFiveTimesSlowerWhileTheLevelIsComplete) {
  Layout layout;
  layout.Body(640, 360).Triangle(0, 0, "up", 640, 300);
  CInstance* level = EnterLevel(layout);
  CInstance* grow = PlayUntil("obj_wall_growfade");
  ASSERT_NE(grow, nullptr);
  game_.Run(1);
  EXPECT_EQ(game_.Real(grow, "shape"), 3);
  EXPECT_EQ(game_.Real(grow, "angle1"), 296.56);
  EXPECT_EQ(game_.Real(grow, "angle2"), 243.44);
  const double fade = game_.Real(grow, "alpha_fade"), growSize = game_.Real(grow, "grow_size");
  for (const auto& [state, factor] : {std::pair<const char*, double>{"active", 5}, {"complete", 1}}) {
    game_.SetText(level, "state", state);
    const double alpha = game_.Real(grow, "alpha"), size = game_.Real(grow, "grow");
    game_.Run(1);
    EXPECT_NEAR(game_.Real(grow, "alpha"), alpha - factor * fade, 1e-12) << state;
    EXPECT_NEAR(game_.Real(grow, "grow"), size + growSize * growSize, 1e-12) << state;
  }
  ExpectNoErrors();
}

// The goon's hatched trail, to which it appends nothing: made at its faint alpha, it starts to fade
// four seconds after it was made and, not lingering, finds itself empty in that same step, draws no
// more and is gone five steps later with its three lists.
TEST_F(EffectObjects, AnEmptyLineDrawingFadesAfterFourSecondsAndEndsFiveStepsLater) {
  constexpr double kGoon = 8;
  PlayLevel(Layout().Body(1200, 680).Wall(0, 0, 160, 160, 0).Enemy(0, 0, 200, 120, kGoon));
  CInstance* line = game_.First("obj_line_drawing");
  ASSERT_NE(line, nullptr);
  CInstance* body = game_.First("obj_player");
  EXPECT_EQ(game_.Real(line, "surface_alpha"), 0.3);
  EXPECT_EQ(game_.Real(line, "time_to_fade"), 4 * game_.Real(line, "room_speed"));
  game_.Set(line, "stay_alive", 0);
  const double xs = game_.Real(line, "x_coords"), ys = game_.Real(line, "y_coords"), dirs = game_.Real(line, "dirs");
  const int32_t toFade = int32_t(game_.Real(line, "alarm", 1));
  ASSERT_GT(toFade, 0);
  for (int32_t f = 0; f < toFade; ++f) {
    EXPECT_EQ(game_.Real(line, "fade"), 0) << f;
    game_.Set(body, "invulnerability", 1);
    game_.Run(1);
  }
  EXPECT_EQ(game_.Real(line, "fade"), 1);
  EXPECT_EQ(game_.Real(line, "restarting"), 1);
  game_.Run(4);
  ASSERT_EQ(game_.Count("obj_line_drawing"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_line_drawing"), 0);
  for (double list : {xs, ys, dirs}) EXPECT_EQ(game_.Call("ds_exists", {list, 2}), 0) << list;
  ExpectNoErrors();
}

// room_altogether ends with a bang: in the first step of "complete" 36 fireworks leave the centre of
// view 0, one every 10 degrees; a tenth of a second later (6 frames in the room the global
// controller runs at 60) one rumble, one shake and four circle flashes (three rings and a disc)
// follow, once.
TEST_F(EffectObjects, TheBangLaunches36FireworksOnceThenFlashesAndShakes) {
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_altogether"));
  ASSERT_EQ(game_.Count("obj_banging_end"), 1);
  game_.Run(5);
  EXPECT_EQ(game_.Count("obj_fireworks"), 0);
  game_.SetGlobal("gameState", "complete");
  game_.Run(1);
  const std::vector<CInstance*> sparks = game_.Instances("obj_fireworks");
  ASSERT_EQ(sparks.size(), 36u);
  std::set<double> directions;
  for (CInstance* s : sparks) {
    directions.insert(game_.Real(s, "direction"));
    EXPECT_EQ(game_.Real(s, "speed"), 10);
  }
  EXPECT_EQ(directions.size(), 36u);
  EXPECT_EQ(*directions.rbegin(), 350);
  CInstance* bang = game_.First("obj_banging_end");
  EXPECT_EQ(game_.Real(bang, "x"), 640);
  EXPECT_EQ(game_.Real(bang, "y"), 360);
  const int32_t flashesBefore = game_.Count("obj_flashCircle");
  game_.Run(5);
  EXPECT_EQ(game_.Count("obj_fireworks"), 36);  // no second ring
  EXPECT_EQ(game_.Count("obj_banging_end"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_banging_end"), 0);
  EXPECT_EQ(game_.Count("obj_screenShake"), 1);
  EXPECT_EQ(game_.Count("obj_vibration"), 1);
  EXPECT_EQ(game_.Count("obj_flashCircle") - flashesBefore, 4);
  std::multiset<double> sizes;
  for (CInstance* f : game_.Instances("obj_flashCircle")) sizes.insert(game_.Real(f, "size"));
  for (double size : {32.0, 64.0, 90.0, 200.0}) EXPECT_EQ(sizes.count(size), 1u) << size;
  game_.Run(60);
  EXPECT_EQ(game_.Count("obj_fireworks"), 0);
  EXPECT_EQ(game_.Count("obj_flashCircle"), 0);
  ExpectNoErrors();
}

// room_pingding's ding notes take one of four pitches, sound in their first step, swell for a second
// and then live 101 growth steps.
TEST_F(EffectObjects, DingNotesTakeFourPitchesAndLive101GrowthSteps) {
  std::set<double> pitches;
  for (int32_t seed = 1; seed <= 6; ++seed) {
    game_.Call("random_set_seed", {double(seed)});
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start("room_pingding"));
    for (CInstance* note : game_.Instances("obj_ding_note")) pitches.insert(game_.Real(note, "pitch"));
  }
  EXPECT_EQ(pitches, (std::set<double>{0.5, 1, 1.5, 2}));
  CInstance* note = game_.First("obj_ding_note");
  const int32_t notes = game_.Count("obj_ding_note");
  ASSERT_GT(notes, 0);
  // A second at the 60 frames a second the room runs at and is made at.
  game_.Run(59);
  EXPECT_EQ(game_.Real(note, "growing"), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(note, "growing"), 1);  // and its first growth step ran
  game_.Run(99);
  EXPECT_EQ(game_.Count("obj_ding_note"), notes);
  EXPECT_NEAR(game_.Real(note, "alpha"), 0, 1e-9);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_ding_note"), 0);
  ExpectNoErrors();
}

// The notes of room_beautifulmusic wait on their walls; painting a wall turns its note into one
// growing note. A note whose watched instance is gone keeps waiting.
TEST_F(EffectObjects, ANoteTurnsIntoAGrowingNoteWhenItsWallIsPainted) {
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_beautifulmusic"));
  SetBodyGlobals();
  ASSERT_EQ(game_.Count("obj_note"), 3);
  const std::vector<CInstance*> notes = game_.Instances("obj_note");
  game_.Run(2);
  EXPECT_EQ(game_.Count("obj_note"), 3);
  EXPECT_EQ(game_.Count("obj_growing_note"), 0);
  // Painted by the body that walks into it.
  const double watched = game_.Real(notes[0], "ID");
  MakePlayer(game_.Real(game_.Find(watched), "x") + 16, game_.Real(game_.Find(watched), "y") + 16);
  game_.Run(2);
  EXPECT_EQ(game_.Count("obj_note"), 2);
  ASSERT_EQ(game_.Count("obj_growing_note"), 1);
  // One names an instance that no longer exists: it waits instead of failing.
  game_.Set(game_.First("obj_note"), "ID", -4);
  game_.Run(3);
  EXPECT_EQ(game_.Count("obj_note"), 2);
  EXPECT_EQ(game_.Count("obj_growing_note"), 1);
  ExpectNoErrors();
}

// room_meditation_multi's dot background lays rings at steps 5 to 35, the first of 5 dots, each
// ring with 2.2 to 2.3 times the dots of the one before (whole dots, rounded up); every dash turns
// 0.01 degree a step faster than the one before it. Its lists are freed when the player leaves the
// room by its pause menu.
TEST_F(EffectObjects, TheDotBackgroundLaysItsRingsAndFreesItsListsWhenTheRoomEnds) {
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_meditation_multi"));
  ExpectAPlayersRoom();
  ASSERT_EQ(game_.Count("obj_dots_bg"), 1);
  CInstance* bg = game_.First("obj_dots_bg");
  const double xs = game_.Real(bg, "xx"), dirs = game_.Real(bg, "dirs");
  std::vector<double> sizes;
  double num = 5;
  for (int32_t count = 1; count <= 36; ++count) {
    const double before = game_.Call("ds_list_size", {xs});
    if (count % 5 == 0) num = game_.Real(bg, "num");
    game_.Run(1);
    const double laid = game_.Call("ds_list_size", {xs}) - before;
    if (count % 5 != 0 || count >= 40) {
      EXPECT_EQ(laid, 0) << count;
      continue;
    }
    EXPECT_EQ(laid, std::ceil(num)) << count;
    sizes.push_back(laid);
  }
  ASSERT_EQ(sizes.size(), 7u);
  EXPECT_EQ(sizes.front(), 5);
  const double total = game_.Call("ds_list_size", {xs});
  EXPECT_GE(total, 1000);
  EXPECT_LE(total, 1320);
  // Dash k turns by 1 + 0.01 k a step.
  const double a0 = game_.Call("ds_list_find_value", {dirs, 0}), a9 = game_.Call("ds_list_find_value", {dirs, 9});
  game_.Run(1);
  EXPECT_NEAR(game_.Call("ds_list_find_value", {dirs, 0}) - a0, 1, 1e-9);
  EXPECT_NEAR(game_.Call("ds_list_find_value", {dirs, 9}) - a9, 1.09, 1e-9);
  EXPECT_EQ(game_.Real(bg, "i"), total);  // the loops' counter
  EXPECT_NEAR(game_.Real(bg, "number"), 1 + 0.01 * total, 1e-6);
  ExitAndExpectTheirListsFreed({bg});
  ExpectNoErrors();
}

// room_shmupsnake's two dot drawings lay seven rings, the first of 5 dots. A ring's count is bounded:
// a huge count lays 4,096 dots, one not above 0 or not a number none. A drawing told to fade out fades
// on below 0 and stays until its room ends. Its Draw leaves its loop's counter in `i` and the last dot
// drawn in `x_coord`, `y_coord` and `line_dir`. The lists of both are freed when the player leaves the
// room by its pause menu.
TEST_F(EffectObjects, DotDrawingsBoundTheirRingsAndFadeOnUntilTheirRoomEnds) {
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_shmupsnake"));
  ExpectAPlayersRoom();
  const std::vector<CInstance*> drawings = game_.Instances("obj_dots_drawing");
  ASSERT_EQ(drawings.size(), 2u);
  CInstance* first = drawings[0];
  CInstance* second = drawings[1];
  const double xs = game_.Real(first, "xx"), others = game_.Real(second, "xx");
  game_.Run(4);
  EXPECT_EQ(game_.Call("ds_list_size", {xs}), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Call("ds_list_size", {xs}), 5);
  struct Case {
    double num;
    double laid;
  };
  const Case cases[] = {{1e12, 4096}, {0, 0}, {-3, 0}, {std::nan(""), 0}, {9.3, 10}};
  for (const Case& c : cases) {
    const double before = game_.Call("ds_list_size", {others});
    game_.Set(second, "num", c.num);
    game_.Run(5);
    EXPECT_EQ(game_.Call("ds_list_size", {others}) - before, c.laid) << c.num;
  }
  const double dots = game_.Call("ds_list_size", {xs}), dirs = game_.Real(first, "dirs");
  EXPECT_EQ(game_.Real(first, "i"), dots);
  EXPECT_EQ(game_.Real(first, "x_coord"), game_.Call("ds_list_find_value", {xs, dots - 1}));
  EXPECT_EQ(game_.Real(first, "y_coord"), game_.Call("ds_list_find_value", {game_.Real(first, "ys"), dots - 1}));
  EXPECT_EQ(game_.Real(first, "line_dir"), game_.Call("ds_list_find_value", {dirs, dots - 1}));
  game_.Set(first, "fade_out", 1);
  game_.Set(first, "alpha", 0.0004);
  game_.Run(3);
  EXPECT_EQ(game_.Count("obj_dots_drawing"), 2);
  EXPECT_NEAR(game_.Real(first, "alpha"), 0.0004 - 3 * 0.00025, 1e-12);
  ExitAndExpectTheirListsFreed(drawings);
  ExpectNoErrors();
}

// room_pizza's full-circle turret rings itself with two dot ranges, one of 80 dots at 400 pixels and
// one of 6 at 10, which live as long as the room; their lists are freed when the player leaves the
// room by its pause menu.
TEST_F(EffectObjects, ATurretsDotRangesAreFreedWhenThePlayerLeavesTheirRoom) {
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_pizza"));
  ExpectAPlayersRoom();
  game_.Run(5);
  const std::vector<CInstance*> ranges = game_.Instances("obj_dots_range");
  ASSERT_EQ(ranges.size(), 2u);
  std::multiset<double> dots;
  for (CInstance* r : ranges) dots.insert(game_.Call("ds_list_size", {game_.Real(r, "xx")}));
  EXPECT_EQ(dots, (std::multiset<double>{6, 80}));
  ExitAndExpectTheirListsFreed(ranges);
  ExpectNoErrors();
}

// The older line drawer, which no code of the game makes and no room places, frees its lists in its
// Destroy event alone; the line drawing, which its creators make along their paths, also at its
// room's end.
TEST(EffectEventLists, OnlyTheLineDrawingFreesItsListsAtItsRoomsEnd) {
  ASSERT_TRUE(GameHarness::Get().Boot());
  const struct {
    const char* object;
    bool roomEnd;
  } cases[] = {{"obj_line_drawer", false}, {"obj_line_drawing", true}};
  for (const auto& k : cases) {
    const CObjectTL* object = Object_Data(Object_Find(k.object));
    ASSERT_NE(object, nullptr) << k.object;
    EXPECT_NE(object->GetEvent(EVENT_DESTROY, 0), nullptr) << k.object;
    EXPECT_EQ(object->GetEvent(EVENT_OTHER, 5) != nullptr, k.roomEnd) << k.object;
  }
}

}  // namespace
}  // namespace gametest
