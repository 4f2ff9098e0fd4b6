// The one table that says which area reads which chunk of the game-data file, and the resource
// resets that run before every walk.
#pragma once
#include <cstdint>

#include "bytes/Bytes_Reader.h"
#include "code/Code_CompiledCode.h"

struct ChunkEntry {
  uint32_t tag;
  ChunkHandler handler;  // null: a known chunk whose reader is not (yet) part of the runner
};

// The entry of a tag, or null for a tag the runner does not know.
const ChunkEntry* Run_FindChunk(uint32_t tag);

// Empties the resource tables and resets the game options ("initialise everything!").
void Run_ResetResources();
// What the builtin families drop when the resource tables are emptied (their lookups by name); the
// services step installs it. Null: nothing.
void Run_SetResourceNamesReset(void (*forgetNames)());
// Creates the global-variables object with the slot counts of the hand-over record.
void Run_CreateGlobalObject(const CompiledCodeInfo* info);
// The script object model completes its set-up after the walk (ScriptObjectMode only).
void Run_CompleteScriptObjects();
// Frees the resource tables that the release of the game data frees (every table whose entries
// point into the image).
void Run_ReleaseResources();

// The slot count the global-variables object is made with: the larger of the record's global and
// instance counts (positive values only), at least 1.
int32_t Run_GlobalSlotCount(const CompiledCodeInfo* info);
