// The script table, the "SCPT" chunk, script preparation and the call of a script by index.
#include "script/Script_Main.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "bytes/Bytes_Reader.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "base/Base_Flags.h"
#include "platform/MemoryManager.h"
#include "code/Code_ChunkState.h"
#include "script/Script_Class.h"

KxObjectBase* Run_GlobalObject = nullptr;
RValue* g_ArgumentValues = nullptr;
int32_t g_ArgumentCount = 0;

namespace {

struct ScriptSlot {
  CScript* script;
  char* name;  // owned copy; null for an empty slot
};

std::vector<ScriptSlot> g_scripts;

void ClearTable() {
  for (ScriptSlot& slot : g_scripts) {
    delete slot.script;
    MEM_FREE(slot.name);
  }
  g_scripts.clear();
  g_scripts.shrink_to_fit();
}

// Argument pointer arrays up to this size live on the stack.
constexpr int32_t kStackArgs = 16;

}  // namespace

void Script_Init() { ClearTable(); }
void Script_Free() { ClearTable(); }

bool Script_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader chunk(image, data, size);
  uint32_t count = chunk.Count(4);
  if (!chunk.Ok()) return false;

  // Read every record before the table changes, so a damaged chunk leaves it as it was.
  std::vector<ScriptSlot> loaded;
  loaded.reserve(count);
  bool ok = true;
  for (uint32_t i = 0; i < count && ok; ++i) {
    uint32_t offset = chunk.U32();
    ScriptSlot slot{nullptr, nullptr};
    if (offset != 0) {
      slot.script = new CScript();
      if (slot.script->LoadFromChunk(image, offset)) {
        slot.name = String_Dup(slot.script->m_name);
      } else {
        delete slot.script;
        ok = false;
        break;
      }
    }
    loaded.push_back(slot);
  }
  if (!ok || !chunk.Ok()) {
    for (ScriptSlot& slot : loaded) {
      delete slot.script;
      MEM_FREE(slot.name);
    }
    return false;
  }
  ClearTable();
  g_scripts = std::move(loaded);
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
  for (ScriptSlot& slot : g_scripts) {
    if (!slot.script || slot.script->Compile()) continue;
    // The code index comes from the game data and names no compiled function.
    char message[1024];
    std::snprintf(message, sizeof message,
                  "COMPILATION ERROR in Script: %s\ncode index %d is outside the code table (%d entries)",
                  slot.name ? slot.name : "", slot.script->m_codeIndex, Code_CompiledCount());
    Error_Show(message, true);
    return false;
  }

  CInstance* global = Script_GlobalObject();
  int32_t initCount = Loader_GlobalInitCount();
  std::vector<int32_t> indices;
  for (int32_t i = 0; i < initCount; ++i) indices.push_back(Loader_GlobalInitCode(i));
  Script_RunGlobalInitialisers(indices.data(), initCount, global);

  if (ScriptObjectMode) {
    for (size_t i = 0; i < g_scripts.size(); ++i) {
      CScript* script = g_scripts[i].script;
      if (!script || !script->m_code || script->m_code->m_startOffset != 0) continue;
      RValue result = {};
      result.kind = KIND_UNDEFINED;
      Script_Call(static_cast<int32_t>(i), global, global, 0, &result, nullptr);
      RValue_Free(&result);
    }
  }
  return true;
}

bool Script_Call(int32_t index, CInstance* self, CInstance* other, int32_t argCount, RValue* result,
                 ArgumentBlock* args) {
  CScript* script = Script_Data(index);
  if (!script) return false;
  RValue* savedValues = g_ArgumentValues;
  int32_t savedCount = g_ArgumentCount;

  CCode* code = script->m_code;
  if (code && code->m_compiled) return true;
  if (code && !code->m_code) return true;  // no bytecode: nothing runs

  // Without a block there are no argument values to see, whatever count the caller gave.
  RValue* values = args ? args->values : nullptr;
  if (!values || argCount < 0) argCount = 0;
  g_ArgumentValues = values;
  g_ArgumentCount = argCount;

  RValue scratch = {};
  scratch.kind = KIND_UNDEFINED;
  RValue& out = result ? *result : scratch;

  const CodeTableEntry* compiled = script->m_compiled;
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
  g_ArgumentValues = savedValues;
  g_ArgumentCount = savedCount;
  return true;
}

int32_t Script_Count() { return static_cast<int32_t>(g_scripts.size()); }

CScript* Script_Data(int32_t index) {
  if (index < 0 || index >= Script_Count()) return nullptr;
  return g_scripts[static_cast<size_t>(index)].script;
}

bool Script_Exists(int32_t index) { return Script_Data(index) != nullptr; }

const char* Script_GetName(int32_t index) {
  if (!Script_Data(index)) return "<undefined>";
  const char* name = g_scripts[static_cast<size_t>(index)].name;
  return name ? name : "<undefined>";
}

int32_t Script_Find(const char* name) {
  if (!name) return -1;
  for (int32_t i = Script_Count() - 1; i >= 0; --i) {
    const ScriptSlot& slot = g_scripts[static_cast<size_t>(i)];
    if (slot.script && slot.name && std::strcmp(slot.name, name) == 0) return i;
  }
  return -1;
}
