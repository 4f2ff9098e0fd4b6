// Servers made by the script builtins, with plain TCP clients on 127.0.0.1: login, framing, client
// limits, raw servers and disconnects, as the network events report them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "networking/Net_Fixture.h"
#include "networking/Network_Server.h"
#include "support/DebugConsoleCapture.h"

namespace {

using namespace nettest;

class ServerTest : public NetFixture {
 protected:
  // A TCP server on a free port: its slot.
  int32_t MakeServer(int limit, bool raw = false) {
    port_ = FreePort();
    const BuiltinCall c = call(raw ? "network_create_server_raw" : "network_create_server", {0, port_, limit});
    EXPECT_TRUE(c.Quiet()) << c.Describe();
    return int32_t(c.Real());
  }
  int port_ = 0;
};

TEST_F(ServerTest, ALoggedInClientsPacketsArriveOneEventEachAndItsLeavingIsReported) {
  const int32_t server = MakeServer(4);
  ASSERT_GE(server, 0);
  TestClient client;
  ASSERT_TRUE(client.Connect(port_));
  ASSERT_TRUE(client.Login(Poll));
  ASSERT_TRUE(AwaitEvents(1));
  const NetEvent connected = Events()[0];
  EXPECT_EQ(connected["type"], 1);
  EXPECT_EQ(connected["id"], server);
  EXPECT_EQ(connected["port"], port_);
  EXPECT_EQ(connected.ip, "127.0.0.1");
  const double slot = connected["socket"];
  EXPECT_NE(slot, server);

  // Two packets in one write, then one packet split over two frames.
  ASSERT_TRUE(client.Send(Framed("one") + Framed("two")));
  ASSERT_TRUE(AwaitEvents(3));
  const Bytes third = Framed("three");
  ASSERT_TRUE(client.Send(Bytes(third.begin(), third.begin() + 9)));
  for (int i = 0; i < 20; ++i) Poll();
  EXPECT_EQ(Events().size(), 3u);
  ASSERT_TRUE(client.Send(Bytes(third.begin() + 9, third.end())));
  ASSERT_TRUE(AwaitEvents(4));
  const std::string expected[] = {"one", "two", "three"};
  for (int i = 0; i < 3; ++i) {
    const NetEvent& e = Events()[size_t(i + 1)];
    EXPECT_TRUE(e.dataEvent);
    EXPECT_EQ(e["type"], 3);
    EXPECT_EQ(e["id"], slot);
    EXPECT_EQ(e.data, expected[i]);
    EXPECT_EQ(e["size"], double(expected[i].size()));
    EXPECT_EQ(e["port"], port_);
    EXPECT_EQ(e.ip, "127.0.0.1");
    EXPECT_EQ(e["socket"], -999);  // nothing of the connect event stays in the map
  }
  // Every event used the same map, and no buffer outlived its event.
  for (const NetEvent& e : Events()) EXPECT_EQ(e.map, Events()[0].map);
  EXPECT_EQ(Buffer_Get(int32_t(Events()[1]["buffer"])), nullptr);

  client.Close();
  ASSERT_TRUE(AwaitEvents(5));
  EXPECT_EQ(Events()[4]["type"], 2);
  EXPECT_EQ(Events()[4]["id"], server);
  EXPECT_EQ(Events()[4]["socket"], slot);
  EXPECT_FALSE(Network_Slot(int32_t(slot))->used);
}

TEST_F(ServerTest, BeyondTheClientLimitClientsAreRefusedAndTheFirstStays) {
  MakeServer(1);
  TestClient first, second, third;
  ASSERT_TRUE(first.Connect(port_));
  ASSERT_TRUE(first.Login(Poll));
  for (TestClient* refused : {&second, &third}) {
    ASSERT_TRUE(refused->Connect(port_));
    EXPECT_EQ(refused->Receive(6, Poll), Bytes({'T', 'L', ':', 'B', 'Y', 'E'}));
    EXPECT_TRUE(refused->WaitClosed(Poll));
  }
  ASSERT_TRUE(first.Send(Framed("still here")));
  ASSERT_TRUE(PumpUntil(Poll, [] { return !EventsOfType(3).empty(); }));
  EXPECT_EQ(EventsOfType(3)[0].data, "still here");
  EXPECT_EQ(EventsOfType(1).size(), 1u);
}

TEST_F(ServerTest, ARawServerConnectsAtOnceAndPostsBytesAsTheyCome) {
  const int32_t server = MakeServer(2, true);
  TestClient client;
  ASSERT_TRUE(client.Connect(port_));
  ASSERT_TRUE(AwaitEvents(1));
  EXPECT_EQ(Events()[0]["type"], 1);
  EXPECT_EQ(Events()[0]["id"], server);
  EXPECT_EQ(Events()[0]["port"], port_);
  const double slot = Events()[0]["socket"];
  ASSERT_TRUE(client.Send(std::string("raw bytes")));
  ASSERT_TRUE(AwaitEvents(2));
  EXPECT_EQ(Events()[1]["id"], slot);
  EXPECT_EQ(Events()[1].data, "raw bytes");
  // The server answers its client through the client's slot.
  const int32_t buffer = Buffer_Create(4, buffer_fixed, 1);
  std::memcpy(Buffer_Get(buffer)->Data(), "pong", 4);
  EXPECT_EQ(call("network_send_raw", {slot, buffer, 4}).Real(), 4);
  EXPECT_EQ(client.Receive(4, Poll), Bytes({'p', 'o', 'n', 'g'}));
  Buffer_Free(buffer);
}

TEST_F(ServerTest, SendingToAClientThatDoesNotReadNeverWaitsAndItsBacklogHasALimit) {
  MakeServer(2, true);
  TestClient client;
  ASSERT_TRUE(client.Connect(port_));
  ASSERT_TRUE(AwaitEvents(1));
  const double slot = Events()[0]["socket"];
  // A megabyte of counting bytes, sent three times while the client reads nothing: every send
  // answers at once with its whole length.
  const int32_t size = 1 << 20;
  const int32_t buffer = Buffer_Create(size, buffer_fixed, 1);
  for (int32_t i = 0; i < size; ++i) Buffer_Get(buffer)->Data()[i] = uint8_t(i % 251);
  for (int n = 0; n < 3; ++n) ASSERT_EQ(call("network_send_raw", {slot, buffer, size}).Real(), size) << n;
  // Read late, everything arrives in order.
  const Bytes got = client.Receive(size_t(3 * size), Poll, 10000);
  ASSERT_EQ(got.size(), size_t(3 * size));
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], uint8_t((i % size_t(size)) % 251)) << i;

  // Sent more than the backlog holds, the client is broken off with a line, and its leaving is
  // reported at the next poll.
  DebugConsoleCapture console;
  double last = 0;
  for (int n = 0; n < 64 && last >= 0; ++n) last = call("network_send_raw", {slot, buffer, size}).Real();
  EXPECT_EQ(last, -1);
  EXPECT_TRUE(console.Has("reads nothing of what is sent")) << console.Text();
  ASSERT_TRUE(AwaitEvents(2));
  EXPECT_EQ(Events()[1]["type"], 2);
  EXPECT_EQ(Events()[1]["socket"], slot);
  EXPECT_FALSE(Network_Slot(int32_t(slot))->used);
  Buffer_Free(buffer);
}

