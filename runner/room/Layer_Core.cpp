// Layers and layer elements of a room: creation, depth order, merging of dynamic layers, element
// ids and their maps, and the instances and particle systems that sit on layers.
#include "room/Layer_Core.h"

#include <strings.h>

#include <cstdlib>

#include <string>
#include <unordered_set>
#include <vector>

#include "base/Base_Truncate.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "object/Object_Services.h"
#include "platform/MemoryManager.h"
#include "room/Layer_Set.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "base/Base_Flags.h"

namespace {

int32_t g_elementIdCounter = 0;
int32_t g_layerIdCounter = 0;
int32_t g_targetRoom = -1;

RoomLayerSet& Set(CRoom* room) { return Layer_SetOf(room); }

void LinkBefore(RoomLayerSet& s, CLayer* layer, CLayer* before) {
  layer->next = before;
  layer->previous = before ? before->previous : s.last;
  if (layer->previous)
    layer->previous->next = layer;
  else
    s.first = layer;
  if (before)
    before->previous = layer;
  else
    s.last = layer;
}

void UnlinkLayer(RoomLayerSet& s, CLayer* layer) {
  if (layer->previous)
    layer->previous->next = layer->next;
  else
    s.first = layer->next;
  if (layer->next)
    layer->next->previous = layer->previous;
  else
    s.last = layer->previous;
  layer->next = layer->previous = nullptr;
}

void AppendElement(CLayer* layer, CLayerElement* e) { LayerElement_Append(layer, e); }

void UnlinkElement(CLayer* layer, CLayerElement* e) {
  if (e->previous)
    e->previous->next = e->next;
  else
    layer->first = e->next;
  if (e->next)
    e->next->previous = e->previous;
  else
    layer->last = e->previous;
  e->next = e->previous = nullptr;
  --layer->count;
}

void Unbind(CLayerElement* e) {
  e->built = false;
  if (e->kind != kLayerElementInstance) return;
  auto* ie = static_cast<CLayerInstanceElement*>(e);
  if (CInstance* i = Instance_Find(ie->instanceId)) {
    i->m_onLayer = false;
    i->m_layerId = -1;
  }
  ie->instance = nullptr;
}

void InsertByDepth(CRoom* room, CLayer* layer) { LayerSet_InsertByDepth(Set(room), layer); }

int32_t NextLayerId() {
  if (g_layerIdCounter < RoomLayerSet::highestLoadedId) g_layerIdCounter = RoomLayerSet::highestLoadedId;
  return ++g_layerIdCounter;
}

// Drops a layer's elements and the layer itself; the caller has unlinked and unmapped it.
void FreeLayer(CRoom* room, CLayer* layer) {
  while (layer->first) Layer_ReleaseElement(room, layer, layer->first);
  Layer_GiveBack(layer);
}

CLayerInstanceElement* InstanceElementOf(CLayer* layer, const CInstance* instance) {
  return Layer_FindInstanceElement(layer, instance);
}

void PlaceInstance(CRoom* room, CLayer* layer, CInstance* instance) {
  auto* e = Layer_TakeRecord<CLayerInstanceElement>();
  e->instanceId = instance->i_id;
  e->instance = instance;
  e->built = true;
  e->id = g_elementIdCounter++;
  AppendElement(layer, e);
  Set(room).elements.Insert(e->id, e);
  instance->m_layerId = layer->id;
  instance->m_onLayer = true;
}

// Takes an element off its layer and out of the maps without touching any instance.
void DropElement(CRoom* room, CLayer* layer, CLayerElement* e) {
  RoomLayerSet& s = Set(room);
  s.elements.Remove(e->id);
  if (s.cache == e) s.cache = nullptr;
  UnlinkElement(layer, e);
  Layer_GiveBack(e);
}

void DestroyIfEmptyDynamic(CRoom* room, CLayer* layer) {
  if (layer->dynamic && layer->count == 0) Layer_Destroy(room, layer->id);
}

// ---- Changes that wait for the end of a walk over the layers ----

// A change of a room's layer lists, named by ids, carried out when the walk ends.
struct PendingChange {
  void (*apply)(CRoom* room, int32_t a, int32_t b, int32_t c);
  CRoom* room;
  int32_t a, b, c;
};

int32_t g_walkDepth = 0;
CRoom* g_walkRoom = nullptr;
std::vector<PendingChange> g_pending;

// True, with the change queued, while a walk over the room's layers runs.
bool Deferred(CRoom* room, void (*apply)(CRoom*, int32_t, int32_t, int32_t), int32_t a, int32_t b = 0, int32_t c = 0) {
  if (g_walkDepth == 0 || room != g_walkRoom) return false;
  g_pending.push_back(PendingChange{apply, room, a, b, c});
  return true;
}

// Takes an instance's element off the layer it was on when the removal was asked for. The instance
// loses its layer only while it still names that layer: between the request and now it may have
// been given another one.
void RemoveInstanceLater(CRoom* room, int32_t layerId, int32_t instanceId, int32_t) {
  CLayer* layer = Layer_GetFromID(room, layerId);
  CLayerInstanceElement* e = Layer_FindInstanceIdElement(layer, instanceId);
  if (e) {
    DropElement(room, layer, e);
    DestroyIfEmptyDynamic(room, layer);
  }
  CInstance* instance = Instance_Find(instanceId);
  if (instance && instance->m_layerId == layerId && (e || instance->m_onLayer)) {
    instance->m_onLayer = false;
    instance->m_layerId = -1;
  }
}

}  // namespace

