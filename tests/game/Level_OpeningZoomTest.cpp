// The second chapter's bad-memory level played from the title as a player reaches it, through the
// chapter's map: the level opens on a 64 x 36 close-up of the room's centre under a black cover; the
// zoom grows the view around that centre in the proportion 16 : 9 at a speed that rises by one jump
// a second while the cover fades by a thirtieth a second; once the view is 1280 wide the camera snaps
// it to the whole room, goes, and ends the level's first layer, the frame of blocks on the border,
// which comes into view only at the zoom's end; the level goes on to its next layer and is played to
// its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "TitleFlow.h"

namespace gametest {
namespace {

constexpr int32_t kMemoryRoom = 46, kMemoryMarker = 7;
constexpr double kSpeed = 60;

class PlayThroughOpeningZoom : public TitleFlow {
 protected:
  // From the title through the second chapter's map, its cursor on the bad-memory level, into the
  // level.
  void EnterTheMemoryLevelFromItsMap() {
    ASSERT_NE(Title(), nullptr);
    Progress(2, kMemoryMarker);
    game_.SetGlobal("ngp_active", 0);
    game_.SetGlobal("softgame_chapter1_levels_complete", 15);
    game_.SetGlobal("softgame_chapter2_levels_complete", kMemoryMarker);
    for (int32_t level = 0; level < kMemoryMarker; ++level) game_.SetGlobalElement("chap_room", 2 * 32000 + level, 1);
    OpenMode(1);
    ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_softmode_chapter_controller") == 1; }, 60));
    game_.Run(20);
    ASSERT_EQ(game_.Real(game_.First("obj_softmode_chapter_controller"), "current_pos"), 1);
    game_.Run(1, KeysHeld({kEnter}));
    game_.Run(3);
    CInstance* map = game_.First("obj_softgame_chapter2_select");
    ASSERT_EQ(game_.Real(map, "active"), 1);
    game_.Run(200, KeysHeld({kRight}));
    ASSERT_EQ(game_.Real(map, "current_marker_pos"), kMemoryMarker);
    game_.Run(20);
    game_.Run(1, KeysHeld({kEnter}));
    ASSERT_TRUE(WaitFor([&] { return game_.Room() == kMemoryRoom; }, 300)) << "in " << Room();
  }
};

TEST_F(PlayThroughOpeningZoom, TheMemoryLevelOpensOnACloseUpAndTheZoomsEndEndsItsFrameLayer) {
  EnterTheMemoryLevelFromItsMap();
  if (HasFatalFailure()) return;
  CInstance* level = game_.First("obj_level_controller");
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(game_.Count("obj_camera_zoomout"), 1);
  CInstance* camera = game_.First("obj_camera_zoomout");
  ASSERT_EQ(game_.Real(camera, "room_speed"), kSpeed);
  auto view = [&](const char* name) { return game_.Real(level, name, 0); };
  // The room starts on the close-up, 64 x 36.
  EXPECT_EQ(view("view_wview"), 64);
  EXPECT_EQ(view("view_hview"), 36);

  // Until the view is 1280 wide: the steps the camera has run (its counter, which wraps from 15
  // seconds back to 4 without breaking the rhythm of its jumps) give its cover's opacity and its
  // speed; the view (held in single precision) keeps its centre and its proportion and never shrinks.
  double steps = game_.Real(camera, "count"), lastCount = steps, lastWidth = view("view_wview");
  bool wrapped = false, frameSeen = false;
  int32_t frames = 0;
  CInstance* frameLayer = nullptr;
  for (; frames < 3000 && game_.Count("obj_camera_zoomout") == 1; ++frames) {
    const double count = game_.Real(camera, "count");
    if (count < lastCount) {
      steps += (15 * kSpeed - lastCount) + (count - 4 * kSpeed);
      wrapped = true;
    } else {
      steps += count - lastCount;
    }
    lastCount = count;
    ASSERT_NEAR(game_.Real(camera, "alpha"), 1.05 - steps / (kSpeed * 30), 1e-9) << "step " << steps;
    ASSERT_EQ(game_.Real(camera, "zoom_multiplier"), 1 + 0.25 * std::floor(steps / (kSpeed / 4))) << "step " << steps;
    const double w = view("view_wview"), h = view("view_hview");
    ASSERT_GE(w, lastWidth) << "step " << steps;
    lastWidth = w;
    ASSERT_NEAR(h, w * 9 / 16, 1e-3) << "step " << steps;
    // Create sizes the view; from the first step on the zoom places it.
    if (steps > 0) {
      ASSERT_NEAR(view("view_xview") + w / 2, 640, 1e-3) << "step " << steps;
      ASSERT_NEAR(view("view_yview") + h / 2, 360, 1e-3) << "step " << steps;
    }
    // While the zoom runs the level stays on its first layer, the frame, which no body paints.
    ASSERT_EQ(game_.Real(level, "wall_num"), 0) << "step " << steps;
    if (!frameLayer && game_.GlobalText("gameState") == "active") {
      frameLayer = game_.Find(game_.Real(level, "current_wall", 0));
      ASSERT_NE(frameLayer, nullptr);
      ASSERT_EQ(game_.Real(frameLayer, "num"), 122);  // the frame's blocks
    }
    if (frameLayer && game_.Real(frameLayer, "active_walls") > 0) frameSeen = true;
    // The frame on the border stays out of the growing view until the zoom nears its end.
    if (frameLayer && w < 1000 && frames % 30 == 0)
      for (int32_t i = 0; i < 122; ++i)
        ASSERT_EQ(game_.Call("ds_list_find_value", {game_.Real(frameLayer, "draw"), double(i)}), 0)
            << "block " << i << " at step " << steps;
    // The cover darkens the picture only in the palette's plain blending (an additive palette would
    // add its black to nothing).
    if (steps > kSpeed) ASSERT_EQ(game_.GlobalReal("global_blend_mode"), 0) << "step " << steps;
    game_.Run(1);
  }
  ASSERT_EQ(game_.Count("obj_camera_zoomout"), 0) << "after " << frames << " frames";
  EXPECT_TRUE(wrapped);
  EXPECT_TRUE(frameSeen);
  EXPECT_GE(lastWidth, 1200);
  // The last zoom step took the view past 1280 at about 21 seconds, with the cover at a third.
  EXPECT_GT(steps, 19 * kSpeed);
  EXPECT_LT(steps, 23 * kSpeed);

  // The end: the whole room in view 0, stored as the base view size, the frame layer ended and the
  // level on its next layer.
  EXPECT_EQ(view("view_xview"), 0);
  EXPECT_EQ(view("view_yview"), 0);
  EXPECT_EQ(view("view_wview"), 1280);
  EXPECT_EQ(view("view_hview"), 720);
  EXPECT_EQ(game_.GlobalReal("view_width"), 1280);
  EXPECT_EQ(game_.GlobalReal("view_height"), 720);
  ASSERT_NE(frameLayer, nullptr);
  EXPECT_EQ(game_.Real(frameLayer, "active_walls"), 0);
  ASSERT_TRUE(WaitFor([&] { return game_.Real(level, "wall_num") == 1; }, 5));
  EXPECT_NE(game_.Text(frameLayer, "state"), "active");
  EXPECT_EQ(game_.GlobalText("gameState"), "active");

  // The rest of the level is played to its end.
  PaintTheLevel();
  EXPECT_EQ(game_.Real(level, "wall_num"), 3);
}

}  // namespace
}  // namespace gametest
