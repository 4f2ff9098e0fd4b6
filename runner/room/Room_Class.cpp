// The room record: construction, clearing, building a template room from the file's room record,
// building a live room from another room, and the room template.
#include "room/Room_Class.h"

#include <cstring>
#include <vector>

#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "bytes/Bytes_Reader.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Camera.h"
#include "object/Object_Instance.h"
#include "object/Object_Services.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_ArrayGrowth.h"
#include "room/Collision_Pass.h"
#include "room/Layer_Core.h"
#include "room/Layer_Set.h"
#include "room/Room_Main.h"
#include "room/Room_PhysicsWorld.h"
#include "code/Code_ChunkState.h"
#include "code/Code_General.h"
#include "base/Base_Flags.h"
#include "code/Code_Log.h"
#include "script/Script_Main.h"

namespace {

// Each size is the record's field count times four bytes: 10 fields for a background, 14 for a
// view, 9 for an instance and 12 for a tile. ReadList bounds a reader to that many bytes, so a
// size must change together with the reads in LoadFromRecord.
constexpr uint32_t kBackgroundRecordSize = 40;
constexpr uint32_t kViewRecordSize = 56;
constexpr uint32_t kInstanceRecordSize = 36;
constexpr uint32_t kTileRecordSize = 48;
// Passed to ReadList as the limit for both lists. That limit keeps backgrounds[i] and views[i]
// inside their arrays, as the loading loops use the list position as the index with no further
// test.
constexpr uint32_t kRoomSlots = 8;  // backgrounds and views of a room

// The copy is bytewise, so T must be a plain record without owned pointers. The caller owns the
// result and frees it through MemoryManager. Null means nothing to copy or a failed allocation, so
// callers set their count only after testing the pointer.
template <typename T>
T* CopyArray(const T* source, int32_t count) {
  if (count <= 0 || !source) return nullptr;
  auto* copy = static_cast<T*>(MemoryManager::Alloc(uint32_t(sizeof(T) * size_t(count)), __FILE__, __LINE__, false));
  if (copy) std::memcpy(copy, source, sizeof(T) * size_t(count));
  return copy;
}

// The entries of a list at a file offset: a count, then one file offset per record. A zero entry
// offset gives a null entry. False when the list or a record lies outside the image or the list
// counts more than `limit` entries.
bool ReadList(const GameImage& image, uint32_t listOffset, uint32_t limit, uint32_t recordSize,
              std::vector<ChunkReader>& out) {
  out.clear();
  // A zero list offset means an empty list, not damage.
  if (listOffset == 0) return true;
  ChunkReader list(image, listOffset, image.length);
  const uint32_t n = list.Count(4);
  if (!list.Ok() || n > limit) return false;
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t offset = list.U32();
    // A null entry still takes its place in the output, as a reader already marked failed, so
    // positions match slot numbers. With the offsets {0, 500} the second record stays at index 1
    // and fills views[1], while views[0] keeps its defaults.
    if (offset == 0) {
      out.emplace_back();
      out.back().Fail();
      continue;
    }
    // The end is computed in 64 bits, as an offset near the top of the 32-bit range plus the
    // record size would otherwise wrap to a small number and defeat the bounds check.
    ChunkReader record(image, offset, uint64_t(offset) + recordSize);
    if (!record.Ok()) return false;
    out.push_back(record);
  }
  return list.Ok();
}

// Whether a list entry names a record (a zero offset names none).
bool Present(const ChunkReader& r) { return r.Ok(); }

bool GameHasCode() { return g_CompiledCodeMode || g_CodeChunk.present; }

// Whether a code index of a room record names a code entry (-1: no code).
bool NamesCodeEntry(int32_t index) {
  if (index == -1) return true;
  // Both sources of the count are widened to 64 bits before the comparison. With 10 entries the
  // indexes 0 to 9 pass, and negative numbers other than -1 fail.
  const int64_t count = g_CodeChunk.present ? int64_t(g_CodeChunk.count) : int64_t(Code_CompiledCount());
  return index >= 0 && index < count;
}

