// The game's picture on a player's screen: a 1920 x 1080 desktop, with a window manager (openbox)
// and without one. A fresh save comes up in full screen at the display's size with the title
// filling it; every resolution and window mode the options offer gives a window of that size,
// filled the same way, and a restart on that save comes up in the saved mode, centred; the pause
// menu's overlay covers the whole view. What the window shows is read from the X server and checked
// against what the rooms draw (the title's background and list colours, the overlay's shade).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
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
  const int cx = std::clamp(int(fx * image.width), image.left + 10, image.left + image.columns - 11);
  const int cy = std::clamp(int(fy * image.height), image.top + 10, image.top + image.rows - 11);
  int n = 0, total = 0;
  for (int y = cy - 10; y <= cy + 10; ++y)
    for (int x = cx - 10; x <= cx + 10; ++x, ++total) n += Near(image.At(x, y), colour, tolerance);
  return double(n) / total;
}

// Whether the window still shows the launch's splash picture (scaled to the window, its aspect
// kept): its two red dots on the yellow ring, and the ring's top.
bool ShowsSplash(const Image& image) {
  const uint8_t dot[3] = {255, 0, 100}, ring[3] = {234, 233, 45};
  return Share(image, 250.0 / 640, 0.5, dot, 24) > 0.5 && Share(image, 390.0 / 640, 0.5, dot, 24) > 0.5 &&
         Share(image, 0.5, 100.0 / 360, ring, 24) > 0.2;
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

// The content size the window takes for a resolution of the options: the display's size at most,
// the aspect kept (the window layer fits the game's size to the screen).
void Fitted(int width, int height, int* w, int* h) {
  double fw = width, fh = height;
  if (fw > kScreenWidth) {
    fh = fh * kScreenWidth / fw;
    fw = kScreenWidth;
  }
  if (fh > kScreenHeight) {
    fw = fw * kScreenHeight / fh;
    fh = kScreenHeight;
  }
  *w = int(fw);
  *h = int(fh);
}

// The options screen's rows (their offsets below the middle of the room, where the screen stands):
// the desktop list, each label right-aligned 50 room pixels left of the middle, its letters from 5 to
// 22 room pixels below the offset; the row under the cursor in the painted-wall colour (234, 233,
// 45), the others in the wall colour (158, 0, 109), which has no green, as the title's ground (28,
// 1, 53) and the background circles have next to none.
constexpr int kOptionRows[] = {60, 85, 110, 160, 185, 235, 260, 310, 335, 360, 410, 460};

// The row of the options screen under its cursor, read from the window: the one row whose label
// band holds lit pixels (a strong green) while no other holds a quarter as many; -1 when the window
// shows no options screen (or one still too faint to read).
int OptionsLitRow(const Image& image) {
  const double sx = double(image.width) / kScreenWidth, sy = double(image.height) / kScreenHeight;
  // A label of the 16-pixel face covers a few hundred pixels at the room's size, as many fewer as
  // the window is smaller.
  const int least = std::max(4, int(150.0 * image.width * image.height / (double(kScreenWidth) * kScreenHeight)));
  int best = -1, bestCount = 0, secondCount = 0;
  for (int k = 0; k < int(std::size(kOptionRows)); ++k) {
    const int top = int((kScreenHeight / 2 + kOptionRows[k] + 1) * sy);
    const int bottom = int((kScreenHeight / 2 + kOptionRows[k] + 24) * sy);
    const int left = int(600 * sx), right = int(912 * sx);
    if (top < image.top || bottom > image.top + image.rows) return -1;  // the band was not read
    int lit = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = std::max(left, image.left); x < right && x < image.left + image.columns; ++x)
        lit += image.At(x, y)[1] >= 100;
    if (lit > bestCount) {
      secondCount = bestCount;
      bestCount = lit;
      best = k;
    } else {
      secondCount = std::max(secondCount, lit);
    }
  }
  return bestCount >= least && secondCount * 4 < bestCount ? best : -1;
}

