// Room drawing on the offscreen context: instances and tiles in depth order, backgrounds, the
// order of the draw events, views with their ports, view following, the application surface put
// into the window with and without the kept aspect ratio, drawn stretched as the stages sample.
#include <gtest/gtest.h>

#include <vector>

#include "SpriteDrawSupport.h"
#include "SpriteTestSupport.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Camera.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "object/ObjectTestFixture.h"
#include "room/Room_Draw.h"
#include "room/Room_RunState.h"
#include "run/Run_General.h"
#include "base/Base_GamePath.h"
#include "sprite/Sprite_Main.h"

using namespace spritetest;
using drawtest::Pixel;

namespace {

// The object test game as a helper object (objects, recording handlers, the fixture's room).
struct ObjectGame : objtest::GameFixture {
  void TestBody() override {}
};

constexpr int32_t kRedSprite = 0, kBlueSprite = 1;

class RoomDraw : public ResourceDrawTest {
 protected:
  void SetUp() override {
    ResourceDrawTest::SetUp();
    if (HasFatalFailure()) return;
    iospack::Game game = testsupport::MinimalGame();
    const int32_t red = iospack::AddImagePage(game, MakeImage(16, 16, [](int, int) { return kRed; }));
    const int32_t blue = iospack::AddImagePage(game, MakeImage(16, 16, [](int, int) { return kBlue; }));
    const int32_t green = iospack::AddImagePage(game, MakeImage(8, 8, [](int, int) { return kGreen; }));
    game.sprites = {WriterSprite("spr_red", 16, 16, {red}), WriterSprite("spr_blue", 16, 16, {blue}),
                    WriterSprite("spr_green", 8, 8, {green})};
    iospack::Background b;
    b.name = "bg_green";
    b.entry = green;
    game.backgrounds = {b};
    ASSERT_TRUE(Load(game));
    GR_Window_Report_Size(drawtest::kSize, drawtest::kSize);  // as the window layer does
    objects.SetUp();
    room = &objects.room;
    room->width = 64;
    room->height = 64;
    room->showColour = true;
    room->colour = 0x000000;
    Room_ResetDrawState();
    RunState_Init();
    savedFlags = g_General.infoFlags;
  }
  void TearDown() override {
    g_General.infoFlags = savedFlags;
    if (Surface_Exists(RunState_ApplicationSurface)) GR_Surface_Free(RunState_ApplicationSurface, 1);
    RunState_Release();
    Room_ResetDrawState();
    objects.TearDown();
    GR_Window_Report_Size(0, 0);
    ResourceDrawTest::TearDown();
  }
  int32_t SpriteObject(int32_t sprite, int32_t depth) {
    const int32_t o = objects.AddObject();
    Object_Data(o)->m_spriteIndex = sprite;
    Object_Data(o)->m_depth = depth;
    return o;
  }
  GRRect Whole() const { return GRRect{0, 0, 64, 64}; }
  // View 0 of a 1000 x 1000 room, 300 x 100, following a new object with the red sprite.
  RoomView& FollowingView() {
    room->width = 1000;
    room->height = 1000;
    room->viewsEnabled = true;
    RoomView& v = room->views[0];
    v = RoomView{};
    v.visible = true;
    v.wview = 300;
    v.hview = 100;
    v.object = SpriteObject(kRedSprite, 0);
    return v;
  }

