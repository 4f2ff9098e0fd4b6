// Code entries, the global code-entry list, the indexed code list and Code_Run.
#include "code/Code_Entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "code/Code_Bytecode.h"
#include "code/Code_ChunkState.h"
#include "code/Code_Error.h"
#include "code/Code_Profiler.h"
#include "platform/MemoryManager.h"

namespace {

const CodeTableEntry* g_compiled = nullptr;
int32_t g_compiledCount = 0;

CCode* g_listHead = nullptr;
int32_t g_listCount = 0;

CCode** g_indexed = nullptr;
int32_t g_indexedCount = 0;
int32_t g_indexedCapacity = 0;

}  // namespace

bool g_argumentRelative = false;
namespace {
bool g_compiledCodeMode = true;
}
const bool& g_CompiledCodeMode = g_compiledCodeMode;
void Code_SetCompiledCodeMode(bool on) { g_compiledCodeMode = on; }

void Code_SetCompiledTable(const CodeTableEntry* entries, int32_t count) {
  g_compiled = entries;
  g_compiledCount = entries && count > 0 ? count : 0;
}

int32_t Code_CompiledCount() { return g_compiledCount; }

bool Code_IsScriptShaped(const CodeTableEntry* entry) {
  return entry && entry->name && std::strncmp(entry->name, "pvl_Script_", 11) == 0;
}

CompiledScriptFn Code_ScriptFunction(const CodeTableEntry* entry) {
  if (!Code_IsScriptShaped(entry) || !entry->function) return nullptr;
  return reinterpret_cast<CompiledScriptFn>(reinterpret_cast<void (*)()>(entry->function));
}

const CodeTableEntry* Code_CompiledEntry(int32_t index) {
  if (index < 0 || index >= g_compiledCount) return nullptr;
  return &g_compiled[index];
}

CCode::CCode(int32_t codeIndex, int32_t kind) : m_kind(kind + 1), m_index(codeIndex) {
  m_value = RValue{};  // real 0
  // The index comes from the game data. In compiled mode only an index inside the compiled code
  // table binds, and an entry never carries bytecode; otherwise the entry takes the bytecode the
  // game data holds for the index, if any.
  if (g_compiledCodeMode) {
    m_compiled = Code_CompiledEntry(codeIndex);
    if (m_compiled) m_name = m_compiled->name;
  } else if (codeIndex >= 0) {
    TakeBytecode();
  }
  if (codeIndex >= 0) {
    m_next = g_listHead;
    g_listHead = this;
    ++g_listCount;
  }
}

void CCode::TakeBytecode() {
  CodeBytecode bytecode;
  if (!g_BytecodeHooks.source || !g_BytecodeHooks.source(m_index, &bytecode)) return;
  if (!m_name) m_name = bytecode.name;
  if (bytecode.sourceText) m_sourceText = bytecode.sourceText;
  if (bytecode.size <= 0 || !bytecode.words) return;
  // The code is checked once the game data is bound (Code_PrepareAll), or before its first run.
  m_code = new VMBuffer(bytecode.words, bytecode.size, bytecode.locals, bytecode.arguments);
  m_ownsBuffers = true;
  m_startOffset = bytecode.startOffset;
  m_code->m_startOffset = bytecode.startOffset;
  m_localCount = bytecode.locals;
  m_argCount = bytecode.arguments;
  if (bytecode.debugWords && bytecode.debugSize > 0)
    m_debugTable = new VMBuffer(bytecode.debugWords, bytecode.debugSize, 0, 0);
}

CCode::~CCode() {
  if (m_ownsBuffers) {
    delete m_code;
    delete m_debugTable;
  }
  RValue_Free(&m_value);
  if (m_unlisted || m_index < 0) return;
  for (CCode** link = &g_listHead; *link; link = &(*link)->m_next) {
    if (*link == this) {
      *link = m_next;
      --g_listCount;
      return;
    }
  }
}

CCode* Code_ListHead() { return g_listHead; }

bool Code_PrepareAll() {
  bool ok = true;
  for (CCode* c = g_listHead; c; c = c->m_next) {
    if (!c->m_code || !c->m_ownsBuffers || !g_BytecodeHooks.prepare) continue;
    if (g_BytecodeHooks.prepare(c->m_code, c->m_name)) continue;
    delete c->m_code;
    c->m_code = nullptr;
    ok = false;
  }
  return ok;
}
int32_t Code_ListCount() { return g_listCount; }

