// The dispatch table of the chunk walk, in one place. Every area that reads a chunk puts its
// handler here; a known tag whose handler is still null is skipped without failing the walk.
#include "run/Run_ChunkTable.h"

#include <algorithm>

#include "background/Background_Main.h"
#include "bytes/Bytes_ChunkFormat.h"
#include "base/Base_Flags.h"
#include "scriptobject/JS_Object.h"
#include "extension/Extension_Package.h"
#include "font/Font_Main.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Shader.h"
#include "language/Language_Table.h"
#include "object/Object_Class.h"
#include "motion/Motion_Grid.h"
#include "option/Option_Main.h"
#include "path/Path_Main.h"
#include "physics/Physics_World.h"
#include "room/Room_Main.h"
#include "run/Run_Code.h"
#include "run/Run_General.h"
#include "graphics/Graphics_TextureChunk.h"
#include "script/Script_Main.h"
#include "sound/Audio_Main.h"
#include "sprite/Sprite_Main.h"
#include "timeline/TimeLine_Main.h"
#include "variable/Variable_Main.h"

namespace {

void (*g_forgetNames)() = nullptr;

// The options chunk: a layout the runner does not read is ignored; only a damaged chunk fails.
bool Options(uint8_t* data, uint32_t size, const GameImage& image) {
  bool damaged = false;
  Option_Load(data, size, image, &damaged);
  return !damaged;
}

constexpr ChunkEntry kChunks[] = {
    {ChunkTag(chunk::kGeneral), General_Load},
    {ChunkTag(chunk::kGeneral7), General_LoadOld},
    {ChunkTag(chunk::kGeneralL), General_LoadOld},
    {ChunkTag(chunk::kOptions), Options},
    {ChunkTag(chunk::kExtensions), Extension_LoadChunk},
    {ChunkTag(chunk::kSounds), Audio_Load},
    {ChunkTag(chunk::kAudioGroups), AudioGroup_Load},
    {ChunkTag(chunk::kSprites), Sprite_Load},
    {ChunkTag(chunk::kBackgrounds), Background_Load},
    {ChunkTag(chunk::kPaths), Path_LoadChunk},
    {ChunkTag(chunk::kScripts), Script_Load},
    {ChunkTag(chunk::kGlobalInits), Code_LoadGlobalInitialisers},
    {ChunkTag(chunk::kShaders), Shader_LoadChunk},
    {ChunkTag(chunk::kFonts), Font_Load},
    {ChunkTag(chunk::kTimelines), TimeLine_Load},
    {ChunkTag(chunk::kObjects), Object_LoadChunk},
    {ChunkTag(chunk::kRooms), Room_LoadChunk},
    {ChunkTag(chunk::kTexturePages), Texture_LoadPageEntries},
    {ChunkTag(chunk::kCode), Code_LoadChunk},
    {ChunkTag(chunk::kFunctions), Code_LoadFunctions},
    {ChunkTag(chunk::kLanguages), Language_Load},
    {ChunkTag(chunk::kTextures), Texture_Load},
    {ChunkTag(chunk::kAudio), Audio_WAVs},
    // Read by Code_Load in the first pass, or not read at all.
    {ChunkTag(chunk::kVariables), nullptr},
    {ChunkTag(chunk::kStrings), nullptr},
    {ChunkTag(chunk::kDataFiles), nullptr},
    {ChunkTag(chunk::kHelp), nullptr},
    {ChunkTag(chunk::kStatistics), nullptr},
    {ChunkTag(chunk::kParticleSystems), nullptr},
    {ChunkTag(chunk::kRasterPages), nullptr},
};

// The table has each tag of the shared chunk list once, and no other.
constexpr bool MatchesTheChunkList() {
  for (const ChunkEntry& e : kChunks)
    if (!chunk::IsGameDataTag(e.tag)) return false;
  for (const char(*name)[5] : chunk::kGameData) {
    int found = 0;
    for (const ChunkEntry& e : kChunks) found += e.tag == ChunkTag(*name);
    if (found != 1) return false;
  }
  return true;
}
static_assert(MatchesTheChunkList(), "the dispatch table and the shared chunk list must name the same chunks");

}  // namespace

const ChunkEntry* Run_FindChunk(uint32_t tag) {
  for (const ChunkEntry& e : kChunks)
    if (e.tag == tag) return &e;
  return nullptr;
}

void Run_SetResourceNamesReset(void (*forgetNames)()) { g_forgetNames = forgetNames; }

void Run_ResetResources() {
  // In order: legacy sounds, sprites, backgrounds, paths, scripts, fonts, timelines, objects and
  // rooms are emptied by their areas; then the game options.
  Sprite_Init();
  Background_Init();
  Path_Init();
  Script_Init();
  Font_Init();
  Shader_FreeAll();
  TimeLine_Init();
  Object_InitTable();
  Room_Init();
  Extension_Reset();
  if (g_forgetNames) g_forgetNames();
  Camera_ResetForGame();  // after the rooms, whose cameras it frees
  if (SecondGeneration) Camera_CreateDefault();
  Texture_Reset();
  Code_ResetWalkState();
  Option_InitDefaults();
}

int32_t Run_GlobalSlotCount(const CompiledCodeInfo* info) {
  int32_t globals = 0, instances = 1;
  if (info) {
    if (info->globalSlotCount > 0) globals = info->globalSlotCount;
    if (info->instanceSlotCount > 0) instances = info->instanceSlotCount;
  }
  // Bytecode reaches its globals by the slots the variable chunk counts.
  globals = std::max(globals, g_CodeChunk.globalCount);
  return std::max(globals, instances);
}

void Run_CreateGlobalObject(const CompiledCodeInfo* info) { Variable_CreateGlobalObject(Run_GlobalSlotCount(info)); }

// The script object model is set up for the game when script objects keep their variables by name
// (once per game: a new set-up first releases the old one).
void Run_CompleteScriptObjects() {
  if (ScriptObjectMode) {
    JS_Setup();
    JS_CreateResourceObject();
  } else {
    JS_Release();
  }
}

void Run_ReleaseResources() {
  // The script object model's set-up goes with the game (a new game builds its own).
  JS_Release();
  // Scripts, timelines, objects and languages keep names that point into the image: they go
  // with it.
  Sprite_Free();
  Background_End();
  Path_FreeAll();
  Motion_Grid_FreeAll();
  Script_Free();
  Font_End();
  TimeLine_Free();
  Room_Shutdown();
  Physics_FreeAll();  // after the rooms, whose worlds remove their joints
  Object_DeleteAll();
  Language_Free();
  Texture_Reset();
  // Sound records refer to their entries in the image.
  AudioGroup_Clear();
  Audio_FreeAssets();
}
