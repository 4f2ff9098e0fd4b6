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

enum LayerKind : int32_t {
  kLayerKindBackground = 1,
  kLayerKindInstances = 2,
  kLayerKindAssets = 3,
  kLayerKindTilemap = 4
};

constexpr uint32_t kTileRecordSize = 48;
constexpr uint32_t kSpriteRecordSize = 40;

void SplitColour(uint32_t colour, uint32_t* blend, float* alpha) {
  *blend = colour & 0xFFFFFF;
  *alpha = float(colour >> 24) * (1.0f / 255.0f);
}

// The records of a list of offsets (count, then offsets); false when the list or a record lies outside the chunk.
bool ReadOffsets(const ChunkReader& chunk, uint32_t listOffset, uint32_t recordSize, std::vector<ChunkReader>& out) {
  out.clear();
  if (listOffset == 0) return true;
  ChunkReader list = chunk.Sub(listOffset);
  const uint32_t n = list.Count(4);
  if (!list.Ok()) return false;
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t offset = list.U32();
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
  if (!r.Ok()) return false;
  if (stretch)
    if (CSprite* s = Sprite_Data(b->sprite)) {
      if (s->width > 0) b->xscale = float(room->width) / float(s->width);
      if (s->height > 0) b->yscale = float(room->height) / float(s->height);
    }
  auto* e = new CLayerBackgroundElement();
  e->background = std::move(b);
  e->name = layer->name;
  Layer_AddElement(room, layer, e, false);
  return true;
}

bool LoadInstances(CRoom* room, CLayer* layer, ChunkReader& r) {
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  for (uint32_t i = 0; i < n; ++i) {
    auto* e = new CLayerInstanceElement();
    e->instanceId = r.I32();
    Layer_AddElement(room, layer, e, false);
  }
  return r.Ok();
}

bool LoadAssets(CRoom* room, CLayer* layer, ChunkReader& r, const ChunkReader& chunk) {
  const uint32_t tileList = r.U32(), spriteList = r.U32();
  std::vector<ChunkReader> tiles, sprites;
  if (!r.Ok() || !ReadOffsets(chunk, tileList, kTileRecordSize, tiles) ||
      !ReadOffsets(chunk, spriteList, kSpriteRecordSize, sprites))
    return false;
  for (ChunkReader& t : tiles) {
    auto* e = new CLayerTileElement();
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
    auto* e = new CLayerSpriteElement();
    e->name = s.Text();
    e->sprite = s.I32();
    e->x = float(s.I32());
    e->y = float(s.I32());
    e->xscale = s.F32();
    e->yscale = s.F32();
    SplitColour(s.U32(), &e->blend, &e->alpha);
    e->imageSpeed = s.F32();
    e->imageIndex = s.F32();
    e->angle = s.F32();
    const bool ok = s.Ok();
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
  if (!r.Ok() || w < 0 || h < 0) return false;
  const uint64_t cells = uint64_t(w) * uint64_t(h);
  if (cells > r.Remaining() / 4) return false;
  auto* e = new CLayerTilemapElement();
  e->tileset = tileset;
  e->width = w;
  e->height = h;
  e->name = layer->name;
  if (cells > 0) {
    e->tiles = std::make_unique_for_overwrite<uint32_t[]>(cells);
    for (uint64_t i = 0; i < cells; ++i) e->tiles[i] = r.U32();
  }
  Layer_AddElement(room, layer, e, false);
  return r.Ok();
}

}  // namespace

bool Room_LoadLayers(CRoom* room, const ChunkReader& file, uint32_t listOffset) {
  if (!room || listOffset == 0) return true;
  ChunkReader list = file.Sub(listOffset);
  const uint32_t n = list.Count(4);
  if (!list.Ok()) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t offset = list.U32();
    if (offset == 0) continue;
    ChunkReader r = file.Sub(offset);
    const char* name = r.Text();
    const int32_t id = r.I32(), kind = r.I32(), depth = r.I32();
    const float x = r.F32(), y = r.F32(), hspeed = r.F32(), vspeed = r.F32();
    const bool visible = r.U32() != 0;
    if (!r.Ok() || id == -1) return false;
    auto* layer = new CLayer();
    layer->id = id;
    layer->depth = depth;
    layer->x = x;
    layer->y = y;
    layer->hspeed = hspeed;
    layer->vspeed = vspeed;
    layer->visible = visible;
    layer->name = Layer_InternName(name);
    // Linked first, so that a damaged payload leaves nothing behind that the room does not own.
    LayerSet_InsertByDepth(Layer_SetOf(room), layer);
    RoomLayerSet::highestLoadedId = std::max(RoomLayerSet::highestLoadedId, id);
    bool ok = true;
    switch (kind) {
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
      default:
        break;
    }
    if (!ok) return false;
  }
  return list.Ok();
}

// ---- Copying ----

namespace {

CLayerElement* CopyElement(const CLayerElement* e) {
  switch (e->kind) {
    case kLayerElementBackground: {
      auto* s = static_cast<const CLayerBackgroundElement*>(e);
      if (!s->background) return nullptr;
      auto* c = new CLayerBackgroundElement();
      c->background = std::make_unique<LayerBackground>(*s->background);
      return c;
    }
    case kLayerElementInstance: {
      auto* c = new CLayerInstanceElement();
      c->instanceId = static_cast<const CLayerInstanceElement*>(e)->instanceId;
      return c;
    }
    case kLayerElementSprite:
      return new CLayerSpriteElement(*static_cast<const CLayerSpriteElement*>(e));
    case kLayerElementTilemap: {
      auto* s = static_cast<const CLayerTilemapElement*>(e);
      auto* c = new CLayerTilemapElement();
      c->tileset = s->tileset;
      c->x = s->x;
      c->y = s->y;
      c->width = s->width;
      c->height = s->height;
      if (s->tiles) {
        const size_t cells = size_t(s->width) * size_t(s->height);
        c->tiles = std::make_unique_for_overwrite<uint32_t[]>(cells);
        std::copy(s->tiles.get(), s->tiles.get() + cells, c->tiles.get());
      }
      return c;
    }
    case kLayerElementParticleSystem: {
      auto* c = new CLayerParticleSystemElement();
      c->system = static_cast<const CLayerParticleSystemElement*>(e)->system;
      return c;
    }
    case kLayerElementTile:
      return new CLayerTileElement(*static_cast<const CLayerTileElement*>(e));
    default:
      return nullptr;
  }
}

}  // namespace

void Layer_CopyAll(CRoom* destination, CRoom* source) {
  if (!destination || !source || destination == source) return;
  Layer_DestroyAll(destination);
  if (!source->layerSet) return;
  RoomLayerSet& d = Layer_SetOf(destination);
  for (const CLayer* s = source->layerSet->first; s; s = s->next) {
    auto* layer = new CLayer();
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
      c->id = e->id;
      c->built = false;
      c->name = e->name;
      LayerElement_Append(layer, c);
      d.elements.Insert(c->id, c);
    }
    LayerSet_Link(d, layer, nullptr);
  }
}
