// Where the shipped program's start-up time goes, as a player at a desktop meets it: the program
// launched in a real X window, the window read back from the X server every few hundredths of a
// second, and every change of what it shows (black, the splash, the title picture, the title's
// list) kept with its time beside the program's own console lines. The run prints the split and the
// game's own share of it (the splash's fades and the first room's steps); it asserts the order of
// the start-up, never its times, which a loaded machine stretches.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "XSession.h"

namespace {

using xsession::Image;

constexpr int kWidth = 1280, kHeight = 720;  // the game's room size, and the server's screen

// What the game itself spends before its title list: the splash's fade in, its fade out and the
// time it stays (0.2 + 0.2 + 3.0 s), the first room's wait after the save file was read (room speed
// x 6 steps: 6 s at full speed) and the title's opening (20 steps at 60 a second, then a quarter of
// a second of the list's fade).
constexpr double kSplashSeconds = 0.2 + 0.2 + 3.0;
constexpr double kFirstRoomSeconds = 6.0;
constexpr double kTitleOpeningSeconds = 20.0 / 60.0 + 0.25;
// The first frame's goal after the launch (printed, not asserted).
constexpr double kFirstFrameGoal = 0.5;
// Bounds that only a hung start-up passes.
constexpr double kGiveUpSeconds = 120.0;

// What a grab of the window shows.
enum class Shown { kNothing, kBlack, kPicture, kTitleList };

const char* Name(Shown s) {
  switch (s) {
    case Shown::kNothing:
      return "no window";
    case Shown::kBlack:
      return "black";
    case Shown::kPicture:
      return "a picture";
    case Shown::kTitleList:
      return "the title's list";
  }
  return "?";
}

// The mean brightness of a grab, 0 to 255.
double Brightness(const Image& image) {
  if (image.rgb.empty()) return 0;
  double sum = 0;
  for (uint8_t b : image.rgb) sum += b;
  return sum / double(image.rgb.size());
}

struct Change {
  double at;
  Shown shown;
  double brightness;
};

TEST(ShippedGameStartUp, TheSplitFromLaunchToTheTitlesList) {
  xsession::Server server(kWidth, kHeight);
  ASSERT_TRUE(server.Ok()) << server.Error();
  char pattern[] = "/tmp/quorrin-startup-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string home = pattern;
  xsession::Program game(QUORRIN_EXECUTABLE, {"-game", QUORRIN_GAME_IOS},
                         {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                          "SDL_DISKAUDIOFILE=" + home + "/audio.raw", "LIBGL_ALWAYS_SOFTWARE=1", "HOME=" + home,
                          "XDG_DATA_HOME=" + home + "/data", "ASAN_OPTIONS=detect_leaks=0"});
  xsession::Viewer viewer(server.Display());
  ASSERT_TRUE(viewer.Ok());

  // Every change of what the window shows, until the title's list is lit.
  std::vector<Change> changes;
  unsigned long window = 0;
  Image image;
  int status = 0;
  const bool titled = xsession::PollUntil(kGiveUpSeconds, [&] {
    if (game.Ended(&status)) return true;
    if (!window) window = viewer.FindWindow(game.Pid());
    Shown shown = Shown::kNothing;
    double brightness = 0;
    if (window && viewer.Grab(window, &image)) {
      brightness = Brightness(image);
      shown = image.AllBlack() ? Shown::kBlack : Shown::kPicture;
      if (shown == Shown::kPicture && xsession::TitleLitEntry(image) == 0) shown = Shown::kTitleList;
    }
    // A new entry for another kind of picture, or for a picture that brightened or darkened
    // (a fade, the next screen).
    if (changes.empty() || changes.back().shown != shown || std::fabs(changes.back().brightness - brightness) > 8)
      changes.push_back({xsession::SecondsSince(game.Started()), shown, brightness});
    return shown == Shown::kTitleList;
  });
  ASSERT_FALSE(game.Ended(&status)) << "the program ended with status " << status << ":\n" << game.Output();
  ASSERT_TRUE(titled) << "no title list within " << kGiveUpSeconds << " s\n" << game.Output();

  auto first = [&](Shown s) {
    for (const Change& c : changes)
      if (c.shown == s) return c.at;
    return -1.0;
  };
  const double frame = first(Shown::kPicture), title = first(Shown::kTitleList);
  const double loadBegun = game.LineTime("Init Graphics"), mainLoop = game.LineTime("Entering main loop.");
  std::printf("start-up of the shipped program (seconds from the launch):\n");
  for (const Change& c : changes) std::printf("  %6.2f  %s (brightness %.0f)\n", c.at, Name(c.shown), c.brightness);
  std::printf(
      "  process %.2f, game file read %.2f, window made %.2f, first frame %.2f (goal %.2f), splash over and load "
      "begun %.2f, load done %.2f, main loop %.2f, title's list %.2f; processor time %.2f\n",
      game.LineTime("Command Line ="), game.LineTime("Get Resolution"), game.LineTime("Setting content size"), frame,
      kFirstFrameGoal, loadBegun, game.LineTime("Finished PrepareGame()"), mainLoop, title, game.CpuSeconds());
  const double ours = (loadBegun - frame) - kSplashSeconds;
  std::printf(
      "  the game's own timeline: splash %.2f s, first room %.2f s, title opening %.2f s; measured: first frame to "
      "load %.2f s (splash %+.2f), load %.2f s, main loop to the list %.2f s (game's own %.2f, %+.2f)\n",
      kSplashSeconds, kFirstRoomSeconds, kTitleOpeningSeconds, loadBegun - frame, ours, mainLoop - loadBegun,
      title - mainLoop, kFirstRoomSeconds + kTitleOpeningSeconds,
      title - mainLoop - kFirstRoomSeconds - kTitleOpeningSeconds);

  // The order a player meets: a frame (the splash) before the load, the load before the main
  // loop, the list after it.
  EXPECT_GT(frame, 0);
  EXPECT_LT(frame, loadBegun) << "the first frame came only after the splash";
  EXPECT_LT(loadBegun, mainLoop);
  EXPECT_LT(mainLoop, title);
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

}  // namespace
