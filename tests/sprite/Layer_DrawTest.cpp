// Rooms with layers drawn on the offscreen context: a room written by the authoring library with a
// background, a tilemap, an asset layer and instances on a dynamic layer, drawn in depth order;
// tilemap transforms, masks and words outside the tileset; tilesets on trimmed page entries, single
// tiles and tile elements; layer shaders and scripts; draw events that move instances between
// layers while the layers are walked.
#include <gtest/gtest.h>

#include "SpriteDrawSupport.h"
#include "SpriteTestSupport.h"
#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "object/ObjectTestFixture.h"
#include "room/Layer_Core.h"
#include "room/Room_Draw.h"
#include "room/Room_Main.h"
#include "room/Room_RunState.h"
#include "run/Run_General.h"
#include "base/Base_Flags.h"
#include "base/Base_GamePath.h"
#include "graphics/Graphics_Shader.h"
#include "script/Script_Main.h"
#include "support/BuiltinHarness.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

using namespace spritetest;
using drawtest::Pixel;

namespace {

struct ObjectGame : objtest::GameFixture {
  void TestBody() override {}
};

constexpr uint32_t kCyan = 0xFFFFFF00u, kYellow = 0xFF00FFFFu, kMagenta = 0xFFFF00FFu;
constexpr int32_t kRedSprite = 0, kBlueSprite = 1, kGreenSprite = 2;

// Tiles of the tileset: 1 cyan, 2 yellow on its left half and magenta on its right half.
constexpr uint32_t kCyanTile = 1, kSplitTile = 2;

// Scripts 0 and 1 run the recording handlers h2 and h3; shader 0 paints what it draws yellow.
constexpr int32_t kBeginScript = 0, kEndScript = 1, kYellowShader = 0;
constexpr const char* kYellowFragment = R"(#version 120
varying vec4 v_vColour;
varying vec2 v_vTexcoord;
uniform sampler2D tl_BaseTexture;
void main() {
  gl_FragColor = vec4(1.0, 1.0, 0.0, (v_vColour * texture2D(tl_BaseTexture, v_vTexcoord)).a);
})";
constexpr const char* kPassThroughVertex = R"(#version 120
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
varying vec4 v_vColour;
varying vec2 v_vTexcoord;
uniform mat4 tl_Matrices[5];
void main() {
  gl_Position = tl_Matrices[4] * vec4(in_Position, 1.0);
  v_vColour = in_Colour;
  v_vTexcoord = in_TextureCoord;
})";