// The resolutions of the options, in their order; a fresh save starts at the display's, 1920 x 1080.
constexpr int kResolutions[][2] = {{320, 180},  {480, 270},  {640, 360},  {960, 540},   {1280, 720}, {1376, 774},
                                   {1440, 810}, {1600, 900}, {1680, 945}, {1920, 1080}, {2560, 1440}};
constexpr int kResolutionCount = int(std::size(kResolutions));
constexpr int kDisplayResolution = 9;

// The correlation of two series of one length (0 when either is constant).
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = double(a.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ma += a[i] / n;
    mb += b[i] / n;
  }
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// How closely the options' labels in a smaller window must follow the room's labels shown at that
// size for a player to read them: the 16-pixel face of before, its letters broken up by one sample a
// pixel, came to 0.77 to 0.80 in the 640 and 480 windows; the labels as they are drawn now read there
// and come to 0.94 and more.
constexpr double kReadable = 0.9;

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

  // From the title with its second entry lit, into the options, on their first item ("res") or
  // where the cursor was left. A busy machine can take a press late or lose it: Return is pressed
  // again only once the title list has stayed for five seconds, and the keys for the options wait
  // until the options screen shows its cursor (it takes keys from the step it shows, half a second
  // of steps after the press, however long those steps take).
  bool OpenOptions() {
    const bool opened = xsession::PollUntil(kAnswerSeconds * 3, [&] {
      Press("Return");
      return xsession::PollUntil(5.0, [&] {
        return viewer_.Grab(window_, &image_, xsession::kTitleListTop) && xsession::TitleLitEntry(image_) < 0;
      });
    });
    return opened && xsession::PollUntil(kAnswerSeconds * 3,
                                         [&] { return viewer_.Grab(window_, &image_) && OptionsLitRow(image_) >= 0; });
  }

  // Moves the options' cursor with the key until it stands on `row`. The cursor moves on a press
  // only some steps after its last move, which a busy machine's slow steps can make later than the
  // press: the key is pressed again while the cursor has not moved for three seconds.
  bool MoveOptionsCursor(const char* key, int row) {
    return xsession::PollUntil(kAnswerSeconds * 3, [&] {
      Press(key);
      return xsession::PollUntil(3.0, [&] { return viewer_.Grab(window_, &image_) && OptionsLitRow(image_) == row; });
    });
  }

  xsession::Desktop desktop_{kScreenWidth, kScreenHeight, GetParam()};
  xsession::Viewer viewer_{desktop_.Display()};
  std::unique_ptr<xsession::Program> game_;
  unsigned long window_ = 0;
  Image image_;
};

