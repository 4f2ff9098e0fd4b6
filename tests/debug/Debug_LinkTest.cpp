// The debugger link over 127.0.0.1: a debugger logs in, is answered, pauses the game and leaves
// it running when it goes; one debugger at a time; requests that lie about their size end the
// connection with a line; a debugger that takes no replies never holds the game and is let go;
// the ping announces the runner to a debugger host until a debugger logs in.
#include <gtest/gtest.h>
#include <ifaddrs.h>

#include <string>

#include "base/Base_RunState.h"
#include "debug/Debug_Link.h"
#include "debug/Debug_Protocol.h"
#include "debug/Debug_TestReader.h"
#include "networking/Network_Main.h"
#include "object/ObjectTestFixture.h"
#include "support/BuiltinHarness.h"
#include "support/DebugConsoleCapture.h"

namespace {

using debugtest::Bytes;
using nettest::operator+;
using debugtest::DebugClient;
using debugtest::Reader;
using debugtest::Request;
using debugtest::Words;

const nettest::Pump kPoll = [] { Debug_Poll(); };

Bytes Repeated(const Bytes& one, int times) {
  Bytes out;
  for (int n = 0; n < times; ++n) out.insert(out.end(), one.begin(), one.end());
  return out;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

class DebugLinkTest : public objtest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Harness_RegisterBuiltins();
    ASSERT_TRUE(Debug_CreateServer(0));
    port = Debug_ServerPort();
    ASSERT_GT(port, 0);
  }
  void TearDown() override {
    Debug_DestroyServer();
    Debug_SetPaused(false);
    Network_Shutdown();
    GameFixture::TearDown();
  }
  // A debugger connected and logged in.
  void Attach(DebugClient& client) {
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.Login(kPoll));
    ASSERT_TRUE(nettest::PumpUntil(kPoll, [] { return Debug_IsConnected(); }));
  }

  int32_t port = 0;
};

TEST_F(DebugLinkTest, WithoutAServerPollingDoesNothing) {
  Debug_DestroyServer();
  EXPECT_FALSE(Debug_ServerExists());
  Debug_Poll();
  EXPECT_FALSE(Debug_IsConnected());
  EXPECT_EQ(Debug_ServerPort(), 0);
}

TEST_F(DebugLinkTest, ADebuggerIsAnsweredPausesAndLeavesTheGameRunningWhenItGoes) {
  DebugClient client;
  Attach(client);
  // Keep-alive: exactly 16 bytes.
  ASSERT_TRUE(client.Send(Request(kDebugKeepAlive)));
  EXPECT_EQ(client.Reply(kPoll), Words({kDebugMagic, 16, kDebugKeepAlive, 0xFFFFFFFFu}));
  // Command 5 and 20 answer nothing: the next reply is the keep-alive after them.
  ASSERT_TRUE(client.Send(Request(5) + Request(20) + Request(kDebugKeepAlive)));
  EXPECT_EQ(client.Reply(kPoll), Words({kDebugMagic, 16, kDebugKeepAlive, 0xFFFFFFFFu}));

  ASSERT_TRUE(client.Send(Request(kDebugPause)));
  ASSERT_TRUE(nettest::PumpUntil(kPoll, [] { return DebuggerPaused; }));
  // A batch of status and state: one reply, count 2, each body after its command word.
  ASSERT_TRUE(client.Send(Request(kDebugBatch, Words({2, kDebugStatus, 77, 0, kDebugState, 0}))));
  Reader r(client.Reply(kPoll));
  EXPECT_EQ(r.U32(), kDebugMagic);
  r.U32();
  EXPECT_EQ(r.U32(), uint32_t(kDebugBatch));
  ASSERT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U32(), uint32_t(kDebugStatus));
  EXPECT_EQ(r.U32(), 1u);   // paused
  EXPECT_EQ(r.U32(), 77u);  // the value echoed
  EXPECT_EQ(r.S32(), 0);    // no running frame counted
  r.U32();
  EXPECT_EQ(r.U64(), 0u);
  r.Text();
  EXPECT_EQ(r.U32(), 0u);  // the profiler has no frame
  // The paused state without a running frame.
  EXPECT_EQ(r.U32(), uint32_t(kDebugState));
  EXPECT_EQ(r.U32(), 1u);
  r.U32();
  EXPECT_EQ(r.U64(), 0u);
  EXPECT_EQ(r.U64(), ~uint64_t(0));
  EXPECT_EQ(r.U32(), 0u);  // globals not asked for
  r.Text();
  r.Skip(6 * 4);           // the data-structure counts
  EXPECT_EQ(r.U32(), 0u);  // instance list, render states and ids not asked for
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.Text(), "");
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(r.Left(), 0u);

  // The debugger goes while the game is paused: the game runs again.
  client.Close();
  EXPECT_TRUE(nettest::PumpUntil(kPoll, [] { return !Debug_IsConnected(); }));
  EXPECT_FALSE(DebuggerPaused);
}

