// Layer, tilemap, tile-word and layer-tile builtins on the running room, instances on layers, and
// the legacy tile builtins of first-generation rooms.
#include <gtest/gtest.h>

#include "FunctionGameFixture.h"
#include "object/Object_Room.h"
#include "particle/Particle_System.h"
#include "room/Layer_Core.h"
#include "room/Room_Class.h"
#include "base/Base_GamePath.h"

namespace {

// The first row of an array result as reals (empty for any other result).
std::vector<double> Array(const BuiltinCall& c) {
  std::vector<double> out;
  // The tests run left to right, so arr is dereferenced only once the kind and the pointer have
  // passed, and rows[0] is touched only when a row exists.
  if (c.Kind() != KIND_ARRAY || !c.value.arr || c.value.arr->rowCount == 0) return out;
  const ArrayRow& row = c.value.arr->rows[0];
  // Reads val without looking at the kind of each item, so it suits arrays of numbers such as ids,
  // coordinates and regions.
  for (int32_t i = 0; i < row.length; ++i) out.push_back(row.items[i].val);
  return out;
}

// Runs each test with the second-generation flag on, so the layer builtins act on the fixture's
// running room. Tests reach layers through the script builtins where they can and use the C++
// layer functions where no builtin does the job, for example to create a dynamic layer.
class LayerBuiltins : public BuiltinGameFixture {
 protected:
  void SetUp() override {
    BuiltinGameFixture::SetUp();
    Flags_SetSecondGeneration(true);
  }
  void TearDown() override {
    // Layers are freed before the base fixture is torn down, while the room that owns them is
    // still there. The target room, the global tile mask and the generation flag are not part of
    // the room, so each is put back by hand or the next test would start with it.
    Layer_FreeRoom(&room);
    Layer_SetTargetRoom(-1);
    // 0x7FFFFFFF is 2147483647, the value the tilemap test expects to read from
    // tilemap_get_global_mask without setting it first.
    Tilemap_SetGlobalMask(0x7FFFFFFF);
    Flags_SetSecondGeneration(false);
    BuiltinGameFixture::TearDown();
  }
  // Creates a layer through the builtin and gives back its id as an integer, ready to be passed on
  // as an argument.
  int32_t Layer(int32_t depth, const char* name) { return int32_t(call("layer_create", {depth, name}).Real()); }
  std::vector<double> AllLayers() { return Array(call("layer_get_all")); }
  // Takes a float so that a test can pass a fractional depth. Each call adds a new object, so two
  // instances never share one.
  CInstance* Instance(float depth) {
    CInstance* i = room.CreateInstanceAtDepth(0, 0, depth, AddObject());
    return i;
  }
};

TEST_F(LayerBuiltins, LayersKeepDepthOrderThroughCreationAndDepthChanges) {
  const int32_t a = Layer(100, "A"), b = Layer(0, "B"), c = Layer(-100, "C"), d = Layer(0, "D");
  // Layers are listed by rising depth: C at -100, then B and D at 0, then A at 100. B comes before
  // D because equal depths keep the order of creation.
  EXPECT_EQ(AllLayers(), (std::vector<double>{double(c), double(b), double(d), double(a)}));
  EXPECT_GT(b, a);  // ids only grow

  // One depth change and the full order expected after it. The steps build on each other, so a row
  // can only be read from the order the row before it left.
  struct Step {
    int32_t layer, depth;
    std::vector<int32_t> order;
  };
  // Traced from C B D A: A drops from 100 to 0 and goes ahead of B and D. C rises from -100 to 0
  // and goes behind all three. B at 50 then becomes last, and D at -200 becomes first.
  const Step steps[] = {
      {a, 0, {c, a, b, d}},  // lowered onto an equal depth: before the others
      {c, 0, {a, b, d, c}},  // raised onto an equal depth: after the others
      {b, 50, {a, d, c, b}},
      {d, -200, {d, a, c, b}},
  };
  for (const Step& s : steps) {
    call("layer_depth", {s.layer, s.depth});
    // The ids are widened to double because Array returns reals, and the two vectors must have the
    // same type to be compared.
    std::vector<double> want(s.order.begin(), s.order.end());
    EXPECT_EQ(AllLayers(), want) << "layer " << s.layer << " to " << s.depth;
    EXPECT_EQ(call("layer_get_depth", {s.layer}).Real(), s.depth);
  }
  EXPECT_EQ(call("layer_get_id", {"b"}).Real(), b);  // ignoring case
  EXPECT_EQ(call("layer_get_name", {"b"}).Text(), "B");
  // Destroys by name, then asks by id, so the name must have led to the same layer that Layer
  // returned.
  call("layer_destroy", {"B"});
  EXPECT_EQ(call("layer_exists", {b}).Real(), 0.0);
  EXPECT_EQ(call("layer_get_id", {"nothing"}).Real(), -1.0);
  // A string without text finds no layer, not even one whose name is the empty text.
  const int32_t unnamed = Layer(0, "");
  EXPECT_EQ(call("layer_get_id", {""}).Real(), unnamed);
  const char* noText = nullptr;
  EXPECT_EQ(call("layer_get_id", {noText}).Real(), -1.0);
}

// Sets each field through the layer's name and reads it back through the id, so a row passes only
// if both ways of naming the layer reach the same one.
TEST_F(LayerBuiltins, FieldsOfALayerAreSetAndReadByNameOrId) {
  const int32_t l = Layer(10, "Field");
  struct Field {
    const char* setter;
    const char* getter;
    double value;
  };
  // The fractions used, 12.5 and -1.5, are exact in binary, so the comparison can demand equality
  // whether a field is kept in single or double precision.
  const Field fields[] = {
      {"layer_x", "layer_get_x", 12.5},
      {"layer_y", "layer_get_y", -3},
      {"layer_hspeed", "layer_get_hspeed", 2},
      {"layer_vspeed", "layer_get_vspeed", -1.5},
      {"layer_script_begin", "layer_get_script_begin", 4},
      {"layer_script_end", "layer_get_script_end", 7},
      {"layer_shader", "layer_get_shader", 3},
      {"layer_set_visible", "layer_get_visible", 0},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.setter);
    // The layer was created as "Field"; the lower-case name here also exercises the lookup that
    // ignores case.
    call(f.setter, {"field", f.value});
    EXPECT_EQ(call(f.getter, {l}).Real(), f.value);
  }
  // A missing layer: the default result, and a console note only where the builtin has one.
  EXPECT_EQ(call("layer_get_x", {999}).Real(), 0.0);
  // The script getters answer -1 for a missing layer, where the position and visibility getters
  // answer 0.
  EXPECT_EQ(call("layer_get_script_begin", {999}).Real(), -1.0);
  EXPECT_EQ(call("layer_get_visible", {999}).Real(), 0.0);
  // A missing layer leaves a note in the console text, while a wrong argument count is reported on
  // the call itself. The two are therefore checked in different places.
  EXPECT_NE(ConsoleText().find("layer_get_visible() - could not find specified layer in current room"),
            std::string::npos);
  // layer_x needs a layer and a value, so one argument is too few.
  EXPECT_TRUE(call("layer_x", {l}).Reported("layer_x() - wrong number of arguments"));
  EXPECT_TRUE(call("layer_create").Reported("layer_create() - must have at least 1 argument"));
  // The default result is set before the argument count is checked: it stays after a wrong count.
  const struct {
    // The result after a wrong count need not be the one for an unknown id:
    // layer_background_get_xscale gives -1 here, but 1 when it is called properly with an id that
    // is not a background.
    const char* name;
    double result;
  } wrongCounts[] = {{"layer_get_x", 0},           {"layer_get_vspeed", 0},
                     {"layer_get_visible", 0},     {"layer_exists", 0},
                     {"layer_get_script_end", -1}, {"layer_background_exists", 0},
                     {"layer_sprite_exists", 0},   {"layer_background_get_xscale", -1}};
  for (const auto& w : wrongCounts) {
    // Three arguments are too many for every builtin in the table, including
    // layer_background_exists and layer_sprite_exists, which also accept a layer and an element.
    BuiltinCall c = call(w.name, {l, l, l});
    EXPECT_TRUE(c.Reported((std::string(w.name) + "() - wrong number of arguments").c_str())) << w.name;
    EXPECT_EQ(c.Real(), w.result) << w.name;
  }
}

