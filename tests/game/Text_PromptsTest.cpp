// The rippling captions played in the game's own rooms: the tutorial prompts as a new player meets
// them (timing, language, key hints, hard mode, the first layer that ends the first prompt), the
// chapter titles, the gamepad picture, and the closing animations that take over a room's end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "GameRoom.h"
#include "code/Code_Graphics.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

constexpr int32_t kGpFace1 = 32769;

class Prompts : public GameRoom {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.Start("room_player_test")); }
  CInstance* Languages() { return game_.First("obj_languages"); }
  // The language as the options set it: the global, then the texts read again.
  template <typename Language>
  void SetLanguage(Language language) {
    game_.SetGlobal("language", language);
    game_.RunScriptByName(Languages(), "language_refresh", {});
  }
  void TearDown() override { SetLanguage("english"); }

  // Enters a level room in the language, with hard mode on or off and gamepad 0 as given.
  template <typename Language>
  void EnterIn(const std::string& room, Language language, double hard = 0) {
    SetLanguage(language);
    EnterLevel(room, [&] { game_.SetGlobal("hard_mode", hard); });
  }
  // Frames run until `done`, at most `limit`; answers how many ran.
  template <typename Done>
  int32_t RunUntil(Done done, int32_t limit, const Input& input = Input{}) {
    int32_t n = 0;
    while (n < limit && !done()) {
      game_.Run(1, input);
      ++n;
    }
    return n;
  }
  // Pixels of the box (every other one) that differ from the room's background, read left of the
  // level, where nothing is drawn.
  int32_t Lit(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const uint32_t background = game_.Pixel(100, 300);
    int32_t lit = 0;
    for (int32_t y = top; y < bottom; y += 2)
      for (int32_t x = left; x < right; x += 2)
        if (game_.Pixel(x, y) != background) ++lit;
    return lit;
  }
};

struct TutorialRoom {
  const char* room;
  const char* prompt;
  bool staysInHardMode;
};
const TutorialRoom kTutorialRooms[] = {
    {"room_paint_walls_tut", "obj_tut_paints", true},       {"room_ghost_push_tut", "obj_tut_mergeghost", false},
    {"room_turret_tut", "obj_tut_avoidProjectiles", false}, {"room_pop_tut", "obj_tut_pop", false},
    {"room_kill_enemies", "obj_tut_useGhost", false},       {"room_detach_ghost", "obj_tut_detach", false},
    {"room_turtles_tut", "obj_tut_moveSlower", false},      {"room_nothingness", "obj_tut_detach_new", false},
};

// Every tutorial room shows its prompt: a caption with a ripple controller of its own that fades
// in after half a second while play runs; in hard mode only the first prompt is left.
TEST_F(Prompts, EachTutorialRoomShowsItsPromptAndHardModeTakesAllButTheFirst) {
  for (const TutorialRoom& t : kTutorialRooms) {
    EnterIn(t.room, "english");
    ASSERT_EQ(game_.Count(t.prompt), 1) << t.room;
    CInstance* prompt = game_.First(t.prompt);
    CInstance* con = game_.Find(game_.Real(prompt, "con"));
    ASSERT_NE(con, nullptr) << t.room;
    EXPECT_EQ(game_.Object("obj_controller_ripple"), game_.Real(con, "object_index")) << t.room;
    game_.Run(int32_t(game_.Real(prompt, "alarm", 0)) + 60);
    EXPECT_GT(game_.Real(prompt, "alpha"), 0.1) << t.room;
    EXPECT_EQ(game_.Real(prompt, "active"), 1) << t.room;
    ExpectNoErrors();

    EnterIn(t.room, "english", 1);
    game_.Run(2);
    EXPECT_EQ(game_.Count(t.prompt), t.staysInHardMode ? 1 : 0) << t.room << " in hard mode";
  }
  ExpectNoErrors();
}