TEST_P(Screen, AFreshSaveFillsTheDisplayAndEveryOptionAndRestartGivesItsWindow) {
  ASSERT_TRUE(viewer_.Ok());
  ASSERT_TRUE(Start());
  // A fresh save: full screen at the display's size, the title filling it.
  EXPECT_EQ(AwaitTitle(kScreenWidth, kScreenHeight, 0), "") << game_->Output();

  // Options, then each resolution down from the display's (Left on the first item), back to the
  // title after each: the window is windowed at that size for a step, then full screen again.
  Press("Down");
  ASSERT_EQ(AwaitTitle(kScreenWidth, kScreenHeight, 1), "");
  auto change = [&](const char* key, int presses) {
    EXPECT_TRUE(OpenOptions()) << "the options did not open\n" << game_->Output();
    for (int k = 0; k < presses; ++k) Press(key);
    Press("Escape");
  };
  change("Left", 1);  // 1680 x 945 in full screen: still the display's size
  EXPECT_EQ(AwaitTitle(kScreenWidth, kScreenHeight, 1), "") << "1680 x 945 in full screen\n" << game_->Output();

  // Full screen off (the second item), then every resolution in a window.
  ASSERT_TRUE(OpenOptions()) << "the options did not open\n" << game_->Output();
  ASSERT_TRUE(MoveOptionsCursor("Down", 1)) << "the cursor did not reach full screen\n" << game_->Output();
  Press("Right");
  ASSERT_TRUE(MoveOptionsCursor("Up", 0)) << "the cursor did not come back to the resolution\n" << game_->Output();
  Press("Escape");
  int w = 0, h = 0;
  Fitted(kResolutions[kDisplayResolution - 1][0], kResolutions[kDisplayResolution - 1][1], &w, &h);
  EXPECT_EQ(AwaitTitle(w, h, 1), "") << "1680 x 945 in a window\n" << game_->Output();
  // One resolution on (Right) or back (Left) from `from` to `to`, read from the window. A game that a
  // busy machine slows can open the options screen only after the press came: a window still at the
  // size of `from` took no press, and gets it once more.
  auto step = [&](const char* key, int from, int to) {
    int fw = 0, fh = 0;
    Fitted(kResolutions[from][0], kResolutions[from][1], &fw, &fh);
    Fitted(kResolutions[to][0], kResolutions[to][1], &w, &h);
    change(key, 1);
    std::string why = AwaitTitle(w, h, 1);
    if (why == "a window of " + std::to_string(fw) + " x " + std::to_string(fh)) {
      change(key, 1);
      why = AwaitTitle(w, h, 1);
    }
    return why;
  };
  int r = kDisplayResolution - 1;
  for (int k = 1; k < kResolutionCount; ++k) {
    const int next = (r + 1) % kResolutionCount;
    const std::string why = step("Right", r, next);
    r = next;
    EXPECT_EQ(why, "") << kResolutions[r][0] << " x " << kResolutions[r][1] << " in a window\n" << game_->Output();
    if (!why.empty()) break;
  }
  // Back down to 960 x 540 in a window: that is what the save keeps.
  constexpr int kSaved = 3;
  while (r != kSaved) {
    const int next = (r - 1 + kResolutionCount) % kResolutionCount;
    const std::string why = step("Left", r, next);
    r = next;
    ASSERT_EQ(why, "") << kResolutions[r][0] << " x " << kResolutions[r][1] << " in a window\n" << game_->Output();
  }
  // The save is written when the options screen is left; the program ends through Exit.
  Press("Down");
  Press("Return");
  int status = 0;
  ASSERT_TRUE(xsession::PollUntil(kAnswerSeconds, [&] { return game_->Ended(&status); })) << game_->Output();

  // A restart on that save comes up in the saved mode: the first frame the window shows after the
  // launch's splash, black aside, is a 960 x 540 window, and so is the title.
  game_ = desktop_.Launch(QUORRIN_EXECUTABLE, {"-game", QUORRIN_GAME_IOS});
  window_ = 0;
  std::vector<std::string> sizes;
  const bool titled = xsession::PollUntil(kTitleSeconds, [&] {
    if (game_->Ended(&status)) return true;
    window_ = viewer_.FindWindow(game_->Pid());
    if (!window_ || !viewer_.Grab(window_, &image_)) return false;
    if (!image_.AllBlack() && !ShowsSplash(image_)) {
      const std::string size = std::to_string(image_.width) + " x " + std::to_string(image_.height);
      if (sizes.empty() || sizes.back() != size) sizes.push_back(size);
    }
    return xsession::TitleLitEntry(image_) == 0;
  });
  ASSERT_TRUE(titled && !game_->Ended(&status)) << "no title after the restart\n" << game_->Output();
  EXPECT_EQ(sizes, std::vector<std::string>{"960 x 540"}) << "the game's frames came at these sizes\n"
                                                          << game_->Output();
  EXPECT_EQ(TitleFills(image_, 0), "");
  // It opens centred on the display at that size (a window manager's frame starts where the window
  // is put).
  EXPECT_EQ(image_.frameX, (kScreenWidth - 960) / 2) << "the window's left edge, at " << image_.x;
  EXPECT_EQ(image_.frameY, (kScreenHeight - 540) / 2) << "the window's top edge, at " << image_.y;
}

