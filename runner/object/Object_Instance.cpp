// The instance record: construction, destruction, object lists, setters, bounding box, physics body
// and the instance-id map.
#include "object/Object_Instance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/RValue_ScriptObject.h"
#include "code/Code_Error.h"
#include "code/Code_Profiler.h"
#include "object/Object_Class.h"
#include "object/Object_Room.h"
#include "object/Object_Services.h"
#include "option/Option_Main.h"
#include "support/Support_IdMap.h"
#include "object/Object_VariableNames.h"

namespace {

// The physics world of a room, null when it has none or the room code has not said.
void* RoomWorld(const CRoom* room) {
  return room && g_RunningRoomHooks.physicsWorld ? g_RunningRoomHooks.physicsWorld(room) : nullptr;
}

// ---- The instance-id map: id -> the chain of instances entered under it (first found first) ----

// The map's order is that of a chained hash of 512 buckets keyed by id AND 511, each bucket a list
// its entries are appended to: bucket by bucket, and within a bucket in the order the entries came.
// Finding an id goes through an open-addressing map and a cache of recent answers instead, which
// stays fast where the chains grow: with 1,024 instances and more (bench_object: BM_InstanceFindIdMap
// against BM_InstanceFindBucketHash512). The entry numbers give the order.
constexpr uint32_t kMapOrderBuckets = 512;
struct MapNode {
  CInstance* instance;
  MapNode* next;
  uint64_t entered;  // when it entered the map (1 for the first entry, then on)
};
IdMap<MapNode*>* g_map = nullptr;
uint64_t g_mapEntries = 0;

// Every instance of the map in the map's order.
std::vector<CInstance*> InMapOrder() {
  struct Entry {
    uint32_t bucket;
    uint64_t entered;
    CInstance* instance;
  };
  std::vector<Entry> entries;
  if (g_map)
    g_map->ForEach([&](int32_t id, MapNode* head) {
      for (MapNode* n = head; n; n = n->next)
        entries.push_back({uint32_t(id) & (kMapOrderBuckets - 1), n->entered, n->instance});
    });
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.bucket != b.bucket ? a.bucket < b.bucket : a.entered < b.entered;
  });
  std::vector<CInstance*> all;
  all.reserve(entries.size());
  for (const Entry& e : entries) all.push_back(e.instance);
  return all;
}

IdMap<MapNode*>& Map() {
  if (!g_map) g_map = new IdMap<MapNode*>(1024);
  return *g_map;
}

// Single-precision conversion of a coordinate to an integer: to nearest (ties to even) without the
// collision tree, toward zero with it.
inline int32_t Q(float v) {
  const float r = g_GameOptions.collisionTree ? std::trunc(v) : std::nearbyint(v);
  return (r > -2147483648.0f && r < 2147483648.0f) ? static_cast<int32_t>(r) : INT32_MIN;
}

// One less, staying at the lowest value (an out-of-range edge already gave it).
inline int32_t LessOne(int32_t v) { return v == INT32_MIN ? v : v - 1; }

inline int32_t TruncF(float v) {
  return (v > -2147483648.0f && v < 2147483648.0f) ? static_cast<int32_t>(v) : INT32_MIN;
}

int32_t g_lastInstanceId = TARGET_FIRST_INSTANCE_ID;

}  // namespace

// ---- Construction and destruction ----

