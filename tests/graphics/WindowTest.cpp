// The window settings, the letterbox of the application surface and the view-to-window mapping.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Window.h"
#include "room/Room_RunState.h"
#include "run/Run_MainLoop.h"

namespace {

// Checks the window layer through a fake platform. The fixture links lambdas that write caption,
// cursor and size requests into one global record and answer mouse queries from it. Tests report
// window, display and surface sizes, call the free functions, then compare returned values or the
// record. Those functions keep their state between calls, so the fixture clears the record before
// each test and puts sizes, link and options back afterwards.
struct Shell {
  std::string caption;
  // -1 means the platform has not been asked yet, which keeps "never called" apart from hidden (0)
  // and shown (1).
  int cursorShown = -1;
  int sizes = 0;
  int32_t mouseX = 0, mouseY = 0;
};
Shell g_shell;

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    g_shell = Shell{};
    GRPlatformWindowLink link;
    // The lambdas capture nothing, so they can reach the record only because it is a global.
    link.setCaption = [](const char* text) { g_shell.caption = text; };
    link.showCursor = [](bool visible) { g_shell.cursorShown = visible ? 1 : 0; };
    link.setSize = [](int32_t, int32_t) { ++g_shell.sizes; };
    link.mousePosition = [](int32_t device, int32_t* x, int32_t* y) {
      // Only device 0 has a position; for another device the outputs stay unwritten.
      if (device != 0) return false;
      *x = g_shell.mouseX;
      *y = g_shell.mouseY;
      return true;
    };
    GR_Window_Install_Platform(link);
  }
  // Runs even when a fatal assertion ends a test early, so sizes and options set there don't reach
  // the next one.
  void TearDown() override {
    GR_Window_Reset();
    GR_Window_Install_Platform(GRPlatformWindowLink{});
    GR_Window_Report_Size(0, 0);
    GR_Display_Report_Size(0, 0);
    GR_Set_Keep_Aspect_Option(false);
    Surface_SetApplicationSize(-1, -1);
  }
  static std::array<int32_t, 4> Position() {
    const GRWindowPosition p = GR_Window_Get_Application_Position();
    return {p.left, p.top, p.right, p.bottom};
  }
};

TEST_F(Window, TheApplicationSurfaceIsLetterboxedOnlyWhenAskedAndInUse) {
  // In a 1000 x 600 window the 800 x 600 surface fits at scale 1 and leaves 200 columns, 100 on
  // each side. The last two cases switch off one flag each, so both are needed for the bars.
  Surface_SetApplicationSize(800, 600);
  const struct {
    int32_t width, height;
    bool keepAspect, inUse;
    std::array<int32_t, 4> position;
  } cases[] = {
      {1000, 600, true, true, {100, 0, 900, 600}},
      {800, 800, true, true, {0, 100, 800, 700}},
      {1000, 600, false, true, {0, 0, 1000, 600}},
      {1000, 600, true, false, {0, 0, 1000, 600}},
  };
  for (const auto& c : cases) {
    GR_Window_Report_Size(c.width, c.height);
    GR_Set_Keep_Aspect_Option(c.keepAspect);
    GR_Window_Set_Application_Surface_State(c.inUse, 1, 1);
    EXPECT_EQ(Position(), c.position) << c.width << "x" << c.height;
  }
}

TEST_F(Window, SettingsAreKeptAndForwarded) {
  // The top byte is dropped: 0xFF123456 reads back as 0x123456.
  GR_Window_Set_Colour(0xFF123456u);
  EXPECT_EQ(GR_Window_Get_Colour(), 0x123456u);
  EXPECT_EQ(GR_Window_Get_Caption(), nullptr);
  GR_Window_Set_Caption("Quorrin");
  EXPECT_STREQ(GR_Window_Get_Caption(), "Quorrin");
  EXPECT_EQ(g_shell.caption, "Quorrin");
  // A null caption is stored as an empty string, unlike the null answered before any caption was
  // set.
  GR_Window_Set_Caption(nullptr);
  EXPECT_STREQ(GR_Window_Get_Caption(), "");
  GR_Window_Set_Cursor(-5);
  EXPECT_EQ(GR_Window_Get_Cursor(), -5);
  EXPECT_EQ(g_shell.cursorShown, 0);
  GR_Window_Set_Cursor(-2);
  EXPECT_EQ(g_shell.cursorShown, 1);
  // A zero width or a negative height is not forwarded, so the count stays 0 until the 320 x 240
  // request.
  GR_Window_Set_Size(0, 480);
  GR_Window_Set_Rectangle(0, 0, 320, -1);
  EXPECT_EQ(g_shell.sizes, 0);
  GR_Window_Set_Rectangle(0, 0, 320, 240);
  EXPECT_EQ(g_shell.sizes, 1);
  // Zeroed first so that the 1 read below can only come from the fullscreen switch.
  GR_Window_SetDisplayCountdown(0);
  GR_Window_Set_Fullscreen(true);
  EXPECT_TRUE(GR_Window_Get_Fullscreen());
  EXPECT_EQ(Run_DisplayCountdown, 1);
  GR_Window_SetDisplayCountdown(0);
}

TEST_F(Window, MappingEntriesAreCountedOnce) {
  GR_Window_Add_View_Mapping(3, 0, 0, 10, 10, 0, 0, 10, 10, 0, -1, -1);
  // Adding index 3 again doesn't raise the count, and index 32 adds nothing.
  GR_Window_Add_View_Mapping(3, 0, 0, 20, 20, 0, 0, 20, 20, 0, -1, -1);
  GR_Window_Add_View_Mapping(32, 0, 0, 20, 20, 0, 0, 20, 20, 0, -1, -1);
  EXPECT_EQ(GR_Window_View_Mapping_Count(), 1);
  GR_Window_Remove_View_Mapping(4);
  GR_Window_Remove_View_Mapping(40);
  EXPECT_EQ(GR_Window_View_Mapping_Count(), 1);
  GR_Window_Remove_View_Mapping(3);
  EXPECT_EQ(GR_Window_View_Mapping_Count(), 0);
}