// Follows two instances through sharing a dynamic layer, splitting, moving, merging and removal.
// Each stage depends on where the one before left a and b.
TEST_F(LayerBuiltins, InstancesGoToDynamicLayersThatFollowTheirDepth) {
  CInstance* a = Instance(100.7f);
  CInstance* b = Instance(100);
  // An assertion rather than an expectation, because the layer ids compared below mean nothing if
  // the instance was not put on a layer.
  ASSERT_TRUE(a->m_onLayer);
  EXPECT_EQ(a->m_layerId, b->m_layerId);  // one dynamic layer per depth
  const int32_t shared = a->m_layerId;
  // Depth 100.7 was cut to 100, which is why a and b ended up together.
  EXPECT_EQ(call("layer_get_depth", {shared}).Real(), 100.0);
  EXPECT_TRUE(AllLayers().empty());  // dynamic layers are not listed

  // a leaves the shared layer for one of its new depth; b alone then takes its layer along.
  a->i_depth = -3.5f;
  // The test writes i_depth directly, so this call is what tells the layers about the new depth.
  Layer_InstanceDepthChanged(&room, a);
  EXPECT_NE(a->m_layerId, shared);
  // The fraction is dropped towards zero: -3.5 gives -3, where rounding down would give -4.
  EXPECT_EQ(call("layer_get_depth", {a->m_layerId}).Real(), -3.0);
  b->i_depth = 20;
  Layer_InstanceDepthChanged(&room, b);
  // b was the only instance left on the layer, so the layer itself changes depth and keeps its id
  // instead of being replaced.
  EXPECT_EQ(b->m_layerId, shared);
  EXPECT_EQ(call("layer_get_depth", {shared}).Real(), 20.0);
  // a alone on its layer, raised onto the depth of b's dynamic layer: the two layers merge.
  a->i_depth = 20;
  Layer_InstanceDepthChanged(&room, a);
  // The merge keeps b's layer. a gives up the layer it had at depth -3 and takes the shared id.
  EXPECT_EQ(a->m_layerId, shared);
  EXPECT_EQ(call("layer_has_instance", {shared, a->i_id}).Real(), 1.0);

  // Removing both instances destroys the dynamic layer.
  call("layer_remove_instance", {shared, a->i_id});
  // An instance that is not on the layer gives -1, not 0. The layer still exists at this point
  // because b is on it.
  EXPECT_EQ(call("layer_has_instance", {shared, a->i_id}).Real(), -1.0);
  call("layer_remove_instance", {shared, b->i_id});
  EXPECT_EQ(call("layer_exists", {shared}).Real(), 0.0);
}

