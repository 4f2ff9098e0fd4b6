// Room layers and their elements: backgrounds, instances, sprites, tilemaps, particle systems and
// tiles. A room keeps its layers in ascending depth order; each layer keeps its elements in drawing
// order. Layers and elements are found by id through per-room hash maps and a one-entry element
// cache.
#pragma once
#include <cstdint>
#include <memory>

#include "support/Support_FrameClock.h"

class CInstance;
class CRoom;
class ChunkReader;
struct GRRect;

enum LayerElementKind : int32_t {
  kLayerElementBackground = 1,
  kLayerElementInstance = 2,
  kLayerElementSprite = 4,
  kLayerElementTilemap = 5,
  kLayerElementParticleSystem = 6,
  kLayerElementTile = 7,
};

class CLayer;

struct CLayerElement {
  explicit CLayerElement(int32_t k) : kind(k) {}
  virtual ~CLayerElement() = default;
  int32_t kind;
  int32_t id = -1;
  bool built = false;
  const char* name = nullptr;  // never owned
  CLayer* layer = nullptr;
  CLayerElement* next = nullptr;
  CLayerElement* previous = nullptr;
};

struct LayerBackground {
  bool visible = true, foreground = false;
  int32_t sprite = -1;
  bool htiled = false, vtiled = false;
  float xscale = 1, yscale = 1;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;
  float imageIndex = 0, imageSpeed = 1;
};

struct CLayerBackgroundElement : CLayerElement {
  CLayerBackgroundElement() : CLayerElement(kLayerElementBackground) {}
  std::unique_ptr<LayerBackground> background;
};

struct CLayerInstanceElement : CLayerElement {
  CLayerInstanceElement() : CLayerElement(kLayerElementInstance) {}
  int32_t instanceId = -1;
  CInstance* instance = nullptr;  // set while bound
};

struct CLayerSpriteElement : CLayerElement {
  CLayerSpriteElement() : CLayerElement(kLayerElementSprite) {}
  int32_t sprite = -1;
  float imageIndex = 0, imageSpeed = 1, xscale = 1, yscale = 1, angle = 0;
  uint32_t blend = 0xFFFFFFFF;
  float alpha = 1, x = 0, y = 0;
};

struct CLayerTilemapElement : CLayerElement {
  CLayerTilemapElement() : CLayerElement(kLayerElementTilemap) {}
  int32_t tileset = -1;
  float x = 0, y = 0;
  int32_t width = 0, height = 0;
  int32_t frame = 0;
  std::unique_ptr<uint32_t[]> tiles;  // width × height words in row order; null: corrupted
  uint32_t mask = 0x7FFFFFFF;
};

struct CLayerParticleSystemElement : CLayerElement {
  CLayerParticleSystemElement() : CLayerElement(kLayerElementParticleSystem) {}
  int32_t system = -1;
};

struct CLayerTileElement : CLayerElement {
  CLayerTileElement() : CLayerElement(kLayerElementTile) {}
  bool visible = true;
  int32_t sprite = -1;  // a background or sprite index
  float x = 0, y = 0;
  int32_t left = 0, top = 0, width = 0, height = 0;
  float xscale = 1, yscale = 1;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;
};

class CLayer {
 public:
  int32_t id = -1;
  int32_t depth = 0;
  float x = 0, y = 0, hspeed = 0, vspeed = 0;
  bool visible = true;
  bool dynamic = false;
  const char* name = nullptr;  // a name that lives as long as the program (Layer_InternName), or null
  int32_t beginScript = -1, endScript = -1, shader = -1;
  FrameClock clock;  // the time of the layer's element animation: real time (no frame rate), reset at room start
  CLayerElement* first = nullptr;
  CLayerElement* last = nullptr;
  int32_t count = 0;
  CLayer* next = nullptr;
  CLayer* previous = nullptr;
};

// ---- Record pools ----
// Layer and element records come from one free list per record type: taken from the front and given
// back to the front, reset to their defaults. A pool that runs empty receives its growth count of new
// records, and the growth count doubles. The records stay in their pools until the program ends.
template <typename T>
struct ElementPool {
  T* first = nullptr;
  T* last = nullptr;
  int32_t count = 0;
  int32_t growth = 0;
};
// Fills the pools (32 layers; 32 background, 256 instance, 64 sprite, 32 tilemap, 32 particle-system
// and 1024 tile elements), each with that growth count, sets the tilemap global mask to 0x7FFFFFFF and
// marks the pools ready. Run when the first room's layer list is read; a record taken before that
// fills the pools alone.
void Layer_InitPools();
bool Layer_PoolsReady();
// A record with its defaults from the pool of its type (CLayer or one of the element kinds).
template <typename T>
T* Layer_TakeRecord();
// Back to the front of its pool, reset to its defaults (a background's own record and a tilemap's
// tiles are freed).
void Layer_GiveBack(CLayer* layer);
void Layer_GiveBack(CLayerElement* element);
// The pool of a record type, as it stands.
template <typename T>
const ElementPool<T>& Layer_Pool();

// Tile data words.
constexpr uint32_t kTileIndexMask = 0x7FFFF;
constexpr uint32_t kTileMirror = 0x10000000;
constexpr uint32_t kTileFlip = 0x20000000;
constexpr uint32_t kTileRotate = 0x40000000;

