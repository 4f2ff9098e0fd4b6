// Layer records of second-generation rooms read from a file written by the authoring library: depth
// order, element payloads, the running room's copy, and damaged tilemap records.
#include <gtest/gtest.h>

#include <vector>

#include "object/Object_Instance.h"
#include "room/Layer_Core.h"
#include "room/RoomTestFixture.h"
#include "base/Base_GamePath.h"

namespace {

using roomtest::RoomFixture;

class LayerLoad : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    Flags_SetSecondGeneration(true);
  }
  void TearDown() override {
    Layer_FreeRoom(&room);
    Flags_SetSecondGeneration(false);
    RoomFixture::TearDown();
  }
  static iospack::Layer MakeLayer(const char* name, int32_t id, iospack::LayerKind kind, int32_t depth) {
    iospack::Layer l;
    l.name = name;
    l.id = id;
    l.kind = kind;
    l.depth = depth;
    return l;
  }
  static iospack::Room LayeredRoom(std::vector<iospack::Layer> layers) {
    iospack::Room r;
    r.name = "rm";
    r.format = 2;
    r.layers = std::move(layers);
    return r;
  }
  static std::vector<int32_t> Ids(CRoom* r) {
    std::vector<int32_t> ids;
    for (CLayer* l = Layer_First(r); l; l = l->next) ids.push_back(l->id);
    return ids;
  }
};

TEST_F(LayerLoad, LayersReadInDepthOrderWithTheirElements) {
  using K = iospack::LayerKind;
  iospack::Layer back = MakeLayer("Back", 10, K::Background, 100);
  back.sprite = 1;
  back.stretch = true;  // the sprite table is empty: a stretch without a sprite keeps the scales
  back.colour = 0x80FF0000;
  iospack::Layer first = MakeLayer("First", 11, K::Instances, 0);
  first.instanceIds = {100001, 100002};
  iospack::Layer second = MakeLayer("Second", 12, K::Assets, 0);
  iospack::RoomTile tile;
  tile.x = 16;
  tile.depth = 999;  // not read
  second.tiles = {tile};
  iospack::LayerSprite sprite;
  sprite.name = "tree";
  sprite.sprite = 2;
  sprite.colour = 0xFFFFFFFF;
  second.sprites = {sprite};
  iospack::Layer map = MakeLayer("Map", 13, K::Tilemap, -5);
  map.tileset = 0;
  map.cellsWide = 3;
  map.cellsHigh = 2;
  map.cells = {1, 2, 3, 4, 5, 0x10000006};
  ASSERT_TRUE(LoadRooms({LayeredRoom({back, first, second, map})}));
  CRoom* r = Room_Data(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Ids(r), (std::vector<int32_t>{13, 11, 12, 10}));  // equal depths keep the file's order

  auto* b = static_cast<CLayerBackgroundElement*>(Layer_GetFromID(r, 10)->first);
  ASSERT_EQ(b->kind, kLayerElementBackground);
  EXPECT_EQ(b->background->xscale, 1.0f);
  EXPECT_EQ(b->background->yscale, 1.0f);
  EXPECT_EQ(b->background->blend, 0xFF0000u);
  EXPECT_FLOAT_EQ(b->background->alpha, 128.0f / 255.0f);
  EXPECT_EQ(Layer_GetFromID(r, 11)->count, 2);
  CLayer* assets = Layer_GetFromID(r, 12);
  ASSERT_EQ(assets->count, 2);
  EXPECT_EQ(assets->first->kind, kLayerElementTile);
  EXPECT_EQ(static_cast<CLayerTileElement*>(assets->first)->x, 16.0f);
  EXPECT_STREQ(assets->last->name, "tree");
  auto* m = static_cast<CLayerTilemapElement*>(Layer_GetFromID(r, 13)->first);
  ASSERT_NE(m->tiles, nullptr);
  EXPECT_EQ(m->tiles[5], 0x10000006u);

  // The running room copies layers and element ids; edits of the copy leave the template alone.
  const int32_t mapId = m->id;
  Layer_CopyAll(&room, r);
  EXPECT_EQ(Ids(&room), Ids(r));
  auto* copy = static_cast<CLayerTilemapElement*>(Layer_FindElement(&room, mapId));
  ASSERT_NE(copy, nullptr);
  copy->tiles[0] = 9;
  EXPECT_EQ(m->tiles[0], 1u);
  // Layers made at run time take ids above every id of the file.
  EXPECT_GT(Layer_Create(&room, 0, "new")->id, 13);
}

// The instances a room starts with are put on layers in the order of the instance-id map (by id AND
// 511): two of one depth whose ids fall on the last of its 512 buckets and on its first join their
// dynamic layer with the later id first (the active list holds them the other way round).
TEST_F(LayerLoad, TheRoomStartPutsInstancesOnLayersInTheOrderOfTheIdMap) {
  const int32_t object = AddObject();
  Flags_SetSecondGeneration(false);  // made off layers, as a template's instances are
  Instance_SetLastId(200 * 512 - 2);
  CInstance* first = Make(object);
  CInstance* second = Make(object);
  ASSERT_EQ(first->i_id + 1, second->i_id);
  ASSERT_EQ(room.active.first, first);
  Flags_SetSecondGeneration(true);
  Layer_StartRoom(&room);
  ASSERT_TRUE(first->m_onLayer && second->m_onLayer);
  CLayer* layer = Layer_GetFromID(&room, first->m_layerId);
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->count, 2);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(layer->first)->instance, second);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(layer->last)->instance, first);
  Layer_EndRoom(&room);
}

