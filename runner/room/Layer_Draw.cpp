// Drawing a room's layers, their per-step update, and the drawing of tilemaps and single tiles.
#include <algorithm>
#include <cmath>
#include <vector>

#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "particle/Particle_System.h"
#include "room/Layer_Core.h"
#include "room/Layer_Set.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "base/Base_Flags.h"
#include "script/Script_Main.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

constexpr int32_t kLayerScriptEvent = 8;  // layer scripts of the drawing run as Draw events

uint32_t g_globalMask = 0x7FFFFFFF;
bool g_forceDepth = false;
float g_forcedDepth = 0;
CInstance* g_scriptInstance = nullptr;

bool Drawable(const CInstance* i) { return i && i->IsEligible() && i->i_visible; }

// Runs a layer's begin or end script as the event (layer id, type, sub-number): with the global object
// as self and other in script-object mode, otherwise with the layer-script instance, and not at all
// without one.
void Layer_RunScript(const CLayer* layer, int32_t script, int32_t type, int32_t subNumber) {
  if (script == -1 || !Script_Exists(script)) return;
  CInstance* self = ScriptObjectMode ? Script_GlobalObject() : g_scriptInstance;
  if (!self) return;
  const EventContext saved = g_EventContext;
  Code_SetEvent(layer->id, type, subNumber);
  RValue result{};
  Script_Call(script, self, self, 0, &result, nullptr);
  RValue_Free(&result);
  Code_SetEvent(saved.object, saved.type, saved.number);
}

// The layer's shader while it draws: selected when it names one, and reset afterwards.
class LayerShader {
 public:
  explicit LayerShader(const CLayer* layer) : set_(layer->shader != -1 && Shader_Exists(layer->shader)) {
    if (set_) Shader_Select(Shader_Get(layer->shader));
  }
  ~LayerShader() {
    if (set_) Shader_Select(nullptr);
  }
  LayerShader(const LayerShader&) = delete;
  LayerShader& operator=(const LayerShader&) = delete;

 private:
  bool set_;
};

// The texture of a tileset and the place of its tile grid in texture space. A tileset on a trimmed
// texture-page entry does not map its grid linearly onto the page: it is not batched, and its tiles
// are drawn one by one through the background's part drawing.
struct TileGrid {
  TextureRecord* texture = nullptr;
  float ou = 0, ov = 0, su = 0, sv = 0, tu = 0, tv = 0;
  bool batched = true;
};

bool Tileset_GetTexCoords(const CBackground* b, TileGrid* g) {
  if (!b || b->tileWidth <= 0 || b->tileHeight <= 0 || b->tileColumns <= 0 || b->framesPerTile <= 0) return false;
  float du, dv, sx = 1, sy = 1, px = 0, py = 0;
  if (const KxTPageEntry* e = b->GetEntry()) {
    TexturePage* page = GR_Texture_Get_Page(e->texturePage);
    if (!page || !page->texture) return false;
    if (e->xOffset != 0 || e->yOffset != 0 || e->cropWidth != e->frameWidth || e->cropHeight != e->frameHeight ||
        e->cropWidth <= 0 || e->cropHeight <= 0) {
      g->batched = false;
      return true;
    }
    du = page->texelWidth;
    dv = page->texelHeight;
    sx = float(e->width) / float(e->cropWidth);
    sy = float(e->height) / float(e->cropHeight);
    px = float(e->x) * du;
    py = float(e->y) * dv;
    g->texture = page->texture;
  } else {
    TexturePage* page = GR_Texture_Get_Page(b->GetTextureId());
    if (!page || !page->texture || b->width <= 0 || b->height <= 0) return false;
    du = 1.0f / float(b->width);
    dv = 1.0f / float(b->height);
    g->texture = page->texture;
  }
  g->su = float(b->tileWidth) * du * sx;
  g->sv = float(b->tileHeight) * dv * sy;
  g->ou = px + float(b->tileBorderX) * du * sx;
  g->ov = py + float(b->tileBorderY) * dv * sy;
  g->tu = 2.0f * float(b->tileBorderX) * du * sx + g->su;
  g->tv = 2.0f * float(b->tileBorderY) * dv * sy + g->sv;
  return true;
}

