// Object resources: records, events, the object chunk, the object table, parent-chain look-ups and
// the per-object instance lists.
#include "object/Object_Class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "base/RValue_ScriptObject.h"
#include "object/Object_Base.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "code/Code_ChunkState.h"
#include "code/Code_General.h"
#include "script/Script_Main.h"
#include "support/Support_IdMap.h"

uint32_t Object_SpriteMarker = 0;
CObjectTL** g_ObjectRecords = nullptr;
uint64_t g_ObjectEventGeneration = 1;
int32_t g_ObjectRecordCount = 0;

namespace {

// The object table: index -> object, an array (dense from 0 to the object count) that finds an
// object in half the time a chain of 512 buckets takes (bench_object BM_ObjectLookup*).
std::vector<CObjectTL*>* g_objects = nullptr;
int32_t g_objectCount = 0;

std::vector<CObjectTL*>& Objects() {
  if (!g_objects) g_objects = new std::vector<CObjectTL*>();
  return *g_objects;
}

// Publishes the table for the inline look-up after every change of its size.
void Sync() {
  g_ObjectRecords = g_objects && !g_objects->empty() ? g_objects->data() : nullptr;
  g_ObjectRecordCount = g_objects ? static_cast<int32_t>(g_objects->size()) : 0;
}

// Parent chains come from the data file: a chain longer than the number of objects has a cycle.
int32_t ChainLimit() { return static_cast<int32_t>(Objects().size()) + 1; }

// The table is an array indexed by object index, walked in the order of a table of 512 buckets
// keyed by index AND 511: bucket by bucket, each in ascending index (the order objects join a
// bucket, as an index is never reused). Up to 512 objects that is index order.
constexpr size_t kTableBuckets = 512;
template <typename Visit>
void ForEachInTableOrder(Visit visit) {
  if (!g_objects) return;
  const size_t n = g_objects->size();
  for (size_t bucket = 0; bucket < kTableBuckets && bucket < n; ++bucket)
    for (size_t i = bucket; i < n; i += kTableBuckets)
      if (CObjectTL* o = (*g_objects)[i]) visit(o);
}

}  // namespace

// ---- Events ----

CEvent::~CEvent() = default;

void CEvent::SetCode(std::unique_ptr<CCode> code) {
  m_code = std::move(code);
  m_defined = true;
  Object_EventsChanged();
  // A compiled event function (not a script run as code, not a constant) can be called directly.
  m_direct = nullptr;
  const CCode* c = m_code.get();
  if (c && (c->m_kind == 1 || c->m_kind == 2) && c->m_compiled && c->m_compiled->function &&
      !Code_IsScriptShaped(c->m_compiled))
    m_direct = c->m_compiled->function;
}

bool CEvent::LoadFromChunk(ChunkReader& record) {
  // An action list of a offsets; only the code index of the first action (its word at byte 32)
  // is used.
  const uint32_t actions = record.Count(4);
  if (!record.Ok()) return false;
  if (actions == 0) return true;
  const uint32_t first = record.U32();
  if (!record.Ok()) return false;
  ChunkReader action(record.Image(), first, uint64_t(first) + 36);
  action.Skip(32);
  const int32_t codeIndex = action.I32();
  if (!action.Ok()) return false;
  for (uint32_t i = 1; i < actions; ++i) record.U32();
  if (g_CompiledCodeMode || g_CodeChunk.present) SetCode(std::make_unique<CCode>(codeIndex, 0));
  return record.Ok();
}

// ---- Instance lists ----

void ObjectInstanceList::Append(CInstance* instance) {
  auto* n = new ObjectInstanceNode{nullptr, last, instance};
  if (last)
    last->next = n;
  else
    first = n;
  last = n;
  count++;
}

bool ObjectInstanceList::RemoveFirst(CInstance* instance) {
  for (ObjectInstanceNode* n = first; n; n = n->next) {
    if (n->instance != instance) continue;
    if (n->prev)
      n->prev->next = n->next;
    else
      first = n->next;
    if (n->next)
      n->next->prev = n->prev;
    else
      last = n->prev;
    delete n;
    count--;
    return true;
  }
  return false;
}

void ObjectInstanceList::Clear() {
  ObjectInstanceNode* n = first;
  while (n) {
    ObjectInstanceNode* next = n->next;
    delete n;
    n = next;
  }
  first = last = nullptr;
  count = 0;
}

