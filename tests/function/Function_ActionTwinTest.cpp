// A room of a written game with two twins: one object follows a path and is destroyed through the
// path and kill actions (as builtins, or through their typed cores as compiled game code calls
// them), the other through path_start and instance_destroy. Frame by frame, both behave the same.
#include <gtest/gtest.h>

#include <algorithm>

#include "FunctionRoomFixture.h"
#include "function/Function_Action.h"
#include "run/Run_Step.h"

namespace {

using namespace roomworld;

constexpr int32_t kActionTwin = kMarker + 1, kBuiltinTwin = kMarker + 2;
constexpr int32_t kCreateHandler = 6, kStepHandler = 7, kDestroyHandler = 2;
constexpr int32_t kDestroyAtStep = 70;  // past the end of the path (50 steps), which restarts it

// The world's sprites and objects, the twins, a corner path and one empty room.
iospack::Game TwinGame() {
  iospack::Game game = WorldGame();
  iospack::Path corner;
  corner.name = "pth_corner";
  corner.points = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}};
  game.paths = {corner};
  for (const char* name : {"obj_twin_action", "obj_twin_builtin"}) {
    iospack::Object twin;
    twin.name = name;
    twin.sprite = kBoxSprite;
    twin.events = {
        {EVENT_CREATE, 0, kCreateHandler}, {EVENT_STEP, 0, kStepHandler}, {EVENT_DESTROY, 0, kDestroyHandler}};
    game.objects.push_back(twin);
  }
  iospack::Room room;
  room.name = "room_twins";
  room.width = 480;
  room.height = 240;
  game.rooms = {room};
  game.general.roomOrder = {0};
  return game;
}

struct TwinLog {
  bool cores = false;     // the action twin calls the typed cores instead of the builtins
  int32_t steps[2] = {};  // per twin: [0] the builtin twin, [1] the action twin
  int32_t destroys[2] = {};
};
TwinLog g_log;

void TwinBody(int handler, CInstance* self, CInstance*) {
  const bool action = self->i_objindex == kActionTwin;
  if (handler == kCreateHandler) {
    if (!action)
      call("path_start", {0, 4, 1, 0}, self);
    else if (g_log.cores)
      F_ActionPath(self, 0, 4, 1, false);
    else
      call("action_path", {0, 4, 1, 0}, self);
  } else if (handler == kStepHandler) {
    if (++g_log.steps[action] != kDestroyAtStep) return;
    if (!action)
      call("instance_destroy", {}, self);
    else if (g_log.cores)
      F_ActionKillObject(self);
    else
      call("action_kill_object", {}, self);
  } else if (handler == kDestroyHandler) {
    ++g_log.destroys[action];
  }
}

class ActionTwins : public WorldFixture, public ::testing::WithParamInterface<bool> {
 protected:
  iospack::Game Game() const override { return TwinGame(); }
  void SetUp() override {
    WorldFixture::SetUp();
    g_log = TwinLog{};
    g_log.cores = GetParam();
    objtest::HandlerBody() = TwinBody;
  }
};

TEST_P(ActionTwins, FollowThePathAndAreDestroyedAlike) {
  CInstance* action = I(int32_t(call("instance_create", {50, 60, kActionTwin}).Real()));
  CInstance* builtin = I(int32_t(call("instance_create", {50, 60, kBuiltinTwin}).Real()));
  ASSERT_NE(action, nullptr);
  ASSERT_NE(builtin, nullptr);
  const int32_t actionId = action->i_id, builtinId = builtin->i_id;
  EXPECT_EQ(action->i_pathindex, 0);
  float furthestX = 0, furthestY = 0;
  for (int32_t frame = 1; frame < kDestroyAtStep; ++frame) {
    DoAStep();
    ASSERT_EQ(action->i_x, builtin->i_x) << "frame " << frame;
    ASSERT_EQ(action->i_y, builtin->i_y) << "frame " << frame;
    ASSERT_EQ(action->i_pathposition, builtin->i_pathposition) << "frame " << frame;
    furthestX = std::max(furthestX, action->i_x);
    furthestY = std::max(furthestY, action->i_y);
  }
  // The path went right and down from the start, and restarted at its end.
  EXPECT_NEAR(furthestX, 150.0f, 1e-3);
  EXPECT_NEAR(furthestY, 160.0f, 1e-3);
  EXPECT_LT(action->i_pathposition, 0.5f);
  EXPECT_EQ(g_log.destroys[0] + g_log.destroys[1], 0);

  DoAStep();
  EXPECT_EQ(g_log.destroys[1], 1);
  EXPECT_EQ(g_log.destroys[0], 1);
  EXPECT_EQ(I(actionId), nullptr);
  EXPECT_EQ(I(builtinId), nullptr);
  EXPECT_EQ(call("instance_number", {-3}).Real(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(BuiltinsAndCores, ActionTwins, ::testing::Bool());

}  // namespace