// The picture of a tile word in a frame; 0 (nothing drawn) for the empty tile and for an index at or
// past the tileset's tile count.
uint32_t PictureOf(const CBackground* b, uint32_t word, int32_t frame) {
  const uint32_t index = word & kTileIndexMask;
  if (index == 0 || int64_t(index) >= int64_t(b->tileCount) || !b->tileFrames) return 0;
  return b->tileFrames[int64_t(index) * b->framesPerTile + frame];
}

// The top-left texture corner of a picture.
void PictureCorner(const CBackground* b, const TileGrid& g, uint32_t picture, float* u, float* v) {
  const uint32_t columns = uint32_t(b->tileColumns);
  *u = float(picture % columns) * g.tu + g.ou;
  *v = float(picture / columns) * g.tv + g.ov;
}

// Six vertices of a tile quad with its picture's texture corner (u, v) and the word's transforms.
inline void WriteQuad(Vertex24* __restrict q, float su, float sv, uint32_t word, float u, float v, float x0, float y0,
                      float x1, float y1, float z) {
  const bool mirror = (word & kTileMirror) != 0, flip = (word & kTileFlip) != 0, rotate = (word & kTileRotate) != 0;
  const float left = mirror ? u + su : u, right = mirror ? u : u + su;
  const float top = flip ? v + sv : v, bottom = flip ? v : v + sv;
  // Texture corners of the screen corners top-left, top-right, bottom-left, bottom-right.
  const float tlU = left, tlV = rotate ? bottom : top, trU = rotate ? left : right, trV = top;
  const float blU = rotate ? right : left, blV = bottom, brU = right, brV = rotate ? top : bottom;
  constexpr uint32_t kWhite = 0xFFFFFFFFu;
  q[0] = Vertex24{x0, y0, z, kWhite, tlU, tlV};
  q[1] = Vertex24{x1, y0, z, kWhite, trU, trV};
  q[2] = Vertex24{x0, y1, z, kWhite, blU, blV};
  q[3] = Vertex24{x0, y1, z, kWhite, blU, blV};
  q[4] = Vertex24{x1, y0, z, kWhite, trU, trV};
  q[5] = Vertex24{x1, y1, z, kWhite, brU, brV};
}

// Texture corners of the tiles of one frame, by tile index; a negative u marks a tile that draws
// nothing (the empty tile, picture 0).
struct FrameCorners {
  std::vector<float> uv;  // 2 per tile
  void Build(const CBackground* b, const TileGrid& g, int32_t frame) {
    uv.assign(size_t(b->tileCount) * 2, -1.0f);
    for (int32_t index = 1; index < b->tileCount; ++index) {
      const uint32_t picture = b->tileFrames[int64_t(index) * b->framesPerTile + frame];
      if (picture != 0) PictureCorner(b, g, picture, &uv[size_t(index) * 2], &uv[size_t(index) * 2 + 1]);
    }
  }
};

// One picture of a tileset drawn through the background's part drawing with its top-left corner at
// (x, y) and the word's transforms: the picture's rectangle of the tileset image (the page entry
// maps it past any trimming), reflected by negative scales and turned a quarter for rotation, with
// the corner moved back to (x, y).
void DrawPicture(CBackground* b, uint32_t picture, uint32_t word, float x, float y) {
  const uint32_t columns = uint32_t(b->tileColumns);
  const float tw = float(b->tileWidth), th = float(b->tileHeight);
  const float left = float(b->tileBorderX) + float(picture % columns) * (tw + 2.0f * float(b->tileBorderX));
  const float top = float(b->tileBorderY) + float(picture / columns) * (th + 2.0f * float(b->tileBorderY));
  const bool mirror = (word & kTileMirror) != 0, flip = (word & kTileFlip) != 0, rotate = (word & kTileRotate) != 0;
  float dx, dy;
  if (rotate) {
    dx = flip ? 0.0f : th;
    dy = mirror ? tw : 0.0f;
  } else {
    dx = mirror ? tw : 0.0f;
    dy = flip ? th : 0.0f;
  }
  b->DrawGeneral(left, top, tw, th, x + dx, y + dy, mirror ? -1.0f : 1.0f, flip ? -1.0f : 1.0f, rotate ? -90.0f : 0.0f,
                 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f);
}

