// The engine state machine.
#include "run/Run_Engine.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Platform_Locations.h"
#include "platform/Platform_Timing.h"
#include "base/Base_CommandLine.h"
#include "run/Run_General.h"
#include "base/Base_GamePath.h"
#include "code/Code_Log.h"
#include "run/Run_MainLoop.h"
#include "platform/Platform_Shell.h"
#include "run/Run_StartUp.h"
#include "run/Run_State.h"
#include "room/Room_Command.h"

namespace {

int32_t g_state = kStateTerminate;
int64_t g_entered = 0;
int g_argc = 0;
const char* const* g_argv = nullptr;
std::string g_host, g_port;
bool g_downloadActive = false;

EngineClockFn g_clock = nullptr;

int64_t Now() { return g_clock ? g_clock() : Timing_Time(); }

void MainLoopIteration() { Mainloop_Process(); }
const EnginePhases kRealPhases{Engine_Start, Run_StartUpStep, MainLoopIteration, Runner_Shutdown};
EnginePhases g_phases = kRealPhases;

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Message(const char* text) {
  if (g_Shell.downloadMessage) g_Shell.downloadMessage(text);
}

void BeginRender(bool splash) {
  if (g_Shell.beginRender) g_Shell.beginRender(splash);
}
// Ends the view's frame; `show` has the shell swap the buffers, so the frame reaches the window.
void EndRender(bool show) {
  if (g_Shell.endRender) g_Shell.endRender(show);
}
// A splash or clear frame of the launch: drawn by the view itself and always shown.
void ShowLaunchFrame(bool splash) {
  BeginRender(splash);
  EndRender(true);
}

void UseGamePath(const std::string& path) {
  Run_SetGamePath(path.c_str());
  Locations_SetGameDataPath(path.c_str());
}

// State 0: starts the package download from the configured host.
void StartDownload() {
  if (g_host.empty() || g_port.empty()) {
    Engine_SetDownloadHost("127.0.0.1", "51268");
    return;  // the next tick starts the download with the defaults
  }
  const std::string folder = std::string(GetSaveDirectoryM()) + "game";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string destination = folder + "/GameAssetsMac.zip";
  const std::string url = "http://" + g_host + ":" + g_port + "/GameAssetsMac.zip";
  Message("Connecting...");
  if (g_Shell.startDownload && g_Shell.startDownload(url.c_str(), destination.c_str())) {
    g_downloadActive = true;
    Engine_EnterState(kStateDownloading);
  } else {
    Engine_EnterState(kStateDownloadFailed);  // as a failed download: state 0 again at the next tick
  }
}

// State 3: expands the package into the save area and finds its "assets/game.ios".
void ExpandPackage() {
  const std::string folder = std::string(GetSaveDirectoryM()) + "game";
  const std::string assets = folder + "/assets";
  std::error_code ec;
  std::filesystem::create_directories(assets, ec);
  const std::string package = GamePath ? std::string(GamePath) : folder + "/GameAssetsMac.zip";
  Run_Log("game name - %s\n", package.c_str());
  Run_Log("game dir name - %s\n", folder.c_str());
  Run_Log("assets dir name - %s\n", assets.c_str());
  if (UnzipArchive(package.c_str(), folder.c_str(), 0, 0, nullptr) <= 0) {
    Message("Error on Expand, will retry...");
    Run_SetGamePath(nullptr);
    Engine_EnterState(kStateDownloadStart);
    return;
  }
  const std::string game = assets + "/game.ios";
  if (FileExists(game)) {
    UseGamePath(game);
    Engine_EnterState(kStateEngineStart);
  } else {
    Message("Not an iOS package, will retry...");
    Run_SetGamePath(nullptr);
    Engine_EnterState(kStateDownloadStart);
  }
}

}  // namespace

void Engine_SetClock(EngineClockFn now) { g_clock = now; }

void Engine_SetPhases(const EnginePhases* phases) { g_phases = phases ? *phases : kRealPhases; }

void Engine_Reset() {
  g_state = kStateTerminate;
  g_entered = Now();
  g_host.clear();
  g_port.clear();
  g_downloadActive = false;
  Engine_SetSingleStep(false);
}