int32_t CodeList_Add(int32_t codeIndex, int32_t kind) {
  if (g_indexedCount >= g_indexedCapacity) {
    // The first growth makes room for every entry of the code chunk (at least one), later ones add
    // half. An array that cannot be had adds nothing, and the answer is 0.
    const int64_t capacity =
        g_indexedCapacity == 0 ? std::max<int64_t>(g_CodeChunk.count, 1) : (3 * int64_t(g_indexedCapacity) + 1) / 2;
    const uint64_t bytes = uint64_t(capacity) * sizeof(CCode*);
    if (capacity > INT32_MAX || bytes > UINT32_MAX) return 0;
    auto* grown = static_cast<CCode**>(MEM_REALLOC(g_indexed, static_cast<uint32_t>(bytes)));
    if (!grown) return 0;
    g_indexed = grown;
    g_indexedCapacity = int32_t(capacity);
  }
  CCode* entry = nullptr;
  if (codeIndex != -1 && (g_compiledCodeMode || g_CodeChunk.present)) entry = new CCode(codeIndex, kind);
  int32_t position = g_indexedCount++;
  g_indexed[position] = entry;
  return position;
}

CCode* CodeList_Get(int32_t position) {
  if (position < 0 || position >= g_indexedCount) return nullptr;
  return g_indexed[position];
}

void CodeList_Free() {
  for (int32_t i = 0; i < g_indexedCount; ++i) delete g_indexed[i];
  MEM_FREE(g_indexed);
  g_indexed = nullptr;
  g_indexedCount = 0;
  g_indexedCapacity = 0;
}

namespace {
void RunBytecode(CInstance* self, CInstance* other, CCode* code, RValue* result, bool scriptCall) {
  if (!code->m_code || code->m_code->m_size <= 0 || !g_BytecodeHooks.execute) return;
  if (Profiler_Sampling) Profiler::Push(kProfileCode, code->m_index);
  g_BytecodeHooks.execute(code, self, other, result, scriptCall);
  if (Profiler_Sampling) Profiler::Pop();
}
}  // namespace

bool Code_Run(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t /*flags*/) {
  VM_SetErrorFlag(false);
  if (!code) return true;
  if (code->m_kind == 3) {
    if (result) {
      RValue_Release(result);
      RValue_Copy(result, &code->m_value);
    }
    return true;
  }
  if (code->m_kind != 1 && code->m_kind != 2) return true;
  const CodeTableEntry* compiled = code->m_compiled;
  if (!compiled || !compiled->function) {
    RunBytecode(self, other, code, result, false);  // the one kind of entry that is sampled
    return true;
  }
  if (CompiledScriptFn script = Code_ScriptFunction(compiled)) {
    // A script run as code: no arguments, and its result is dropped.
    RValue scratch = {};
    scratch.kind = KIND_UNDEFINED;
    script(self, other, scratch, 0, nullptr);
    RValue_Free(&scratch);
  } else {
    compiled->function(self, other);
  }
  return true;
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t flags) {
  return Code_Run(self, other, code, result, flags);
}

bool Code_ExecuteScript(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t flags) {
  // A bytecode script sees the arguments of the script call that runs it.
  if (code && (code->m_kind == 1 || code->m_kind == 2) && !(code->m_compiled && code->m_compiled->function)) {
    VM_SetErrorFlag(false);
    RunBytecode(self, other, code, result, true);
    return true;
  }
  return Code_Run(self, other, code, result, flags);
}

// The memory manager takes 32-bit sizes: a larger request gets no block.
void* Code_MemAlloc(size_t size) {
  if (size > UINT32_MAX) return nullptr;
  return MEM_ALLOC(static_cast<uint32_t>(size), false);
}
void* Code_MemRealloc(void* block, size_t size) {
  if (size > UINT32_MAX) return nullptr;
  return MEM_REALLOC(block, static_cast<uint32_t>(size));
}
void Code_MemFree(void* block) {
  if (block) MEM_FREE(block);
}

void ArgumentRelative_Set(int32_t value) { g_argumentRelative = value == 1; }