int32_t ObjectInstanceWalk::s_depth = 0;
bool ObjectInstanceWalk::s_holes = false;

namespace {

uint64_t PassKey(const ObjectInstanceArray& array, const CInstance* instance) {
  if (!instance->IsEligible()) return kPassKeySkip;
  if (instance->i_objindex != array.object) return kPassKeyRecord;
  return instance->m_passStamp < kPassKeyRecord ? instance->m_passStamp : kPassKeyRecord;
}

// Updates the key of the instance's entry when the array holds it there.
bool SyncKeyIn(CObjectTL* object, CInstance* instance) {
  if (!object) return false;
  ObjectInstanceArray& a = object->m_instances;
  const int32_t n = instance->m_passIndex;
  if (!a.keys || n < 0 || n >= a.size || a.items[n] != instance) return false;
  a.keys[n] = PassKey(a, instance);
  return true;
}

}  // namespace

void Instance_SyncPassKey(CInstance* instance) {
  // Until its lists are relinked, an instance that changed object is still in the array of the
  // object it had before.
  if (!SyncKeyIn(instance->m_previousObject, instance)) SyncKeyIn(instance->m_object, instance);
}

void Instance_PassFlagStored(const void* flag, int which) {
  const size_t offset = kInstancePassFields + size_t(which);  // i_deactivated follows i_marked
  auto* instance = reinterpret_cast<CInstance*>(const_cast<char*>(static_cast<const char*>(flag)) - offset);
  instance->m_ineligible = !instance->IsEligible();
  Instance_FindEpoch++;
  if (which == 0 && instance->i_marked) Instance_SetMarksPending(Instance_MarksPending + 1);
  Instance_SyncPassKey(instance);
}

void ObjectInstanceArray::Append(CInstance* instance) {
  if (size >= capacity) {
    const int32_t grown = capacity < 8 ? 8 : capacity * 2;
    items = static_cast<CInstance**>(
        MemoryManager::ReAlloc(items, static_cast<uint32_t>(sizeof(CInstance*) * size_t(grown)), __FILE__, __LINE__));
    if (object >= 0)
      keys = static_cast<uint64_t*>(
          MemoryManager::ReAlloc(keys, static_cast<uint32_t>(sizeof(uint64_t) * size_t(grown)), __FILE__, __LINE__));
    capacity = grown;
  }
  if (object >= 0) {
    keys[size] = PassKey(*this, instance);
    instance->m_passIndex = size;
  }
  items[size++] = instance;
  count++;
}

bool ObjectInstanceArray::RemoveFirst(CInstance* instance) {
  // An array with pass keys finds the entry from the instance's note of it.
  int32_t n = instance->m_passIndex;
  if (!keys || n < 0 || n >= size || items[n] != instance) {
    n = 0;
    while (n < size && items[n] != instance) ++n;
    if (n == size) return false;
  }
  count--;
  items[n] = nullptr;
  if (keys) keys[n] = kPassKeySkip;
  if (ObjectInstanceWalk::InProgress()) {
    ObjectInstanceWalk::NoteHole();
    return true;
  }
  // Outside a walk the hole stays until the holes outnumber the instances, so that removing many
  // instances costs each a constant share of the squeezes; holes at the end go at once.
  while (size > 0 && !items[size - 1]) --size;
  if (size - count > count) Squeeze();
  return true;
}

void ObjectInstanceArray::Squeeze() {
  int32_t kept = 0;
  for (int32_t n = 0; n < size; ++n) {
    if (!items[n]) continue;
    if (keys) {
      keys[kept] = keys[n];
      items[n]->m_passIndex = kept;
    }
    items[kept++] = items[n];
  }
  size = kept;
}

void ObjectInstanceArray::Clear() {
  MemoryManager::Free(items);
  MemoryManager::Free(keys);
  items = nullptr;
  keys = nullptr;
  size = count = capacity = 0;
}

CInstance* ObjectInstanceArray::First() const {
  for (int32_t n = 0; n < size; ++n)
    if (items[n]) return items[n];
  return nullptr;
}

