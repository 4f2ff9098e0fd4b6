// The ROOM chunk written by the authoring library and read back by the runner, the live room built
// from a template, and damaged records.
#include "room/RoomTestFixture.h"

#include <functional>

#include "code/Code_Entry.h"
#include "room/Room_Draw.h"
#include "room/Room_Main.h"

namespace {

using roomtest::RoomFixture;

// Holds one richly filled room record and the two objects its instances name. MainRoom writes
// object indices 0 and 1 as plain numbers, so SetUp must add first and second before anything else
// adds an object.
class RoomLoad : public RoomFixture {
 protected:
  static iospack::Room MainRoom() {
    iospack::Room r;
    r.name = "room_main";
    r.caption = "Main";
    r.width = 1024;
    r.height = 768;
    r.speed = 60;
    r.persistent = true;
    r.colour = 0x112233;
    // An index into the fixture's code table, which has entries 0 to 7; a higher one makes the
    // whole chunk fail to load.
    r.creationCode = 5;
    r.viewsEnabled = true;
    iospack::RoomBackground b;
    b.visible = true;
    b.index = 3;
    b.x = 7;
    b.hspeed = -2;
    r.backgrounds = {b};
    iospack::RoomView v;
    v.visible = true;
    v.xview = 100;
    v.wview = 320;
    v.hview = 240;
    v.xport = 8;
    v.object = 2;
    // The default view takes slot 0, so v lands in slot 1. The checks on views[1] would miss a
    // loader that ignored the position in the list.
    r.views = {iospack::RoomView{}, v};
    // Each row gives x, y, object, id, creation code, the two scales, colour and angle. A creation
    // code of -1 means none. The colour carries alpha in its top byte and the blend in the lower
    // three.
    r.instances = {
        {10, 20, 0, 100501, 3, 2, 1, 0x80FF0000, 45},
        {30, 40, 1, 100502, -1, 1, 1, 0xFFFFFFFF, 0},
        {50, 60, -1, 100503, -1, 1, 1, 0xFFFFFFFF, 0},  // no object: no instance
    };
    iospack::RoomTile t;
    t.x = 64;
    t.y = 32;
    t.background = 1;
    t.depth = 1000;
    t.id = 10000001;
    t.colour = 0x7F00FF00;
    r.tiles = {t};
    return r;
  }

  // Wraps one room in a whole game of version 14, for the cases that replace the file's bytes
  // themselves before the chunk is read again.
  static iospack::Game GameWith(const iospack::Room& r) {
    iospack::Game g;
    g.general.version = 14;
    g.rooms = {r};
    return g;
  }

  void SetUp() override {
    RoomFixture::SetUp();
    first = AddObject();
    second = AddObject();
    // Puts the instance of the first object behind that of the second, so the order by depth
    // differs from the order in the record.
    Object_Data(first)->m_depth = 5;
  }