// An instance named by the elements of two layers that share an id is taken off the first of them
// in the room's list (not the one the layer map gives for the id) when the second binds it.
TEST_F(LayerLoad, ABoundInstanceLeavesTheFirstLayerWithItsLayerId) {
  const int32_t object = AddObject();
  Flags_SetSecondGeneration(false);
  CInstance* i = Make(object);
  Flags_SetSecondGeneration(true);
  iospack::Layer near = MakeLayer("Near", 7, iospack::LayerKind::Instances, 0);
  near.instanceIds = {i->i_id};
  iospack::Layer far = MakeLayer("Far", 7, iospack::LayerKind::Instances, 10);
  far.instanceIds = {i->i_id};
  ASSERT_TRUE(LoadRooms({LayeredRoom({near, far})}));
  Layer_CopyAll(&room, Room_Data(0));
  CLayer* a = Layer_First(&room);
  ASSERT_NE(a, nullptr);
  CLayer* b = a->next;
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(Layer_GetFromID(&room, 7), b);  // the map keeps the later of the two
  Layer_StartRoom(&room);
  EXPECT_EQ(a->count, 0);
  ASSERT_EQ(b->count, 1);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(b->first)->instance, i);
  Layer_EndRoom(&room);
}

// Layer and element records come from pools: a record given back is the next one taken, with its
// defaults back, and a pool that runs empty receives its growth count of records, which doubles.
TEST_F(LayerLoad, RecordsComeFromPoolsThatGiveTheLastRecordBackFirst) {
  Layer_InitPools();
  ASSERT_TRUE(Layer_PoolsReady());
  EXPECT_EQ(Tilemap_GetGlobalMask(), 0x7FFFFFFFu);
  EXPECT_GE(Layer_Pool<CLayerTileElement>().growth, 1024);
  EXPECT_GE(Layer_Pool<CLayerInstanceElement>().growth, 256);

  CLayer* layer = Layer_Create(&room, 0, "pooled");
  ASSERT_NE(layer, nullptr);
  auto* sprite = Layer_TakeRecord<CLayerSpriteElement>();
  sprite->imageSpeed = 5;
  sprite->x = 3;
  const int32_t id = Layer_AddElement(&room, layer, sprite, true);
  const int32_t free = Layer_Pool<CLayerSpriteElement>().count;
  Layer_RemoveElement(&room, id, false);
  EXPECT_EQ(Layer_Pool<CLayerSpriteElement>().count, free + 1);
  auto* again = Layer_TakeRecord<CLayerSpriteElement>();
  EXPECT_EQ(again, sprite);
  EXPECT_EQ(again->imageSpeed, 1.0f);
  EXPECT_EQ(again->x, 0.0f);
  EXPECT_EQ(again->id, -1);
  EXPECT_EQ(again->layer, nullptr);
  Layer_GiveBack(again);
  const int32_t layerId = layer->id;
  Layer_Destroy(&room, layerId);
  EXPECT_EQ(Layer_Pool<CLayer>().first, layer);
  EXPECT_EQ(layer->id, -1);

  const ElementPool<CLayerParticleSystemElement>& pool = Layer_Pool<CLayerParticleSystemElement>();
  std::vector<CLayerParticleSystemElement*> taken;
  while (pool.count > 0) taken.push_back(Layer_TakeRecord<CLayerParticleSystemElement>());
  const int32_t growth = pool.growth;
  taken.push_back(Layer_TakeRecord<CLayerParticleSystemElement>());
  EXPECT_EQ(pool.count, growth - 1);
  EXPECT_EQ(pool.growth, 2 * growth);
  for (CLayerParticleSystemElement* t : taken) Layer_GiveBack(t);
}

TEST_F(LayerLoad, ElementsAnimateByTheRealTimeClockOfTheirLayer) {
  CLayer* l = Layer_Create(&room, 0, "moving");
  ASSERT_NE(l, nullptr);
  auto* s = new CLayerSpriteElement();
  s->imageSpeed = 2;
  Layer_AddElement(&room, l, s, true);
  room.speed = 1000;  // the room's speed plays no part
  Layer_UpdateAll(&room);
  ASSERT_GT(l->clock.delta, 0);
  EXPECT_EQ(l->clock.total, l->clock.delta);
  // image speed / the clock's rate, the rate being that of its last tick
  EXPECT_FLOAT_EQ(s->imageIndex, float(2.0 / (1000000.0 / double(l->clock.delta))));
  Layer_StartRoom(&room);
  EXPECT_EQ(l->clock.total, 0);
  EXPECT_EQ(l->clock.fps, 0.0);
}

TEST_F(LayerLoad, TilemapSizesBeyondTheChunkAreRefusedBeforeAllocating) {
  iospack::Layer map = MakeLayer("Map", 1, iospack::LayerKind::Tilemap, 0);
  map.tileset = 0;
  map.cellsWide = map.cellsHigh = 2;
  map.cells = {1, 2, 3, 4};
  ASSERT_TRUE(LoadRooms({LayeredRoom({map})}));
  // Find the width word of the tilemap payload and grow the size far past the chunk.
  const std::vector<uint8_t> good = bytes;
  const uint8_t pattern[] = {2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  size_t at = SIZE_MAX;
  for (size_t i = 0; i + sizeof pattern <= good.size() && at == SIZE_MAX; ++i)
    if (std::memcmp(&good[i], pattern, sizeof pattern) == 0) at = i;
  ASSERT_NE(at, SIZE_MAX);
  struct Damage {
    uint32_t width, height;
  };
  for (Damage d : {Damage{0x10000, 0x10000}, Damage{0xFFFFFFFF, 2}, Damage{2, 0x80000000}}) {
    bytes = good;
    SetWord(at, d.width);
    SetWord(at + 4, d.height);
    Room_Init();
    EXPECT_FALSE(LoadRoomChunk()) << d.width << " x " << d.height;
  }
}

}  // namespace
