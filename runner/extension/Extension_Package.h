// Extension packages: named groups of files declared by the game data's "EXTN" chunk. A file of a
// native library has functions that scripts call like builtins (ids 500000 and above), bound at
// preparation through the external-call table; any file may name an initialisation and a
// finalisation function run at game start and end.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/RValue.h"
#include "bytes/Bytes_Reader.h"

// Ids above this are refused by the chunk reader: the per-id tables stay small.
constexpr int32_t EXTENSION_MAX_FUNCTION_ID = 65535;
// Argument types of extension functions.
constexpr int32_t EXTENSION_TYPE_STRING = 1;
constexpr int32_t EXTENSION_TYPE_REAL = 2;
// File kinds: a native library, and a kind whose functions have no callable code here.
constexpr int32_t EXTENSION_FILE_LIBRARY = 1;
constexpr int32_t EXTENSION_FILE_NO_CODE = 4;
// Call kinds of the per-id table.
constexpr int32_t EXTENSION_CALL_EXTERNAL = 0;
constexpr int32_t EXTENSION_CALL_NONE = 2;

struct CExtensionFunction {
  std::string name;          // what scripts call
  std::string externalName;  // the library's symbol
  int32_t kind = 0;          // 12: call type 0 (dll_cdecl), others 1
  int32_t id = 0;
  int32_t argCount = -1;
  int32_t argTypes[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  int32_t returnType = EXTENSION_TYPE_REAL;
  class CExtensionPackage* package = nullptr;
};

// A named constant of an extension file (the game data's chunk brings none).
struct CExtensionConstant {
  std::string name;
  std::string value;  // its text; the constant defined for it holds the real 0
};

struct CExtensionFile {
  std::string name;  // the library's file name for a native library
  int32_t kind = 0;
  std::string initName, finalName;         // empty: none
  bool hasInit = false, hasFinal = false;  // a null name differs from an empty one at game end
  std::vector<CExtensionFunction> functions;
  std::vector<CExtensionConstant> constants;
};

class CExtensionPackage {
 public:
  // Takes one number from the engine's random generator for its temporary folder name, as the
  // destructor does another.
  CExtensionPackage();
  ~CExtensionPackage();
  CExtensionPackage(const CExtensionPackage&) = delete;
  CExtensionPackage& operator=(const CExtensionPackage&) = delete;

  std::string folder, name, className;
  bool hasFolder = true;
  std::vector<CExtensionFile> files;
  // The first function of that name in the package (files in order); null when none.
  CExtensionFunction* FindFunction(const char* functionName);
};

// The "EXTN" handler. The chunk is read whole before anything changes: a damaged chunk (offsets or
// texts outside the file, a function id outside 0..EXTENSION_MAX_FUNCTION_ID, an argument list
// longer than its record, records that together need more bytes than the chunk holds) gives false
// and leaves the packages as they were.
bool Extension_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image);
// Drops the engine maker's own packages, defines the constants of the files of the others, binds the
// library functions and makes the per-id tables.
bool Extension_Prepare();
// Runs the initialisation (finalisation) functions of every file; false after a fatal error (a
// missing function, or a script that raised a runtime error: the walk stops there).
bool Extension_RunInit();
bool Extension_RunFinal();
// Calls extension function [index]; false for an index outside the tables.
bool Extension_CallFunction(int32_t index, int32_t argCount, RValue* args, RValue* result);
// Lookups of the builtin registry: id by name (-1), argument count by id (-100 when none).
int32_t Extension_FindFunctionId(const char* name);
int32_t Extension_GetArgCount(int32_t id);
// The name of a function id; null when none.
const char* Extension_GetFunctionName(int32_t id);
// The call kind of an index in 0..highest id; -1 outside.
int32_t Extension_GetCallKind(int32_t index);
int32_t Extension_HighestId();
// Empties the registry (chunk walk reset, tests); its packages live on out of its reach.
void Extension_Reset();
// The package in slot i, null for an empty slot or one outside the registry.
CExtensionPackage* Extension_Package(int32_t i);