// The per-tile path of a tileset that cannot be batched: every cell of the map, unclipped.
void DrawTilemapPerTile(CBackground* b, const CLayerTilemapElement* map, float x, float y, uint32_t mask,
                        int32_t frame) {
  for (int64_t row = 0; row < map->height; ++row)
    for (int64_t column = 0; column < map->width; ++column) {
      const uint32_t word = map->tiles[row * map->width + column] & mask;
      if (const uint32_t picture = PictureOf(b, word, frame))
        DrawPicture(b, picture, word, float(column * b->tileWidth) + x, float(row * b->tileHeight) + y);
    }
}

void DrawElement(const GRRect& view, CLayer* layer, CLayerElement* e) {
  switch (e->kind) {
    case kLayerElementBackground: {
      const LayerBackground* b = static_cast<CLayerBackgroundElement*>(e)->background.get();
      if (!b || !b->visible) return;
      if (CSprite* s = Sprite_Data(b->sprite))
        s->DrawTiled(Double_ToInt32(double(b->imageIndex)), layer->x, layer->y, b->xscale, b->yscale, b->htiled,
                     b->vtiled, float(view.left), float(view.top), float(view.right - view.left),
                     float(view.bottom - view.top), b->blend, b->alpha);
      else
        GR_Draw_Fill_Target(b->blend, b->alpha);
      return;
    }
    case kLayerElementInstance: {
      CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
      if (Drawable(i) && i->m_object) Room_DrawInstance(i, false);
      return;
    }
    case kLayerElementSprite: {
      auto* s = static_cast<CLayerSpriteElement*>(e);
      if (CSprite* sprite = Sprite_Data(s->sprite))
        sprite->Draw(Double_ToInt32(double(s->imageIndex)), layer->x + s->x, layer->y + s->y, s->xscale, s->yscale,
                     s->angle, s->blend, s->alpha);
      return;
    }
    case kLayerElementTilemap: {
      auto* m = static_cast<CLayerTilemapElement*>(e);
      Tilemap_Draw(view, m, m->x + layer->x, m->y + layer->y);
      return;
    }
    case kLayerElementParticleSystem:
      ParticleSystem_DrawOne(static_cast<CLayerParticleSystemElement*>(e)->system);
      return;
    case kLayerElementTile: {
      auto* t = static_cast<CLayerTileElement*>(e);
      if (!t->visible) return;
      CSprite* sprite = Sprite_Data(t->sprite);
      if (!sprite) return;
      const float x = layer->x + t->x, y = layer->y + t->y;
      const float w = float(t->width) * t->xscale, h = float(t->height) * t->yscale;
      if (std::min(x, x + w) > float(view.right) || std::max(x, x + w) < float(view.left) ||
          std::min(y, y + h) > float(view.bottom) || std::max(y, y + h) < float(view.top))
        return;
      sprite->DrawPart(0, float(t->left), float(t->top), float(t->width), float(t->height), x, y, t->xscale, t->yscale,
                       t->blend, t->alpha);
      return;
    }
    default:
      return;
  }
}

}  // namespace

uint32_t Tilemap_GetGlobalMask() { return g_globalMask; }
void Tilemap_SetGlobalMask(uint32_t mask) { g_globalMask = mask; }

void Layer_ForceDrawDepth(bool force, float depth) {
  g_forceDepth = force;
  g_forcedDepth = depth;
}
bool Layer_IsDrawDepthForced() { return g_forceDepth; }
float Layer_GetForcedDepth() { return g_forcedDepth; }

