// The engine state machine driven in-process with a test clock: what each state does on a tick, the
// splash timings measured from each state's entry, the launch, download mode with its package
// expansion, and the rules for closing the window and quitting. The shell's calls and the phases
// the states hand over to are recorded as one line of words.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Platform_Locations.h"
#include "base/Base_CommandLine.h"
#include "run/Run_Engine.h"
#include "run/Run_General.h"
#include "base/Base_GamePath.h"
#include "platform/Platform_Shell.h"
#include "run/Run_State.h"
#include "support/Support_TempFolder.h"

namespace {

constexpr int64_t kMs = 1000, kSecond = 1000000;

// What the fake phases do.
struct Script {
  bool startOk = true;         // the engine start succeeds
  bool phaseTwoStarts = true;  // start-up phase two leaves a running game
  bool loopEndsGame = false;   // the main-loop iteration ends the game
  bool loopPresents = false;   // the frame asks to be shown
  bool downloadStarts = true;  // the shell can start the package download
  bool loopSteps = false;      // the frame asks for a single step (the debug window over it)
};

std::string g_log;
Script g_script;
int64_t g_now = 0;
std::vector<std::string> g_downloads;  // url and destination of each download started

bool WriteText(const std::string& path, const char* text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

void Say(const std::string& word) { g_log += (g_log.empty() ? "" : " ") + word; }

int64_t FakeNow() { return g_now; }

bool FakeStart(int, const char* const*) {
  Say("start");
  return g_script.startOk;
}
bool FakeStartUpStep() {
  Say("phase2");
  Run_SetGameRunning(g_script.phaseTwoStarts);
  return g_script.phaseTwoStarts;
}
void FakeMainLoop() {
  Say(DebuggerPaused ? "loop-paused" : "loop");
  if (g_script.loopPresents) Run_SetPresentRequested(true);
  if (g_script.loopEndsGame) Run_SetGameRunning(false);
  if (g_script.loopSteps) {
    Run_SetDebuggerPaused(true);
    Engine_SetSingleStep(true);
  }
}
void FakeShutdown() { Say("shutdown"); }
const EnginePhases kFakePhases{FakeStart, FakeStartUpStep, FakeMainLoop, FakeShutdown};

ShellOps RecordingShell() {
  ShellOps shell;
  shell.beginRender = [](bool splash) { Say(splash ? "begin1" : "begin0"); };
  shell.endRender = [](bool show) { Say(show ? "end1" : "end0"); };
  shell.prepareSplash = [] { Say("prepare"); };
  shell.hasContext = [] { return true; };
  shell.showView = [] { Say("show"); };
  shell.setWindowOptions = [] { Say("options"); };
  shell.toggleFullScreen = [] { Say("full"); };
  shell.honourInitialOptions = [] { Say("honour"); };
  shell.updateEvents = [] { Say("events"); };
  shell.startDownload = [](const char* url, const char* destination) {
    Say("download");
    g_downloads.push_back(std::string(url) + " " + destination);
    return g_script.downloadStarts;
  };
  shell.downloadMessage = [](const char* text) { Say(std::string("msg(") + text + ")"); };
  return shell;
}

class EngineState : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_Shell;
    g_Shell = RecordingShell();
    g_log.clear();
    g_script = Script{};
    g_now = 100 * kSecond;
    g_downloads.clear();
    Engine_SetClock(FakeNow);
    Engine_SetPhases(&kFakePhases);
    Engine_Reset();
    Run_ResetState();
    Run_SetGamePath(nullptr);
    Flags_SetChildGame(false);
    CommandLine_SetInAWindow(false);
    CommandLine_SetHeadless(false);
    g_General.infoFlags = 0;
    // The save area (download mode writes there) goes to a temporary folder.
    const char* xdg = getenv("XDG_DATA_HOME");
    hadXdg_ = xdg != nullptr;
    if (xdg) oldXdg_ = xdg;
    setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1);
    Locations_SetGameId("quorrin");
  }
  void TearDown() override {
    if (hadXdg_)
      setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    Locations_SetGameId("quorrin");
    Locations_SetGameDataPath(nullptr);
    Run_SetGamePath(nullptr);
    Engine_Reset();
    Engine_SetPhases(nullptr);
    Engine_SetClock(nullptr);
    Run_ResetState();
    Flags_SetChildGame(false);
    CommandLine_SetInAWindow(false);
    CommandLine_SetHeadless(false);  // later panels wait for their answers again
    g_General = GeneralInfo{};
    g_Shell = saved_;
  }

  // Enters the state at the current time, lets `elapsed` pass and runs one tick.
  void TickAfter(int32_t state, int64_t elapsed) {
    Engine_EnterState(state);
    g_now += elapsed;
    g_log.clear();
    Engine_PerformGameStep();
  }

  TempFolder folder_{"quorrin-engine-"};
  ShellOps saved_;
  std::string oldXdg_;
  bool hadXdg_ = false;
};