// The language decides once, at creation, between the English caption picture and the line of the
// language file; "english" must be the string itself, and the second-body prompt exists only in
// English.
TEST_F(Prompts, LanguageChoosesThePictureOrTheLine) {
  struct Case {
    const char* room;
    const char* prompt;
    const char* language;  // nullptr: a number in place of the language name
    bool text, exists;
  };
  const Case cases[] = {
      {"room_paint_walls_tut", "obj_tut_paints", "english", false, true},
      {"room_paint_walls_tut", "obj_tut_paints", "french", true, true},
      {"room_paint_walls_tut", "obj_tut_paints", nullptr, true, true},
      {"room_turret_tut", "obj_tut_avoidProjectiles", "german", true, true},
      {"room_kill_enemies", "obj_tut_useGhost", "english", false, true},
      {"room_kill_enemies", "obj_tut_useGhost", "french", false, false},
      {"room_kill_enemies", "obj_tut_useGhost", nullptr, false, false},
      // The nothingness room writes its prompt as a line in English too.
      {"room_nothingness", "obj_tut_detach_new", "english", true, true},
  };
  for (const Case& k : cases) {
    const std::string name = k.language ? k.language : "a number";
    if (k.language) {
      EnterIn(k.room, k.language);
    } else {
      // A number in place of the language name: the prompts are made with the room; the save the
      // level makes as it starts cannot write the language (an INI value must be a string), which
      // the runtime reports, and the level does not start.
      SetLanguage(7.0);
      EnterRoom(k.room, [&] {
        game_.SetGlobal("gameState", "pause");
        game_.SetGlobal("hard_mode", 0);
      });
      game_.Run(30);
      ASSERT_FALSE(game_.Errors().messages.empty()) << k.room;
      EXPECT_EQ(game_.Errors().messages.front(),
                "ini_write_string argument 3 incorrect type (0) expecting a String (KXRS)");
    }
    ASSERT_EQ(game_.Count(k.prompt), k.exists ? 1 : 0) << k.room << " " << name;
    if (!k.exists) continue;
    CInstance* prompt = game_.First(k.prompt);
    EXPECT_EQ(game_.Real(prompt, "text_active"), k.text ? 1 : 0) << k.room << " " << name;
    if (k.text) EXPECT_NE(game_.Text(prompt, "text"), "blah") << k.room << " " << name;
  }
  EnterIn("room_paint_walls_tut", "french");
  EXPECT_EQ(game_.Text(game_.First("obj_tut_paints"), "text"), game_.Text(Languages(), "tutorial_text_0"));
  ExpectNoErrors();
}

// The first prompt a new player sees, on the screen: the caption near the top, and without a
// gamepad the W, A, S and D pictures under it (Z, Q, S, D in French); with a gamepad no hint. It
// fades away once the first layer is painted and leaves with its controller.
TEST_F(Prompts, FirstPromptShowsTheMovementKeysUntilTheFirstLayerIsPainted) {
  struct Case {
    const char* language;
    bool pad;
    const char* hint;  // nullptr: none drawn
  };
  const Case cases[] = {{"english", false, "[[VK_W]][[VK_A]][[VK_S]][[VK_D]]"},
                        {"french", false, "[[VK_Z]][[VK_Q]][[VK_S]][[VK_D]]"},
                        {"english", true, nullptr}};
  for (const Case& k : cases) {
    EnterIn("room_paint_walls_tut", k.language);
    Input input;
    input.padConnected = k.pad;
    game_.Run(420, input);
    CInstance* prompt = game_.First("obj_tut_paints");
    ASSERT_NE(prompt, nullptr);
    EXPECT_GE(game_.Real(prompt, "alpha"), 0.99);
    // The caption centred 60 pixels below the top; the hint 75 pixels below it, from 130 pixels
    // left of the middle.
    EXPECT_GT(Lit(480, 40, 800, 80), 20) << k.language;
    const int32_t hint = Lit(500, 120, 640, 150);
    if (k.hint) {
      EXPECT_GT(hint, 20) << k.language;
      EXPECT_EQ(game_.Text(prompt, "_text"), k.hint);
    } else {
      EXPECT_EQ(hint, 0) << "a gamepad is connected";
    }
  }

  // The first layer painted, the tutorial's only one: play stops with the level complete and the
  // prompt is gone half a second later.
  CInstance* prompt = game_.First("obj_tut_paints");
  CInstance* level = game_.First("obj_level_controller");
  CInstance* body = game_.First("obj_player");
  CInstance* layer = game_.Find(game_.Real(level, "current_wall", int32_t(game_.Real(level, "wall_controller"))));
  ASSERT_NE(layer, nullptr);
  // The body walks over each wall of the layer, four pixels a frame, as a player moves it.
  const double side = game_.Real(layer, "size");
  for (int32_t i = 0; i < int32_t(game_.Real(layer, "num")) && game_.GlobalText("gameState") == "active"; ++i) {
    const double tx = game_.Call("ds_list_find_value", {game_.Real(layer, "elem_x"), double(i)}) + side / 2;
    const double ty = game_.Call("ds_list_find_value", {game_.Real(layer, "elem_y"), double(i)}) + side / 2;
    for (int32_t f = 0; f < 400; ++f) {
      const double x = game_.Real(body, "x"), y = game_.Real(body, "y"), d = std::hypot(tx - x, ty - y);
      if (d < 1) break;
      const double step = d > 4 ? 4 / d : 1;
      game_.Set(body, "x", x + (tx - x) * step);
      game_.Set(body, "y", y + (ty - y) * step);
      game_.Run(1);
    }
    game_.Run(2);
  }
  ASSERT_NE(game_.GlobalText("gameState"), "active") << "the layer was not finished";
  game_.Run(61);
  EXPECT_TRUE(game_.Count("obj_tut_paints") == 0 || game_.Real(prompt, "alpha") <= 0);
  ExpectNoErrors();
}

