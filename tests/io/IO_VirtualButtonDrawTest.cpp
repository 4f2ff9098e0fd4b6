// Virtual buttons on a window that shows the application surface letterboxed and a GUI of its own
// size: touches map through the GUI transform, and the drawn buttons land where that transform puts
// them in the window.
#include <gtest/gtest.h>

#include "../graphics/DrawTestSupport.h"
#include "IO_TestSupport.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_VirtualButton.h"
#include "io/IO_View.h"
#include "io/IO_Main.h"
#include "room/Room_Draw.h"
#include "room/Room_RunState.h"
#include "base/Base_GamePath.h"

namespace {

const std::vector<uint8_t> kWhite = {255, 255, 255, 255};

// The 64 x 64 window shows a 32 x 64 application surface with its aspect kept, so bars of 16 pixels
// stand left and right; the GUI is 32 x 32, so one GUI unit is one window pixel across and two down.
class LetterboxedButtons : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    GR_Window_Report_Size(drawtest::kSize, drawtest::kSize);
    GR_Set_Keep_Aspect_Option(true);
    Surface_SetApplicationSize(32, 64);
    GR_Window_Set_Application_Surface_State(true, 1, 1);
    Room_SetGUISize(32, 32);
    IO_Init();
    IO_VirtualButton* b = IO_VirtualButton_FindFree();
    ASSERT_NE(b, nullptr);
    // GUI (4, 4) to (12, 12): window x 20 to 28, y 8 to 24.
    *b = IO_VirtualButton{IO_VB_IN_USE | IO_VB_DRAWN, b->index, 4, 4, 12, 12, 8, 8, 0, 0, 'A', 0};
  }
  void TearDown() override {
    IO_End();
    IO_View_MouseButton(0, false);
    Room_SetGUISize(-1, -1);
    GR_Window_Set_Application_Surface_State(false, 1, 1);
    Surface_SetApplicationSize(-1, -1);
    GR_Set_Keep_Aspect_Option(false);
    GR_Window_Report_Size(0, 0);
    DrawTest::TearDown();
  }
  // One input frame with the pointer held at a window position.
  static bool PressesA(int32_t x, int32_t y) {
    IO_View_MousePosition(x, y);
    IO_View_MouseButton(0, true);
    IO_View_UpdateEvents();
    IO_Update();
    const bool pressed = IO_KeyPressed('A');
    IO_View_MouseButton(0, false);
    IO_View_UpdateEvents();
    IO_Update();
    return pressed;
  }
};

TEST_F(LetterboxedButtons, ATouchHitsTheButtonWhereTheWindowShowsIt) {
  struct Case {
    int32_t x, y;
    bool hit;
  };
  // Without the bar and the GUI scale, the button would answer at window x 4 to 12.
  const Case cases[] = {{24, 16, true}, {21, 9, true},  {27, 23, true}, {18, 16, false},
                        {8, 16, false}, {24, 6, false}, {24, 25, false}};
  for (const Case& c : cases) EXPECT_EQ(PressesA(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(LetterboxedButtons, TheButtonIsDrawnWhereTheWindowShowsIt) {
  IO_VirtualButtons_Draw();
  EXPECT_EQ(drawtest::Pixel(24, 16), kWhite);
  EXPECT_EQ(drawtest::Pixel(21, 9), kWhite);
  EXPECT_EQ(drawtest::Pixel(27, 23), kWhite);
  for (auto [x, y] : {std::pair{18, 16}, std::pair{8, 16}, std::pair{24, 6}, std::pair{24, 25}, std::pair{29, 16}})
    EXPECT_EQ(drawtest::Pixel(x, y), drawtest::kBlack) << x << "," << y;
}

}  // namespace
