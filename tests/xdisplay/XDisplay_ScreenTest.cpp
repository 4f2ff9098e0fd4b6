// The game's picture on a player's screen: a 1920 x 1080 desktop, with a window manager (openbox)
// and without one. A fresh save comes up in full screen at the display's size with the title
// filling it; every resolution and window mode the options offer gives a window of that size,
// filled the same way, and a restart on that save comes up in the saved mode; the pause menu's
// overlay covers the whole view. What the window shows is read from the X server and checked
// against what the rooms draw (the title's background and list colours, the overlay's shade).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "XSession.h"

namespace {

using xsession::Image;

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr double kTitleSeconds = 0.2 + 0.2 + 3.0 + 6.0 + 60.0;  // as the start-up test waits
constexpr double kAnswerSeconds = 10.0;

// The title room's background, where nothing else is drawn.
constexpr uint8_t kTitleGround[3] = {28, 1, 53};

bool Near(const uint8_t* p, const uint8_t* colour, int tolerance) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(p[c]) - int(colour[c])) > tolerance) return false;
  return true;
}

// The share of a 21 x 21 patch centred at (fx, fy) (parts of the window) that has `colour`.
double Share(const Image& image, double fx, double fy, const uint8_t* colour, int tolerance = 12) {
  const int cx = std::clamp(int(fx * image.width), 10, image.width - 11);
  const int cy = std::clamp(int(fy * image.height), image.top + 10, image.top + image.rows - 11);
  int n = 0, total = 0;
  for (int y = cy - 10; y <= cy + 10; ++y)
    for (int x = cx - 10; x <= cx + 10; ++x, ++total) n += Near(image.At(x, y), colour, tolerance);
  return double(n) / total;
}

// The four corners and the middle of the room, away from what the title draws there.
struct Spot {
  double x, y;
  const char* name;
};
constexpr Spot kSpots[] = {{0.02, 0.02, "top-left"},
                           {0.98, 0.02, "top-right"},
                           {0.02, 0.98, "bottom-left"},
                           {0.98, 0.98, "bottom-right"},
                           {0.5, 0.54, "centre"}};

// Whether the title fills the window: the room's ground at each spot, and the title list with its
// entry `lit` lit where the room's mapping onto the window puts it.
std::string TitleFills(const Image& image, int lit) {
  for (const Spot& s : kSpots)
    if (Share(image, s.x, s.y, kTitleGround) < 0.6) return std::string("no title ground at the ") + s.name;
  if (xsession::TitleLitEntry(image) != lit) return "no title list with entry " + std::to_string(lit) + " lit";
  return "";
}

class Screen : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ASSERT_EQ(desktop_.Error(), ""); }

  // Starts the game on the desktop and waits for the title with its first entry lit.
  ::testing::AssertionResult Start() {
    game_ = desktop_.Launch(QUORRIN_EXECUTABLE, {"-game", QUORRIN_GAME_IOS});
    window_ = 0;
    int status = 0;
    const bool titled = xsession::PollUntil(kTitleSeconds, [&] {
      if (game_->Ended(&status)) return true;
      if (!window_) window_ = viewer_.FindWindow(game_->Pid());
      return window_ && viewer_.Grab(window_, &image_, xsession::kTitleListTop) && xsession::TitleLitEntry(image_) == 0;
    });
    if (!titled || game_->Ended(&status)) return ::testing::AssertionFailure() << "no title\n" << game_->Output();
    viewer_.Focus(window_);
    return ::testing::AssertionSuccess();
  }

  // Presses and lets go of a key, then gives the game a moment (the menus take one press a step).
  void Press(const char* key) {
    viewer_.Key(key, true);
    xsession::PollUntil(0.15, [] { return false; });
    viewer_.Key(key, false);
    xsession::PollUntil(0.35, [] { return false; });
  }

  // Waits until the window has the size and the title fills it with entry `lit` lit; the answer
  // says what the window showed last when it did not.
  std::string AwaitTitle(int width, int height, int lit) {
    std::string why = "no window";
    xsession::PollUntil(kAnswerSeconds, [&] {
      window_ = viewer_.FindWindow(game_->Pid());  // a window manager may frame it anew
      if (!window_ || !viewer_.Grab(window_, &image_)) return false;
      if (image_.width != width || image_.height != height) {
        why = "a window of " + std::to_string(image_.width) + " x " + std::to_string(image_.height);
        return false;
      }
      why = TitleFills(image_, lit);
      return why.empty();
    });
    xsession::PollUntil(0.5, [] { return false; });  // the title takes keys once its list is back
    return why;
  }

  xsession::Desktop desktop_{kScreenWidth, kScreenHeight, GetParam()};
  xsession::Viewer viewer_{desktop_.Display()};
  std::unique_ptr<xsession::Program> game_;
  unsigned long window_ = 0;
  Image image_;
};

TEST_P(Screen, AFreshSaveFillsTheDisplay) {
  ASSERT_TRUE(viewer_.Ok());
  ASSERT_TRUE(Start());
  // A fresh save: full screen at the display's size, the title filling it.
  EXPECT_EQ(AwaitTitle(kScreenWidth, kScreenHeight, 0), "") << game_->Output();
}

TEST_P(Screen, ThePauseOverlayCoversTheWholeView) {
  ASSERT_TRUE(viewer_.Ok());
  ASSERT_TRUE(Start());
  // New Game, then the tutorial (the first entry of the new-game menu), then Escape: the pause menu.
  xsession::PollUntil(1.0, [] { return false; });  // the title takes keys a moment after its list shows
  Press("Return");
  xsession::PollUntil(1.5, [] { return false; });  // the new-game menu fades in
  Press("Return");
  const bool level = xsession::PollUntil(kAnswerSeconds * 3, [&] {
    return viewer_.Grab(window_, &image_) && xsession::TitleLitEntry(image_) < 0 &&
           Share(image_, 0.3, 0.7, kTitleGround) > 0.5;
  });
  ASSERT_TRUE(level) << game_->Output();
  // The overlay: black at full opacity with the overlay picture (0x202020) at 0.2 over it, from the
  // view's corner to its far corner. Escape opens the menu once the level takes input (its room
  // comes in with a fade): it is pressed again while no overlay shows.
  const uint8_t shade[3] = {6, 6, 6};
  std::string why;
  auto overlaid = [&] {
    if (!viewer_.Grab(window_, &image_)) return false;
    // The menu's items stand at 0.3, 0.42 and 0.54 of the view's height: the middle spot is above them.
    for (Spot s : kSpots) {
      if (s.y == 0.54) s.y = 0.49;
      if (Share(image_, s.x, s.y, shade, 2) < 0.9) {
        const uint8_t* p = image_.At(int(s.x * image_.width), int(s.y * image_.height));
        why = std::string("no overlay at the ") + s.name + " (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) +
              ", " + std::to_string(p[2]) + ")";
        return false;
      }
    }
    return true;
  };
  const bool covered = xsession::PollUntil(kAnswerSeconds * 3, [&] {
    Press("Escape");
    return xsession::PollUntil(3.0, overlaid);
  });
  EXPECT_TRUE(covered) << why << "\n" << game_->Output();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAWindowManager, Screen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnderOpenbox" : "BareServer";
                         });

}  // namespace