// Play stopping takes a shown prompt away in half a second; it needs three to come back.
TEST_F(Prompts, PromptFadesWhilePlayIsStopped) {
  EnterIn("room_pop_tut", "english");
  CInstance* prompt = game_.First("obj_tut_pop");
  // At the 60 steps a second the room is made and runs at.
  game_.Run(240);
  ASSERT_GE(game_.Real(prompt, "alpha"), 0.99);
  game_.SetGlobal("gameState", "pause");
  game_.Run(29);
  EXPECT_GT(game_.Real(prompt, "alpha"), 0);
  game_.Run(2);
  EXPECT_LE(game_.Real(prompt, "alpha"), 0);
  game_.SetGlobal("gameState", "active");
  game_.Run(150);
  EXPECT_LT(game_.Real(prompt, "alpha"), 1);
  game_.Run(32);
  EXPECT_GE(game_.Real(prompt, "alpha"), 0.99);
  ExpectNoErrors();
}

// A chapter title: invisible until half a second, full at three and a half, gone with its
// controller by 4.1 s; its controller's shader time runs 0.04 a step.
TEST_F(Prompts, ChapterTitleKeepsTheDrawnTextTimeline) {
  for (const char* room : {"room_art", "room_8layer_easier", "room_prayinghands"}) {
    EnterIn(room, "english");
    CInstance* title = game_.First(room == std::string("room_art")             ? "obj_title_chapter1"
                                   : room == std::string("room_8layer_easier") ? "obj_title_chapter2"
                                                                               : "obj_title_chapter3");
    ASSERT_NE(title, nullptr) << room;
    EXPECT_EQ(game_.Real(title, "sound"), 0);
    EXPECT_EQ(game_.Real(title, "text_active"), 1);
    const double conId = game_.Real(title, "con");
    CInstance* con = game_.Find(conId);
    ASSERT_NE(con, nullptr);
    // Steps since creation, from the half-second alarm, at the 60 steps a second the room is made
    // and runs at: shown from step 30, full and fading out at 210 (3.5 s), gone 36 steps later.
    const int32_t age = 30 - int32_t(game_.Real(title, "alarm", 0));
    const double time = game_.Real(con, "var_time_var");
    game_.Run(29 - age);
    EXPECT_EQ(game_.Real(title, "alpha"), 0) << room;
    EXPECT_NEAR(game_.Real(con, "var_time_var"), time + 0.04 * (29 - age), 1e-9);
    game_.Run(2);
    EXPECT_GT(game_.Real(title, "alpha"), 0) << room;
    game_.Run(209 - 31);
    EXPECT_GE(game_.Real(title, "alpha"), 0.99) << room;
    EXPECT_EQ(game_.Real(title, "fade_out"), 0) << room;
    game_.Run(1);
    EXPECT_EQ(game_.Real(title, "fade_out"), 1) << room;
    game_.Run(246 - 210);
    EXPECT_EQ(game_.Count("obj_title_chapter1") + game_.Count("obj_title_chapter2") + game_.Count("obj_title_chapter3"),
              0)
        << room;
    EXPECT_EQ(game_.Find(conId), nullptr);
  }
  ExpectNoErrors();
}