  int32_t first = 0, second = 0;
};

TEST_F(RoomLoad, TheTableHoldsTheRecordsWithTheirSettingsBackgroundsAndViews) {
  // The missing middle record still takes index 1: the count is 3, yet that room does not exist
  // and its name reads as undefined.
  ASSERT_TRUE(LoadRooms({MainRoom(), std::nullopt, iospack::Room{}}));
  ASSERT_EQ(Room_Count(), 3);
  EXPECT_TRUE(Room_Exists(0));
  EXPECT_FALSE(Room_Exists(1));
  EXPECT_STREQ(Room_GetName(1), "<undefined>");
  EXPECT_STREQ(Room_GetName(0), "room_main");
  EXPECT_EQ(Room_Find("room_main"), 0);
  // The lookup by name is case-sensitive.
  EXPECT_EQ(Room_Find("ROOM_MAIN"), -1);

  const CRoom& r = *Room_Data(0);
  EXPECT_STREQ(r.caption, "Main");
  EXPECT_EQ(r.width, 1024);
  EXPECT_EQ(r.speed, 60);
  EXPECT_TRUE(r.persistent);
  EXPECT_EQ(r.colour, 0x112233u);
  EXPECT_TRUE(r.viewsEnabled);
  EXPECT_TRUE(r.clearDisplayBuffer);
  ASSERT_NE(r.creationCode, nullptr);
  EXPECT_EQ(r.creationCode->m_index, 5);
  EXPECT_TRUE(r.backgrounds[0].visible);
  EXPECT_EQ(r.backgrounds[0].index, 3);
  EXPECT_EQ(r.backgrounds[0].x, 7.0f);
  EXPECT_EQ(r.backgrounds[0].hspeed, -2.0f);
  EXPECT_EQ(r.backgrounds[1].index, -1);  // not in the list: defaults
  EXPECT_FALSE(r.views[0].visible);
  EXPECT_TRUE(r.views[1].visible);
  EXPECT_EQ(r.views[1].xview, 100.0f);
  EXPECT_EQ(r.views[1].wview, 320.0f);
  EXPECT_EQ(r.views[1].xport, 8);
  EXPECT_EQ(r.views[1].object, 2);
  // Table rooms are templates: their lists stay empty.
  EXPECT_EQ(r.active.count, 0);
  EXPECT_EQ(r.tileCount, 0);
}

TEST_F(RoomLoad, ALiveRoomGetsTheTemplatesInstancesCreationCodesAndTiles) {
  ASSERT_TRUE(LoadRooms({MainRoom()}));
  // With true the room is built from the template's records and notes the ids it creates; with
  // false, as in the next test, it takes over the live instances of another room.
  room.CopyFrom(Room_Data(0), true);

  ASSERT_EQ(room.active.count, 2);
  CInstance* a = Instance_Find(100501);
  CInstance* b = Instance_Find(100502);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Instance_Find(100503), nullptr);
  EXPECT_EQ(room.active.first, b);  // depth 0 before depth 5
  EXPECT_EQ(a->i_x, 10.0f);
  EXPECT_EQ(a->i_imagescalex, 2.0f);
  EXPECT_EQ(a->i_imageangle, 45.0f);
  // 0x80FF0000 splits into alpha 0x80, which is 128 / 255 or about 0.502, and blend 0xFF0000.
  EXPECT_EQ(a->i_imageblend, 0xFF0000u);
  EXPECT_NEAR(a->i_imagealpha, 128.0f / 255.0f, 1e-6);
  ASSERT_NE(a->m_creationCode, nullptr);
  EXPECT_EQ(a->m_creationCode->m_index, 3);
  EXPECT_EQ(b->m_creationCode, nullptr);
  EXPECT_EQ(Object_Data(first)->m_instances.count, 1);

  // The created ids keep the order of the record, 100501 first, although depth puts 100502 at the
  // head of the active list.
  ASSERT_EQ(room.createdCount, 2);
  EXPECT_EQ(room.createdIds[0], 100501);
  EXPECT_EQ(room.createdIds[1], 100502);

  ASSERT_EQ(room.tileCount, 1);
  EXPECT_EQ(room.tiles[0].x, 64.0f);
  EXPECT_EQ(room.tiles[0].depth, 1000.0f);
  EXPECT_EQ(room.tiles[0].blend, 0x00FF00u);
  EXPECT_NEAR(room.tiles[0].alpha, 127.0f / 255.0f, 1e-6);
  EXPECT_TRUE(room.tiles[0].visible);
}

