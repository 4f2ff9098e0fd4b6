// The instance record: one live instance of an object in the running game, with its fields and
// defaults, construction and destruction, its object's instance lists, the setters that keep its
// bounding box and collision entry current, the bounding box itself, alarms, motion and paths, the
// process-wide instance-id map, copying, saved state and the debug dump.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include <cstring>
#include <new>

#include "object/Object_Base.h"

class CInstance;
class CObjectTL;
class CCode;
class CRoom;
class IBuffer;
class tagIConsole;

// An inclusive pixel rectangle.
struct InstanceBBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A link of the collision code's queues and of the with-gathering list: {next, previous, owner}. A
// link in no list points to itself.
struct InstanceLink {
  InstanceLink* next;
  InstanceLink* prev;
  void* owner;
  CInstance* instance;
  void Reset() {
    next = prev = this;
    owner = nullptr;
  }
};

constexpr int32_t INSTANCE_ALARM_COUNT = 12;

// The list of its room that holds an instance. The deactivated flag says where it will be after the
// next list pass; this says where it is, so that it is unlinked from the list it is in.
enum class InstanceRoomList : uint8_t { kNone, kActive, kDeactivated };

// Brings the pass key of the instance's entry in its object's instance array up to date with the
// record (object/Object_Class.cpp). Called whenever a field the key follows is stored: the marked
// and deactivated flags, the pass stamp and the object index.
void Instance_SyncPassKey(CInstance* instance);
// The instance that holds a flag (0: i_marked, 1: i_deactivated).
void Instance_PassFlagStored(const void* flag, int which);

// An instance flag that the pass keys follow: storing one, by value or from another flag, brings
// the instance's key and its eligibility copy up to date (and a set i_marked counts as a pending
// mark). One byte, read as a bool.
template <int Which>
class InstancePassFlag {
 public:
  constexpr InstancePassFlag(bool value = false) : m_value(value) {}
  InstancePassFlag(const InstancePassFlag&) = default;
  InstancePassFlag& operator=(bool value) {
    m_value = value;
    Instance_PassFlagStored(this, Which);
    return *this;
  }
  InstancePassFlag& operator=(const InstancePassFlag& other) { return *this = bool(other.m_value); }
  operator bool() const { return m_value; }

 private:
  bool m_value;
};
static_assert(sizeof(InstancePassFlag<0>) == 1);

class CInstance : public KxObjectBase {
 public:
  // Records start on a cache line, so that the fields the frame passes read fill as few lines as
  // they can. (The type itself asks for no more than the usual alignment: code elsewhere views
  // other objects through instance pointers.)
  static void* operator new(size_t size) { return ::operator new(size, std::align_val_t(kCacheLine)); }
  static void operator delete(void* block) { ::operator delete(block, std::align_val_t(kCacheLine)); }
  static constexpr size_t kCacheLine = 64;

