// The program's body over the engine and the application layer.
#include "Shell_Program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Shell_App.h"
#include "base/Base_CommandLine.h"
#include "code/Code_Log.h"
#include "platform/Platform_Locations.h"
#include "run/Run_Engine.h"
#include "run/Run_Form.h"
#include "run/Run_StartUp.h"
#include "services/Services_Install.h"

int Shell_Main(int argc, char** argv, FillCompiledCodeInfoFn compiledCode) {
  // The console is a log: each line goes out whole and at once, also into a file or a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-headless") == 0) headless = true;
  // A headless run uses SDL's offscreen video driver: no windows, no display needed.
  if (headless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }

  Services_Install();
  Shell_Install(headless);
  Engine_SetArguments(argc, argv);
  Run_SetCompiledCodeProvider(compiledCode);

  // The first parse: every argument, the program path first ("-debug" takes effect here only).
  std::string line = CommandLine_Join(argc, argv, true);
  Run_Log("Command Line = %s\n", line.c_str());
  CommandLine_Parse(line.c_str());
  Run_Log("Data path = <%s>\n", GetSaveDirectoryM());

  Engine_StartGame();
  const int status = Shell_Run();
  Engine_Release();
  Shell_Shutdown();
  return status;
}
