// Legacy tile builtins: the tiles of the current room, named by id, and tile layers (the tiles of
// one depth).
#include <vector>

#include "background/Background_Main.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_GraphicsRest.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "base/Base_Flags.h"
#include "function/Function_Result.h"

namespace {

using Args = RValue*;

#define TILE_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int32_t argc, Args a)

// The tile a builtin names; null after "Tile does not exist." when the room has none of that id.
RoomTile* TileArg(Args a) {
  const int32_t index = Run_Room ? Run_Room->FindTile(Arg_GetInt32(a, 0)) : -1;
  if (index >= 0) return &Run_Room->tiles[index];
  Error_Report("Tile does not exist.", false);
  return nullptr;
}

#define TILE_GETTER(fn, expression)                            \
  TILE_BUILTIN(F_##fn) {                                       \
    (void)argc;                                                \
    SetReal(result, 0);                                        \
    if (RoomTile* t = TileArg(a)) SetReal(result, expression); \
  }

TILE_GETTER(tile_get_x, t->x)
TILE_GETTER(tile_get_y, t->y)
TILE_GETTER(tile_get_left, t->left)
TILE_GETTER(tile_get_top, t->top)
TILE_GETTER(tile_get_width, t->width)
TILE_GETTER(tile_get_height, t->height)
TILE_GETTER(tile_get_depth, t->depth)
TILE_GETTER(tile_get_xscale, t->xscale)
TILE_GETTER(tile_get_yscale, t->yscale)
TILE_GETTER(tile_get_alpha, t->alpha)
TILE_GETTER(tile_get_visible, t->visible ? 1 : 0)
TILE_GETTER(tile_get_blend, int32_t(t->blend))
TILE_GETTER(tile_get_background, t->background)

// Setters read their arguments after the tile check.
#define TILE_SETTER(fn, statement)  \
  TILE_BUILTIN(F_##fn) {            \
    (void)argc;                     \
    (void)result;                   \
    if (RoomTile* t = TileArg(a)) { \
      statement;                    \
    }                               \
  }

TILE_SETTER(tile_set_position, t->x = Arg_GetFloat(a, 1); t->y = Arg_GetFloat(a, 2))
TILE_SETTER(tile_set_visible, t->visible = Arg_GetBool(a, 1))
TILE_SETTER(tile_set_background, t->background = Arg_GetInt32(a, 1))
TILE_SETTER(tile_set_region, t->left = Arg_GetInt32(a, 1); t->top = Arg_GetInt32(a, 2); t->width = Arg_GetInt32(a, 3);
            t->height = Arg_GetInt32(a, 4))
TILE_SETTER(tile_set_depth, t->depth = Arg_GetFloat(a, 1))
TILE_SETTER(tile_set_scale, t->xscale = Arg_GetFloat(a, 1); t->yscale = Arg_GetFloat(a, 2))
TILE_SETTER(tile_set_blend, t->blend = uint32_t(Arg_GetInt32(a, 1)))
TILE_SETTER(tile_set_alpha, t->alpha = Arg_GetFloat(a, 1))

TILE_BUILTIN(F_tile_add) {
  (void)argc;
  RoomTile t;
  t.background = Arg_GetInt32(a, 0);
  t.left = Arg_GetInt32(a, 1);
  t.top = Arg_GetInt32(a, 2);
  t.width = Arg_GetInt32(a, 3);
  t.height = Arg_GetInt32(a, 4);
  t.x = Arg_GetFloat(a, 5);
  t.y = Arg_GetFloat(a, 6);
  t.depth = Arg_GetFloat(a, 7);
  SetReal(result, -1);
  if (!Background_Exists(t.background)) {
    Error_Report("Background does not exist.", false);
    return;
  }
  if (!Run_Room) return;
  const int32_t index = Run_Room->AppendTile(t);
  if (index >= 0) SetReal(result, Run_Room->tiles[index].id);
}

TILE_BUILTIN(F_tile_delete) {
  (void)argc;
  (void)result;
  if (TileArg(a)) Run_Room->DeleteTile(Run_Room->lastTileIndex);
}

TILE_BUILTIN(F_tile_exists) {
  (void)argc;
  SetReal(result, Run_Room && Run_Room->FindTile(Arg_GetInt32(a, 0)) >= 0 ? 1 : 0);
}

TILE_BUILTIN(F_tile_get_count) {
  (void)argc;
  (void)a;
  SetReal(result, Run_Room ? Run_Room->tileCount : 0);
}

TILE_BUILTIN(F_tile_get_id) {
  (void)argc;
  const int32_t i = Arg_GetInt32(a, 0);
  SetReal(result, Run_Room && i >= 0 && i < Run_Room->tileCount ? Run_Room->tiles[i].id : -1);
}

// A one-row array of ids; the result stays as it is when the room has no tiles.
void IdArray(RValue& result, bool atDepthOnly, float depth) {
  if (!Run_Room || Run_Room->tileCount == 0) return;
  std::vector<double> ids;
  for (int32_t i = 0; i < Run_Room->tileCount; ++i)
    if (!atDepthOnly || Run_Room->tiles[i].depth == depth) ids.push_back(Run_Room->tiles[i].id);
  if (ids.empty()) ids.push_back(0);
  CreateRealArray(&result, int32_t(ids.size()), ids.data());
}

TILE_BUILTIN(F_tile_get_ids) {
  if (argc != 0) {
    Error_Report("Incorrect argument count", false);
    return;
  }
  (void)a;
  IdArray(result, false, 0);
}

TILE_BUILTIN(F_tile_get_ids_at_depth) {
  (void)argc;
  IdArray(result, true, Arg_GetFloat(a, 0));
}

TILE_BUILTIN(F_tile_layer_hide) {
  (void)argc, (void)result;
  if (Run_Room) Run_Room->HideTileLayer(Arg_GetFloat(a, 0));
}
TILE_BUILTIN(F_tile_layer_show) {
  (void)argc, (void)result;
  if (Run_Room) Run_Room->ShowTileLayer(Arg_GetFloat(a, 0));
}
TILE_BUILTIN(F_tile_layer_delete) {
  (void)argc, (void)result;
  if (Run_Room) Run_Room->DeleteTileLayer(Arg_GetFloat(a, 0));
}
TILE_BUILTIN(F_tile_layer_shift) {
  (void)argc, (void)result;
  if (Run_Room) Run_Room->ShiftTileLayer(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetFloat(a, 2));
}
TILE_BUILTIN(F_tile_layer_find) {
  (void)argc;
  const int32_t index =
      Run_Room ? Run_Room->FindTileAt(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetFloat(a, 2)) : -1;
  SetReal(result, index >= 0 ? Run_Room->tiles[index].id : -1);
}
TILE_BUILTIN(F_tile_layer_delete_at) {
  (void)argc, (void)result;
  if (Run_Room) Run_Room->DeleteTilesAt(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetFloat(a, 2));
}
TILE_BUILTIN(F_tile_layer_depth) {
  (void)argc, (void)result;
  if (Run_Room) Run_Room->SetTileLayerDepth(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1));
}