// The largest magnitude of a view record's positions, sizes, borders and speeds: far beyond any
// window, and small enough that sums and doubles of them stay inside 32 bits.
constexpr int32_t kMaxViewField = 1 << 24;

}  // namespace

// ---- Template ----

RoomTemplate* RoomTemplate::Create() { return new RoomTemplate(); }

// Drops one reference, and the last one frees the arrays as well, since the struct has no
// destructor to do it. A template held by a table room and the running room has refCount 2: the
// first release leaves 1 and touches nothing else. Null is accepted.
void RoomTemplate::Release(RoomTemplate* t) {
  if (!t || --t->refCount > 0) return;
  MemoryManager::Free(t->instances);
  MemoryManager::Free(t->tiles);
  delete t;
}

// ---- Construction ----

CRoom::CRoom() { Clear(); }

CRoom::~CRoom() {
  // Clear leaves the name, the template and the layer set's owner alone, so the destructor deals
  // with those itself afterwards.
  Clear();
  RoomPhysics_Destroy(physicsWorld);
  physicsWorld = nullptr;
  RoomTemplate::Release(roomTemplate);
  roomTemplate = nullptr;
  MemoryManager::Free(name);
  name = nullptr;
  Layer_FreeRoom(this);
}

void CRoom::DestroyInstances(InstanceList& list) {
  for (CInstance* i = list.first; i;) {
    // The next link is read before it is cleared and the instance deleted. Links and list tag are
    // reset first, so during its deletion the instance no longer points at neighbours or claims a
    // place in the list.
    CInstance* next = i->m_next;
    i->m_next = i->m_prev = nullptr;
    i->m_roomList = InstanceRoomList::kNone;
    delete i;
    i = next;
  }
  list = InstanceList{};
}

// ownsTemplate also survives a Clear, and CopyFrom depends on that: it clears the room first, and
// CopyTemplateFrom then reads the flag to choose between copying and sharing.
void CRoom::Clear() {
  lastTileIndex = -1;
  MemoryManager::Free(caption);
  caption = nullptr;
  speed = 30;
  width = 640;
  height = 480;
  persistent = false;
  colour = 0xC0C0C0;
  showColour = true;
  for (RoomBackground& b : backgrounds) b = RoomBackground{};
  viewsEnabled = false;
  clearViewsWithWindowColour = false;
  clearDisplayBuffer = false;
  for (RoomView& v : views) {
    // The camera must go before the view is reset, because the reset overwrites its id with -1 and
    // nothing else here remembers it. The surface id is carried across the reset.
    if (SecondGeneration && v.camera != -1) Camera_Destroy(v.camera);
    const int32_t surface = v.surfaceId;
    v = RoomView{};
    v.surfaceId = surface;
  }
  MemoryManager::Free(creationCodeText);
  creationCodeText = nullptr;
  creationCode = nullptr;
  physicsEnabled = false;
  DestroyInstances(active);
  DestroyInstances(deactivated);
  MemoryManager::Free(createdIds);
  createdIds = nullptr;
  createdCount = 0;
  FreeTiles();
  Layer_DestroyAll(this);
  // The instances are gone, so their bodies are: the world can go too.
  RoomPhysics_Destroy(physicsWorld);
  // Set to null so that a second Clear, or the destructor, does not hand over the destroyed world
  // again.
  physicsWorld = nullptr;
}

void CRoom::FreeTiles() {
  MemoryManager::Free(tiles);
  tiles = nullptr;
  tileCount = tileCapacity = 0;
  // The cached index refers to the array just freed, so it has to be dropped with it.
  lastTileIndex = -1;
}

void CRoom::SetName(const char* text) {
  // The old name is freed before the new text is copied, so the text must not point into the
  // room's current name.
  MemoryManager::Free(name);
  name = String_Dup(text);
}