void Engine_SetArguments(int argc, const char* const* argv) {
  g_argc = argc;
  g_argv = argv;
}

void Engine_SetDownloadHost(const char* host, const char* port) {
  g_host = host ? host : "";
  g_port = port ? port : "";
}

void Engine_EnterState(int32_t state) {
  g_state = state;
  g_entered = Now();
}

int32_t Engine_State() { return g_state; }

bool Engine_BeenInStateFor(double seconds) { return Now() - g_entered >= std::llround(seconds * 1e6); }

void Engine_StartGame() {
  std::string candidate;
  if (GamePath) {
    candidate = GamePath;
  } else {
    std::string exe = GetExecutablePathM() ? GetExecutablePathM() : "";
    const size_t slash = exe.find_last_of('/');
    candidate = (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/game.ios";
  }
  if (FileExists(candidate)) {
    Run_Log("requested file - %s\n", candidate.c_str());
    const size_t dot = candidate.find_last_of('.');
    if (dot != std::string::npos && candidate.compare(dot + 1, std::string::npos, "zip") == 0) {
      Run_SetGamePath(candidate.c_str());
      Engine_EnterState(kStateExpand);
    } else {
      UseGamePath(candidate);
      Engine_EnterState(kStateEngineStart);
    }
    return;
  }
  Run_SetPassGamePathOnCommandLine(false);
  if (CommandLine_Headless) {
    // A headless run has no panels to fetch a game with: it ends with a failure status.
    Run_Log("Unable to find game!!: %s\n", candidate.c_str());
    Run_SetExitStatus(1);
    Engine_EnterState(kStateTerminate);
    return;
  }
  Run_SetGamePath(nullptr);
  Engine_EnterState(kStateDownloadStart);
  if (g_Shell.setWindowOptions) g_Shell.setWindowOptions();
}

void Engine_DownloadFinished(bool ok, const char* error) {
  if (!g_downloadActive) return;
  g_downloadActive = false;
  if (ok) {
    Engine_EnterState(kStateDownloaded);
    return;
  }
  Run_Log("Download Error : %s\n", error ? error : "");
  Message(error ? error : "");
  Engine_EnterState(kStateDownloadFailed);
}

void Engine_PerformGameStep() {
  if (g_state == kStateTerminate) return;
  if (Engine_QuitRequested) {
    Engine_SetQuitRequested(false);
    if (GameRunning) {
      Run_SetGameRunning(false);
      g_phases.shutdown();
    }
    Engine_EnterState(kStateTerminate);
    return;
  }
  if (g_state > kStatePhaseTwo) {
    Run_SetPresentRequested(true);
    BeginRender(false);
  }
  switch (g_state) {
    case kStateDownloadStart:
      StartDownload();
      break;
    case kStateDownloading:
      break;
    case kStateDownloaded:
      Message("Downloaded: Expanding...");
      Engine_EnterState(kStateExpand);
      break;
    case kStateExpand:
      ExpandPackage();
      break;
    case kStateDownloadFailed:
      Engine_EnterState(kStateDownloadStart);
      break;
    case kStateEngineStart:
      if (!g_phases.start(g_argc, g_argv)) {
        // A failed start (no game file, a damaged one, no window) ends the process with status 1.
        if (Run_ExitStatus == 0) Run_SetExitStatus(1);
        Engine_EnterState(kStateTerminate);
        return;
      }
      if ((g_General.infoFlags & kInfoFullScreen) && !CommandLine_InAWindow) {
        if (g_Shell.toggleFullScreen) g_Shell.toggleFullScreen();
      }
      Engine_EnterState(kStateSplashWait);
      break;
    case kStateSplashWait:
      if (!Engine_BeenInStateFor(0.2)) {
        if (g_Shell.prepareSplash) g_Shell.prepareSplash();
      } else {
        ShowLaunchFrame(true);
        if (g_Shell.showView) g_Shell.showView();
        Engine_EnterState(kStateSplashShow);
      }
      break;
    case kStateSplashShow:
      ShowLaunchFrame(true);
      if (Engine_BeenInStateFor(0.2)) Engine_EnterState(kStateSplashHold);
      break;
    case kStateSplashHold:
      if (!Engine_BeenInStateFor(3.0)) {
        ShowLaunchFrame(true);
      } else {
        // The splash stays on the window until the game's first frame replaces it.
        BeginRender(false);
        EndRender(false);
        Engine_EnterState(kStatePhaseTwo);
      }
      break;
    case kStatePhaseTwo:
      Run_SetGameRestartPending(false);
      Engine_EnterState(kStateRunning);
      BeginRender(false);
      EndRender(false);
      g_phases.startUpStep();
      if (g_Shell.honourInitialOptions) g_Shell.honourInitialOptions();
      if (!GameRunning) {
        if (Run_ExitStatus == 0) Run_SetExitStatus(1);
        g_phases.shutdown();
        Engine_EnterState(kStateTerminate);
      }
      break;
    case kStateRunning: {
      Run_SetPresentRequested(false);
      // A single step asked for before this step runs this frame with the pause lifted; one asked
      // for during the frame (by the debug window over it) is the next step's.
      const bool paused = DebuggerPaused, stepping = Engine_SingleStep;
      if (stepping) Run_SetDebuggerPaused(false);
      if (g_Shell.updateEvents) g_Shell.updateEvents();
      g_phases.mainLoop();
      if (!GameRunning) {
        g_phases.shutdown();
        if (GameRestartPending) {
          Run_SetFirstRun(false);
          Engine_EnterState(kStatePhaseTwo);
        } else {
          Engine_EnterState(kStateTerminate);
        }
      }
      if (stepping) {
        Engine_SetSingleStep(false);
        Run_SetDebuggerPaused(paused);
      }
      break;
    }
    case kStateGameEnded:
      g_phases.shutdown();
      if (ChildGame || GameRestartPending) {
        Run_SetFirstRun(false);
        Engine_EnterState(kStatePhaseTwo);
      } else {
        Engine_EnterState(kStateTerminate);
      }
      break;
    default:  // no other state is ever entered; one would wait as kStateDownloading does
      break;
  }
  // The frame's end: a frame whose draw finished asked to be shown (PresentRequested, raised by the
  // graphics layer's frame end); the request is consumed by the one swap that shows it.
  if (g_state > kStatePhaseTwo && g_state != kStateTerminate && g_Shell.hasContext && g_Shell.hasContext()) {
    const bool show = PresentRequested;
    Run_SetPresentRequested(false);
    EndRender(show);
  }
}

bool Engine_TimerTick(bool minimised) {
  if (!minimised) Engine_PerformGameStep();
  return g_state == kStateTerminate;
}

// Before the game has started for the first time (download, engine start, splash, and phase two
// until it runs) there is no game to end or restart: the pending restart is only the launch value
// that phase two clears, so a close or quit request then ends the process.
static bool StillLaunching() { return FirstRun && g_state <= kStatePhaseTwo; }

bool Engine_WindowShouldClose() {
  if (StillLaunching()) return true;
  if (ChildGame || GameRestartPending) {
    Run_SetGameRunning(false);
    Engine_EnterState(kStateGameEnded);
    return false;
  }
  return true;
}

void Engine_WindowWillClose() {
  Run_SetGameRunning(false);
  g_state = StillLaunching() ? kStateTerminate : kStateGameEnded;
}

bool Engine_ApplicationShouldTerminate() {
  if (StillLaunching()) {
    g_state = kStateTerminate;
    return true;
  }
  if (ChildGame || GameRestartPending) {
    Run_SetGameRunning(false);
    Engine_EnterState(kStateGameEnded);
    return false;
  }
  if (GameRunning) {
    Run_SetGameRunning(false);
    g_phases.shutdown();
  }
  g_state = kStateTerminate;
  return true;
}

void Engine_ApplicationWillTerminate() {
  if (ChildGame) {
    Engine_EnterState(kStateGameEnded);
    return;
  }
  if (!(g_state == kStateTerminate && !GameRunning)) {
    Run_SetGameRunning(false);
    g_state = kStateGameEnded;
  }
}
