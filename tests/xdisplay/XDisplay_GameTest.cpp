// The shipped program as a player meets it: the built quorrin on the bundled game.ios, in a real X
// window of its own Xvfb server, on SDL's x11 video driver with Mesa's software OpenGL. What the
// player sees is read from the X server (the window's pixels), never from OpenGL's back buffer, so a
// frame that is drawn but never swapped to the window fails here. Keys go in through XTest.
//
// The run prints one timing line: launch to window, to the first frame on the window, to the end of
// the loading steps (from the program's own console lines) and to the title's list. The sound goes
// to SDL's "disk" output, a file that the title's music must reach.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "XSession.h"

namespace {

using xsession::Image;

constexpr int kWidth = 1280, kHeight = 720;  // the game's room size, and the server's screen

// The first frame is the splash, which the window shows before the game's load begins (the
// program prints "Init Graphics" as the load's first step). How soon that is after the launch is
// printed, not asserted: the goal is half a second for the optimised program, but the sanitizer
// build starts several times slower, and a machine shared with builds slower still; what is
// checked is that the frame comes in the splash's time, whatever the machine's speed.
// The road to the title's list, as the game's own timings give it: the splash (0.2 + 0.2 + 3.0 s)
// and the first room's six seconds (360 steps at 60 a second) after the save file was read; the
// title room draws its list from its first frame. The first room counts steps, not seconds, so a
// slow machine stretches it: the margin on top is generous.
constexpr double kTitleFadesSeconds = 0.2 + 0.2 + 3.0 + 6.0;
constexpr double kTitleSeconds = kTitleFadesSeconds + 60.0;
// A key's effect, and the end of the process after Exit was chosen.
constexpr double kAnswerSeconds = 10.0;
// The title's music fades in over five seconds from the title's first frame.
constexpr double kMusicSeconds = 5.0 + 10.0;

// The loudest sample the program has written to its sound output file so far (32-bit floats).
float Loudest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  float loudest = 0;
  for (size_t at = 0; at + sizeof(float) <= bytes.size(); at += sizeof(float)) {
    float sample = 0;
    std::memcpy(&sample, bytes.data() + at, sizeof sample);
    loudest = std::max(loudest, std::fabs(sample));
  }
  return loudest;
}

// Keeps a picture of what the window showed, for a failure message.
std::string Keep(const Image& image, const char* name) {
  const std::string path = testing::TempDir() + name + ".ppm";
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.columns << " " << image.rows << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
  return path;
}

class ShippedGame : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(desktop_.Error(), ""); }

  // Starts the program as a player's desktop would, its sound going to a file.
  std::unique_ptr<xsession::Program> Launch() {
    return desktop_.Launch(QUORRIN_EXECUTABLE, {"-game", QUORRIN_GAME_IOS},
                           {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + AudioFile()});
  }

  std::string AudioFile() const { return desktop_.Home() + "/audio.raw"; }

  xsession::Desktop desktop_{kWidth, kHeight, false};
};

TEST_F(ShippedGame, ShowsItsFramesInAWindowAnswersKeysAndQuitsThroughTheMenu) {
  std::unique_ptr<xsession::Program> game = Launch();
  xsession::Viewer viewer(desktop_.Display());
  ASSERT_TRUE(viewer.Ok());
  unsigned long window = 0;
  Image image;
  double firstFrameAt = -1;
  int status = 0;

  // The first frame on the window: anything but black.
  bool loadBegun = false;
  const bool framed = xsession::PollUntil(kTitleSeconds, [&] {
    if (game->Ended(&status)) return true;
    if (!window) window = viewer.FindWindow(game->Pid());
    // A band across the middle of the window is enough to tell, and cheap for the server.
    const bool loading = game->LineTime("Init Graphics") >= 0;  // read before the pixels
    if (!window || !viewer.Grab(window, &image, 0.45, 0.55)) return false;
    if (image.AllBlack()) return false;
    firstFrameAt = xsession::SecondsSince(game->Started());
    loadBegun = loading;
    return true;
  });
  ASSERT_FALSE(game->Ended(&status)) << "the program ended with status " << status << ":\n" << game->Output();
  ASSERT_TRUE(framed && window) << "no frame reached the window"
                                << (window ? " (it stayed black: " + Keep(image, "never_shown") + ")" : "") << "\n"
                                << game->Output();
  EXPECT_FALSE(loadBegun) << "the first frame came only after the splash (" << firstFrameAt << " s)";

  // The title's list, its first entry lit.
  double titleAt = -1;
  const bool titled = xsession::PollUntil(kTitleSeconds, [&] {
    if (game->Ended(&status) || !viewer.Grab(window, &image, xsession::kTitleListTop)) return false;
    if (xsession::TitleLitEntry(image) != 0) return false;
    titleAt = xsession::SecondsSince(game->Started());
    return true;
  });
  // Where the time went: the program's own console lines mark its steps (the process's start, the
  // game file read, the window made, the splash's end and the load, the first room).
  std::printf(
      "start-up: process %.2f s, game file read %.2f s, window made %.2f s, first frame %.2f s, splash over and "
      "load begun %.2f s, load done (chunks, %s sounds decoded) %.2f s, first room %.2f s, title %.2f s; the game's "
      "own splash and fades need %.2f s of it\n",
      game->LineTime("Command Line ="), game->LineTime("Get Resolution"), game->LineTime("Setting content size"),
      firstFrameAt, game->LineTime("Init Graphics"), std::to_string(game->Count("Decoding ogg")).c_str(),
      game->LineTime("Finished PrepareGame()"), game->LineTime("Entering main loop."), titleAt, kTitleFadesSeconds);
  ASSERT_TRUE(titled) << "no title list with its first entry lit: " << Keep(image, "no_title") << "\n"
                      << game->Output();

  // The title's music plays.
  EXPECT_TRUE(xsession::PollUntil(kMusicSeconds, [&] { return Loudest(AudioFile()) > 0.01f; }))
      << "no music reached the sound output on the title";

  // Down moves the highlight, one entry per press: to "options", then to "quit". The list takes a
  // press only a moment after its last move, so a press that changed nothing is made again; a held
  // key never moves it twice.
  viewer.Focus(window);
  for (int entry = 1; entry <= 2; ++entry) {
    const bool moved = xsession::PollUntil(kAnswerSeconds, [&] {
      viewer.Key("Down", true);
      const bool now = xsession::PollUntil(1.0, [&] {
        return viewer.Grab(window, &image, xsession::kTitleListTop) && xsession::TitleLitEntry(image) == entry;
      });
      viewer.Key("Down", false);
      return now;
    });
    ASSERT_TRUE(moved) << "the highlight did not move to entry " << entry << ": " << Keep(image, "no_move") << "\n"
                       << game->Output();
  }

  // Return on "quit" ends the game, and the process with status 0.
  viewer.Key("Return", true);
  const bool ended = xsession::PollUntil(kAnswerSeconds, [&] { return game->Ended(&status); });
  viewer.Key("Return", false);
  ASSERT_TRUE(ended) << "the program did not end after Exit was chosen\n" << game->Output();
  EXPECT_EQ(status, 0) << game->Output();
}

}  // namespace