void ObjectInstanceWalk::SqueezeAll() {
  s_holes = false;
  if (!g_objects) return;
  for (CObjectTL* o : *g_objects)
    if (o && o->m_instances.size != o->m_instances.count) o->m_instances.Squeeze();
}

// ---- Object records ----

CObjectTL::CObjectTL(int32_t index) : m_index(index) { m_instances.object = index; }

CObjectTL::~CObjectTL() {
  Reset();
  std::free(m_shapePoints);
  m_shapePoints = nullptr;
  m_instances.Clear();
  m_allInstances.Clear();
  for (ResolvedArray& a : m_resolved) MemoryManager::Free(a.entries);
}

void CObjectTL::FreeEvents() {
  Object_EventsChanged();
  for (EventArray& a : m_events) {
    for (int32_t s = 0; s < a.count; ++s) delete a.events[s];
    MemoryManager::Free(a.events);
    a.events = nullptr;
    a.count = 0;
  }
}

void CObjectTL::Reset() {
  m_flags = OBJECT_FLAGS_DEFAULT;
  m_spriteIndex = -1;
  m_depth = 0;
  m_parentIndex = -1;
  m_maskIndex = -1;
  m_parent = nullptr;
  MemoryManager::Free(m_name);
  m_name = nullptr;
  FreeEvents();
  m_instances.Clear();
  m_allInstances.Clear();
}

void CObjectTL::SetName(const char* name) {
  MemoryManager::Free(m_name);
  m_name = (name && name[0]) ? String_Dup(name) : nullptr;
}

CEvent*& CObjectTL::EventSlot(int32_t type, int32_t s) {
  Object_EventsChanged();
  EventArray& a = m_events[type];
  if (s >= a.count) {
    a.events = static_cast<CEvent**>(
        MemoryManager::ReAlloc(a.events, static_cast<uint32_t>(sizeof(CEvent*) * size_t(s + 1)), __FILE__, __LINE__));
    for (int32_t i = a.count; i <= s; ++i) a.events[i] = nullptr;
    a.count = s + 1;
  }
  return a.events[s];
}

bool CObjectTL::LoadFromChunk(ChunkReader& r, int32_t version) {
  Reset();
  const char* name = r.Text();
  int32_t sprite = r.I32();
  if ((static_cast<uint32_t>(sprite) & 0x70000000u) == 0) {
    Object_SpriteMarker |= static_cast<uint32_t>(sprite) & 0x80000000u;
    sprite &= 0x7FFFFFFF;
  }
  m_spriteIndex = sprite;
  uint32_t flags = m_flags & ~(OBJECT_FLAG_SOLID | OBJECT_FLAG_VISIBLE | OBJECT_FLAG_PERSISTENT);
  if (r.U32()) flags |= OBJECT_FLAG_VISIBLE;
  if (r.U32()) flags |= OBJECT_FLAG_SOLID;
  m_depth = r.I32();
  if (r.U32()) flags |= OBJECT_FLAG_PERSISTENT;
  m_flags = flags;
  m_parentIndex = r.I32();
  m_maskIndex = r.I32();
  m_usesPhysics = false;
  std::free(m_shapePoints);
  m_shapePoints = nullptr;
  m_shapePointCount = 0;
  if (version >= 6) {
    m_usesPhysics = r.U32() != 0;
    m_sensor = r.U32() != 0;
    m_shape = r.I32();
    m_density = r.F32();
    m_restitution = r.F32();
    m_group = r.I32();
    m_linearDamping = r.F32();
    m_angularDamping = r.F32();
    const int32_t points = r.I32();
    if (version >= 9) {
      m_friction = r.F32();
      m_awake = r.U32() != 0;
      m_kinematic = r.U32() != 0;
    } else {
      m_friction = 0.2f;
      m_awake = true;
      m_kinematic = false;
    }
    if (!r.Ok() || points < 0 || uint64_t(points) > r.Remaining() / 8) return false;
    if (points > 0) {
      m_shapePoints = static_cast<ObjectShapePoint*>(std::malloc(sizeof(ObjectShapePoint) * size_t(points)));
      for (int32_t i = 0; i < points; ++i) {
        m_shapePoints[i].x = r.F32();
        m_shapePoints[i].y = r.F32();
      }
      m_shapePointCount = points;
    }
  }
  if (!r.Ok()) return false;
  SetName(name);

  // The event list: k type lists (at most one per event type), each m event records.
  const uint32_t types = r.Count(4);
  if (!r.Ok() || types > EVENT_TYPE_COUNT) return false;
  for (uint32_t t = 0; t < types; ++t) {
    const uint32_t typeOffset = r.U32();
    if (!r.Ok()) return false;
    ChunkReader list(r.Image(), typeOffset, r.Image().length);
    const uint32_t events = list.Count(4);
    if (!list.Ok()) return false;
    for (uint32_t e = 0; e < events; ++e) {
      const uint32_t recordOffset = list.U32();
      if (!list.Ok()) return false;
      // An event record: its sub-number, then its action list.
      ChunkReader record(r.Image(), recordOffset, r.Image().length);
      const int32_t s = record.I32();
      // A sub-number beyond what any event type uses would only make a huge empty array.
      if (!record.Ok() || s < 0 || s > 0xFFFF) return false;
      CEvent*& slot = EventSlot(static_cast<int32_t>(t), s);
      if (!slot) slot = new CEvent();
      if (!slot->LoadFromChunk(record)) return false;
    }
  }
  return true;
}