TEST_F(ServerTest, AWrongOrShortLoginClosesTheClientWithoutAnEvent) {
  MakeServer(4);
  Bytes wrong = LoginBlock();
  wrong[0] ^= 1;
  // The two words and the length of a login, without its last word: shorter than a login block.
  const Bytes full = LoginBlock();
  const Bytes shortLogin(full.begin(), full.begin() + 12);
  for (const Bytes& login : {wrong, shortLogin}) {
    TestClient client;
    ASSERT_TRUE(client.Connect(port_));
    ASSERT_EQ(client.Receive(size_t(kGreetingLength), Poll).size(), size_t(kGreetingLength));
    ASSERT_TRUE(client.Send(login));
    EXPECT_TRUE(client.WaitClosed(Poll));
  }
  for (int i = 0; i < 10; ++i) Poll();
  EXPECT_TRUE(Events().empty());
  for (int32_t i = 1; i < kNetworkSlots; ++i) EXPECT_FALSE(Network_Slot(i)->used) << i;
}

TEST_F(ServerTest, AClientThatLeavesBeforeItsLoginIsNotReported) {
  MakeServer(4);
  TestClient client;
  ASSERT_TRUE(client.Connect(port_));
  ASSERT_EQ(client.Receive(size_t(kGreetingLength), Poll).size(), size_t(kGreetingLength));
  client.Close();
  for (int i = 0; i < 50; ++i) Poll();
  EXPECT_TRUE(Events().empty());
}