TEST_F(DebugLinkTest, ASecondDebuggerIsRefusedWhileTheFirstStays) {
  DebugClient first;
  Attach(first);
  DebugClient second;
  ASSERT_TRUE(second.Connect(port));
  EXPECT_TRUE(second.WaitClosed(kPoll));
  EXPECT_TRUE(Debug_IsConnected());
  ASSERT_TRUE(first.Send(Request(kDebugKeepAlive)));
  EXPECT_EQ(first.Reply(kPoll).size(), 16u);
}

TEST_F(DebugLinkTest, ARequestLengthOutOfRangeEndsTheConnectionWithALine) {
  struct Case {
    uint32_t length;
    const char* line;
  };
  for (const Case& c : {Case{8, "announced a packet of 8 bytes, outside 16 to 16777216"},
                        Case{0xFFFFFFF0u, "announced a packet of 4294967280 bytes, outside 16 to 16777216"}}) {
    SCOPED_TRACE(c.length);
    DebugConsoleCapture console;
    DebugClient client;
    Attach(client);
    ASSERT_TRUE(client.Send(Words({kDebugMagic, kDebugHeaderWord, c.length, kDebugKeepAlive})));
    EXPECT_TRUE(client.WaitClosed(kPoll));
    EXPECT_TRUE(nettest::PumpUntil(kPoll, [] { return !Debug_IsConnected(); }));
    EXPECT_TRUE(console.Has(c.line)) << console.Text();
  }
}

TEST_F(DebugLinkTest, ADebuggerThatTakesNoRepliesIsLetGoWhileTheFramesGoOnAndTheNextIsTaken) {
  // Thousands of game-structure requests, none of whose replies is read: each frame's poll returns.
  // A debugger still there lets the replies wait until its backlog is past its limit and is then
  // closed with a line; one that went at once is let go at the first reply that finds it gone. The
  // requests after that go unread with the connection.
  const struct {
    const char* name;
    bool leaves;
    const char* line;
    size_t mostAnswered;
  } cases[] = {{"reads nothing", false, "reads nothing of what is sent", 2999},
               {"leaves at once", true, "Disconnected", 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DebugConsoleCapture console;
    DebugClient greedy;
    Attach(greedy);
    ASSERT_TRUE(greedy.Send(Repeated(Request(kDebugGameStructure), 3000)));
    if (c.leaves) greedy.Close();
    ASSERT_TRUE(nettest::PumpUntil(
        kPoll, [] { return !Debug_IsConnected(); }, 60000))
        << console.Text().substr(0, 2000);
    EXPECT_TRUE(console.Has(c.line)) << console.Text().substr(0, 2000);
    EXPECT_LE(Occurrences(console.Text(), "Debug_SendGameStructure"), c.mostAnswered);
    // The next debugger is taken and answered.
    DebugClient next;
    Attach(next);
    ASSERT_TRUE(next.Send(Request(kDebugKeepAlive)));
    EXPECT_EQ(next.Reply(kPoll), Words({kDebugMagic, 16, kDebugKeepAlive, 0xFFFFFFFFu}));
    next.Close();
    ASSERT_TRUE(nettest::PumpUntil(kPoll, [] { return !Debug_IsConnected(); }));
  }
}

TEST_F(DebugLinkTest, ThePingAnnouncesTheRunnerToItsHostUntilADebuggerLogsIn) {
  // Without a host there is nothing to announce to.
  Debug_CreatePingSocket();
  EXPECT_FALSE(Debug_PingActive());
  nettest::TestDatagram host;
  Debug_SetPingHost("127.0.0.1", host.port());
  Debug_CreatePingSocket();
  ASSERT_TRUE(Debug_PingActive());
  // The first poll announces at once: a framed datagram of the eight characters, no terminator.
  Bytes datagram;
  ASSERT_TRUE(host.Receive(datagram, nullptr, kPoll));
  ASSERT_EQ(datagram.size(), 12u + 8u);
  EXPECT_EQ(std::string(datagram.begin() + 12, datagram.end()), "TLX:Ping");
  // Not again within half a second, however often the link is served.
  for (int n = 0; n < 20; ++n) Debug_Poll();
  Bytes again;
  EXPECT_FALSE(host.Receive(again, nullptr, nullptr, 100));
  // A debugger that logs in ends the announcements and frees the socket's slot.
  DebugClient client;
  Attach(client);
  EXPECT_FALSE(Debug_PingActive());
  for (int32_t slot = 0; slot < kNetworkSlots; ++slot) EXPECT_FALSE(Network_Slot(slot)->used) << slot;
  Debug_SetPingHost(nullptr, 0);
}

TEST_F(DebugLinkTest, TheServerListensOnTheLoopbackOnly) {
  // Every other IPv4 address of this machine is refused.
  ifaddrs* list = nullptr;
  ASSERT_EQ(getifaddrs(&list), 0);
  int tried = 0;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    sockaddr_in a = *reinterpret_cast<sockaddr_in*>(i->ifa_addr);
    if ((ntohl(a.sin_addr.s_addr) >> 24) == 127) continue;
    a.sin_port = htons(uint16_t(port));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << i->ifa_name;
    close(fd);
    ++tried;
  }
  freeifaddrs(list);
  if (tried == 0) GTEST_SKIP() << "no address besides the loopback";
}

}  // namespace
