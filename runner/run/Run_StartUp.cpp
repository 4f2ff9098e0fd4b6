// The engine start, the two start-up phases, the preparation of the game, Run_Start, the shutdown
// and the game change.
#include "run/Run_StartUp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "background/Background_Main.h"
#include "buffer/Buffer_Async.h"
#include "buffer/Buffer_AsyncList.h"
#include "buffer/Buffer_VertexBuilder.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_3DModel.h"
#include "code/Code_Function.h"
#include "debug/Debug_Link.h"
#include "extension/Extension_Package.h"
#include "font/Font_Main.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "font/Font_Text.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "io/IO_Main.h"
#include "networking/Network_Main.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "option/Option_Main.h"
#include "particle/Particle_System.h"
#include "physics/Physics_Assert.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Timing.h"
#include "run/Run_ChunkTable.h"
#include "run/Run_Code.h"
#include "base/Base_CommandLine.h"
#include "base/Base_Flags.h"
#include "run/Run_Form.h"
#include "run/Run_General.h"
#include "base/Base_GamePath.h"
#include "run/Run_HighScore.h"
#include "code/Code_Log.h"
#include "run/Run_MainLoop.h"
#include "run/Run_Room.h"
#include "run/Run_RoomOps.h"
#include "platform/Platform_Shell.h"
#include "run/Run_State.h"
#include "run/Run_Step.h"
#include "script/Script_Main.h"
#include "scriptobject/VM_Main.h"
#include "sound/Audio_Main.h"
#include "sprite/Sprite_Main.h"
#include "steam/Steam_Sdk.h"
#include "steam/Steam_PlatformServices.h"
#include "support/Support_Data_Structures_Tables.h"
#include "platform/Platform_Digest.h"
#include "code/Code_Profiler.h"
#include "timeline/TimeLine_Main.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"
#include "room/Room_Command.h"
#include "room/Room_RunState.h"

const char kEngineBanner[] =
    "\n***************************************\n*     Varn Games Mac Runner V0.1      *\n"
    "***************************************\t \n";

namespace {

void (*g_gameEndHook)() = nullptr;

bool g_phaseOne = true;
char* g_changeGame = nullptr;  // the pending game change
char* g_changeExit = nullptr;

void SetText(char** slot, const char* text) {
  std::free(*slot);
  *slot = text ? strdup(text) : nullptr;
}

// The command line of a game change: "-game" with the path, and "-exit" with the game to return
// to, each path kept one argument whatever it holds.
void SetGameCommandLine(const char* game, const char* exitGame) {
  const char* const arguments[] = {"", "-game", game, "-exit", exitGame};
  const std::string line = CommandLine_Join(exitGame ? 5 : 3, arguments, false);
  std::snprintf(CommandLineText, sizeof CommandLineText, "%s", line.c_str());
}

}  // namespace

bool Engine_Start(int argc, const char* const* argv) {
  Run_Log("%s", kEngineBanner);
  if (!ChildGame && !CommandLineTextBuilt) {
    const bool appendGame = PassGamePathOnCommandLine && GamePath;
    if (!CommandLine_Build(argc, argv, appendGame, GamePath))
      Run_Log("CommandLine: too long, the last arguments were left out\n");
    Run_Log("CommandLine: %s\n", CommandLineText);
  }
  MemoryManager::Init();
  Run_Log("MemoryManager allocated: %d\n", int32_t(MemoryManager::BytesInUse()));
  Run_Log("Processing command line %s\n", CommandLineText);
  CommandLine_Parse(CommandLineText);
  CommandLine_KeepParameters();  // parameter_count and parameter_string show them
  Engine_Initialise();
  return Run_StartUpStep();
}

void Engine_Initialise() {
  Timing_Init();
  Crc32_BuildTable();
  Code_Constant_AddBuiltins();
  Game_InitGlobals();
  Variable_BuiltIn_Init();
  // The run state as a fresh program has it (a start after an earlier game of the process, such as a
  // game change, must not inherit a disabled application surface or draw event).
  RunState_Init();
  Run_RelinkList.Clear();
  Run_DepthChangeList.Clear();
}

bool Run_StartUpStep() { return g_phaseOne ? Run_StartUpPhaseOne() : Run_StartUpPhaseTwo(); }

