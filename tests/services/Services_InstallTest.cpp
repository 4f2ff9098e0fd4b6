// The start-up step leaves no hook of a lower area empty that an upper area of this runner
// provides: every slot of each table it fills holds a function, but for the slots listed here as
// provided by no area yet. A hook added to a table without its install fails here.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/RValue_ScriptObject.h"
#include "code/Code_Bytecode.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "object/Object_Services.h"
#include "room/Collision_Instance.h"
#include "room/Room_PhysicsWorld.h"
#include "run/Run_RoomOps.h"
#include "services/Services_Install.h"
#include "sprite/Sprite_Skeleton.h"
#include "timeline/TimeLine_Class.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"

namespace {

// The byte offsets of a table's empty slots; every member of a hook table is one pointer.
template <class Table>
std::set<size_t> EmptySlots(const Table& table) {
  static_assert(sizeof(Table) % sizeof(void*) == 0, "a hook table holds pointers only");
  std::set<size_t> empty;
  for (size_t at = 0; at < sizeof(Table); at += sizeof(void*)) {
    uintptr_t slot;
    std::memcpy(&slot, reinterpret_cast<const unsigned char*>(&table) + at, sizeof slot);
    if (slot == 0) empty.insert(at);
  }
  return empty;
}

struct TableCase {
  std::string name;
  std::set<size_t> empty;
  std::set<size_t> unprovided;
};

std::vector<TableCase> Tables() {
  return {
      {"ScriptObjectServices",
       EmptySlots(g_ScriptObjectServices),
       // The script object model installs these when it is set up for a game that uses it.
       {offsetof(ScriptObjectServices, toNumber), offsetof(ScriptObjectServices, getProperty),
        offsetof(ScriptObjectServices, isCallable), offsetof(ScriptObjectServices, callValue),
        offsetof(ScriptObjectServices, markVisited), offsetof(ScriptObjectServices, addInstanceProperties)}},
      {"ErrorPathHooks", EmptySlots(g_ErrorPathHooks), {}},
      {"BytecodeHooks", EmptySlots(g_BytecodeHooks), {}},
      {"SpriteHooks", EmptySlots(g_SpriteHooks), {}},
      {"PathHooks", EmptySlots(g_PathHooks), {}},
      {"RunningRoomHooks", EmptySlots(g_RunningRoomHooks), {}},
      {"CollisionHooks", EmptySlots(g_CollisionHooks), {}},
      {"LayerHooks", EmptySlots(g_LayerHooks), {}},
      {"InputHooks", EmptySlots(g_InputHooks), {}},
      {"DisplayHooks", EmptySlots(g_DisplayHooks), {}},
      {"PreciseCollisionHooks", EmptySlots(g_PreciseCollisionHooks), {}},
      {"SkeletonInstanceLink", EmptySlots(g_SkeletonInstanceLink), {}},
      {"PhysicsWorldHooks", EmptySlots(g_PhysicsWorldHooks), {}},
      {"RoomOps",
       EmptySlots(g_RoomOps),
       // The room's layers follow room changes through the layer hooks and the room start instead.
       {offsetof(RoomOps, layerAddInstance), offsetof(RoomOps, layerRemoveInstance)}},
  };
}

TEST(ServicesInstall, FillsEveryHookThatAnAreaProvides) {
  Services_Install();
  for (const TableCase& t : Tables()) EXPECT_EQ(t.empty, t.unprovided) << t.name << ": byte offsets of empty slots";
  EXPECT_NE(TimeLine_GetEventOps(), nullptr);
}

TEST(ServicesInstall, RunningItAgainRestoresWhatTestsStoodInForAndChangesNothingElse) {
  Services_Install();
  const RoomOps rooms = g_RoomOps;
  const SpriteHooks sprites = g_SpriteHooks;
  const InputHooks input = g_InputHooks;
  g_RoomOps = RoomOps{};
  g_SpriteHooks.get = nullptr;
  g_InputHooks = InputHooks{};
  Services_Install();
  EXPECT_EQ(std::memcmp(&g_RoomOps, &rooms, sizeof rooms), 0);
  EXPECT_EQ(std::memcmp(&g_SpriteHooks, &sprites, sizeof sprites), 0);
  EXPECT_EQ(std::memcmp(&g_InputHooks, &input, sizeof input), 0);
}

// The built-in constants hand over to the platform services' constant sets, which the services step
// installs: after the built-in ones come the platform's, in one call.
TEST(ServicesInstall, TheBuiltInConstantsEndWithThePlatformConstants) {
  Services_Install();
  Code_Constant_Free();
  Code_Constant_AddBuiltins();
  const int32_t count = Code_Constant_Count();
  ASSERT_GT(count, 0);
  const RValue* macosx = Code_Constant_Find("os_macosx");
  ASSERT_NE(macosx, nullptr);
  EXPECT_EQ(macosx->val, 1);
  int32_t last = -1;
  for (int32_t i = 0; i < count; ++i)
    if (std::strcmp(Code_Constant_NameAt(i), "timezone_utc") == 0) last = i;
  ASSERT_GE(last, 0);
  int32_t firstPlatform = -1;
  for (int32_t i = 0; i < count && firstPlatform < 0; ++i)
    if (std::strcmp(Code_Constant_NameAt(i), "os_unknown") == 0) firstPlatform = i;
  EXPECT_EQ(firstPlatform, last + 1) << "the platform constants follow the built-in ones";
  Code_Constant_Free();
}

}  // namespace
