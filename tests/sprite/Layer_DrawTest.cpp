// Rooms with layers drawn on the offscreen context: a room written by the authoring library with a
// background, a tilemap, an asset layer and instances on a dynamic layer, drawn in depth order;
// tilemap transforms, masks and words outside the tileset.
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
#include "base/Base_GamePath.h"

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
    game.backgrounds = {set};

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
    Layer_SetTargetRoom(-1);
    Tilemap_SetGlobalMask(0x7FFFFFFF);
    RunState_Release();
    Room_ResetDrawState();
    Layer_FreeRoom(room);
    objects.TearDown();
    GR_Window_Report_Size(0, 0);
    SecondGeneration = false;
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
      {"mask without transforms", kSplitTile | kTileMirror, 0x7FFFF, kYellow, kMagenta, kYellow},
      {"mask hiding every tile", kSplitTile, 0, kGreen, kGreen, kGreen},
      {"index at the tile count", 3, 0x7FFFFFFF, kGreen, kGreen, kGreen},
      {"index far past the tile count", 0x7FFFF, 0x7FFFFFFF, kGreen, kGreen, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m->tiles[0] = c.word;
    Tilemap_SetGlobalMask(c.globalMask);
    Draw();
    EXPECT_EQ(Pixel(2, 2), RGBA(c.topLeft));
    EXPECT_EQ(Pixel(14, 2), RGBA(c.topRight));
    EXPECT_EQ(Pixel(2, 14), RGBA(c.bottomLeft));
  }
}

TEST_F(LayerDraw, ATilemapWithoutTilesOrTilesetDrawsNothing) {
  CLayerTilemapElement* m = Map();
  ASSERT_NE(m, nullptr);
  m->tileset = 9;  // no such background
  Draw();
  EXPECT_EQ(Pixel(2, 2), RGBA(kGreen));
  m->tileset = 0;
  delete[] m->tiles;
  m->tiles = nullptr;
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

}  // namespace
