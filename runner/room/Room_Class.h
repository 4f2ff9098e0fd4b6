// The room record: a room's settings, its eight backgrounds and views, its template (the instance
// and tile definitions it is built from), its live instance lists and legacy tiles. Table rooms are
// templates read from the game-data file; the running room is built from one of them.
#pragma once
#include <cstdint>
#include <memory>

class CInstance;
class CCode;
class CLayer;
class ChunkReader;
class IBuffer;
struct RoomLayerSet;

struct RoomBackground {
  bool visible = false;
  bool foreground = false;
  int32_t index = -1;
  float x = 0, y = 0;
  bool htiled = true, vtiled = true;
  float hspeed = 0, vspeed = 0;
  float xscale = 1, yscale = 1;
  int32_t blend = 0xFFFFFF;
  float alpha = 1;
};

struct RoomView {
  bool visible = false;
  float xview = 0, yview = 0, wview = 640, hview = 480;
  int32_t xport = 0, yport = 0, wport = 640, hport = 480;
  float angle = 0;
  int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1;
  int32_t object = -1;
  int32_t surfaceId = -1;
  int32_t camera = -1;
};

// A doubly linked list of instances through their next and previous links.
struct InstanceList {
  CInstance* first = nullptr;
  CInstance* last = nullptr;
  int32_t count = 0;
};

// A legacy tile of the running room.
struct RoomTile {
  float x = 0, y = 0;
  int32_t background = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  float depth = 0;
  int32_t id = 0;
  float xscale = 1, yscale = 1;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;
  bool visible = true;
};

// An instance definition of a room template: the 36-byte instance record of the file. After
// loading, creationCode holds the definition's position in the indexed code list (-1: none).
struct RoomInstanceRecord {
  int32_t x, y;
  int32_t object;  // negative: no instance is made
  int32_t id;
  int32_t creationCode;
  float xscale, yscale;
  uint32_t colour;  // blend in the low 24 bits, alpha x 255 in the top 8
  float angle;
};
static_assert(sizeof(RoomInstanceRecord) == 36, "the instance record of the file is 36 bytes");

// A tile definition of a room template: the 48-byte tile record of the file.
struct RoomTileRecord {
  int32_t x, y, background, left, top, width, height, depth, id;
  float xscale, yscale;
  uint32_t colour;
};
static_assert(sizeof(RoomTileRecord) == 48, "the tile record of the file is 48 bytes");

// What a room is built from: its instance and tile definitions. Rooms made by room_add and
// room_duplicate own theirs; a room built from another shares the other's. A template lives while
// any room refers to it, so replacing a table room never pulls it from under the running room.
struct RoomTemplate {
  int32_t refCount = 1;
  int32_t speed = 30;
  bool hasInstances = false;  // the definitions exist as a list (an empty file list counts as none)
  bool hasTiles = false;
  RoomInstanceRecord* instances = nullptr;  // memory-manager arrays
  int32_t instanceCount = 0;
  RoomTileRecord* tiles = nullptr;
  int32_t tileCount = 0;

  static RoomTemplate* Create();
  RoomTemplate* Retain() {
    ++refCount;
    return this;
  }
  static void Release(RoomTemplate* t);
};

class CRoom {
 public:
  // Eight backgrounds and views at their defaults, empty lists, then Clear.
  CRoom();
  ~CRoom();
  CRoom(const CRoom&) = delete;
  CRoom& operator=(const CRoom&) = delete;

  // Back to the values of a new room: destroys both instance lists, frees the tiles and the
  // created-id list, destroys the layers and the views' cameras. Name and template stay.
  void Clear();

  // Builds a template room from the room record at a file offset. False when the record or one of
  // its lists is damaged (the room is then cleared).
  bool LoadFromRecord(const ChunkReader& image, uint64_t offset);
  // Builds a live room from a source room (null: an empty room).
  void CopyFrom(CRoom* source, bool createInstances);
  // Gives a new empty room an owned template with empty instance and tile lists.
  void CreateTemplate();

  // ---- Instance lists ----

  // Depth-ordered insertion into the active list: after the last instance whose list depth is at
  // or below the instance's depth (so equal depths keep their order), else at the front.
  void InsertActive(CInstance* instance);
  // Unlinks the instance from the list that holds it (the active or the deactivated one).
  void Unlink(CInstance* instance);
  // Appends the instance to the deactivated list.
  void AppendDeactivated(CInstance* instance);

