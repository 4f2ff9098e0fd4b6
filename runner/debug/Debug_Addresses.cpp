// The addresses the debugger may name (see Debug_Addresses.h).
#include "debug/Debug_Addresses.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "code/Code_Entry.h"
#include "debug/Debug_Interpreter.h"

// Remembers which arrays and objects were sent to the debugger and turns an address it names back
// into a pointer when that address is known. DebugAddresses_Note files arrays in the newest
// generation, DebugAddresses_NextGeneration drops the oldest, and objects stay in one set until
// they are forgotten together. Code addresses are not remembered but looked up in the live code
// list through these hooks.
DebugInterpreterHooks g_DebugInterpreter;

namespace {

// Arrays stay nameable for this many replies of values after the one that sent them.
constexpr size_t kArrayGenerations = 8;

using ArrayGeneration = std::unordered_map<uint64_t, RValue>;

// At least one generation must exist, since DebugAddresses_Note writes to the front one without a
// test.
struct SentAddresses {
  std::deque<ArrayGeneration> arrays{1};  // newest first
  std::unordered_set<uint64_t> objects;
};
SentAddresses g_sent;

void Release(ArrayGeneration& generation) {
  for (auto& [address, held] : generation) RValue_Release(&held);
  generation.clear();
}

uint64_t AddressOf(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

void DebugAddresses_Note(const RValue* value) {
  switch (value->Kind()) {
    case KIND_ARRAY: {
      if (!value->arr) return;
      ArrayGeneration& newest = g_sent.arrays.front();
      const uint64_t address = AddressOf(value->arr);
      // A repeat within a generation takes no second hold; in a later generation it renews the
      // array's stay.
      if (newest.count(address)) return;
      RValue held;
      RValue_Copy(&held, value);
      newest.emplace(address, held);
      return;
    }
    case KIND_OBJECT:
      if (value->obj) g_sent.objects.insert(AddressOf(value->obj));
      return;
    default:
      return;
  }
}

ArrayRecord* DebugAddresses_Array(uint64_t address) {
  for (const ArrayGeneration& generation : g_sent.arrays) {
    auto it = generation.find(address);
    if (it != generation.end()) return it->second.arr;
  }
  return nullptr;
}

KxObjectBase* DebugAddresses_Object(uint64_t address) {
  // Membership is tested before the number becomes a pointer, as no reference keeps the object
  // alive.
  if (!address || !g_sent.objects.count(address)) return nullptr;
  return reinterpret_cast<KxObjectBase*>(uintptr_t(address));
}

void DebugAddresses_NextGeneration() {
  g_sent.arrays.emplace_front();
  // The limit includes the new generation, so an array noted once is released by the eighth call
  // after it.
  while (g_sent.arrays.size() > kArrayGenerations) {
    Release(g_sent.arrays.back());
    g_sent.arrays.pop_back();
  }
}

void DebugAddresses_ForgetObjects() { g_sent.objects.clear(); }

void DebugAddresses_Clear() {
  for (ArrayGeneration& generation : g_sent.arrays) Release(generation);
  g_sent.arrays.assign(1, ArrayGeneration{});
  g_sent.objects.clear();
}

uint32_t* DebugAddresses_CodeWord(uint64_t address) {
  const DebugInterpreterHooks& vm = g_DebugInterpreter;
  if (!vm.codeWords || !vm.instructionStart) return nullptr;
  for (CCode* code = Code_ListHead(); code; code = code->m_next) {
    int32_t size = 0;
    const uint8_t* words = vm.codeWords(code, &size);
    if (!words || size <= 0) continue;
    const uint64_t start = AddressOf(words);
    // For 16 bytes of code at 0x1000, address 0x1008 gives offset 8, while 0x1010 is already
    // outside.
    if (address < start || address >= start + uint64_t(size)) continue;
    const int32_t offset = int32_t(address - start);
    if (offset % 4 != 0 || !vm.instructionStart(code, offset)) return nullptr;
    return reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(words) + offset);
  }
  return nullptr;
}
