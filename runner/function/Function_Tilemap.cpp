// Tilemap builtins (creating, editing, querying and drawing tilemaps on layers), the tile data word
// builtins, and the builtins of the tile elements that show a rectangle of a sprite on a layer.
#include <cmath>
#include <string>

#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "base/Base_Truncate.h"
#include "function/Function_Frame.h"
#include "function/Function_GraphicsRest.h"
#include "function/Function_LayerCommon.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Frame.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Layer_Core.h"
#include "base/Base_Flags.h"
#include "function/Function_Result.h"

namespace {

// The most cells a tilemap made at run time holds: their words fit 2 GiB.
constexpr int64_t kMaxTilemapCells = 0x7FFFFFFF / int64_t(sizeof(uint32_t));

using Args = RValue*;

#define TILE_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int32_t argc, Args a)
#define CHECK(n, name)                         \
  RValue_SetReal(&result, -1.0);               \
  if (!LayerArgs_Check(argc, n, name)) return; \
  CRoom* room = Layer_TargetRoom()

void Console(const std::string& text) { LayerArgs_Console(text.c_str()); }
void Error(const std::string& text) { LayerArgs_Error(text.c_str()); }

CLayerTilemapElement* MapArg(CRoom* room, Args a) {
  return static_cast<CLayerTilemapElement*>(LayerArgs_Element(room, a, 0, kLayerElementTilemap));
}

// The tilemap of a builtin that needs its tiles: console note when missing, error when corrupted
// (the error text ends with `end`: tilemap_set's ends with a newline).
CLayerTilemapElement* MapWithTiles(CRoom* room, Args a, const char* name, const char* end = "") {
  CLayerTilemapElement* m = MapArg(room, a);
  if (!m) {
    Console(std::string(name) + "() - couldn't find specified tilemap\n");
    return nullptr;
  }
  if (!m->tiles) {
    Error(std::string(name) + "() - tilemap element corrupted" + end);
    return nullptr;
  }
  return m;
}

// ---- Tilemap elements ----

TILE_BUILTIN(F_layer_tilemap_get_id) {
  CHECK(1, "layer_tilemap_get_id");
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  if (!layer) {
    Console("layer_tilemap_get_id() - specified tilemap not found\n");
    return;
  }
  CLayerElement* e = layer->name ? Layer_FindElementByName(room, layer, layer->name) : nullptr;
  if (e && e->kind == kLayerElementTilemap) SetReal(result, e->id);
}

TILE_BUILTIN(F_layer_tilemap_exists) {
  RValue_SetReal(&result, 0.0);
  if (!LayerArgs_Check(argc, 2, "layer_tilemap_exists")) return;
  CLayer* layer = LayerArgs_Layer(Layer_TargetRoom(), a, 0);
  if (!layer) {
    Console("layer_tilemap_exists() - specified tilemap not found\n");
    return;
  }
  CLayerElement* e = LayerArgs_ElementOf(layer, Arg_GetInt32(a, 1));
  SetReal(result, e && e->kind == kLayerElementTilemap ? 1 : 0);
}

TILE_BUILTIN(F_layer_tilemap_create) {
  CHECK(6, "layer_tilemap_create");
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  if (!layer) {
    Console("layer_tilemap_create() - could not find specified layer in current room\n");
    return;
  }
  const float x = Arg_GetFloat(a, 1), y = Arg_GetFloat(a, 2);
  const int32_t tileset = Arg_GetInt32(a, 3), w = Arg_GetInt32(a, 4), h = Arg_GetInt32(a, 5);
  // The cells' words must fit one block of the memory manager's 32-bit sizes, as a grid's do.
  if (w > 0 && h > 0 && int64_t(w) * h > kMaxTilemapCells) {
    Console("layer_tilemap_create() - tilemap too large\n");
    return;
  }
  auto* m = Layer_TakeRecord<CLayerTilemapElement>();
  m->tileset = tileset;
  m->x = x;
  m->y = y;
  // A negative size counts as 0: the map then has no cells and no tiles array.
  m->width = w > 0 ? w : 0;
  m->height = h > 0 ? h : 0;
  if (m->width > 0 && m->height > 0) m->tiles = std::make_unique<uint32_t[]>(size_t(m->width) * size_t(m->height));
  SetReal(result, Layer_AddElement(room, layer, m, room == Run_Room));
}

TILE_BUILTIN(F_layer_tilemap_destroy) {
  CHECK(1, "layer_tilemap_destroy");
  Layer_RemoveElement(room, Arg_GetInt32(a, 0), true);
}

TILE_BUILTIN(F_tilemap_tileset) {
  CHECK(2, "tilemap_tileset");
  if (CLayerTilemapElement* m = MapArg(room, a)) m->tileset = Arg_GetInt32(a, 1);
}
TILE_BUILTIN(F_tilemap_x) {
  CHECK(2, "tilemap_x");
  if (CLayerTilemapElement* m = MapArg(room, a)) m->x = Arg_GetFloat(a, 1);
}
TILE_BUILTIN(F_tilemap_y) {
  CHECK(2, "tilemap_y");
  if (CLayerTilemapElement* m = MapArg(room, a)) m->y = Arg_GetFloat(a, 1);
}

// The four cell checks of tilemap_set and tilemap_get; false after the console note.
bool CellInside(const CLayerTilemapElement* m, int32_t column, int32_t row, const char* name) {
  const char* problem = nullptr;
  if (column < 0)
    problem = "x coordinate smaller than 0";
  else if (column >= m->width)
    problem = "x coordinate larger than tilemap width";
  else if (row < 0)
    problem = "y coordinate smaller than 0";
  else if (row >= m->height)
    problem = "y coordinate larger than tilemap height";
  if (problem) Console(std::string(name) + "() - " + problem + "\n");
  return problem == nullptr;
}

bool IndexInTileset(const CBackground* b, uint32_t word) {
  return !b || int64_t(word & kTileIndexMask) < int64_t(b->tileCount);
}

void F_tilemap_set(RValue& result, CInstance*, CInstance*, int32_t argc, Args a) {
  RValue_SetReal(&result, -1.0);
  if (argc != 4) {
    Error("tilemap_set() - wrong number of arguments\n");
    return;
  }
  CLayerTilemapElement* m = MapWithTiles(Layer_TargetRoom(), a, "tilemap_set", "\n");
  if (!m) return;
  const uint32_t word = uint32_t(Arg_GetInt32(a, 1));
  const int32_t column = Arg_GetInt32(a, 2), row = Arg_GetInt32(a, 3);
  if (!CellInside(m, column, row, "tilemap_set")) return;
  if (!IndexInTileset(Background_Data(m->tileset), word)) {
    Console("tilemap_set() - tile index outside tile set count\n");
    return;
  }
  m->tiles[int64_t(row) * m->width + column] = word;
}

TILE_BUILTIN(F_tilemap_get) {
  CHECK(3, "tilemap_get");
  CLayerTilemapElement* m = MapWithTiles(room, a, "tilemap_get");
  if (!m) return;
  const int32_t column = Arg_GetInt32(a, 1), row = Arg_GetInt32(a, 2);
  if (CellInside(m, column, row, "tilemap_get")) SetReal(result, m->tiles[int64_t(row) * m->width + column]);
}

// The cell under a room position; false (silently) outside the map.
bool CellAt(const CLayerTilemapElement* m, const CBackground* b, float x, float y, int32_t* column, int32_t* row) {
  const float px = x - m->x - m->layer->x, py = y - m->y - m->layer->y;
  if (!(px >= 0) || py >= float(b->tileHeight) * float(m->height) || px >= float(b->tileWidth) * float(m->width) ||
      !(py >= 0))
    return false;
  const float rx = 1.0f / float(b->tileWidth), ry = 1.0f / float(b->tileHeight);
  *column = Double_ToInt32(std::floor(double(px * rx)));
  *row = Double_ToInt32(std::floor(double(py * ry)));
  return true;
}

// The map and tileset of the position-based builtins, with their messages (the errors end with
// `end`: tilemap_set_at_pixel's end with a newline).
CLayerTilemapElement* PixelMap(CRoom* room, Args a, const char* name, const CBackground** tileset,
                               const char* end = "") {
  CLayerTilemapElement* m = MapArg(room, a);
  if (!m || !m->layer) {
    Console(std::string(name) + "() - couldn't find specified tilemap\n");
    return nullptr;
  }
  if (!m->tiles) {
    Error(std::string(name) + "() - tilemap element corrupted" + end);
    return nullptr;
  }
  *tileset = Background_Data(m->tileset);
  if (!*tileset || (*tileset)->tileWidth <= 0 || (*tileset)->tileHeight <= 0) {
    Error(std::string(name) + "() - could not find tileset for this map" + end);
    return nullptr;
  }
  return m;
}

int64_t ClampedCell(const CLayerTilemapElement* m, int32_t column, int32_t row) {
  column = column < 0 ? 0 : column >= m->width ? m->width - 1 : column;
  row = row < 0 ? 0 : row >= m->height ? m->height - 1 : row;
  return int64_t(row) * m->width + column;
}

TILE_BUILTIN(F_tilemap_set_at_pixel) {
  CHECK(4, "tilemap_set_at_pixel");
  const CBackground* b = nullptr;
  CLayerTilemapElement* m = PixelMap(room, a, "tilemap_set_at_pixel", &b, "\n");
  if (!m) return;
  const uint32_t word = uint32_t(Arg_GetInt32(a, 1));
  int32_t column, row;
  if (!CellAt(m, b, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), &column, &row)) return;
  if (!IndexInTileset(b, word))
    Console("tilemap_set_at_pixel() - tile index outside tile set count\n");
  else
    m->tiles[ClampedCell(m, column, row)] = word;
}

