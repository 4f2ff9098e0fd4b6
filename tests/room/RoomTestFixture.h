// A running room for the room and collision tests: the object test game (objects, recording
// handlers, captured errors) with the fixture's room as the current room, a small sprite table
// that gives instances real bounding boxes, and the collision code installed.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Iospack_Game.h"
#include "object/ObjectTestFixture.h"
#include "option/Option_Main.h"
#include "room/Collision_Instance.h"
#include "room/Collision_Pass.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_General.h"
#include "services/Services_Install.h"

namespace roomtest {

// Sprites of the fixture: 0 a 16 x 16 box, 1 a 32 x 32 precise mask, 2 a 16 x 16 precise mask of
// two frames.
inline bool FixtureSprite(int32_t index, SpriteInfo* out) {
  static const SpriteInfo sprites[] = {
      {0, 0, 15, 15, 16, 16, 0, 0, 1, false, 0, "spr_box"},
      {0, 0, 31, 31, 32, 32, 0, 0, 1, true, 0, "spr_precise"},
      {0, 0, 15, 15, 16, 16, 0, 0, 2, true, 0, "spr_animated"},
  };
  if (index < 0 || index >= 3) return false;
  *out = sprites[index];
  return true;
}

class RoomFixture : public objtest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    savedOptions = g_GameOptions;
    g_SpriteHooks.get = FixtureSprite;
    Room_Init();
    Room_SetDestroyedCount(0);
    Room_SetLastTileId(10000000);
  }

  void TearDown() override {
    GameFixture::TearDown();  // every instance goes, leaving the collision code on the way
    Room_Init();
    Collision_Reset();
    Services_Install();  // the services the fixture stood in for
    g_GameOptions = savedOptions;
    g_General.formatVersion = 0;
    g_General.roomOrder.clear();
    Run_SetRoomIndex(0);
  }

  // An object whose instances have the 16 x 16 box sprite.
  int32_t BoxObject(int32_t parent = -1) {
    const int32_t o = AddObject(parent);
    Object_Data(o)->m_spriteIndex = 0;
    return o;
  }

  CInstance* Make(int32_t object, float x = 0, float y = 0) { return room.CreateInstance(x, y, object); }

  // Writes the rooms with the authoring library and reads the "ROOM" chunk back.
  bool LoadRooms(const std::vector<std::optional<iospack::Room>>& rooms, uint8_t version = 14) {
    iospack::Game game;
    game.general.version = version;
    game.rooms = rooms;
    bytes = iospack::BuildGame(game);
    g_General.formatVersion = version;
    return LoadRoomChunk();
  }

  // Reads the "ROOM" chunk of `bytes` (which a test may have damaged).
  bool LoadRoomChunk() {
    const size_t at = iospack::FindChunkOffset(bytes, "ROOM");
    if (at == SIZE_MAX) return false;
    uint32_t size;
    std::memcpy(&size, &bytes[at + 4], 4);
    image = GameImage{bytes.data(), bytes.size()};
    chunk = at + 8;
    return Room_LoadChunk(bytes.data() + chunk, size, image);
  }

  // Reads and writes 32-bit words of the built file.
  uint32_t Word(size_t offset) const {
    uint32_t v;
    std::memcpy(&v, &bytes[offset], 4);
    return v;
  }
  void SetWord(size_t offset, uint32_t v) { std::memcpy(&bytes[offset], &v, 4); }
  // The file offset of room i's record.
  size_t RecordOffset(size_t room) const { return Word(chunk + 4 + 4 * room); }

  std::vector<uint8_t> bytes;
  GameImage image;
  size_t chunk = 0;
  GameOptions savedOptions;
};

}  // namespace roomtest