const BuiltinTableEntry kTileBuiltins[] = {
    {"tile_get_x", F_tile_get_x, 1, 0},
    {"tile_get_y", F_tile_get_y, 1, 0},
    {"tile_get_left", F_tile_get_left, 1, 0},
    {"tile_get_top", F_tile_get_top, 1, 0},
    {"tile_get_width", F_tile_get_width, 1, 0},
    {"tile_get_height", F_tile_get_height, 1, 0},
    {"tile_get_depth", F_tile_get_depth, 1, 0},
    {"tile_get_xscale", F_tile_get_xscale, 1, 0},
    {"tile_get_yscale", F_tile_get_yscale, 1, 0},
    {"tile_get_alpha", F_tile_get_alpha, 1, 0},
    {"tile_get_visible", F_tile_get_visible, 1, 0},
    {"tile_get_blend", F_tile_get_blend, 1, 0},
    {"tile_get_background", F_tile_get_background, 1, 0},
    {"tile_set_position", F_tile_set_position, 3, 0},
    {"tile_set_visible", F_tile_set_visible, 2, 0},
    {"tile_set_background", F_tile_set_background, 2, 0},
    {"tile_set_region", F_tile_set_region, 5, 0},
    {"tile_set_depth", F_tile_set_depth, 2, 0},
    {"tile_set_scale", F_tile_set_scale, 3, 0},
    {"tile_set_blend", F_tile_set_blend, 2, 1},
    {"tile_set_alpha", F_tile_set_alpha, 2, 0},
    {"tile_add", F_tile_add, 8, 0},
    {"tile_delete", F_tile_delete, 1, 0},
    {"tile_exists", F_tile_exists, 1, 0},
    {"tile_get_count", F_tile_get_count, 0, 0},
    {"tile_get_id", F_tile_get_id, 1, 0},
    {"tile_get_ids", F_tile_get_ids, 0, 0},
    {"tile_get_ids_at_depth", F_tile_get_ids_at_depth, 1, 0},
    {"tile_layer_hide", F_tile_layer_hide, 1, 0},
    {"tile_layer_show", F_tile_layer_show, 1, 0},
    {"tile_layer_delete", F_tile_layer_delete, 1, 0},
    {"tile_layer_shift", F_tile_layer_shift, 3, 0},
    {"tile_layer_find", F_tile_layer_find, 3, 0},
    {"tile_layer_delete_at", F_tile_layer_delete_at, 3, 0},
    {"tile_layer_depth", F_tile_layer_depth, 2, 0},
};

}  // namespace

void Function_Tile_Register() { Builtin_RegisterTable(kTileBuiltins); }