CInstance::CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToLists)
    : KxObjectBase(Game_InstanceSlotCount() > 0 ? Game_InstanceSlotCount() : 1, KIND_UNSET) {
  // The declared variables live in pages that stay put for the instance's life; names added at run
  // time beyond them go to the slot map. A slot map for all of them reads an instance's variables
  // several times slower (its hot ones probe a few cells past their home: bench_game's
  // BM_SnakeHotSlotsMapToPages), and the game reads instance variables on every step.
  UsePagedSlots();
  static uint64_t serials = 0;
  m_serial = ++serials;
  m_passStamp = Run_PassCounter;
  m_gatherLink.Reset();
  m_gatherLink.instance = this;
  SetObjectIndex(objectIndex, addToLists);
  i_x = i_xstart = i_xprevious = x;
  i_y = i_ystart = i_yprevious = y;
  i_id = id;
  i_imageindex = 0;
  i_imagespeed = 1;
  i_imagescalex = i_imagescaley = 1;
  i_imageangle = 0;
  i_imagealpha = 1;
  i_imageblend = 0xFFFFFF;
  i_direction = i_speed = i_friction = 0;
  i_gravitydir = 270;
  i_gravity = 0;
  i_hspeed = i_vspeed = 0;
  for (int32_t& t : i_timer) t = -1;
  i_bbox = InstanceBBox{};
  i_pathindex = -1;
  i_pathposition = i_pathpositionprevious = i_pathspeed = 0;
  i_pathscale = 1;
  i_pathorientation = 0;
  i_pathend = 0;
  i_timelineindex = -1;
  i_timelinepositionprevious = i_timelineposition = 0;
  i_timelinespeed = 1;
  i_timelinerunning = i_timelineloop = false;
  RegisterInTable();
  m_objectTag = OBJECT_TAG_INSTANCE;
  if (g_ScriptObjectServices.addInstanceProperties) g_ScriptObjectServices.addInstanceProperties(this);
}

CInstance::~CInstance() {
  if (m_object) m_object->RemoveInstance(this);
  m_object = nullptr;
  // An object change not yet relinked leaves the instance in its previous object's lists.
  if (m_previousObject) m_previousObject->RemoveInstance(this);
  m_previousObject = nullptr;
  Run_RelinkList.Remove(this);
  Run_DepthChangeList.Remove(this);
  PendingActivations.Remove(this);
  if (m_physicsBody && g_PhysicsHooks.world) g_PhysicsHooks.world->destroyBody(RoomWorld(Run_Room), this);
  m_physicsBody = nullptr;
  if (m_skeleton && g_SpriteHooks.skeletonDestroy) g_SpriteHooks.skeletonDestroy(m_skeleton);
  m_skeleton = nullptr;
  UnregisterFromTable();
  Collision_RemoveInstance(this);
  // Nothing may find the instance by its id once it is gone.
  Instance_MapRemove(this);
  if (m_gatherLink.owner) {
    m_gatherLink.prev->next = m_gatherLink.next;
    m_gatherLink.next->prev = m_gatherLink.prev;
    m_gatherLink.Reset();
  }
}

// ---- Object ----

void CInstance::SetObjectIndex(int32_t objectIndex, bool addToLists) {
  if (m_object) {
    m_object->RemoveInstance(this);
    m_object = nullptr;
  }
  i_objindex = objectIndex == -1 ? 0 : objectIndex;
  CObjectTL* o = Object_Data(objectIndex);
  if (!o) return;
  if (addToLists) o->AddInstance(this);
  TakeObjectSettings(o);
  MarkMoved();
}

void CInstance::TakeObjectSettings(CObjectTL* o) {
  m_object = o;
  i_maskindex = o->m_maskIndex;
  i_depth = static_cast<float>(o->m_depth);
  i_solid = (o->m_flags & OBJECT_FLAG_SOLID) != 0;
  i_visible = (o->m_flags & OBJECT_FLAG_VISIBLE) != 0;
  i_persistent = (o->m_flags & OBJECT_FLAG_PERSISTENT) != 0;
  SetSpriteIndex(o->m_spriteIndex);
}

void CInstance::ChangeObject(int32_t objectIndex) {
  Run_RelinkList.AddOnce(this);
  i_objindex = objectIndex;
  if (!m_previousObject) m_previousObject = m_object;
  Instance_SyncPassKey(this);
  CObjectTL* o = Object_Data(objectIndex);
  if (!o) {
    m_object = nullptr;
    return;
  }
  TakeObjectSettings(o);
  Run_DepthChangeList.AddOnce(this);
  RefreshPhysicsBody(Run_Room);
  MarkMoved();
}

void CInstance::RelinkLists() {
  if (m_previousObject) m_previousObject->RemoveInstance(this);
  m_previousObject = nullptr;
  if (m_object) m_object->AddInstance(this);
  if (i_deactivated || !Run_Room || !g_RunningRoomHooks.relinkActive) return;
  g_RunningRoomHooks.relinkActive(Run_Room, this);
}