// ---- One tick from each state ----

struct TickCase {
  const char* name;
  int32_t state;
  int64_t elapsed;  // time spent in the state before the tick
  // Before the tick.
  bool gameRunning = true, restartPending = false, childGame = false;
  bool paused = false, singleStep = false;
  uint32_t infoFlags = 0;
  bool inAWindow = false;
  bool headless = false;
  Script script = Script{};
  // After the tick.
  int32_t next;
  const char* log;
  bool firstRun = true;
  bool restartPendingAfter = false;
  bool pausedAfter = false;
  int32_t exitStatus = 0;
};

TickCase Case(const char* name, int32_t state, int64_t elapsed, int32_t next, const char* log) {
  TickCase c;
  c.name = name;
  c.state = state;
  c.elapsed = elapsed;
  c.next = next;
  c.log = log;
  return c;
}

std::vector<TickCase> TickCases() {
  std::vector<TickCase> cases;
  auto add = [&](TickCase c, auto adjust) {
    adjust(c);
    cases.push_back(c);
  };
  auto none = [](TickCase&) {};
  // Download mode: 1 waits for the shell's report, 2 moves on to the expansion, 4 retries.
  add(Case("download running", kStateDownloading, 5 * kSecond, kStateDownloading, ""), none);
  add(Case("download finished", kStateDownloaded, 0, kStateExpand, "msg(Downloaded: Expanding...)"), none);
  add(Case("download failed", kStateDownloadFailed, 0, kStateDownloadStart, ""), none);
  // Engine start.
  add(Case("engine start", kStateEngineStart, 0, kStateSplashWait, "start"), none);
  add(Case("engine start, full screen", kStateEngineStart, 0, kStateSplashWait, "start full"),
      [](TickCase& c) { c.infoFlags = kInfoFullScreen; });
  add(Case("engine start, full screen but -inawindow", kStateEngineStart, 0, kStateSplashWait, "start"),
      [](TickCase& c) {
        c.infoFlags = kInfoFullScreen;
        c.inAWindow = true;
      });
  // A headless run shows its splash too (into a window no one sees).
  add(Case("engine start, headless", kStateEngineStart, 0, kStateSplashWait, "start"),
      [](TickCase& c) { c.headless = true; });
  add(Case("engine start fails", kStateEngineStart, 0, kStateTerminate, "start"), [](TickCase& c) {
    c.script.startOk = false;
    c.exitStatus = 1;
  });
  // Splash: each wait counts from its own state's entry.
  // While it waits, the splash is readied (drawn unshown) so that the first frame comes at once.
  add(Case("splash wait, too early", kStateSplashWait, 199 * kMs, kStateSplashWait, "prepare"), none);
  add(Case("splash wait over", kStateSplashWait, 200 * kMs, kStateSplashShow, "begin1 end1 show"), none);
  add(Case("splash shown", kStateSplashShow, 199 * kMs, kStateSplashShow, "begin1 end1"), none);
  add(Case("splash shown long enough", kStateSplashShow, 200 * kMs, kStateSplashHold, "begin1 end1"), none);
  add(Case("splash held", kStateSplashHold, 2999 * kMs, kStateSplashHold, "begin1 end1"), none);
  add(Case("splash hold over", kStateSplashHold, 3 * kSecond, kStatePhaseTwo, "begin0 end0"), none);
  // Start-up phase two clears the restart request; a failed load shuts down and terminates.
  add(Case("phase two", kStatePhaseTwo, 0, kStateRunning, "begin0 end0 phase2 honour end0"), [](TickCase& c) {
    c.gameRunning = false;
    c.restartPending = true;
  });
  add(Case("phase two fails", kStatePhaseTwo, 0, kStateTerminate, "begin0 end0 phase2 honour shutdown"),
      [](TickCase& c) {
        c.gameRunning = false;
        c.restartPending = true;
        c.script.phaseTwoStarts = false;
        c.exitStatus = 1;
      });
  // Running: one iteration per tick; a frame that did not ask to be shown is not flipped.
  add(Case("running", kStateRunning, 0, kStateRunning, "begin0 events loop end0"), none);
  add(Case("running, frame presented", kStateRunning, 0, kStateRunning, "begin0 events loop end1"),
      [](TickCase& c) { c.script.loopPresents = true; });
  add(Case("running, paused", kStateRunning, 0, kStateRunning, "begin0 events loop-paused end0"), [](TickCase& c) {
    c.paused = true;
    c.pausedAfter = true;
  });
  add(Case("running, paused, single step", kStateRunning, 0, kStateRunning, "begin0 events loop end0"),
      [](TickCase& c) {
        c.paused = true;
        c.singleStep = true;
        c.pausedAfter = true;
      });
  add(Case("game ends, restart", kStateRunning, 0, kStatePhaseTwo, "begin0 events loop shutdown"), [](TickCase& c) {
    c.script.loopEndsGame = true;
    c.restartPending = true;
    c.restartPendingAfter = true;
    c.firstRun = false;
  });
  add(Case("game ends", kStateRunning, 0, kStateTerminate, "begin0 events loop shutdown"),
      [](TickCase& c) { c.script.loopEndsGame = true; });
  // The game has ended (window closed, quit): a child game or a pending restart starts again.
  add(Case("ended, child game", kStateGameEnded, 0, kStatePhaseTwo, "begin0 shutdown"), [](TickCase& c) {
    c.gameRunning = false;
    c.childGame = true;
    c.firstRun = false;
  });
  add(Case("ended, restart pending", kStateGameEnded, 0, kStatePhaseTwo, "begin0 shutdown"), [](TickCase& c) {
    c.gameRunning = false;
    c.restartPending = true;
    c.restartPendingAfter = true;
    c.firstRun = false;
  });
  add(Case("ended", kStateGameEnded, 0, kStateTerminate, "begin0 shutdown"),
      [](TickCase& c) { c.gameRunning = false; });
  add(Case("terminate", kStateTerminate, 0, kStateTerminate, ""), none);
  return cases;
}