// The slow-movement prompt and the gamepad picture of the turtles tutorial: without a gamepad the
// English line with the trigger's picture; the knobs follow the sticks.
TEST_F(Prompts, TurtlesTutorialLineAndStickKnobs) {
  EnterIn("room_turtles_tut", "english");
  CInstance* prompt = game_.First("obj_tut_moveSlower");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(game_.Real(prompt, "text_active"), 1);
  EXPECT_EQ(game_.Real(prompt, "alarm", 1), -1) << "it has no fixed life";
  CInstance* stick = game_.First("obj_controller_stick_tut");
  ASSERT_NE(stick, nullptr);
  game_.Run(60, RightStick(1, 1));
  EXPECT_EQ(game_.Text(prompt, "text"), "Hold [[PS4_R2]] to move slower");
  // Opaque after half a second of play: 30 steps of a thirtieth at 60 steps a second.
  EXPECT_GE(game_.Real(stick, "alpha"), 1 - 1e-9);
  EXPECT_EQ(game_.Real(stick, "knob_x"), 1580);
  EXPECT_EQ(game_.Real(stick, "knob_y"), 552);
  EXPECT_EQ(game_.Real(stick, "knob2_x"), 1438);
  EXPECT_EQ(game_.Real(stick, "knob2_y"), 542);
  game_.SetGlobal("gameState", "pause");
  game_.Run(25);
  EXPECT_LT(game_.Real(stick, "alpha"), 1e-9);
  ExpectNoErrors();
}

// The long level's end: the ring shrinks away by 4 pixels a step from half the view's width, the
// window is black by 4.5 s and the next room comes at 5.5 s (at the 60 steps a second the global
// controller sets).
TEST_F(Prompts, CircleEnderClosesTheLongLevel) {
  EnterIn("room_longg", "english");
  CInstance* level = game_.First("obj_level_controller");
  game_.Set(level, "alarm", 1, 9);
  game_.Run(1);
  ASSERT_EQ(game_.Count("obj_circle_ender"), 1);
  CInstance* ender = game_.First("obj_circle_ender");
  const int32_t room = game_.Room();
  const double radius = game_.Real(ender, "rad_1");
  EXPECT_EQ(radius, game_.Real(ender, "view_wview", 0) / 2);
  const int32_t shrink = int32_t(std::ceil(radius / 4));
  game_.Run(shrink - 1);
  EXPECT_EQ(game_.Real(ender, "switch_trigger"), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(ender, "switch_trigger"), 1);
  game_.Run(270 - shrink);
  EXPECT_GE(game_.Real(ender, "alpha2"), 1 - 1e-9);
  EXPECT_EQ(game_.Room(), room);
  game_.Run(330 - 270);
  EXPECT_EQ(game_.Room(), room + 1);
  ExpectNoErrors();
}

// The prince's triangle carries the completed level of room 49 into room 50: the view shrinks
// around it until it is under 5 pixels wide, in zoom step 1,321, and the triangle, persistent,
// stands in the middle of the next room.
TEST_F(Prompts, GrowingTriangleZoomsIntoTheNextRoom) {
  EnterIn("room_triangleprince", "english");
  CInstance* triangle = Make("obj_growing_triangle", 300, 200);
  game_.Run(10);
  // It grows to 200 over ten seconds: 200 / (60 x 10) a step in a room at 60 steps a second.
  EXPECT_NEAR(game_.Real(triangle, "length"), 10 * 200.0 / 600, 1e-9);
  // What the level's completion does to it.
  game_.SetBuiltIn("room_speed", 25);
  game_.Set(triangle, "complete", 1);
  const int32_t steps = RunUntil([&] { return game_.Room() != 49; }, 2000);
  EXPECT_EQ(steps, 1321);
  ASSERT_EQ(game_.Room(), 50);
  ASSERT_EQ(game_.Count("obj_growing_triangle"), 1);
  triangle = game_.First("obj_growing_triangle");
  EXPECT_EQ(game_.Real(triangle, "x"), 640);
  EXPECT_EQ(game_.Real(triangle, "y"), 360);
  EXPECT_EQ(game_.Real(triangle, "alarm", 1), 60 * 5) << "five seconds at the new room's speed";
  ExpectNoErrors();
}

// The end credits' zoom reaches the ending room in its 961st step.
TEST_F(Prompts, CameraZoomReachesTheEndingRoom) {
  EnterRoom("room_menu_credits");
  Make("obj_camera_zoom");
  const int32_t steps = RunUntil([&] { return game_.Room() == 65; }, 1200);
  EXPECT_EQ(steps, 961) << "the first zoom step comes in the frame after its creation";
  ExpectNoErrors();
}