  // A new instance joined to the room (next id, physics body, active list, id map, layer,
  // collision tree). The caller performs its Create event.
  CInstance* CreateInstance(float x, float y, int32_t object);
  CInstance* CreateInstanceAtDepth(float x, float y, float depth, int32_t object);
  // Null for a null layer.
  CInstance* CreateInstanceOnLayer(float x, float y, CLayer* layer, int32_t object);
  // Removes every marked instance of the active list; after more than 250 destructions since the
  // last call the collision tree is rebuilt instead of edited.
  void RemoveMarked();
  // Takes one instance out of its layer, the id map and its list, and deletes it.
  void RemoveInstance(CInstance* instance);
  // Moves instances between the active and deactivated lists by their deactivated flags.
  void ProcessActivations();

  // Template edits (room_instance_add, room_instance_clear, room_tile_add, room_tile_clear).
  int32_t AddInstanceDef(float x, float y, int32_t object);
  void ClearInstanceDefs();
  int32_t AddTile(int32_t background, int32_t left, int32_t top, int32_t width, int32_t height, int32_t x, int32_t y,
                  int32_t depth, float xscale, float yscale, uint32_t colour);
  void ClearTiles();

  // Live legacy tiles.
  int32_t AppendTile(const RoomTile& tile);
  int32_t FindTile(int32_t id);
  void DeleteTile(int32_t index);
  void SortTiles();
  void HideTileLayer(float depth);
  void ShowTileLayer(float depth);
  void DeleteTileLayer(float depth);
  void ShiftTileLayer(float depth, float dx, float dy);
  void SetTileLayerDepth(float depth, float newDepth);
  int32_t FindTileAt(float depth, float x, float y) const;
  void DeleteTilesAt(float depth, float x, float y);

  // ---- Saved-game state ----

  void SaveState(IBuffer* buffer);
  // Reads a record into a freshly constructed room; live for the room that becomes current.
  // False when the record is cut short (what was read stays in the room).
  bool LoadState(IBuffer* buffer, bool live);

  // ---- Fields ----

  int32_t lastTileIndex = -1;  // cache of FindTile
  char* caption = nullptr;     // owned memory-manager text, or null
  int32_t speed = 30;
  int32_t width = 640, height = 480;
  bool persistent = false;
  uint32_t colour = 0xC0C0C0;
  bool showColour = true;
  RoomBackground backgrounds[8];
  bool viewsEnabled = false;
  bool clearViewsWithWindowColour = false;
  bool clearDisplayBuffer = false;
  RoomView views[8];
  char* creationCodeText = nullptr;  // owned memory-manager text, or null
  CCode* creationCode = nullptr;     // an entry of the indexed code list (not owned), or null
  bool physicsEnabled = false;
  int32_t gravityX = 0, gravityY = 0;
  float pixelsToMetres = 0;
  InstanceList active;            // in ascending depth order
  InstanceList deactivated;       // unordered
  int32_t* createdIds = nullptr;  // ids made from the template, in creation order (memory manager)
  int32_t createdCount = 0;
  RoomTemplate* roomTemplate = nullptr;
  void* physicsWorld = nullptr;  // the room's physics world, null when none
  RoomTile* tiles = nullptr;     // memory-manager array
  int32_t tileCount = 0, tileCapacity = 0;
  char* name = nullptr;  // the room's own copy of its name (memory manager)
  bool ownsTemplate = false;
  std::unique_ptr<RoomLayerSet> layerSet;  // layers, their maps and the element cache (layer code), or null

 private:
  void FreeTiles();
  void DestroyInstances(InstanceList& list);
  void SetName(const char* text);
  void JoinNew(CInstance* instance);
  void AppendCreatedId(int32_t id);
  void CopyTemplateFrom(const CRoom* source);
  void RemoveTilesWhere(bool (*match)(const RoomTile&, float, float, float), float depth, float x, float y);
};

// The number of destruction requests since the last CRoom::RemoveMarked.
extern const int32_t& Room_DestroyedCount;
void Room_SetDestroyedCount(int32_t count);

// The event of that type and sub-number for every eligible instance of the running room's active
// list, in list order; nothing while a room change is pending.
void PerformEventAll(int32_t type, int32_t subNumber);
// What instances ask of a room record (installed as the object code's running-room hooks).
bool Room_IsPersistent(const CRoom* room);
void* Room_PhysicsWorldOf(const CRoom* room);
// After an object change: an instance in the active list moves to its depth-ordered place.
void Room_RelinkActive(CRoom* room, CInstance* instance);
