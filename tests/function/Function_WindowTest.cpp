// Window and display builtins called by name over a recording window layer (and over none, as in
// headless runs): settings kept and handed on, requests the window layer is spared, the displays'
// visible rectangles, the fixed display answers and the display-reset request of the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "function/Function_GraphicsRest.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Window.h"
#include "run/Run_MainLoop.h"
#include "support/BuiltinHarness.h"

namespace {

// What the window layer was asked.
struct Recorded {
  std::vector<std::string> calls;
  bool cursorVisible = true;
  std::string caption;
  bool resetFullscreen = false, resetVSync = false;
};
// The link's lambdas capture nothing, so they reach the test through this global. SetUp replaces
// it before each test, so no request is carried over from an earlier one.
Recorded g_window;

void Record(const std::string& call) { g_window.calls.push_back(call); }

// Only position, size and center requests go into `calls`, where their order can be checked;
// caption, cursor and reset flags keep just the last value handed on.
GRPlatformWindowLink RecordingLink() {
  GRPlatformWindowLink link;
  link.setCaption = [](const char* text) { g_window.caption = text; };
  link.showCursor = [](bool visible) { g_window.cursorVisible = visible; };
  link.setPosition = [](int32_t x, int32_t y) { Record("position " + std::to_string(x) + " " + std::to_string(y)); };
  link.center = [] { Record("center"); };
  // X and y differ (40 and 30), so a getter that mixed them up would show in the tests.
  link.getX = [] { return int32_t(40); };
  link.getY = [] { return int32_t(30); };
  link.setSize = [](int32_t w, int32_t h) { Record("size " + std::to_string(w) + " " + std::to_string(h)); };
  link.displayCount = [] { return int32_t(2); };
  // Bounds are left, top, right, bottom: the second display begins at x 1920, where the first
  // ends, and is 1280 wide. The index is used unchecked, so it must stay below the 2 that
  // displayCount gives.
  link.displayBounds = [](int32_t index, int32_t b[4]) {
    const int32_t displays[2][4] = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    for (int k = 0; k < 4; ++k) b[k] = displays[index][k];
    return true;
  };
  link.displayReset = [](bool fullscreen, bool vsync) {
    g_window.resetFullscreen = fullscreen;
    g_window.resetVSync = vsync;
  };
  return link;
}

// Gives an empty vector for a result of another kind, a null array or an array without rows; the
// row count is tested in the loop condition, before `rows[0]` is touched.
std::vector<double> Reals(const BuiltinCall& r) {
  std::vector<double> out;
  if (r.Kind() != KIND_ARRAY || !r.value.arr) return out;
  for (int32_t i = 0; r.value.arr->rowCount > 0 && i < r.value.arr->rows[0].length; ++i)
    out.push_back(r.value.arr->rows[0].items[i].val);
  return out;
}

// Window and display settings are global, so the fixture clears them on both sides of a test.
// TearDown leaves an empty link, a zero display size and vsync off for whatever test runs next in
// the same process.
class WindowBuiltins : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Harness_RegisterBuiltins(); }
  void SetUp() override {
    g_window = Recorded{};
    // Reset before the recording link goes in, so that nothing the reset may ask of a window layer
    // lands in the fresh record.
    GR_Window_Reset();
    GR_Window_Install_Platform(RecordingLink());
    GR_Window_SetDisplayCountdown(0);
  }
  void TearDown() override {
    GR_Window_Install_Platform(GRPlatformWindowLink{});
    GR_Window_Reset();
    GR_Display_Report_Size(0, 0);
    GR_Display_Set_VSync(false);
    GR_Window_SetDisplayCountdown(0);
  }
  // Calls a getter that must exist and report nothing, and returns its number. It uses EXPECT
  // because the ASSERT macros cannot be used in a function that returns a value.
  static double Real(const char* name, std::initializer_list<BuiltinArg> args = {}) {
    BuiltinCall r = call(name, args);
    EXPECT_TRUE(r.found) << name;
    EXPECT_TRUE(r.Quiet()) << name << ": " << r.Describe();
    return r.Real();
  }
};

