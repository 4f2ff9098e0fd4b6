// The runner's own windows in the shipped program, as a player meets them in a real X window: the
// debug window (Ctrl+F12) and the about window (Ctrl+F1) over the title, their faces, labels and
// keyboard answers read from the X server's pixels. A game held by the debug window still has its
// frames presented: the window's focus moves on the screen while the game holds.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "XSession.h"

namespace {

using xsession::Image;

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kTitleSeconds = 0.2 + 0.2 + 3.0 + 6.0 + 60.0;  // as the start-up test waits
constexpr double kAnswerSeconds = 10.0;

// The windows take the middle half of the game's window; their face is light grey.
constexpr int kLeft = kWidth / 4, kTop = kHeight / 4, kWindowWidth = kWidth / 2, kWindowHeight = kHeight / 2;
bool Face(const Image& image) {
  const uint8_t* p = image.At(kLeft + 5, kTop + kWindowHeight / 3);
  return p[0] == 224 && p[1] == 224 && p[2] == 224;
}

// The debug window's buttons: five in a row along its bottom, 20 pixels in from its edges.
struct Box {
  int x, y, width, height;
};
Box Button(int k) {
  const int width = (kWindowWidth - 40 - 4 * 10) / 5, height = std::min(kWindowHeight / 6, 32);
  return {kLeft + 20 + k * (width + 10), kTop + kWindowHeight - 20 - height, width, height};
}
// The button has the focus colour (its label is written in white on it).
bool Focused(const Image& image, int k) {
  const Box b = Button(k);
  const uint8_t* p = image.At(b.x + 2, b.y + 2);
  return p[0] == 48 && p[1] == 120 && p[2] == 192;
}
// Pixels of a button's inside that are far from its face: its label.
int LabelPixels(const Image& image, int k) {
  const Box b = Button(k);
  const uint8_t* face = image.At(b.x + 2, b.y + 2);
  int n = 0;
  for (int y = b.y + 3; y < b.y + b.height - 3; ++y)
    for (int x = b.x + 3; x < b.x + b.width - 3; ++x) n += std::abs(int(image.At(x, y)[0]) - int(face[0])) > 80 ? 1 : 0;
  return n;
}

class ShellWindows : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(desktop_.Error(), ""); }
  std::unique_ptr<xsession::Program> Launch() {
    return desktop_.Launch(QUORRIN_EXECUTABLE, {"-game", QUORRIN_GAME_IOS});
  }
  // Presses and lets go of a key, with Control held when asked.
  void Press(xsession::Viewer& viewer, const char* key, bool control = false) {
    if (control) viewer.Key("Control_L", true);
    viewer.Key(key, true);
    viewer.Key(key, false);
    if (control) viewer.Key("Control_L", false);
  }

  xsession::Desktop desktop_{kWidth, kHeight, false};
};

TEST_F(ShellWindows, TheDebugAndAboutWindowsShowTheirButtonsAndAnswerTheKeyboard) {
  std::unique_ptr<xsession::Program> game = Launch();
  xsession::Viewer viewer(desktop_.Display());
  ASSERT_TRUE(viewer.Ok());
  unsigned long window = 0;
  Image image;
  int status = 0;
  ASSERT_TRUE(xsession::PollUntil(kTitleSeconds,
                                  [&] {
                                    if (game->Ended(&status)) return true;
                                    if (!window) window = viewer.FindWindow(game->Pid());
                                    return window && viewer.Grab(window, &image, xsession::kTitleListTop) &&
                                           xsession::TitleLitEntry(image) == 0;
                                  }) &&
              !game->Ended(&status))
      << "no title\n"
      << game->Output();
  viewer.Focus(window);
  auto shows = [&](auto condition) {
    return xsession::PollUntil(kAnswerSeconds, [&] { return viewer.Grab(window, &image) && condition(); });
  };
  // Tab (Shift+Tab when back) until the button lights; a press the window has not taken yet is
  // not made twice.
  auto tabTo = [&](int k, bool back = false) {
    if (back) viewer.Key("Shift_L", true);  // held until the window has answered, as a hand holds it
    Press(viewer, "Tab");
    const bool lit = shows([&] { return Focused(image, k); });
    if (back) viewer.Key("Shift_L", false);
    return lit;
  };

  // Ctrl+F12: the debug window, its five buttons labelled, Run lit for Return.
  Press(viewer, "F12", true);
  ASSERT_TRUE(shows([&] { return Face(image) && Focused(image, 0); })) << "no debug window\n" << game->Output();
  for (int k = 0; k < 5; ++k) EXPECT_GT(LabelPixels(image, k), 20) << "button " << k << " has no label";

  // Tab twice and Return: Step. The game holds after one frame, yet the window answers on the
  // screen: Shift+Tab lights Pause.
  ASSERT_TRUE(tabTo(1) && tabTo(2)) << game->Output();
  Press(viewer, "Return");
  EXPECT_TRUE(xsession::PollUntil(kAnswerSeconds, [&] { return game->Count("Debug window: \"Step\"") > 0; }));
  EXPECT_TRUE(tabTo(1, true) && !Focused(image, 2)) << "the held game's frames are not presented\n" << game->Output();

  // Escape closes the window, and the game goes on: the title is drawn again where it was.
  Press(viewer, "Escape");
  EXPECT_TRUE(shows([&] { return !Face(image); })) << "the debug window stayed\n" << game->Output();

  // Ctrl+F1: the about window with its texts; Return closes it.
  Press(viewer, "F1", true);
  ASSERT_TRUE(shows([&] { return Face(image); })) << "no about window\n" << game->Output();
  int text = 0;
  for (int y = kTop + 40; y < kTop + kWindowHeight - 60; ++y)
    for (int x = kLeft + 30; x < kLeft + kWindowWidth - 30; ++x) text += image.At(x, y)[0] < 100 ? 1 : 0;
  EXPECT_GT(text, 200) << "the about window has no text";
  Press(viewer, "Return");
  EXPECT_TRUE(shows([&] { return !Face(image); })) << "the about window stayed\n" << game->Output();

  // The debug window's Quit ends the program with status 0.
  Press(viewer, "F12", true);
  ASSERT_TRUE(shows([&] { return Face(image) && Focused(image, 0); }));
  ASSERT_TRUE(tabTo(1) && tabTo(2) && tabTo(3));
  Press(viewer, "Return");
  ASSERT_TRUE(xsession::PollUntil(kAnswerSeconds, [&] { return game->Ended(&status); }))
      << "Quit did not end the program\n"
      << game->Output();
  EXPECT_EQ(status, 0) << game->Output();
}

}  // namespace