  // A new instance at (x, y) with the id and object index; joins its object's lists when asked.
  CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToLists);
  ~CInstance() override;

  // Eligible for passes and selections: neither marked for destruction nor deactivated.
  // (The two flags are adjacent bytes, read as one.)
  bool IsEligible() const {
    uint16_t flags;
    std::memcpy(&flags, static_cast<const void*>(&i_marked), sizeof flags);
    return flags == 0;
  }

  void SetObjectIndex(int32_t objectIndex, bool addToLists);
  // The object pointer, mask, depth, flags and sprite of an object.
  void TakeObjectSettings(CObjectTL* object);
  void ChangeObject(int32_t objectIndex);
  void RelinkLists();
  void SetSpriteIndex(int32_t sprite);
  void SetMaskIndex(int32_t mask);
  void SetPosition(float x, float y);
  void SetImageScaleX(float v) { SetMovingField(&i_imagescalex, v); }
  void SetImageScaleY(float v) { SetMovingField(&i_imagescaley, v); }
  void SetImageAngle(float v) { SetMovingField(&i_imageangle, v); }
  int32_t GetAlarm(int32_t n) const;
  void SetAlarm(int32_t n, int32_t value);
  int32_t GetImageNumber();
  void* GetSkeletonInstance();
  void Compute_BoundingBox(bool updateTree);
  // Recomputes a stale bounding box (with tree update).
  void EnsureBoundingBox() {
    if (m_bboxDirty) Compute_BoundingBox(true);
  }
  void RefreshPhysicsBody(CRoom* room);
  void CreatePhysicsBody(CRoom* room);
  void SetID(int32_t id, bool updateMap);
  // Marks the box stale and queues the instance for the collision tree.
  void MarkMoved();
  // Stores a field of the box (scale, angle) when the value differs; a NaN counts as equal (an
  // unordered comparison).
  void SetMovingField(float* field, float v) {
    if (!(v < *field || v > *field)) return;
    *field = v;
    MarkMoved();
  }
  // hspeed and vspeed from the direction and speed, snapped; then MarkMoved.
  void ComponentsFromDirection();

  // Motion and paths.
  void SetDirection(float d);
  void SetSpeed(float s);
  void SetHSpeed(float v);
  void SetVSpeed(float v);
  void AddMotion(float direction, float speed);
  void RecomputeDirectionSpeed();
  void ApplyFrictionAndGravity();
  void StartPath(int32_t path, float speed, float scale, float orientation, bool relative, int32_t end);
  bool AdvancePath();
  void SetPathPosition(float v);
  void SetPathPositionPrevious(float v);
  void SetPathSpeed(float v) { i_pathspeed = v; }
  void SetPassStamp(uint64_t stamp) {
    m_passStamp = stamp;
    Instance_SyncPassKey(this);
  }

  // Copy, saved state, debug dump.
  void CopyFrom(CInstance* source, bool relink);
  void SaveState(IBuffer* buffer);
  void LoadState(IBuffer* buffer, bool addToLists);
  void DebugDump(tagIConsole* console);

  // Collision tests against a point, a rectangle (corners in any order), the ellipse inscribed in
  // a rectangle, a segment and another instance (room/Collision_Instance.cpp).
  bool Collision_Point(float x, float y, bool precise);
  bool Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise);
  bool Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise);
  bool Collision_Line(float x1, float y1, float x2, float y2, bool precise);
  bool Collision_Instance(CInstance* other, bool precise);

  // What the frame's passes read of every instance, together right after the base (three or four
  // cache lines): eligibility, the pass stamp, the object and the room-list link (what every
  // dispatch reads) first, then the fields of the animation, motion and timeline updates, then the
  // alarms. The rest follows in no particular order.
  InstancePassFlag<0> i_marked = false;
  InstancePassFlag<1> i_deactivated = false;  // right after i_marked (IsEligible reads both at once)
  bool i_timelinerunning = false;
  bool m_bboxDirty = true;
  int32_t i_objindex = 0;
  uint64_t m_passStamp = 0;
  CInstance* m_next = nullptr;  // room list links
  float i_x = 0, i_y = 0, i_xprevious = 0, i_yprevious = 0;
  float i_hspeed = 0, i_vspeed = 0;
  float i_speed = 0, i_friction = 0, i_gravity = 0;
  float i_imageindex = 0, i_imagespeed = 1;
  int32_t i_pathindex = -1;
  float i_pathposition = 0, i_pathpositionprevious = 0;
  int32_t i_timer[INSTANCE_ALARM_COUNT];

  bool i_visible = true, i_persistent = false;
  bool i_destroyed = false;
  bool m_roomStart = false;
  bool i_created = false;
  float i_imagescalex = 1, i_imagescaley = 1;
  float i_imageangle = 0;
  int32_t i_maskindex = -1;
  int32_t i_spriteindex = -1;  // (beside the mask: the box and the instance tests read both)
  void* m_skeleton = nullptr;  // the skeleton animation state (sprite subsystem), null when none
  // What the collision tree's bookkeeping and the collision pass read of an instance (with its
  // flags and position), on one cache line: the pass reads two lines of each moving instance and
  // of each candidate.
  int32_t i_id = 0;
  CObjectTL* m_object = nullptr;
  InstanceBBox i_bbox;
  bool i_precise = false;
  bool m_inCollisionTree = false;  // the collision tree holds an entry for the instance
  bool m_ineligible = false;       // i_marked or i_deactivated is set (kept by their stores)
  bool i_solid = false;
  int32_t m_findableAs = -1;               // the id under which the instance-id map finds it, else -1
  uint32_t m_treeEntry = 0xFFFFFFFFu;      // the number of its entry in the collision tree (all ones: none)
  int32_t m_queueIndex[3] = {-1, -1, -1};  // its places in the collision code's queues, -1: none

  void* m_physicsBody = nullptr;  // the physics body (physics subsystem), null when none
  float i_imagealpha = 1;
  uint32_t i_imageblend = 0xFFFFFF;
  bool i_timelineloop = false;
  bool m_wasOutside = false;
  float i_xstart = 0, i_ystart = 0;
  float i_direction = 0;
  float i_gravitydir = 270;
  float i_pathspeed = 0;
  float i_pathscale = 1, i_pathorientation = 0;
  int32_t i_pathend = 0;
  float i_pathxstart = 0, i_pathystart = 0;
  int32_t i_timelineindex = -1;
  float i_timelinepositionprevious = 0, i_timelineposition = 0, i_timelinespeed = 1;
  CCode* m_creationCode = nullptr;
  CObjectTL* m_previousObject = nullptr;
  int32_t m_passIndex = -1;  // the entry in its object's own-instance array, while it is in one
  int32_t m_mouseState = 2;
  int32_t m_layerId = -1;
  bool m_onLayer = false;
  InstanceRoomList m_roomList = InstanceRoomList::kNone;  // the room list that holds it (m_next, m_prev)
  CInstance* m_prev = nullptr;
  float i_depth = 0;
  float m_listDepth = 0;
  InstanceLink m_gatherLink;  // the with-gathering list
  // A number no other instance of the run is given (a later one has a greater number): an instance
  // made where a destroyed one stood, even under its id, is told apart from it.
  uint64_t m_serial = 0;
};