void Tilemap_Draw(const GRRect& view, const CLayerTilemapElement* map, float x, float y) {
  if (!map || !map->tiles) return;
  CBackground* b = Background_Data(map->tileset);
  TileGrid g;
  if (!Tileset_GetTexCoords(b, &g)) return;
  if (!g.batched) {
    const int32_t f = map->frame >= 0 && map->frame < b->framesPerTile ? map->frame : 0;
    DrawTilemapPerTile(b, map, x, y, map->mask & g_globalMask, f);
    return;
  }
  const int32_t tw = b->tileWidth, th = b->tileHeight;
  const int64_t ix = Double_ToInt32(double(x)), iy = Double_ToInt32(double(y));
  const int64_t firstColumn = std::max<int64_t>(0, (view.left - ix) / tw);
  const int64_t endColumn = std::min<int64_t>(map->width, (tw - ix + view.right) / tw);
  const int64_t firstRow = std::max<int64_t>(0, (view.top - iy) / th);
  const int64_t endRow = std::min<int64_t>(map->height, (th - iy + view.bottom) / th);
  if (endRow <= firstRow || endColumn <= firstColumn) return;
  const uint32_t mask = map->mask & g_globalMask;
  const int32_t frame = map->frame >= 0 && map->frame < b->framesPerTile ? map->frame : 0;
  const float z = GR_D3D_Get_Depth();
  const int64_t perReservation = GR_Batch_Max_Vertices() / 6;
  int64_t budget = (endRow - firstRow) * (endColumn - firstColumn);
  // The corners of every tile of the frame, when the tileset has fewer tiles than the cells visited.
  static FrameCorners corners;
  const bool table = b->tileFrames && b->tileCount <= budget;
  if (table) corners.Build(b, g, frame);
  const uint32_t tileCount = uint32_t(std::max(b->tileCount, 0));
  const float fw = float(tw), fh = float(th), su = g.su, sv = g.sv;
  const float* const uv = table ? corners.uv.data() : nullptr;
  Vertex24* v = nullptr;
  int64_t reserved = 0;
  for (int64_t row = firstRow; row < endRow; ++row) {
    const uint32_t* cells = map->tiles.get() + row * map->width;
    const float y0 = float(row * th) + y, y1 = y0 + fh;
    for (int64_t column = firstColumn; column < endColumn; ++column, --budget) {
      const uint32_t word = cells[column] & mask;
      const uint32_t index = word & kTileIndexMask;
      // The empty tile, and an index at or past the tile count, draw nothing.
      if (index == 0 || index >= tileCount) continue;
      float u, tv;
      if (uv) {
        u = uv[size_t(index) * 2];
        if (u < 0) continue;
        tv = uv[size_t(index) * 2 + 1];
      } else {
        const uint32_t picture = PictureOf(b, word, frame);
        if (picture == 0) continue;
        PictureCorner(b, g, picture, &u, &tv);
      }
      if (reserved == 0) {
        reserved = std::min(budget, perReservation);
        v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, g.texture, 24, int(reserved * 6)));
        if (!v) return;
      }
      const float x0 = float(column * tw) + x;
      WriteQuad(v, su, sv, word, u, tv, x0, y0, x0 + fw, y1, z);
      v += 6;
      --reserved;
    }
  }
  if (reserved > 0) GR_Batch_Release(int(reserved * 6));
}

void Tile_Draw(int32_t tileset, uint32_t word, int32_t frame, float x, float y) {
  CBackground* b = Background_Data(tileset);
  TileGrid g;
  if (!Tileset_GetTexCoords(b, &g)) return;
  const int32_t f = ((frame % b->framesPerTile) + b->framesPerTile) % b->framesPerTile;
  if (!g.batched) {
    // Off the batched path the global mask applies.
    const uint32_t masked = word & g_globalMask;
    if (const uint32_t picture = PictureOf(b, masked, f)) DrawPicture(b, picture, masked, x, y);
    return;
  }
  const uint32_t picture = PictureOf(b, word, f);
  if (picture == 0) return;
  float u, v;
  PictureCorner(b, g, picture, &u, &v);
  auto* q = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, g.texture, 24, 6));
  if (q)
    WriteQuad(q, g.su, g.sv, word, u, v, x, y, x + float(b->tileWidth), y + float(b->tileHeight), GR_D3D_Get_Depth());
}