void CRoom::AppendCreatedId(int32_t id) {
  auto* grown = static_cast<int32_t*>(MemoryManager::ReAllocArray(createdIds, uint64_t(createdCount) + 1,
                                                                  uint32_t(sizeof(int32_t)), __FILE__, __LINE__));
  // When growth fails the id is dropped, and the pointer and count stay as they were.
  if (!grown) return;
  createdIds = grown;
  createdIds[createdCount++] = id;
}

// ---- Building a template room from its record ----

bool CRoom::LoadFromRecord(const ChunkReader& file, uint64_t offset) {
  Clear();
  const GameImage& image = file.Image();
  ChunkReader r(image, offset, image.length);
  // Each read advances the reader, so these lines must keep the file's field order. The values
  // stay in locals until r.Ok() has confirmed that the whole record was there.
  const char* roomName = r.Text();
  const char* roomCaption = r.Text();
  const int32_t w = r.I32(), h = r.I32(), s = r.I32();
  const bool keep = r.U32() != 0;
  const uint32_t clearColour = r.U32();
  const bool show = r.U32() != 0;
  const int32_t codeIndex = r.I32();
  const uint32_t flags = r.U32();
  const uint32_t backgroundList = r.U32(), viewList = r.U32(), instanceList = r.U32(), tileList = r.U32();
  const bool physics = r.U32() != 0;
  r.Skip(16);  // the physics world's top, left, right and bottom
  const float gx = r.F32(), gy = r.F32(), scale = r.F32();
  // The top 16 bits of the flags are the record's format and the low bits are switches. For
  // example 0x00020001 is format 2 with views enabled. The layer list offset is read only from
  // format 2 on, as the last field.
  const uint32_t format = flags >> 16;
  const uint32_t layerList = format >= 2 ? r.U32() : 0;
  if (!r.Ok()) return false;

  // All four lists are validated before the first setting is stored. Instance and tile lists have
  // no count limit of their own, only the bounds of the image.
  std::vector<ChunkReader> backgroundRecords, viewRecords, instanceRecords, tileRecords;
  if (!ReadList(image, backgroundList, kRoomSlots, kBackgroundRecordSize, backgroundRecords) ||
      !ReadList(image, viewList, kRoomSlots, kViewRecordSize, viewRecords) ||
      !ReadList(image, instanceList, UINT32_MAX, kInstanceRecordSize, instanceRecords) ||
      !ReadList(image, tileList, UINT32_MAX, kTileRecordSize, tileRecords))
    return false;

  SetName(roomName);
  caption = String_Dup(roomCaption);
  width = w;
  height = h;
  speed = s;
  persistent = keep;
  colour = clearColour;
  showColour = show;
  if (GameHasCode() && !NamesCodeEntry(codeIndex)) {
    Run_Log("Room %s: its creation code %d names no code entry\n", roomName ? roomName : "", codeIndex);
    return false;
  }
  if (GameHasCode()) {
    creationCodeText = String_Dup("");
    // CodeList_Add gives a position in the indexed code list, and CodeList_Get turns it into the
    // entry. The room borrows that entry and does not free it.
    creationCode = codeIndex != -1 ? CodeList_Get(CodeList_Add(codeIndex, 0)) : nullptr;
  }
  viewsEnabled = (flags & 1) != 0;
  clearViewsWithWindowColour = (flags & 2) != 0;
  // This bit works the other way round from its two neighbours: when set, it turns clearing of the
  // display buffer off.
  clearDisplayBuffer = (flags & 4) == 0;

  physicsEnabled = false;
  if (g_General.formatVersion >= 6) {
    physicsEnabled = physics;
    gravityX = Double_ToInt32(double(gx));
    gravityY = Double_ToInt32(double(gy));
    pixelsToMetres = scale;
    if (physicsEnabled) {
      // The step rate is the game-wide speed in the second generation and the room's own speed
      // otherwise, so speed must be stored before this point.
      const float rate = SecondGeneration ? float(g_General.gameSpeed) : float(speed);
      physicsWorld = RoomPhysics_Create(pixelsToMetres, rate);
      if (physicsWorld) RoomPhysics_SetGravity(physicsWorld, float(gravityX), float(gravityY));
    }
  }

  for (size_t i = 0; i < backgroundRecords.size(); ++i) {
    ChunkReader& b = backgroundRecords[i];
    if (!Present(b)) continue;
    RoomBackground& bg = backgrounds[i];
    bg.visible = b.I32() != 0;
    bg.foreground = b.I32() != 0;
    bg.index = b.I32();
    bg.x = float(b.I32());
    bg.y = float(b.I32());
    bg.htiled = b.I32() != 0;
    bg.vtiled = b.I32() != 0;
    bg.hspeed = float(b.I32());
    bg.vspeed = float(b.I32());
    const bool stretch = b.I32() != 0;
    bg.blend = 0xFFFFFF;
    bg.alpha = 1;
    int32_t bw = 0, bh = 0;
    // A stretched background is scaled to cover the room: a 320-pixel-wide image in a
    // 640-pixel-wide room gets xscale 2. Where the size is unknown or not positive, the scale of 1
    // set by Clear remains. Width and height must already be stored.
    if (stretch && g_SpriteHooks.backgroundSize && g_SpriteHooks.backgroundSize(bg.index, &bw, &bh)) {
      if (bw > 0) bg.xscale = float(width) / float(bw);
      if (bh > 0) bg.yscale = float(height) / float(bh);
    }
  }

  for (size_t i = 0; i < viewRecords.size(); ++i) {
    ChunkReader& v = viewRecords[i];
    if (!Present(v)) continue;
    int32_t record[14];
    // The whole record is collected first, so that the range check runs before any value reaches
    // the view, and because Camera_CreateFromView takes the raw fields.
    for (int32_t& field : record) field = v.I32();
    // Positions, sizes, borders and speeds (not the followed object) within the sane range.
    for (int32_t k = 1; k <= 12; ++k) {
      if (record[k] < -kMaxViewField || record[k] > kMaxViewField) {
        Run_Log("Room %s: view %d has a value out of range (%d)\n", roomName ? roomName : "", int(i), record[k]);
        return false;
      }
    }
    RoomView& view = views[i];
    view.visible = record[0] != 0;
    view.xview = float(record[1]);
    view.yview = float(record[2]);
    view.wview = float(record[3]);
    view.hview = float(record[4]);
    view.xport = record[5];
    view.yport = record[6];
    view.wport = record[7];
    view.hport = record[8];
    view.angle = 0;
    view.hborder = record[9];
    view.vborder = record[10];
    view.hspeed = record[11];
    view.vspeed = record[12];
    view.object = record[13];
    if (SecondGeneration) view.camera = Camera_CreateFromView(record);
  }

  // This gives up only this room's reference; a running room sharing the old template keeps it
  // alive.
  RoomTemplate::Release(roomTemplate);
  roomTemplate = RoomTemplate::Create();
  ownsTemplate = false;
  roomTemplate->speed = speed;
  RoomTemplate& t = *roomTemplate;
  if (!instanceRecords.empty()) {
    // The array has space for every list entry, but only present records are counted and they are
    // packed together. Five entries with one null give space for five and an instanceCount of 4.
    t.instances = static_cast<RoomInstanceRecord*>(
        MemoryManager::Alloc(uint32_t(sizeof(RoomInstanceRecord) * instanceRecords.size()), __FILE__, __LINE__, false));
    for (ChunkReader& in : instanceRecords) {
      if (!Present(in)) continue;
      RoomInstanceRecord& d = t.instances[t.instanceCount++];
      d.x = in.I32();
      d.y = in.I32();
      d.object = in.I32();
      d.id = in.I32();
      const int32_t code = in.I32();
      if (GameHasCode() && !NamesCodeEntry(code)) {
        Run_Log("Room %s: the creation code %d of instance %d names no code entry\n", roomName ? roomName : "", code,
                d.id);
        d.creationCode = -1;
        return false;
      }
      d.xscale = in.F32();
      d.yscale = in.F32();
      d.colour = in.U32();
      d.angle = in.F32();
      // The definition keeps the position of its creation code in the indexed code list.
      d.creationCode = code != -1 ? CodeList_Add(code, 0) : -1;
    }
  }
  t.hasInstances = t.instanceCount > 0;
  t.hasTiles = tileList != 0;
  if (!tileRecords.empty()) {
    t.tiles = static_cast<RoomTileRecord*>(
        MemoryManager::Alloc(uint32_t(sizeof(RoomTileRecord) * tileRecords.size()), __FILE__, __LINE__, false));
    for (ChunkReader& tr : tileRecords) {
      if (!Present(tr)) continue;
      RoomTileRecord& d = t.tiles[t.tileCount++];
      // The pointers stand in the file's field order, so one loop reads all nine integers;
      // reordering them would swap fields silently.
      int32_t* ints[] = {&d.x, &d.y, &d.background, &d.left, &d.top, &d.width, &d.height, &d.depth, &d.id};
      for (int32_t* field : ints) *field = tr.I32();
      d.xscale = tr.F32();
      d.yscale = tr.F32();
      d.colour = tr.U32();
    }
  }

  if (format >= 2 && layerList != 0 && !Room_LoadLayers(this, file, layerList)) {
    Clear();
    return false;
  }
  return true;
}

