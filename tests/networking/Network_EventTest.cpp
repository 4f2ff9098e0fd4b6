// Network events reach the game's instances as Other event 68 in the frame's network pass, with
// async_load naming the event's map only while they run.
#include <gtest/gtest.h>

#include "networking/Net_TestClient.h"
#include "networking/Network_Main.h"
#include "run/Run_FrameTestFixture.h"
#include "run/Run_Step.h"
#include "support/BuiltinHarness.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// One handler run: the async_load index it saw and the event's type, or -1 as type when that index
// had no map or the map no "type" entry.
struct Seen {
  int32_t asyncLoad;
  double type;
};
std::vector<Seen>& SeenEvents() {
  static std::vector<Seen> seen;
  return seen;
}

class NetworkEventTest : public frametest::FrameFixture {
 protected:
  void TearDown() override {
    Network_Shutdown();
    // The handler body outlives the test object, so it is emptied here to keep later tests from
    // recording into the list.
    objtest::HandlerBody() = nullptr;
    FrameFixture::TearDown();
  }
};

TEST_F(NetworkEventTest, InstancesGetOtherEvent68WithAsyncLoadDuringTheFrame) {
  const int32_t object = AddObject();
  AddEvent(object, EVENT_OTHER, 68, 0);
  SetRooms({{object, object}});
  StartFirstRoom();
  // The list is static and the waits below count from zero: 2 records after the connect, 4 after
  // the data.
  SeenEvents().clear();
  objtest::HandlerBody() = [](int, CInstance*, CInstance*) {
    RValue key{};
    RValue_SetString(&key, "type");
    // The map is looked up while the handler runs, because async_load is back at -1 once the step
    // ends.
    const DSMapEntry* entry = DsMap_Get(Run_AsyncLoad) ? DsMap_Get(Run_AsyncLoad)->Find(&key) : nullptr;
    SeenEvents().push_back({Run_AsyncLoad, entry ? entry->value.val : -1});
    RValue_Release(&key);
  };
  const int port = nettest::FreePort();
  Harness_RegisterBuiltins();
  ASSERT_GE(call("network_create_server_raw", {0, port, 2}).Real(), 0);
  nettest::TestClient client;
  ASSERT_TRUE(client.Connect(port));
  ASSERT_TRUE(nettest::PumpUntil([] { DoAStep(); }, [] { return SeenEvents().size() >= 2; }));
  // Both instances got the connect event, with the event map as async_load.
  ASSERT_EQ(SeenEvents().size(), 2u);
  for (const Seen& s : SeenEvents()) {
    EXPECT_EQ(s.asyncLoad, Network_EventMap());
    EXPECT_EQ(s.type, 1);
  }
  EXPECT_EQ(Run_AsyncLoad, -1);
  ASSERT_TRUE(client.Send(std::string("data")));
  // Two instances times two events gives 4 records, so index 2 is the first one from the data
  // event.
  ASSERT_TRUE(nettest::PumpUntil([] { DoAStep(); }, [] { return SeenEvents().size() >= 4; }));
  EXPECT_EQ(SeenEvents()[2].type, 3);
  EXPECT_EQ(Run_AsyncLoad, -1);
}

}  // namespace
