// Script sockets through the builtins: connecting (blocking, non-blocking, with and without the
// handshake) to servers of the same game and to plain listeners, sending, failures, and the end of
// a connection.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "networking/Net_Fixture.h"
#include "networking/Network_Socket.h"

namespace {

using namespace nettest;

// A buffer holding the text, deleted with the object.
struct TextBuffer {
  int32_t index;
  // The buffer is made exactly as long as the text, so a test can go one byte past its end by
  // asking for size() + 1. An empty text makes a buffer of size 0 and skips the copy.
  explicit TextBuffer(const std::string& text) : index(Buffer_Create(int32_t(text.size()), buffer_fixed, 1)) {
    if (!text.empty()) std::memcpy(Buffer_Get(index)->Data(), text.data(), text.size());
  }
  ~TextBuffer() { Buffer_Free(index); }
};

// A plain listening socket on 127.0.0.1 that accepts when asked.
struct Listener {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  Listener() {
    // Port 0 lets the system pick a free port. getsockname then writes the real address back into
    // the same struct, which is where port comes from.
    sockaddr_in a = Loopback(0);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // From here on the kernel completes incoming connects by itself, up to its queue limit. A
    // script socket can therefore connect, and even send, while no test code has called Accept.
    listen(fd, 4);
    socklen_t length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
  }
  ~Listener() { close(fd); }
  // Blocks until a connection is queued, so call it after the script's connect has succeeded. The
  // caller owns the returned descriptor and has to close it; the destructor closes just the
  // listening one.
  int Accept() const { return accept(fd, nullptr, nullptr); }
};

class SocketTest : public NetFixture {};

TEST_F(SocketTest, ABlockingConnectLogsInToAServerOfTheSameGameAndBothSidesExchangePackets) {
  const int port = FreePort();
  const int32_t server = int32_t(call("network_create_server", {0, port, 4}).Real());
  const int32_t socket = int32_t(call("network_create_socket", {0}).Real());
  ASSERT_GE(server, 0);
  ASSERT_GE(socket, 0);
  // No Poll is called between this connect and the check of the server's event, so the whole
  // login, on both sides, has to be finished by the time the builtin returns.
  EXPECT_EQ(call("network_connect", {socket, "localhost", port}).Real(), 0);
  // The server saw the login while the connect waited.
  ASSERT_EQ(EventsOfType(1).size(), 1u);
  const int32_t client = int32_t(EventsOfType(1)[0]["socket"]);

  TextBuffer hello("hello server");
  // The answer counts the header too: 12 bytes of text and 12 of header make 24. The reply below
  // is 2 + 12 = 14.
  EXPECT_EQ(call("network_send_packet", {socket, hello.index, 12}).Real(), 24);
  ASSERT_TRUE(PumpUntil(Poll, [] { return !EventsOfType(3).empty(); }));
  EXPECT_EQ(EventsOfType(3)[0]["id"], client);
  EXPECT_EQ(EventsOfType(3)[0].data, "hello server");

  TextBuffer reply("hi");
  // The server side answers through the slot its connect event named, not through the server's own
  // slot.
  EXPECT_EQ(call("network_send_packet", {client, reply.index, 2}).Real(), 14);
  ASSERT_TRUE(PumpUntil(Poll, [] { return EventsOfType(3).size() == 2; }));
  EXPECT_EQ(EventsOfType(3)[1]["id"], socket);
  EXPECT_EQ(EventsOfType(3)[1].data, "hi");
  EXPECT_EQ(EventsOfType(3)[1].ip, "127.0.0.1");
  // For the connecting side, the address and port of a data event are those of the server it
  // connected to.
  EXPECT_EQ(EventsOfType(3)[1]["port"], port);
}

TEST_F(SocketTest, ANonBlockingConnectFinishesItsHandshakeInThePoll) {
  const int port = FreePort();
  call("network_create_server", {0, port, 4});
  const int32_t socket = int32_t(call("network_create_socket", {0}).Real());
  // This switches connects to non-blocking. The socket was created before the switch, so the mode
  // has to take effect at the connect and not at the socket's creation.
  call("network_set_config", {1, 1});
  // Here 0 says only that the attempt has begun. The outcome comes later as an event of type 4,
  // which cannot be there before the first poll.
  EXPECT_EQ(call("network_connect", {socket, "127.0.0.1", port}).Real(), 0);
  EXPECT_TRUE(Events().empty());
  ASSERT_TRUE(PumpUntil(Poll, [] { return !EventsOfType(4).empty(); }));
  const NetEvent result = EventsOfType(4)[0];
  EXPECT_EQ(result["succeeded"], 1);
  EXPECT_EQ(result["socket"], socket);
  EXPECT_EQ(result["id"], socket);
  EXPECT_EQ(result["port"], port);
  // Both ends live in this process, so the same polls also deliver the server's own connect event,
  // exactly once.
  EXPECT_EQ(EventsOfType(1).size(), 1u);
}

TEST_F(SocketTest, ARefusedConnectFailsInEitherMode) {
  // Nothing is opened on this port, which is what makes the system refuse the connects below.
  const int port = FreePort();
  const int32_t blocking = int32_t(call("network_create_socket", {0}).Real());
  EXPECT_EQ(call("network_connect_raw", {blocking, "127.0.0.1", port}).Real(), -1);
  // The same slot is used again after a failed connect: the failure is answered with -1 but does
  // not use up the socket.
  EXPECT_EQ(call("network_connect", {blocking, "127.0.0.1", port}).Real(), -1);

  call("network_set_config", {1, 1});
  const int32_t pending = int32_t(call("network_create_socket", {0}).Real());
  // A non-blocking connect answers 0 even though it is going to be refused. The failure shows only
  // in the event, as succeeded 0.
  EXPECT_EQ(call("network_connect_raw", {pending, "127.0.0.1", port}).Real(), 0);
  ASSERT_TRUE(AwaitEvents(1));
  // The extra polls would bring out a second report of the same failure, or a disconnect event
  // following it.
  for (int i = 0; i < 20; ++i) Poll();
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0]["type"], 4);
  EXPECT_EQ(Events()[0]["succeeded"], 0);
  EXPECT_EQ(Events()[0]["socket"], pending);
}