namespace {
bool ValidEventArgs(int32_t type, int32_t s) {
  if (type < 0 || type >= EVENT_TYPE_COUNT || s < 0) {
    Error_Report("Invalid event argument", true);
    return false;
  }
  return true;
}
}  // namespace

CEvent* CObjectTL::InvalidEvent() {
  Error_Report("Invalid event argument", true);
  return nullptr;
}

CEvent* Object_FindCollisionForAncestors(const CObjectTL* o, int32_t index, int32_t other, int32_t* owner) {
  const CObjectTL* otherObject = Object_Data(other);
  int32_t guard = g_ObjectRecordCount;
  for (int32_t p = otherObject ? otherObject->m_parentIndex : -1; p >= 0 && guard >= 0; --guard) {
    const CObjectTL* ancestor = Object_Data(p);
    if (!ancestor) break;
    if (CEvent* e = Object_FindEventOnChain(o, index, EVENT_COLLISION, p, owner)) return e;
    p = ancestor->m_parentIndex;
  }
  return nullptr;
}

CEvent* CObjectTL::GetEventRecursive(int32_t type, int32_t s) const {
  if (!ValidEventArgs(type, s)) return nullptr;
  int32_t owner = m_index;
  if (CEvent* e = Object_FindEventOnChain(this, m_index, type, s, &owner)) return e;
  if (type == EVENT_COLLISION) return Object_FindCollisionForAncestors(this, m_index, s, &owner);
  return nullptr;
}

bool CObjectTL::HasEventRecursive(int32_t type, int32_t s) const {
  if (!ValidEventArgs(type, s)) return false;
  int32_t owner = m_index;
  return Object_FindEventOnChain(this, m_index, type, s, &owner) != nullptr;
}

void CObjectTL::ResolveEvents() const {
  // The levels of the chain, walked as Object_FindEventOnChain walks them.
  auto forEachLevel = [this](auto visit) {
    const CObjectTL* o = this;
    int32_t index = m_index;
    for (int32_t guard = g_ObjectRecordCount; o && guard >= 0; --guard) {
      visit(o, index);
      index = o->m_parentIndex;
      if (index < 0) return;
      o = Object_Data(index);
    }
  };
  for (int32_t t = 0; t < EVENT_TYPE_COUNT; ++t) {
    ResolvedArray& r = m_resolved[t];
    int32_t length = 0;
    forEachLevel([&](const CObjectTL* o, int32_t) { length = std::max(length, o->m_events[t].count); });
    if (length > r.capacity) {
      r.entries = static_cast<ResolvedEvent*>(MemoryManager::ReAlloc(
          r.entries, static_cast<uint32_t>(sizeof(ResolvedEvent) * size_t(length)), __FILE__, __LINE__));
      r.capacity = length;
    }
    r.count = length;
    for (int32_t s = 0; s < length; ++s) r.entries[s] = ResolvedEvent{nullptr, m_index};
    // Nearest level first: a level fills only what no nearer level had.
    forEachLevel([&](const CObjectTL* o, int32_t index) {
      const EventArray& a = o->m_events[t];
      for (int32_t s = 0; s < a.count; ++s) {
        CEvent* e = a.events[s];
        if (!r.entries[s].event && e && e->m_defined) r.entries[s] = ResolvedEvent{e, index};
      }
    });
  }
  m_resolvedGeneration = g_ObjectEventGeneration;
}