// ---- Layers ----
CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name);
CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth);
void Layer_Destroy(CRoom* room, int32_t id);
void Layer_DestroyAll(CRoom* room);
// Frees what the room's layer state holds; for the room's destructor.
void Layer_FreeRoom(CRoom* room);
CLayer* Layer_GetFromID(CRoom* room, int32_t id);
CLayer* Layer_FindByName(CRoom* room, const char* name);  // ignoring ASCII case
int32_t Layer_GetDepth(const CLayer* layer);
CLayer* Layer_First(const CRoom* room);
// Moves a layer to a new depth; raising it onto an equal-depth dynamic layer merges the two dynamic
// layers when merge is set.
void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth, bool merge);
// The room the layer builtins act on: the target room when one is set and exists, else the current one.
CRoom* Layer_TargetRoom();
void Layer_SetTargetRoom(int32_t index);
int32_t Layer_GetTargetRoom();
// The layer and element ids count from their start again and no target room is set (a new game in
// the same process, whose rooms hold no layer yet).
void Layer_ResetIds();

// ---- Elements ----
// Appends an element with a new id; returns the id (-1 for a null argument).
int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* element, bool prepare);
CLayerElement* Layer_FindElement(CRoom* room, int32_t id);
void Layer_ReleaseElement(CRoom* room, CLayer* layer, CLayerElement* element);
// The first instance element of a layer bound to an instance, or holding an instance id; null when none.
CLayerInstanceElement* Layer_FindInstanceElement(CLayer* layer, const CInstance* instance);
CLayerInstanceElement* Layer_FindInstanceIdElement(CLayer* layer, int32_t instanceId);
void Layer_RemoveElement(CRoom* room, int32_t id, bool destroyEmptyDynamic);
void Layer_MoveElement(CRoom* room, CLayerElement* element, CLayer* target);
// The first element of a layer (or of all layers when layer is null) named so, ignoring case.
CLayerElement* Layer_FindElementByName(CRoom* room, CLayer* layer, const char* name);

// ---- Instances and particle systems on layers ----
void Layer_AddInstance(CRoom* room, CInstance* instance);
void Layer_AddInstanceTo(CRoom* room, CLayer* layer, CInstance* instance);
void Layer_RemoveInstance(CRoom* room, CInstance* instance);
void Layer_RemoveInstanceFrom(CRoom* room, CLayer* layer, CInstance* instance);
void Layer_RemoveInstanceIdFrom(CRoom* room, CLayer* layer, int32_t instanceId);
void Layer_InstanceDepthChanged(CRoom* room, CInstance* instance);
// The id of the first layer holding an element for the instance id, -1 when none.
int32_t Layer_FindInstanceLayer(CRoom* room, int32_t instanceId);
// A new particle-system element holding no system; the caller stores the system's index in it.
CLayerParticleSystemElement* Layer_NewParticleSystemElement();
// Puts a particle-system element on the first layer of that depth (only dynamic ones, made when
// missing, when dynamicOnly); its id, or -1 with the element freed.
int32_t Layer_AddParticleSystem(CRoom* room, int32_t depth, CLayerParticleSystemElement* element, bool prepare,
                                bool dynamicOnly);
void Layer_StartRoom(CRoom* room);
void Layer_EndRoom(CRoom* room);
// Installs the layer services of the object and main-loop code (instance `layer`/`depth`, room start and end).
void Layer_InstallHooks();

// ---- Room data ----
// Builds the room's layers from the layer list at a file offset; false when the list is damaged.
bool Room_LoadLayers(CRoom* room, const ChunkReader& image, uint32_t listOffset);
void Layer_CopyAll(CRoom* destination, CRoom* source);

// ---- Per-step update and drawing ----
// While one lives, a walk over the room's layers runs: element moves and removals, layer depth
// changes and destructions, and the placing of instances on layers in that room wait, in the order
// asked for, until the outermost walk ends, so that nothing the walk reads is unlinked or freed
// under it (an instance's Draw event that sets its depth, a begin script that destroys a layer).
class LayerWalk {
 public:
  explicit LayerWalk(CRoom* room);
  ~LayerWalk();
  LayerWalk(const LayerWalk&) = delete;
  LayerWalk& operator=(const LayerWalk&) = delete;
};
void Layer_UpdateAll(CRoom* room);
bool Room_HasLayers(const CRoom* room);
void Room_DrawLayers(CRoom* room, const GRRect& view);
// The draw-event pass of a room with layers: its layers from the highest depth down, with their
// shaders and begin and end scripts, performing the event for each drawable instance element. With
// clear first, the target is cleared with the window colour just before the first instance performs
// the event; the result tells whether that happened.
bool Room_LayerEventPass(CRoom* room, int32_t type, int32_t subNumber, bool clearFirst);

// ---- Tilemaps ----
uint32_t Tilemap_GetGlobalMask();
void Tilemap_SetGlobalMask(uint32_t mask);
// Draws the cells of a tilemap that meet the view rectangle (left, top, right, bottom in room pixels)
// with the map's corner at (x, y).
void Tilemap_Draw(const GRRect& view, const CLayerTilemapElement* map, float x, float y);
// Draws every layer at one forced depth while forced.
void Layer_ForceDrawDepth(bool force, float depth);
bool Layer_IsDrawDepthForced();
float Layer_GetForcedDepth();
// The instance layer begin and end scripts run as: made when a room starts, gone at room end.
void Layer_CreateScriptInstance();
void Layer_DestroyScriptInstance();
// That instance when it has been made, else null (the script-object collector marks it).
CInstance* Layer_ScriptInstance();
// Draws one tile word of a tileset at (x, y) in a frame; false when the tileset is no background.
void Tile_Draw(int32_t tileset, uint32_t word, int32_t frame, float x, float y);