TEST_F(SocketTest, ABlockingHandshakeWithAServerThatNeverGreetsFailsAfterFiveSeconds) {
  // The listener's queue completes the TCP connect, but nobody writes a greeting. It is therefore
  // the handshake that fails here, not the connection, and the test spends the whole waiting time
  // inside the builtin.
  Listener silent;
  const int32_t socket = int32_t(call("network_create_socket", {0}).Real());
  EXPECT_EQ(call("network_connect", {socket, "127.0.0.1", silent.port}).Real(), -1);
}

TEST_F(SocketTest, APeerThatClosesIsReportedOnce) {
  Listener listener;
  const int32_t socket = int32_t(call("network_create_socket", {0}).Real());
  ASSERT_EQ(call("network_connect_raw", {socket, "127.0.0.1", listener.port}).Real(), 0);
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  // The connect was raw, yet the framed bytes arrive as plain "bye": the header is taken off on
  // this kind of socket as well.
  const Bytes last = Framed("bye");
  send(peer, last.data(), last.size(), 0);
  // Data and close may both be waiting at the same poll. The data has to be posted first, or the
  // script would lose the peer's last packet.
  close(peer);
  ASSERT_TRUE(AwaitEvents(2));
  for (int i = 0; i < 20; ++i) Poll();
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[0].data, "bye");
  EXPECT_EQ(Events()[1]["type"], 2);
  EXPECT_EQ(Events()[1]["socket"], socket);
  EXPECT_EQ(Events()[1]["port"], listener.port);
}