bool Run_StartUpPhaseOne() {
  Run_Log(
      "\n***************************************\n*     Varn Games Runner v%d.%d(%d)[r%d]    *\n"
      "***************************************\t \n",
      1, 0, 1200, 20000);
  if (!Run_LoadGameFile()) {
    if (ChildGame) Command_GameEnd();
    Run_SetExitStatus(1);
    return false;
  }
  // "-debug" and the "Debug" key of options.ini are known now.
  if (DebugMode) Physics_InstallErrorHandler();
  Run_Log("Get Resolution\n");
  const GameImage& image = Run_Image();
  if (!Code_Load(image.data, image.length)) {
    Run_Log("Failed to load the game\n");
    Run_SetExitStatus(1);
    return false;
  }
  Run_Log("Create Window\n");
  if (g_Shell.createWindow && !g_Shell.createWindow(g_General.windowWidth, g_General.windowHeight)) {
    Run_Log("Failed to create the window\n");
    Run_SetExitStatus(1);
    return false;
  }
  g_phaseOne = false;
  return true;
}

bool Run_StartUpPhaseTwo() {
  Run_Log("Init Graphics\n");
  if (g_GameOptions.setDisplayMode) GR_Display_Set_Mode(-1, -1, -1, -1);
  Run_Log("GR_D3D_Init()\n");
  if (!GR_D3D_Init(nullptr, g_General.windowWidth, g_General.windowHeight, g_General.infoFlags)) {
    Run_SetExitStatus(1);
    return false;
  }
  Run_Log("Background_InitTextures()\n");
  Background_InitTextures();
  Run_Log("Sprite_InitTextures()\n");
  Sprite_InitTextures();
  Run_Log("Font_InitTextures()\n");
  Font_InitTextures();
  Run_Log("IO Init\n");
  IO_Init();
  Run_Log("Process Messages\n");
  Run_Log("Splash!\n");
  Run_Log("Start Frame\n");
  GR_D3D_Start_Frame();
  Run_Log("Part Create Textures\n");
  Particle_CreateTextures();
  Run_Log("Debug Init Remote Interface\n");
  Debug_InitRemoteInterface();
  Run_Log("VM Init\n");
  VM_Init();
  Run_Log("Create Score Form\n");
  Run_Log("Create Load Form\n");
  Run_Log("Create Error Form\n");
  Run_Log("Do The Work\n");
  std::srand(2101988);
  if (!LoadGameData()) {
    Run_Log("Failed to load the game\n");
    Run_SetExitStatus(1);
    return false;
  }
  Variable_InitGlobalDeclared();
  Run_Log("PrepareGame()\n");
  if (!PrepareGame()) {
    Run_SetExitStatus(1);
    return false;
  }
  Run_Log("Run_Start\n");
  Run_Start();
  return true;
}

bool PrepareGame() {
  struct Step {
    const char* line;
    bool (*run)();
    const char* failure;
  };
  static const Step steps[] = {
      {"Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages."},
      {"Code_Constant_Prepare() \n",
       [] { return Code_Constant_DefineAll(g_GameOptions.constantNames, g_GameOptions.constantCount); },
       "Failed to define the constants."},
      {"Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts."},
      {"TimeLine_Prepare() \n", TimeLine_Prepare, "Failed to compile the actions in the time lines."},
      {"Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects."},
      {"Room_Prepare() \n", [] { return g_RoomOps.prepare(); }, "Failed to compile the actions in the objects."},
      {"Sound_Prepare() \n", Sound_Prepare, "Failed to prepare the sounds."},
  };
  for (const Step& s : steps) {
    Run_Log("%s", s.line);
    if (!s.run()) {
      Run_ShowErrorWindow("%s", s.failure);
      return false;
    }
  }
  Run_Log("InitGraphics() \n");
  Run_Log("Finished PrepareGame() \n");
  return true;
}

void Run_Start() {
  if (!GameRunning) {
    Run_SetGameRunning(true);
    StartFirstRoom();
  }
  Run_SetGameRunning(true);
  Run_SetDebuggerPaused(false);
  Mainloop_ResetTiming();
  Run_Log("**********************************.\n");
  Run_Log("Entering main loop.\n");
  Run_Log("**********************************.\n");
  if (Debug_IsWaitingForDebugger()) {
    // The game holds until the debugger resumes it (the debugger link's poll then starts the first
    // room); the debugger switches the profiler on and off.
    Run_SetDebuggerPaused(true);
    Profiler::Init(nullptr, 0);
    MessageConsole->Output("...Waiting for debugger to connect...\n");
  } else if (g_CommandLine.profileDumpFile) {
    Profiler::Init(g_CommandLine.profileDumpFile, g_CommandLine.profileDumpFrames);
  }
}

