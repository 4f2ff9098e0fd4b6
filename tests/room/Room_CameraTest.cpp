// Cameras of second-generation rooms: views loaded from the file get cameras, copies clone them and
// freeing a room destroys them; the per-frame update follows a target with borders and speed limits
// (against hand-computed view positions) or rebuilds a camera a builtin moved.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/Graphics_Camera.h"
#include "room/Room_Draw.h"
#include "room/RoomTestFixture.h"
#include "base/Base_GamePath.h"
#include "script/Script_Main.h"
#include "services/Services_Install.h"

namespace {

class RoomCamera : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    Services_Install();
    Flags_SetSecondGeneration(true);
    Camera_ResetForGame();
    Camera_CreateDefault();
  }
  void TearDown() override {
    RoomFixture::TearDown();
    Flags_SetSecondGeneration(false);
    Camera_ResetForGame();
  }
};

TEST_F(RoomCamera, ViewsOfLoadedRoomsGetCameras) {
  EXPECT_EQ(Camera_GetDefault(), 0);  // made first for the game
  iospack::Room r;
  r.name = "room_views";
  r.viewsEnabled = true;
  iospack::RoomView v;
  v.visible = true;
  v.xview = 10, v.yview = 20, v.wview = 320, v.hview = 240;
  v.hborder = 40, v.vborder = 50, v.hspeed = 3, v.vspeed = -1, v.object = 7;
  r.views = {v};
  ASSERT_TRUE(LoadRooms({r}, 15));
  CRoom* loaded = Room_Data(0);
  ASSERT_NE(loaded, nullptr);
  const int32_t id = loaded->views[0].camera;
  CCamera* camera = g_CameraManager.GetCamera(id);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(camera->viewX, 10);
  EXPECT_EQ(camera->viewWidth, 320);
  EXPECT_EQ(camera->borderY, 50);
  EXPECT_EQ(camera->speedX, 3);
  EXPECT_EQ(camera->target, 7);
  EXPECT_TRUE(camera->Is2D());
  // Centred on the rectangle: the centre goes to the origin of view space.
  EXPECT_FLOAT_EQ(camera->GetViewMat().m[12], -(10 + 160));
  EXPECT_FLOAT_EQ(camera->GetViewMat().m[13], -(20 + 120));
  EXPECT_FLOAT_EQ(camera->GetProjMat().m[0], 2.0f / 320);
  // A copy clones the camera; freeing the rooms destroys theirs.
  const int32_t clone = Camera_Clone(id);
  ASSERT_NE(g_CameraManager.GetCamera(clone), nullptr);
  EXPECT_EQ(g_CameraManager.GetCamera(clone)->target, 7);
  EXPECT_EQ(g_CameraManager.GetCamera(clone)->GetViewMat().m[12], camera->GetViewMat().m[12]);
  Room_Init();
  EXPECT_EQ(g_CameraManager.GetCamera(id), nullptr);
  EXPECT_EQ(Camera_Clone(id), -1);  // a destroyed camera's id stays refused
  EXPECT_NE(g_CameraManager.GetCamera(clone), nullptr);
}

TEST_F(RoomCamera, FollowingMatchesHandComputedPositions) {
  struct FollowCase {
    const char* what;
    float roomWidth;
    float viewX, width, border, speed;  // the x axis
    float targetX;
    float expectedX;
  };
  const FollowCase cases[] = {
      {"clamped to the room's right edge", 800, 0, 640, 0, -1, 1000, 160},
      {"limited by the speed", 800, 0, 640, 0, 8, 1000, 8},
      {"room narrower than the view", 500, 0, 640, 0, -1, 100, -140},
      {"a border of half the view centres", 2000, 0, 640, 320, -1, 900, 580},
      {"inside the borders nothing moves", 2000, 100, 640, 32, -1, 300, 100},
      {"past the right border", 2000, 100, 640, 32, -1, 760, 152},
      {"past the left border", 2000, 100, 640, 32, -1, 110, 78},
      {"past the left border, slowly", 2000, 100, 640, 32, 5, 110, 95},
      {"kept off negative positions", 2000, 10, 640, 32, -1, 5, 0},
      {"the target's floor is followed", 2000, 0, 100, 10, -1, 150.75f, 60},
  };
  const int32_t object = BoxObject();
  room.height = 10000;
  for (const FollowCase& c : cases) {
    room.width = int32_t(c.roomWidth);
    CInstance* target = Make(object, c.targetX, 300);
    CCamera* camera = g_CameraManager.CreateCamera();
    camera->viewX = c.viewX, camera->viewWidth = c.width, camera->borderX = c.border, camera->speedX = c.speed;
    camera->viewY = 200, camera->viewHeight = 200, camera->borderY = 0, camera->speedY = -1;
    camera->target = target->i_id;
    Room_UpdateViewCamera(camera->GetID());
    EXPECT_EQ(camera->viewX, c.expectedX) << c.what;
    EXPECT_EQ(camera->viewY, 200) << c.what;  // y 300 lies inside rows 200..400
    EXPECT_FLOAT_EQ(camera->GetViewMat().m[12], -(c.expectedX + c.width / 2)) << c.what;
    target->i_marked = true;
    Room_UpdateViewCamera(camera->GetID());  // a marked target is not followed
    EXPECT_EQ(camera->viewX, c.expectedX) << c.what;
    g_CameraManager.DestroyCamera(camera->GetID());
  }
}