TEST_F(EngineState, EachStateOnOneTick) {
  for (const TickCase& c : TickCases()) {
    SCOPED_TRACE(c.name);
    Run_ResetState();
    Engine_Reset();
    Run_SetGameRunning(c.gameRunning);
    Run_SetGameRestartPending(c.restartPending);
    Flags_SetChildGame(c.childGame);
    Run_SetDebuggerPaused(c.paused);
    Engine_SetSingleStep(c.singleStep);
    g_General.infoFlags = c.infoFlags;
    CommandLine_SetInAWindow(c.inAWindow);
    CommandLine_SetHeadless(c.headless);
    g_script = c.script;

    TickAfter(c.state, c.elapsed);

    EXPECT_EQ(Engine_State(), c.next);
    EXPECT_EQ(g_log, c.log);
    EXPECT_EQ(FirstRun, c.firstRun);
    EXPECT_EQ(GameRestartPending, c.restartPendingAfter);
    EXPECT_EQ(DebuggerPaused, c.pausedAfter);
    EXPECT_FALSE(Engine_SingleStep);
    EXPECT_EQ(Run_ExitStatus, c.exitStatus);
  }
  Flags_SetChildGame(false);
}

// A single step asked for during a frame is the next tick's: that tick runs one frame and the game
// holds after it. The debug window's Quit ends the game and terminates at the next tick.
TEST_F(EngineState, AStepAskedInAFrameRunsTheNextFrameAndQuitTerminates) {
  Run_SetGameRunning(true);
  g_script.loopSteps = true;
  TickAfter(kStateRunning, 0);
  EXPECT_TRUE(DebuggerPaused);
  EXPECT_TRUE(Engine_SingleStep);
  g_script.loopSteps = false;
  g_log.clear();
  Engine_PerformGameStep();
  EXPECT_EQ(g_log, "begin0 events loop end0");  // the stepped frame, not held
  EXPECT_TRUE(DebuggerPaused);
  EXPECT_FALSE(Engine_SingleStep);
  g_log.clear();
  Engine_PerformGameStep();
  EXPECT_NE(g_log.find("loop-paused"), std::string::npos) << g_log;

  Engine_SetQuitRequested(true);
  g_log.clear();
  Engine_PerformGameStep();
  EXPECT_EQ(Engine_State(), kStateTerminate);
  EXPECT_EQ(g_log, "shutdown");
  EXPECT_FALSE(GameRunning);
  EXPECT_FALSE(Engine_QuitRequested);
  Run_SetDebuggerPaused(false);
}