LayerWalk::LayerWalk(CRoom* room) {
  if (g_walkDepth++ == 0) g_walkRoom = room;
}

LayerWalk::~LayerWalk() {
  if (--g_walkDepth > 0) return;
  g_walkRoom = nullptr;
  // Carried out in the order asked for; none of them waits, since no walk runs now.
  std::vector<PendingChange> changes;
  changes.swap(g_pending);
  for (const PendingChange& c : changes) c.apply(c.room, c.a, c.b, c.c);
}

int32_t RoomLayerSet::highestLoadedId = 0;

RoomLayerSet::~RoomLayerSet() = default;

RoomLayerSet& Layer_SetOf(CRoom* room) {
  if (!room->layerSet) room->layerSet = std::make_unique<RoomLayerSet>();
  return *room->layerSet;
}

void LayerSet_Link(RoomLayerSet& set, CLayer* layer, CLayer* before) {
  LinkBefore(set, layer, before);
  ++set.count;
  set.layers.Insert(layer->id, layer);
}

void LayerSet_InsertByDepth(RoomLayerSet& set, CLayer* layer) {
  CLayer* before = set.first;
  while (before && before->depth <= layer->depth) before = before->next;
  LayerSet_Link(set, layer, before);
}

void LayerElement_Append(CLayer* layer, CLayerElement* e) {
  e->layer = layer;
  e->next = nullptr;
  e->previous = layer->last;
  if (layer->last)
    layer->last->next = e;
  else
    layer->first = e;
  layer->last = e;
  ++layer->count;
}

// Layer names live as long as the program, one copy of each text: the elements of a layer point at
// its name, and a merge or a move takes elements to another layer before their first layer goes.
const char* Layer_InternName(const char* name) {
  static std::unordered_set<std::string> names;
  return name ? names.insert(name).first->c_str() : nullptr;
}

// ---- Layers ----

CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name) {
  if (!room) return nullptr;
  auto* layer = Layer_TakeRecord<CLayer>();
  layer->id = NextLayerId();
  layer->depth = depth;
  layer->name = Layer_InternName(name);
  InsertByDepth(room, layer);
  return layer;
}

CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth) {
  CLayer* layer = Layer_Create(room, depth, nullptr);
  if (layer) layer->dynamic = true;
  return layer;
}

void Layer_Destroy(CRoom* room, int32_t id) {
  CLayer* layer = Layer_GetFromID(room, id);
  if (!layer) return;
  if (Deferred(
          room, [](CRoom* r, int32_t l, int32_t, int32_t) { Layer_Destroy(r, l); }, id))
    return;
  RoomLayerSet& s = Set(room);
  UnlinkLayer(s, layer);
  --s.count;
  s.layers.Remove(id);
  FreeLayer(room, layer);
}

