// The engine's window settings carried out on the SDL window of the offscreen context: caption,
// size, cursor and the displays' rectangles.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Shell_GL.h"
#include "Shell_Input.h"
#include "Shell_Platform.h"
#include "Shell_WindowLink.h"
#include "graphics/Graphics_Window.h"
#include "platform/MemoryManager.h"
#include "support/GLTestContext.h"

namespace {

class ShellWindowLink : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(gltest::EnsureContext(&error)) << error;
    window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    GR_Window_Reset();
    Shell_WindowLink_Install(window, [] { ++measures; });
    measures = 0;
  }
  void TearDown() override {
    Shell_WindowLink_Remove();
    GR_Window_Reset();
    Shell_Input_SetCursor(0);
    if (window) SDL_SetWindowSize(window, gltest::kWindowWidth, gltest::kWindowHeight);
  }
  SDL_Window* window = nullptr;
  static inline int measures = 0;
};

TEST_F(ShellWindowLink, CaptionSizeAndCursorReachTheWindow) {
  GR_Window_Set_Caption("Quorrin: level 3");
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Quorrin: level 3");
  // The title loses the double quotes a caption is written between; the engine keeps the text.
  GR_Window_Set_Caption("\"Quorrin\"");
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Quorrin");
  EXPECT_STREQ(GR_Window_Get_Caption(), "\"Quorrin\"");
  GR_Window_Set_Size(96, 80);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 80);
  GR_Window_Set_Cursor(-1);
  EXPECT_TRUE(Shell_Input_CursorHidden());
  GR_Window_Set_Cursor(2);
  EXPECT_FALSE(Shell_Input_CursorHidden());
}

// A display reset says so on the console and passes the vertical-sync setting to the view.
TEST_F(ShellWindowLink, ADisplayResetSaysSoAndSetsTheSwapInterval) {
  testing::internal::CaptureStdout();
  GR_Window_Apply_Display_Reset(true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Calling GraphicsResetM\n");
  SetVSyncM(true);
  GR_Window_Apply_Display_Reset(false);
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
}

// The game's own sizes (through the window creation's sizing) wait for the window update before
// the frame is drawn: sizes asked for in one step give the window the last of them, once, and the
// view measures it again; an update with nothing asked changes nothing.
TEST_F(ShellWindowLink, TheWindowTakesTheStepsLastSizeAtTheUpdate) {
  Shell_WindowLink_SetWindowedSize(200, 150);
  Shell_WindowLink_SetWindowedSize(120, 90);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_NE(w, 120);
  GR_Window_Update();
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 90);
  EXPECT_EQ(measures, 1);
  GR_Window_Update();
  EXPECT_EQ(measures, 1);
}

TEST_F(ShellWindowLink, TheGamesSizeLimitsAndAspectHoldOnTheWindow) {
  GR_Window_Set_Min_Width(100);
  GR_Window_Set_Min_Height(60);
  GR_Window_Set_Max_Width(300);
  GR_Window_Set_Max_Height(200);
  struct Case {
    int w, h, wantW, wantH;
  };
  const Case cases[] = {{50, 40, 100, 60}, {400, 250, 300, 200}, {150, 120, 150, 120}};
  for (const Case& c : cases) {
    SDL_SetWindowSize(window, c.w, c.h);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
  }
  // A game that keeps its 16:9 aspect: the width follows the height the user chose.
  SDL_SetWindowSize(window, 250, 90);
  Shell_WindowLink_UserResized(0x50, 1280, 720);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 90);
  // Without the flag the user's size stays.
  SDL_SetWindowSize(window, 250, 90);
  Shell_WindowLink_UserResized(0x40, 1280, 720);
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 250);
  // The limits go with the game's settings.
  for (auto set :
       {GR_Window_Set_Min_Width, GR_Window_Set_Max_Width, GR_Window_Set_Min_Height, GR_Window_Set_Max_Height})
    set(-1);
}

// The game's size is fitted to the display's usable area less the window's minimum content height.
TEST_F(ShellWindowLink, TheAvailableAreaIsTheUsableAreaLessTheMinimumContentHeight) {
  GR_Window_Set_Min_Height(100);
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &usable), 0);
  ShellSize area{0, 0};
  ASSERT_TRUE(Shell_WindowLink_AvailableArea(window, &area));
  EXPECT_EQ(area.width, float(usable.w));
  EXPECT_EQ(area.height, float(usable.h - 100));
  GR_Window_Set_Min_Height(-1);
  ASSERT_TRUE(Shell_WindowLink_AvailableArea(window, &area));
  EXPECT_EQ(area.height, float(usable.h));  // no minimum (SDL's floor of one pixel stands for none)
}

TEST_F(ShellWindowLink, VisibleRectanglesListEverySDLDisplay) {
  double* rects = nullptr;
  const int32_t count = GR_Window_Get_Visible_Rects(-1e9, -1e9, 1e9, 1e9, &rects);
  ASSERT_EQ(count, SDL_GetNumVideoDisplays());
  ASSERT_GE(count, 1);
  ASSERT_NE(rects, nullptr);
  for (int32_t i = 0; i < count; ++i) {
    SDL_Rect b;
    ASSERT_EQ(SDL_GetDisplayBounds(i, &b), 0);
    const double expected[4] = {double(b.x), double(b.y), double(b.x + b.w), double(b.y + b.h)};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(rects[i * 8 + 4 + k], expected[k]) << i << " " << k;
      EXPECT_EQ(rects[i * 8 + k], b.w > 0 && b.h > 0 ? expected[k] : 0.0) << i << " " << k;  // wholly inside
    }
  }
  MemoryManager::Free(rects);
}

// The usage report's screens: one entry a display, with its size and place.
TEST_F(ShellWindowLink, TheScreensDescriptionHasAnEntryForEveryDisplay) {
  char* text = Display_GetScreensDescription();
  ASSERT_NE(text, nullptr);
  const std::string description = text;
  std::free(text);
  SDL_Rect first;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &first), 0);
  const std::string lead = std::to_string(first.w) + "x" + std::to_string(first.h) + "+" + std::to_string(first.x) +
                           "+" + std::to_string(first.y);
  EXPECT_EQ(description.substr(0, lead.size()), lead) << description;
  EXPECT_EQ(std::count(description.begin(), description.end(), ';') + 1, SDL_GetNumVideoDisplays()) << description;
}

}  // namespace
