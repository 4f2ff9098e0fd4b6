// The layer records of a room in the game data, and the copying of a room's layers into the
// running room made from it.
#include <algorithm>
#include <vector>

#include "bytes/Bytes_Reader.h"
#include "room/Layer_Core.h"
#include "room/Layer_Set.h"
#include "room/Room_Class.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

// The kind decides which loader reads the payload in Room_LoadLayers. These numbers belong to the
// file and differ from LayerElementKind: a tilemap layer is 4 here, while its element is 5.
enum LayerKind : int32_t {
  kLayerKindBackground = 1,
  kLayerKindInstances = 2,
  kLayerKindAssets = 3,
  kLayerKindTilemap = 4
};

// Must match what LoadAssets consumes: seven words from x to height (28 bytes), 8 skipped, then
// two scales and a colour (12) make 48. ReadOffsets bounds each record by this size, so a changed
// reader needs a changed constant.
constexpr uint32_t kTileRecordSize = 48;
constexpr uint32_t kSpriteRecordSize = 40;

// The head of a layer's record in the room data (36 bytes), followed by the payload of its kind.
struct LayerRecord {
  const char* name;
  int32_t id, kind, depth;
  float x, y, hspeed, vspeed;
  bool visible;
};

// The fields are read in file order, which the calls must keep. Nothing is checked here: the
// caller tests r.Ok() before using the head, and r is left at the start of the payload.
LayerRecord ReadLayerRecord(ChunkReader& r) {
  LayerRecord head{};
  head.name = r.Text();
  head.id = r.I32();
  head.kind = r.I32();
  head.depth = r.I32();
  head.x = r.F32();
  head.y = r.F32();
  head.hspeed = r.F32();
  head.vspeed = r.F32();
  head.visible = r.U32() != 0;
  return head;
}

// One record of an asset layer's sprite list (kSpriteRecordSize bytes).
struct LayerSpriteRecord {
  const char* name;
  int32_t sprite, x, y;
  float xscale, yscale;
  uint32_t colour;
  float imageSpeed, imageIndex, angle;
};

LayerSpriteRecord ReadLayerSpriteRecord(ChunkReader& r) {
  LayerSpriteRecord record{};
  record.name = r.Text();
  record.sprite = r.I32();
  record.x = r.I32();
  record.y = r.I32();
  record.xscale = r.F32();
  record.yscale = r.F32();
  record.colour = r.U32();
  record.imageSpeed = r.F32();
  record.imageIndex = r.F32();
  record.angle = r.F32();
  return record;
}

// The top byte is the alpha and the low 24 bits are the blend: 0x80FF0000 gives blend 0xFF0000 and
// alpha 128/255, about 0.5.
void SplitColour(uint32_t colour, uint32_t* blend, float* alpha) {
  *blend = colour & 0xFFFFFF;
  *alpha = float(colour >> 24) * (1.0f / 255.0f);
}

// The records of a list of offsets (count, then offsets); false when the list or a record lies outside the chunk.
bool ReadOffsets(const ChunkReader& chunk, uint32_t listOffset, uint32_t recordSize, std::vector<ChunkReader>& out) {
  out.clear();
  // An offset of zero means there is no such list, which is valid and gives an empty result.
  if (listOffset == 0) return true;
  ChunkReader list = chunk.Sub(listOffset);
  const uint32_t n = list.Count(4);
  // Tested before the reserve, so that the count of a failed read never sizes the vector.
  if (!list.Ok()) return false;
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t offset = list.U32();
    // The end is computed in 64 bits so that it cannot wrap: 0xFFFFFFF0 + 48 would come out as
    // 0x20 in 32 bits and look like a small offset. A zero offset inside the list counts as
    // damage.
    ChunkReader record = chunk.Sub(offset, uint64_t(offset) + recordSize);
    if (offset == 0 || !record.Ok()) return false;
    out.push_back(record);
  }
  return list.Ok();
}

bool LoadBackground(CRoom* room, CLayer* layer, ChunkReader& r) {
  auto b = std::make_unique<LayerBackground>();
  b->visible = r.U32() != 0;
  b->foreground = r.U32() != 0;
  b->sprite = r.I32();
  b->htiled = r.U32() != 0;
  b->vtiled = r.U32() != 0;
  const bool stretch = r.U32() != 0;
  SplitColour(r.U32(), &b->blend, &b->alpha);
  b->imageIndex = r.F32();
  b->imageSpeed = r.F32();
  // Nothing has been taken from the pool yet, so a short record ends here without an element to
  // give back.
  if (!r.Ok()) return false;
  if (stretch)
    if (CSprite* s = Sprite_Data(b->sprite)) {
      // Stretching becomes a scale: a 256-pixel sprite in a room 1024 wide gets xscale 4. A
      // missing sprite or a zero size keeps the default scale of 1.
      if (s->width > 0) b->xscale = float(room->width) / float(s->width);
      if (s->height > 0) b->yscale = float(room->height) / float(s->height);
    }
  auto* e = Layer_TakeRecord<CLayerBackgroundElement>();
  e->background = std::move(b);
  e->name = layer->name;
  Layer_AddElement(room, layer, e, false);
  return true;
}

