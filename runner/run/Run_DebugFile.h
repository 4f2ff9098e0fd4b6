// The debug side file (".kxdebug" beside the game-data file): debug information, instance names
// and script debug records for the debugger support. The records stay opaque here; each pointer
// comes with its count and the bytes that follow it in its chunk, so that readers stay inside.
#pragma once
#include <cstdint>

struct DebugRecords {
  uint32_t count = 0;
  const uint8_t* records = nullptr;  // after the count; null when the chunk is absent
  uint32_t bytes = 0;                // bytes of records in the chunk
};

struct DebugFileState {
  DebugRecords debugInfo;                // "DBGI"
  DebugRecords Debug_InstanceCodeNames;  // "INST"
  DebugRecords scripts;                  // "SCPT"
};

extern DebugFileState g_DebugFile;

// Reads the side file when it exists; its chunks count only when its size field is its length − 8.
void Run_LoadDebugFile(const char* name);
// Frees the side file's image and clears the pointers and the instance-name count.
void Run_ReleaseDebugFile();