// ---- Rooms ----

bool Room_HasLayers(const CRoom* room) { return SecondGeneration && room && room->layerSet; }

void Room_DrawLayers(CRoom* room, const GRRect& view) {
  LayerWalk walk(room);
  for (CLayer* l = room && room->layerSet ? room->layerSet->last : nullptr; l; l = l->previous) {
    if (!l->visible) continue;
    GR_D3D_Set_Depth(g_forceDepth ? g_forcedDepth : float(l->depth));
    LayerShader shader(l);
    Layer_RunScript(l, l->beginScript, kLayerScriptEvent, 0);
    for (CLayerElement* e = l->first; e; e = e->next) DrawElement(view, l, e);
    Layer_RunScript(l, l->endScript, kLayerScriptEvent, 0);
  }
  GR_Batch_Flush();
}

bool Room_LayerEventPass(CRoom* room, int32_t type, int32_t subNumber, bool clearFirst) {
  LayerWalk walk(room);
  bool cleared = false;
  for (CLayer* l = room && room->layerSet ? room->layerSet->last : nullptr; l; l = l->previous) {
    if (!l->visible) continue;
    LayerShader shader(l);
    Layer_RunScript(l, l->beginScript, type, subNumber);
    for (CLayerElement* e = l->first; e; e = e->next) {
      if (e->kind != kLayerElementInstance) continue;
      CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
      if (!Drawable(i) || !i->m_object || !i->m_object->HasEventRecursive(type, subNumber)) continue;
      if (clearFirst && !cleared) {
        Room_ClearWithWindowColour();
        cleared = true;
      }
      PerformInstanceEvent(i, i, type, subNumber);
    }
    Layer_RunScript(l, l->endScript, type, subNumber);
  }
  return cleared;
}

void Layer_UpdateAll(CRoom* room) {
  if (!SecondGeneration || !room || !room->layerSet) return;
  for (CLayer* l = room->layerSet->first; l; l = l->next) {
    l->clock.Tick();
    const double fps = l->clock.GetFps();
    l->x += l->hspeed;
    l->y += l->vspeed;
    for (CLayerElement* e = l->first; e; e = e->next) {
      if (e->kind == kLayerElementBackground && fps != 0) {
        if (LayerBackground* b = static_cast<CLayerBackgroundElement*>(e)->background.get())
          b->imageIndex = float(double(b->imageIndex) + double(b->imageSpeed) / fps);
      } else if (e->kind == kLayerElementSprite && fps != 0) {
        auto* s = static_cast<CLayerSpriteElement*>(e);
        s->imageIndex = float(double(s->imageIndex) + double(s->imageSpeed) / fps);
      } else if (e->kind == kLayerElementTilemap) {
        auto* m = static_cast<CLayerTilemapElement*>(e);
        const CBackground* b = Background_Data(m->tileset);
        // A tileset without a frame length or frames keeps the map's frame.
        if (b && b->frameLength > 0 && b->framesPerTile > 0 && l->clock.total >= 0)
          m->frame = int32_t((l->clock.total / b->frameLength) % b->framesPerTile);
      }
    }
  }
}

void Layer_CreateScriptInstance() {
  if (!g_scriptInstance) g_scriptInstance = new CInstance(0, 0, 0, -1, false);
}

CInstance* Layer_ScriptInstance() { return g_scriptInstance; }

void Layer_DestroyScriptInstance() {
  delete g_scriptInstance;
  g_scriptInstance = nullptr;
}
