// A running game for the frame-step and room-change tests: the object fixture's objects, events and
// recording handlers, plus rooms built by a fake room area (each room makes one instance of each
// object on its list) and a saved-room form that keeps ids, objects and positions.
#pragma once
#include <map>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "object/ObjectTestFixture.h"
#include "run/Run_Room.h"
#include "run/Run_RoomOps.h"
#include "services/Services_Install.h"
#include "run/Run_State.h"
#include "room/Room_Main.h"

namespace frametest {

struct FakeRooms {
  std::vector<std::vector<int32_t>> objects;  // per room index: the objects of its instances
  std::vector<bool> persistent;
  std::map<CRoom*, std::vector<int32_t>> created;
  std::vector<CCode*> creationCodes;  // per room index, may be null
};
inline FakeRooms& Rooms() {
  static FakeRooms rooms;
  return rooms;
}

inline int32_t Count() { return int32_t(Rooms().objects.size()); }
inline const char* Name(int32_t) { return "room"; }
inline CRoom* MakeLive(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  auto* room = new CRoom();
  room->persistent = Rooms().persistent[size_t(index)];
  std::vector<int32_t>& ids = Rooms().created[room];
  for (int32_t object : Rooms().objects[size_t(index)]) {
    auto* i = new CInstance(float(ids.size() * 10), 0, Instance_NextId(), object, true);
    room->InsertActive(i);
    Instance_MapAdd(i);
    ids.push_back(i->i_id);
  }
  return room;
}
inline int32_t CreatedCount(CRoom* room) { return int32_t(Rooms().created[room].size()); }
inline int32_t CreatedId(CRoom* room, int32_t n) { return Rooms().created[room][size_t(n)]; }
inline void FreeCreated(CRoom* room) { Rooms().created.erase(room); }
inline CCode* CreationCode(CRoom*) {
  const size_t index = size_t(Run_RoomIndex);
  return index < Rooms().creationCodes.size() ? Rooms().creationCodes[index] : nullptr;
}
inline void SaveState(CRoom* room, IBuffer* b) {
  b->WriteInt(buffer_s32, room->active.count);
  for (CInstance* i = room->active.first; i; i = i->m_next) {
    b->WriteInt(buffer_s32, i->i_id);
    b->WriteInt(buffer_s32, i->i_objindex);
    b->WriteReal(buffer_f64, i->i_x);
  }
}
inline bool LoadState(CRoom* room, IBuffer* b, bool live) {
  double count = 0;
  if (b->ReadReal(buffer_s32, count) != 0 || count < 0 || count > 1000) return false;
  for (int32_t n = 0; n < int32_t(count); ++n) {
    double id = 0, object = 0, x = 0;
    if (b->ReadReal(buffer_s32, id) || b->ReadReal(buffer_s32, object) || b->ReadReal(buffer_f64, x)) return false;
    if (id == kBufferReadBeyondEnd) return false;
    auto* i = new CInstance(float(x), 0, int32_t(id), int32_t(object), live);
    room->InsertActive(i);
  }
  return true;
}
inline bool RoomExists(int32_t index) { return index >= 0 && index < Count(); }
inline int32_t First() { return Count() ? 0 : -1; }

class FrameFixture : public objtest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Run_SetRoom(nullptr);
    Rooms() = FakeRooms{};
    Services_Install();
    g_RoomOps.count = Count;
    g_RoomOps.name = Name;
    g_RoomOps.makeLive = MakeLive;
    g_RoomOps.createdCount = CreatedCount;
    g_RoomOps.createdId = CreatedId;
    g_RoomOps.freeCreated = FreeCreated;
    g_RoomOps.creationCode = CreationCode;
    g_RoomOps.saveState = SaveState;
    g_RoomOps.loadState = LoadState;
    g_RoomTable.exists = RoomExists;
    g_RoomTable.first = First;
    Run_ResetState();
    Game_InitGlobals();
    Run_SetGameRunning(true);
  }
  void TearDown() override {
    EndGame();
    Game_ResetLoadState();
    for (CCode* c : Rooms().creationCodes) delete c;
    Rooms() = FakeRooms{};
    Services_Install();
    g_RoomTable = RoomTableHooks{};
    Run_ResetState();
    Run_SetRoom(&room);
    GameFixture::TearDown();
  }

  // Sets up rooms: one list of objects per room.
  void SetRooms(std::vector<std::vector<int32_t>> objects) {
    Rooms().persistent.assign(objects.size(), false);
    Rooms().objects = std::move(objects);
  }

  // (type, number) of every handler run so far, in order.
  std::vector<std::pair<int32_t, int32_t>> Events() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const objtest::Run& r : objtest::Runs()) out.emplace_back(r.eventType, r.eventNumber);
    return out;
  }
};

}  // namespace frametest