void Layer_DestroyAll(CRoom* room) {
  if (!room || !room->layerSet) return;
  RoomLayerSet& s = *room->layerSet;
  while (CLayer* layer = s.first) {
    UnlinkLayer(s, layer);
    --s.count;
    FreeLayer(room, layer);
  }
  // The layer map is emptied in place; the element map stays as the element releases left it.
  s.layers.Clear();
  s.cache = nullptr;
}

void Layer_FreeRoom(CRoom* room) {
  if (!room) return;
  Layer_DestroyAll(room);
  room->layerSet.reset();
}

CLayer* Layer_GetFromID(CRoom* room, int32_t id) {
  if (!room || !room->layerSet) return nullptr;
  return room->layerSet->layers.Find(id);
}

CLayer* Layer_FindByName(CRoom* room, const char* name) {
  if (!room || !room->layerSet || !name) return nullptr;
  for (CLayer* l = room->layerSet->first; l; l = l->next)
    if (l->name && strcasecmp(l->name, name) == 0) return l;
  return nullptr;
}

int32_t Layer_GetDepth(const CLayer* layer) { return layer ? layer->depth : 0; }
CLayer* Layer_First(const CRoom* room) { return room && room->layerSet ? room->layerSet->first : nullptr; }

void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth, bool merge) {
  if (!room || !layer || layer->depth == depth) return;
  if (Deferred(
          room, [](CRoom* r, int32_t l, int32_t d, int32_t m) { Layer_SetDepth(r, Layer_GetFromID(r, l), d, m != 0); },
          layer->id, depth, merge))
    return;
  RoomLayerSet& s = Set(room);
  const int32_t old = layer->depth;
  layer->depth = depth;
  if (depth < old) {
    CLayer* p = layer->previous;
    while (p && p->depth >= depth) p = p->previous;
    if (p && p == layer->previous) return;
    UnlinkLayer(s, layer);
    LinkBefore(s, layer, p ? p->next : s.first);
    return;
  }
  for (CLayer* q = layer->next; q; q = q->next) {
    if (q->depth > depth) {
      if (q == layer->next) return;
      UnlinkLayer(s, layer);
      LinkBefore(s, layer, q);
      return;
    }
    if (q->depth == depth && merge && q->dynamic && layer->dynamic) {
      while (CLayerElement* e = layer->first) {
        UnlinkElement(layer, e);
        AppendElement(q, e);
        if (e->kind == kLayerElementInstance)
          if (CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance) i->m_layerId = q->id;
      }
      UnlinkLayer(s, layer);
      --s.count;
      s.layers.Remove(layer->id);
      Layer_GiveBack(layer);
      return;
    }
  }
  UnlinkLayer(s, layer);
  LinkBefore(s, layer, nullptr);
}

CRoom* Layer_TargetRoom() {
  if (g_targetRoom != -1)
    if (CRoom* r = Room_Data(g_targetRoom)) return r;
  return Run_Room;
}
void Layer_SetTargetRoom(int32_t index) { g_targetRoom = index; }
int32_t Layer_GetTargetRoom() { return g_targetRoom; }

void Layer_ResetIds() {
  g_elementIdCounter = 0;
  g_layerIdCounter = 0;
  g_targetRoom = -1;
}

// ---- Elements ----

int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* element, bool prepare) {
  if (!room || !layer || !element) return -1;
  element->id = g_elementIdCounter++;
  AppendElement(layer, element);
  Set(room).elements.Insert(element->id, element);
  if (prepare) element->built = true;
  return element->id;
}

CLayerElement* Layer_FindElement(CRoom* room, int32_t id) {
  if (!room || !room->layerSet) return nullptr;
  RoomLayerSet& s = *room->layerSet;
  if (s.cache && s.cache->id == id) return s.cache;
  CLayerElement* found = s.elements.Find(id);
  if (found) s.cache = found;
  return found;
}

