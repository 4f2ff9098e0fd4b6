// Camera and view builtins: defaults, set and get round trips, the argument checks, ids of destroyed
// cameras, the views of the current room, and cameras applied to drawing on the offscreen context.
#include <gtest/gtest.h>

#include <cmath>

#include "function/GenerationFixture.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Frame.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"

namespace {

using drawtest::Pixel;

// Each test starts with an emptied camera manager holding just the default camera, so ids are
// predictable: the default is 0 and the first camera a test creates is 1. The fixture also makes
// its own room the current one, so the view builtins write to that room and not to one left by
// another test. TearDown undoes both.
class CameraBuiltins : public GenerationTest {
 protected:
  void SetUp() override {
    GenerationTest::SetUp();
    // The reset has to come before the default camera is made. In the other order the default
    // would be thrown away, and the tests that look up camera 1 or read default 0 would fail.
    Camera_ResetForGame();
    Camera_CreateDefault();  // the default camera is 0
    savedRoom = Run_Room;
    Run_SetRoom(&room);
  }
  void TearDown() override {
    // The old room goes back while the fixture still exists. The room set in SetUp is a member, so
    // Run_Room would otherwise point into a destroyed object after the test.
    Run_SetRoom(savedRoom);
    Flags_SetSecondGeneration(false);
    Camera_ResetForGame();
    GenerationTest::TearDown();
  }
  CRoom room;
  CRoom* savedRoom = nullptr;
};

// A 4 x 4 matrix as the matrix builtins return it: 16 values in one flat array, with the diagonal
// at indices 0, 5, 10 and 15 and the translation starting at index 12.
std::vector<double> IdentityValues() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

TEST_F(CameraBuiltins, NewCamerasAndTheirFields) {
  const double c = callReals("camera_create", {}).Real();
  EXPECT_EQ(c, 1);
  EXPECT_EQ(Elements(callReals("camera_get_view_mat", {c})), IdentityValues());
  EXPECT_EQ(Elements(callReals("camera_get_proj_mat", {c})), IdentityValues());
  EXPECT_TRUE(g_CameraManager.GetCamera(1)->Is2D());

  // Four arguments are the least this builtin accepts. The checks below fix what the omitted ones
  // become: speed -1, border 0 and target -1.
  const double v = callReals("camera_create_view", {0, 0, 640, 480}).Real();
  EXPECT_EQ(callReals("camera_get_view_speed_x", {v}).Real(), -1);
  EXPECT_EQ(callReals("camera_get_view_border_x", {v}).Real(), 0);
  EXPECT_EQ(callReals("camera_get_view_target", {v}).Real(), -1);
  // The projection maps the view's width onto a clip range 2 units wide, so its x scale is 2 / 640
  // = 0.003125.
  EXPECT_FLOAT_EQ(float(Elements(callReals("camera_get_proj_mat", {v}))[0]), 2.0f / 640);
  // All ten values differ, so a getter that reads a neighbouring field, or an argument stored in
  // the wrong place, shows up as a wrong number.
  const double full = callReals("camera_create_view", {1, 2, 30, 40, 5, 6, 7, 8, 9, 10}).Real();
  struct Field {
    const char* getter;
    double expected;
  };
  for (const Field& f :
       {Field{"camera_get_view_x", 1}, Field{"camera_get_view_y", 2}, Field{"camera_get_view_width", 30},
        Field{"camera_get_view_height", 40}, Field{"camera_get_view_angle", 5}, Field{"camera_get_view_target", 6},
        Field{"camera_get_view_speed_x", 7}, Field{"camera_get_view_speed_y", 8}, Field{"camera_get_view_border_x", 9},
        Field{"camera_get_view_border_y", 10}})
    EXPECT_EQ(callReals(f.getter, {full}).Real(), f.expected) << f.getter;

  struct RoundTrip {
    const char* setter;
    std::vector<double> values;
    const char* getter;
    double expected;
  };
  // Setters that take two values are read back through one of them. The pair always differs, as in
  // 11 and 12 with y expected to be 12, so swapped arguments are noticed.
  const RoundTrip trips[] = {
      {"camera_set_view_pos", {11, 12}, "camera_get_view_y", 12},
      {"camera_set_view_size", {300, 200}, "camera_get_view_width", 300},
      {"camera_set_view_speed", {4, 5}, "camera_get_view_speed_y", 5},
      {"camera_set_view_border", {6, 7}, "camera_get_view_border_x", 6},
      {"camera_set_view_angle", {45}, "camera_get_view_angle", 45},
      {"camera_set_view_target", {100001}, "camera_get_view_target", 100001},
      {"camera_set_update_script", {3}, "camera_get_update_script", 3},
      {"camera_set_begin_script", {4}, "camera_get_begin_script", 4},
      {"camera_set_end_script", {-1}, "camera_get_end_script", -1},
  };
  for (const RoundTrip& t : trips) {
    // The camera id goes in front of the row's values: the first row becomes the call (1, 11, 12).
    std::vector<double> args = {c};
    args.insert(args.end(), t.values.begin(), t.values.end());
    BuiltinCall set = callReals(t.setter, args);
    EXPECT_TRUE(set.Quiet()) << t.setter << ": " << set.Describe();
    // Setters return -1 on success as well, so the return value cannot tell success from failure.
    // Only the absence of a report does.
    EXPECT_EQ(set.Real(), -1) << t.setter;
    EXPECT_EQ(callReals(t.getter, {c}).Real(), t.expected) << t.getter;
  }
  EXPECT_TRUE(g_CameraManager.GetCamera(1)->IsViewDirty());

  ArrayValue m({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1});
  EXPECT_TRUE(call("camera_set_view_mat", {c, &m}).Quiet());
  EXPECT_EQ(Elements(callReals("camera_get_view_mat", {c})),
            (std::vector<double>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1}));
  // The matrix scales x by 2 and then moves it by 5. Undoing that gives x / 2 - 2.5, and so -2.5
  // at index 12 of the inverse.
  EXPECT_FLOAT_EQ(g_CameraManager.GetCamera(1)->GetInvViewMat().m[12], -2.5f);
  // A singular matrix is stored; its inverse keeps the last good one.
  ArrayValue zero(std::vector<double>(16, 0.0));
  call("camera_set_view_mat", {c, &zero});
  EXPECT_EQ(Elements(callReals("camera_get_view_mat", {c}))[0], 0);
  EXPECT_FLOAT_EQ(g_CameraManager.GetCamera(1)->GetInvViewMat().m[12], -2.5f);
  // With index 11 at 1 and index 15 at 0, w is taken from z and is no longer constant. That makes
  // the projection a perspective one, and the camera stops counting as 2D.
  ArrayValue perspective({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0});
  call("camera_set_proj_mat", {c, &perspective});
  EXPECT_FALSE(g_CameraManager.GetCamera(1)->Is2D());
}

