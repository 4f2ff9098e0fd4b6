// The screen wrap played in a room that wraps: the bodies that reach an edge come back at the
// opposite one, in the room's wrap mode, once the start delay is over.
#include <gtest/gtest.h>

#include <string>

#include "PlayerRoom.h"
#include "content/Game_Code.h"

namespace gametest {
namespace {

constexpr double W = 1280, H = 720;

class ScreenWrap : public PlayerRoom {
 protected:
  void SetUp() override {
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start("room_wrap_test"));
    SetBodyGlobals();
    wrap_ = game_.First("obj_screenwrap_controller");
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }
  // The bodies' positions as the wrap step sees them, then the wrap's own step. The bodies' movement
  // does not run: the bodies are left where the test puts them.
  void Wrap(CInstance* body, double x, double y) {
    game_.Set(body, "x", x);
    game_.Set(body, "y", y);
    game_.RunScript(
        [](CInstance* self, CInstance* other, RValue& result, int32_t, RValue**) -> RValue& {
          code::pvl_Object_obj_screenwrap_controller_Step_0(self, other);
          return result;
        },
        wrap_);
  }

  CInstance* wrap_ = nullptr;
};

struct WrapCase {
  const char* mode;
  double x, y;      // before
  double toX, toY;  // after one wrap step
};

TEST_F(ScreenWrap, ABodyAtAnEdgeComesBackAtTheOppositeOneByTheMode) {
  const WrapCase cases[] = {
      {"regular", W - 1, 300, 2, 300},
      {"regular", W - 1.5, 300, W - 1.5, 300},
      {"regular", 1, 300, W - 2, 300},
      {"regular", 1.5, 300, 1.5, 300},
      {"regular", 500, H - 1, 500, 2},
      {"regular", 500, 1, 500, H - 2},
      {"regular", W, H, 2, 2},  // a corner: both axes in one step
      {"vertical mixed", W * 0.25, H, W * 0.75, 2},
      {"vertical mixed", W * 0.75, H, W * 0.25, 2},
      {"vertical mixed", W * 0.5, H, 0, 2},  // the left test ran already: the next step moves it
      {"vertical mixed", W * 0.25, 0, W * 0.75, H - 2},
      {"vertical mixed", W, 300, 2, 300},
      {"horizontal mixed", W, H * 0.25, 2, H * 0.75},
      {"horizontal mixed", 0, H * 0.75, W - 2, H * 0.25},
      {"horizontal mixed", W, H * 0.5 - 0.5, 2, 2},  // shifted past the bottom, caught by it at once
      {"horizontal mixed", 500, H, 500, 2},
      {"spiral", W, H, W, H},  // another mode: nothing moves
  };
  game_.Run(int32_t(120 * 0.25) + 1);
  ASSERT_EQ(game_.Real(wrap_, "active"), 1);
  CInstance* body = MakePlayer();
  for (const WrapCase& c : cases) {
    game_.SetText(wrap_, "mode", c.mode);
    Wrap(body, c.x, c.y);
    EXPECT_DOUBLE_EQ(game_.Real(body, "x"), c.toX) << c.mode << " from " << c.x << ", " << c.y;
    EXPECT_DOUBLE_EQ(game_.Real(body, "y"), c.toY) << c.mode << " from " << c.x << ", " << c.y;
  }
  ExpectNoErrors();
}

TEST_F(ScreenWrap, TheWrapWaitsAQuarterSecondAndCarriesBothBodies) {
  EXPECT_EQ(game_.Text(wrap_, "mode"), "vertical mixed");
  CInstance* first = MakePlayer();
  if (game_.Count("obj_player2") == 0) Make("obj_player2");
  ASSERT_EQ(game_.Count("obj_player2"), 1);
  CInstance* second = game_.First("obj_player2");
  Wrap(first, W, 300);
  EXPECT_EQ(game_.Real(first, "x"), W);  // not yet active
  game_.Run(int32_t(120 * 0.25) + 1);
  game_.Set(second, "x", 0);
  game_.Set(second, "y", 300);
  Wrap(first, W, 300);
  EXPECT_EQ(game_.Real(first, "x"), 2);
  EXPECT_EQ(game_.Real(second, "x"), W - 2);
  ExpectNoErrors();
}

// A room that wraps without its second body: the first body is still carried, and the missing one
// is no error.
TEST_F(ScreenWrap, AMissingBodyIsSkipped) {
  game_.Run(int32_t(120 * 0.25) + 1);
  CInstance* body = MakePlayer();
  for (CInstance* second : game_.Instances("obj_player2")) Command_InstanceDestroy(second);
  game_.Run(1);
  ASSERT_EQ(game_.Count("obj_player2"), 0);
  Wrap(body, 500, H);
  EXPECT_EQ(game_.Real(body, "y"), 2);
  EXPECT_EQ(game_.Real(body, "x"), 500 + W / 2);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