// ---- Whole roads through the machine ----

// Ticks every 2 ms (the frame timer) until the state changes; answers the time spent.
int64_t TicksUntilTheStateChanges() {
  const int32_t from = Engine_State();
  const int64_t start = g_now;
  for (int n = 0; n < 10000 && Engine_State() == from; ++n) {
    Engine_PerformGameStep();
    if (Engine_State() == from) g_now += 2 * kMs;
  }
  return g_now - start;
}

TEST_F(EngineState, TheNormalRoadShowsTheSplashForItsFullTimeThenRuns) {
  const std::string path = folder_.Path() + "/game.ios";
  ASSERT_TRUE(WriteText(path, "x"));
  Run_SetGamePath(path.c_str());
  Engine_StartGame();
  ASSERT_EQ(Engine_State(), kStateEngineStart);

  EXPECT_EQ(TicksUntilTheStateChanges(), 0);  // the engine start
  EXPECT_EQ(Engine_State(), kStateSplashWait);
  EXPECT_EQ(TicksUntilTheStateChanges(), 200 * kMs);
  EXPECT_EQ(TicksUntilTheStateChanges(), 200 * kMs);
  EXPECT_EQ(TicksUntilTheStateChanges(), 3000 * kMs);
  EXPECT_EQ(Engine_State(), kStatePhaseTwo);
  EXPECT_EQ(TicksUntilTheStateChanges(), 0);
  EXPECT_EQ(Engine_State(), kStateRunning);

  // Running: one iteration per tick until the game ends without a restart.
  g_log.clear();
  Engine_PerformGameStep();
  Engine_PerformGameStep();
  g_script.loopEndsGame = true;
  Engine_PerformGameStep();
  EXPECT_EQ(g_log, "begin0 events loop end0 begin0 events loop end0 begin0 events loop shutdown");
  EXPECT_EQ(Engine_State(), kStateTerminate);
  EXPECT_TRUE(Engine_TimerTick(false));
}

TEST_F(EngineState, AMinimisedWindowRunsNoStepButTerminationStillEndsTheTimer) {
  Engine_EnterState(kStateRunning);
  Run_SetGameRunning(true);
  for (int n = 0; n < 3; ++n) EXPECT_FALSE(Engine_TimerTick(true));
  EXPECT_EQ(g_log, "");
  EXPECT_FALSE(Engine_TimerTick(false));
  EXPECT_EQ(g_log, "begin0 events loop end0");

  Engine_EnterState(kStateTerminate);
  EXPECT_TRUE(Engine_TimerTick(true));
}

