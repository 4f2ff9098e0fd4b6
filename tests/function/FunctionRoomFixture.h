// A real game for the instance, collision, motion, room and event builtins: sprites, objects and
// rooms written by the authoring library and read back by the runner's chunk loaders, the first
// room started by the main loop's room code, and the builtin harness calling as its instances.
//
// Sprites: 0 "spr_box", a 16 x 16 box without masks; 1 "spr_wedge", 16 x 16 with a precise mask
// solid where x <= y (the lower-left half, the diagonal included).
// Objects: wall (box, solid), wedge (precise, not solid), mover (box; Create h0, Destroy h1,
// user event 0 h2, Step h3, Alarm 0 h4), child (parent mover; Step h5), grandchild (parent child,
// no handlers of its own), marker (no sprite).
// Rooms (order 0, 1, 2): room_a 480 x 240 with a row of twelve walls at y 64 from x 64 every 32
// pixels, a wedge at (64, 128), a mover at (0, 0) and a marker at (200, 200); room_b with one
// child; room_c with one marker.
#pragma once
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "function/Function_Game.h"
#include "path/Path_Main.h"
#include "room/RoomTestFixture.h"
#include "run/Run_MainLoop.h"
#include "run/Run_Room.h"
#include "run/Run_RoomOps.h"
#include "services/Services_Install.h"
#include "run/Run_State.h"
#include "sprite/Sprite_Main.h"
#include "support/BuiltinHarness.h"

