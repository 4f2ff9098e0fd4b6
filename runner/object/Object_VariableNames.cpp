// The names, ids and slots of script variables, the object that holds the globals, the
// declared-global flags and the saved form of the globals.
#include "object/Object_VariableNames.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "base/Base_Flags.h"
#include "buffer/Buffer_IBuffer.h"
#include "bytes/Bytes_Reader.h"
#include "code/Code_Error.h"
#include "base/Base_Flags.h"
#include "base/Base_RunState.h"
#include "object/Object_Base.h"
#include "object/Object_BuiltInVariables.h"
#include "option/Option_Main.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_ArrayGrowth.h"
#include "code/Code_General.h"

// Maps script variable names to ids and slots, and saves and restores the globals. Ids below
// VARIABLE_USER_BASE go to the built-in table; from there up, an id is the base plus a position.
// In the old code format that position is in a name list that grows on demand, in the new one it
// is a slot in tables that Variable_InitSlotNames must size before Variable_SetSlotName fills
// them. A lazily built index speeds up instance name searches and is dropped whenever names
// change. Declared-global flags use the same offset from the base.
bool object_detail::variableNotFound = false;

namespace {

constexpr const char* kUnknownVariable = "<unknown variable>";
// More slots than this in a data file are refused (each one costs memory in every instance).
constexpr int32_t kMaxSlots = 0x100000;

// User-variable name list (old code format): id = 100000 + position.
char** g_userNames = nullptr;
int32_t g_userCount = 0;

// Local names of one code entry.
struct LocalNames {
  char* codeName;
  int32_t count;
  char** names;
};

// The slot-name lists of the game data (new code format): the global and the instance slot names,
// indexed by slot (null for an empty slot), and the local names per code entry.
struct VariableSlotNames {
  char** globalNames = nullptr;
  int32_t globalCount = 0;
  char** instanceNames = nullptr;
  int32_t instanceCount = 0;
  LocalNames* locals = nullptr;
  // Also bounds what FreeLocals releases, so during loading it counts just the entries already
  // started.
  int32_t localsCount = 0;
};
VariableSlotNames g_slotNames;

// Declared-global flags, one byte per user id.
uint8_t* g_declared = nullptr;
int32_t g_declaredLength = 0;

// The instance slot names by name (the first slot of a name), made on the first search after a
// change of the names.
std::unordered_map<std::string_view, int32_t> g_instanceIndex;
// The index keys are views into the text of the instance names and own nothing. The index
// therefore has to be cleared before any of those strings is freed, or its keys would point at
// freed memory.
bool g_instanceIndexValid = false;

// Takes the pointer and count by reference and resets both, so the caller's table reads as empty
// afterwards and a repeated call finds no names to free.
void FreeNameArray(char**& names, int32_t& count) {
  g_instanceIndexValid = false;
  g_instanceIndex.clear();
  for (int32_t i = 0; i < count; ++i) MemoryManager::Free(names[i]);
  MemoryManager::Free(names);
  names = nullptr;
  count = 0;
}

// Frees from the inside out, names before their array and entries before the table. It also
// handles a table that was partly loaded, because the counts cover just what was filled in.
void FreeLocals() {
  for (int32_t i = 0; i < g_slotNames.localsCount; ++i) {
    MemoryManager::Free(g_slotNames.locals[i].codeName);
    for (int32_t j = 0; j < g_slotNames.locals[i].count; ++j) MemoryManager::Free(g_slotNames.locals[i].names[j]);
    MemoryManager::Free(g_slotNames.locals[i].names);
  }
  MemoryManager::Free(g_slotNames.locals);
  g_slotNames.locals = nullptr;
  g_slotNames.localsCount = 0;
}

// The slot number of a user id, or -1 for ids that are not user ids.
inline int32_t SlotOf(int32_t id) { return id >= VARIABLE_USER_BASE ? id - VARIABLE_USER_BASE : -1; }

}  // namespace

// ---- Settings ----

bool Variable_ScriptObjectMode() { return ScriptObjectMode; }
bool Variable_NewCodeFormat() { return g_General.newCodeFormat; }
bool Variable_UnsetIsError() { return g_GameOptions.unsetVariableError; }