// Guards the case where source and target are the same layer. Taking the instance off first would
// empty the dynamic layer and destroy it before the instance could be put back.
TEST_F(LayerBuiltins, AddingAnInstanceToItsOwnDynamicLayerKeepsTheLayer) {
  CInstance* i = Instance(40);
  const int32_t dynamic = i->m_layerId;
  BuiltinCall added = call("layer_add_instance", {dynamic, i->i_id});
  EXPECT_TRUE(added.Quiet()) << added.Describe();
  EXPECT_EQ(call("layer_exists", {dynamic}).Real(), 1.0);
  EXPECT_EQ(i->m_layerId, dynamic);
  EXPECT_EQ(call("layer_has_instance", {dynamic, i->i_id}).Real(), 1.0);

  // Moving it to a named layer empties and destroys the dynamic one.
  const int32_t named = Layer(0, "Named");
  call("layer_add_instance", {"named", i->i_id});
  EXPECT_EQ(i->m_layerId, named);
  EXPECT_EQ(call("layer_exists", {dynamic}).Real(), 0.0);
  // An unknown instance id is an error reported on the call, unlike the second removal below,
  // which only leaves a console note.
  EXPECT_TRUE(call("layer_add_instance", {named, 424242}).Reported("could not find specified instance"));
  call("layer_remove_instance", {named, i->i_id});
  // -1 marks an instance that is on no layer.
  EXPECT_EQ(i->m_layerId, -1);
  call("layer_remove_instance", {named, i->i_id});
  EXPECT_NE(ConsoleText().find("layer_remove_instance() - instance not on any layer"), std::string::npos);
}

