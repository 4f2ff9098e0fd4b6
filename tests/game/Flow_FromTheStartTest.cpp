// The game as a player starts it, with the keyboard only and nothing placed by the test: the first
// room hands over to the title, an option changed on the options screen is saved on the way back,
// the program is closed and started again on the same save area and still has it; then a new game,
// the first tutorial paused and resumed with Escape, painted to its end, the press-A screen over the
// completed level with its time, and Enter leads on to the next room. The music plays all along:
// the sound reaches SDL's output, which the "disk" driver writes into a file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "GameHarness.h"
#include "PlayerFlow.h"

namespace {

using gametest::GameHarness;
using gametest::Input;

constexpr int32_t kW = 87;
constexpr int32_t kFirstTutorial = 11;

// The second run of the program, which the first run starts, is given the first run's save area.
constexpr const char* kSecondRun = gametest::kSaveAreaVariable;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FromTheStart : public gametest::PlayerFlow {
 protected:
  // The game's sound goes to SDL's "disk" output, written into a file of the save area. A player
  // who starts the game for the first time: no progress or options saved by earlier games (the
  // program's second start keeps what its first saved).
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", AudioFile().c_str(), 1);
    game_.UseSdlAudio();
    if (!std::getenv(kSecondRun)) game_.ForgetTheSavedGame();
    PlayerFlow::SetUp();
  }
  void TearDown() override {}

  std::string AudioFile() const { return game_.SaveArea() + (std::getenv(kSecondRun) ? "/second.raw" : "/first.raw"); }

  // On the options screen, one step right on the item, which sets the global to the value; back
  // to the title list, which saves.
  void ChangeOption(CInstance* title, const std::string& item, const char* global, double value) {
    TitleChoose(title, "options");
    CInstance* options = game_.First("obj_options_select");
    ASSERT_TRUE(
        WaitFor([&] { return game_.Real(options, "active") == 1 && game_.Real(options, "controls") == 1; }, 120));
    auto current = [&] { return game_.Text(options, "pos", int32_t(game_.Real(options, "current_pos"))); };
    for (int32_t i = 0; i < 12 && current() != item; ++i) Press(kDown);
    ASSERT_EQ(current(), item);
    Press(kRight);
    EXPECT_EQ(game_.GlobalReal(global), value) << item;
    Press(kEscape);
    EXPECT_EQ(game_.Text(title, "currentScreen"), "title");
    EXPECT_TRUE(WaitFor([&] { return game_.Real(game_.First("obj_load_save"), "game_saving") == 0; }, 10));
  }