TEST_F(ServerTest, APacketOverTheCapEndsTheConnection) {
  MakeServer(4);
  TestClient client;
  ASSERT_TRUE(client.Connect(port_));
  ASSERT_TRUE(client.Login(Poll));
  Bytes huge;
  PutU32(huge, kPacketMagic);
  PutU32(huge, kPacketHeaderSize);
  PutU32(huge, 0x7FFFFFFF);
  DebugConsoleCapture console;
  ASSERT_TRUE(client.Send(huge));
  EXPECT_TRUE(client.WaitClosed(Poll));
  ASSERT_TRUE(AwaitEvents(2));
  EXPECT_EQ(Events()[1]["type"], 2);
  EXPECT_TRUE(console.Has("announced a packet of 2147483659 bytes, outside 12 to 16777216")) << console.Text();
}

TEST_F(ServerTest, ADestroyedServersClientsAreReadAsPlainSockets) {
  const int32_t server = MakeServer(4);
  TestClient client;
  ASSERT_TRUE(client.Connect(port_));
  ASSERT_TRUE(client.Login(Poll));
  ASSERT_TRUE(AwaitEvents(1));
  const int32_t slot = int32_t(Events()[0]["socket"]);
  call("network_destroy", {server});
  EXPECT_FALSE(Network_Slot(server)->used);
  ASSERT_TRUE(Network_Slot(slot)->used);
  EXPECT_FALSE(Network_Slot(slot)->accepted);
  ASSERT_TRUE(client.Send(Framed("after")));
  ASSERT_TRUE(AwaitEvents(2));
  EXPECT_EQ(Events()[1]["id"], slot);
  EXPECT_EQ(Events()[1].data, "after");
}

TEST_F(ServerTest, AUdpServerPostsEachDatagramWithItsSender) {
  port_ = FreePort(SOCK_DGRAM);
  const int32_t server = int32_t(call("network_create_server", {1, port_, 4}).Real());
  ASSERT_GE(server, 0);
  TestDatagram peer;
  // A framed datagram loses its header; one whose header lies about its length, or that is not
  // framed, is posted whole; an empty framed payload is an empty buffer.
  Bytes lying = Framed("abc");
  lying[8] = 200;
  const struct {
    Bytes sent;
    std::string posted;
  } cases[] = {
      {Framed("hello"), "hello"},
      {lying, std::string(lying.begin(), lying.end())},
      {Bytes({'r', 'a', 'w'}), "raw"},
      {Framed(""), ""},
  };
  for (const auto& c : cases) {
    Events().clear();
    peer.SendTo(port_, c.sent);
    ASSERT_TRUE(AwaitEvents(1));
    EXPECT_EQ(Events()[0]["id"], server);
    EXPECT_EQ(Events()[0].data, c.posted);
    EXPECT_EQ(Events()[0]["size"], double(c.posted.size()));
    EXPECT_EQ(Events()[0]["port"], peer.port());
    EXPECT_EQ(Events()[0].ip, "127.0.0.1");
  }
}

}  // namespace
