// Code entries: the engine's handle on every piece of game code it runs (object events, scripts,
// room and instance creation code, timeline moments), and the single way of running one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/RValue.h"
#include "code/Code_CompiledCode.h"

class CInstance;
class VMBuffer;

// On: the game's code entries are compiled functions. It is on in this system and nothing
// changes it; the bytecode branches apply only when it is off.
extern const bool& g_CompiledCodeMode;
void Code_SetCompiledCodeMode(bool on);

// Compiled functions come in two shapes. Events and creation code take (self, other) and sit in the
// code table as they are. Scripts also take a result and their arguments and write their return
// value into the result; a script's table entry holds its function converted to PFUNC_PVL, and
// its name begins with "pvl_Script_". The runner converts such a pointer back to CompiledScriptFn
// before calling it, so every call goes through the function's own type.
using CompiledScriptFn = RValue& (*)(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args);

// True for an entry whose function has the script shape (see above).
bool Code_IsScriptShaped(const CodeTableEntry* entry);
// The entry's function as a script, or null when the entry is not script-shaped.
CompiledScriptFn Code_ScriptFunction(const CodeTableEntry* entry);
// A script function converted for storing in a code table entry.
// (The conversion goes through void (*)() so compilers take it as deliberate.)
inline PFUNC_PVL Code_StoreScriptFunction(CompiledScriptFn fn) {
  return reinterpret_cast<PFUNC_PVL>(reinterpret_cast<void (*)()>(fn));
}

// The compiled code table handed over at load; count 0 and null until then.
void Code_SetCompiledTable(const CodeTableEntry* entries, int32_t count);
int32_t Code_CompiledCount();
// Entry [index] of the compiled code table; null for an index outside it.
const CodeTableEntry* Code_CompiledEntry(int32_t index);

// The entry for one index of the game's code table.
class CCode {
 public:
  CCode(int32_t codeIndex, int32_t kind);
  virtual ~CCode();
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  CCode* m_next = nullptr;           // next entry of the global code-entry list
  int32_t m_kind = 1;                // kind argument + 1: 1 and 2 run code, 3 yields m_value
  const char* m_text = "";           // the code's source text (empty in compiled mode)
  RValue m_value;                    // the constant of a kind-3 entry; real 0 at construction
  VMBuffer* m_code = nullptr;        // bytecode; null in compiled mode
  VMBuffer* m_debugTable = nullptr;  // bytecode debug table; null in compiled mode
  const char* m_sourceText = "";
  const char* m_name = nullptr;  // the code name; null for an index outside the code table
  int32_t m_index = -1;
  const CodeTableEntry* m_compiled = nullptr;  // entry [index] of the compiled code table
  bool m_unlisted = false;                     // the destructor leaves the global list alone
  int32_t m_startOffset = 0;                   // bytecode start; 0 in compiled mode
  int32_t m_localCount = 0;
  int32_t m_argCount = 0;
  bool m_ownsBuffers = false;  // the buffers were made for this entry (bytecode from the game data)

 private:
  void TakeBytecode();
};

// The global list of entries made with an index of 0 or more, newest first.
CCode* Code_ListHead();
int32_t Code_ListCount();
// Checks and prepares the bytecode of every listed entry once the game data's names are bound; a
// damaged entry is reported as a load error and keeps no bytecode. False when one was damaged.
bool Code_PrepareAll();

// The indexed code list used by rooms and instance creation code.
int32_t CodeList_Add(int32_t codeIndex, int32_t kind);  // the new entry's position
CCode* CodeList_Get(int32_t position);                  // null at or beyond the count
void CodeList_Free();                                   // destroys the entries and the list

// Runs a code entry; always true. Errors inside the code are reported by the error path.
bool Code_Run(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t flags);
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t flags);
// For a script call: a bytecode script runs with the argument set the script call installed.
bool Code_ExecuteScript(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t flags);

// The runtime's allocation wrappers; the block is not cleared; freeing null does nothing.
void* Code_MemAlloc(size_t size);
void* Code_MemRealloc(void* block, size_t size);
void Code_MemFree(void* block);

// The relative flag of the drag-and-drop action builtins (built-in variable argument_relative).
extern bool g_argumentRelative;
inline bool ArgumentRelative_Get() { return g_argumentRelative; }
void ArgumentRelative_Set(int32_t value);