TEST_F(WindowBuiltins, SettingsAreKeptAndTheInertPropertiesStayOff) {
  // Set under one spelling and read under the other, in both directions, which shows that the two
  // spellings share one setting.
  call("window_set_colour", {0x123456});
  EXPECT_EQ(Real("window_get_color"), 0x123456);
  call("window_set_color", {0x00FF00});
  EXPECT_EQ(Real("window_get_colour"), 0x00FF00);

  struct Cursor {
    double cursor;
    bool visible;
  };
  // Negative numbers hide the cursor, zero and above show it, and the number itself is kept: -5
  // reads back as -5, not as -1. Hidden and shown alternate, so every step has to change the
  // recorded flag.
  for (const Cursor c : {Cursor{-1, false}, Cursor{3, true}, Cursor{-5, false}, Cursor{0, true}}) {
    call("window_set_cursor", {c.cursor});
    EXPECT_EQ(g_window.cursorVisible, c.visible) << c.cursor;
    EXPECT_EQ(Real("window_get_cursor"), c.cursor);
  }

  EXPECT_EQ(Real("window_get_fullscreen"), 0);
  call("window_set_fullscreen", {1});
  EXPECT_EQ(Real("window_get_fullscreen"), 1);
  // SetUp left the countdown at 0, so the 1 comes from the full-screen call, which asks for a
  // display reset.
  EXPECT_EQ(Run_DisplayCountdown, 1);

  // All are set to 1, so a 0 read back below means that the setter did not change what the getter
  // answers.
  for (const char* name : {"window_set_stayontop", "window_set_showborder", "window_set_showicons",
                           "window_set_sizeable", "window_set_visible"})
    call(name, {1});
  for (const char* name :
       {"window_get_stayontop", "window_get_showborder", "window_get_showicons", "window_get_sizeable"})
    EXPECT_EQ(Real(name), 0) << name;
  EXPECT_EQ(Real("window_get_visible"), 1);

  call("window_set_min_width", {320});
  call("window_set_max_height", {900});
  // Index 0 holds the least width and index 3 the greatest height; a limit that was not set, as at
  // index 1, reads -1.
  int32_t limits[4];
  GR_Window_Get_Limits(limits);
  EXPECT_EQ(limits[0], 320);
  EXPECT_EQ(limits[1], -1);
  EXPECT_EQ(limits[3], 900);
}

TEST_F(WindowBuiltins, CaptionsFromScriptsPassOnlyInWindowModesTwoAndThree) {
  EXPECT_EQ(call("window_get_caption").Text(), "");
  // The engine's own entry point is not held to the mode rule: this caption is taken in the mode
  // the reset leaves, while the builtin's below is dropped.
  GR_Window_Set_Caption("Made with Tessaloom");
  call("window_set_caption", {"Quorrin"});
  EXPECT_EQ(call("window_get_caption").Text(), "Made with Tessaloom");
  for (int32_t mode : {2, 3}) {
    GR_Window_Set_Mode(mode);
    call("window_set_caption", {"Quorrin"});
    EXPECT_EQ(call("window_get_caption").Text(), "Quorrin");
    EXPECT_EQ(g_window.caption, "Quorrin");
    // An empty caption counts as a real one and replaces the old text.
    call("window_set_caption", {""});
    EXPECT_EQ(call("window_get_caption").Text(), "");
    // Puts a different text back, so that the next mode has to change it and the mode 1 check
    // below has a known caption to find.
    GR_Window_Set_Caption("Made with Tessaloom");
  }
  // The plain entry point takes the same rule.
  GR_Window_Set_Mode(1);
  F_WindowSetCaption("Plain");
  EXPECT_EQ(call("window_get_caption").Text(), "Made with Tessaloom");
  GR_Window_Set_Mode(3);
  F_WindowSetCaption("Plain");
  EXPECT_EQ(g_window.caption, "Plain");
  // In a mode that lets captions pass, a null text clears the caption.
  F_WindowSetCaption(nullptr);
  EXPECT_EQ(call("window_get_caption").Text(), "");
  GR_Window_Set_Mode(2);
  // A number in place of the text gives exactly one error, with arguments counted from 1. ASSERT
  // on the count stops the test before `errors[0]` could be read from an empty list.
  BuiltinCall wrongKind = call("window_set_caption", {5});
  ASSERT_EQ(wrongKind.errors.size(), 1u);
  EXPECT_NE(wrongKind.errors[0].find("window_set_caption argument 1 incorrect type"), std::string::npos);
}

TEST_F(WindowBuiltins, SizeAndPositionRequestsReachTheWindowUnlessTheSizeIsNotPositive) {
  call("window_set_size", {0, 600});
  call("window_set_size", {800, -1});
  call("window_set_size", {800, 600});
  call("window_set_position", {10, 20});
  // A rectangle is a position request followed by a size request: {5, 6, 0, 10} still moves the
  // window and drops only the size, while {1, 2, 3, 4} gives both.
  call("window_set_rectangle", {5, 6, 0, 10});
  call("window_set_rectangle", {1, 2, 3, 4});
  call("window_center");
  // Comparing the whole list also proves that the sizes 0 x 600 and 800 x -1 were not passed on;
  // one side that is not positive is enough.
  EXPECT_EQ(g_window.calls, (std::vector<std::string>{"size 800 600", "position 10 20", "position 5 6", "position 1 2",
                                                      "size 3 4", "center"}));
  EXPECT_EQ(Real("window_get_x"), 40);
  EXPECT_EQ(Real("window_get_y"), 30);
}