TEST_F(RoomLoad, ACopyOfALiveRoomCarriesItsInstancesWithTheirIdsAndState) {
  ASSERT_TRUE(LoadRooms({MainRoom()}));
  room.CopyFrom(Room_Data(0), true);
  // Moves the instance away from its template position (30, 40), so that a copy rebuilt from the
  // record could not pass for a copy of the live state.
  Instance_Find(100502)->SetPosition(300, 301);
  auto* kept = new CRoom();
  kept->CopyFrom(&room, false);
  EXPECT_TRUE(kept->persistent);
  ASSERT_EQ(kept->active.count, 2);
  EXPECT_EQ(kept->createdCount, 0);
  // Until here both rooms hold an instance with id 100502. Clearing the originals must leave the
  // id lookup pointing at the copy's instance.
  room.Clear();
  EXPECT_EQ(Instance_Find(100502)->i_x, 300.0f);  // the copy's instance
  room.CopyFrom(kept, false);
  // The room must own what it copied back, since the checks below run after the source is gone.
  delete kept;
  ASSERT_EQ(room.active.count, 2);
  EXPECT_EQ(Instance_Find(100502)->i_y, 301.0f);
  // Two copies, a clear and a delete must leave exactly one entry in the object's list, with no
  // leftover from the earlier instances.
  EXPECT_EQ(Object_Data(second)->m_instances.count, 1);
}

TEST_F(RoomLoad, StretchedBackgroundsScaleToTheRoom) {
  // The scales are worked out while loading, so the hook has to be set before LoadRooms. A 256 by
  // 256 image in a 1024 by 768 room gives 1024 / 256 = 4 and 768 / 256 = 3.
  g_SpriteHooks.backgroundSize = [](int32_t, int32_t* w, int32_t* h) {
    *w = *h = 256;
    return true;
  };
  iospack::Room r = MainRoom();
  r.backgrounds[0].stretch = true;
  ASSERT_TRUE(LoadRooms({r}));
  EXPECT_EQ(Room_Data(0)->backgrounds[0].xscale, 4.0f);
  EXPECT_EQ(Room_Data(0)->backgrounds[0].yscale, 3.0f);
}

TEST_F(RoomLoad, PhysicsSettingsAreReadFromFormatSixAndGravityIsTruncated) {
  iospack::Room r = MainRoom();
  r.gravityY = 9.8f;
  r.pixelsToMetres = 0.25f;
  // The second argument is the format version. At 5 the gravity of 9.8 in the record is not read
  // and stays 0; at 14 it becomes 9, cut off and not rounded to 10.
  ASSERT_TRUE(LoadRooms({r}, 5));
  EXPECT_FALSE(Room_Data(0)->physicsEnabled);
  EXPECT_EQ(Room_Data(0)->gravityY, 0);
  r.physics = true;
  ASSERT_TRUE(LoadRooms({r}, 14));
  EXPECT_TRUE(Room_Data(0)->physicsEnabled);
  EXPECT_EQ(Room_Data(0)->gravityY, 9);
  EXPECT_EQ(Room_Data(0)->pixelsToMetres, 0.25f);
}

TEST_F(RoomLoad, SecondGenerationRecordsWithLayersLoad) {
  iospack::Room r = MainRoom();
  r.format = 2;
  iospack::Layer instances;
  instances.name = "Instances";
  instances.id = 7;
  instances.instanceIds = {100501, 100502};
  iospack::Layer tiles;
  tiles.kind = iospack::LayerKind::Tilemap;
  tiles.cellsWide = 2;
  tiles.cellsHigh = 1;
  tiles.cells = {1, 2};
  iospack::Layer assets;
  assets.kind = iospack::LayerKind::Assets;
  assets.tiles = {iospack::RoomTile{}};
  assets.sprites = {iospack::LayerSprite{}};
  iospack::Layer background;
  background.kind = iospack::LayerKind::Background;
  r.layers = {instances, tiles, assets, background};
  ASSERT_TRUE(LoadRooms({r}, 15));
  const size_t record = RecordOffset(0);
  // The word at byte 88 of the record is the offset of the layer list. That list starts with its
  // count, then one offset per layer, and a layer's id is its second word.
  const uint32_t layerList = Word(record + 88);
  ASSERT_NE(layerList, 0u);
  EXPECT_EQ(Word(layerList), 4u);
  EXPECT_EQ(Word(Word(layerList + 4) + 4), 7u);  // the first layer's id
  EXPECT_STREQ(Room_GetName(0), "room_main");
}