// ---- Building a live room from another room ----

void CRoom::CopyTemplateFrom(const CRoom* source) {
  RoomTemplate* old = roomTemplate;
  const RoomTemplate* s = source->roomTemplate;
  // A room that owns its template gets its own copy of the definitions, so edits to it don't reach
  // the source. Other rooms share the source's template by taking a reference.
  if (ownsTemplate) {
    RoomTemplate* t = RoomTemplate::Create();
    t->speed = s ? s->speed : 30;
    t->hasInstances = t->hasTiles = true;
    if (s && s->hasInstances) {
      t->instances = CopyArray(s->instances, s->instanceCount);
      // The count follows the copied array, so a failed copy leaves an empty list instead of a
      // count over a null pointer.
      t->instanceCount = t->instances ? s->instanceCount : 0;
    }
    if (s && s->hasTiles) {
      t->tiles = CopyArray(s->tiles, s->tileCount);
      t->tileCount = t->tiles ? s->tileCount : 0;
    }
    roomTemplate = t;
  } else {
    roomTemplate = source->roomTemplate ? source->roomTemplate->Retain() : nullptr;
  }
  RoomTemplate::Release(old);
}

void CRoom::CopyFrom(CRoom* source, bool createInstances) {
  // Copying a room onto itself must stop before Clear, which would destroy the very data to be
  // copied.
  if (source == this) return;
  Clear();
  if (!source) return;
  caption = String_Dup(source->caption);
  width = source->width;
  height = source->height;
  speed = source->speed;
  persistent = source->persistent;
  colour = source->colour;
  showColour = source->showColour;
  creationCodeText = String_Dup(source->creationCodeText);
  creationCode = source->creationCode;
  physicsEnabled = source->physicsEnabled;
  gravityX = source->gravityX;
  gravityY = source->gravityY;
  pixelsToMetres = source->pixelsToMetres;
  for (uint32_t i = 0; i < kRoomSlots; ++i) backgrounds[i] = source->backgrounds[i];
  viewsEnabled = source->viewsEnabled;
  clearViewsWithWindowColour = source->clearViewsWithWindowColour;
  clearDisplayBuffer = source->clearDisplayBuffer;
  for (uint32_t i = 0; i < kRoomSlots; ++i) {
    views[i] = source->views[i];
    // The assignment above also copied the source's camera id. It is replaced by a clone's,
    // because Clear destroys the cameras of its own views and two rooms must not share one.
    if (SecondGeneration) views[i].camera = source->views[i].camera != -1 ? Camera_Clone(source->views[i].camera) : -1;
  }
  // The world has to exist before the instances are made, as CreatePhysicsBody is given this room.
  if (source->physicsWorld) physicsWorld = RoomPhysics_Copy(source->physicsWorld);

  CopyTemplateFrom(source);
  const RoomTemplate* t = source->roomTemplate;
  if (createInstances && t) {
    for (int32_t k = 0; k < t->instanceCount; ++k) {
      const RoomInstanceRecord& d = t->instances[k];
      if (d.object < 0) continue;
      auto* instance = new CInstance(float(d.x), float(d.y), d.id, d.object, true);
      instance->m_creationCode = CodeList_Get(d.creationCode);
      instance->SetImageScaleX(d.xscale);
      instance->SetImageScaleY(d.yscale);
      // The colour is split into blend and alpha: 0x80FFFFFF gives blend 0xFFFFFF and alpha
      // 128/255, about 0.5.
      instance->i_imageblend = d.colour & 0xFFFFFF;
      instance->i_imagealpha = float(d.colour >> 24) * (1.0f / 255.0f);
      instance->SetImageAngle(d.angle);
      Code_SetEventObject(d.object);
      instance->CreatePhysicsBody(this);
      // The layer is looked up in the source, since this room's layers were destroyed by Clear and
      // are copied only at the end.
      instance->m_layerId = Layer_FindInstanceLayer(source, d.id);
      InsertActive(instance);
      Instance_MapAdd(instance);
      Collision_AddInstance(instance);
      AppendCreatedId(d.id);
    }
    if (t->hasTiles && t->tileCount > 0) {
      // The memory is raw and no RoomTile constructor runs, so the struct's default values don't
      // apply. The loop must assign every field, and a field added to RoomTile needs a line here
      // too.
      tiles = static_cast<RoomTile*>(
          MemoryManager::Alloc(uint32_t(sizeof(RoomTile) * size_t(t->tileCount)), __FILE__, __LINE__, false));
      if (tiles) {
        for (int32_t k = 0; k < t->tileCount; ++k) {
          const RoomTileRecord& d = t->tiles[k];
          RoomTile& tile = tiles[k];
          tile.x = float(d.x);
          tile.y = float(d.y);
          tile.background = d.background;
          tile.left = d.left;
          tile.top = d.top;
          tile.width = d.width;
          tile.height = d.height;
          tile.depth = float(d.depth);
          tile.id = d.id;
          tile.xscale = d.xscale;
          tile.yscale = d.yscale;
          tile.blend = d.colour & 0xFFFFFF;
          tile.alpha = float(d.colour >> 24) * (1.0f / 255.0f);
          tile.visible = true;
        }
        tileCount = tileCapacity = t->tileCount;
      }
    }
  } else if (!createInstances && !ownsTemplate && source->tileCount > 0) {
    // Without building from the template, the source's live tiles are taken in their present
    // state, including changes made since they were created.
    tiles = CopyArray(source->tiles, source->tileCount);
    if (tiles) tileCount = tileCapacity = source->tileCount;
  }

  // The source's live instances are copied in either mode, with their ids. Walking the source in
  // list order lets InsertActive keep the order of instances at equal depth.
  for (CInstance* s = source->active.first; s; s = s->m_next) {
    auto* copy = new CInstance(s->i_x, s->i_y, s->i_id, -1, false);
    copy->CopyFrom(s, true);
    InsertActive(copy);
    Instance_MapAdd(copy);
    Collision_AddInstance(copy);
  }
  // Deactivated instances get an id map entry but are not put in the collision tree.
  for (CInstance* s = source->deactivated.first; s; s = s->m_next) {
    auto* copy = new CInstance(s->i_x, s->i_y, s->i_id, -1, false);
    copy->CopyFrom(s, false);
    AppendDeactivated(copy);
    Instance_MapAdd(copy);
  }
  Layer_CopyAll(this, source);
}

void CRoom::CreateTemplate() {
  RoomTemplate::Release(roomTemplate);
  roomTemplate = RoomTemplate::Create();
  roomTemplate->speed = 30;
  // Both lists count as existing although they are empty. With ownsTemplate set, a later CopyFrom
  // into this room copies definitions instead of sharing them.
  roomTemplate->hasInstances = roomTemplate->hasTiles = true;
  ownsTemplate = true;
}
