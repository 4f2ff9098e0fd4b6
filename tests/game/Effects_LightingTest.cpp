// The lit rooms played through the harness: the light map darkens everything but what the lights
// reach, the controllers' timelines and wall counts, the light switches, and the scripts of the
// lights and the drawing of outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "GameRoom.h"
#include "code/Code_Function.h"
#include "content/Game_Code.h"
#include "graphics/Graphics_Surface.h"
#include "platform/MemoryManager.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

uint32_t Red(uint32_t pixel) { return pixel >> 24; }

class LitRoom : public GameRoom {
 protected:
  // Enters the lit room. The game seeds its generator from the clock; the rooms' lights and walls
  // are placed at random, so each test plays one seeded arrangement.
  void EnterLit(const char* room) {
    EnterRoom(room, [&] { game_.Call("random_set_seed", {1}); });
    control_ = game_.First("obj_light_control");
    ASSERT_NE(control_, nullptr);
  }
  // The ambient fifth of the red of the picture the room draws under the light map: the colour
  // palette gives the room its own background colour again in each step.
  double AmbientRed() { return double(int64_t(game_.Real(control_, "background_colour")) & 0xFF) / 5; }
  // Everything drawn without the controller's black cover, once the room's palette has blended in
  // from the palette of the room before it.
  void SkipFadeIn() {
    game_.Set(control_, "fade_in", 0);
    ASSERT_TRUE(game_.RunUntilThePaletteIsBlended());
  }
  void RemoveAll(const char* object) {
    for (CInstance* i : game_.Instances(object)) Command_InstanceDestroy(i);
  }
  // Whether (x, y) lies outside every light's square (the light's surface) by a margin.
  bool Unlit(double x, double y) {
    for (CInstance* light : game_.Instances("obj_light")) {
      const double r = game_.Real(light, "radius") + 4;
      if (std::fabs(x - game_.Real(light, "x")) < r && std::fabs(y - game_.Real(light, "y")) < r) return false;
    }
    return true;
  }

  // Every texel of a surface, read back in rows (RGBA bytes as one word each).
  static std::vector<uint32_t> Texels(int32_t surface) {
    int32_t x = 0, y = 0, width = GR_Surface_Get_Width(surface), height = GR_Surface_Get_Height(surface);
    uint8_t* pixels = GR_Surface_Read_Pixels(surface, &x, &y, &width, &height);
    if (!pixels) return {};
    std::vector<uint32_t> texels(size_t(width) * size_t(height));
    std::memcpy(texels.data(), pixels, texels.size() * 4);
    MemoryManager::Free(pixels);
    return texels;
  }

  CInstance* control_ = nullptr;
};

// Far from the lights only the ambient fifth of the picture is left; near a light's centre the
// light adds to it: its surface, half opaque, added at half strength, a quarter of its grey of at
// least 175, so the light map there is well over 0.3 against the ambient 0.2. The picture is the
// room's background, which the colour palette gives in each step.
TEST_F(LitRoom, TheFirstBrainRoomIsDarkAwayFromItsLights) {
  EnterLit("room_brain_exploration_1");
  SkipFadeIn();
  EXPECT_EQ(game_.Count("obj_lightmap"), 1);
  // The room's creation code scatters ten lights more, which leave no spot dark, and the placed
  // light creature wanders: the two placed lights stay.
  const std::vector<CInstance*> lights = game_.Instances("obj_light");
  ASSERT_EQ(lights.size(), 13u);
  for (size_t i = 2; i < lights.size(); ++i) Command_InstanceDestroy(lights[i]);
  game_.Run(20);
  std::vector<std::pair<int32_t, int32_t>> dark;
  for (int32_t x = 4; x < 1280; x += 64)
    for (int32_t y = 4; y < 720; y += 64)
      if (Unlit(x, y)) dark.push_back({x, y});
  ASSERT_FALSE(dark.empty()) << "every spot lies under a light";
  for (const auto& [x, y] : dark) EXPECT_NEAR(Red(game_.Pixel(x, y)), AmbientRed(), 1) << x << "," << y;
  for (CInstance* light : game_.Instances("obj_light")) {
    const double x = game_.Real(light, "x"), y = game_.Real(light, "y");
    if (x < 0 || y < 0 || x >= 1280 || y >= 720) continue;
    EXPECT_GT(Red(game_.Pixel(int32_t(x), int32_t(y))), 1.5 * AmbientRed()) << x << "," << y;
  }
  ExpectNoErrors();
}