// Puts one element of each of four kinds on two layers, then checks lookup, moving and destruction
// by element id alone.
TEST_F(LayerBuiltins, ElementsAreFoundMovedAndTypedById) {
  const int32_t a = Layer(0, "A"), b = Layer(10, "B");
  const int32_t sprite = int32_t(call("layer_sprite_create", {a, 4, 5, 0}).Real());
  // The last two arguments are the size in cells: 3 columns and 2 rows.
  const int32_t map = int32_t(call("layer_tilemap_create", {a, 0, 0, 0, 3, 2}).Real());
  const int32_t tile = int32_t(call("layer_tile_create", {a, 0, 0, 0, 0, 0, 16, 16}).Real());
  const int32_t back = int32_t(call("layer_background_create", {b, 0}).Real());
  struct Kind {
    int32_t element;
    double type;
  };
  // The type numbers seen by scripts are 1 for a background, 4 for a sprite, 5 for a tilemap and 7
  // for a tile. The particle test further down adds 6.
  for (Kind k : {Kind{sprite, 4}, Kind{map, 5}, Kind{tile, 7}, Kind{back, 1}})
    EXPECT_EQ(call("layer_get_element_type", {k.element}).Real(), k.type);
  // Elements are listed in order of creation. The background is absent because it was made on
  // layer B.
  EXPECT_EQ(Array(call("layer_get_all_elements", {a})),
            (std::vector<double>{double(sprite), double(map), double(tile)}));
  EXPECT_EQ(call("layer_tile_exists", {sprite}).Real(), 1.0);     // any kind with one argument
  EXPECT_EQ(call("layer_tile_exists", {a, sprite}).Real(), 0.0);  // only tiles with the layer
  EXPECT_EQ(call("layer_sprite_exists", {a, sprite}).Real(), 1.0);
  EXPECT_EQ(call("layer_background_exists", {a, sprite}).Real(), 0.0);

  // A move keeps the element's id and appends it to the new layer's list, so the sprite follows
  // the background that was already there.
  call("layer_element_move", {sprite, b});
  EXPECT_EQ(call("layer_get_element_layer", {sprite}).Real(), b);
  EXPECT_EQ(Array(call("layer_get_all_elements", {b})), (std::vector<double>{double(back), double(sprite)}));
  call("layer_sprite_destroy", {back});  // removes an element of any kind
  EXPECT_EQ(call("layer_get_element_type", {back}).Real(), -1.0);
  EXPECT_NE(ConsoleText().find("layer_get_element_type() - can't find specified element"), std::string::npos);

  // Destroying a layer takes its elements along.
  call("layer_destroy", {a});
  // The tile and the map were still on layer A, so both are gone with it: the existence check
  // gives 0 and the tilemap getter its -1.
  EXPECT_EQ(call("layer_tile_exists", {tile}).Real(), 0.0);
  EXPECT_EQ(call("tilemap_get_width", {map}).Real(), -1.0);
}

