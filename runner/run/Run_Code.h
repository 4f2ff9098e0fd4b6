// The first pass over the game data (Code_Load) and the chunks of the game's code: code entries
// ("CODE"), strings ("STRG"), variables ("VARI"), functions ("FUNC") and global initialisers
// ("GLOB"), and the binding of the compiled code's names to ids.
#pragma once
#include <cstddef>
#include <cstdint>

#include "bytes/Bytes_Reader.h"
#include "code/Code_CompiledCode.h"

struct CodeChunkState {
  bool present = false;           // CodeChunkPresent: a code chunk was met
  uint32_t count = 0;             // code entries
  const uint8_t* list = nullptr;  // their 32-bit file offsets
  uint64_t codeBegin = 0;         // the code chunk's data in the image [begin, end)
  uint64_t codeEnd = 0;
  uint32_t stringCount = 0;
  const uint8_t* strings = nullptr;    // 32-bit file offsets of {length, text}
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

// Registers every builtin family; Code_Load runs it once per process after "InitPVLFunctions".
void Code_SetBuiltinRegistration(void (*registerAll)());

// The first pass: the general-information header and the code, string and variable chunks. The
// variable chunk's references are patched into the image here. Answers false for a damaged frame
// or chunk, or a variable name that cannot be bound.
bool Code_Load(uint8_t* image, size_t length);

// One code entry of the code chunk, checked against the image.
struct CodeEntryView {
  const char* name = nullptr;
  int32_t length = 0;  // bytes of instructions
  const uint8_t* instructions = nullptr;
  uint32_t countsWord = 0;    // new format: locals (low half), arguments (high half)
  uint32_t notWalked = 0;     // new format: the fifth word
  uint32_t headerOffset = 0;  // file offset of the entry
};
bool Code_GetEntry(int32_t index, CodeEntryView* out);

// One text of the string chunk and its length; false for an index or entry outside the image.
bool Code_GetString(int32_t index, const char** text, uint32_t* length);

// The global-initialiser list of "GLOB".
int32_t Loader_GlobalInitCount();
int32_t Loader_GlobalInitCode(int32_t i);

// The chunk walk's handlers.
bool Code_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image);
bool Code_LoadFunctions(uint8_t* data, uint32_t size, const GameImage& image);
bool Code_LoadGlobalInitialisers(uint8_t* data, uint32_t size, const GameImage& image);

// The variable chunk of the first pass (Run_Binding.cpp).
bool Code_LoadVariables(uint8_t* data, uint32_t size, const GameImage& image);

// Binds the hand-over record's names (after the walk): every VariableRef gets the id of its name,
// every FunctionRef its builtin id. A name that cannot be bound is reported and fails the load.
bool Code_BindNames(CompiledCodeInfo* info);

// Clears what a walk keeps (the global initialisers) before a walk.
void Code_ResetWalkState();
// Forgets everything the first pass kept (release of the game data).
void Code_Release();