TEST_F(Window, WindowPointsMapThroughAViewAndBack) {
  // Window, display and surface share one size, so no bars or scaling enter and window points
  // equal port points.
  GR_Window_Report_Size(640, 480);
  GR_Display_Report_Size(640, 480);
  Surface_SetApplicationSize(640, 480);
  GR_Window_Add_View_Mapping(0, 0, 0, 640, 480, 100, 50, 320, 240, 0, -1, -1);
  int32_t x = 0, y = 0;
  // The point is halfway across the port, so x = 100 + 320 / 2 = 260 and y = 50 + 240 / 2 = 170.
  ASSERT_TRUE(GR_Window_To_Room_Via_View(0, 320, 240, &x, &y));
  EXPECT_EQ(x, 260);
  EXPECT_EQ(y, 170);
  GR_Window_Room_To_Window(0, 260, 170, &x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  // A view turned by 90 degrees maps its centre to itself and turns the rest back and forth.
  GR_Window_Add_View_Mapping(1, 0, 0, 640, 480, 0, 0, 640, 480, 90, -1, -1);
  ASSERT_TRUE(GR_Window_To_Room_Via_View(1, 320, 240, &x, &y));
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  ASSERT_TRUE(GR_Window_To_Room_Via_View(1, 420, 240, &x, &y));
  int32_t wx = 0, wy = 0;
  // Only the round trip is checked, so the direction of the turn is not pinned here.
  GR_Window_Room_To_Window(1, float(x), float(y), &wx, &wy);
  EXPECT_EQ(wx, 420);
  EXPECT_EQ(wy, 240);
  // Entries that cannot be used leave window-to-room untouched and round room-to-window.
  x = y = -7;
  EXPECT_FALSE(GR_Window_To_Room_Via_View(5, 1, 1, &x, &y));
  EXPECT_FALSE(GR_Window_To_Room_Via_View(99, 1, 1, &x, &y));
  EXPECT_EQ(x, -7);
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  GR_Window_Room_To_Window(5, 2.5f, 3.5f, &x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 4);
}

// A port at (or beyond) the limits of the integers maps without an overflow: the offsets into the
// port are held to the 32-bit range.
TEST_F(Window, APortAtTheIntegerLimitsMapsWithoutOverflow) {
  GR_Window_Report_Size(640, 480);
  GR_Display_Report_Size(640, 480);
  Surface_SetApplicationSize(640, 480);
  // For x the offset would be 320 + 2147483648 = 2147483968, which is 321 above INT32_MAX; port
  // and view are equally wide, so the held value comes out unscaled.
  GR_Window_Add_View_Mapping(0, -2147483648.0f, 3e9f, 640, 480, 0, 0, 640, 480, 0, -1, -1);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(GR_Window_To_Room_Via_View(0, 320, 240, &x, &y));
  EXPECT_EQ(x, INT32_MAX);
  EXPECT_EQ(y, INT32_MAX);
}

// Through all views, only the entries of the room's visible views count: a view made invisible no
// longer maps the point, although its entry stays until the next view update.
TEST_F(Window, OnlyVisibleViewsMapThePointIntoTheRoom) {
  // Static so the captureless lambda below can read it. The assignment sets view 0 visible and the
  // rest invisible on each run.
  static std::array<bool, 8> visible;
  visible = {true};
  GRWindowRoomInputLink room;
  room.roomSize = [](int32_t* w, int32_t* h) {
    *w = 1000;
    *h = 800;
    return true;
  };
  room.viewVisible = [](int32_t view) { return visible[size_t(view)]; };
  GR_Window_Install_Room_Input(room);
  GR_Window_Report_Size(640, 480);
  GR_Display_Report_Size(640, 480);
  Surface_SetApplicationSize(640, 480);
  GR_Window_Add_View_Mapping(0, 0, 0, 640, 480, 100, 50, 320, 240, 0, -1, -1);
  struct Case {
    bool visible;
    int32_t x, y;
  };
  // Visible: through the view; invisible: scaled over the whole room (320 x 1000 / 640, 240 x 800 / 480).
  for (const Case& c : {Case{true, 260, 170}, Case{false, 500, 400}}) {
    visible[0] = c.visible;
    int32_t x = 0, y = 0;
    GR_Window_Views_To_Room(320, 240, &x, &y);
    EXPECT_EQ(x, c.x) << c.visible;
    EXPECT_EQ(y, c.y) << c.visible;
  }
  // The fixture's teardown doesn't remove this link, so it must go here, or later tests would
  // still see a 1000 x 800 room. A fatal assertion added above would skip this line.
  GR_Window_Install_Room_Input(GRWindowRoomInputLink{});
}

TEST_F(Window, TheMouseOutsideARoomIsItsWindowPosition) {
  g_shell.mouseX = 33;
  g_shell.mouseY = 44;
  EXPECT_EQ(GR_Window_Mouse_Get_X(), 33);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_X(0), 33);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(0), 44);
  // Indices 10 and -1 answer 0, not the mouse position of 33 and 44.
  EXPECT_EQ(GR_Window_Views_Mouse_Get_X(10), 0);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(-1), 0);
  EXPECT_EQ(GR_Window_View_Mouse_Get_X(31), 33);  // an unusable view: the window position
}

}  // namespace
