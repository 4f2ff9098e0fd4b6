// What the first pass and the chunk walk keep of the game's code chunks: where the code entries,
// strings and variables lie in the image, the slot counts and the global initialisers. The loaders
// that fill it are in run/Run_Code.h.
#pragma once
#include <cstdint>

// The game's string table: its count and the 32-bit file offsets of its {length, text} records.
struct GameStringTable {
  uint32_t count = 0;
  const uint8_t* offsets = nullptr;
};

struct CodeChunkState {
  bool present = false;           // CodeChunkPresent: a code chunk was met
  uint32_t count = 0;             // code entries
  const uint8_t* list = nullptr;  // their 32-bit file offsets
  uint64_t codeBegin = 0;         // the code chunk's data in the image [begin, end)
  uint64_t codeEnd = 0;
  GameStringTable Game_StringTable;
  const uint8_t* variables = nullptr;  // the variable chunk's data
  uint32_t variableWords = 0;          // its size / 4
  int32_t globalCount = 0;             // new variable format
  int32_t instanceCount = 2;
  int32_t localCount = 0;
  const uint8_t* codeLocals = nullptr;  // new function format: the code-locals block
  uint32_t codeLocalsSize = 0;
  uint32_t globalInitCount = 0;  // "GLOB": code indices
  const uint8_t* globalInits = nullptr;
};

extern CodeChunkState g_CodeChunk;

// The global-initialiser list of "GLOB": its length, and the code index of entry i (-1 outside).
int32_t Loader_GlobalInitCount();
int32_t Loader_GlobalInitCode(int32_t i);
