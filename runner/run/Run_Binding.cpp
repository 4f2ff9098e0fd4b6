// Binding names to ids: the variable chunk (first pass), the function chunk (chunk walk) and the
// names of the compiled code's hand-over record (after the walk). The bytecode's references are
// chains through the operand words of the instructions; each link is patched with the id.
#include <cstring>

#include "code/Code_Function.h"
#include "run/Run_Code.h"
#include "run/Run_General.h"
#include "code/Code_Log.h"
#include "variable/Variable_Main.h"

namespace {

constexpr int32_t kScopeBuiltIn = -6;

// Walks a reference chain of n links from the first occurrence: each occurrence is an instruction
// word inside the code chunk whose operand word follows it. `patch` writes the id into the operand
// and answers the distance to the next occurrence. The links of one chunk share a budget of one
// per instruction-and-operand pair of the code chunk, so lying counts cannot loop for long.
template <typename Patch>
bool PatchChain(const GameImage& image, uint32_t first, uint32_t n, uint64_t* budget, Patch patch) {
  if (n > *budget) return false;
  *budget -= n;
  int64_t at = first;
  for (uint32_t k = 0; k < n; ++k) {
    if (at < int64_t(g_CodeChunk.codeBegin) || at + 8 > int64_t(g_CodeChunk.codeEnd)) return false;
    const uint64_t operand = uint64_t(at) + 4;
    uint32_t word;
    if (!image.Get(operand, &word)) return false;
    int64_t distance = patch(&word);
    image.Put(operand, word);
    at += distance;
  }
  return true;
}

uint64_t ChainBudget() { return (g_CodeChunk.codeEnd - g_CodeChunk.codeBegin) / 8; }

// Sign-extends the low `bits` bits.
int64_t SignExtend(uint32_t value, int bits) {
  const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  uint32_t v = value & mask;
  if (bits < 32 && (v & (1u << (bits - 1)))) return int64_t(v) - (int64_t(1) << bits);
  return int64_t(int32_t(v));
}

}  // namespace

bool Code_LoadVariables(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  g_CodeChunk.globalCount = g_CodeChunk.localCount = 0;
  g_CodeChunk.instanceCount = 2;
  const bool newFormat = g_General.newCodeFormat;
  uint32_t recordSize = 12;
  if (newFormat) {
    int32_t globals = r.I32(), instances = r.I32(), locals = r.I32();
    if (!r.Ok() || globals < 0 || instances < 0 || locals < 0) {
      Run_LoadError("Error on load\nThe chunk VARI of the game data is damaged: its variable counts are wrong\n");
      return false;
    }
    g_CodeChunk.globalCount = globals;
    g_CodeChunk.instanceCount = instances == 0 ? 2 : instances;
    g_CodeChunk.localCount = locals;
    Variable_InitSlotNames(g_CodeChunk.globalCount, g_CodeChunk.instanceCount);
    Run_Log("got %d global variables\n", g_CodeChunk.globalCount);
    Run_Log("got %d instance variables\n", g_CodeChunk.instanceCount);
    Run_Log("got %d local variables\n", g_CodeChunk.localCount);
    recordSize = 20;
  }
  uint64_t budget = ChainBudget();
  while (r.Remaining() >= recordSize) {
    const char* name = r.Text();
    int32_t scope = 0, slot = 0;
    if (newFormat) {
      scope = r.I32();
      slot = r.I32();
    }
    uint32_t n = r.U32();
    uint32_t first = r.U32();
    if (!r.Ok() || !name) {
      Run_LoadError("Error on load\nThe chunk VARI of the game data is damaged: a variable record is damaged\n");
      return false;
    }
    int32_t id = newFormat ? Variable_SetSlotName(name, slot == kScopeBuiltIn ? kScopeBuiltIn : scope, slot)
                           : Variable_IdForName(name);
    if (id < 0) {
      Run_LoadError("Error on load\nUnable to find variable %s\n", name);
      return false;
    }
    // The low 28 bits of each operand become the id; the bits they held lead to the next link.
    const int distanceBits = newFormat ? 28 : 29;
    bool chained = PatchChain(image, first, n, &budget, [&](uint32_t* word) {
      int64_t distance = SignExtend(*word, distanceBits);
      *word = (*word & 0xF0000000u) | (uint32_t(id) & 0x0FFFFFFFu);
      return distance;
    });
    if (!chained) {
      Run_LoadError(
          "Error on load\nThe chunk VARI of the game data is damaged: the uses of variable %s lie outside the code\n",
          name);
      return false;
    }
  }
  return true;
}

bool Code_LoadFunctions(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  const bool newFormat = g_General.newCodeFormat;
  uint64_t records = r.Remaining() / 12;
  if (newFormat) records = r.Count(12);
  if (!r.Ok()) return false;
  uint64_t budget = ChainBudget();
  for (uint64_t i = 0; i < records; ++i) {
    const char* name = r.Text();
    uint32_t n = r.U32();
    uint32_t first = r.U32();
    if (!r.Ok() || !name) return false;
    int32_t id = -1;
    if (!Builtin_FindId(name, &id) || id < 0) {
      Run_LoadError("Error on load\nUnable to find function %s\n", name);
      return false;
    }
    // Each operand becomes the id; the value it held is the distance to the next link.
    bool chained = PatchChain(image, first, n, &budget, [&](uint32_t* word) {
      int64_t distance = int32_t(*word);
      *word = uint32_t(id);
      return distance;
    });
    if (!chained) return false;
  }
  if (newFormat) {
    // The code-locals block, kept for the variable registry: c entries of {m, code name, m pairs
    // of {index, local name}}; every part must lie inside the chunk.
    g_CodeChunk.codeLocals = r.Pointer();
    g_CodeChunk.codeLocalsSize = uint32_t(r.Remaining());
    uint32_t c = r.Count(8);
    for (uint32_t i = 0; i < c && r.Ok(); ++i) {
      uint32_t m = r.U32();
      r.Text();
      for (uint32_t k = 0; k < m && r.Ok(); ++k) {
        r.I32();
        r.Text();
      }
    }
    if (!r.Ok()) {
      g_CodeChunk.codeLocals = nullptr;
      g_CodeChunk.codeLocalsSize = 0;
      return false;
    }
    // The names of each code entry's locals, for error reports and the debugger.
    if (!Variable_LoadLocalNames(g_CodeChunk.codeLocals, image.data, image.length)) return false;
  }
  return true;
}

bool Code_BindNames(CompiledCodeInfo* info) {
  if (!info) return true;
  bool ok = true;
  if (info->variableRefs) {
    for (VariableRef* const* ref = info->variableRefs; *ref; ++ref) {
      VariableRef* v = *ref;
      v->id = v->name ? Variable_IdForName(v->name) : -1;
      if (v->id < 0) {
        Run_LoadError("Error on load\nUnable to find variable %s\n", v->name ? v->name : "");
        ok = false;
      }
    }
  }
  // A name that is not found keeps -1 without a message: a call through that record fails in the
  // call by index.
  if (info->functionRefs) {
    for (FunctionRef* const* ref = info->functionRefs; *ref; ++ref) {
      FunctionRef* f = *ref;
      int32_t id = -1;
      if (!f->name || !Builtin_FindId(f->name, &id)) id = -1;
      f->id = id;
    }
  }
  return ok;
}