class LayerDraw : public ResourceDrawTest {
 protected:
  void SetUp() override {
    ResourceDrawTest::SetUp();
    if (HasFatalFailure()) return;
    iospack::Game game = testsupport::MinimalGame();
    game.general.majorVersion = 2;
    const int32_t red = iospack::AddImagePage(game, MakeImage(16, 16, [](int, int) { return kRed; }));
    const int32_t blue = iospack::AddImagePage(game, MakeImage(16, 16, [](int, int) { return kBlue; }));
    const int32_t green = iospack::AddImagePage(game, MakeImage(8, 8, [](int, int) { return kGreen; }));
    // Pictures 0, 1 and 2 side by side, 16 × 16 each.
    const int32_t tiles = iospack::AddImagePage(game, MakeImage(48, 16, [](int x, int) {
                                                  return x < 16 ? kWhite : x < 32 ? kCyan : x < 40 ? kYellow : kMagenta;
                                                }));
    game.sprites = {WriterSprite("spr_red", 16, 16, {red}), WriterSprite("spr_blue", 16, 16, {blue}),
                    WriterSprite("spr_green", 8, 8, {green})};
    iospack::Background set;
    set.name = "ts";
    set.entry = tiles;
    set.version = 2;
    set.tileWidth = set.tileHeight = 16;
    set.columns = 3;
    set.framesPerTile = 1;
    set.tileCount = 3;
    set.frameLength = 1000000;
    set.tileFrames = {0, 1, 2};
    // The same pictures 1 and 2 on a trimmed entry: picture 0 (16 pixels) was cut off the left.
    const int32_t trimmed = iospack::AddImagePage(game, MakeImage(32, 16, [](int x, int) {
                                                    return x < 16 ? kCyan : x < 24 ? kYellow : kMagenta;
                                                  }));
    game.texturePages[size_t(trimmed)].xOffset = 16;
    game.texturePages[size_t(trimmed)].frameWidth = 48;
    iospack::Background trimmedSet = set;
    trimmedSet.name = "ts_trimmed";
    trimmedSet.entry = trimmed;
    game.backgrounds = {set, trimmedSet};
    game.scripts = {iospack::Script{"scr_begin", 2}, iospack::Script{"scr_end", 3}};
    iospack::Shader yellow;
    yellow.name = "sh_yellow";
    yellow.SetDesktopPair(kPassThroughVertex, kYellowFragment);
    game.shaders = {yellow};

    iospack::Room r;
    r.name = "rm_layers";
    r.width = r.height = 64;
    r.format = 2;
    iospack::Layer back;
    back.name = "Back";
    back.id = 5;
    back.kind = iospack::LayerKind::Background;
    back.depth = 100;
    back.sprite = kGreenSprite;
    back.htiled = back.vtiled = true;
    iospack::Layer map;
    map.name = "Tiles";
    map.id = 6;
    map.kind = iospack::LayerKind::Tilemap;
    map.depth = 50;
    map.tileset = 0;
    map.cellsWide = map.cellsHigh = 4;
    map.cells.assign(16, 0);
    map.cells[0] = map.cells[1] = kCyanTile;  // (0..31, 0..15)
    iospack::Layer assets;
    assets.name = "Assets";
    assets.id = 7;
    assets.kind = iospack::LayerKind::Assets;
    assets.depth = 0;
    iospack::LayerSprite s;
    s.name = "red";
    s.sprite = kRedSprite;
    s.x = 8;
    assets.sprites = {s};
    // The file's order is not the drawing order.
    r.layers = {assets, back, map};
    game.rooms = {r};
    ASSERT_TRUE(Load(game));
    ASSERT_TRUE(SecondGeneration);
    GR_Window_Report_Size(drawtest::kSize, drawtest::kSize);
    objects.SetUp();
    room = &objects.room;
    room->width = room->height = 64;
    room->colour = 0x000000;
    Layer_CopyAll(room, Room_Data(0));
    Layer_StartRoom(room);
    Room_ResetDrawState();
    RunState_Init();
  }
  void TearDown() override {
    Shader_Select(nullptr);
    Flags_SetScriptObjectMode(false);
    Layer_SetTargetRoom(-1);
    Tilemap_SetGlobalMask(0x7FFFFFFF);
    RunState_Release();
    Room_ResetDrawState();
    Layer_FreeRoom(room);
    objects.TearDown();
    GR_Window_Report_Size(0, 0);
    Flags_SetSecondGeneration(false);
    ResourceDrawTest::TearDown();
  }
  CLayerTilemapElement* Map() {
    CLayer* layer = Layer_FindByName(room, "tiles");
    return layer ? static_cast<CLayerTilemapElement*>(layer->first) : nullptr;
  }
  void Draw() { DrawTheRoom(GRRect{0, 0, 64, 64}); }

  ObjectGame objects;
  CRoom* room = nullptr;
};

TEST_F(LayerDraw, LayersOfTheFileDrawFromTheHighestDepthDown) {
  const int32_t o = objects.AddObject();
  Object_Data(o)->m_spriteIndex = kBlueSprite;
  Object_Data(o)->m_depth = -10;
  CInstance* i = room->CreateInstance(16, 8, o);
  ASSERT_TRUE(i->m_onLayer);  // on a dynamic layer of its depth
  Draw();
  EXPECT_EQ(Pixel(2, 2), RGBA(kCyan));    // the tilemap over the background
  EXPECT_EQ(Pixel(10, 2), RGBA(kRed));    // the asset layer's sprite over the tilemap
  EXPECT_EQ(Pixel(20, 12), RGBA(kBlue));  // the instance over the sprite
  EXPECT_EQ(Pixel(40, 2), RGBA(kGreen));  // an empty cell shows the background
  EXPECT_EQ(Pixel(40, 40), RGBA(kGreen));

  // Hiding the tilemap's layer and moving the sprite's layer.
  Layer_FindByName(room, "Tiles")->visible = false;
  Layer_FindByName(room, "Assets")->x = 32;
  Draw();
  EXPECT_EQ(Pixel(2, 2), RGBA(kGreen));
  EXPECT_EQ(Pixel(42, 2), RGBA(kRed));
}