bool CObjectTL::IsDescendantOf(int32_t ancestor) const {
  int32_t guard = ChainLimit();
  for (int32_t p = m_parentIndex; p >= 0 && guard > 0; --guard) {
    if (p == ancestor) return true;
    const CObjectTL* o = Object_Data(p);
    if (!o) return false;
    p = o->m_parentIndex;
  }
  return false;
}

void CObjectTL::AddInstance(CInstance* instance) {
  m_instances.Append(instance);
  CObjectTL* o = this;
  for (int32_t guard = ChainLimit(); o && guard > 0; --guard) {
    o->m_allInstances.Append(instance);
    o = o->m_parentIndex >= 0 ? Object_Data(o->m_parentIndex) : nullptr;
  }
}

void CObjectTL::RemoveInstance(CInstance* instance) {
  m_instances.RemoveFirst(instance);
  CObjectTL* o = this;
  for (int32_t guard = ChainLimit(); o && guard > 0; --guard) {
    o->m_allInstances.RemoveFirst(instance);
    o = o->m_parentIndex >= 0 ? Object_Data(o->m_parentIndex) : nullptr;
  }
}

namespace {

// The object above `o` on its chain, or null.
CObjectTL* ParentOf(const CObjectTL* o) { return o->m_parentIndex >= 0 ? Object_Data(o->m_parentIndex) : nullptr; }

// The instances of an object's all-instances list: its own and its descendants'.
std::vector<CInstance*> AllInstancesOf(const CObjectTL* o) {
  std::vector<CInstance*> all;
  all.reserve(size_t(o->m_allInstances.count));
  for (const ObjectInstanceNode* n = o->m_allInstances.first; n; n = n->next) all.push_back(n->instance);
  return all;
}

// Takes the instances out of the all-instances lists of `first` and of every object above it, one
// pass over each list.
void LeaveChainFrom(CObjectTL* first, const std::vector<CInstance*>& instances) {
  if (instances.empty()) return;
  const std::unordered_set<const CInstance*> leaving(instances.begin(), instances.end());
  CObjectTL* o = first;
  for (int32_t guard = ChainLimit(); o && guard > 0; --guard, o = ParentOf(o)) {
    ObjectInstanceList& list = o->m_allInstances;
    for (ObjectInstanceNode* n = list.first; n;) {
      ObjectInstanceNode* next = n->next;
      if (leaving.count(n->instance)) {
        (n->prev ? n->prev->next : list.first) = n->next;
        (n->next ? n->next->prev : list.last) = n->prev;
        delete n;
        list.count--;
      }
      n = next;
    }
  }
}

// Appends the instances to the all-instances lists of `first` and of every object above it.
void JoinChainFrom(CObjectTL* first, const std::vector<CInstance*>& instances) {
  CObjectTL* o = first;
  for (int32_t guard = ChainLimit(); o && guard > 0; --guard, o = ParentOf(o))
    for (CInstance* i : instances) o->m_allInstances.Append(i);
}

}  // namespace

void CObjectTL::SetParentIndex(int32_t parent) {
  // The instances this object's list holds leave the lists of the old ancestors and join those of
  // the new ones, so that no list above keeps an instance whose chain no longer passes through it.
  const std::vector<CInstance*> moving = AllInstancesOf(this);
  LeaveChainFrom(ParentOf(this), moving);
  m_parentIndex = parent;
  JoinChainFrom(ParentOf(this), moving);
}

// ---- The object table ----

void Object_InitTable() {
  if (g_objects) {
    for (CObjectTL* o : *g_objects) {
      if (!o) continue;
      Instance_ForgetObject(o);
      delete o;
    }
    g_objects->clear();
  }
  Objects();
  Sync();
  Object_FreeEventLists();
  g_objectCount = 0;
}

bool Object_Exists(int32_t index) { return Object_Data(index) != nullptr; }

const char* Object_GetName(int32_t index) {
  CObjectTL* o = Object_Data(index);
  if (!o) return "<undefined>";
  return o->m_name ? o->m_name : "";
}