void Run_SetGameEndHook(void (*gameEnd)()) { g_gameEndHook = gameEnd; }

void Runner_Shutdown() {
  if (!GameRunning) EndGame();
  // The input recording, the sound hardware and the profiler's report end first; then the
  // platform services, the network sockets and the game-platform SDK, in this order, before the
  // other modules.
  IO_EndRecording();
  Sound_Shutdown();
  Profiler::DumpIfEnabled();
  PlatformServices_Shutdown();
  Network_Shutdown();
  Steam_Shutdown();
  HighScore_Save();
  // The built-in constants, the builtin table and the built-in variables are registered once per
  // process, so they stay for a restarted game and go with the process (Engine_Release).
  Instance_DeleteAll();
  if (Run_Room) {
    Run_Room->active = InstanceList{};
    Run_Room->deactivated = InstanceList{};
  }
  Run_RelinkList.Free();
  Run_DepthChangeList.Free();
  Step_FreeLists();
  Object_FreeEventLists();
  Object_DeleteAll();
  Particle_Shutdown();
  Script_Free();
  GR_Text_Reset();
  if (g_gameEndHook) g_gameEndHook();
  // An asynchronous buffer group the game left open ends with it, with what it gathered.
  BufferAsync_Reset();
  Buffer_FreeAll();
  TimeLine_Free();
  // The resource tables go; the game data and the compiled code's hand-over stay for the next
  // phase two (a restart reads the file again, Engine_Release frees them at the end).
  Run_ReleaseResources();
  Profiler::Shutdown();
  Game_ResetLoadState();
  Runner_BuildGameChange();
}

// ---- Game change ----

void GameChange_Request(const char* game, const char* exitGame) {
  SetText(&g_changeGame, game);
  SetText(&g_changeExit, exitGame);
}

bool GameChange_Pending() { return g_changeGame != nullptr; }

void Runner_BuildGameChange() {
  if (g_changeGame) {
    if (g_changeExit) {
      SetGameCommandLine(g_changeGame, g_changeExit);
      std::printf("%s\n", CommandLineText);
      Flags_SetChildGame(true);
    } else {
      SetGameCommandLine(g_changeGame, nullptr);
    }
    Run_SetGamePath(g_changeGame);
    Run_SetGameRestartPending(true);
    GameChange_Clear();
  } else if (g_CommandLine.exitPath) {
    Error_ClearFatalReported();
    SetGameCommandLine(g_CommandLine.exitPath, nullptr);
    Run_SetGamePath(g_CommandLine.exitPath);
    Flags_SetChildGame(false);
    Run_SetGameRestartPending(true);
    CommandLine_ForgetExitPath();
  }
}

void GameChange_Clear() {
  SetText(&g_changeGame, nullptr);
  SetText(&g_changeExit, nullptr);
}

void Engine_Release() {
  // The renderer goes while its OpenGL context is still current: surfaces, vertex formats, shader
  // programs, the built-in font and every texture.
  if (Graphics_Available) {
    GR_D3D_Shutdown();
    GR_Release_Device_Objects();
    GR_Texture_Shutdown();
    GR_Text_Shutdown();
    ShaderManager_FreeAll();
    TexturesM_FreeAll();
    FreePNGImage();
    GR_Graphics_SetReady(false);
  }
  Run_ReleaseGameData();
  // Requests the game left pending end with it, and the maps their events would have named go
  // before the data structures: a later start never receives an event of this one.
  Async_ClearRequests();
  DS_FreeAll();              // data structures live for the whole run, across restarts and game changes
  VertexBuffer_DeleteAll();  // so do vertex buffers and 3D models
  D3DModel_DestroyAll();
  Code_Constant_Free();
  Builtin_FreeTable();
  Code_ForgetBuiltins();
  Variable_FreeBuiltIns();
  GameChange_Clear();
  CommandLine_Free();
  // The captions, the application-surface values, the global-variables object and the free list
  // of script objects.
  RunState_Release();
  Run_SetGamePath(nullptr);
  // A released engine starts again from the beginning: the next start reads the game file anew.
  g_phaseOne = true;
}
