// Object resources: the object record (`CObjectTL`) with its events, the object chunk ("OBJT"), the
// object table keyed by object index, the parent-chain event look-ups, the per-object instance
// lists, and the dispatch lists and collision pairs built when a game starts.
#pragma once
#include <cstdint>
#include <memory>

#include "bytes/Bytes_Reader.h"
#include "code/Code_CompiledCode.h"
#include "code/Code_Events.h"

class CCode;
class CInstance;

// Object flags.
enum : uint32_t {
  OBJECT_FLAG_SOLID = 0x01,
  OBJECT_FLAG_VISIBLE = 0x02,
  OBJECT_FLAG_PERSISTENT = 0x04,
  OBJECT_FLAG_COLLISION_EVENTS = 0x08,  // takes part in collision events (set by the list builder)
  OBJECT_FLAG_COLLISIONS_ENABLED = 0x10,
  OBJECT_FLAGS_DEFAULT = 0x12,
};

// One event of one object.
class CEvent {
 public:
  CEvent() = default;
  virtual ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  // Reads an action list (the part of an event record after its sub-number, or a timeline moment's
  // record) and gives the event a code entry for the code index of its first action when the game
  // has code. False for a damaged list.
  bool LoadFromChunk(ChunkReader& record);
  // Prepares the event before the game runs; nothing to do on this platform.
  bool Compile() { return true; }
  // Attaches a code entry and marks the event defined.
  void SetCode(std::unique_ptr<CCode> code);
  bool Defined() const { return m_defined; }

  std::unique_ptr<CCode> m_code;
  bool m_defined = false;  // set once code was attached; an undefined event counts as absent
  // The compiled event function the code entry runs, when it is one (the common case); dispatch
  // calls it without going through the code entry's general path.
  PFUNC_PVL m_direct = nullptr;
};

// A list of the instances of an object (own) or of it and its descendants (all).
struct ObjectInstanceNode {
  ObjectInstanceNode* next;
  ObjectInstanceNode* prev;
  CInstance* instance;
};
struct ObjectInstanceList {
  ObjectInstanceNode* first = nullptr;
  ObjectInstanceNode* last = nullptr;
  int32_t count = 0;

  void Append(CInstance* instance);
  // Removes the first node holding the instance; false when none does.
  bool RemoveFirst(CInstance* instance);
  void Clear();
};

// The own instances of an object in the order they joined, as a dense array that the frame passes
// walk by index. A removal leaves a hole (null): while a walk is in progress (ObjectInstanceWalk),
// so that the walk neither skips nor repeats an entry and never reads a freed one, and otherwise
// until the holes outnumber the instances; the holes are squeezed out then and when the outermost
// walk ends. Readers skip holes. An instance appended during a walk is reached by it
// (as with a list; the passes skip it by its pass stamp).
//
// The own-instance array of an object also keeps, beside each entry, a pass key: what a pass over
// the array tests first, so that it reads the instance record only for the instances it performs
// on. A key at most a pass's stamp says the instance is eligible, not newer than the stamp and of
// this array's object; kPassKeySkip says the entry is a hole or its instance is marked or
// deactivated; any other key says the record must be read. The instance keeps its entry's index, and
// every store of a field the key follows brings the key up to date (Instance_SyncPassKey).
constexpr uint64_t kPassKeySkip = UINT64_MAX;
constexpr uint64_t kPassKeyRecord = UINT64_MAX - 1;

struct ObjectInstanceArray {
  CInstance** items = nullptr;
  uint64_t* keys = nullptr;  // pass keys, when the array has an object
  int32_t size = 0;          // entries, holes included
  int32_t count = 0;         // instances
  int32_t capacity = 0;
  int32_t object = -1;  // the object whose own instances these are; -1: no pass keys

  void Append(CInstance* instance);
  // Removes the first entry holding the instance; false when none does.
  bool RemoveFirst(CInstance* instance);
  // Drops the holes.
  void Squeeze();
  void Clear();
  CInstance* First() const;
};

// Marks a walk over object instance arrays: while one is in progress removals leave holes.
class ObjectInstanceWalk {
 public:
  ObjectInstanceWalk() { ++s_depth; }
  ~ObjectInstanceWalk() {
    if (--s_depth == 0 && s_holes) SqueezeAll();
  }
  ObjectInstanceWalk(const ObjectInstanceWalk&) = delete;
  ObjectInstanceWalk& operator=(const ObjectInstanceWalk&) = delete;