// Sets fields of a sprite, a background and a tile by element id and reads them back, with
// separate columns for the value written and the value expected.
TEST_F(LayerBuiltins, ElementFieldsRoundTrip) {
  const int32_t l = Layer(0, "L");
  const int32_t s = int32_t(call("layer_sprite_create", {l, 0, 0, 1}).Real());
  const int32_t b = int32_t(call("layer_background_create", {l, 2}).Real());
  const int32_t t = int32_t(call("layer_tile_create", {l, 0, 0, 3, 1, 2, 8, 9}).Real());
  struct Field {
    const char* setter;
    const char* getter;
    int32_t element;
    double value, read;
  };
  // The blend of -1 shows why two columns are needed. Sprites and tiles read it back as an
  // unsigned 32-bit number, 4294967295, while backgrounds read it back as -1.
  const Field fields[] = {
      {"layer_sprite_blend", "layer_sprite_get_blend", s, -1, 4294967295.0},
      {"layer_sprite_angle", "layer_sprite_get_angle", s, 45, 45},
      {"layer_sprite_x", "layer_sprite_get_x", s, 7, 7},
      {"layer_background_blend", "layer_background_get_blend", b, -1, -1},
      {"layer_background_htiled", "layer_background_get_htiled", b, 1, 1},
      {"layer_background_alpha", "layer_background_get_alpha", b, 0.5, 0.5},
      {"layer_tile_blend", "layer_tile_get_blend", t, 16777215, 16777215},
      {"layer_tile_blend", "layer_tile_get_blend", t, -1, 4294967295.0},
      {"layer_tile_visible", "layer_tile_get_visible", t, 0, 0},
      {"layer_tile_xscale", "layer_tile_get_xscale", t, 2, 2},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.setter);
    call(f.setter, {f.element, f.value});
    EXPECT_EQ(call(f.getter, {f.element}).Real(), f.read);
  }
  // The region comes back as left, top, width and height, the last four arguments given to
  // layer_tile_create above.
  EXPECT_EQ(Array(call("layer_tile_get_region", {t})), (std::vector<double>{1, 2, 8, 9}));
  // Getters of an id that names no element of their kind give their defaults.
  EXPECT_EQ(call("layer_background_get_visible", {s}).Real(), 1.0);
  // The sprite's id does name an element, so these defaults show that the getters check the kind
  // and not just whether the id exists.
  EXPECT_EQ(call("layer_background_get_xscale", {s}).Real(), 1.0);
  EXPECT_EQ(call("layer_tile_get_x", {s}).Real(), -1.0);
  // The quotation marks around the name are part of this builtin's message, so the expected text
  // has to contain them.
  EXPECT_TRUE(call("layer_tile_get_x", {}).Reported("\"layer_tile_get_x\"() - wrong number of arguments"));
}