// Tile words draw with their transform bits and masks, through the batch or, for the tileset on a
// trimmed page entry, tile by tile from the right pictures alike; a single tile drawn with
// draw_tile shows the same picture.
TEST_F(LayerDraw, TileWordsDrawWithTheirTransformBitsAndMasks) {
  CLayerTilemapElement* m = Map();
  ASSERT_NE(m, nullptr);
  Layer_FindByName(room, "Assets")->visible = false;
  struct Case {
    const char* what;
    uint32_t word;
    uint32_t globalMask;
    uint32_t topLeft, topRight, bottomLeft;  // pixels (2, 2), (14, 2) and (2, 14) of cell (0, 0)
  };
  const Case cases[] = {
      {"plain", kSplitTile, 0x7FFFFFFF, kYellow, kMagenta, kYellow},
      {"mirrored", kSplitTile | kTileMirror, 0x7FFFFFFF, kMagenta, kYellow, kMagenta},
      {"flipped", kSplitTile | kTileFlip, 0x7FFFFFFF, kYellow, kMagenta, kYellow},
      {"rotated", kSplitTile | kTileRotate, 0x7FFFFFFF, kYellow, kYellow, kMagenta},
      {"rotated and mirrored", kSplitTile | kTileRotate | kTileMirror, 0x7FFFFFFF, kMagenta, kMagenta, kYellow},
      {"the other picture", kCyanTile, 0x7FFFFFFF, kCyan, kCyan, kCyan},
      {"mask without transforms", kSplitTile | kTileMirror, 0x7FFFF, kYellow, kMagenta, kYellow},
      {"mask hiding every tile", kSplitTile, 0, kGreen, kGreen, kGreen},
      {"index at the tile count", 3, 0x7FFFFFFF, kGreen, kGreen, kGreen},
      {"index far past the tile count", 0x7FFFF, 0x7FFFFFFF, kGreen, kGreen, kGreen},
  };
  for (const int32_t tileset : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (tileset ? " (trimmed)" : " (batched)"));
      m->tileset = tileset;
      m->tiles[0] = c.word;
      Tilemap_SetGlobalMask(c.globalMask);
      Draw();
      EXPECT_EQ(Pixel(2, 2), RGBA(c.topLeft));
      EXPECT_EQ(Pixel(14, 2), RGBA(c.topRight));
      EXPECT_EQ(Pixel(2, 14), RGBA(c.bottomLeft));
      EXPECT_EQ(Pixel(20, 2), RGBA(c.globalMask == 0 ? kGreen : kCyan));  // cell (1, 0)
      if (c.globalMask != 0x7FFFFFFF || c.topLeft == kGreen) continue;
      GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
      EXPECT_TRUE(callReals("draw_tile", {double(tileset), double(c.word), 0, 32, 40}).Quiet());
      GR_Batch_Flush();
      EXPECT_EQ(Pixel(34, 42), RGBA(c.topLeft));
      EXPECT_EQ(Pixel(46, 42), RGBA(c.topRight));
      EXPECT_EQ(Pixel(34, 54), RGBA(c.bottomLeft));
      EXPECT_EQ(Pixel(30, 42), kBlack);
      EXPECT_EQ(Pixel(50, 42), kBlack);
    }
  }
}

TEST_F(LayerDraw, ATilemapWithoutTilesOrTilesetDrawsNothing) {
  CLayerTilemapElement* m = Map();
  ASSERT_NE(m, nullptr);
  m->tileset = 9;  // no such background
  Draw();
  EXPECT_EQ(Pixel(2, 2), RGBA(kGreen));
  m->tileset = 0;
  m->tiles.reset();
  Draw();
  EXPECT_EQ(Pixel(2, 2), RGBA(kGreen));
}