  static bool InProgress() { return s_depth > 0; }
  static void NoteHole() { s_holes = true; }

 private:
  static void SqueezeAll();
  static int32_t s_depth;
  static bool s_holes;
};

struct ObjectShapePoint {
  float x, y;
};

// Raised whenever an event or a parent index of any object may have changed; each object rebuilds
// its resolved handlers on their first use after that.
extern uint64_t g_ObjectEventGeneration;
inline void Object_EventsChanged() { ++g_ObjectEventGeneration; }

// An object's parent index. Storing one marks every object's resolved handlers stale, so a parent
// changed by any code is seen by the next dispatch.
class ObjectParentIndex {
 public:
  explicit ObjectParentIndex(int32_t value) : m_value(value) {}
  ObjectParentIndex(const ObjectParentIndex&) = default;
  operator int32_t() const { return m_value; }
  ObjectParentIndex& operator=(int32_t value) {
    m_value = value;
    Object_EventsChanged();
    return *this;
  }
  ObjectParentIndex& operator=(const ObjectParentIndex& other) { return *this = other.m_value; }

 private:
  int32_t m_value;
};

// The handler an object runs for one (type, sub-number): its own or the nearest ancestor's, and the
// index of the object that owns it (null and the object's own index when there is none).
struct ResolvedEvent {
  CEvent* event;
  int32_t owner;
};

class CObjectTL {
 public:
  explicit CObjectTL(int32_t index);
  ~CObjectTL();
  CObjectTL(const CObjectTL&) = delete;
  CObjectTL& operator=(const CObjectTL&) = delete;

  // Restores the defaults, frees the name, destroys every event and empties both instance lists.
  void Reset();
  // Copies the name; an empty or null text leaves no name.
  void SetName(const char* name);
  // Loads the object from its record (format version from the general-information chunk). False
  // when the record is damaged.
  bool LoadFromChunk(ChunkReader& record, int32_t formatVersion);

  // The object's own defined event, or null; a bad type or sub-number reports "Invalid event
  // argument".
  CEvent* GetEvent(int32_t type, int32_t subNumber) const {
    if (static_cast<uint32_t>(type) >= uint32_t(EVENT_TYPE_COUNT) || subNumber < 0) return InvalidEvent();
    const EventArray& a = m_events[type];
    if (subNumber >= a.count) return nullptr;
    CEvent* e = a.events[subNumber];
    return (e && e->m_defined) ? e : nullptr;
  }
  // The nearest defined event on the parent chain; for collision events the other object's
  // ancestors count too.
  CEvent* GetEventRecursive(int32_t type, int32_t subNumber) const;
  bool HasEventRecursive(int32_t type, int32_t subNumber) const;
  // Whether an ancestor (not the object itself) has the index.
  bool IsDescendantOf(int32_t ancestor) const;
  // Joins the own list, and the all-instances lists of the object and every ancestor.
  void AddInstance(CInstance* instance);
  void RemoveInstance(CInstance* instance);
  // Stores another parent index and moves the instances of the object and of its descendants from
  // the all-instances lists of the old ancestors to those of the new ones (the parent link and the
  // event lists are the caller's).
  void SetParentIndex(int32_t parent);
  // The event slot (type, sub-number), enlarged on demand; the object then owns what is put there.
  CEvent*& EventSlot(int32_t type, int32_t subNumber);
  // The handler of (type, sub-number) on the parent chain from this object up (what
  // Object_FindEventOnChain finds), or null when no object of the chain has an event of that
  // sub-number. Type and sub-number must be valid. The table is rebuilt after any change.
  const ResolvedEvent* FindResolved(int32_t type, int32_t subNumber) const {
    if (m_resolvedGeneration != g_ObjectEventGeneration) ResolveEvents();
    const ResolvedArray& a = m_resolved[type];
    return static_cast<uint32_t>(subNumber) < static_cast<uint32_t>(a.count) ? &a.entries[subNumber] : nullptr;
  }