// Only the instance ids are stored; each element's instance pointer stays null until something
// binds it, and DrawElement skips such elements.
bool LoadInstances(CRoom* room, CLayer* layer, ChunkReader& r) {
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  for (uint32_t i = 0; i < n; ++i) {
    auto* e = Layer_TakeRecord<CLayerInstanceElement>();
    e->instanceId = r.I32();
    Layer_AddElement(room, layer, e, false);
  }
  return r.Ok();
}

bool LoadAssets(CRoom* room, CLayer* layer, ChunkReader& r, const ChunkReader& chunk) {
  const uint32_t tileList = r.U32(), spriteList = r.U32();
  std::vector<ChunkReader> tiles, sprites;
  // The offsets count from the start of the file chunk, not from this layer's payload. Both lists
  // are resolved before the first element is made.
  if (!r.Ok() || !ReadOffsets(chunk, tileList, kTileRecordSize, tiles) ||
      !ReadOffsets(chunk, spriteList, kSpriteRecordSize, sprites))
    return false;
  // Tiles are appended before sprites, and drawing walks the elements from first to last, so the
  // sprites of an asset layer appear over its tiles.
  for (ChunkReader& t : tiles) {
    auto* e = Layer_TakeRecord<CLayerTileElement>();
    e->x = float(t.I32());
    e->y = float(t.I32());
    e->sprite = t.I32();
    e->left = t.I32();
    e->top = t.I32();
    e->width = t.I32();
    e->height = t.I32();
    t.Skip(8);  // depth and id belong to first-generation tiles
    e->xscale = t.F32();
    e->yscale = t.F32();
    SplitColour(t.U32(), &e->blend, &e->alpha);
    Layer_AddElement(room, layer, e, false);
  }
  for (ChunkReader& s : sprites) {
    const LayerSpriteRecord record = ReadLayerSpriteRecord(s);
    auto* e = Layer_TakeRecord<CLayerSpriteElement>();
    e->name = record.name;
    e->sprite = record.sprite;
    e->x = float(record.x);
    e->y = float(record.y);
    e->xscale = record.xscale;
    e->yscale = record.yscale;
    SplitColour(record.colour, &e->blend, &e->alpha);
    e->imageSpeed = record.imageSpeed;
    e->imageIndex = record.imageIndex;
    e->angle = record.angle;
    const bool ok = s.Ok();
    // Added even when the read failed, so that the element belongs to the layer and is not left
    // without an owner.
    Layer_AddElement(room, layer, e, false);
    if (!ok) return false;
  }
  return true;
}

// The tile words are checked against what the record really holds before anything is allocated,
// and copied into an array of the element's own: they lie at whatever byte the file's offsets give,
// where reading them in place as 32-bit words could be a misaligned access.
bool LoadTilemap(CRoom* room, CLayer* layer, ChunkReader& r) {
  const int32_t tileset = r.I32(), w = r.I32(), h = r.I32();
  // Negative sizes must go before the conversion below, which would turn -1 into a huge unsigned
  // number.
  if (!r.Ok() || w < 0 || h < 0) return false;
  const uint64_t cells = uint64_t(w) * uint64_t(h);
  // Whole words only: 10 remaining bytes hold 2 cells, so a 3 × 1 map is refused.
  if (cells > r.Remaining() / 4) return false;
  auto* e = Layer_TakeRecord<CLayerTilemapElement>();
  e->tileset = tileset;
  e->width = w;
  e->height = h;
  e->name = layer->name;
  // A map without cells keeps tiles null, and Tilemap_Draw returns at once for it.
  if (cells > 0) {
    e->tiles = std::make_unique_for_overwrite<uint32_t[]>(cells);
    for (uint64_t i = 0; i < cells; ++i) e->tiles[i] = r.U32();
  }
  Layer_AddElement(room, layer, e, false);
  return r.Ok();
}

}  // namespace