TEST_F(LayerDraw, TilesetsWithoutFramesColumnsOrFrameLengthNeitherDivideNorDraw) {
  CLayerTilemapElement* m = Map();
  ASSERT_NE(m, nullptr);
  CBackground* set = Background_Data(0);
  ASSERT_NE(set, nullptr);
  struct Case {
    const char* what;
    int64_t frameLength;
    int32_t framesPerTile, columns;
    uint32_t drawn;  // pixel (2, 2)
  };
  const Case cases[] = {
      {"no frame length", 0, 1, 3, kCyan},
      {"no frames per tile", 1000000, 0, 3, kGreen},
      {"no columns", 1000000, 1, 0, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set->frameLength = c.frameLength;
    set->framesPerTile = c.framesPerTile;
    set->tileColumns = c.columns;
    Layer_UpdateAll(room);
    EXPECT_EQ(m->frame, 0);
    Draw();
    EXPECT_EQ(Pixel(2, 2), RGBA(c.drawn));
    Tile_Draw(0, kCyanTile, 3, 0, 0);  // draws or not, but never divides by 0
  }
  set->frameLength = 1000000;
  set->framesPerTile = 1;
  set->tileColumns = 3;
}

// The depth a Draw event gives an instance, through the built-in variable as scripts set it.
void SetDepth(CInstance* i, double depth) {
  RValue v{};
  RValue_SetReal(&v, depth);
  ASSERT_TRUE(Variable_SetValue(i, Variable_BuiltIn_Find("depth"), ARRAY_INDEX_NONE, &v));
}

// Every instance sits on one layer of its depth, held by one element of that layer.
void ExpectOnLayersOfTheirDepth(CRoom* room, const std::vector<CInstance*>& instances) {
  for (CInstance* i : instances) {
    SCOPED_TRACE(i->i_id);
    ASSERT_TRUE(i->m_onLayer);
    CLayer* layer = Layer_GetFromID(room, i->m_layerId);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->depth, int32_t(i->i_depth));
    int32_t elements = 0;
    for (CLayer* l = Layer_First(room); l; l = l->next)
      for (CLayerElement* e = l->first; e; e = e->next)
        if (e->kind == kLayerElementInstance && static_cast<CLayerInstanceElement*>(e)->instance == i) ++elements;
    EXPECT_EQ(elements, 1);
  }
}

// Draw events that set the depth (the common "depth = -y"), move instances onto one depth so that
// their dynamic layers merge, destroy a layer the walk has not reached and move an element: each
// instance still draws once per pass, and the changes are in place once the walk is over.
TEST_F(LayerDraw, DrawEventsThatMoveInstancesBetweenLayersWaitForTheWalkToEnd) {
  const int32_t o = objects.AddObject();
  Object_Data(o)->m_depth = 60;  // drawn before the tilemap (50) and the asset layer (0)
  objects.AddEvent(o, 8, 0, 0);
  objects.AddEvent(o, 8, 73, 1);
  std::vector<CInstance*> instances;
  for (int k = 0; k < 4; ++k) instances.push_back(room->CreateInstance(16, float(10 + 7 * k), o));
  static int frame;
  static CRoom* walked;
  frame = 0;
  walked = room;
  objtest::HandlerBody() = [](int handler, CInstance* self, CInstance*) {
    if (handler == 0) {
      SetDepth(self, -self->i_y - 100 * frame);  // a depth of its own, lower each frame
      if (frame == 0 && self->i_y == 10) {
        // Layers and elements the walk has not reached yet.
        Layer_Destroy(walked, Layer_FindByName(walked, "Tiles")->id);
        CLayer* assets = Layer_FindByName(walked, "Assets");
        Layer_MoveElement(walked, assets->first, Layer_FindByName(walked, "Back"));
      }
    } else {
      SetDepth(self, 40);  // every instance onto one depth: their lone dynamic layers merge
    }
  };
  for (frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    objtest::Runs().clear();
    Draw();
    int draws = 0, ends = 0;
    for (const objtest::Run& r : objtest::Runs()) (r.handler == 0 ? draws : ends)++;
    EXPECT_EQ(draws, 4);
    EXPECT_EQ(ends, 4);
    ExpectOnLayersOfTheirDepth(room, instances);
    for (CInstance* i : instances) EXPECT_EQ(i->i_depth, 40);
    if (frame == 0) {
      EXPECT_EQ(Pixel(2, 2), RGBA(kCyan));  // the tilemap was still drawn
    }
  }
  EXPECT_EQ(Layer_FindByName(room, "Tiles"), nullptr);
  EXPECT_EQ(Layer_FindByName(room, "Assets")->count, 0);
  EXPECT_EQ(Layer_FindByName(room, "Back")->count, 2);
  EXPECT_EQ(Pixel(2, 2), RGBA(kGreen));
  EXPECT_EQ(Pixel(10, 2), RGBA(kRed));  // the moved sprite draws over the background
  objtest::HandlerBody() = nullptr;
}