void Layer_ReleaseElement(CRoom* room, CLayer* layer, CLayerElement* element) {
  if (!room || !layer || !element) return;
  if (Deferred(
          room,
          [](CRoom* r, int32_t l, int32_t id, int32_t) {
            CLayerElement* e = Layer_FindElement(r, id);
            if (e && e->layer && e->layer->id == l) Layer_ReleaseElement(r, e->layer, e);
          },
          layer->id, element->id))
    return;
  Unbind(element);
  DropElement(room, layer, element);
}

void Layer_RemoveElement(CRoom* room, int32_t id, bool destroyEmptyDynamic) {
  CLayerElement* e = Layer_FindElement(room, id);
  if (!e || !e->layer) return;
  if (Deferred(
          room, [](CRoom* r, int32_t element, int32_t flag, int32_t) { Layer_RemoveElement(r, element, flag != 0); },
          id, destroyEmptyDynamic))
    return;
  CLayer* layer = e->layer;
  Layer_ReleaseElement(room, layer, e);
  if (destroyEmptyDynamic) DestroyIfEmptyDynamic(room, layer);
}

void Layer_MoveElement(CRoom* room, CLayerElement* element, CLayer* target) {
  if (!room || !element || !target || element->layer == target) return;
  if (Deferred(
          room,
          [](CRoom* r, int32_t id, int32_t l, int32_t) {
            Layer_MoveElement(r, Layer_FindElement(r, id), Layer_GetFromID(r, l));
          },
          element->id, target->id))
    return;
  if (element->layer) UnlinkElement(element->layer, element);
  AppendElement(target, element);
  if (element->kind == kLayerElementInstance)
    if (CInstance* i = static_cast<CLayerInstanceElement*>(element)->instance) {
      i->m_layerId = target->id;
      i->m_onLayer = true;
    }
}

CLayerElement* Layer_FindElementByName(CRoom* room, CLayer* layer, const char* name) {
  if (!room || !name) return nullptr;
  for (CLayer* l = layer ? layer : Layer_First(room); l; l = layer ? nullptr : l->next)
    for (CLayerElement* e = l->first; e; e = e->next)
      if (e->name && strcasecmp(e->name, name) == 0) return e;
  return nullptr;
}

// ---- Instances ----

void Layer_AddInstance(CRoom* room, CInstance* instance) {
  if (!room || !instance || !SecondGeneration) return;
  if (Deferred(
          room, [](CRoom* r, int32_t id, int32_t, int32_t) { Layer_AddInstance(r, Instance_Find(id)); },
          instance->i_id))
    return;
  if (instance->m_onLayer) return;
  CLayer* layer = nullptr;
  if (instance->m_layerId == -1) {
    const int32_t d = Double_ToInt32(double(instance->i_depth));
    for (CLayer* l = Layer_First(room); l && !layer; l = l->next)
      if (l->dynamic && l->depth == d) layer = l;
    if (!layer) layer = Layer_CreateDynamic(room, d);
  } else {
    layer = Layer_GetFromID(room, instance->m_layerId);
  }
  if (layer) PlaceInstance(room, layer, instance);
}

void Layer_AddInstanceTo(CRoom* room, CLayer* layer, CInstance* instance) {
  if (!room || !layer || !instance) return;
  if (Deferred(
          room,
          [](CRoom* r, int32_t l, int32_t id, int32_t) {
            Layer_AddInstanceTo(r, Layer_GetFromID(r, l), Instance_Find(id));
          },
          layer->id, instance->i_id))
    return;
  if (instance->m_onLayer) return;
  PlaceInstance(room, layer, instance);
}

void Layer_RemoveInstance(CRoom* room, CInstance* instance) {
  if (!room || !instance) return;
  if (Deferred(room, RemoveInstanceLater, instance->m_layerId, instance->i_id)) return;
  if (!instance->m_onLayer) return;
  if (CLayer* layer = Layer_GetFromID(room, instance->m_layerId)) {
    Layer_RemoveInstanceFrom(room, layer, instance);
    return;
  }
  instance->m_onLayer = false;
  instance->m_layerId = -1;
}