// A tile word holds the tile index in its low bits, with 0x10000000 for mirror, 0x20000000 for
// flip and 0x40000000 for rotate. Each row changes or reads one part and expects the rest to be
// left alone.
TEST_F(LayerBuiltins, TileWordsPackIndexAndTransformBits) {
  struct Case {
    const char* builtin;
    std::vector<double> args;
    double result;
  };
  // A switch counts as on only above one half: flip with 0.6 turns 5 into 0x20000005, while rotate
  // with 0.5 clears the bit in 0x40000005 and leaves 5. Emptying 0x80000007 clears the index but
  // keeps the top bit, which reads as -2147483648 because the result is signed.
  const Case cases[] = {
      {"tile_set_index", {double(0x10000000), 5}, double(0x10000005)},
      {"tile_set_mirror", {0, 1}, double(0x10000000)},
      {"tile_set_flip", {5, 0.6}, double(0x20000005)},
      {"tile_set_rotate", {double(0x40000005), 0.5}, 5},
      {"tile_set_empty", {double(0x80000007u)}, -2147483648.0},
      {"tile_get_empty", {0}, 1},
      {"tile_get_index", {double(0x70000009)}, 9},
      {"tile_get_mirror", {double(0x10000005)}, 1},
      {"tile_get_flip", {double(0x10000005)}, 0},
      {"tile_get_rotate", {double(0x40000000)}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(callReals(c.builtin, c.args).Real(), c.result) << c.builtin;
  // The message uses a longer name than the builtin that was called, so the expected text does not
  // match the name in the call.
  EXPECT_TRUE(call("tile_get_index").Reported("tilemap_tile_get_index() - wrong number of arguments"));
}

TEST_F(LayerBuiltins, TilemapCellsAreCheckedAndAddressedByPixel) {
  const int32_t l = Layer(0, "Map");
  const int32_t m = int32_t(call("layer_tilemap_create", {l, 0, 0, 0, 3, 2}).Real());
  // Column 2, row 1 is the last cell of a 3 by 2 map. New cells read as 0.
  EXPECT_EQ(call("tilemap_get", {m, 2, 1}).Real(), 0.0);
  call("tilemap_set", {m, double(0x10000005), 2, 1});  // no tileset: the index is not checked
  EXPECT_EQ(call("tilemap_get", {m, 2, 1}).Real(), double(0x10000005));
  struct Bad {
    int32_t column, row;
    const char* note;
  };
  // Column 3 and row 2 are the first positions past the edge, so they test the exact limit. With
  // -1 for both, only the column is reported.
  for (Bad b : {Bad{3, 0, "tilemap_set() - x coordinate larger than tilemap width"},
                Bad{-1, -1, "tilemap_set() - x coordinate smaller than 0"},
                Bad{0, 2, "tilemap_set() - y coordinate larger than tilemap height"}}) {
    call("tilemap_set", {m, 1, b.column, b.row});
    EXPECT_NE(ConsoleText().find(b.note), std::string::npos) << b.note;
  }
  EXPECT_EQ(ConsoleText().find("y coordinate smaller than 0"), std::string::npos);  // the x check came first
  call("tilemap_clear", {m, -2147483647.0});                                        // the word 0x80000001
  // The word is read back unsigned: -2147483647 was written and 2147483649 is returned, the same
  // 32 bits.
  EXPECT_EQ(call("tilemap_get", {m, 0, 0}).Real(), double(0x80000001u));

  // A map of more cells than one block of memory holds is not made.
  for (double side : {2147483647.0, 65536.0}) {
    // In 32-bit arithmetic these cell counts would wrap to harmless-looking numbers: 65536 times
    // 65536 to 0, and 2147483647 squared to 1. The size must be judged before such a product is
    // used.
    EXPECT_EQ(call("layer_tilemap_create", {l, 0, 0, 0, side, side}).Real(), -1.0) << side;
    EXPECT_NE(ConsoleText().find("layer_tilemap_create() - tilemap too large"), std::string::npos) << side;
  }
  // A map of no cells has no tiles: using them is an error; drawing it would draw nothing.
  const int32_t empty = int32_t(call("layer_tilemap_create", {l, 0, 0, 0, 0, 4}).Real());
  EXPECT_TRUE(call("tilemap_get", {empty, 0, 0}).Reported("tilemap_get() - tilemap element corrupted"));
  // The errors of the two setters end with a newline, those of the getters do not.
  const struct {
    const char* builtin;
    int32_t map;
    const char* error;
  } exact[] = {
      {"tilemap_set", empty, "tilemap_set() - tilemap element corrupted\n"},
      {"tilemap_set_at_pixel", empty, "tilemap_set_at_pixel() - tilemap element corrupted\n"},
      {"tilemap_set_at_pixel", m, "tilemap_set_at_pixel() - could not find tileset for this map\n"},
      {"tilemap_get_at_pixel", empty, "tilemap_get_at_pixel() - tilemap element corrupted"},
      {"tilemap_get_at_pixel", m, "tilemap_get_at_pixel() - could not find tileset for this map"},
  };
  for (const auto& e : exact) {
    // Setters take the tile word before the coordinates, so they get one more argument than
    // getters. The kind is told from "_set" in the name.
    const bool setter = std::string(e.builtin).find("_set") != std::string::npos;
    BuiltinCall c = setter ? call(e.builtin, {e.map, 1, 0, 0}) : call(e.builtin, {e.map, 0, 0});
    // Stops here if nothing was reported, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(c.reports.empty()) << e.error;
    // Compares the whole message instead of searching in it, so a missing or extra newline at the
    // end is noticed.
    EXPECT_EQ(c.reports.back(), e.error);
  }
  // An id that names no tilemap gives a console note, whereas a map without tiles gives a reported
  // error.
  call("tilemap_get", {99999, 0, 0});
  EXPECT_NE(ConsoleText().find("tilemap_get() - couldn't find specified tilemap"), std::string::npos);
  // Positions need a tileset with a tile size.
  EXPECT_TRUE(call("tilemap_get_cell_x_at_pixel", {m, 0, 0})
                  .Reported("tilemap_get_cell_x_at_pixel() - could not find tileset for this map"));
  EXPECT_EQ(call("tilemap_get_global_mask").Real(), 2147483647.0);
  call("tilemap_set_mask", {m, 0x7FFFF});
  EXPECT_EQ(call("tilemap_get_mask", {m}).Real(), double(0x7FFFF));
  call("layer_tilemap_destroy", {m});
  // After the map is destroyed its mask reads as -1, so the getter no longer finds the element.
  EXPECT_EQ(call("tilemap_get_mask", {m}).Real(), -1.0);
}

TEST_F(LayerBuiltins, DestroyingTheLastElementOfADynamicLayerDestroysIt) {
  CLayer* dynamic = Layer_CreateDynamic(&room, 5);
  // The id is copied now because the layer is destroyed below, after which the pointer must not be
  // used.
  const int32_t id = dynamic->id;
  const int32_t t = int32_t(call("layer_tile_create", {id, 0, 0, 0, 0, 0, 4, 4}).Real());
  // The tile was the only element, so removing it empties the layer. A layer made by layer_create
  // is not dynamic and is not covered by this rule.
  call("layer_tile_destroy", {t});
  EXPECT_EQ(call("layer_exists", {id}).Real(), 0.0);
}

TEST_F(LayerBuiltins, ATargetRoomThatNamesNoRoomLeavesTheCurrentRoom) {
  call("layer_set_target_room", {77});
  // The getter returns the number that was set, even though no room has it. Only the use of the
  // target falls back to the running room.
  EXPECT_EQ(call("layer_get_target_room").Real(), 77.0);
  const int32_t l = Layer(0, "Here");
  // Looks in the fixture's room directly, which proves where the layer was created.
  EXPECT_NE(Layer_GetFromID(&room, l), nullptr);
  call("layer_reset_target_room");
  EXPECT_EQ(call("layer_get_target_room").Real(), -1.0);
  call("layer_force_draw_depth", {1, 50});
  EXPECT_EQ(call("layer_is_draw_depth_forced").Real(), 1.0);
  EXPECT_EQ(call("layer_get_forced_depth").Real(), 50.0);
  // Switches the forced depth off again, since this fixture's TearDown does not do it.
  call("layer_force_draw_depth", {0, 0});
}

// Checks that a particle system is represented by a layer element that follows the system's depth,
// and that the system itself survives when that element is removed.
TEST_F(LayerBuiltins, ParticleSystemsSitOnTheDynamicLayerOfTheirDepth) {
  const int32_t system = ParticleSystem_Create();
  // The depth is cut to a whole number as for instances, so 30.9 belongs on the layer at 30.
  ParticleSystem_Depth(system, 30.9f);
  const int32_t element = ParticleSystem_Get(system)->layerElement;
  // A system without an element holds -1, and the lookups below need a real element id.
  ASSERT_GE(element, 0);
  EXPECT_EQ(call("layer_get_element_type", {element}).Real(), 6.0);
  const int32_t first = int32_t(call("layer_get_element_layer", {element}).Real());
  EXPECT_EQ(call("layer_get_depth", {first}).Real(), 30.0);
  // A new depth moves the system to another dynamic layer; the emptied one goes.
  ParticleSystem_Depth(system, -5);
  // The element id is read again because the system may have a different one after changing
  // layers.
  const int32_t moved = ParticleSystem_Get(system)->layerElement;
  EXPECT_EQ(call("layer_get_depth", {call("layer_get_element_layer", {moved}).Real()}).Real(), -5.0);
  EXPECT_EQ(call("layer_exists", {first}).Real(), 0.0);
  ParticleSystem_RemoveLayerElements();
  // Only the element is gone. The system can still be fetched, and it has to be destroyed
  // separately at the end.
  EXPECT_EQ(ParticleSystem_Get(system)->layerElement, -1);
  EXPECT_EQ(call("layer_get_element_type", {moved}).Real(), -1.0);
  ParticleSystem_Destroy(system);
}

// ---- Legacy tiles ----

class LegacyTileBuiltins : public BuiltinGameFixture {
 protected:
  // Appends a square tile straight to the room, without a tile builtin, and returns its id.
  // AppendTile returns a position in the tile array, which is not the number the builtins expect.
  int32_t Add(float x, float y, float depth, int32_t w = 16) {
    RoomTile t;
    t.x = x;
    t.y = y;
    t.width = t.height = w;
    t.depth = depth;
    const int32_t index = room.AppendTile(t);
    // An assertion that returns early cannot be used in a function with a return value, so the
    // failure is recorded here and the next line avoids indexing with a negative number.
    EXPECT_GE(index, 0);
    return index >= 0 ? room.tiles[index].id : -1;
  }
};

// Tiles a and b overlap at depth 10, covering 0 to 16 and 8 to 24 on both axes, while c sits alone
// at depth 20. The setters work on c so that a and b stay in place for the search.
TEST_F(LegacyTileBuiltins, TilesAreReadChangedAndFoundById) {
  const int32_t a = Add(0, 0, 10), b = Add(8, 8, 10), c = Add(100, 100, 20);
  struct Field {
    const char* setter;
    std::vector<double> values;
    const char* getter;
    double read;
  };
  // Several setters take more than one value, and the getter reads one of them: position 3, 4 is
  // checked through y as 4, and region 1, 2, 5, 6 through the width as 5.
  const Field fields[] = {
      {"tile_set_position", {3, 4}, "tile_get_y", 4},         {"tile_set_visible", {0}, "tile_get_visible", 0},
      {"tile_set_region", {1, 2, 5, 6}, "tile_get_width", 5}, {"tile_set_scale", {2, 3}, "tile_get_yscale", 3},
      {"tile_set_blend", {255}, "tile_get_blend", 255},       {"tile_set_alpha", {0.25}, "tile_get_alpha", 0.25},
      {"tile_set_background", {9}, "tile_get_background", 9},
  };
  for (const Field& f : fields) {
    // The tile id goes first, followed by however many values the setter needs.
    std::vector<double> args{double(c)};
    args.insert(args.end(), f.values.begin(), f.values.end());
    callReals(f.setter, args);
    EXPECT_EQ(call(f.getter, {c}).Real(), f.read) << f.setter;
  }
  // (13, 13) lies in a and b; b's centre (16, 16) is nearer than a's (8, 8).
  EXPECT_EQ(call("tile_layer_find", {10, 13, 13}).Real(), b);
  EXPECT_EQ(call("tile_layer_find", {10, 60, 60}).Real(), -1.0);
  EXPECT_EQ(Array(call("tile_get_ids_at_depth", {10})), (std::vector<double>{double(a), double(b)}));
  // A depth without tiles gives an array holding a single 0, not an empty array.
  EXPECT_EQ(Array(call("tile_get_ids_at_depth", {5})), (std::vector<double>{0}));
  call("tile_delete", {a});
  // tile_get_id takes a position in the tile list, not an id. With a deleted, b has moved up to
  // position 0.
  EXPECT_EQ(call("tile_get_id", {0}).Real(), b);
  EXPECT_EQ(call("tile_exists", {a}).Real(), 0.0);
  // Asking whether a deleted tile exists quietly gives 0, but reading a field of it is a reported
  // error.
  EXPECT_TRUE(call("tile_get_x", {a}).Reported("Tile does not exist."));
  EXPECT_TRUE(call("tile_add", {99, 0, 0, 16, 16, 0, 0, 0}).Reported("Background does not exist."));
  call("tile_layer_shift", {10, 5, 0});
  // b started at x 8, and shifting its depth by 5 gives 13.
  EXPECT_EQ(call("tile_get_x", {b}).Real(), 13.0);
  call("tile_layer_delete", {10});
  // a was deleted by id and b together with depth 10, so only c at depth 20 remains.
  EXPECT_EQ(call("tile_get_count").Real(), 1.0);
}

}  // namespace