// The hard-mode opening: at the 60 steps a second the room runs, the shake's amplitude grows by
// 0.01 pixels a step from 1.5 s on, 9.6 pixels at 17.5 s (where 120 steps a second would make 19.2);
// a first press of A shows the warning, a second skips to the next room.
TEST_F(Prompts, VibratingSquareShakesAndTwoPressesSkip) {
  EnterRoom("room_vibrating_square");
  CInstance* square = game_.First("obj_drawn_vibrating_square");
  ASSERT_NE(square, nullptr);
  const double x0 = game_.Real(square, "x");
  game_.Run(1048);
  const double a = std::fabs(game_.Real(square, "x") - x0);
  game_.Run(1);
  const double b = std::fabs(game_.Real(square, "x") - x0);
  EXPECT_NEAR(std::max(a, b), 9.6, 0.06);
  EXPECT_EQ(game_.Real(square, "warning"), 0);

  EnterRoom("room_vibrating_square");
  const int32_t room = game_.Room();
  game_.Run(200);
  game_.Run(1, PadHeld({kGpFace1}));
  game_.Run(1);
  EXPECT_EQ(game_.Real(game_.First("obj_drawn_vibrating_square"), "warning"), 1);
  EXPECT_EQ(game_.Room(), room);
  game_.Run(1, PadHeld({kGpFace1}));
  game_.Run(1);
  EXPECT_EQ(game_.Room(), room + 1);
  EXPECT_EQ(game_.GlobalReal("hard_game_opening"), 1);
  ExpectNoErrors();
}

// The square placed in its room takes a ripple controller of its own over the one its parent made:
// the parent's one runs on unreferenced, and only the square's own goes when the square leaves.
TEST_F(Prompts, DrawnSquareTakesOnlyItsOwnControllerAlong) {
  EnterIn("room_circlesblocks", "english");
  CInstance* square = game_.First("obj_drawn_square");
  ASSERT_NE(square, nullptr);
  const double conId = game_.Real(square, "con");
  // The parent's controller, made just before the square's own.
  CInstance* parents = game_.Find(conId - 1);
  ASSERT_NE(parents, nullptr);
  EXPECT_EQ(game_.Object("obj_controller_ripple"), game_.Real(parents, "object_index"));
  EXPECT_EQ(game_.Real(parents, "x"), game_.Real(square, "x"));
  game_.Set(square, "fade_out", 1);
  game_.Run(2);
  EXPECT_EQ(game_.Count("obj_drawn_square"), 0);
  EXPECT_EQ(game_.Find(conId), nullptr);
  EXPECT_EQ(game_.Find(conId - 1), parents);
  ExpectNoErrors();
}

// The special level's title frees its window-sized surface also when the room ends before it does:
// the player leaves the room for the title with gamepad 0's select button while the title shows.
TEST_F(Prompts, BrainTitleFreesItsSurfaceWhenTheRoomEnds) {
  constexpr int32_t kSelect = 32777, kTitleRoom = 1;
  EnterRoom("room_brain_exploration_1");
  CInstance* title = game_.First("obj_title_theBrain");
  ASSERT_NE(title, nullptr);
  game_.Run(30);
  const double surface = game_.Real(title, "surf");
  ASSERT_EQ(game_.Call("surface_exists", {surface}), 1);
  game_.Run(1, PadHeld({kSelect}));
  game_.Run(1);
  ASSERT_EQ(game_.Room(), kTitleRoom);
  EXPECT_EQ(game_.Call("surface_exists", {surface}), 0);
  ExpectNoErrors();
}

// The special level's title leaves the blend mode additive for whatever is drawn after it, where the
// palette restores the normal one.
TEST_F(Prompts, BrainTitleLeavesTheBlendModeAdditive) {
  EnterRoom("room_brain_exploration_1");
  ASSERT_NE(game_.First("obj_title_theBrain"), nullptr);
  game_.Run(2);
  ASSERT_EQ(game_.GlobalReal("global_blend_mode"), 0);
  EXPECT_EQ(g_GPUState.wanted[RS_SrcBlend], uint32_t(bm_src_alpha));
  EXPECT_EQ(g_GPUState.wanted[RS_DestBlend], uint32_t(bm_one));
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