void Layer_RemoveInstanceFrom(CRoom* room, CLayer* layer, CInstance* instance) {
  if (!room || !layer || !instance) return;
  if (Deferred(room, RemoveInstanceLater, layer->id, instance->i_id)) return;
  if (!instance->m_onLayer) return;
  CLayerInstanceElement* e = InstanceElementOf(layer, instance);
  if (!e) return;
  DropElement(room, layer, e);
  instance->m_onLayer = false;
  instance->m_layerId = -1;
  DestroyIfEmptyDynamic(room, layer);
}

void Layer_RemoveInstanceIdFrom(CRoom* room, CLayer* layer, int32_t instanceId) {
  if (!room || !layer || instanceId == -1) return;
  if (Deferred(
          room,
          [](CRoom* r, int32_t l, int32_t id, int32_t) { Layer_RemoveInstanceIdFrom(r, Layer_GetFromID(r, l), id); },
          layer->id, instanceId))
    return;
  if (CLayerInstanceElement* e = Layer_FindInstanceIdElement(layer, instanceId)) {
    DropElement(room, layer, e);
    DestroyIfEmptyDynamic(room, layer);
  }
}

CLayerInstanceElement* Layer_FindInstanceElement(CLayer* layer, const CInstance* instance) {
  for (CLayerElement* e = layer ? layer->first : nullptr; e; e = e->next)
    if (e->kind == kLayerElementInstance && static_cast<CLayerInstanceElement*>(e)->instance == instance)
      return static_cast<CLayerInstanceElement*>(e);
  return nullptr;
}

CLayerInstanceElement* Layer_FindInstanceIdElement(CLayer* layer, int32_t instanceId) {
  for (CLayerElement* e = layer ? layer->first : nullptr; e; e = e->next)
    if (e->kind == kLayerElementInstance && static_cast<CLayerInstanceElement*>(e)->instanceId == instanceId)
      return static_cast<CLayerInstanceElement*>(e);
  return nullptr;
}

void Layer_InstanceDepthChanged(CRoom* room, CInstance* instance) {
  if (!room || !instance) return;
  if (Deferred(
          room, [](CRoom* r, int32_t id, int32_t, int32_t) { Layer_InstanceDepthChanged(r, Instance_Find(id)); },
          instance->i_id))
    return;
  if (!instance->m_onLayer) return;
  CLayer* layer = Layer_GetFromID(room, instance->m_layerId);
  if (!layer) return;
  const int32_t d = Double_ToInt32(double(instance->i_depth));
  if (d == layer->depth) return;
  if (layer->count == 1 && layer->first->kind == kLayerElementInstance &&
      static_cast<CLayerInstanceElement*>(layer->first)->instance == instance) {
    Layer_SetDepth(room, layer, d, true);
    return;
  }
  Layer_RemoveInstanceFrom(room, layer, instance);
  instance->m_layerId = -1;
  Layer_AddInstance(room, instance);
}

int32_t Layer_FindInstanceLayer(CRoom* room, int32_t instanceId) {
  for (CLayer* l = Layer_First(room); l; l = l->next)
    for (CLayerElement* e = l->first; e; e = e->next)
      if (e->kind == kLayerElementInstance && static_cast<CLayerInstanceElement*>(e)->instanceId == instanceId)
        return l->id;
  return -1;
}

// ---- Particle systems ----

CLayerParticleSystemElement* Layer_NewParticleSystemElement() {
  return Layer_TakeRecord<CLayerParticleSystemElement>();
}

int32_t Layer_AddParticleSystem(CRoom* room, int32_t depth, CLayerParticleSystemElement* element, bool prepare,
                                bool dynamicOnly) {
  if (!element) return -1;
  CLayer* layer = nullptr;
  for (CLayer* l = Layer_First(room); l && !layer; l = l->next)
    if (l->depth == depth && (!dynamicOnly || l->dynamic)) layer = l;
  if (!layer && dynamicOnly) layer = Layer_CreateDynamic(room, depth);
  if (!layer) {
    Layer_GiveBack(element);
    return -1;
  }
  return Layer_AddElement(room, layer, element, prepare);
}

