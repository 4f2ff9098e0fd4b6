// The game-data file: reading it, its frame, the chunk walk and the release.
#include "run/Run_Form.h"

#include <algorithm>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "option/Option_Ini.h"
#include "option/Option_Main.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Locations.h"
#include "run/Run_ChunkTable.h"
#include "run/Run_Code.h"
#include "run/Run_DebugFile.h"
#include "steam/Steam_Sdk.h"
#include "base/Base_GamePath.h"
#include "code/Code_Log.h"
#include "variable/Variable_BuiltIn.h"
#include "room/Room_Command.h"
#include "script/Script_Main.h"

namespace {

// The hand-over record and where it came from.
FillCompiledCodeInfoFn g_fill = nullptr;
CompiledCodeInfo* g_info = nullptr;

std::string g_fileName;  // the file the image was read from ("" for a carried image)
char* g_firstGamePath = nullptr;

bool FileExists(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads the image again for a new walk: from the hand-over record's image or from the file.
bool ReloadImage() {
  if (g_info && g_info->image && g_info->imageLength) return LoadedImage_CopyIn(g_info->image, g_info->imageLength);
  if (GamePath && *GamePath) g_fileName = GamePath;
  if (g_fileName.empty()) return false;
  return LoadedImage_ReadFile(g_fileName.c_str());
}

}  // namespace

void Run_SetCompiledCodeProvider(FillCompiledCodeInfoFn fill) { g_fill = fill; }

CompiledCodeInfo* Run_CompiledCode() { return g_info; }

bool Run_UseImage(const uint8_t* bytes, size_t length) {
  g_fileName.clear();
  return LoadedImage_CopyIn(bytes, length);
}

const char* Runner_FirstGamePath() { return g_firstGamePath; }

bool Run_LoadGameFile() {
  Run_Log("RunnerLoadGame: %s\n", GamePath ? GamePath : "(null)");

  // The hand-over record, filled by the compiled code.
  delete g_info;
  g_info = nullptr;
  if (g_fill) {
    g_info = new CompiledCodeInfo{};
    g_fill(g_info);
    StackTrace_SetHeadAddress(g_info->stackTraceHead);
    Code_SetCompiledTable(g_info->codeTable, g_info->codeTable ? g_info->codeCount : 0);
  }

  // The file: the image the record carries, else the game path.
  const bool carried = g_info && g_info->image && g_info->imageLength;
  std::string name;
  if (carried) {
    name = "(carried by the executable)";
  } else if (GamePath && *GamePath) {
    // The working directory and the program's folder follow the game path first. A name found among
    // the program's files is read from there, any other one from the save area. The program's
    // folder holds its files under the names they have: the game path names its file unchanged
    // (on a file system that tells capitals apart, the packaged lower-case form would name another
    // file), else under its packaged name.
    Locations_SetGameDataPath(GamePath);
    LoadSave_InitRoots();
    Variable_InitWorkingDirectory(GamePath);
    if (FileExists(GamePath))
      name = GamePath;
    else if (LoadSave_BundleFileExists(GamePath))
      name = LoadSave_BundlePath(GamePath);
    else
      name = LoadSave_SavePath(GamePath);
  } else {
    // No path (there is no default name on this platform).
    return false;
  }
  Run_Log("RunnerLoadGame() - %s\n", name.c_str());
  // The file layer's roots follow the game-data file (a game change may name another one).
  if (!carried) {
    Run_SetGamePath(name.c_str());
    Locations_SetGameDataPath(GamePath);
  }
  LoadSave_InitRoots();
  LoadSave_RemoveLeftovers();
  if (!carried) Variable_InitWorkingDirectory(GamePath);

  // "options.ini" beside the game file.
  if (!carried) {
    size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) slash = name.find_last_of('\\');
    if (slash != std::string::npos) {
      std::string ini = name.substr(0, slash) + "/options.ini";
      Run_Log("Checking if INIFile %s Exists\n", ini.c_str());
      if (FileExists(ini))
        Option_ReadIniFile(ini.c_str());
      else
        Run_Log("!!!!No INI File %s\n", ini.c_str());
    }
    // The settings' game-platform app id starts the SDK once a process, before the game data.
    static bool s_steamIdSeen = false;
    if (g_MacOptions.hasSteamId && !s_steamIdSeen) {
      s_steamIdSeen = true;
      MacAppSteamInit(g_MacOptions.steamId.c_str());
    }
    // The debug side file: the name with ".kxdebug" in place of its extension.
    size_t dot = name.find_last_of('.');
    std::string debugName = (dot == std::string::npos ? name : name.substr(0, dot)) + ".kxdebug";
    Run_LoadDebugFile(debugName.c_str());
  }