// Replaces any earlier global object, whose values go with it, so pointers into the old one must
// not be kept. A count of zero or less still makes an object with one slot.
KxObjectBase* Variable_CreateGlobalObject(int32_t slotCount) {
  if (Run_GlobalObject) KxObjectBase::Free(Run_GlobalObject);
  Script_SetGlobalObject(KxObjectBase::Alloc(slotCount > 0 ? slotCount : 1, KIND_UNSET, false));
  return Run_GlobalObject;
}

// Global code runs with the global object as its self and other; only its slots and its object
// kind (which tells it is no instance) may be used through this pointer.
CInstance* Variable_GlobalObject() { return reinterpret_cast<CInstance*>(Run_GlobalObject); }

// ---- Names and ids ----

int32_t Variable_FindUserId(const char* name) {
  if (!name) return -1;
  // A linear search, so its cost grows with the number of user names.
  for (int32_t i = 0; i < g_userCount; ++i)
    if (std::strcmp(g_userNames[i], name) == 0) return VARIABLE_USER_BASE + i;
  return -1;
}

// Looks the name up and, unlike Variable_FindUserId, adds it when missing. With two names stored,
// a new third one gets VARIABLE_USER_BASE + 2. The result is -1 for a null name, when the id range
// is used up, or when the list cannot grow.
int32_t Variable_UserId(const char* name) {
  if (!name) return -1;
  const int32_t found = Variable_FindUserId(name);
  if (found >= 0) return found;
  // Keeps the base plus the position within a signed 32-bit id.
  if (g_userCount >= 0x7FFFFFFF - VARIABLE_USER_BASE) return -1;
  auto* grown = static_cast<char**>(
      MemoryManager::ReAllocArray(g_userNames, uint64_t(g_userCount) + 1, uint32_t(sizeof(char*)), __FILE__, __LINE__));
  // The list pointer and count are still unchanged here, so the names known so far stay usable.
  if (!grown) return -1;
  g_userNames = grown;
  g_userNames[g_userCount] = String_Dup(name);
  // The count goes up after its old value was used, so the id matches the position just filled.
  return VARIABLE_USER_BASE + g_userCount++;
}

const char* Variable_UserName(int32_t id) {
  const int32_t n = SlotOf(id);
  if (n < 0 || n >= g_userCount) return kUnknownVariable;
  return g_userNames[n];
}

int32_t Variable_IdForName(const char* name) {
  // Built-ins are asked first, so a user variable cannot take over a built-in's name. A name
  // unknown to both is added to the user list, which makes this more than a lookup.
  const int32_t builtin = Variable_BuiltIn_Find(name);
  return builtin >= 0 ? builtin : Variable_UserId(name);
}

void Variable_InitSlotNames(int32_t globalCount, int32_t instanceCount) {
  FreeNameArray(g_slotNames.globalNames, g_slotNames.globalCount);
  FreeNameArray(g_slotNames.instanceNames, g_slotNames.instanceCount);
  // A count outside the range is treated as no slots at all rather than cut down to the limit. The
  // limit also keeps the byte size below within 32 bits.
  if (globalCount < 0 || globalCount > kMaxSlots) globalCount = 0;
  if (instanceCount < 0 || instanceCount > kMaxSlots) instanceCount = 0;
  if (globalCount > 0)
    g_slotNames.globalNames = static_cast<char**>(
        MemoryManager::Alloc(static_cast<uint32_t>(sizeof(char*) * size_t(globalCount)), __FILE__, __LINE__, true));
  if (instanceCount > 0)
    g_slotNames.instanceNames = static_cast<char**>(
        MemoryManager::Alloc(static_cast<uint32_t>(sizeof(char*) * size_t(instanceCount)), __FILE__, __LINE__, true));
  g_slotNames.globalCount = globalCount;
  g_slotNames.instanceCount = instanceCount;
}

// Stores a copy of the name for the self and global scopes and answers the slot's id; slot 7 gives
// VARIABLE_USER_BASE + 7. The id comes back even when nothing was stored, for another scope or a
// slot outside the table. The built-in scope ignores the slot and searches by name.
int32_t Variable_SetSlotName(const char* name, int32_t scope, int32_t slot) {
  if (scope == TARGET_BUILTIN) return Variable_BuiltIn_Find(name);
  char** names = nullptr;
  int32_t count = 0;
  if (scope == TARGET_SELF) {
    names = g_slotNames.instanceNames;
    count = g_slotNames.instanceCount;
  } else if (scope == TARGET_GLOBAL) {
    names = g_slotNames.globalNames;
    count = g_slotNames.globalCount;
  }
  // A slot outside the table sized by Variable_InitSlotNames names nothing that can be stored.
  if (names && slot >= 0 && slot < count && name) {
    // Dropped before the old text is freed, since an index key may still view it.
    g_instanceIndexValid = false;
    g_instanceIndex.clear();
    MemoryManager::Free(names[slot]);
    names[slot] = String_Dup(name);
  }
  // Added as unsigned, because a signed overflow from an extreme slot number would be undefined.
  return static_cast<int32_t>(static_cast<uint32_t>(slot) + uint32_t(VARIABLE_USER_BASE));
}