// ---- Setters ----

void CInstance::MarkMoved() {
  m_bboxDirty = true;
  Collision_MarkDirty(this);
}

void CInstance::SetSpriteIndex(int32_t sprite) {
  i_spriteindex = sprite;
  SpriteInfo info{};
  const bool exists = Sprite_Info(sprite, &info);
  if (exists) {
    if (m_skeleton && g_SpriteHooks.skeletonDestroy) g_SpriteHooks.skeletonDestroy(m_skeleton);
    m_skeleton = nullptr;
    if (info.kind == SPRITE_KIND_SKELETON && g_SpriteHooks.skeletonCreate)
      m_skeleton = g_SpriteHooks.skeletonCreate(sprite);
  }
  const int32_t frames = exists ? info.frameCount : 0;
  if (TruncF(i_imageindex) >= frames) i_imageindex = 0;
  MarkMoved();
}

void CInstance::SetMaskIndex(int32_t mask) {
  if (mask == i_maskindex) return;
  i_maskindex = mask;
  MarkMoved();
}

void CInstance::SetPosition(float x, float y) {
  if (x == i_x && y == i_y) return;
  i_x = x;
  i_y = y;
  MarkMoved();
}

int32_t CInstance::GetAlarm(int32_t n) const { return (n >= 0 && n < INSTANCE_ALARM_COUNT) ? i_timer[n] : -1; }

void CInstance::SetAlarm(int32_t n, int32_t value) {
  if (n >= 0 && n < INSTANCE_ALARM_COUNT) i_timer[n] = value;
}

void* CInstance::GetSkeletonInstance() {
  SpriteInfo info{};
  if (!m_skeleton && Sprite_Info(i_spriteindex, &info) && info.kind == SPRITE_KIND_SKELETON &&
      g_SpriteHooks.skeletonCreate)
    m_skeleton = g_SpriteHooks.skeletonCreate(i_spriteindex);
  return m_skeleton;
}

int32_t CInstance::GetImageNumber() {
  SpriteInfo info{};
  if (!Sprite_Info(i_spriteindex, &info)) return 0;
  if (info.kind == SPRITE_KIND_SKELETON) {
    void* s = GetSkeletonInstance();
    return (s && g_SpriteHooks.skeletonFrameCount) ? g_SpriteHooks.skeletonFrameCount(s) : 0;
  }
  return info.frameCount;
}

void CInstance::SetID(int32_t id, bool updateMap) {
  if (!updateMap) {
    i_id = id;
    return;
  }
  Instance_MapRemove(this);
  i_id = id;
  Instance_MapAdd(this);
}

// ---- Bounding box ----

void CInstance::Compute_BoundingBox(bool updateTree) {
  const bool profiled = Profiler_Sampling;
  if (profiled) Profiler::Push(kProfileMarker, kMarkerComputeBoundingBox);
  const InstanceBBox old = i_bbox;
  SpriteInfo s{};
  const int32_t index = i_maskindex >= 0 ? i_maskindex : i_spriteindex;
  if (!Sprite_Info(index, &s)) {
    i_bbox.left = i_bbox.right = TruncF(i_x);
    i_bbox.top = i_bbox.bottom = TruncF(i_y);
    i_precise = false;
  } else {
    const float L = float(s.left), T = float(s.top), R = float(s.right), B = float(s.bottom);
    const float ox = float(s.xorigin), oy = float(s.yorigin);
    const float sx = i_imagescalex, sy = i_imagescaley;
    if (i_imageangle == 0.0f || std::isnan(i_imageangle)) {
      int32_t a = Q((L - ox) * sx + i_x);
      int32_t b = Q(sx * (R - L + 1.0f) + float(a));
      i_bbox.left = std::min(a, b);
      i_bbox.right = LessOne(std::max(a, b));
      a = Q((T - oy) * sy + i_y);
      b = Q(sy * (B - T + 1.0f) + float(a));
      i_bbox.top = std::min(a, b);
      i_bbox.bottom = LessOne(std::max(a, b));
    } else {
      const float x1 = (std::min(L, R) - ox) * sx, x2 = (std::max(L, R) - ox + 1.0f) * sx;
      const float y1 = (std::min(T, B) - oy) * sy, y2 = (std::max(T, B) - oy + 1.0f) * sy;
      const float theta = i_imageangle * 0.017453292f;
      const float c = std::cos(theta), sn = std::sin(theta);
      i_bbox.left = Q(std::min(c * x1, c * x2) + i_x + std::min(sn * y1, sn * y2));
      i_bbox.right = LessOne(Q(std::max(sn * y1, sn * y2) + std::max(c * x1, c * x2) + i_x));
      i_bbox.top = Q(std::min(c * y1, c * y2) - std::max(sn * x1, sn * x2) + i_y);
      i_bbox.bottom = LessOne(Q(std::max(c * y1, c * y2) - std::min(sn * x1, sn * x2) + i_y));
    }
    i_precise = s.precise;
  }
  m_bboxDirty = false;
  if (updateTree) Collision_UpdateInstance(this, old);
  if (profiled) Profiler::Pop();
}