TEST_F(RoomCamera, TargetsByObjectAndCamerasMovedByBuiltins) {
  const int32_t object = BoxObject();
  room.width = room.height = 4000;
  Make(object, 1000, 1000);
  CCamera* camera = g_CameraManager.CreateCamera();
  camera->viewWidth = camera->viewHeight = 100;
  camera->borderX = camera->borderY = 0;
  camera->speedX = camera->speedY = -1;
  camera->target = object;
  Room_UpdateViewCamera(camera->GetID());
  EXPECT_EQ(camera->viewX, 900);
  EXPECT_EQ(camera->viewY, 900);
  camera->target = BoxObject();  // an object without instances: nothing
  Room_UpdateViewCamera(camera->GetID());
  EXPECT_EQ(camera->viewX, 900);

  // Without a target a moved camera rebuilds on every update.
  camera->target = -1;
  camera->viewX = 50;
  Room_UpdateViewCamera(camera->GetID());
  EXPECT_FLOAT_EQ(camera->GetViewMat().m[12], -(900 + 50));  // not dirty: not rebuilt
  camera->SetViewDirty(true);
  Room_UpdateViewCamera(camera->GetID());
  EXPECT_FLOAT_EQ(camera->GetViewMat().m[12], -(50 + 50));
  Room_UpdateViewCamera(12345);  // no such camera: nothing
}

TEST_F(RoomCamera, ScriptsRunWithTheCameraAsTheEventObject) {
  // Scripts 0, 1 and 2 run the recording handlers h0, h1 and h2.
  iospack::Game game;
  game.scripts = {iospack::Script{"scr_update", 0}, iospack::Script{"scr_begin", 1}, iospack::Script{"scr_end", 2}};
  bytes = iospack::BuildGame(game);
  const size_t at = iospack::FindChunkOffset(bytes, "SCPT");
  ASSERT_NE(at, SIZE_MAX);
  ASSERT_TRUE(Script_Load(bytes.data() + at + 8, Word(at + 4), GameImage{bytes.data(), bytes.size()}));
  ASSERT_TRUE(Script_Prepare());
  room.width = room.height = 1000;

  CCamera* camera = g_CameraManager.CreateCamera();
  camera->viewWidth = camera->viewHeight = 100;
  camera->updateScript = 0, camera->beginScript = 1, camera->endScript = 2;
  camera->target = BoxObject();
  Make(camera->target, 500, 500);
  Code_SetEventObject(77);
  objtest::Runs().clear();
  // Outside a room there is no script instance and no script runs.
  Room_UpdateViewCamera(camera->GetID());
  EXPECT_TRUE(objtest::Runs().empty());
  g_CameraManager.CreateScriptInstance();  // as a room start does
  Room_UpdateViewCamera(camera->GetID());
  EXPECT_EQ(camera->viewX, 0);  // the update script alone decides: no following
  ASSERT_TRUE(Room_BeginViewCamera(camera->GetID()));
  EXPECT_EQ(g_CameraManager.GetActiveCamera(), camera);
  Room_EndViewCamera();
  EXPECT_EQ(g_CameraManager.GetActiveCamera(), nullptr);
  ASSERT_EQ(objtest::Runs().size(), 3u);
  for (int k = 0; k < 3; ++k) {
    const objtest::Run& run = objtest::Runs()[size_t(k)];
    EXPECT_EQ(run.handler, k);
    EXPECT_EQ(run.eventObject, camera->GetID());
    EXPECT_EQ(run.self, 0);  // the bare script instance
    EXPECT_EQ(run.other, 0);
  }
  EXPECT_EQ(g_EventContext.object, 77);  // restored
  EXPECT_FALSE(Room_BeginViewCamera(-1));
  Script_Free();
}

}  // namespace