  uint32_t m_flags = OBJECT_FLAGS_DEFAULT;
  int32_t m_spriteIndex = -1;
  int32_t m_depth = 0;
  ObjectParentIndex m_parentIndex{-1};
  int32_t m_maskIndex = -1;
  char* m_name = nullptr;
  int32_t m_index;
  bool m_usesPhysics = false;
  bool m_sensor = false;
  int32_t m_shape = 0;  // 0 circle, 1 box, 2 polygon
  int32_t m_group = 0;
  float m_density = 0, m_restitution = 0, m_linearDamping = 0, m_angularDamping = 0;
  float m_friction = 0;
  bool m_awake = false, m_kinematic = false;
  int32_t m_shapePointCount = 0;
  ObjectShapePoint* m_shapePoints = nullptr;
  CObjectTL* m_parent = nullptr;
  struct EventArray {
    int32_t count = 0;
    CEvent** events = nullptr;
  } m_events[EVENT_TYPE_COUNT];
  ObjectInstanceArray m_instances;    // own instances
  ObjectInstanceList m_allInstances;  // instances of this object and of every descendant

 private:
  static CEvent* InvalidEvent();
  void FreeEvents();
  // Fills the resolved handlers from the event arrays of the parent chain.
  void ResolveEvents() const;

  // Per event type, the resolved handler of every sub-number that some object of the chain has.
  struct ResolvedArray {
    int32_t count = 0;
    int32_t capacity = 0;
    ResolvedEvent* entries = nullptr;
  };
  mutable ResolvedArray m_resolved[EVENT_TYPE_COUNT];
  mutable uint64_t m_resolvedGeneration = 0;
};

// ---- The object table ----

// Empties the object table (start of the chunk walk) and installs the services the object area
// gives values (new script objects) and timelines (the events of their moments).
void Object_InitTable();
// The chunk handler of "OBJT": (chunk data, chunk size, game-data image).
bool Object_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image);
bool Object_Prepare();
// The object table: index -> record (null for an empty index).
extern CObjectTL** g_ObjectRecords;
extern int32_t g_ObjectRecordCount;
inline CObjectTL* Object_Data(int32_t index) {
  return (static_cast<uint32_t>(index) < static_cast<uint32_t>(g_ObjectRecordCount)) ? g_ObjectRecords[index] : nullptr;
}
bool Object_Exists(int32_t index);

// The first defined (type, s) on the parent chain from the object (with that index) up, and in
// *owner the index of the object that has it. Type and sub-number must be valid. A chain longer
// than the table has a cycle (the data is not trusted) and ends the walk.
inline CEvent* Object_FindEventOnChain(const CObjectTL* o, int32_t index, int32_t type, int32_t s, int32_t* owner) {
  for (int32_t guard = g_ObjectRecordCount; o && guard >= 0; --guard) {
    const CObjectTL::EventArray& a = o->m_events[type];
    if (s < a.count) {
      CEvent* e = a.events[s];
      if (e && e->m_defined) {
        *owner = index;
        return e;
      }
    }
    index = o->m_parentIndex;
    if (index < 0) return nullptr;
    o = Object_Data(index);
  }
  return nullptr;
}
// A collision handler of the chain from the object for an ancestor of the other object, nearest
// ancestor first.
CEvent* Object_FindCollisionForAncestors(const CObjectTL* o, int32_t index, int32_t other, int32_t* owner);
const char* Object_GetName(int32_t index);
int32_t Object_Find(const char* name);
int32_t Object_Add();
bool Object_Delete(int32_t index);
void Object_DeleteAll();
void Object_ClearAllInstanceLists();
// The number of object indices (holes included, plus objects added at run time).
int32_t Object_Count();
// Sets the parent pointers from the parent indices.
void Object_LinkParents();

// The marker word of the debug overlay that sprite indices with bit 31 set feed.
extern uint32_t Object_SpriteMarker;

// ---- Dispatch lists and collision pairs ----

struct EventObjectList {
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t* objects = nullptr;
};
// The objects that have (or inherit) a handler of (type, sub-number).
const EventObjectList& Object_EventList(int32_t type, int32_t subNumber);

struct ObjectPair {
  int32_t object;
  int32_t other;
  CObjectTL* objectData;  // refreshed from the table; null once an object is deleted
  CObjectTL* otherData;
  uint8_t enabled;
};
// The collision pairs, in the order they were found: each pair of objects of which the first has
// (or inherits) a Collision event with the second or with an ancestor of it, listed once.
struct CollisionPairList {
  int32_t count = 0;
  int32_t capacity = 0;
  ObjectPair* entries = nullptr;
};
namespace object_detail {
extern CollisionPairList collisionPairs;
}  // namespace object_detail
inline const CollisionPairList& CollisionPairs = object_detail::collisionPairs;

void Object_BuildEventLists();
void Object_FreeEventLists();