namespace {
int32_t FindInNames(char** names, int32_t count, const char* name) {
  if (!name) return -1;
  // Empty slots are passed over, and the lowest slot wins when a name occurs twice.
  for (int32_t i = 0; i < count; ++i)
    if (names[i] && std::strcmp(names[i], name) == 0) return i;
  return -1;
}
}  // namespace

int32_t Variable_FindGlobalSlot(const char* name) {
  return FindInNames(g_slotNames.globalNames, g_slotNames.globalCount, name);
}
int32_t Variable_FindInstanceSlot(const char* name) {
  if (!name) return -1;
  if (!g_instanceIndexValid) {
    g_instanceIndex.clear();
    // emplace leaves an existing key alone, so going upwards keeps the lowest slot of a repeated
    // name, the same answer a linear search would give.
    for (int32_t i = 0; i < g_slotNames.instanceCount; ++i)
      if (g_slotNames.instanceNames[i]) g_instanceIndex.emplace(g_slotNames.instanceNames[i], i);
    g_instanceIndexValid = true;
  }
  const auto found = g_instanceIndex.find(name);
  return found == g_instanceIndex.end() ? -1 : found->second;
}

int32_t Variable_FindSlot(KxObjectBase* object, const char* name) {
  // The global names apply just to the global object outside script object mode. Any other object,
  // and a null one, is searched by the instance names.
  if (object && object == Run_GlobalObject && !ScriptObjectMode) return Variable_FindGlobalSlot(name);
  return Variable_FindInstanceSlot(name);
}

int32_t Variable_GlobalSlotCount() { return g_slotNames.globalCount; }
int32_t Game_InstanceSlotCount() { return g_slotNames.instanceCount; }

const char* Variable_GlobalSlotName(int32_t slot) {
  return slot >= 0 && slot < g_slotNames.globalCount ? g_slotNames.globalNames[slot] : nullptr;
}

const char* Variable_InstanceSlotName(int32_t slot) {
  return slot >= 0 && slot < g_slotNames.instanceCount ? g_slotNames.instanceNames[slot] : nullptr;
}

int32_t Variable_LocalListCount() { return g_slotNames.localsCount; }

const char* Variable_LocalListCode(int32_t list) {
  return list >= 0 && list < g_slotNames.localsCount ? g_slotNames.locals[list].codeName : nullptr;
}

int32_t Variable_LocalListLength(int32_t list) {
  return list >= 0 && list < g_slotNames.localsCount ? g_slotNames.locals[list].count : 0;
}

const char* Variable_LocalName(int32_t list, int32_t n) {
  // The length is 0 for a list number out of range, so this one test guards both indexes.
  return n >= 0 && n < Variable_LocalListLength(list) ? g_slotNames.locals[list].names[n] : nullptr;
}