TEST_F(EngineState, TheLaunchPicksTheFirstStateFromTheGameFile) {
  struct Launch {
    const char* file;  // made in the temporary folder; null: none
    bool headless;
    int32_t state;
    const char* log;
    bool passPath;
    int32_t exitStatus;
  } const launches[] = {
      {"game.ios", false, kStateEngineStart, "", true, 0},
      {"game.zip", false, kStateExpand, "", true, 0},
      {"game.ZIP", false, kStateEngineStart, "", true, 0},  // "zip" is compared with its case
      {nullptr, false, kStateDownloadStart, "options", false, 0},
      {nullptr, true, kStateTerminate, "", false, 1},  // headless: nothing to download into
  };
  for (const Launch& l : launches) {
    SCOPED_TRACE(std::string(l.file ? l.file : "(none)") + (l.headless ? " headless" : ""));
    Run_ResetState();
    Engine_Reset();
    g_log.clear();
    CommandLine_SetHeadless(l.headless);
    const std::string path = folder_.Path() + "/" + (l.file ? l.file : "missing.ios");
    if (l.file) {
      ASSERT_TRUE(WriteText(path, "x"));
    }
    Run_SetGamePath(path.c_str());

    Engine_StartGame();

    EXPECT_EQ(Engine_State(), l.state);
    EXPECT_EQ(g_log, l.log);
    EXPECT_EQ(PassGamePathOnCommandLine, l.passPath);
    EXPECT_EQ(Run_ExitStatus, l.exitStatus);
    if (l.file) {
      ASSERT_NE(GamePath, nullptr);
      EXPECT_EQ(std::string(GamePath), path);
    } else if (!l.headless) {
      EXPECT_EQ(GamePath, nullptr);
    }
  }
}

