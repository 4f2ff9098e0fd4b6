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

// What a grab of the middle of the window (the introduction's title, the picture behind it) holds
// against a reference grab of the same place: the factor k that scales the reference closest to it,
// and how far it is from that scaled reference, as a part of the reference's sum.
struct Likeness {
  double k = 0, off = 1;
};
Likeness Compare(const Image& now, const Image& reference) {
  double dot = 0, self = 0, sum = 0;
  const int x0 = reference.width * 3 / 10, x1 = reference.width * 7 / 10;
  auto each = [&](auto&& f) {
    for (int y = reference.top; y < reference.top + reference.rows; y += 2)
      for (int x = x0; x < x1; x += 2)
        for (int c = 0; c < 3; ++c) f(double(now.At(x, y)[c]), double(reference.At(x, y)[c]));
  };
  each([&](double n, double r) {
    dot += n * r;
    self += r * r;
    sum += r;
  });
  Likeness l;
  if (self <= 0 || sum <= 0) return l;
  l.k = dot / self;
  double off = 0;
  each([&](double n, double r) { off += std::fabs(n - l.k * r); });
  l.off = off / sum;
  return l;
}

// The sum of a grab's middle, where the title stands.
double Brightness(const Image& image, int* brightest) {
  double sum = 0;
  *brightest = 0;
  for (int y = image.top; y < image.top + image.rows; y += 2)
    for (int x = image.width * 3 / 10; x < image.width * 7 / 10; x += 2)
      for (int c = 0; c < 3; ++c) {
        sum += image.At(x, y)[c];
        *brightest = std::max(*brightest, int(image.At(x, y)[c]));
      }
  return sum;
}

// The program played from its title's list: launched, the list shown with its first entry lit, the
// keyboard's focus on its window.
class ShippedGameFromTheTitle : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    game_ = Launch();
    ASSERT_TRUE(viewer_.Ok());
    const bool titled = xsession::PollUntil(kTitleSeconds, [&] {
      if (Ended()) return true;
      if (!window_) window_ = viewer_.FindWindow(game_->Pid());
      return window_ && viewer_.Grab(window_, &image_, xsession::kTitleListTop) && xsession::TitleLitEntry(image_) == 0;
    });
    ASSERT_TRUE(titled && !Ended()) << "no title: " << Keep(image_, "no_title") << "\n" << game_->Output();
    viewer_.Focus(window_);
  }
  bool Ended() { return game_->Ended(&status_); }
  // A key pressed and let go as a player types.
  void Type(const char* key) {
    viewer_.Key(key, true);
    xsession::PollUntil(0.15, [] { return false; });
    viewer_.Key(key, false);
    xsession::PollUntil(0.35, [] { return false; });
  }

  std::unique_ptr<xsession::Program> game_;
  xsession::Viewer viewer_{desktop_.Display()};
  unsigned long window_ = 0;
  Image image_;
  int status_ = 0;
};

// The secret chapter's introduction, opened from the title with its code typed as a player types it
// (its digits from the last to the first): the title "NEW AGE" grows in over half a minute, and
// then the black cover that closes the scene darkens the whole picture, the title with it, over five
// seconds before the chapter's first level. The picture is read from the X server while the cover
// runs: each grab of the title's place is the full title's picture dimmed by one factor, and those
// between a sixth and five sixths of the full brightness span well over a second.
TEST_F(ShippedGameFromTheTitle, TheNewAgeIntroductionDarkensUnderItsCoverBeforeTheChapter) {
  // The title room goes black, and the introduction opens on black. The title forgets a typed digit
  // once a second, so a code whose second and third digits fall on either side of that moment is not
  // taken; the player types it again, and the digits left over are forgotten in the next seconds.
  constexpr double kTitleTop = 0.30, kTitleBottom = 0.62;
  bool dark = false;
  for (int attempt = 0; attempt < 4 && !dark && !Ended(); ++attempt) {
    for (const char* digit : {"3", "1", "9"}) Type(digit);
    dark = xsession::PollUntil(kAnswerSeconds, [&] {
      int brightest = 0;
      return viewer_.Grab(window_, &image_, kTitleTop, kTitleBottom) &&
             (Brightness(image_, &brightest), brightest < 16);
    });
  }
  ASSERT_TRUE(dark) << "the code did not take the title room to black: " << Keep(image_, "code_not_taken");

  // The title at its full brightness is the reference: the brightest grab of the title's place with
  // a fully white pixel in it. From there every grab is compared with it until the picture is no
  // longer the title's (black, or the chapter's first level).
  // The introduction lasts a minute and five seconds at the game's speed; a busy machine slows it.
  constexpr double kSceneSeconds = 200;
  Image reference;
  double referenceSum = 0;
  struct Seen {
    double at;
    Likeness like;
  };
  std::vector<Seen> dimmed;
  bool over = false;
  xsession::PollUntil(kSceneSeconds, [&] {
    if (Ended() || !viewer_.Grab(window_, &image_, kTitleTop, kTitleBottom)) return true;
    int brightest = 0;
    const double sum = Brightness(image_, &brightest);
    if (brightest >= 250 && sum > referenceSum) {
      reference = image_;
      referenceSum = sum;
      dimmed.clear();
      return false;
    }
    if (referenceSum <= 0) return false;
    const Likeness like = Compare(image_, reference);
    if (like.k < 0.05 || like.off > 0.5) return over = true;
    dimmed.push_back({xsession::SecondsSince(game_->Started()), like});
    return false;
  });
  ASSERT_FALSE(Ended()) << "the program ended with status " << status_ << ":\n" << game_->Output();
  ASSERT_GT(referenceSum, 0) << "the title never showed at its full brightness: " << Keep(image_, "no_new_age");
  ASSERT_TRUE(over) << "the title's picture stayed on: " << Keep(image_, "new_age_stays");
  double first = -1, last = -1;
  int count = 0;
  for (const Seen& s : dimmed)
    if (s.like.k >= 1.0 / 6 && s.like.k <= 5.0 / 6 && s.like.off < 0.2) {
      if (first < 0) first = s.at;
      last = s.at;
      ++count;
    }
  EXPECT_GE(count, 3) << "the title was never seen dimmed: it went from full to nothing (" << dimmed.size()
                      << " grabs after the full title); at full: " << Keep(reference, "new_age_full");
  EXPECT_GE(last - first, 1.5) << "the title dimmed for " << last - first << " s only";
}

}  // namespace