  // The music: the current track plays, and the output is not silent. A track fades in over the
  // output's own time, which runs at the pace of the clock while frames here run as fast as they
  // can: the output is given up to ten seconds to reach an audible level.
  void ExpectMusic(const char* when) {
    const double track = game_.GlobalReal("music_current_track");
    EXPECT_EQ(game_.Call("audio_is_playing", {track}), 1) << "track " << track << " " << when;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    float loudest = 0;
    size_t written = 0;
    for (;;) {
      const std::string bytes = ReadFile(AudioFile());
      std::vector<float> samples(bytes.size() / sizeof(float));
      std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
      for (size_t i = written; i < samples.size(); ++i) loudest = std::max(loudest, std::fabs(samples[i]));
      written = samples.size();
      if (loudest > 0.01f || std::chrono::steady_clock::now() > until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GT(loudest, 0.01f) << written << " samples written " << when;
  }
  // The level's time, drawn in white at a tenth of the width and height of the screen the game
  // draws its overlays on, which spans the window (its text starts there and runs to the right).
  bool TimeShown() {
    const int32_t x0 = int32_t(game_.Call("window_get_width", {}) * 0.1),
                  y0 = int32_t(game_.Call("window_get_height", {}) * 0.1);
    for (int32_t y = y0 - 12; y <= y0 + 12; ++y)
      for (int32_t x = x0; x < x0 + 120; ++x)
        if (const uint32_t p = game_.Pixel(x, y);
            (p >> 24) >= 224 && ((p >> 16) & 0xFF) >= 224 && ((p >> 8) & 0xFF) >= 224)
          return true;
    return false;
  }
  void ExpectNoErrors() {
    EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front() << "\n"
                                                 << game_.Errors().reports.front();
  }

  void FirstRun();
  void SecondRun();
};

// Title, options: the difficulty goes up by one and is saved on the way back.
void FromTheStart::FirstRun() {
  CInstance* title = Title();
  ExpectMusic("on the title");
  EXPECT_EQ(game_.GlobalReal("difficulty"), 1);
  ChangeOption(title, "difficulty", "difficulty", 2);
  const std::string save = ReadFile(game_.SaveFile());
  EXPECT_NE(save.find("difficulty=\"2.000000\""), std::string::npos) << save;
  ExpectNoErrors();
}

// The program started again: the difficulty is kept; the timer switched on; a new game's first
// tutorial is paused and resumed, played to its end and left with Enter.
void FromTheStart::SecondRun() {
  game_.Run(2);  // the save file is read in the first frames
  EXPECT_EQ(game_.GlobalReal("difficulty"), 2);
  CInstance* title = Title();
  EXPECT_EQ(game_.GlobalReal("difficulty"), 2);
  ChangeOption(title, "timer", "time_mode", 1);

  Press(kUp);
  TitleChoose(title, "new game");
  CInstance* menu = game_.First("obj_newgame_select");
  ASSERT_TRUE(WaitFor([&] { return game_.Real(menu, "active") == 1 && game_.Real(menu, "controls") == 1; }, 120));
  ASSERT_EQ(game_.Real(menu, "current_pos"), 0);  // the tutorial
  Press(kEnter);
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kFirstTutorial; }, 400)) << "in " << Room();
  ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active"; }, 200));
  ASSERT_EQ(game_.Count("obj_player"), 1);
  CInstance* player = game_.First("obj_player");
  CInstance* layer = game_.First("obj_wall_controller");
  ASSERT_EQ(game_.Real(layer, "num"), 4);  // the four walls of the layout
  EXPECT_EQ(game_.Real(player, "life"), 2);

  // Escape pauses: the level stands still; Escape again resumes it.
  game_.Run(1, gametest::KeysHeld({kEscape}));
  EXPECT_EQ(game_.GlobalReal("paused"), 1);
  EXPECT_EQ(game_.Count("obj_player"), 0);  // deactivated
  game_.Run(20);
  CInstance* level = nullptr;
  game_.Run(1, gametest::KeysHeld({kEscape}));
  EXPECT_EQ(game_.GlobalReal("paused"), 0);
  ASSERT_EQ(game_.Count("obj_player"), 1);
  level = game_.First("obj_level_controller");
  const double timeBefore = game_.Real(level, "current_level_timer");
  game_.Run(10);
  EXPECT_GT(game_.Real(level, "current_level_timer"), timeBefore);  // the clock runs again

  // Up to the row of walls: the body paints them all and the level is complete.
  ASSERT_TRUE(WaitFor(
      [&] {
        game_.Run(1, gametest::KeysHeld({kW}));
        return game_.GlobalText("gameState") == "complete";
      },
      240));
  EXPECT_EQ(game_.Real(layer, "active_walls"), 0);
  ASSERT_EQ(game_.Count("obj_pressA"), 1);
  const double time = game_.Real(level, "current_level_timer");
  EXPECT_GT(time, 0);
  game_.Run(60);
  // The press-A screen fades in over the level; the level's time stays on screen.
  EXPECT_GT(game_.Real(game_.First("obj_pressA"), "congrats_alpha"), 0);
  EXPECT_EQ(game_.Real(level, "current_level_timer"), time);  // the clock stopped at the end
  EXPECT_TRUE(TimeShown()) << "no time drawn at the top left";
  ExpectMusic("over the completed level");

  // Enter leads on to the next room of the tutorial.
  game_.Run(1, gametest::KeysHeld({kEnter}));
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kFirstTutorial + 1; }, 120)) << "in " << Room();
  ExpectNoErrors();
}

TEST_F(FromTheStart, KeyboardOnlyFromTheFirstRoomThroughARestartToTheSecondTutorial) {
  if (std::getenv(kSecondRun)) {
    SecondRun();
    return;
  }
  FirstRun();
  if (HasFailure()) return;
  // The program closed and started again on the same save area: the same test, in a new process.
  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string command = std::string(kSecondRun) + "='" + game_.SaveArea() + "' '" + exe +
                              "' --gtest_filter=" + info->test_suite_name() + "." + info->name() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << output.substr(output.size() > 20000 ? output.size() - 20000 : 0);
}

// The credits entry of the options screen leaves for the credits room, fading the music to the
// silent track on the way.
TEST_F(FromTheStart, TheOptionsCreditsLeadToTheCreditsRoom) {
  CInstance* title = Title();
  TitleChoose(title, "options");
  CInstance* options = game_.First("obj_options_select");
  ASSERT_TRUE(WaitFor([&] { return game_.Real(options, "active") == 1 && game_.Real(options, "controls") == 1; }, 120));
  Press(kUp);  // from the first item up to the last
  ASSERT_EQ(game_.Text(options, "pos", int32_t(game_.Real(options, "current_pos"))), "credits");
  Press(kEnter);
  ASSERT_TRUE(WaitFor([&] { return Room() == "room_menu_credits"; }, 240)) << "in " << Room();
  game_.Run(30);
  ExpectNoErrors();
}

}  // namespace