namespace roomworld {

enum Objects : int32_t { kWall, kWedge, kMover, kChild, kGrandchild, kMarker };
enum Sprites : int32_t { kBoxSprite, kWedgeSprite };
constexpr int32_t kWallCount = 12;
constexpr int32_t kFirstWall = 100001;                 // walls 100001 to 100012, left to right
constexpr int32_t kWedgeId = kFirstWall + kWallCount;  // 100013
constexpr int32_t kMoverId = kWedgeId + 1;             // 100014
constexpr int32_t kMarkerId = kMoverId + 1;            // 100015
constexpr int32_t kChildId = kMarkerId + 1;            // 100016, in room_b
constexpr int32_t kRoomCMarkerId = kChildId + 1;       // 100017, in room_c

// Reads one chunk of the built file with its chunk loader.
inline bool LoadChunk(std::vector<uint8_t>& bytes, const char* tag,
                      bool (*load)(uint8_t*, uint32_t, const GameImage&)) {
  const size_t at = iospack::FindChunkOffset(bytes, tag);
  if (at == SIZE_MAX) return false;
  uint32_t size;
  std::memcpy(&size, &bytes[at + 4], 4);
  return load(bytes.data() + at + 8, size, GameImage{bytes.data(), bytes.size()});
}

inline iospack::Game WorldGame() {
  iospack::Game game;
  game.general.version = 14;
  game.general.roomOrder = {0, 1, 2};
  iospack::TexturePageEntry entry;
  entry.width = entry.height = entry.cropWidth = entry.cropHeight = entry.frameWidth = entry.frameHeight = 16;
  game.texturePages = {entry};

  iospack::Sprite box;
  box.name = "spr_box";
  box.width = box.height = 16;
  box.right = box.bottom = 15;
  box.frames = {0};
  iospack::Sprite wedge = box;
  wedge.name = "spr_wedge";
  wedge.precise = true;
  std::vector<uint8_t> mask(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) mask[size_t(y * 16 + x)] = x <= y ? 1 : 0;
  wedge.masks = {mask};
  game.sprites = {box, wedge};

  auto object = [](const char* name, int32_t sprite, bool solid, int32_t parent,
                   std::vector<iospack::ObjectEvent> events) {
    iospack::Object o;
    o.name = name;
    o.sprite = sprite;
    o.solid = solid;
    o.parent = parent;
    o.events = std::move(events);
    return o;
  };
  game.objects = {
      object("obj_wall", kBoxSprite, true, -1, {}),
      object("obj_wedge", kWedgeSprite, false, -1, {}),
      object(
          "obj_mover", kBoxSprite, false, -1,
          {{EVENT_CREATE, 0, 0}, {EVENT_DESTROY, 0, 1}, {EVENT_OTHER, 10, 2}, {EVENT_STEP, 0, 3}, {EVENT_ALARM, 0, 4}}),
      object("obj_child", kBoxSprite, false, kMover, {{EVENT_STEP, 0, 5}}),
      object("obj_grandchild", kBoxSprite, false, kChild, {}),
      object("obj_marker", -1, false, -1, {}),
  };

  iospack::Room a;
  a.name = "room_a";
  a.width = 480;
  a.height = 240;
  for (int32_t k = 0; k < kWallCount; ++k) a.instances.push_back({64 + 32 * k, 64, kWall, kFirstWall + k});
  a.instances.push_back({64, 128, kWedge, kWedgeId});
  a.instances.push_back({0, 0, kMover, kMoverId});
  a.instances.push_back({200, 200, kMarker, kMarkerId});
  iospack::Room b;
  b.name = "room_b";
  b.instances = {{10, 10, kChild, kChildId}};
  iospack::Room c;
  c.name = "room_c";
  c.instances = {{5, 5, kMarker, kRoomCMarkerId}};
  game.rooms = {a, b, c};
  return game;
}

// The world, with the collision tree on or off as the test's parameter (when it has one) says.
class WorldFixture : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    Harness_SetRestingCapture(&capture);
    g_GameOptions.collisionTree = UseTree();
    const iospack::Game game = Game();
    bytes = iospack::BuildGame(game);
    g_General.formatVersion = 14;
    g_General.roomOrder = game.general.roomOrder;
    Sprite_Init();
    ASSERT_TRUE(LoadChunk(bytes, "SPRT", Sprite_Load));
    Path_Init();
    if (!game.paths.empty()) {
      ASSERT_TRUE(LoadChunk(bytes, "PATH", Path_LoadChunk));
    }
    Object_InitTable();
    ASSERT_TRUE(LoadChunk(bytes, "OBJT", Object_LoadChunk));
    ASSERT_TRUE(LoadRoomChunk());
    Room_SetLastInstanceId(LastInstanceId(game));  // as the general information gives it
    Run_SetRoom(nullptr);
    Services_Install();  // the room code's operations
    Run_ResetState();
    Game_InitGlobals();
    Run_SetGameRunning(true);
    StartFirstRoom();
    ASSERT_NE(Run_Room, nullptr);
    objtest::Runs().clear();
  }

  void TearDown() override {
    EndGame();
    Run_ResetState();
    PendingActivations.Free();
    Harness_SetRestingCapture(nullptr);
    Run_SetRoom(&room);
    RoomFixture::TearDown();
    Sprite_Free();
    Path_FreeAll();
    Room_SetLastInstanceId(0);
    Run_SetGameRunning(false);
  }

  virtual bool UseTree() const { return false; }
  // The game the fixture plays: the world above unless a test plays another of the same kind.
  virtual iospack::Game Game() const { return WorldGame(); }
  static int32_t LastInstanceId(const iospack::Game& game) {
    int32_t last = 0;
    for (const std::optional<iospack::Room>& r : game.rooms)
      if (r)
        for (const iospack::RoomInstance& i : r->instances) last = std::max(last, i.id);
    return last;
  }

  static CInstance* I(int32_t id) { return Instance_Find(id); }
  static CInstance* Wall(int32_t k) { return Instance_Find(kFirstWall + k); }
};

// The same world run once without and once with the collision tree.
class TreeWorld : public WorldFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool UseTree() const override { return GetParam(); }
};

// A fixture whose main loop runs on a clock the test owns: every wait passes at once.
template <typename Base>
class WithFakeClock : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    Mainloop_SetClock(Now, Wait);
    Mainloop_ResetTiming();
  }
  void TearDown() override {
    Mainloop_SetClock(nullptr, nullptr);
    Base::TearDown();
  }

 private:
  static inline int64_t s_now = 0;
  static int64_t Now() { return s_now; }
  static void Wait(int64_t microseconds) { s_now += microseconds; }
};

}  // namespace roomworld