TEST_F(CameraBuiltins, MisuseIsReported) {
  const double c = callReals("camera_create", {}).Real();
  ArrayValue fifteen(std::vector<double>(15, 0.0));
  struct ErrorCase {
    const char* name;
    // These are not plain doubles because the kind of an argument matters here: an int32 10 is
    // refused where a real 10 is accepted.
    std::vector<BuiltinArg> args;
    const char* message;
  };
  const ErrorCase cases[] = {
      {"camera_create", {1}, "camera_create() - doesn't take any arguments"},
      {"camera_create_view", {0, 0, 10}, "camera_create_view() - must have at least 4 arguments"},
      {"camera_set_view_pos", {c, MakeInt32(10), 20}, "camera_set_view_pos() - parameter has wrong type"},
      {"camera_set_view_pos", {c, 10}, "camera_set_view_pos() - wrong number of arguments"},
      {"camera_set_view_mat", {c, &fifteen}, "camera_set_view_mat() - must be 16 entries in array"},
      {"camera_set_view_mat", {c, 5}, "camera_set_view_mat() - parameter wrong type"},
      {"camera_set_proj_mat", {c}, "camera_set_proj_mat() - wrong number of arguments"},
      {"camera_destroy", {"1"}, "camera_destroy() - parameter wrong type"},
      {"camera_apply", {}, "camera_apply() - wrong number of arguments"},
      {"camera_get_view_x", {c, 1}, "camera_get_view_x() - wrong number of arguments"},
      {"camera_get_view_angle", {MakeInt32(1)}, "camera_get_view_angle() - parameter wrong type"},
      {"camera_get_view_mat", {MakeInt32(1)}, "camera_get_view_mat() - parameter has wrong type"},
  };
  for (const ErrorCase& e : cases) {
    // This vector holds only pointers, so the arguments must outlive the call. They belong to the
    // cases table, and the loop below takes them by reference for that reason.
    std::vector<RValue*> args;
    for (const BuiltinArg& a : e.args) args.push_back(a.Value());
    BuiltinCall r = call(e.name, args);
    EXPECT_TRUE(r.Reported(e.message)) << e.name << ": " << r.Describe();
    EXPECT_EQ(r.Real(), -1) << e.name;
  }
  // The default camera took id 0 and c took 1. Neither the create call with an extra argument nor
  // the view call with three used up an id.
  EXPECT_EQ(g_CameraManager.NextId(), 2);  // the refused create made nothing
  // The refused position calls named a valid camera, yet its x is still 0: arguments are checked
  // before anything is stored.
  EXPECT_EQ(callReals("camera_get_view_x", {c}).Real(), 0);
}

