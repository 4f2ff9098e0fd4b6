// The program's body over the engine and the application layer.
#include "Shell_Program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Shell_App.h"
#include "base/Base_CommandLine.h"
#include "base/Base_GamePath.h"
#include "code/Code_Log.h"
#include "platform/Platform_Hooks.h"
#include "platform/Platform_Locations.h"
#include "run/Run_Engine.h"
#include "run/Run_Form.h"
#include "run/Run_StartUp.h"
#include "services/Services_Install.h"

int Shell_Main(int argc, char** argv, FillCompiledCodeInfoFn compiledCode) {
  // The console is a log: each line goes out whole and at once, also into a file or a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The first parse: every argument, the program path first ("-debug" takes effect here only). It
  // comes before anything starts, so that "-h" and "--help" start nothing.
  const std::string line = CommandLine_Join(argc, argv, true);
  CommandLine_Parse(line.c_str());
  if (g_CommandLine.help) {
    std::fputs(CommandLine_HelpText().c_str(), stdout);
    CommandLine_Free();
    Run_SetGamePath(nullptr);
    return 0;
  }
  const bool headless = CommandLine_Headless;
  // A headless run uses SDL's offscreen video driver: no windows, no display needed.
  if (headless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }

  Services_Install();
  Shell_Install(headless);
  Engine_SetArguments(argc, argv);
  Run_SetCompiledCodeProvider(compiledCode);

  Run_Log("Command Line = %s\n", line.c_str());
  Run_Log("Data path = <%s>\n", GetSaveDirectoryM());
  Run_Log("Reachable = %s\n", Platform_IsNetworkConnected() ? "have internet" : "no internet");

  Engine_StartGame();
  const int status = Shell_Run();
  Engine_Release();
  Shell_Shutdown();
  return status;
}