TILE_BUILTIN(F_tilemap_get_at_pixel) {
  CHECK(3, "tilemap_get_at_pixel");
  const CBackground* b = nullptr;
  CLayerTilemapElement* m = PixelMap(room, a, "tilemap_get_at_pixel", &b);
  int32_t column, row;
  if (m && CellAt(m, b, Arg_GetFloat(a, 1), Arg_GetFloat(a, 2), &column, &row))
    SetReal(result, m->tiles[ClampedCell(m, column, row)]);
}

TILE_BUILTIN(F_tilemap_get_cell_x_at_pixel) {
  CHECK(3, "tilemap_get_cell_x_at_pixel");
  const CBackground* b = nullptr;
  CLayerTilemapElement* m = PixelMap(room, a, "tilemap_get_cell_x_at_pixel", &b);
  int32_t column, row;
  if (m && CellAt(m, b, Arg_GetFloat(a, 1), Arg_GetFloat(a, 2), &column, &row)) SetReal(result, column);
}

TILE_BUILTIN(F_tilemap_get_cell_y_at_pixel) {
  CHECK(3, "tilemap_get_cell_y_at_pixel");
  const CBackground* b = nullptr;
  CLayerTilemapElement* m = PixelMap(room, a, "tilemap_get_cell_y_at_pixel", &b);
  int32_t column, row;
  if (m && CellAt(m, b, Arg_GetFloat(a, 1), Arg_GetFloat(a, 2), &column, &row)) SetReal(result, row);
}