int32_t Object_Find(const char* name) {
  if (!name) return -1;
  int32_t found = -1;
  ForEachInTableOrder([&](CObjectTL* o) {
    if (found < 0 && o->m_name && std::strcmp(o->m_name, name) == 0) found = o->m_index;
  });
  return found;
}

int32_t Object_Count() { return g_objectCount; }

namespace {
void PutObject(int32_t index, CObjectTL* object) {
  std::vector<CObjectTL*>& table = Objects();
  if (static_cast<size_t>(index) >= table.size()) table.resize(static_cast<size_t>(index) + 1, nullptr);
  delete table[static_cast<size_t>(index)];
  table[static_cast<size_t>(index)] = object;
  Sync();
  Object_EventsChanged();
}
}  // namespace

void Object_LinkParents() {
  Object_EventsChanged();
  if (!g_objects) return;
  for (CObjectTL* o : *g_objects) {
    if (!o) continue;
    if (o->m_parentIndex >= 0 && o->m_parentIndex < 100000) {
      if (CObjectTL* p = Object_Data(o->m_parentIndex)) o->m_parent = p;
    }
  }
}

bool Object_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  // Each entry is an offset; an object record needs at least 40 bytes, so the count is bounded.
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  g_objectCount = static_cast<int32_t>(n);
  bool ok = true;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t offset = r.U32();
    if (!r.Ok()) return false;
    if (offset == 0) continue;
    ChunkReader record(image, offset, image.length);
    auto* object = new CObjectTL(static_cast<int32_t>(i));
    if (!object->LoadFromChunk(record, g_General.formatVersion)) {
      delete object;
      ok = false;
      break;
    }
    PutObject(static_cast<int32_t>(i), object);
  }
  Object_LinkParents();
  return ok;
}

bool Object_Prepare() {
  DebugConsole->Output("Preparing %d objects:\n", g_objectCount);
  ForEachInTableOrder([](CObjectTL* o) {
    DebugConsole->Output("\tObjects %d: %s\n", o->m_index, o->m_name ? o->m_name : "");
    Code_SetEventObject(o->m_index);
    for (int32_t t = 0; t < EVENT_TYPE_COUNT; ++t) {
      for (int32_t s = 0; s < o->m_events[t].count; ++s) {
        Code_SetEvent(o->m_index, t, s);
        if (CEvent* e = o->m_events[t].events[s]) e->Compile();
      }
    }
  });
  Object_LinkParents();
  return true;
}

int32_t Object_Add() {
  const int32_t index = g_objectCount;
  auto* object = new CObjectTL(index);
  char name[40];
  std::snprintf(name, sizeof name, "__newobject%d", index);
  object->SetName(name);
  PutObject(index, object);
  g_objectCount++;
  return index;
}

void Object_ForgetPairs(int32_t index);

bool Object_Delete(int32_t index) {
  CObjectTL* o = Object_Data(index);
  if (!o) return true;
  // Instances and children keep their index; nothing may keep the record's address.
  std::vector<CInstance*> own;
  own.reserve(size_t(o->m_instances.count));
  for (int32_t n = 0; n < o->m_instances.size; ++n)
    if (CInstance* inst = o->m_instances.items[n]) own.push_back(inst);
  for (CInstance* inst : own) {
    o->RemoveInstance(inst);
    if (inst->m_object == o) inst->m_object = nullptr;
  }
  // The chains of its children end where it stood: their instances leave the lists above it.
  LeaveChainFrom(ParentOf(o), AllInstancesOf(o));
  Instance_ForgetObject(o);
  (*g_objects)[static_cast<size_t>(index)] = nullptr;
  Object_EventsChanged();
  for (CObjectTL* other : *g_objects)
    if (other && other->m_parent == o) other->m_parent = nullptr;
  Object_ForgetPairs(index);
  delete o;
  return true;
}

void Object_DeleteAll() {
  if (g_objects) {
    for (CObjectTL* o : *g_objects) delete o;
    delete g_objects;
    g_objects = nullptr;
  }
  Sync();
  Object_EventsChanged();
  g_objectCount = 0;
}

void Object_ClearAllInstanceLists() {
  if (!g_objects) return;
  for (CObjectTL* o : *g_objects) {
    if (!o) continue;
    o->m_instances.Clear();
    o->m_allInstances.Clear();
  }
}