// ---- Room start and end ----

namespace {

void Layer_BindInstanceElement(CRoom* room, CLayer* layer, CLayerInstanceElement* e) {
  CInstance* instance = e->instanceId < 0 ? nullptr : Instance_Find(e->instanceId);
  if (!instance) return;
  if (instance->m_layerId != -1 && instance->m_onLayer) {
    // The first layer of the list with the instance's layer id (two layers of a room may share one).
    CLayer* old = Layer_First(room);
    while (old && old->id != instance->m_layerId) old = old->next;
    if (old)
      if (CLayerInstanceElement* previous = InstanceElementOf(old, instance))
        if (previous != e) DropElement(room, old, previous);
  }
  e->instance = instance;
  instance->m_layerId = layer->id;
  instance->m_onLayer = true;
  e->built = true;
}

}  // namespace

void Layer_StartRoom(CRoom* room) {
  if (!room || !SecondGeneration) return;
  for (CLayer* l = Layer_First(room); l; l = l->next) {
    l->clock.Reset();
    for (CLayerElement *e = l->first, *next = nullptr; e; e = next) {
      next = e->next;
      if (e->built) continue;
      if (e->kind == kLayerElementInstance)
        Layer_BindInstanceElement(room, l, static_cast<CLayerInstanceElement*>(e));
      else
        e->built = true;
    }
  }
  // Every instance of the instance-id map, in the map's order (the order of the instances on a
  // dynamic layer); those bound above are skipped by the on-layer test.
  for (CInstance* i : Instance_MapOrder()) Layer_AddInstance(room, i);
  Layer_CreateScriptInstance();
}

void Layer_EndRoom(CRoom* room) {
  for (CLayer* l = Layer_First(room); l; l = l->next)
    for (CLayerElement* e = l->first; e; e = e->next) Unbind(e);
  Layer_DestroyScriptInstance();
}

// ---- Services of the instance variables ----

namespace {

bool FindLayer(CRoom* room, int32_t id, bool* dynamic) {
  CLayer* layer = Layer_GetFromID(room, id);
  if (layer && dynamic) *dynamic = layer->dynamic;
  return layer != nullptr;
}

void AddInstanceElement(CRoom* room, int32_t id, CInstance* instance) {
  Layer_AddInstanceTo(room, Layer_GetFromID(room, id), instance);
}

}  // namespace

void Layer_InstallHooks() {
  g_LayerHooks.find = FindLayer;
  g_LayerHooks.removeInstance = Layer_RemoveInstance;
  g_LayerHooks.addInstanceElement = AddInstanceElement;
  g_LayerHooks.depthChanged = Layer_InstanceDepthChanged;
}

// ---- Record pools ----