// A layer's begin and end scripts run as the layer's event: the layer id as the event object, the
// pass's event type and number; the event before them is put back. They run as the layer-script
// instance, or as the global object when the game keeps script objects.
TEST_F(LayerDraw, LayerScriptsRunAsTheLayersEventAndPutTheEventBack) {
  ASSERT_TRUE(Script_Prepare());  // bound to the recording handlers of the object fixture
  CLayer* assets = Layer_FindByName(room, "Assets");
  assets->beginScript = kBeginScript;
  assets->endScript = kEndScript;
  const int32_t o = objects.AddObject();
  objects.AddEvent(o, 8, 72, 0);
  room->CreateInstanceOnLayer(0, 0, assets, o);
  static const CInstance* self;
  objtest::HandlerBody() = [](int handler, CInstance* s, CInstance*) {
    if (handler >= 2) self = s;
  };
  // The global object stands in as an instance here, so that the recording handlers can read it.
  CInstance global(0, 0, 55, -1, false);
  KxObjectBase* const savedGlobal = Run_GlobalObject;
  struct Case {
    const char* what;
    bool scriptObjects;
    int32_t self;
  };
  for (const Case c : {Case{"as the layer-script instance", false, 0}, Case{"as the global object", true, 55}}) {
    SCOPED_TRACE(c.what);
    Flags_SetScriptObjectMode(c.scriptObjects);
    Script_SetGlobalObject(c.scriptObjects ? &global : savedGlobal);
    self = nullptr;
    objtest::Runs().clear();
    Code_SetEvent(77, 5, 6);
    Draw();
    std::vector<std::vector<int32_t>> seen;
    for (const objtest::Run& r : objtest::Runs()) {
      seen.push_back({r.handler, r.eventObject, r.eventType, r.eventNumber});
      if (r.handler >= 2) {
        EXPECT_EQ(r.self, c.self);
      }
    }
    const std::vector<std::vector<int32_t>> want = {
        {2, assets->id, 8, 72}, {0, o, 8, 72},          {3, assets->id, 8, 72},  // draw begin
        {2, assets->id, 8, 0},  {3, assets->id, 8, 0},                           // the layer drawn
        {2, assets->id, 8, 73}, {3, assets->id, 8, 73},                          // draw end
    };
    EXPECT_EQ(seen, want);
    if (c.scriptObjects) {
      EXPECT_EQ(self, &global);
    }
    EXPECT_EQ(g_EventContext.object, 77);
    EXPECT_EQ(g_EventContext.type, 5);
    EXPECT_EQ(g_EventContext.number, 6);
  }
  Script_SetGlobalObject(savedGlobal);
  objtest::HandlerBody() = nullptr;
}

