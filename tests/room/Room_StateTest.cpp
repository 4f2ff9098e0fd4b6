// The saved-game record of a room: round trip, the restored tile ids and counter, and records that
// are cut short or lie about their counts.
#include "room/RoomTestFixture.h"

#include "buffer/Buffer_IBuffer.h"
#include "platform/MemoryManager.h"

namespace {

using roomtest::RoomFixture;

class RoomState : public RoomFixture {
 protected:
  // Saves the fixture's room into a new grow buffer, rewound for reading.
  void Save() {
    buffer = std::make_unique<Buffer_Standard>(0, buffer_grow, 1);
    room.SaveState(buffer.get());
    buffer->Seek(0, 0);
  }
  std::unique_ptr<Buffer_Standard> buffer;
};

TEST_F(RoomState, ARoomComesBackWithItsSettingsTilesAndBothInstanceLists) {
  const int32_t o = BoxObject();
  MemoryManager::Free(room.caption);
  room.caption = String_Dup("Saved");
  room.width = 800;
  room.colour = 0xFFEEDD;
  room.backgrounds[2].visible = true;
  room.backgrounds[2].xscale = 1.5f;
  room.viewsEnabled = true;
  room.views[1].xview = 10.75f;
  room.views[1].surfaceId = 4;
  room.clearDisplayBuffer = true;
  for (int k = 0; k < 3; ++k) {
    RoomTile t;
    t.x = float(k) * 8;
    t.depth = 100;
    room.AppendTile(t);
  }
  const int32_t tileIds[3] = {room.tiles[0].id, room.tiles[1].id, room.tiles[2].id};
  CInstance* a = Make(o, 5, 6);
  CInstance* b = Make(o, 7, 8);
  b->i_deactivated = true;
  room.ProcessActivations();
  const int32_t idA = a->i_id, idB = b->i_id;
  Save();

  const int32_t counter = Room_GetLastTileId();
  CRoom loaded;
  ASSERT_TRUE(loaded.LoadState(buffer.get(), false));
  EXPECT_STREQ(loaded.caption, "Saved");
  EXPECT_EQ(loaded.width, 800);
  EXPECT_EQ(loaded.colour, 0xFFEEDDu);
  EXPECT_TRUE(loaded.backgrounds[2].visible);
  EXPECT_EQ(loaded.backgrounds[2].xscale, 1.5f);
  EXPECT_TRUE(loaded.viewsEnabled);
  EXPECT_EQ(loaded.views[1].xview, 10.0f);  // whole numbers in the record
  EXPECT_EQ(loaded.views[1].surfaceId, 4);
  EXPECT_FALSE(loaded.clearDisplayBuffer);  // not part of the record
  ASSERT_EQ(loaded.tileCount, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(loaded.tiles[k].id, tileIds[k]);
  EXPECT_EQ(Room_GetLastTileId(), counter);
  ASSERT_EQ(loaded.active.count, 1);
  ASSERT_EQ(loaded.deactivated.count, 1);
  EXPECT_EQ(loaded.active.first->i_id, idA);
  EXPECT_EQ(loaded.active.first->i_x, 5.0f);
  EXPECT_EQ(loaded.deactivated.first->i_id, idB);
  EXPECT_TRUE(loaded.deactivated.first->i_deactivated);
  // Not live: the loaded instances stay out of the id map and the object lists.
  EXPECT_EQ(Instance_Find(idA), a);
  EXPECT_EQ(Object_Data(o)->m_instances.count, 1);
}

TEST_F(RoomState, AnEmptyRoomWritesTwoZeroCountsAndALiveLoadEntersTheMap) {
  Save();
  CRoom empty;
  ASSERT_TRUE(empty.LoadState(buffer.get(), true));
  EXPECT_EQ(empty.active.count, 0);
  EXPECT_EQ(buffer->Position(), buffer->UsedSize());

  const int32_t o = BoxObject();
  CInstance* a = Make(o, 1, 2);
  const int32_t id = a->i_id;
  Save();
  room.Clear();
  EXPECT_EQ(Instance_Find(id), nullptr);
  CRoom live;
  ASSERT_TRUE(live.LoadState(buffer.get(), true));
  ASSERT_NE(Instance_Find(id), nullptr);
  EXPECT_EQ(Instance_Find(id), live.active.first);
  EXPECT_EQ(Object_Data(o)->m_instances.count, 1);
  live.Clear();
}

TEST_F(RoomState, ShortAndLyingRecordsAreRefusedWithoutMakingRecords) {
  const int32_t o = BoxObject();
  Make(o);
  Make(o);
  RoomTile t;
  room.AppendTile(t);
  Save();
  const int32_t full = buffer->UsedSize();
  for (int32_t cut : {0, 8, full / 3, full - 40}) {
    SCOPED_TRACE(cut);
    Buffer_Standard shortCopy(cut, buffer_fixed, 1);
    if (cut > 0) std::memcpy(shortCopy.Data(), buffer->Data(), size_t(cut));
    CRoom loaded;
    EXPECT_FALSE(loaded.LoadState(&shortCopy, false));
  }
  // A tile count of two billion in a short buffer.
  CRoom probe;
  Buffer_Standard lying(0, buffer_grow, 1);
  CRoom().SaveState(&lying);
  const int64_t tileCountAt = lying.UsedSize() - 12;  // tile count, active count, deactivated count
  lying.Poke(tileCountAt, buffer_s32, BufferValue::Int(2000000000));
  lying.Seek(0, 0);
  EXPECT_FALSE(probe.LoadState(&lying, false));
  EXPECT_EQ(probe.tileCount, 0);
}

TEST_F(RoomState, SavingARoomWithAPhysicsWorldIsAFatalError) {
  int world = 0;
  room.physicsWorld = &world;  // any world
  Save();
  room.physicsWorld = nullptr;
  ASSERT_FALSE(capture.reports.empty());
  EXPECT_NE(capture.reports.back().find("ERROR: game_save unavailable for rooms using physics"), std::string::npos);
  EXPECT_EQ(NewRoom, -400);
  CRoom loaded;
  EXPECT_TRUE(loaded.LoadState(buffer.get(), false));  // the record is still written
}

}  // namespace