TILE_BUILTIN(F_tilemap_get_tileset) {
  CHECK(1, "tilemap_get_tileset");
  if (CLayerTilemapElement* m = MapArg(room, a)) SetReal(result, m->tileset);
}

void TileSize(RValue& result, int32_t argc, Args a, const char* name, bool width) {
  RValue_SetReal(&result, -1.0);
  if (!LayerArgs_Check(argc, 1, name)) return;
  CLayerTilemapElement* m = MapArg(Layer_TargetRoom(), a);
  if (!m) return;
  const CBackground* b = Background_Data(m->tileset);
  if (!b)
    Error(std::string(name) + "() - could not find tileset for this map");
  else
    SetReal(result, width ? b->tileWidth : b->tileHeight);
}
TILE_BUILTIN(F_tilemap_get_tile_width) { TileSize(result, argc, a, "tilemap_get_tile_width", true); }
TILE_BUILTIN(F_tilemap_get_tile_height) { TileSize(result, argc, a, "tilemap_get_tile_height", false); }

#define MAP_GETTER(fn, field)                                                 \
  TILE_BUILTIN(F_##fn) {                                                      \
    CHECK(1, #fn);                                                            \
    if (CLayerTilemapElement* m = MapArg(room, a)) SetReal(result, m->field); \
  }
MAP_GETTER(tilemap_get_width, width)
MAP_GETTER(tilemap_get_height, height)
MAP_GETTER(tilemap_get_x, x)
MAP_GETTER(tilemap_get_y, y)

TILE_BUILTIN(F_tilemap_clear) {
  CHECK(2, "tilemap_clear");
  CLayerTilemapElement* m = MapArg(room, a);
  if (!m) return;
  if (!m->tiles) {
    Error("tilemap_clear() - tilemap element corrupted");
    return;
  }
  const uint32_t word = uint32_t(Arg_GetInt32(a, 1));
  std::fill(m->tiles.get(), m->tiles.get() + size_t(m->width) * size_t(m->height), word);
}

// The view rectangle of the pass being drawn.
GRRect DrawnView() { return GR_D3D_Get_Cull_Rect(); }

void F_tilemap_draw(RValue& result, CInstance* self, CInstance*, int32_t argc, Args a) {
  RValue_SetReal(&result, -1.0);
  if (!LayerArgs_Check(argc, 3, "tilemap_draw")) return;
  CLayerTilemapElement* m = MapWithTiles(Layer_TargetRoom(), a, "tilemap_draw");
  if (!m) return;
  const float x = Arg_GetFloat(a, 1), y = Arg_GetFloat(a, 2);
  const float depth = GR_D3D_Get_Depth();
  if (self) GR_D3D_Set_Depth(self->i_depth);
  Tilemap_Draw(DrawnView(), m, x, y);
  GR_D3D_Set_Depth(depth);
}

void F_draw_tile(RValue& result, CInstance* self, CInstance*, int32_t argc, Args a) {
  RValue_SetReal(&result, -1.0);
  if (!LayerArgs_Check(argc, 5, "draw_tile")) return;
  const int32_t tileset = Arg_GetInt32(a, 0);
  const uint32_t word = uint32_t(Arg_GetInt32(a, 1));
  const int32_t frame = Arg_GetInt32(a, 2);
  const float x = Arg_GetFloat(a, 3), y = Arg_GetFloat(a, 4);
  const CBackground* b = Background_Data(tileset);
  if (!b) {
    Console("draw_tile() - couldn't find specified tilemap\n");
    return;
  }
  if (!IndexInTileset(b, word)) {
    Console("draw_tile() - tile index outside tile set count\n");
    return;
  }
  const float depth = GR_D3D_Get_Depth();
  if (self) GR_D3D_Set_Depth(self->i_depth);
  Tile_Draw(tileset, word, frame, x, y);
  GR_D3D_Set_Depth(depth);
}

TILE_BUILTIN(F_tilemap_set_global_mask) {
  CHECK(1, "tilemap_set_global_mask");
  (void)room;
  Tilemap_SetGlobalMask(Arg_GetUInt32(a, 0));
}
void F_tilemap_get_global_mask(RValue& result, CInstance*, CInstance*, int32_t, Args) {
  SetReal(result, Tilemap_GetGlobalMask());
}

TILE_BUILTIN(F_tilemap_set_mask) {
  CHECK(2, "tilemap_set_mask");
  if (CLayerTilemapElement* m = MapArg(room, a))
    m->mask = Arg_GetUInt32(a, 1);
  else
    Console("tilemap_set_mask() - couldn't find specified tilemap\n");
}
TILE_BUILTIN(F_tilemap_get_mask) {
  CHECK(1, "tilemap_get_mask");
  if (CLayerTilemapElement* m = MapArg(room, a))
    SetReal(result, m->mask);
  else
    Console("tilemap_get_mask() - couldn't find specified tilemap\n");
}
TILE_BUILTIN(F_tilemap_get_frame) {
  CHECK(1, "tilemap_get_frame");
  if (CLayerTilemapElement* m = MapArg(room, a))
    SetReal(result, m->frame);
  else
    Console("tilemap_get_frame() - couldn't find specified tilemap\n");
}

// ---- Tile data words ----

uint32_t Word(Args a) { return uint32_t(Arg_GetInt32(a, 0)); }
uint32_t WithBit(uint32_t word, uint32_t bit, Args a) { return Arg_GetFloat(a, 1) > 0.5f ? word | bit : word & ~bit; }

#define WORD_BUILTIN(fn, n, message, expression) \
  TILE_BUILTIN(F_##fn) {                         \
    RValue_SetReal(&result, -1.0);               \
    if (argc != n) {                             \
      Error(message);                            \
      return;                                    \
    }                                            \
    const uint32_t w = Word(a);                  \
    SetReal(result, expression);                 \
  }

WORD_BUILTIN(tile_set_empty, 1, "tile_set_empty() - wrong number of arguments", int32_t(w & ~kTileIndexMask))
WORD_BUILTIN(tile_set_index, 2, "tile_set_index() - wrong number of arguments",
             int32_t((w & ~kTileIndexMask) | uint32_t(Arg_GetInt32(a, 1))))
WORD_BUILTIN(tile_set_flip, 2, "tile_set_flip() - wrong number of arguments", int32_t(WithBit(w, kTileFlip, a)))
WORD_BUILTIN(tile_set_mirror, 2, "tile_set_mirror() - wrong number of arguments", int32_t(WithBit(w, kTileMirror, a)))
WORD_BUILTIN(tile_set_rotate, 2, "tile_set_rotate() - wrong number of arguments", int32_t(WithBit(w, kTileRotate, a)))
WORD_BUILTIN(tile_get_empty, 1, "tilemap_tile_get_empty() - wrong number of arguments",
             (w & kTileIndexMask) == 0 ? 1 : 0)
WORD_BUILTIN(tile_get_index, 1, "tilemap_tile_get_index() - wrong number of arguments", w& kTileIndexMask)
WORD_BUILTIN(tile_get_flip, 1, "tilemap_tile_get_flip() - wrong number of arguments", (w & kTileFlip) ? 1 : 0)
WORD_BUILTIN(tile_get_mirror, 1, "tilemap_tile_get_mirror() - wrong number of arguments", (w & kTileMirror) ? 1 : 0)
WORD_BUILTIN(tile_get_rotate, 1, "tilemap_tile_get_rotate() - wrong number of arguments", (w & kTileRotate) ? 1 : 0)

// ---- Tile elements ----

CLayerTileElement* TileArg(CRoom* room, Args a) {
  return static_cast<CLayerTileElement*>(LayerArgs_Element(room, a, 0, kLayerElementTile));
}

// The count check of the tile-element setters and getters: the builtin's name in double quotes.
bool TileCount(int32_t argc, int32_t want, const char* name) {
  if (argc == want) return true;
  Error(std::string("\"") + name + "\"() - wrong number of arguments");
  return false;
}

TILE_BUILTIN(F_layer_tile_exists) {
  RValue_SetReal(&result, 0.0);
  if (argc != 1 && argc != 2) {
    Error("layer_tile_exists() - takes one or two parameters");
    return;
  }
  CRoom* room = Layer_TargetRoom();
  if (argc == 1) {
    SetReal(result, Layer_FindElement(room, Arg_GetInt32(a, 0)) ? 1 : 0);
    return;
  }
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  CLayerElement* e = layer ? LayerArgs_ElementOf(layer, Arg_GetInt32(a, 1)) : nullptr;
  SetReal(result, e && e->kind == kLayerElementTile ? 1 : 0);
}

TILE_BUILTIN(F_layer_tile_create) {
  CHECK(8, "layer_tile_create");
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  if (!layer) {
    Console("layer_tile_create() - could not find specified layer in current room\n");
    return;
  }
  auto* t = Layer_TakeRecord<CLayerTileElement>();
  t->x = Arg_GetFloat(a, 1);
  t->y = Arg_GetFloat(a, 2);
  t->sprite = Arg_GetInt32(a, 3);
  t->left = Arg_GetInt32(a, 4);
  t->top = Arg_GetInt32(a, 5);
  t->width = Arg_GetInt32(a, 6);
  t->height = Arg_GetInt32(a, 7);
  t->blend = 0xFFFFFFFF;
  SetReal(result, Layer_AddElement(room, layer, t, room == Run_Room));
}

TILE_BUILTIN(F_layer_tile_destroy) {
  CHECK(1, "layer_tile_destroy");
  Layer_RemoveElement(room, Arg_GetInt32(a, 0), true);
}

#define TILE_SETTER(fn, statement)                               \
  TILE_BUILTIN(F_##fn) {                                         \
    RValue_SetReal(&result, -1.0);                               \
    if (!TileCount(argc, 2, #fn)) return;                        \
    if (CLayerTileElement* t = TileArg(Layer_TargetRoom(), a)) { \
      statement;                                                 \
    }                                                            \
  }
#define TILE_GETTER(fn, expression)                                                         \
  TILE_BUILTIN(F_##fn) {                                                                    \
    RValue_SetReal(&result, -1.0);                                                          \
    if (!TileCount(argc, 1, #fn)) return;                                                   \
    if (CLayerTileElement* t = TileArg(Layer_TargetRoom(), a)) SetReal(result, expression); \
  }

TILE_SETTER(layer_tile_change, t->sprite = Arg_GetInt32(a, 1))
TILE_SETTER(layer_tile_xscale, t->xscale = Arg_GetFloat(a, 1))
TILE_SETTER(layer_tile_yscale, t->yscale = Arg_GetFloat(a, 1))
TILE_SETTER(layer_tile_blend, t->blend = uint32_t(Double_ToInt64(double(Arg_GetFloat(a, 1)))))
TILE_SETTER(layer_tile_alpha, t->alpha = Arg_GetFloat(a, 1))
TILE_SETTER(layer_tile_x, t->x = Arg_GetFloat(a, 1))
TILE_SETTER(layer_tile_y, t->y = Arg_GetFloat(a, 1))
TILE_SETTER(layer_tile_visible, const float f = Arg_GetFloat(a, 1); t->visible = !std::isnan(f) && f != 0.0f)
TILE_GETTER(layer_tile_get_sprite, t->sprite)
TILE_GETTER(layer_tile_get_xscale, t->xscale)
TILE_GETTER(layer_tile_get_yscale, t->yscale)
TILE_GETTER(layer_tile_get_blend, t->blend)
TILE_GETTER(layer_tile_get_alpha, t->alpha)
TILE_GETTER(layer_tile_get_x, t->x)
TILE_GETTER(layer_tile_get_y, t->y)
TILE_GETTER(layer_tile_get_visible, t->visible ? 1 : 0)

TILE_BUILTIN(F_layer_tile_region) {
  CHECK(5, "layer_tile_region");
  if (CLayerTileElement* t = TileArg(room, a)) {
    t->left = Arg_GetInt32(a, 1);
    t->top = Arg_GetInt32(a, 2);
    t->width = Arg_GetInt32(a, 3);
    t->height = Arg_GetInt32(a, 4);
  }
}

TILE_BUILTIN(F_layer_tile_get_region) {
  CHECK(1, "layer_tile_get_region");
  if (CLayerTileElement* t = TileArg(room, a)) {
    const double region[4] = {double(t->left), double(t->top), double(t->width), double(t->height)};
    CreateRealArray(&result, 4, region);
  }
}

const BuiltinTableEntry kTilemapBuiltins[] = {
    {"layer_tilemap_get_id", F_layer_tilemap_get_id, 1, 1},
    {"layer_tilemap_exists", F_layer_tilemap_exists, 2, 1},
    {"layer_tilemap_create", F_layer_tilemap_create, 6, 1},
    {"layer_tilemap_destroy", F_layer_tilemap_destroy, 1, 1},
    {"tilemap_tileset", F_tilemap_tileset, 2, 1},
    {"tilemap_x", F_tilemap_x, 2, 1},
    {"tilemap_y", F_tilemap_y, 2, 1},
    {"tilemap_set", F_tilemap_set, 4, 1},
    {"tilemap_set_at_pixel", F_tilemap_set_at_pixel, 4, 1},
    {"tilemap_get_tileset", F_tilemap_get_tileset, 1, 1},
    {"tilemap_get_tile_width", F_tilemap_get_tile_width, 1, 1},
    {"tilemap_get_tile_height", F_tilemap_get_tile_height, 1, 1},
    {"tilemap_get_width", F_tilemap_get_width, 1, 1},
    {"tilemap_get_height", F_tilemap_get_height, 1, 1},
    {"tilemap_get_x", F_tilemap_get_x, 1, 1},
    {"tilemap_get_y", F_tilemap_get_y, 1, 1},
    {"tilemap_get", F_tilemap_get, 3, 1},
    {"tilemap_get_at_pixel", F_tilemap_get_at_pixel, 3, 1},
    {"tilemap_get_cell_x_at_pixel", F_tilemap_get_cell_x_at_pixel, 3, 1},
    {"tilemap_get_cell_y_at_pixel", F_tilemap_get_cell_y_at_pixel, 3, 1},
    {"tilemap_clear", F_tilemap_clear, 2, 1},
    {"tilemap_draw", F_tilemap_draw, 3, 1},
    {"draw_tile", F_draw_tile, 5, 1},
    {"tilemap_set_global_mask", F_tilemap_set_global_mask, 1, 1},
    {"tilemap_get_global_mask", F_tilemap_get_global_mask, 0, 1},
    {"tilemap_set_mask", F_tilemap_set_mask, 2, 1},
    {"tilemap_get_mask", F_tilemap_get_mask, 1, 1},
    {"tilemap_get_frame", F_tilemap_get_frame, 1, 1},
    {"tile_set_empty", F_tile_set_empty, 1, 1},
    {"tile_set_index", F_tile_set_index, 2, 1},
    {"tile_set_flip", F_tile_set_flip, 2, 1},
    {"tile_set_mirror", F_tile_set_mirror, 2, 1},
    {"tile_set_rotate", F_tile_set_rotate, 2, 1},
    {"tile_get_empty", F_tile_get_empty, 1, 1},
    {"tile_get_index", F_tile_get_index, 1, 1},
    {"tile_get_flip", F_tile_get_flip, 1, 1},
    {"tile_get_mirror", F_tile_get_mirror, 1, 1},
    {"tile_get_rotate", F_tile_get_rotate, 1, 1},
    {"layer_tile_exists", F_layer_tile_exists, 2, 1},
    {"layer_tile_create", F_layer_tile_create, 8, 1},
    {"layer_tile_destroy", F_layer_tile_destroy, 1, 1},
    {"layer_tile_change", F_layer_tile_change, 2, 1},
    {"layer_tile_xscale", F_layer_tile_xscale, 2, 1},
    {"layer_tile_yscale", F_layer_tile_yscale, 2, 1},
    {"layer_tile_blend", F_layer_tile_blend, 2, 1},
    {"layer_tile_alpha", F_layer_tile_alpha, 2, 1},
    {"layer_tile_x", F_layer_tile_x, 2, 1},
    {"layer_tile_y", F_layer_tile_y, 2, 1},
    {"layer_tile_region", F_layer_tile_region, 5, 1},
    {"layer_tile_visible", F_layer_tile_visible, 2, 1},
    {"layer_tile_get_sprite", F_layer_tile_get_sprite, 1, 1},
    {"layer_tile_get_xscale", F_layer_tile_get_xscale, 1, 1},
    {"layer_tile_get_yscale", F_layer_tile_get_yscale, 1, 1},
    {"layer_tile_get_blend", F_layer_tile_get_blend, 1, 1},
    {"layer_tile_get_alpha", F_layer_tile_get_alpha, 1, 1},
    {"layer_tile_get_x", F_layer_tile_get_x, 1, 1},
    {"layer_tile_get_y", F_layer_tile_get_y, 1, 1},
    {"layer_tile_get_region", F_layer_tile_get_region, 1, 1},
    {"layer_tile_get_visible", F_layer_tile_get_visible, 1, 1},
};

}  // namespace

void Function_Tilemap_Register() { Builtin_RegisterTable(kTilemapBuiltins); }
