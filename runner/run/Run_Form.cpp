// The game-data file: reading it, its frame, the chunk walk and the release.
#include "run/Run_Form.h"

#include <algorithm>
#include <sys/mman.h>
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
#include "run/Run_Globals.h"
#include "run/Run_Log.h"
#include "variable/Variable_BuiltIn.h"

namespace {

// The hand-over record and where it came from.
FillCompiledCodeInfoFn g_fill = nullptr;
CompiledCodeInfo* g_info = nullptr;

// The loaded image; "walked" once a chunk walk has run over it (and patched it).
GameImage g_image;
bool g_walked = false;
std::string g_fileName;  // the file the image was read from ("" for a carried image)
char* g_firstGamePath = nullptr;

constexpr size_t kReserve = 128;  // the image block is the file length + 128 bytes

void FreeImage() {
  MEM_FREE(g_image.data);
  g_image = GameImage{};
  g_walked = false;
}

// A block for an image of length bytes: the bytes are the caller's to fill, the reserve behind
// them is zeroed (only that: a zero fill of the whole block would touch every page twice).
// A large image asks for huge pages before its first touch: a 50 MB file is then some 25 faults
// instead of 12,800 (the walk's first reads of fresh small pages cost more than the walk itself).
uint8_t* NewImageBlock(size_t length) {
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(length + kReserve), false));
  if (!block) return nullptr;
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(block) + length) & ~(kHuge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // a hint only
  std::memset(block + length, 0, kReserve);
  return block;
}

// A writable block holding the bytes (the loader patches the image in place).
bool CopyIntoImage(const uint8_t* bytes, size_t length) {
  FreeImage();
  if (length > UINT32_MAX - kReserve) return false;
  uint8_t* block = NewImageBlock(length);
  if (!block) return false;
  if (length) std::memcpy(block, bytes, length);
  g_image = GameImage{block, length};
  return true;
}

// Reads a whole file into a fresh image block.
bool ReadFileIntoImage(const std::string& name) {
  FreeImage();
  MemoryManager::PushTag("WAD file");
  bool ok = Run_ReadFile(name.c_str(), &g_image);
  MemoryManager::PopTag();
  return ok;
}

bool FileExists(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads the image again for a new walk: from the hand-over record's image or from the file.
bool ReloadImage() {
  if (g_info && g_info->image && g_info->imageLength) return CopyIntoImage(g_info->image, g_info->imageLength);
  if (GamePath && *GamePath) g_fileName = GamePath;
  if (g_fileName.empty()) return false;
  return ReadFileIntoImage(g_fileName);
}

}  // namespace

bool Run_ReadFile(const char* name, GameImage* out) { return Run_ReadFileUpTo(name, UINT32_MAX - kReserve, out); }

bool Run_ReadFileUpTo(const char* name, uint64_t maxBytes, GameImage* out) {
  *out = GameImage{};
  FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  struct stat st;
  bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            uint64_t(st.st_size) <= std::min<uint64_t>(maxBytes, UINT32_MAX - kReserve);
  uint8_t* block = nullptr;
  size_t length = ok ? size_t(st.st_size) : 0;
  if (ok) {
    block = NewImageBlock(length);
    ok = block && std::fread(block, 1, length, f) == length;
  }
  std::fclose(f);
  if (!ok) {
    MEM_FREE(block);
    return false;
  }
  *out = GameImage{block, length};
  return true;
}

bool Run_ScanFrame(const GameImage& image, std::vector<ChunkLocation>* chunks) {
  if (chunks) chunks->clear();
  if (!image.data || image.length < 8) return false;
  bool ok = true;
  if (image.U32(4, &ok) != image.length - 8) return false;
  uint64_t pos = 8;
  while (pos < image.length) {
    if (!image.Contains(pos, 8)) return false;
    uint32_t tag = image.U32(pos, &ok);
    uint32_t size = image.U32(pos + 4, &ok);
    if (!image.Contains(pos + 8, size)) return false;
    if (chunks) chunks->push_back({tag, pos + 8, size});
    pos += 8 + uint64_t(size);
  }
  return ok;
}

std::string Run_TagText(uint32_t tag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) {
    char c = char((tag >> (8 * i)) & 0xFF);
    text[i] = (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

void Run_SetCompiledCodeProvider(FillCompiledCodeInfoFn fill) { g_fill = fill; }

CompiledCodeInfo* Run_CompiledCode() { return g_info; }

const GameImage& Run_Image() { return g_image; }

bool Run_UseImage(const uint8_t* bytes, size_t length) {
  g_fileName.clear();
  return CopyIntoImage(bytes, length);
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
    // A relative name that the program's folder holds is read from there; any other name as given.
    name = GamePath;
    if (name[0] != '/' && LoadSave_BundleFileExists(GamePath)) name = LoadSave_BundlePath(GamePath);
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
    read = ReadFileIntoImage(name);
    if (read)
      Run_Log("Loaded File %s(%d)\n", name.c_str(), int(g_image.length));
    else
      Run_Log("FAILED to load File %s\n", name.c_str());
  }
  if (!read) {
    Run_ShowErrorWindow("Unable to find game!!: %s", GamePath ? GamePath : "");
    return false;
  }
  if (g_image.length >= 4 && (std::memcmp(g_image.data, "FORM", 4) == 0 || std::memcmp(g_image.data, "MROF", 4) == 0))
    Run_Log("IFF wad found\n");
  if (!g_firstGamePath && GamePath) g_firstGamePath = strdup(GamePath);
  return true;
}

int RunnerLoadGame() {
  if (!Run_LoadGameFile()) {
    if (ChildGame)
      Run_RequestGameEnd();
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
  Run_CreateGlobalObject(g_info);

  if (!frameOk) {
    Run_LoadError("Error on load\nThe game data file is damaged (its frame does not match its length)\n");
    return false;
  }
  if (image.data == g_image.data) g_walked = true;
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
  if (!g_image.data || g_walked) {
    if (!ReloadImage()) {
      Run_LoadError("Unable to find game!!: %s", GamePath ? GamePath : g_fileName.c_str());
      return false;
    }
    if (!Code_Load(g_image.data, g_image.length)) return false;
  }
  return Run_WalkChunks(g_image);
}

void Run_ReleaseGameData() {
  Run_ReleaseResources();
  FreeImage();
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