// ---- Physics body ----

void CInstance::RefreshPhysicsBody(CRoom* room) {
  if (m_physicsBody && g_PhysicsHooks.world) g_PhysicsHooks.world->destroyBody(RoomWorld(room), this);
  if (m_object && m_object->m_usesPhysics) CreatePhysicsBody(room);
}

void CInstance::CreatePhysicsBody(CRoom* room) {
  void* world = RoomWorld(room);
  if (!m_object || !m_object->m_usesPhysics || !world) return;
  SpriteInfo sprite{};
  if (!Sprite_Info(i_spriteindex, &sprite) || !g_PhysicsHooks.world || !g_PhysicsHooks.bindFixture) return;
  const CObjectTL& o = *m_object;
  const float s = g_PhysicsHooks.world->pixelToMetre(world);
  PhysicsFixtureDesc d{};
  d.shape = o.m_shape;
  std::vector<float> points;
  if (o.m_shape == 1 || o.m_shape == 2) {
    const bool keepOrder = i_imagescalex * i_imagescaley >= 0;
    for (int32_t k = 0; k < o.m_shapePointCount; ++k) {
      const ObjectShapePoint& p = o.m_shapePoints[keepOrder ? k : o.m_shapePointCount - 1 - k];
      points.push_back(p.x * s * i_imagescalex);
      points.push_back(p.y * s * i_imagescaley);
    }
  } else if (o.m_shape == 0) {
    char message[512];
    if (o.m_shapePointCount < 2) {
      std::snprintf(message, sizeof message, "Corrupt shape data for %s\n", o.m_name ? o.m_name : "");
      Error_Show(message, false);
      return;  // no radius to read: the body gets no fixture
    }
    float k = i_imagescalex;
    if (std::fabs(i_imagescalex - i_imagescaley) >= 0.0001f) {
      std::snprintf(message, sizeof message,
                    "Image scale for physics object using circle collision should not vary across axes: %s\n",
                    o.m_name ? o.m_name : "");
      Error_Show(message, false);
      k = 1;
    }
    d.radius = s * k * o.m_shapePoints[1].x;
    d.offsetX = -o.m_shapePoints[0].x * k;
    d.offsetY = -o.m_shapePoints[0].y * k;
  }
  d.pointCount = static_cast<int32_t>(points.size() / 2);
  d.points = points.empty() ? nullptr : points.data();
  d.linearDamping = o.m_linearDamping;
  d.angularDamping = o.m_angularDamping;
  d.density = o.m_density;
  d.restitution = o.m_restitution;
  d.friction = o.m_friction;
  d.group = o.m_group;
  d.sensor = o.m_sensor;
  d.awake = o.m_awake;
  d.kinematic = o.m_kinematic;
  g_PhysicsHooks.bindFixture(world, this, d);
}

// ---- The instance-id map ----