TEST_F(SocketTest, SendsRefuseBadSizesMissingBuffersAndFreeSlots) {
  Listener listener;
  const int32_t socket = int32_t(call("network_create_socket", {0}).Real());
  ASSERT_EQ(call("network_connect_raw", {socket, "127.0.0.1", listener.port}).Real(), 0);
  TextBuffer four("four");
  // The cases are one byte more than the buffer's 4, a negative size, a huge size, a buffer that
  // does not exist, the last slot of the table (63, free) and the first number past it (64).
  const struct {
    const char* builtin;
    double slot, buffer, size;
  } cases[] = {
      {"network_send_packet", double(socket), double(four.index), 5},
      {"network_send_packet", double(socket), double(four.index), -1},
      {"network_send_raw", double(socket), double(four.index), 1e9},
      {"network_send_raw", double(socket), 999, 1},
      {"network_send_raw", 63, double(four.index), 1},
      {"network_send_raw", 64, double(four.index), 1},
  };
  for (const auto& c : cases) {
    const BuiltinCall r = call(c.builtin, {c.slot, c.buffer, c.size});
    EXPECT_EQ(r.Real(), -1) << c.builtin << " " << c.slot << " " << c.buffer << " " << c.size;
    // A refused send is an ordinary result for a script: it answers -1 and raises no error report.
    EXPECT_TRUE(r.Quiet()) << r.Describe();
  }
  // A send of exactly the buffer's length passes, which also shows that the refusals left the
  // connection usable. The listener never accepts, so the bytes stay in the system's buffers.
  EXPECT_EQ(call("network_send_raw", {socket, four.index, 4}).Real(), 4);
}

TEST_F(SocketTest, DatagramsGoFramedOrRawAndAnUnresolvableHostIsAFailure) {
  TestDatagram peer;
  const int32_t socket = int32_t(call("network_create_socket", {1}).Real());
  TextBuffer text("datagram");
  // As on TCP, the framed send counts its header: 8 + 12 = 20. The raw one below answers the bare
  // 8.
  EXPECT_EQ(call("network_send_udp", {socket, "127.0.0.1", peer.port(), text.index, 8}).Real(), 20);
  Bytes got;
  ASSERT_TRUE(peer.Receive(got, nullptr, Poll));
  EXPECT_EQ(got, Framed("datagram"));
  EXPECT_EQ(call("network_send_udp_raw", {socket, "127.0.0.1", peer.port(), text.index, 8}).Real(), 8);
  ASSERT_TRUE(peer.Receive(got, nullptr, Poll));
  EXPECT_EQ(std::string(got.begin(), got.end()), "datagram");
  for (const char* builtin : {"network_send_udp", "network_send_udp_raw"})
    EXPECT_EQ(call(builtin, {socket, "bad..name", peer.port(), text.index, 8}).Real(), -1) << builtin;
  // A connect to such a host answers the resolver's code, a positive number that none of the
  // layer's own results (0, -1, -5 time-out, -6 wait failure) can be mistaken for.
  const int32_t tcp = int32_t(call("network_create_socket", {0}).Real());
  for (const char* builtin : {"network_connect", "network_connect_raw"})
    EXPECT_GT(call(builtin, {tcp, "bad..name", peer.port()}).Real(), 0) << builtin;

  // Datagrams to the script socket are posted with their sender.
  int fromPort = 0;
  // The test does not know which port the script socket sends from. This datagram goes out just so
  // that the peer can read it from the sender's address and answer there.
  EXPECT_EQ(call("network_send_udp", {socket, "127.0.0.1", peer.port(), text.index, 8}).Real(), 20);
  ASSERT_TRUE(peer.Receive(got, &fromPort, Poll));
  peer.SendTo(fromPort, Framed("back"));
  ASSERT_TRUE(AwaitEvents(1));
  EXPECT_EQ(Events()[0]["id"], socket);
  EXPECT_EQ(Events()[0].data, "back");
  EXPECT_EQ(Events()[0]["port"], peer.port());
}