// Reads the local names of each code entry from a part of the game image. The old names go first,
// so a false result leaves no locals at all instead of a mix of old and new. A part pointer
// outside the image is refused; otherwise it becomes an offset for the reader. Zero entries count
// as success.
bool Variable_LoadLocalNames(const uint8_t* part, const uint8_t* image, uint64_t length) {
  FreeLocals();
  if (!part || !image || part < image || part > image + length) return false;
  GameImage img{const_cast<uint8_t*>(image), static_cast<size_t>(length)};
  ChunkReader r(img, static_cast<uint64_t>(part - image), length);
  const uint32_t entries = r.Count(8);
  if (!r.Ok()) return false;
  if (entries == 0) return true;
  g_slotNames.locals = static_cast<LocalNames*>(
      MemoryManager::Alloc(static_cast<uint32_t>(sizeof(LocalNames) * entries), __FILE__, __LINE__, true));
  for (uint32_t e = 0; e < entries; ++e) {
    const uint32_t n = r.U32();
    const char* codeName = r.Text();
    // Each local is taken to need at least eight bytes, so a count that cannot fit is refused
    // before memory is allocated for it. With 80 bytes left, at most 10 names are accepted.
    if (!r.Ok() || n > r.Remaining() / 8) {
      FreeLocals();
      return false;
    }
    // Counted before it is filled, so that FreeLocals releases this entry too if one of its names
    // fails to read. Its fields are all set before the next point of failure.
    LocalNames& entry = g_slotNames.locals[g_slotNames.localsCount++];
    entry.codeName = String_Dup(codeName);
    entry.count = 0;
    entry.names = n ? static_cast<char**>(
                          MemoryManager::Alloc(static_cast<uint32_t>(sizeof(char*) * n), __FILE__, __LINE__, true))
                    : nullptr;
    for (uint32_t j = 0; j < n; ++j) {
      // The number is not kept, but reading it is what brings the reader to the name.
      r.U32();
      const char* local = r.Text();
      if (!r.Ok()) {
        FreeLocals();
        return false;
      }
      // The count rises with each stored name, so a later failure frees exactly the names read so
      // far.
      entry.names[entry.count++] = String_Dup(local);
    }
  }
  return true;
}

// The old format ignores the scope, since its ids share one list. In the new format the same id
// means different names by scope: VARIABLE_USER_BASE + 3 is global slot 3, instance slot 3 or the
// fourth local of the code entry. Just the local scopes need codeName; with null there they give
// the unknown-variable text, as does an empty or out-of-range slot.
const char* Variable_NameOfId(const char* codeName, int32_t scope, int32_t id) {
  if (id < VARIABLE_USER_BASE) return Variable_BuiltIn_Name(id);
  if (!Variable_NewCodeFormat()) return Variable_UserName(id);
  const int32_t n = id - VARIABLE_USER_BASE;
  const char* name = nullptr;
  if (scope == TARGET_LOCAL || scope == TARGET_ENCLOSING_LOCALS) {
    for (int32_t i = 0; i < g_slotNames.localsCount && codeName; ++i) {
      const LocalNames& e = g_slotNames.locals[i];
      // The search ends at the first entry with this code name, even when that entry has too few
      // locals.
      if (e.codeName && std::strcmp(e.codeName, codeName) == 0) {
        if (n < e.count) name = e.names[n];
        break;
      }
    }
  } else if (scope == TARGET_GLOBAL) {
    if (n < g_slotNames.globalCount) name = g_slotNames.globalNames[n];
  } else if (scope > TARGET_FIRST_INSTANCE_ID || scope == TARGET_SCOPE_CHAIN || scope == TARGET_SELF ||
             scope == TARGET_MEMBER) {
    if (n < g_slotNames.instanceCount) name = g_slotNames.instanceNames[n];
  }
  return name ? name : kUnknownVariable;
}

int32_t Variable_UserIdForSavedName(const char* name) {
  // Looks up without adding, so a name from a save that the game does not know gives -1 and the
  // caller can skip its value.
  if (!Variable_NewCodeFormat()) return Variable_FindUserId(name);
  const int32_t slot = Variable_FindInstanceSlot(name);
  return slot >= 0 ? VARIABLE_USER_BASE + slot : -1;
}

// ---- Declared globals ----

void Variable_InitGlobalDeclared() {
  MemoryManager::Free(g_declared);
  g_declaredLength = 10000;
  g_declared = static_cast<uint8_t*>(MemoryManager::Alloc(10000, __FILE__, __LINE__, true));
}

void Variable_DeclareGlobal(int32_t id) {
  if (id < VARIABLE_USER_BASE) return;
  const int32_t n = id - VARIABLE_USER_BASE;
  if (n >= g_declaredLength) {
    // Counted in 64 bits so the growth steps cannot overflow. The length rises by 1000 until the
    // index fits: from 10000, index 10500 gives 11000.
    int64_t length = g_declaredLength;
    while (length <= n) length += 1000;
    auto* grown = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<uint32_t>(length), __FILE__, __LINE__, true));
    // There is no table yet after a load without flags or after shutdown; growth then starts from
    // 0, and index 0 gives a length of 1000.
    if (g_declared) std::memcpy(grown, g_declared, static_cast<size_t>(g_declaredLength));
    MemoryManager::Free(g_declared);
    g_declared = grown;
    g_declaredLength = static_cast<int32_t>(length);
  }
  g_declared[n] = 1;
}