  Run_Log("Reading File %s\n", name.c_str());
  bool read;
  if (carried) {
    read = Run_UseImage(g_info->image, g_info->imageLength);
  } else {
    g_fileName = name;
    read = LoadedImage_ReadFile(name.c_str());
    if (read)
      Run_Log("Loaded File %s(%d)\n", name.c_str(), int(Run_Image().length));
    else
      Run_Log("FAILED to load File %s\n", name.c_str());
  }
  if (!read) {
    Run_ShowErrorWindow("Unable to find game!!: %s", GamePath ? GamePath : "");
    return false;
  }
  const GameImage& image = Run_Image();
  if (image.length >= 4 && (std::memcmp(image.data, "FORM", 4) == 0 || std::memcmp(image.data, "MROF", 4) == 0))
    Run_Log("IFF wad found\n");
  if (!g_firstGamePath && GamePath) g_firstGamePath = strdup(GamePath);
  return true;
}

int RunnerLoadGame() {
  if (!Run_LoadGameFile()) {
    if (ChildGame)
      Command_GameEnd();
    else
      std::exit(1);
  }
  return 0;
}

bool Run_WalkChunks(const GameImage& image) {
  std::vector<ChunkLocation> chunks;
  const bool frameOk = Run_ScanFrame(image, &chunks);

  Run_Log("initialise everything!\n");
  Run_ResetResources();
  // The global-variables object is made when none exists yet: a later walk (a restart from the
  // game data) keeps it, with its values; the engine's release frees it.
  if (!Run_GlobalObject) Run_CreateGlobalObject(g_info);

  // A frame whose size does not match the file fails the walk: the file is damaged, and a walk that
  // read nothing must not pass for a loaded game.
  if (!frameOk) {
    Run_LoadError("Error on load\nThe game data file is damaged (its frame does not match its length)\n");
    return false;
  }
  if (image.data == Run_Image().data) LoadedImage_SetWalked();
  bool ok = true;
  for (const ChunkLocation& c : chunks) {
    std::string tag = Run_TagText(c.tag);
    Run_Log("Process Chunk: %s   %d\n", tag.c_str(), int(c.size));
    if (c.size != 0) {
      const ChunkEntry* entry = Run_FindChunk(c.tag);
      if (!entry) {
        Run_Log("unknown Chunk %s:%d\n", tag.c_str(), int32_t(c.tag));
        ok = false;
      } else if (entry->handler && !entry->handler(image.data + c.data, c.size, image)) {
        Run_LoadError("Error on load\nThe chunk %s of the game data is damaged\n", tag.c_str());
        ok = false;
      }
    }
  }
  Run_CompleteScriptObjects();
  if (!Code_BindNames(g_info)) ok = false;
  return ok;
}

bool LoadGameData() {
  Run_Log("LoadGameData()\n");
  // A walk patches the image: a second walk (restart, game change) starts from fresh bytes.
  if (!Run_Image().data || LoadedImage_Walked()) {
    if (!ReloadImage()) {
      Run_LoadError("Unable to find game!!: %s", GamePath ? GamePath : g_fileName.c_str());
      return false;
    }
    const GameImage& image = Run_Image();
    if (!Code_Load(image.data, image.length)) return false;
  }
  return Run_WalkChunks(Run_Image());
}

void Run_ReleaseGameData() {
  Run_ReleaseResources();
  LoadedImage_Free();
  g_fileName.clear();
  delete g_info;
  g_info = nullptr;
  StackTrace_SetHeadAddress(nullptr);
  Code_SetCompiledTable(nullptr, 0);
  Code_Release();
  Run_ReleaseDebugFile();
  Option_Free();
  Option_CloseIniFile();
}
