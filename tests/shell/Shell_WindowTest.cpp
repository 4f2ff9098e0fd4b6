// The window layer's arithmetic, the executable's command line and headless runs of the program.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Iospack_Game.h"
#include "Shell_Program.h"
#include "Shell_Window.h"
#include "base/Base_CommandLine.h"
#include "code/Code_CompiledCode.h"
#include "run/Run_Engine.h"
#include "support/Support_EngineClock.h"
#include "support/Support_GameData.h"
#include "support/Support_TempFolder.h"

namespace {

TEST(ShellWindow, FitToScreenScalesByWidthFirstThenHeight) {
  ShellSize s = Shell_FitToScreen(1280, 720, 1024, 600);
  EXPECT_FLOAT_EQ(s.width, 1024);
  EXPECT_FLOAT_EQ(s.height, 576);
  s = Shell_FitToScreen(800, 1200, 1024, 600);
  EXPECT_FLOAT_EQ(s.width, 400);
  EXPECT_FLOAT_EQ(s.height, 600);
  s = Shell_FitToScreen(640, 480, 1920, 1080);
  EXPECT_FLOAT_EQ(s.width, 640);
  EXPECT_FLOAT_EQ(s.height, 480);
}

TEST(ShellWindow, ResizeConstraintFollowsLimitsFlagsAndAspect) {
  ShellResizeRules rules{true, 0x00, -1, -1, -1, -1, 800, 480};
  const ShellSize decoration{10, 30}, current{810, 510};
  ShellSize s = Shell_ConstrainResize(rules, {500, 400}, decoration, current);
  EXPECT_FLOAT_EQ(s.width, 810);  // not sizeable once the options are applied
  rules.infoFlags = kInfoSizeable;
  rules.minWidth = 600;
  rules.maxHeight = 500;
  s = Shell_ConstrainResize(rules, {500, 900}, decoration, current);
  EXPECT_FLOAT_EQ(s.width, 610);
  EXPECT_FLOAT_EQ(s.height, 530);
  rules = ShellResizeRules{true, kInfoSizeable | kInfoKeepAspect, -1, -1, -1, -1, 800, 480};
  s = Shell_ConstrainResize(rules, {700, 630}, decoration, current);
  EXPECT_FLOAT_EQ(s.width, 1010);  // content height 600 at 800:480 is 1000 wide
}

TEST(ShellWindow, TrackingFillRectLetterboxes) {
  ShellRect r = Shell_TrackingFillRect(1000, 500, 1.0f, false);
  EXPECT_FLOAT_EQ(r.x, 250);
  EXPECT_FLOAT_EQ(r.width, 500);
  r = Shell_TrackingFillRect(500, 1000, 1.0f, false);
  EXPECT_FLOAT_EQ(r.y, 250);
  EXPECT_FLOAT_EQ(r.height, 500);
  r = Shell_TrackingFillRect(500, 1000, 1.0f, true);
  EXPECT_FLOAT_EQ(r.height, 1000);
}

TEST(ShellWindow, TitleQuotesAreStrippedAndTheBufferNeverOverflows) {
  char out[16];
  Shell_StripQuotes("\"Quorrin\"", out, sizeof out);
  EXPECT_STREQ(out, "Quorrin");
  Shell_StripQuotes("\"Quorrin", out, sizeof out);
  EXPECT_STREQ(out, "Quorri");
  Shell_StripQuotes(std::string(600, 'q').c_str(), out, sizeof out);
  EXPECT_EQ(std::string(out), std::string(15, 'q'));
}

// The options file's display name titles the window over the game's own; without one the game's.
TEST(ShellWindow, TheOptionsFileNamesTheWindowBeforeTheGame) {
  char out[32];
  Shell_WindowTitle("\"Quorrin Deluxe\"", "Quorrin", out, sizeof out);
  EXPECT_STREQ(out, "Quorrin Deluxe");
  Shell_WindowTitle("", "\"Quorrin\"", out, sizeof out);
  EXPECT_STREQ(out, "Quorrin");
  Shell_WindowTitle(nullptr, "Quorrin", out, sizeof out);
  EXPECT_STREQ(out, "Quorrin");
}

// A small game the executable runs: it names the code entries of the executable's compiled code,
// which the load checks.
iospack::Game GameForTheExecutable() {
  iospack::Game game = testsupport::MinimalGame();
  CompiledCodeInfo info;
  FillCompiledCodeInfo(&info);
  game.code.entries.clear();
  for (int32_t i = 0; i < info.codeCount; ++i) game.code.entries.push_back({info.codeTable[i].name, {}});
  return game;
}

// Runs the executable with the arguments (after "-headless" unless asked otherwise) and the
// environment entries ("NAME=value ..."), with a minute to end in; answers its exit status and keeps
// its output.
int RunQuorrin(const std::string& arguments, std::string* output, bool headless = true,
               const std::string& environment = "") {
  const std::string command = "timeout 60 env " + environment + " " + QUORRIN_EXECUTABLE +
                              (headless ? " -headless " : " ") + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) output->append(chunk, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShellHeadless, AMissingOrDamagedGameFileEndsWithAFailureStatus) {
  TempFolder folder("quorrin_run_");
  std::string output;
  EXPECT_EQ(RunQuorrin("-game " + folder.Path() + "/missing.ios", &output), 1);
  EXPECT_NE(output.find("Unable to find game"), std::string::npos) << output;

  const std::string damaged = folder.Path() + "/damaged.ios";
  std::vector<uint8_t> bytes = iospack::BuildGame(testsupport::MinimalGame());
  bytes.resize(bytes.size() / 2);
  std::ofstream(damaged, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  output.clear();
  EXPECT_EQ(RunQuorrin("-game " + damaged, &output), 1);
}

// "-h" and "--help" print one line for each option the parser knows and exit at once: no game, no
// window, no save area (the program's own game.ios lies beside it, and would otherwise start).
TEST(ShellCommandLine, HelpListsEveryOptionOfTheParserAndStartsNothing) {
  TempFolder folder("quorrin_help_");
  for (const char* ask : {"--help", "-h"}) {
    std::string output;
    EXPECT_EQ(RunQuorrin(ask, &output, false, "XDG_DATA_HOME=" + folder.Path()), 0) << output;
    EXPECT_EQ(output.find("Varn Games"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/quorrin")) << ask;
    std::vector<std::string> listed;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("  ", 0) == 0) listed.push_back(line.substr(2, line.find(' ', 2) - 2));
    std::vector<std::string> known;
    for (const CommandLineOption& option : CommandLine_Options())
      known.push_back(std::string(option.name) + (option.prefix ? option.argumentNames : ""));
    EXPECT_EQ(listed, known) << output;
  }
}

// Tokens that name no option are ignored, silently, whatever they look like (the debugger's server
// has no option either); the run goes on as without them.
TEST(ShellCommandLine, TokensThatNameNoOptionAreIgnoredSilently) {
  TempFolder folder("quorrin_run_");
  std::string output;
  EXPECT_EQ(
      RunQuorrin("-bogus --version -debugger level2 -sleepmargin -5 -game " + folder.Path() + "/missing.ios", &output),
      1);
  EXPECT_EQ(output.find("Unknown option"), std::string::npos) << output;
  EXPECT_EQ(output.find("bogus"), output.rfind("bogus")) << "named once, on the command line's own line\n" << output;
  EXPECT_NE(output.find(" -debugger level2 -sleepmargin -5 -game " + folder.Path() + "/missing.ios\nData path = <"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("Unable to find game"), std::string::npos) << output;
}

// Runs the program's body headless on the game in a child process, as the executable does but with
// the state machine's waits on a hurried clock, and answers its exit status (-1 when it had to be
// killed: it did not end within a minute). With `line`, the child is sent SIGTERM once its output
// shows it.
int RunTheProgram(const std::string& game, const char* line, std::string* output) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    Engine_SetClock(testsupport::HurriedEngineClock);
    std::string program = "quorrin", headless = "-headless", option = "-game", path = game;
    char* argv[] = {program.data(), headless.data(), option.data(), path.data(), nullptr};
    const int status = Shell_Main(4, argv, FillCompiledCodeInfo);
    std::fflush(nullptr);
    _exit(status);
  }
  close(fds[1]);
  bool sent = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char chunk[4096];
      const ssize_t n = read(fds[0], chunk, sizeof chunk);
      if (n <= 0) break;
      output->append(chunk, size_t(n));
    }
    if (line && !sent && output->find(line) != std::string::npos) {
      kill(child, SIGTERM);
      sent = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return (!line || sent) && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShellHeadless, AGameFromTheWriterStartsUpInOrderAndEndsWithoutARoom) {
  TempFolder folder("quorrin_run_");
  const std::string game = folder.Path() + "/game.ios";
  const std::vector<uint8_t> bytes = iospack::BuildGame(GameForTheExecutable());
  std::ofstream(game, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::string output;
  EXPECT_EQ(RunTheProgram(game, nullptr, &output), 1);
  const char* lines[] = {"Command Line = ",
                         "Data path = <",
                         "Reachable = ",
                         "requested file - ",
                         "Varn Games Mac Runner V0.1",
                         "Processing command line",
                         "Varn Games Runner v1.0(1200)[r20000]",
                         "Get Resolution",
                         "Create Window",
                         "Nil context detected \n",  // the view takes the game's size before its context exists
                         "!!!!########  rendersize=(",
                         "Setting content size to ",
                         "Init Graphics",
                         "GR_D3D_Init()",
                         "IO Init",
                         "Splash!",
                         "Start Frame",
                         "VM Init",
                         "Do The Work",
                         "LoadGameData()",
                         "PrepareGame()",
                         "Extension_Prepare() ",
                         "Code_Constant_Prepare() ",
                         "Script_Prepare() ",
                         "TimeLine_Prepare() ",
                         "Object_Prepare() ",
                         "Room_Prepare() ",
                         "Sound_Prepare() ",
                         "Finished PrepareGame() ",
                         "Run_Start",
                         "The game has no room to start in.",
                         "Entering main loop."};
  size_t at = 0;
  for (const char* line : lines) {
    const size_t found = output.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << output;
    at = found;
  }
  EXPECT_TRUE(output.find("Reachable = have internet\n") != std::string::npos ||
              output.find("Reachable = no internet\n") != std::string::npos)
      << output;
}

// A termination request ends a running game, and one that comes during the start-up (as the window
// is made) ends the process too, both through the normal shutdown with status 0.
TEST(ShellHeadless, ATerminationRequestEndsTheRunDuringStartUpAndWhileRunning) {
  TempFolder folder("quorrin_run_");
  const std::string game = folder.Path() + "/game.ios";
  iospack::Game g = GameForTheExecutable();
  iospack::Room room;
  room.name = "room_first";
  g.rooms.push_back(room);
  g.general.roomOrder = {0};
  const std::vector<uint8_t> bytes = iospack::BuildGame(g);
  std::ofstream(game, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  std::string output;
  EXPECT_EQ(RunTheProgram(game, "Create Window", &output), 0) << output;

  output.clear();
  EXPECT_EQ(RunTheProgram(game, "Entering main loop.", &output), 0) << output;
}

}  // namespace