bool Variable_IsDeclaredGlobal(int32_t id) {
  if (id < VARIABLE_USER_BASE) return false;
  const int32_t n = id - VARIABLE_USER_BASE;
  // The length is 0 whenever the table is null, so this test also guards the pointer.
  return n < g_declaredLength && g_declared[n] != 0;
}

int32_t Variable_GlobalDeclaredLength() { return g_declaredLength; }

// ---- Saved globals ----

bool Variable_SaveGlobals(IBuffer* buffer) {
  // Writes the slot count, one value per slot, the flag count and then one s32 per flag.
  // Variable_LoadGlobals reads in the same order, so the two must change together.
  buffer->WriteInt(buffer_s32, g_slotNames.globalCount);
  for (int32_t i = 0; i < g_slotNames.globalCount; ++i) {
    if (Run_GlobalObject) {
      RValue_WriteToBuffer(Run_GlobalObject->GetSlot(i), buffer);
    } else {
      // Without a global object an unset value stands in for each slot, so the number of values
      // still matches the count written above.
      RValue unset = {};
      unset.kind = KIND_UNSET;
      RValue_WriteToBuffer(&unset, buffer);
    }
  }
  buffer->WriteInt(buffer_s32, g_declaredLength);
  for (int32_t i = 0; i < g_declaredLength; ++i) buffer->WriteInt(buffer_s32, g_declared[i] ? 1 : 0);
  return true;
}

bool Variable_LoadGlobals(IBuffer* buffer) {
  double d = 0;
  buffer->ReadReal(buffer_s32, d);
  const int32_t count = static_cast<int32_t>(d);
  if (count != g_slotNames.globalCount) VM_RuntimeError("Save game format has changed");
  // Go on with the game's count: reading the saved count would put values into the wrong slots.
  for (int32_t i = 0; i < g_slotNames.globalCount; ++i) {
    if (Run_GlobalObject) {
      RValue_ReadFromBuffer(Run_GlobalObject->GetSlot(i), buffer);
    } else {
      // The value is read and dropped, because the flag table that follows can be reached only by
      // reading past it.
      RValue skip;
      skip.v64 = 0;
      skip.flags = 0;
      skip.kind = KIND_UNDEFINED;
      RValue_ReadFromBuffer(&skip, buffer);
      RValue_Free(&skip);
    }
  }
  buffer->ReadReal(buffer_s32, d);
  // The table cannot be longer than the bytes that remain (one s32 per entry).
  const int64_t remaining = (int64_t(buffer->Size()) - buffer->Position()) / 4;
  // A negative, NaN or too large count becomes 0 before the cast, which would be undefined for it.
  // The remaining bytes then limit the rest: a count of 10000 with 400 bytes left loads 100 flags.
  int64_t length = d >= 0 && d < 2147483647.0 ? static_cast<int64_t>(d) : 0;
  if (length > remaining) length = remaining < 0 ? 0 : remaining;
  // With no flags the table is dropped, and no id counts as declared until Variable_DeclareGlobal
  // makes a new one.
  if (length == 0) {
    MemoryManager::Free(g_declared);
    g_declared = nullptr;
    g_declaredLength = 0;
    return true;
  }
  auto* table = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<uint32_t>(length), __FILE__, __LINE__, true));
  for (int64_t i = 0; i < length; ++i) {
    double b = 0;
    buffer->ReadReal(buffer_s32, b);
    table[i] = b != 0.0 ? 1 : 0;
  }
  MemoryManager::Free(g_declared);
  g_declared = table;
  g_declaredLength = static_cast<int32_t>(length);
  return true;
}

// ---- Shutdown ----

void Variable_FreeBuiltIns() {
  Variable_BuiltIn_Free();
  MemoryManager::Free(g_declared);
  g_declared = nullptr;
  // Must be reset together with the pointer, because Variable_IsDeclaredGlobal checks the length
  // alone before it reads the table.
  g_declaredLength = 0;
}

void Variable_FreeNames() {
  // Each count ends at 0, so later lookups report a missing or unknown name instead of reading
  // freed text, and the user list can be filled again from the start.
  FreeNameArray(g_userNames, g_userCount);
  FreeNameArray(g_slotNames.globalNames, g_slotNames.globalCount);
  FreeNameArray(g_slotNames.instanceNames, g_slotNames.instanceCount);
  FreeLocals();
}