  ObjectGame objects;
  CRoom* room = nullptr;
  uint32_t savedFlags = 0;
};

TEST_F(RoomDraw, InstancesAndTilesByDepth) {
  // Red behind (depth 10), blue in front (depth 0), overlapping at x 8..15.
  objects.Create(SpriteObject(kRedSprite, 10), 0, 0);
  objects.Create(SpriteObject(kBlueSprite, 0), 8, 0);
  // A tile at depth 5 covering (4, 4)–(11, 11): above red, below blue.
  RoomTile t;
  t.x = 4;
  t.y = 4;
  t.background = 0;
  t.width = t.height = 8;
  t.depth = 5;
  room->AppendTile(t);
  DrawTheRoom(Whole());
  EXPECT_EQ(Pixel(2, 2), RGBA(kRed));
  EXPECT_EQ(Pixel(5, 5), RGBA(kGreen));   // the tile over red
  EXPECT_EQ(Pixel(10, 10), RGBA(kBlue));  // blue over the tile
  EXPECT_EQ(Pixel(20, 2), RGBA(kBlue));
  EXPECT_EQ(Pixel(30, 30), kBlack);  // the room's colour
}

TEST_F(RoomDraw, EqualDepthDrawsTheInstanceBeforeTheTile) {
  objects.Create(SpriteObject(kRedSprite, 5), 0, 0);
  RoomTile t;
  t.background = 0;
  t.width = t.height = 8;
  t.depth = 5;
  room->AppendTile(t);
  DrawTheRoom(Whole());
  EXPECT_EQ(Pixel(2, 2), RGBA(kGreen));  // the tile comes after the instance
  EXPECT_EQ(Pixel(12, 12), RGBA(kRed));
}

TEST_F(RoomDraw, BackgroundsTileOverTheViewAndForegroundsCoverInstances) {
  room->backgrounds[0].visible = true;
  room->backgrounds[0].index = 0;  // green 8 × 8, tiled
  objects.Create(SpriteObject(kRedSprite, 0), 0, 0);
  room->backgrounds[1].visible = true;
  room->backgrounds[1].foreground = true;
  room->backgrounds[1].index = 0;
  room->backgrounds[1].htiled = room->backgrounds[1].vtiled = false;
  room->backgrounds[1].x = 4;
  room->backgrounds[1].y = 4;
  room->backgrounds[1].blend = 0x000000;  // drawn black
  DrawTheRoom(Whole());
  EXPECT_EQ(Pixel(40, 40), RGBA(kGreen));
  EXPECT_EQ(Pixel(2, 2), RGBA(kRed));
  EXPECT_EQ(Pixel(6, 6), kBlack);  // the foreground over the instance
  EXPECT_EQ(Pixel(14, 14), RGBA(kRed));
}

TEST_F(RoomDraw, DrawEventsRunInTheirOrderAndReplaceTheSprite) {
  const int32_t o = SpriteObject(kRedSprite, 0);
  for (int32_t sub : {76, 72, 0, 73, 77, 74, 64, 75}) objects.AddEvent(o, 8, sub, 1);
  CInstance* a = objects.Create(o, 0, 0);
  CInstance* hidden = objects.Create(o, 0, 0);
  hidden->i_visible = false;
  objtest::Runs().clear();
  DrawRoom();
  std::vector<int32_t> order;
  for (const objtest::Run& r : objtest::Runs()) {
    EXPECT_EQ(r.self, a->i_id);
    EXPECT_EQ(r.eventType, 8);
    order.push_back(r.eventNumber);
  }
  EXPECT_EQ(order, (std::vector<int32_t>{76, 72, 0, 73, 77, 74, 64, 75}));
  // Its own Draw event draws nothing, so its sprite does not show either.
  EXPECT_EQ(Pixel(2, 2), kBlack);
}

TEST_F(RoomDraw, ASecondGenerationPreDrawRunsOutsideThreeDimensionalMode) {
  Flags_SetSecondGeneration(true);
  Camera_ResetForGame();
  Camera_CreateDefault();
  const int32_t o = SpriteObject(kRedSprite, 0);
  objects.AddEvent(o, 8, 76, 1);
  objects.Create(o, 0, 0);
  static std::vector<bool> seen;
  seen.clear();
  objtest::HandlerBody() = [](int, CInstance*, CInstance*) { seen.push_back(GR_3DMode_IsOn()); };
  GR_3DMode_SetFlag(true);
  DrawRoom();
  EXPECT_EQ(seen, std::vector<bool>{false});
  EXPECT_TRUE(GR_3DMode_IsOn());  // the flag is back once the frame is drawn
  GR_D3D_Set_3D_Mode(false);
  objtest::HandlerBody() = nullptr;
  Flags_SetSecondGeneration(false);
  Camera_ResetForGame();
}

TEST_F(RoomDraw, ViewsDrawTheirPartOfTheRoomIntoTheirPorts) {
  room->width = 128;
  room->viewsEnabled = true;
  // View 0 shows the right half of the room in the left half of the window, view 1 the left half
  // in the right half.
  RoomView& v0 = room->views[0];
  v0 = RoomView{};
  v0.visible = true;
  v0.xview = 64, v0.yview = 0, v0.wview = 64, v0.hview = 64;
  v0.xport = 0, v0.yport = 0, v0.wport = 32, v0.hport = 64;
  RoomView& v1 = room->views[1];
  v1 = v0;
  v1.xview = 0;
  v1.xport = 32;
  objects.Create(SpriteObject(kRedSprite, 0), 0, 0);    // in view 1
  objects.Create(SpriteObject(kBlueSprite, 0), 64, 0);  // in view 0
  UpdateAppSurfaceSize();
  DrawRoom();
  // Each 64-wide view is squeezed into a 32-wide port: sprites are 8 pixels wide in the window.
  EXPECT_EQ(Pixel(2, 4), RGBA(kBlue));
  EXPECT_EQ(Pixel(10, 4), kBlack);
  EXPECT_EQ(Pixel(34, 4), RGBA(kRed));
  EXPECT_EQ(Pixel(42, 4), kBlack);
  EXPECT_EQ(RunState_CurrentView, 0);
}

TEST_F(RoomDraw, ViewsFollowTheirInstance) {
  RoomView& v = FollowingView();
  v.hborder = 200;  // wider than half the view: centred on the instance
  v.vborder = 20;
  CInstance* i = objects.Create(v.object, 500, 500);
  Room_UpdateViews();
  EXPECT_FLOAT_EQ(v.xview, 350);
  EXPECT_FLOAT_EQ(v.yview, 420);  // within the border: 500 + 20 − 100
  v.hspeed = 10;                  // at most 10 pixels a step
  i->SetPosition(900, 500);
  Room_UpdateViews();
  EXPECT_FLOAT_EQ(v.xview, 360);
  v.hspeed = -1;
  i->SetPosition(990, 500);
  Room_UpdateViews();
  EXPECT_FLOAT_EQ(v.xview, 700);  // kept inside the room
  v.object = i->i_id;             // an instance id works the same
  i->SetPosition(100, 500);
  Room_UpdateViews();
  EXPECT_FLOAT_EQ(v.xview, 0);
}

// Views set by a script to the limits of the integers follow, map and size the screen without an
// overflow: the sums are made in 64 bits and the screen size is held to the 32-bit range.
TEST_F(RoomDraw, ViewsAtTheIntegerLimitsStayDefined) {
  RoomView& v = FollowingView();
  v.hborder = INT32_MAX;
  v.vborder = INT32_MIN;
  v.xport = INT32_MAX;
  v.wport = INT32_MAX;
  v.yport = INT32_MIN;
  v.hport = INT32_MIN;
  objects.Create(v.object, 500, 500);
  Room_UpdateViews();
  EXPECT_FLOAT_EQ(v.xview, 350);  // a border wider than the view: centred
  UpdateAppSurfaceSize();
  int32_t w = 0, h = 0;
  GR_D3D_Get_Screen_Size(&w, &h);
  EXPECT_GE(w, 8);
  EXPECT_EQ(h, 8);
}

TEST_F(RoomDraw, SecondGenerationViewsDrawThroughTheirCameras) {
  Flags_SetSecondGeneration(true);
  Camera_ResetForGame();
  Camera_CreateDefault();
  room->width = 256;
  room->viewsEnabled = true;
  RoomView& v = room->views[0];
  v = RoomView{};
  v.visible = true;
  v.wport = v.hport = 64;
  CCamera* camera = g_CameraManager.CreateCamera();
  camera->viewX = 100, camera->viewWidth = camera->viewHeight = 64;
  camera->speedX = camera->speedY = -1;
  camera->RebuildAtViewCentre();
  v.camera = camera->GetID();
  objects.Create(SpriteObject(kBlueSprite, 0), 110, 10);
  const int32_t red = SpriteObject(kRedSprite, 0);
  objects.Create(red, 10, 30);
  UpdateAppSurfaceSize();
  DrawRoom();
  EXPECT_EQ(Pixel(12, 12), RGBA(kBlue));
  EXPECT_EQ(Pixel(12, 34), kBlack);  // the red instance lies left of the camera's rectangle
  // Following the red object, the camera moves to the room's left edge.
  camera->target = red;
  camera->borderX = camera->borderY = 32;
  DrawRoom();
  EXPECT_EQ(camera->viewX, 0);
  EXPECT_EQ(Pixel(12, 34), RGBA(kRed));
  EXPECT_EQ(Pixel(12, 12), kBlack);
  // Without views the room goes through the default camera, which stays active.
  room->viewsEnabled = false;
  DrawRoom();
  ASSERT_NE(g_CameraManager.GetActiveCamera(), nullptr);
  EXPECT_EQ(g_CameraManager.GetActiveCamera()->GetID(), Camera_GetDefault());
  Flags_SetSecondGeneration(false);
  Camera_ResetForGame();
}

TEST_F(RoomDraw, TheApplicationSurfaceIsLetterboxedWithKeepAspect) {
  room->width = 32;
  room->height = 16;
  room->colour = 0xFF0000;  // blue
  struct Case {
    bool keep;
    int32_t top, bottom;  // first and last blue row at column 32
  };
  for (const Case& c : {Case{false, 0, 63}, Case{true, 16, 47}}) {
    SCOPED_TRACE(c.keep);
    g_General.infoFlags = c.keep ? kInfoKeepAspect : 0;
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    UpdateAppSurfaceSize();
    DrawRoom();
    EXPECT_EQ(RunState_AppSurfaceWidth, 32);
    EXPECT_EQ(RunState_AppSurfaceHeight, 16);
    EXPECT_EQ(Pixel(32, c.top), RGBA(kBlue));
    EXPECT_EQ(Pixel(32, c.bottom), RGBA(kBlue));
    if (c.keep) {
      EXPECT_EQ(Pixel(32, c.top - 1), kBlack);
      EXPECT_EQ(Pixel(32, c.bottom + 1), kBlack);
    }
  }
}

TEST_F(RoomDraw, TheWindowShowsTheFrameAsTheApplicationSurfacesDrawPutsItThere) {
  // Each frame twice over a window of another colour: once as the room drawing shows it, once with
  // the application surface's draw left out of it and done afterwards as a draw of the surface with
  // the states of that draw, over the window colour the frame cleared to.
  objects.Create(SpriteObject(kRedSprite, 0), 5, 9);
  objects.Create(SpriteObject(kBlueSprite, -1), 40, 30);
  room->clearDisplayBuffer = true;
  room->colour = 0x204060;
  GR_Window_Set_Colour(0x00FF00);
  // Pictures as large as the window, larger (shown smaller: 1.5625, 2.5 and 3 times) and smaller,
  // sampled linearly and nearest; the sprites stand at odd places, so that a picture shown smaller
  // has edges between the window's pixels.
  struct Case {
    int32_t width, height;
    bool keep, linear;
  };
  GR_Display_Report_Size(256, 256);  // a display larger than the window, which holds the picture
  objects.Create(SpriteObject(kRedSprite, -2), 77, 51);
  objects.Create(SpriteObject(kBlueSprite, -3), 131, 101);
  for (const Case& c :
       {Case{64, 64, false, true}, Case{64, 64, true, false}, Case{48, 64, true, true}, Case{32, 16, true, false},
        Case{32, 16, false, true}, Case{100, 100, false, true}, Case{100, 100, false, false},
        Case{160, 144, true, true}, Case{192, 80, false, true}, Case{192, 80, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.keep ? " kept" : "")
                                    << (c.linear ? " linear" : " nearest"));
    room->width = c.width;
    room->height = c.height;
    g_General.infoFlags = c.keep ? kInfoKeepAspect : 0;
    GR_Texture_Set_Interpolation(c.linear);
    UpdateAppSurfaceSize();
    DrawRoom();  // the surface takes the room's size
    EXPECT_EQ(RunState_AppSurfaceWidth, c.width);
    EXPECT_EQ(RunState_AppSurfaceHeight, c.height);
    std::vector<uint8_t> shown[2];
    for (int drawnAfter = 0; drawnAfter < 2; ++drawnAfter) {
      GR_D3D_Clear(0xFF808080u, 1.0f, 0, kClearAll);
      RunState_SetDrawAppSurface(drawnAfter == 0);
      DrawRoom();
      if (drawnAfter) {
        const int32_t s = RunState_ApplicationSurface;
        const float a = float(RunState_AppSurfaceWidth) / float(RunState_AppSurfaceHeight);
        float x = 0, y = 0, w = 64, h = 64;
        if (c.keep && 64 / a < 64) {
          h = 64 / a;
          y = (64 - h) / 2;
        } else if (c.keep && 64 / a > 64) {
          w = 64 * a;
          x = (64 - w) / 2;
        }
        GR_Batch_Flush();
        for (int state : {RS_CullMode, RS_ZTestEnable, RS_Lighting, RS_FogEnable, RS_BlendEnable, RS_AlphaTestEnable,
                          RS_StencilEnable})
          GR_GL_Set_Render_State(state, 0);
        GR_D3D_Set_View(0, 0, 64, 64, 0);
        GR_Surface_Draw_Stretched(s, x, y, w, h, 0xFFFFFF, 1);
        GR_Batch_Flush();
        g_GPUState.ApplyAllStates();
      }
      shown[drawnAfter] = drawtest::Window();
    }
    RunState_SetDrawAppSurface(true);
    EXPECT_EQ(shown[0], shown[1]);
  }
  GR_Texture_Set_Interpolation(false);
  GR_Display_Report_Size(0, 0);
}

TEST_F(RoomDraw, AnUnbalancedSurfaceStackSkipsTheRestOfTheFrame) {
  const int32_t o = SpriteObject(kRedSprite, 0);
  objects.AddEvent(o, 8, 64, 1);
  objects.Create(o, 0, 0);
  const int32_t s = Surface_Create(8, 8, -1);
  objtest::HandlerBody() = nullptr;
  GR_Surface_Set_Target(0, s);  // never reset
  objtest::Runs().clear();
  DrawRoom();
  EXPECT_TRUE(objtest::Runs().empty());  // no GUI event
  ASSERT_FALSE(objects.capture.reports.empty());
  EXPECT_NE(objects.capture.reports.back().find("Unbalanced surface stack"), std::string::npos);
  GR_Surface_Reset_Target();
}

}  // namespace