bool Room_LoadLayers(CRoom* room, const ChunkReader& file, uint32_t listOffset) {
  // A room without a layer list is not damaged, so this reports success.
  if (!room || listOffset == 0) return true;
  if (!Layer_PoolsReady()) Layer_InitPools();
  ChunkReader list = file.Sub(listOffset);
  const uint32_t n = list.Count(4);
  if (!list.Ok()) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t offset = list.U32();
    if (offset == 0) continue;
    ChunkReader r = file.Sub(offset);
    const LayerRecord head = ReadLayerRecord(r);
    // -1 is the value for "no layer" in the id lookups, so no loaded layer may carry it.
    if (!r.Ok() || head.id == -1) return false;
    auto* layer = Layer_TakeRecord<CLayer>();
    layer->id = head.id;
    layer->depth = head.depth;
    layer->x = head.x;
    layer->y = head.y;
    layer->hspeed = head.hspeed;
    layer->vspeed = head.vspeed;
    layer->visible = head.visible;
    layer->name = Layer_InternName(head.name);
    // Linked first, so that a damaged payload leaves nothing behind that the room does not own.
    LayerSet_InsertByDepth(Layer_SetOf(room), layer);
    // A static maximum shared by all rooms, so it only rises here: ids 7 and then 3 leave it at 7.
    RoomLayerSet::highestLoadedId = std::max(RoomLayerSet::highestLoadedId, head.id);
    bool ok = true;
    switch (head.kind) {
      case kLayerKindBackground:
        ok = LoadBackground(room, layer, r);
        break;
      case kLayerKindInstances:
        ok = LoadInstances(room, layer, r);
        break;
      case kLayerKindAssets:
        ok = LoadAssets(room, layer, r, file);
        break;
      case kLayerKindTilemap:
        ok = LoadTilemap(room, layer, r);
        break;
      // A layer of an unknown kind stays in the room without elements, and loading goes on.
      default:
        break;
    }
    // The layers read so far, this one included, stay linked in the room after a failure.
    if (!ok) return false;
  }
  return list.Ok();
}

// ---- Copying ----

namespace {

// A record from its pool holding the fields of another of its type.
template <typename T>
T* CopyRecord(const T* source) {
  // The assignment also copies the source's id, layer and neighbour pointers, so the copy must not
  // be used as a list member before Layer_CopyAll has appended it. Types that own memory through a
  // unique_ptr cannot go through here.
  T* copy = Layer_TakeRecord<T>();
  *copy = *source;
  return copy;
}

// Returns an element not yet on any layer, or null when there is nothing to copy; the caller sets
// id, name and built flag.
CLayerElement* CopyElement(const CLayerElement* e) {
  switch (e->kind) {
    case kLayerElementBackground: {
      auto* s = static_cast<const CLayerBackgroundElement*>(e);
      if (!s->background) return nullptr;
      auto* c = Layer_TakeRecord<CLayerBackgroundElement>();
      c->background = std::make_unique<LayerBackground>(*s->background);
      return c;
    }
    case kLayerElementInstance: {
      // The source's instance pointer is left behind, so the copy starts unbound and carries just
      // the id.
      auto* c = Layer_TakeRecord<CLayerInstanceElement>();
      c->instanceId = static_cast<const CLayerInstanceElement*>(e)->instanceId;
      return c;
    }
    case kLayerElementSprite:
      return CopyRecord(static_cast<const CLayerSpriteElement*>(e));
    case kLayerElementTilemap: {
      auto* s = static_cast<const CLayerTilemapElement*>(e);
      auto* c = Layer_TakeRecord<CLayerTilemapElement>();
      c->tileset = s->tileset;
      c->x = s->x;
      c->y = s->y;
      c->width = s->width;
      c->height = s->height;
      // The mask and frame keep the record's defaults; the tile words are duplicated, so changing
      // one room's map leaves the other's alone.
      if (s->tiles) {
        const size_t cells = size_t(s->width) * size_t(s->height);
        c->tiles = std::make_unique_for_overwrite<uint32_t[]>(cells);
        std::copy(s->tiles.get(), s->tiles.get() + cells, c->tiles.get());
      }
      return c;
    }
    case kLayerElementParticleSystem: {
      auto* c = Layer_TakeRecord<CLayerParticleSystemElement>();
      // Only the index is copied: both elements then refer to the same particle system.
      c->system = static_cast<const CLayerParticleSystemElement*>(e)->system;
      return c;
    }
    case kLayerElementTile:
      return CopyRecord(static_cast<const CLayerTileElement*>(e));
    default:
      return nullptr;
  }
}

}  // namespace

void Layer_CopyAll(CRoom* destination, CRoom* source) {
  // Copying a room onto itself would destroy the layers about to be read.
  if (!destination || !source || destination == source) return;
  Layer_DestroyAll(destination);
  if (!source->layerSet) return;
  RoomLayerSet& d = Layer_SetOf(destination);
  for (const CLayer* s = source->layerSet->first; s; s = s->next) {
    auto* layer = Layer_TakeRecord<CLayer>();
    layer->id = s->id;
    layer->depth = s->depth;
    layer->x = s->x;
    layer->y = s->y;
    layer->hspeed = s->hspeed;
    layer->vspeed = s->vspeed;
    layer->visible = s->visible;
    layer->beginScript = s->beginScript;
    layer->endScript = s->endScript;
    layer->shader = s->shader;
    layer->name = s->name;
    for (const CLayerElement* e = s->first; e; e = e->next) {
      CLayerElement* c = CopyElement(e);
      if (!c) continue;
      // The source's id is kept, so an id from the room data finds the matching element in the
      // copy. Layer_AddElement would assign a new one, hence the separate append and map
      // insertion.
      c->id = e->id;
      c->built = false;
      c->name = e->name;
      LayerElement_Append(layer, c);
      d.elements.Insert(c->id, c);
    }
    // The source list is already in ascending depth order, so the layers are linked as they come,
    // without a search by depth.
    LayerSet_Link(d, layer, nullptr);
  }
}