TEST_F(SocketTest, BuiltinMisuseIsReported) {
  struct Case {
    const char* builtin;
    std::vector<double> args;
    // Kept per case because a report does not imply -1: the illegal slot 70 is reported, yet the
    // builtin answers 0.
    double result;
    const char* report;
  };
  const Case cases[] = {
      {"network_create_server", {0, 0, 0}, -1, "Maximum number of clients for server cannot be less than 1"},
      {"network_create_server",
       {0, 0, 2000},
       -1,
       "Maximum number of clients for server must be less than 1014 on this platform"},
      {"network_set_config", {7, 0}, -1, "network_set_config : unknown parameter"},
      {"network_connect_raw", {70, 0, 0}, 0, "Illegal socket index"},
      {"network_send_broadcast", {0, 1, 999, 1}, -1, "Illegal Buffer ID"},
  };
  for (const Case& c : cases) {
    const BuiltinCall r = callReals(c.builtin, c.args);
    EXPECT_EQ(r.Real(), c.result) << c.builtin;
    EXPECT_TRUE(r.Reported(c.report)) << c.builtin << ": " << r.Describe();
  }
  // These calls pass a string or have the wrong shape, which the table of doubles above cannot
  // express: first two arguments where three are needed, then a number in place of the host.
  EXPECT_TRUE(call("network_connect", {0, "x"}).Reported("Illegal argument count"));
  EXPECT_TRUE(call("network_connect", {0, 1, 2}).Reported("Illegal argument type"));
  EXPECT_EQ(call("network_resolve", {"localhost"}).Text(), "127.0.0.1");
  EXPECT_EQ(call("network_resolve", {"bad..name"}).Text(), "");
}

TEST_F(SocketTest, TheStartUpHookRunsBeforeTheFirstSocketServerConnectResolveOrBroadcast) {
  // These calls already run the hook themselves. That does no harm, since the loop forgets the
  // start-up before each case.
  const int32_t tcp = int32_t(call("network_create_socket", {0}).Real());
  const int32_t udp = int32_t(call("network_create_socket", {1}).Real());
  TextBuffer one("1");
  const int port = FreePort();
  const struct {
    const char* builtin;
    std::function<void()> run;
    bool runsHook;
  } cases[] = {
      {"network_create_socket", [] { call("network_create_socket", {0}); }, true},
      {"network_create_socket_ext",
       [] {
         call("network_create_socket_ext", {1, 0});
       },
       true},
      {"network_create_server",
       [&] {
         call("network_create_server", {0, port, 2});
       },
       true},
      {"network_create_server_raw",
       [&] {
         call("network_create_server_raw", {1, port, 2});
       },
       true},
      {"network_connect",
       [&] {
         call("network_connect", {tcp, "bad..name", 1});
       },
       true},
      {"network_connect_raw",
       [&] {
         call("network_connect_raw", {tcp, "bad..name", 1});
       },
       true},
      {"network_resolve", [] { call("network_resolve", {"localhost"}); }, true},
      {"network_send_broadcast",
       [&] {
         call("network_send_broadcast", {udp, port, one.index, 1});
       },
       true},
      {"network_set_config",
       [] {
         call("network_set_config", {0, 50000});
       },
       false},
      {"network_send_raw",
       [&] {
         call("network_send_raw", {tcp, one.index, 1});
       },
       false},
  };
  for (const auto& c : cases) {
    // Without this the flag would still be set from the case before, so a builtin that skips the
    // hook would pass unnoticed and the two cases expecting false would fail.
    Network_ForgetStartup();
    // The builtin's own result is ignored. The connects to "bad..name" cannot succeed, so the hook
    // has to run whether or not the call gets anywhere.
    c.run();
    EXPECT_EQ(Network_StartedUp, c.runsHook) << c.builtin;
  }
}

TEST_F(SocketTest, AllSixtyFourSlotsUsedRefusesTheNextSocket) {
  // Slots are handed out from 0 upwards, so this also requires that the test starts with an empty
  // table.
  for (int i = 0; i < kNetworkSlots; ++i) ASSERT_EQ(call("network_create_socket", {0}).Real(), i);
  const BuiltinCall r = call("network_create_socket", {0});
  EXPECT_EQ(r.Real(), -1);
  EXPECT_TRUE(r.Reported("Cannot allocate any more sockets"));
  // With 10 as the only free slot, the next socket has to land there, whatever its type.
  call("network_destroy", {10});
  EXPECT_EQ(call("network_create_socket", {1}).Real(), 10);
}

}  // namespace