// Drawing a caster's shadow leaves the caster's scratch variables as the light's loop leaves them:
// the outline's point count in `i`, and point 0 on the surface of the light drawn last with its
// direction from that light's centre in `tempx`, `tempy` and `dir`.
TEST_F(LitRoom, ACastersShadowLeavesItsScratchVariablesAsTheLoopEnds) {
  EnterLit("room_brain_exploration_1");
  const std::vector<CInstance*> lights = game_.Instances("obj_light");
  ASSERT_FALSE(lights.empty());
  for (size_t i = 1; i < lights.size(); ++i) Command_InstanceDestroy(lights[i]);
  game_.Run(2);
  CInstance* light = game_.First("obj_light");
  const double lx = game_.Real(light, "x"), ly = game_.Real(light, "y"), r = game_.Real(light, "radius");
  int32_t seen = 0;
  for (CInstance* caster : game_.Instances("obj_shadowcaster")) {
    const double points = game_.Real(caster, "cast_points");
    if (points < 1) continue;
    ++seen;
    EXPECT_EQ(game_.Real(caster, "i"), points);
    const double tx = game_.Real(caster, "x") + game_.Real(caster, "cast_x", 0) - lx + r;
    const double ty = game_.Real(caster, "y") + game_.Real(caster, "cast_y", 0) - ly + r;
    EXPECT_NEAR(game_.Real(caster, "tempx"), tx, 1e-6);
    EXPECT_NEAR(game_.Real(caster, "tempy"), ty, 1e-6);
    EXPECT_NEAR(game_.Real(caster, "dir"), game_.Call("point_direction", {tx, ty, r, r}) + 180, 1e-6);
  }
  EXPECT_GT(seen, 0) << "no caster with an outline";
  ExpectNoErrors();
}

// With no light left the whole frame is the ambient fifth.
TEST_F(LitRoom, AFrameWithoutLightsIsTheAmbientFifth) {
  EnterLit("room_brain_exploration_3");
  SkipFadeIn();
  RemoveAll("obj_light");
  game_.Run(2);
  for (const auto& [x, y] : {std::pair{4, 4}, {1275, 4}, {4, 715}, {1275, 715}})
    EXPECT_NEAR(Red(game_.Pixel(x, y)), AmbientRed(), 1) << x << "," << y;
  ExpectNoErrors();
}

