// The script table, the "SCPT" chunk, script preparation and the call of a script by index.
#include "script/Script_Main.h"

#include <cstdio>
#include <vector>

#include "bytes/Bytes_Reader.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "base/Base_Flags.h"
#include "platform/MemoryManager.h"
#include "code/Code_ChunkState.h"
#include "script/Script_Class.h"
#include "support/Support_ResourceTable.h"

KxObjectBase* script_detail::globalObject = nullptr;
void Script_SetGlobalObject(KxObjectBase* global) { script_detail::globalObject = global; }
RValue* script_detail::argumentValues = nullptr;
int32_t script_detail::argumentCount = 0;

namespace {

ResourceTable<CScript>& g_scripts = *new ResourceTable<CScript>();

// Argument pointer arrays up to this size live on the stack.
constexpr int32_t kStackArgs = 16;

}  // namespace

void Script_Init() { g_scripts.Clear(); }
void Script_Free() { g_scripts.Clear(); }

bool Script_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader chunk(image, data, size);
  uint32_t count = chunk.Count(4);
  if (!chunk.Ok()) return false;

  // Read every record before the table changes, so a damaged chunk leaves it as it was.
  ResourceTable<CScript> loaded;
  if (!loaded.LoadSlots(chunk, count, [&image](CScript& script, uint32_t offset, int32_t, const char** name) {
        if (!script.LoadFromChunk(image, offset)) return false;
        *name = script.m_name;
        return true;
      }))
    return false;
  g_scripts.Swap(loaded);
  return true;
}

void Script_RunGlobalInitialisers(const int32_t* codeIndices, int32_t count, CInstance* global) {
  for (int32_t i = 0; i < count; ++i) {
    CCode code(codeIndices[i], 0);
    RValue result = {};
    result.kind = KIND_UNDEFINED;
    Code_Execute(global, global, &code, &result, 0);
    RValue_Free(&result);
  }
}

bool Script_Prepare() {
  for (auto slot : g_scripts) {
    if (slot.item->Compile()) continue;
    // The code index comes from the game data and names no compiled function.
    char message[1024];
    std::snprintf(message, sizeof message,
                  "COMPILATION ERROR in Script: %s\ncode index %d is outside the code table (%d entries)",
                  slot.name ? slot.name : "", slot.item->m_codeIndex, Code_CompiledCount());
    Error_Show(message, true);
    return false;
  }

  // The bytecode of every code entry made so far (objects, rooms, scripts) is checked now that the
  // walk has bound its names.
  if (!Code_PrepareAll()) return false;

  CInstance* global = Script_GlobalObject();
  int32_t initCount = Loader_GlobalInitCount();
  std::vector<int32_t> indices;
  for (int32_t i = 0; i < initCount; ++i) indices.push_back(Loader_GlobalInitCode(i));
  Script_RunGlobalInitialisers(indices.data(), initCount, global);

  if (ScriptObjectMode) {
    for (auto slot : g_scripts) {
      CScript* script = slot.item;
      if (!script->m_code || script->m_code->m_startOffset != 0) continue;
      RValue result = {};
      result.kind = KIND_UNDEFINED;
      Script_Call(slot.index, global, global, 0, &result, nullptr);
      RValue_Free(&result);
    }
  }
  return true;
}

namespace {

// Script_Call; with `codeCompiled`, a code entry bound to a compiled function runs that function.
bool CallScript(int32_t index, CInstance* self, CInstance* other, int32_t argCount, RValue* result, ArgumentBlock* args,
                bool codeCompiled) {
  CScript* script = Script_Data(index);
  if (!script) return false;
  RValue* savedValues = g_ArgumentValues;
  int32_t savedCount = g_ArgumentCount;

  CCode* code = script->m_code.get();
  const CodeTableEntry* compiled = script->m_compiled;
  if (code && code->m_compiled && code->m_compiled->function) {
    if (!codeCompiled) return true;
    compiled = code->m_compiled;
  } else if (code && !code->m_code) {
    return true;  // no bytecode: nothing runs
  }

  // Without a block there are no argument values to see, whatever count the caller gave.
  RValue* values = args ? args->values : nullptr;
  if (!values || argCount < 0) argCount = 0;
  Script_SetArguments(values, argCount);

  RValue scratch = {};
  scratch.kind = KIND_UNDEFINED;
  RValue& out = result ? *result : scratch;

  if (compiled && compiled->function) {
    if (CompiledScriptFn fn = Code_ScriptFunction(compiled)) {
      RValue* local[kStackArgs];
      RValue** pointers = local;
      std::vector<RValue*> heap;
      if (argCount > kStackArgs) {
        heap.resize(static_cast<size_t>(argCount));
        pointers = heap.data();
      }
      for (int32_t i = 0; i < argCount; ++i) pointers[i] = &values[i];
      fn(self, other, out, argCount, pointers);
    } else {
      compiled->function(self, other);
    }
  } else if (code) {
    Code_ExecuteScript(self, other, code, &out, self != nullptr);
  }
  RValue_Free(&scratch);

  for (int32_t i = 0; i < argCount; ++i) RValue_Free(&values[i]);
  Script_SetArguments(savedValues, savedCount);
  return true;
}

}  // namespace

bool Script_Call(int32_t index, CInstance* self, CInstance* other, int32_t argCount, RValue* result,
                 ArgumentBlock* args) {
  return CallScript(index, self, other, argCount, result, args, false);
}

bool Script_CallCompiledEntry(int32_t index, CInstance* self, CInstance* other, int32_t argCount, RValue* result,
                              ArgumentBlock* args) {
  return CallScript(index, self, other, argCount, result, args, true);
}

int32_t Script_Count() { return g_scripts.Count(); }

CScript* Script_Data(int32_t index) { return g_scripts.Get(index); }

bool Script_Exists(int32_t index) { return g_scripts.Exists(index); }

const char* Script_GetName(int32_t index) { return g_scripts.Name(index); }

int32_t Script_Find(const char* name) { return g_scripts.FindLast(name); }
