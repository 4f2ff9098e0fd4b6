// The first pass over the game data (Code_Load) and the chunks of the game's code: code entries
// ("CODE"), strings ("STRG"), variables ("VARI"), functions ("FUNC") and global initialisers
// ("GLOB"), and the binding of the compiled code's names to ids.
#pragma once
#include <cstddef>
#include <cstdint>

#include "bytes/Bytes_Reader.h"
#include "code/Code_ChunkState.h"
#include "code/Code_CompiledCode.h"

// Registers every builtin family; Code_Load runs it once per engine start after "InitPVLFunctions".
void Code_SetBuiltinRegistration(void (*registerAll)());
// The builtin table was freed (the engine's release): the next load registers the builtins again.
void Code_ForgetBuiltins();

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

// The bytecode of code entry [index] for the code entries (the bytecode hook of code/Code_Bytecode.h),
// with its debug table from the side file when it has one.
struct CodeBytecode;
bool Code_GetBytecode(int32_t index, CodeBytecode* out);

// One text of the string chunk and its length; false for an index or entry outside the image.
bool Code_GetString(int32_t index, const char** text, uint32_t* length);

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