// Where the fields the frame passes read start: the flags, stamp and links, and the alarms.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
inline constexpr size_t kInstancePassFields = offsetof(CInstance, i_marked);
inline constexpr size_t kInstanceMotionFields = offsetof(CInstance, i_x);
inline constexpr size_t kInstanceAlarmFields = offsetof(CInstance, i_timer);
inline constexpr size_t kInstanceCollisionFields = offsetof(CInstance, i_id);
// The line the box computation and the instance tests read besides those: the scales, angle, mask,
// sprite and skeleton.
inline constexpr size_t kInstanceShapeFields = offsetof(CInstance, i_imagescalex);
static_assert(offsetof(CInstance, i_imagescalex) / CInstance::kCacheLine ==
              (offsetof(CInstance, m_skeleton) + sizeof(void*) - 1) / CInstance::kCacheLine);
static_assert(offsetof(CInstance, i_deactivated) == offsetof(CInstance, i_marked) + 1);
// Instance records start on a cache line; the collision fields share one.
static_assert(offsetof(CInstance, i_id) / CInstance::kCacheLine ==
              (offsetof(CInstance, m_queueIndex) + sizeof(CInstance::m_queueIndex) - 1) / CInstance::kCacheLine);
#pragma GCC diagnostic pop

// Asks the processor for the cache line holding a part of an instance record ahead of its use. Only
// a hint: the record is not read, so the instance may already be gone.
inline void Instance_Prefetch(const void* instance, size_t offset) {
  __builtin_prefetch(static_cast<const char*>(instance) + offset);
}

// Marks the instance for removal by the next CRoom::RemoveMarked.
void Instance_Mark(CInstance* instance);
// Marks made since the last removal walk (every store of a set i_marked counts): while there were
// none, the walk is skipped.
extern const uint64_t& Instance_MarksPending;
void Instance_SetMarksPending(uint64_t count);

// ---- The instance-id map ----

// The instance the map finds first under the id, or null. Recent answers are kept in a small
// direct-mapped table beside the map; an entry is dropped when its instance leaves the map, so a
// kept answer is always what the map would give.
struct InstanceFindEntry {
  int32_t id;
  CInstance* instance;  // null: the entry holds nothing
};
constexpr int32_t kInstanceFindEntries = 1024;
extern InstanceFindEntry Instance_FindCache[kInstanceFindEntries];
CInstance* Instance_FindInMap(int32_t id);
[[gnu::always_inline]] inline CInstance* Instance_Find(int32_t id) {
  const InstanceFindEntry& e = Instance_FindCache[static_cast<uint32_t>(id) & (kInstanceFindEntries - 1)];
  if (e.instance && e.id == id) return e.instance;
  return Instance_FindInMap(id);
}
// Changes whenever an answer of With_InstanceOfId could change: an instance enters or leaves the
// map (or all leave), or a flag that makes an instance ineligible is stored. While it holds still, an answer kept
// from an earlier step is still the answer.
extern uint64_t Instance_FindEpoch;
void Instance_MapAdd(CInstance* instance);
void Instance_MapRemove(CInstance* instance);
// Destroys every instance of the map, in the map's order, and empties it (program end).
void Instance_DeleteAll();
// Every instance of the map in the map's order: by id AND 511 (the bucket of a 512-bucket chained
// hash), and within one bucket in the order the instances entered the map; as it is when the walk
// starts.
std::vector<CInstance*> Instance_MapOrder();
// Clears every instance's pointers to an object record that is being deleted.
void Instance_ForgetObject(CObjectTL* object);

// The last instance id given; a new instance takes the next one. Ids never wrap past 2^31 into the
// negative target codes: at the top of the range they start again at 100000, skipping ids in use.
int32_t Instance_LastId();
void Instance_SetLastId(int32_t id);
int32_t Instance_NextId();