TEST_F(CameraBuiltins, IdsOfDestroyedCamerasAreRefused) {
  const double c = callReals("camera_create_view", {0, 0, 64, 64}).Real();
  callReals("camera_apply", {c});
  // The active camera is set directly, so the next check does not depend on camera_apply having
  // made it active.
  g_CameraManager.SetActiveCamera(int32_t(c));
  EXPECT_EQ(callReals("camera_get_active", {}).Real(), c);
  callReals("camera_destroy", {c});
  EXPECT_EQ(callReals("camera_get_active", {}).Real(), -1);
  const double later = callReals("camera_create", {}).Real();
  EXPECT_NE(later, c);  // ids are not reused
  for (const char* getter : {"camera_get_view_x", "camera_get_view_width", "camera_get_update_script"})
    EXPECT_EQ(callReals(getter, {c}).Real(), -1) << getter;
  // For a living camera this returns an array. For a destroyed one it returns a plain real, so a
  // caller cannot index the result without checking its kind.
  EXPECT_EQ(callReals("camera_get_view_mat", {c}).Kind(), KIND_REAL);
  EXPECT_TRUE(callReals("camera_set_view_pos", {c, 5, 5}).Quiet());
  EXPECT_TRUE(callReals("camera_destroy", {c}).Quiet());
  // A destroyed id is ignored here, and the default stays at 0.
  callReals("camera_set_default", {c});
  EXPECT_EQ(callReals("camera_get_default", {}).Real(), 0);
  callReals("camera_set_default", {later});
  EXPECT_EQ(callReals("camera_get_default", {}).Real(), later);
  callReals("camera_destroy", {later});
  EXPECT_EQ(callReals("camera_get_default", {}).Real(), -1);
  EXPECT_EQ(Camera_GetDefault(), later);  // the id is kept, the camera is gone
}