// Writes a zip archive of (name, text) entries.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, text] : entries) {
    zip_source_t* s = zip_source_buffer(z, text.data(), text.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

TEST_F(EngineState, DownloadModeFetchesExpandsAndRetries) {
  const std::string save = GetSaveDirectoryM();
  const std::string package = save + "game/GameAssetsMac.zip";
  const std::string expectedDownload = "http://127.0.0.1:51268/GameAssetsMac.zip " + package;
  Engine_StartGame();  // no game file: download mode
  ASSERT_EQ(Engine_State(), kStateDownloadStart);

  // Without a host the loopback defaults are stored; the next tick starts the download.
  g_log.clear();
  Engine_PerformGameStep();
  EXPECT_EQ(Engine_State(), kStateDownloadStart);
  EXPECT_EQ(g_log, "");
  Engine_PerformGameStep();
  EXPECT_EQ(Engine_State(), kStateDownloading);
  EXPECT_EQ(g_log, "msg(Connecting...) download");
  ASSERT_EQ(g_downloads.size(), 1u);
  EXPECT_EQ(g_downloads[0], expectedDownload);

  // A failed download is reported and tried again at once: state 4, then 0 starts it anew. A
  // download the shell cannot start goes the same way.
  g_log.clear();
  Engine_DownloadFinished(false, "Connection refused");
  EXPECT_EQ(Engine_State(), kStateDownloadFailed);
  EXPECT_EQ(g_log, "msg(Connection refused)");
  Engine_PerformGameStep();
  EXPECT_EQ(Engine_State(), kStateDownloadStart);
  g_script.downloadStarts = false;
  Engine_PerformGameStep();
  EXPECT_EQ(Engine_State(), kStateDownloadFailed);
  Engine_PerformGameStep();
  EXPECT_EQ(Engine_State(), kStateDownloadStart);
  g_script.downloadStarts = true;
  g_log.clear();
  Engine_PerformGameStep();
  EXPECT_EQ(Engine_State(), kStateDownloading);
  EXPECT_EQ(g_log, "msg(Connecting...) download");

  // A package that cannot be expanded, then one without the data file, then a good one.
  struct Package {
    std::vector<std::pair<std::string, std::string>> entries;  // empty: no archive at all
    const char* message;
    int32_t state;
  } const packages[] = {
      {{}, "msg(Error on Expand, will retry...)", kStateDownloadStart},
      {{{"assets/readme.txt", "x"}}, "msg(Not an iOS package, will retry...)", kStateDownloadStart},
      {{{"assets/game.ios", "data"}}, "", kStateEngineStart},
  };
  for (const Package& p : packages) {
    SCOPED_TRACE(p.message);
    if (p.entries.empty())
      std::remove(package.c_str());
    else
      WriteZip(package, p.entries);
    if (Engine_State() == kStateDownloadStart) Engine_PerformGameStep();
    ASSERT_EQ(Engine_State(), kStateDownloading);
    Engine_DownloadFinished(true, nullptr);
    ASSERT_EQ(Engine_State(), kStateDownloaded);
    Engine_PerformGameStep();
    ASSERT_EQ(Engine_State(), kStateExpand);
    g_log.clear();
    Engine_PerformGameStep();
    EXPECT_EQ(Engine_State(), p.state);
    EXPECT_EQ(g_log, p.message);
  }
  ASSERT_NE(GamePath, nullptr);
  EXPECT_EQ(std::string(GamePath), save + "game/assets/game.ios");
}

// ---- Closing the window and quitting ----

TEST_F(EngineState, CloseAndQuitRequests) {
  enum Request { kWindowClose, kQuit, kWillTerminate };
  struct Close {
    const char* name;
    Request request;
    bool childGame, restartPending, gameRunning;
    int32_t state;
    bool answer;  // the window may close / the application may terminate
    int32_t next;
    bool runningAfter;
    const char* log;
  } const closes[] = {
      {"close, child game", kWindowClose, true, false, true, kStateRunning, false, kStateGameEnded, false, ""},
      {"close, restart pending", kWindowClose, false, true, true, kStateRunning, false, kStateGameEnded, false, ""},
      // The window may close; its closing then ends the game.
      {"close", kWindowClose, false, false, true, kStateRunning, true, kStateGameEnded, false, ""},
      {"quit, child game", kQuit, true, false, true, kStateRunning, false, kStateGameEnded, false, ""},
      {"quit, restart pending", kQuit, false, true, true, kStateRunning, false, kStateGameEnded, false, ""},
      {"quit while running", kQuit, false, false, true, kStateRunning, true, kStateTerminate, false, "shutdown"},
      {"quit, no game", kQuit, false, false, false, kStateSplashHold, true, kStateTerminate, false, ""},
      // Before the first start of the game the launch value of the pending restart does not count:
      // a close or quit during the splash ends the process instead of starting the game.
      {"quit during the splash", kQuit, false, true, false, kStateSplashShow, true, kStateTerminate, false, ""},
      {"close during the splash", kWindowClose, false, true, false, kStateSplashHold, true, kStateTerminate, false, ""},
      // Phase two has not run yet: the game has still not started.
      {"quit before phase two runs", kQuit, false, true, false, kStatePhaseTwo, true, kStateTerminate, false, ""},
      {"terminating, child game", kWillTerminate, true, false, true, kStateRunning, true, kStateGameEnded, true, ""},
      {"terminating while running", kWillTerminate, false, false, true, kStateRunning, true, kStateGameEnded, false,
       ""},
      {"terminating after the end", kWillTerminate, false, false, false, kStateTerminate, true, kStateTerminate, false,
       ""},
  };
  for (const Close& c : closes) {
    SCOPED_TRACE(c.name);
    Flags_SetChildGame(c.childGame);
    Run_SetGameRestartPending(c.restartPending);
    Run_SetGameRunning(c.gameRunning);
    Engine_EnterState(c.state);
    g_log.clear();
    bool answer = true;
    switch (c.request) {
      case kWindowClose:
        answer = Engine_WindowShouldClose();
        if (answer) Engine_WindowWillClose();
        break;
      case kQuit:
        answer = Engine_ApplicationShouldTerminate();
        break;
      case kWillTerminate:
        Engine_ApplicationWillTerminate();
        break;
    }
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(Engine_State(), c.next);
    EXPECT_EQ(GameRunning, c.runningAfter);
    EXPECT_EQ(g_log, c.log);
  }
  Flags_SetChildGame(false);
}

TEST_F(EngineState, QuittingAChildGameReturnsToItsParentInsteadOfEnding) {
  Flags_SetChildGame(true);
  Run_SetGameRestartPending(false);
  Run_SetGameRunning(true);
  Engine_EnterState(kStateRunning);
  EXPECT_FALSE(Engine_ApplicationShouldTerminate());
  Engine_PerformGameStep();
  EXPECT_EQ(g_log, "begin0 shutdown");
  EXPECT_EQ(Engine_State(), kStatePhaseTwo);
  EXPECT_FALSE(FirstRun);
  Engine_PerformGameStep();
  EXPECT_EQ(Engine_State(), kStateRunning);
  EXPECT_TRUE(GameRunning);
  Flags_SetChildGame(false);
}

}  // namespace