// With no light left the light map holds only its ground, which must be, texel for texel and alpha
// included, what opaque black under a white rectangle over the room at the ambient alpha makes: a
// surface of the map's size drawn so here is the reference. The worm room's map is the room's size,
// the others the view's.
TEST_F(LitRoom, TheLightMapsGroundIsTheAmbientRectangleOverBlack) {
  for (const char* room : {"room_brain_exploration_1", "room_brain_exploration_2", "room_brain_exploration_3"}) {
    SCOPED_TRACE(room);
    EnterLit(room);
    SkipFadeIn();
    RemoveAll("obj_light");
    game_.Run(2);
    ASSERT_EQ(game_.Count("obj_light"), 0);
    CInstance* map = game_.First("obj_lightmap");
    ASSERT_NE(map, nullptr);
    const double lightmap = game_.Real(map, "lightmap");
    const double width = game_.Call("surface_get_width", {lightmap});
    const double height = game_.Call("surface_get_height", {lightmap});
    ASSERT_GT(width, 0);
    const double reference = game_.Call("surface_create", {width, height});
    game_.Call("surface_set_target", {reference});
    // Drawn in the normal blend mode, whatever the frame's last drawing left set.
    game_.Call("draw_set_blend_mode", {0});
    game_.Call("draw_clear", {0});
    game_.Call("draw_set_alpha", {game_.Real(map, "brightness")});
    game_.Call("draw_set_colour", {16777215});
    game_.Call("draw_rectangle", {0, 0, game_.Real(control_, "room_width"), game_.Real(control_, "room_height"), 0});
    game_.Call("draw_set_alpha", {1});
    game_.Call("surface_reset_target", {});
    const std::vector<uint32_t> got = Texels(int32_t(lightmap)), want = Texels(int32_t(reference));
    game_.Call("surface_free", {reference});
    ASSERT_EQ(got.size(), size_t(width * height));
    ASSERT_EQ(want.size(), got.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != want[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << "first at " << first % size_t(width) << "," << first / size_t(width) << ": " << std::hex
                             << got[first] << " against " << want[first];
  }
  ExpectNoErrors();
}

// Room 121 fades out from 40 seconds on and zooms from 48; at about 50.4 seconds it leads to room 39.
// The room runs at 60 frames a second from its first frame (its controller reads the speed when it
// is made): the fade starts at frame 2400, the zoom at 2880, and the fade reaches 1.2 after 144 more
// frames at a twelfth a second. The zoom takes 0.32 pixels off the view's width a frame.
TEST_F(LitRoom, TheFirstBrainRoomEndsAfterAboutFiftySeconds) {
  constexpr int32_t kFps = 60;
  EnterLit("room_brain_exploration_1");
  RemoveAll("obj_light");  // the timeline is the controller's; the lights only cost time here
  const double width = game_.Real(control_, "view_wview", 0);
  int32_t steps = 0;
  while (steps < 70 * kFps && game_.Room() == 121) {
    game_.Run(1);
    ++steps;
    if (steps == 40 * kFps - 1) EXPECT_EQ(game_.Real(control_, "fade"), 0);
    if (steps == 40 * kFps + 1) EXPECT_EQ(game_.Real(control_, "fade"), 1);
    if (steps == 50 * kFps) EXPECT_NEAR(width - game_.Real(control_, "view_wview", 0), 0.32 * 2 * kFps, 1);
  }
  EXPECT_EQ(game_.Room(), 39);
  EXPECT_NEAR(steps, 50.4 * kFps, 2);
  ExpectNoErrors();
}

// Each lit room comes out of black in its own seconds: three in the first brain room, ten in the
// second (its controller's creation code) and in the hard ending's worm level. The controller takes
// the rate from the speed it finds when the room makes it, the room's own: 60 frames a second, and
// 25 in the second brain room, whose close runs it at that speed; the cover goes in the step after
// its alpha reaches 0.
TEST_F(LitRoom, EachLitRoomFadesInOverItsSeconds) {
  struct Case {
    const char* room;
    double seconds, fps;
  };
  for (const Case& c : {Case{"room_brain_exploration_1", 3, 60}, Case{"room_brain_exploration_2", 10, 25},
                        Case{"room_brain_exploration_3", 10, 60}}) {
    EnterLit(c.room);
    RemoveAll("obj_light");  // the fade is the controller's; the lights only cost time here
    int32_t frames = 0;
    for (; frames < 20 * 60 && game_.Real(control_, "fade_in") == 1; ++frames) game_.Run(1);
    EXPECT_NEAR(frames, c.seconds * c.fps + 1, 2) << c.room;
  }
  ExpectNoErrors();
}

// The worm level of the hard ending places its light controller before its shadow walls, so each
// wall counts itself on the controller as it is made; the ending waits for the last one to burst:
// then the shadows and the worm fade, six seconds on the zoom and the fade to black begin, and
// about 20.4 seconds after the last burst the touching scene follows.
TEST_F(LitRoom, TheWormLevelCountsItsShadowWallsAndEndsOnceTheyHaveBurst) {
  constexpr int32_t kFps = 60, kWormLevel = 126, kTouchingScene = 127;
  EnterLit("room_brain_exploration_3");
  ASSERT_EQ(game_.Room(), kWormLevel);
  RemoveAll("obj_light");  // the ending is the controller's; the lights only cost time here
  const std::vector<CInstance*> walls = game_.Instances("obj_shadow_wall");
  ASSERT_EQ(walls.size(), 16u);
  for (CInstance* wall : walls) EXPECT_LT(game_.Real(control_, "id"), game_.Real(wall, "id"));
  game_.Run(3);
  EXPECT_EQ(game_.Real(control_, "painted"), 16);
  CInstance* worm = game_.First("obj_player_worm");
  // The worm 75 pixels left of each wall in turn (out of reach of the next one) bursts it: one wall
  // less to go, and no ending before the last.
  for (size_t n = 0; n < walls.size(); ++n) {
    game_.Set(worm, "x", game_.Real(walls[n], "x") + 16 - 75);
    game_.Set(worm, "y", game_.Real(walls[n], "y") + 16);
    game_.Run(1);
    EXPECT_EQ(game_.Real(walls[n], "painted"), 1) << n;
    EXPECT_EQ(game_.Real(control_, "painted"), double(walls.size() - n - 1)) << n;
    if (n + 1 < walls.size()) EXPECT_EQ(game_.Real(control_, "timer_active"), 0) << n;
  }
  game_.Run(1);
  EXPECT_EQ(game_.Real(control_, "timer_active"), 1);
  int32_t frames = 1;
  for (; frames < 30 * kFps && game_.Room() == kWormLevel; ++frames) game_.Run(1);
  EXPECT_EQ(game_.Room(), kTouchingScene);
  EXPECT_NEAR(frames, 20.4 * kFps, 3);
  ExpectNoErrors();
}

// A light's switch keeps it active while its square touches the view, edges included.
TEST_F(LitRoom, ALightOutsideTheViewIsSwitchedOff) {
  EnterLit("room_brain_exploration_1");
  CInstance* light = game_.First("obj_light");
  CInstance* lightSwitch = game_.Find(game_.Real(light, "light_switch"));
  ASSERT_NE(lightSwitch, nullptr);
  const int32_t lights = game_.Count("obj_light");
  for (const char* speed : {"hspeed", "vspeed"}) game_.Set(light, speed, 0);
  game_.Set(lightSwitch, "radius", 100);
  game_.Set(light, "y", 360);
  game_.Set(light, "x", -100);
  game_.Run(2);
  EXPECT_EQ(game_.Count("obj_light"), lights);
  EXPECT_EQ(game_.Real(lightSwitch, "on"), 1);
  game_.Set(light, "x", -100.01);
  game_.Run(2);
  EXPECT_EQ(game_.Count("obj_light"), lights - 1);
  EXPECT_EQ(game_.Real(lightSwitch, "on"), 0);
  ExpectNoErrors();
}

TEST_F(LitRoom, LinesIntersectAlongTheFirstLine) {
  struct Case {
    double x3, segment, want;
  };
  EnterRoom("room_brain_exploration_3");
  CInstance* self = game_.First("obj_light_control");
  for (const Case& c : {Case{1, 1, 0.5}, Case{3, 1, 0}, Case{3, 0, 1.5}})
    EXPECT_NEAR(game_.RunScript(code::pvl_Script_lines_intersect, self, {0, 0, 2, 0, c.x3, -1, c.x3, 1, c.segment}),
                c.want, 1e-9)
        << c.x3 << " " << c.segment;
  EXPECT_EQ(game_.RunScript(code::pvl_Script_lines_intersect, self, {0, 0, 2, 0, 0, 1, 2, 1, 1}), 0);  // parallel
  ExpectNoErrors();
}

// A circle outline of no, a negative or an unreadable number of segments draws nothing (it would
// never reach 360 degrees); a huge count draws at most a thousand.
TEST_F(LitRoom, ACircleOutlineWithoutAUsableSegmentCountDrawsNothing) {
  EnterRoom("room_brain_exploration_3");
  CInstance* self = game_.First("obj_light_control");
  for (double segments :
       {0.0, -4.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12, 4.0})
    game_.RunScript(code::pvl_Script_draw_circle_width, self, {640, 360, 100, 2, segments});
  ExpectNoErrors();
}

// The segments a circle outline draws: one line a step of 360 / count degrees while the angle is
// below 360, so a whole count draws that many, a fraction its count rounded up (0.75: one segment of
// 480 degrees); a count that would never reach 360 (none, negative, infinite or not a number)
// draws none, and a huge one a thousand.
int32_t g_linesDrawn = 0;
void CountLine(RValue&, CInstance*, CInstance*, int32_t, RValue*) { ++g_linesDrawn; }

TEST_F(LitRoom, ACircleOutlineDrawsItsSegmentCountRoundedUp) {
  EnterRoom("room_brain_exploration_3");
  CInstance* self = game_.First("obj_light_control");
  int32_t id = -1, argCount = 0, flag = 0;
  const char* name = nullptr;
  BuiltinFn drawLineWidth = nullptr;
  ASSERT_TRUE(Builtin_FindId("draw_line_width", &id));
  Builtin_GetInfo(id, &name, &drawLineWidth, &argCount, &flag);
  Builtin_Replace("draw_line_width", CountLine);
  const struct {
    double segments;
    int32_t lines;
  } cases[] = {{4, 4},
               {48, 48},
               {2.5, 3},
               {0.75, 1},
               {0, 0},
               {-4, 0},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {std::numeric_limits<double>::infinity(), 0},
               {1e12, 1000}};
  for (const auto& k : cases) {
    g_linesDrawn = 0;
    game_.RunScript(code::pvl_Script_draw_circle_width, self, {640, 360, 100, 2, k.segments});
    EXPECT_EQ(g_linesDrawn, k.lines) << k.segments << " segments";
  }
  Builtin_Replace("draw_line_width", drawLineWidth);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