TEST_P(Screen, ThePauseOverlayCoversTheWholeView) {
  ASSERT_TRUE(viewer_.Ok());
  ASSERT_TRUE(Start());
  // New Game, then the tutorial (the first entry of the new-game menu), then Escape: the pause menu.
  // A busy machine can slow the menus so that a press comes before they take keys: while no level
  // shows, Return is pressed again (on the title it opens the new-game menu, there it starts the
  // tutorial), so a lost press costs one more round and not the test.
  xsession::PollUntil(1.0, [] { return false; });  // the title takes keys a moment after its list shows
  // In the level: no title list, no title card (whose white middle the new-game menu still shows)
  // and the ground below the middle. Return does nothing in a level that is being played.
  const uint8_t white[3] = {255, 255, 255};
  const auto inLevel = [&] {
    return viewer_.Grab(window_, &image_) && xsession::TitleLitEntry(image_) < 0 &&
           Share(image_, 0.5, 150.0 / 540, white, 24) < 0.3 && Share(image_, 0.3, 0.7, kTitleGround) > 0.5;
  };
  const bool level = xsession::PollUntil(kAnswerSeconds * 6, [&] {
    Press("Return");
    return xsession::PollUntil(6.0, inLevel);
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

// The options screen in every window the options offer below 1280 x 720, as a player who changes
// the window there sees it: the room is drawn into a picture of the window's size, so each letter's
// glyphs are drawn smaller than their size on the way, each window pixel one sample of the glyph's
// image. In the 960, 640 and 480 windows the labels read: their ink follows the room's labels at
// their own size, each window pixel the mean of the room pixels it covers. In the 320 window they
// show, but the rows stand 4 pixels apart there (25 room pixels of a room 1920 wide), too close for
// letters a player could read.
TEST_P(Screen, TheOptionsLabelsReadInTheSmallerWindows) {
  ASSERT_TRUE(viewer_.Ok());
  ASSERT_TRUE(Start());
  Press("Down");
  ASSERT_EQ(AwaitTitle(kScreenWidth, kScreenHeight, 1), "");
  // The labels stand right-aligned at 50 room pixels left of the middle, the rows from 60 below the
  // middle of the room on; the rows from the second (the first is lit) to the language row.
  constexpr int kLeft = 600, kRight = 912, kTop = 622, kBottom = 925;
  // How far a pixel's red and green stand above the title's ground (28, 1, 53): the labels' colour
  // (158, 0, 109) drawn over it at the coverage of its letters, in proportion to it.
  auto ink = [](const uint8_t* p) { return std::max(0, int(p[0]) - 28 + int(p[1]) - 1); };
  // The options screen once it has faded in: two grabs a moment apart hold the same ink. The
  // background circles drift behind the labels in nearly their colour, faintly; a ring that moves
  // lights as many pixels elsewhere, so the sum stays while the labels' fade raises it.
  auto grabOptions = [&](Image* out) {
    long last = -1;
    return xsession::PollUntil(kAnswerSeconds, [&] {
      xsession::PollUntil(0.5, [] { return false; });
      if (!viewer_.Grab(window_, out)) return false;
      long sum = 0;
      for (int y = kTop * out->height / kScreenHeight; y < kBottom * out->height / kScreenHeight; ++y)
        for (int x = kLeft * out->width / kScreenWidth; x < kRight * out->width / kScreenWidth; ++x)
          sum += ink(out->At(x, y));
      const bool still = sum > 0 && last >= 0 && std::abs(sum - last) * 50 <= sum;
      last = sum;
      return still;
    });
  };
  // The room at its own size: 1920 x 1080 chosen in the options (one back, one on) gives a picture of
  // the display's size in full screen.
  ASSERT_TRUE(OpenOptions()) << game_->Output();
  Press("Left");
  Press("Right");
  Press("Escape");
  ASSERT_EQ(AwaitTitle(kScreenWidth, kScreenHeight, 1), "") << game_->Output();
  ASSERT_TRUE(OpenOptions()) << game_->Output();
  Image room;
  ASSERT_TRUE(grabOptions(&room)) << game_->Output();
  ASSERT_EQ(room.width, kScreenWidth);
  // The labels' own ink at the room's size (the blocks of the smaller windows reach a few rows and
  // columns beyond them): the least of grabs over two seconds, which the circles that pass in some
  // of them do not raise.
  constexpr int kX0 = kLeft - 8, kX1 = kRight + 8, kY0 = kTop - 8, kY1 = kBottom + 8;
  std::vector<int> labels(size_t(kX1 - kX0) * size_t(kY1 - kY0));
  const auto label = [&](int x, int y) -> int& {
    return labels[size_t(y - kY0) * size_t(kX1 - kX0) + size_t(x - kX0)];
  };
  for (int y = kY0; y < kY1; ++y)
    for (int x = kX0; x < kX1; ++x) label(x, y) = ink(room.At(x, y));
  for (int g = 0; g < 4; ++g) {
    xsession::PollUntil(0.5, [] { return false; });
    ASSERT_TRUE(viewer_.Grab(window_, &room)) << game_->Output();
    for (int y = kY0; y < kY1; ++y)
      for (int x = kX0; x < kX1; ++x) label(x, y) = std::min(label(x, y), ink(room.At(x, y)));
  }
  Press("Escape");
  ASSERT_EQ(AwaitTitle(kScreenWidth, kScreenHeight, 1), "") << game_->Output();

  // Full screen off (the second item), back to the first, then down the resolutions one by one (the
  // larger ones passed in the options screen).
  ASSERT_TRUE(OpenOptions()) << game_->Output();
  ASSERT_TRUE(MoveOptionsCursor("Down", 1)) << game_->Output();
  Press("Right");
  ASSERT_TRUE(MoveOptionsCursor("Up", 0)) << game_->Output();
  for (int r = kDisplayResolution - 1; r >= 0; --r) {
    Press("Left");
    const int w = kResolutions[r][0], h = kResolutions[r][1];
    if (w >= 1280) continue;
    Press("Escape");
    ASSERT_EQ(AwaitTitle(w, h, 1), "") << w << " x " << h << "\n" << game_->Output();
    ASSERT_TRUE(OpenOptions()) << game_->Output();
    Image window;
    ASSERT_TRUE(grabOptions(&window)) << w << " x " << h << "\n" << game_->Output();
    ASSERT_EQ(window.width, w);
    const int scale = kScreenWidth / w;  // every size below 1280 x 720 divides the room's
    // The window's labels beside the room's, each window pixel the mean of the room pixels it covers:
    // how closely their ink follows it, the correlation over the labels' block (printed with how many
    // of the pixels where it shows a stroke show less than a quarter of it).
    std::vector<double> wanted, shown;
    int strokes = 0, lost = 0;
    for (int y = kTop / scale; y < kBottom / scale; ++y)
      for (int x = kLeft / scale; x < kRight / scale; ++x) {
        int sum = 0;
        for (int ry = y * scale; ry < (y + 1) * scale; ++ry)
          for (int rx = x * scale; rx < (x + 1) * scale; ++rx) sum += label(rx, ry);
        wanted.push_back(double(sum) / (scale * scale));
        shown.push_back(ink(window.At(x, y)));
        if (wanted.back() < 40) continue;
        ++strokes;
        if (shown.back() * 4 < wanted.back()) ++lost;
      }
    const double follows = Correlation(wanted, shown);
    std::printf("%d x %d: correlation %.3f, %d of %d stroke pixels below a quarter\n", w, h, follows, lost, strokes);
    EXPECT_GT(strokes, 100) << w << " x " << h << ": the labels show";
    if (w >= 480) EXPECT_GE(follows, kReadable) << w << " x " << h << ": the labels' ink follows the room's";
    Press("Escape");
    ASSERT_EQ(AwaitTitle(w, h, 1), "") << game_->Output();
    ASSERT_TRUE(OpenOptions()) << game_->Output();
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAWindowManager, Screen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnderOpenbox" : "BareServer";
                         });

}  // namespace