TEST_F(CameraBuiltins, ViewsOfTheCurrentRoom) {
  struct ViewCase {
    const char* setter;
    std::vector<double> args;
    const char* getter;
    double view;
    double expected;
  };
  // Port values are rounded to whole numbers, so -3.2 becomes -3. View indices outside 0 to 7 fall
  // back to view 0 in setters too: hport is written through index 9 and read from view 0.
  // Visibility is decided by rounding as well, with 0.4 off and 0.6 on.
  const ViewCase cases[] = {
      {"view_set_xport", {0, 12.5}, "view_get_xport", -1, 12},  // ties to even; -1 reads view 0
      {"view_set_xport", {0, 13.5}, "view_get_xport", 8, 14},   // 8 reads view 0 too
      {"view_set_yport", {2, -3.2}, "view_get_yport", 2, -3},
      {"view_set_wport", {7, 100}, "view_get_wport", 7, 100},
      {"view_set_hport", {9, 77}, "view_get_hport", 0, 77},
      {"view_set_surface_id", {3, 4}, "view_get_surface_id", 3, 4},
      {"view_set_camera", {4, 2}, "view_get_camera", 4, 2},
      {"view_set_visible", {1, 0.4}, "view_get_visible", 1, 0},
      {"view_set_visible", {1, 0.6}, "view_get_visible", 1, 1},
  };
  for (const ViewCase& v : cases) {
    EXPECT_TRUE(callReals(v.setter, v.args).Quiet()) << v.setter;
    EXPECT_EQ(callReals(v.getter, {v.view}).Real(), v.expected) << v.setter << " " << v.args[1];
  }
  // This needs no undoing at the end of the test, since TearDown sets the saved room whatever the
  // current one is.
  Run_SetRoom(nullptr);
  EXPECT_TRUE(callReals("view_set_xport", {0, 1}).Quiet());  // no room: nothing
}

TEST_F(CameraBuiltins, AppliedCamerasPlaceTheRoomInTheWindow) {
  // A 64 x 64 rectangle of the room at (100, 200) fills the 64 x 64 window.
  const double c = callReals("camera_create_view", {100, 200, 64, 64}).Real();
  callReals("camera_apply", {c});
  const GRView view = GR_D3D_Get_View();
  EXPECT_NEAR(view.x, 100, 1e-3);
  EXPECT_NEAR(view.y, 200, 1e-3);
  EXPECT_NEAR(view.width, 64, 1e-3);
  EXPECT_NEAR(view.height, 64, 1e-3);
  EXPECT_NEAR(view.angle, 0, 1e-3);
  // Less the camera's corner (100, 200), the rectangle covers about 10 to 13 across and 5 to 8
  // down in the window, which contains pixel (11, 6).
  callReals("draw_rectangle_colour", {110, 205, 113, 208, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0});
  EXPECT_EQ(Pixel(11, 6), drawtest::kRed);  // room y grows downwards in the window
  // If the image were upside down, row 6 would appear at 63 - 6 = 57. Black here rules that out.
  EXPECT_EQ(Pixel(11, 57), drawtest::kBlack);

  // A turned camera reports a quarter turn (the angle is read back from the inverse matrix, whose
  // sign convention makes it 270) and keeps its rectangle.
  const double turned = callReals("camera_create_view", {0, 0, 64, 32, 90}).Real();
  callReals("camera_apply", {turned});
  // The remainder by 180 accepts a quarter turn in either direction: both 90 and 270 give 90.
  EXPECT_NEAR(std::fmod(GR_D3D_Get_View().angle, 180.0f), 90, 1e-2);
  EXPECT_NEAR(GR_D3D_Get_View().width, 64, 1e-3);
  EXPECT_NEAR(GR_D3D_Get_View().height, 32, 1e-3);

  // Drawing without views goes through the default camera, which becomes the active one.
  SetViewCamera(10, 20, 64, 64, 0);
  // The turned camera was applied last, so 0 shows that the default has replaced it. The next
  // check shows that the rectangle was written into the default camera itself.
  EXPECT_EQ(callReals("camera_get_active", {}).Real(), 0);
  EXPECT_EQ(callReals("camera_get_view_x", {0}).Real(), 10);
  EXPECT_NEAR(GR_D3D_Get_View().y, 20, 1e-3);
  EXPECT_FALSE(Camera_Active_Not_2D());
}

}  // namespace
