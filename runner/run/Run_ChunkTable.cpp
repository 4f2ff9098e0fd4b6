// The dispatch table of the chunk walk, in one place. Every area that reads a chunk puts its
// handler here; a known tag whose handler is still null is skipped without failing the walk.
#include "run/Run_ChunkTable.h"

#include <algorithm>

#include "background/Background_Main.h"
#include "extension/Extension_Package.h"
#include "font/Font_Main.h"
#include "function/Function_Resource.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Shader.h"
#include "language/Language_Table.h"
#include "object/Object_Class.h"
#include "motion/Motion_Grid.h"
#include "option/Option_Main.h"
#include "path/Path_Main.h"
#include "room/Room_Main.h"
#include "run/Run_Code.h"
#include "run/Run_General.h"
#include "run/Run_Texture.h"
#include "script/Script_Main.h"
#include "sound/Audio_Main.h"
#include "sprite/Sprite_Main.h"
#include "timeline/TimeLine_Main.h"
#include "variable/Variable_Main.h"

namespace {

// The options chunk: a layout the runner does not read is ignored; only a damaged chunk fails.
bool Options(uint8_t* data, uint32_t size, const GameImage& image) {
  bool damaged = false;
  Option_Load(data, size, image, &damaged);
  return !damaged;
}

const ChunkEntry kChunks[] = {
    {ChunkTag("GEN8"), General_Load},
    {ChunkTag("GEN7"), General_LoadOld},
    {ChunkTag("GENL"), General_LoadOld},
    {ChunkTag("OPTN"), Options},
    {ChunkTag("EXTN"), Extension_LoadChunk},
    {ChunkTag("SOND"), Audio_Load},
    {ChunkTag("AGRP"), AudioGroup_Load},
    {ChunkTag("SPRT"), Sprite_Load},
    {ChunkTag("BGND"), Background_Load},
    {ChunkTag("PATH"), Path_LoadChunk},
    {ChunkTag("SCPT"), Script_Load},
    {ChunkTag("GLOB"), Code_LoadGlobalInitialisers},
    {ChunkTag("SHDR"), Shader_LoadChunk},
    {ChunkTag("FONT"), Font_Load},
    {ChunkTag("TMLN"), TimeLine_Load},
    {ChunkTag("OBJT"), Object_LoadChunk},
    {ChunkTag("ROOM"), Room_LoadChunk},
    {ChunkTag("TPAG"), Texture_LoadPageEntries},
    {ChunkTag("CODE"), Code_LoadChunk},
    {ChunkTag("FUNC"), Code_LoadFunctions},
    {ChunkTag("LANG"), Language_Load},
    {ChunkTag("TXTR"), Texture_Load},
    {ChunkTag("AUDO"), Audio_WAVs},
    // Read by Code_Load in the first pass, or not read at all.
    {ChunkTag("VARI"), nullptr},
    {ChunkTag("STRG"), nullptr},
    {ChunkTag("DAFL"), nullptr},
    {ChunkTag("HELP"), nullptr},
    {ChunkTag("STAT"), nullptr},
    {ChunkTag("PSPS"), nullptr},
    {ChunkTag("RASP"), nullptr},
};

}  // namespace

const ChunkEntry* Run_FindChunk(uint32_t tag) {
  for (const ChunkEntry& e : kChunks)
    if (e.tag == tag) return &e;
  return nullptr;
}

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
  Asset_ForgetNames();
  Camera_ResetForGame();  // after the rooms, whose cameras it frees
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
  return std::max(globals, instances);
}

void Run_CreateGlobalObject(const CompiledCodeInfo* info) { Variable_CreateGlobalObject(Run_GlobalSlotCount(info)); }

// The script object model (not yet part of the runner) completes its set-up here when
// ScriptObjectMode is set; until it exists there is nothing to complete.
void Run_CompleteScriptObjects() {}

void Run_ReleaseResources() {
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
  Object_DeleteAll();
  Language_Free();
  Texture_Reset();
  // Sound records refer to their entries in the image.
  AudioGroup_Clear();
  Audio_FreeAssets();
}