namespace {

bool g_poolsReady = false;

template <typename T>
ElementPool<T> g_pool;

template <typename T>
T* NextOf(T* record) {
  return static_cast<T*>(record->next);
}

template <typename T>
void PushFront(ElementPool<T>& pool, T* record) {
  record->next = pool.first;
  pool.first = record;
  if (!pool.last) pool.last = record;
  ++pool.count;
}

template <typename T>
void Fill(ElementPool<T>& pool, int32_t n) {
  for (int32_t i = 0; i < n; ++i) PushFront(pool, new T());
}

template <typename T>
void Reset(CLayerElement* element) {
  *static_cast<T*>(element) = T();
  PushFront(g_pool<T>, static_cast<T*>(element));
}

// The clean-up of a list of layer records by its ownership mode: 0 only walks them; 1 releases each
// (its elements go back to their pools) and deletes it; 2 deletes each without releasing it; 3
// releases and then deletes each (records here are made with new, so the two freeing modes delete).
template <typename List>
void LayerList_Clear(List& list, int mode) {
  for (CLayer* layer = list.first; layer;) {
    CLayer* next = layer->next;
    if (mode == 1 || mode == 3) {
      while (CLayerElement* e = layer->first) {
        layer->first = e->next;
        Layer_GiveBack(e);
      }
    }
    if (mode != 0) delete layer;
    layer = next;
  }
  list.first = nullptr;
  list.last = nullptr;
  list.count = 0;
}

template <typename T>
void DeleteAll(ElementPool<T>& pool) {
  for (T* r = pool.first; r;) {
    T* next = NextOf(r);
    delete r;
    r = next;
  }
  pool = ElementPool<T>{};
}

void ClearPoolsAtExit() {
  LayerList_Clear(g_pool<CLayer>, 1);
  DeleteAll(g_pool<CLayerBackgroundElement>);
  DeleteAll(g_pool<CLayerInstanceElement>);
  DeleteAll(g_pool<CLayerSpriteElement>);
  DeleteAll(g_pool<CLayerTilemapElement>);
  DeleteAll(g_pool<CLayerParticleSystemElement>);
  DeleteAll(g_pool<CLayerTileElement>);
}

template <typename T>
void InitPool(int32_t n) {
  Fill(g_pool<T>, n);
  g_pool<T>.growth = n;
}

void FillPools() {
  InitPool<CLayer>(32);
  InitPool<CLayerBackgroundElement>(32);
  InitPool<CLayerInstanceElement>(256);
  InitPool<CLayerSpriteElement>(64);
  InitPool<CLayerTilemapElement>(32);
  InitPool<CLayerParticleSystemElement>(32);
  InitPool<CLayerTileElement>(1024);
  g_poolsReady = true;
  std::atexit(ClearPoolsAtExit);
}

}  // namespace

void Layer_InitPools() {
  if (g_poolsReady) return;
  FillPools();
  Tilemap_SetGlobalMask(0x7FFFFFFF);
}

bool Layer_PoolsReady() { return g_poolsReady; }

template <typename T>
T* Layer_TakeRecord() {
  // A record taken before any layer list was read: the pools are filled, and the tilemap global
  // mask, which a script may have set by now, is left as it is.
  if (!g_poolsReady) FillPools();
  ElementPool<T>& pool = g_pool<T>;
  if (pool.count == 0) {
    Fill(pool, pool.growth > 0 ? pool.growth : 1);
    pool.growth *= 2;
  }
  T* record = pool.first;
  pool.first = NextOf(record);
  if (!pool.first) pool.last = nullptr;
  --pool.count;
  record->next = nullptr;
  return record;
}

template <typename T>
const ElementPool<T>& Layer_Pool() {
  return g_pool<T>;
}

void Layer_GiveBack(CLayer* layer) {
  if (!layer) return;
  *layer = CLayer();
  PushFront(g_pool<CLayer>, layer);
}

void Layer_GiveBack(CLayerElement* element) {
  if (!element) return;
  switch (element->kind) {
    case kLayerElementBackground:
      return Reset<CLayerBackgroundElement>(element);
    case kLayerElementInstance:
      return Reset<CLayerInstanceElement>(element);
    case kLayerElementSprite:
      return Reset<CLayerSpriteElement>(element);
    case kLayerElementTilemap:
      return Reset<CLayerTilemapElement>(element);
    case kLayerElementParticleSystem:
      return Reset<CLayerParticleSystemElement>(element);
    case kLayerElementTile:
      return Reset<CLayerTileElement>(element);
    default:
      delete element;
  }
}

#define QUORRIN_LAYER_POOL(T)        \
  template T* Layer_TakeRecord<T>(); \
  template const ElementPool<T>& Layer_Pool<T>();
QUORRIN_LAYER_POOL(CLayer)
QUORRIN_LAYER_POOL(CLayerBackgroundElement)
QUORRIN_LAYER_POOL(CLayerInstanceElement)
QUORRIN_LAYER_POOL(CLayerSpriteElement)
QUORRIN_LAYER_POOL(CLayerTilemapElement)
QUORRIN_LAYER_POOL(CLayerParticleSystemElement)
QUORRIN_LAYER_POOL(CLayerTileElement)
#undef QUORRIN_LAYER_POOL