// Damaged records: the walk fails and the table keeps what it held.
TEST_F(RoomLoad, TheStartOfTheChunkWalkPutsTheGUISettingsBackToTheirStart) {
  // Moves both the size and the maximise scale off their start values, so the checks after
  // Room_Init can tell a reset from settings never touched.
  Room_SetGUISize(640, 360);
  Room_SetGUIMaximise(true, 3, 3, 10, 10);
  Room_Init();
  int32_t width = 0, height = 0;
  Room_GetGUISettings(&width, &height);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(height, -1);
  const GUIMatrices gui = GUI_BuildMatrices();  // following the window, not maximised
  EXPECT_EQ(gui.scaleX, 1.0f);
  EXPECT_EQ(gui.scaleY, 1.0f);
}

TEST_F(RoomLoad, DamagedRecordsFailTheChunkAndLeaveTheTableAsItWas) {
  ASSERT_TRUE(LoadRooms({MainRoom()}));
  // Kept as a pointer because a failed load must leave the very same record in place, not an equal
  // one built anew.
  CRoom* before = Room_Data(0);
  iospack::Room nine = MainRoom();
  nine.backgrounds.resize(9);

  struct Case {
    const char* what;
    // Each lambda has its own type, so std::function gives the array one type to hold. It runs on
    // intact bytes and either patches a word or replaces the whole buffer.
    std::function<void()> damage;
  };
  // The patched words: the chunk starts with the room count and then the room offsets; a room
  // record has its name at 0, its instance list at 48 and its tile list at 52. A room offset 8
  // bytes before the end starts inside the file, but the record does not fit.
  const Case cases[] = {
      {"nine backgrounds", [&]() { bytes = iospack::BuildGame(GameWith(nine)); }},
      {"nine views",
       [&]() {
         iospack::Room v = MainRoom();
         v.views.resize(9);
         bytes = iospack::BuildGame(GameWith(v));
       }},
      {"room offset past the end", [this]() { SetWord(chunk + 4, uint32_t(bytes.size()) - 8); }},
      {"instance list past the end", [this]() { SetWord(RecordOffset(0) + 48, uint32_t(bytes.size())); }},
      {"lying instance count", [this]() { SetWord(Word(RecordOffset(0) + 48), 0x10000000u); }},
      {"instance record past the end",
       [this]() { SetWord(Word(RecordOffset(0) + 48) + 4, uint32_t(bytes.size()) - 20); }},
      {"tile count", [this]() { SetWord(Word(RecordOffset(0) + 52), 0xFFFFFFFFu); }},
      {"name past the end", [this]() { SetWord(RecordOffset(0), uint32_t(bytes.size())); }},
      {"room count", [this]() { SetWord(chunk, 0x40000000u); }},
      {"creation code that names no code entry",
       [&]() {
         iospack::Room r = MainRoom();
         r.creationCode = 8;  // the fixture's code table has entries 0 to 7
         bytes = iospack::BuildGame(GameWith(r));
       }},
      {"instance creation code that names no code entry",
       [&]() {
         iospack::Room r = MainRoom();
         // Only the second instance is bad, so the check has to cover every instance and not just
         // the first.
         r.instances[1].creationCode = 0x7FFFFFFF;
         bytes = iospack::BuildGame(GameWith(r));
       }},
      {"view port at the lowest integer",
       [&]() {
         iospack::Room r = MainRoom();
         r.views[1].xport = INT32_MIN;
         bytes = iospack::BuildGame(GameWith(r));
       }},
      {"view border at the highest integer",
       [&]() {
         iospack::Room r = MainRoom();
         r.views[1].hborder = INT32_MAX;
         bytes = iospack::BuildGame(GameWith(r));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from an intact file, so damage from one case cannot make the next one fail
    // for the wrong reason.
    bytes = iospack::BuildGame(GameWith(MainRoom()));
    c.damage();
    EXPECT_FALSE(LoadRoomChunk());
    EXPECT_EQ(Room_Data(0), before);
    EXPECT_EQ(Room_Count(), 1);
  }
}

}  // namespace