TEST_F(WindowBuiltins, VisibleRectanglesGiveEightRealsPerDisplay) {
  struct Case {
    std::vector<double> rect, expected;
  };
  // Four reals are the rectangle clipped to a display, the next four that display's bounds. For
  // {1800, 50, 2000, 2000} the first display cuts right and bottom to 1920 and 1080, the second
  // raises left to 1920 and cuts bottom to 1024. Without overlap the clipped part is four zeros.
  const Case cases[] = {
      {{100, 100, 300, 200}, {100, 100, 300, 200, 0, 0, 1920, 1080, 0, 0, 0, 0, 1920, 0, 3200, 1024}},
      {{1800, 50, 2000, 2000}, {1800, 50, 1920, 1080, 0, 0, 1920, 1080, 1920, 50, 2000, 1024, 1920, 0, 3200, 1024}},
      {{-500, -500, -10, -10}, {0, 0, 0, 0, 0, 0, 1920, 1080, 0, 0, 0, 0, 1920, 0, 3200, 1024}},
  };
  for (const Case& c : cases) {
    BuiltinCall r = callReals("window_get_visible_rects", c.rect);
    EXPECT_EQ(Reals(r), c.expected) << c.rect[0] << ", " << c.rect[1];
  }
  // Without a window layer there is no display to report.
  GR_Window_Install_Platform(GRPlatformWindowLink{});
  BuiltinCall none = callReals("window_get_visible_rects", {0, 0, 10, 10});
  EXPECT_EQ(none.Kind(), KIND_ARRAY);
  EXPECT_TRUE(Reals(none).empty());
  // The recording link would answer 40; with none installed the position falls back to 0.
  EXPECT_EQ(Real("window_get_x"), 0);
}

TEST_F(WindowBuiltins, DisplayAnswersAreFixedAndTheResetRequestCarriesTheVSync) {
  GR_Display_Report_Size(1920, 1080);
  struct Case {
    const char* name;
    std::vector<double> args;
    double expected;
  };
  // Width and height come from the size reported above. The mode setters and the mode test answer
  // 1 for success, the Windows-specific settings and the visibility call 0.
  const Case cases[] = {
      {"display_get_width", {}, 1920},
      {"display_get_height", {}, 1080},
      {"display_get_colordepth", {}, 32},
      {"display_get_frequency", {}, 60},
      {"display_get_orientation", {}, 0},
      {"display_set_size", {1, 1}, 1},
      {"display_set_colordepth", {16}, 1},
      {"display_set_frequency", {75}, 1},
      {"display_set_all", {640, 480, 60, 16}, 1},
      {"display_test_all", {640, 480, 60, 16}, 1},
      {"display_mouse_get_x", {}, 0},
      {"display_mouse_get_y", {}, 0},
      {"display_get_windows_vertex_buffer_method", {}, 0},
      {"display_get_windows_alternate_sync", {}, 0},
      {"display_set_windows_vertex_buffer_method", {1}, 0},
      {"display_set_windows_alternate_sync", {1}, 0},
      {"display_set_ui_visibility", {1}, 0},
  };
  for (const Case& c : cases) {
    BuiltinCall r = callReals(c.name, c.args);
    EXPECT_TRUE(r.Quiet()) << c.name << ": " << r.Describe();
    EXPECT_EQ(r.Real(), c.expected) << c.name;
  }
  EXPECT_EQ(Run_DisplayCountdown, 0);  // the mode changes reset at once, without the request

  call("window_set_fullscreen", {1});
  // The full-screen call has already raised the countdown; without clearing it, the check after
  // `display_reset` would pass even if that call did nothing.
  GR_Window_SetDisplayCountdown(0);
  EXPECT_EQ(call("display_reset", {0, 1}).Kind(), KIND_UNDEFINED);
  EXPECT_EQ(Run_DisplayCountdown, 1);
  EXPECT_TRUE(GR_Display_Get_VSync());
  // No main loop runs here, so the test does the reset itself and sees both the full-screen
  // setting and the vsync of `display_reset` reach the window layer.
  GR_Display_Reset();  // what the main loop does before the next frame
  EXPECT_TRUE(g_window.resetFullscreen);
  EXPECT_TRUE(g_window.resetVSync);

  // Arguments that are only read still report a wrong kind.
  BuiltinCall r = call("display_set_size", {UndefinedValue(), 1});
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("display_set_size argument 1 incorrect type (5)"), std::string::npos) << r.errors[0];
}

}  // namespace