namespace {
uint64_t g_marksPending = 0;
}
const uint64_t& Instance_MarksPending = g_marksPending;
void Instance_SetMarksPending(uint64_t count) { g_marksPending = count; }

void Instance_Mark(CInstance* instance) { instance->i_marked = true; }

InstanceFindEntry Instance_FindCache[kInstanceFindEntries] = {};
uint64_t Instance_FindEpoch = 0;

namespace {

InstanceFindEntry& FindEntry(int32_t id) {
  return Instance_FindCache[static_cast<uint32_t>(id) & (kInstanceFindEntries - 1)];
}

// Drops the kept answers that name the instance: the map finds it under the id it was entered with
// (m_findableAs while it is first) and under its own id.
void ForgetFound(CInstance* instance) {
  for (const int32_t id : {instance->m_findableAs, instance->i_id}) {
    InstanceFindEntry& e = FindEntry(id);
    if (e.instance == instance) e = InstanceFindEntry{0, nullptr};
  }
}

}  // namespace

CInstance* Instance_FindInMap(int32_t id) {
  if (!g_map) return nullptr;
  MapNode* n = g_map->Find(id);
  if (!n) return nullptr;
  FindEntry(id) = InstanceFindEntry{id, n->instance};
  return n->instance;
}

void Instance_MapAdd(CInstance* instance) {
  Instance_FindEpoch++;  // an id that named nothing may now name this instance
  IdMap<MapNode*>& map = Map();
  auto* node = new MapNode{instance, nullptr, ++g_mapEntries};
  MapNode** head = map.FindPtr(instance->i_id);
  if (!head) {
    if (!map.Insert(instance->i_id, node)) {
      delete node;  // an id that cannot be a key (-1): nothing can find it anyway
      return;
    }
    instance->m_findableAs = instance->i_id;
  } else {
    MapNode* tail = *head;
    while (tail->next) tail = tail->next;
    tail->next = node;
  }
}

void Instance_MapRemove(CInstance* instance) {
  Instance_FindEpoch++;
  ForgetFound(instance);
  if (!g_map) return;
  MapNode** head = g_map->FindPtr(instance->i_id);
  if (!head) return;
  for (MapNode** link = head; *link; link = &(*link)->next) {
    if ((*link)->instance != instance) continue;
    MapNode* dead = *link;
    if (link == head) {
      // The next of the id, if any, is the one found now.
      instance->m_findableAs = -1;
      if (dead->next) dead->next->instance->m_findableAs = instance->i_id;
    }
    *link = dead->next;
    delete dead;
    if (!*head) g_map->Remove(instance->i_id);
    return;
  }
}

std::vector<CInstance*> Instance_MapOrder() { return InMapOrder(); }

void Instance_DeleteAll() {
  if (!g_map) return;
  const std::vector<CInstance*> all = InMapOrder();
  g_map->ForEach([&](int32_t, MapNode* head) {
    for (MapNode* n = head; n;) {
      MapNode* next = n->next;
      delete n;
      n = next;
    }
  });
  g_map->Clear();
  Instance_FindEpoch++;
  for (InstanceFindEntry& e : Instance_FindCache) e = InstanceFindEntry{0, nullptr};
  for (CInstance* i : all) delete i;
}

// An object record is going away: no instance may keep its address.
void Instance_ForgetObject(CObjectTL* object) {
  if (!g_map) return;
  g_map->ForEach([&](int32_t, MapNode* head) {
    for (MapNode* n = head; n; n = n->next) {
      if (n->instance->m_object == object) n->instance->m_object = nullptr;
      if (n->instance->m_previousObject == object) n->instance->m_previousObject = nullptr;
    }
  });
}

// ---- Instance ids ----

int32_t Instance_LastId() { return g_lastInstanceId; }
void Instance_SetLastId(int32_t id) {
  g_lastInstanceId = id < TARGET_FIRST_INSTANCE_ID ? TARGET_FIRST_INSTANCE_ID : id;
}

int32_t Instance_NextId() {
  return Id_NextUnwrapped(&g_lastInstanceId, TARGET_FIRST_INSTANCE_ID,
                          [](int32_t id) { return Instance_Find(id) != nullptr; });
}