// A layer's shader draws that layer only: the layers after it draw with the default programs.
TEST_F(LayerDraw, ALayerShaderDrawsThatLayerOnly) {
  Layer_FindByName(room, "Assets")->shader = kYellowShader;
  ASSERT_TRUE(Shader_Exists(kYellowShader));
  const int32_t o = objects.AddObject();
  Object_Data(o)->m_spriteIndex = kBlueSprite;
  Object_Data(o)->m_depth = -10;
  room->CreateInstance(40, 40, o);
  Draw();
  EXPECT_EQ(Pixel(10, 2), RGBA(kYellow));  // the red sprite of the asset layer
  EXPECT_EQ(Pixel(2, 2), RGBA(kCyan));     // the tilemap before it
  EXPECT_EQ(Pixel(44, 44), RGBA(kBlue));   // the instance after it
  EXPECT_EQ(Shader_Current(), nullptr);
  Layer_FindByName(room, "Assets")->shader = 7;  // no such shader: drawn as without one
  Draw();
  EXPECT_EQ(Pixel(10, 2), RGBA(kRed));
}

// A background without a sprite fills the view with its colour and alpha.
TEST_F(LayerDraw, ABackgroundWithoutASpriteFillsTheViewWithItsColour) {
  Layer_FindByName(room, "Tiles")->visible = false;
  Layer_FindByName(room, "Assets")->visible = false;
  LayerBackground* b = static_cast<CLayerBackgroundElement*>(Layer_FindByName(room, "Back")->first)->background.get();
  b->sprite = -1;
  b->blend = 0x0000FF;  // red
  b->alpha = 1;
  Draw();
  EXPECT_EQ(Pixel(2, 2), RGBA(kRed));
  EXPECT_EQ(Pixel(60, 60), RGBA(kRed));
  b->blend = 0xFF0000;  // blue at half alpha over the black of the room's clear
  b->alpha = 0.5f;
  Draw();
  const std::vector<uint8_t> p = Pixel(30, 30);
  EXPECT_EQ(p[0], 0);
  EXPECT_NEAR(p[2], 128, 1);
  b->visible = false;
  Draw();
  EXPECT_EQ(Pixel(2, 2), kBlack);
}

// The clearing form of a draw-event pass in a room with layers clears just before the first
// instance that performs the event, and not at all when none does.
TEST_F(LayerDraw, ThePassClearsOnlyBeforeAnInstanceThatPerformsTheEvent) {
  GR_Window_Set_Colour(0x00FF00);
  const auto mark = [] { callReals("draw_rectangle_colour", {0, 0, 8, 8, 0xFF, 0xFF, 0xFF, 0xFF, 0}); };
  mark();
  EXPECT_FALSE(Room_DrawEventPassClearing(8, 76, true));
  EXPECT_EQ(Pixel(2, 2), RGBA(kRed));  // nothing cleared
  const int32_t o = objects.AddObject();
  objects.AddEvent(o, 8, 76, 0);
  room->CreateInstance(0, 0, o);
  EXPECT_TRUE(Room_DrawEventPassClearing(8, 76, true));
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(2, 2), RGBA(kGreen));
  EXPECT_EQ(objtest::Runs().size(), 1u);
  mark();
  EXPECT_FALSE(Room_DrawEventPassClearing(8, 76, false));
  EXPECT_EQ(Pixel(2, 2), RGBA(kRed));
}

// Tile elements draw their region of a sprite at the layer's offset plus their own position,
// scaled, and not when hidden.
TEST_F(LayerDraw, TileElementsDrawTheirRegionAtTheLayerOffset) {
  for (const char* name : {"Tiles", "Back"}) Layer_FindByName(room, name)->visible = false;
  CLayer* assets = Layer_FindByName(room, "Assets");
  assets->x = 4;
  const int32_t tile =
      int32_t(callReals("layer_tile_create", {double(assets->id), 20, 30, kBlueSprite, 2, 2, 4, 3}).Real());
  ASSERT_GE(tile, 0);
  callReals("layer_tile_xscale", {double(tile), 2});
  Draw();
  EXPECT_EQ(Pixel(24, 30), RGBA(kBlue));
  EXPECT_EQ(Pixel(31, 32), RGBA(kBlue));
  EXPECT_EQ(Pixel(32, 30), kBlack);  // 4 pixels wide, doubled
  EXPECT_EQ(Pixel(24, 33), kBlack);  // 3 high
  EXPECT_EQ(Pixel(23, 30), kBlack);
  callReals("layer_tile_visible", {double(tile), 0});
  Draw();
  EXPECT_EQ(Pixel(24, 30), kBlack);
}

}  // namespace
