// Reliable UDP between script sockets on 127.0.0.1, on a clock the tests move: packets through a
// relay that loses every other datagram arrive once each; resending, acknowledging, and what the
// layer refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "networking/Net_Fixture.h"
#include "networking/Network_Reliable.h"
#include "networking/Network_Socket.h"
#include "platform/Platform_Digest.h"

namespace {

using namespace nettest;

int64_t g_clock = 0;

// A reliable datagram as a peer builds it.
Bytes RelyPacket(uint8_t type, uint32_t number, const Bytes& payload) {
  Bytes out(12, 0);
  out[4] = type;
  Wire_PutU32(out.data() + 8, number);
  out.insert(out.end(), payload.begin(), payload.end());
  Wire_PutU32(out.data(), Crc32_Buffer(out.data() + 4, int(out.size()) - 4));
  return out;
}

Bytes Numbers(std::initializer_list<uint32_t> numbers) {
  Bytes out;
  for (uint32_t n : numbers) PutU32(out, n);
  return out;
}

class ReliableTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    Rely_Reset();
    g_clock = 0;
    Rely_SetClock([] { return g_clock; });
  }
  // A UDP script socket on a port of its own, made reliable: its slot.
  static int32_t ReliableSocket() {
    const int32_t s = int32_t(call("network_create_socket_ext", {1, 0}).Real());
    call("network_set_config", {2, s});
    return s;
  }
  static int PortOf(int32_t slot) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(Network_Slot(slot)->socket->m_descriptor, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
  }
  static int32_t Send(int32_t slot, int port, const std::string& text) {
    const int32_t b = Buffer_Create(int32_t(text.size()), buffer_fixed, 1);
    if (!text.empty()) std::memcpy(Buffer_Get(b)->Data(), text.data(), text.size());
    const int32_t r = int32_t(call("network_send_udp", {slot, "127.0.0.1", port, b, int32_t(text.size())}).Real());
    Buffer_Free(b);
    return r;
  }
  // Polls a few frames without moving the clock.
  static void Frames(int n = 10) {
    for (int i = 0; i < n; ++i) {
      Poll();
      usleep(200);
    }
  }
};

TEST_F(ReliableTest, EveryPacketArrivesOnceThroughARelayThatLosesEveryOtherDatagram) {
  const int32_t a = ReliableSocket();
  const int32_t b = ReliableSocket();
  TestDatagram relay;
  const int portA = PortOf(a), portB = PortOf(b);
  int forwarded[2] = {0, 0};
  int64_t lastData = 0;  // when the relay last saw a data packet
  auto pumpRelay = [&] {
    Bytes d;
    int from = 0;
    while (relay.Receive(d, &from, nullptr, 0)) {
      const int direction = from == portA ? 0 : 1;
      if (d.size() > 4 && d[4] == 1) lastData = g_clock;
      if (forwarded[direction]++ % 2 == 1) continue;  // every other datagram each way is lost
      relay.SendTo(direction == 0 ? portB : portA, d);
    }
  };
  const std::set<std::string> sent = {"alpha", "beta", "gamma", "delta", "epsilon"};
  for (const std::string& text : sent) EXPECT_EQ(Send(a, relay.port(), text), int32_t(text.size()));
  // Until every data packet is acknowledged: none has been sent again for longer than the resend
  // time. (The acknowledgements go on: each side acknowledges the other's.)
  for (int step = 0; step < 400 && (Events().size() < sent.size() || g_clock - lastData < 4000000); ++step) {
    pumpRelay();
    Frames(2);
    g_clock += 250000;
  }
  EXPECT_GE(g_clock - lastData, 4000000) << "a data packet is still sent again";
  std::multiset<std::string> received;
  for (const NetEvent& e : Events()) {
    EXPECT_EQ(e["id"], b);  // acknowledgements are consumed, never posted
    received.insert(e.data);
  }
  EXPECT_EQ(received, std::multiset<std::string>(sent.begin(), sent.end()));
}

TEST_F(ReliableTest, AnUnacknowledgedPacketIsSentAgainEveryThreeSeconds) {
  const int32_t a = ReliableSocket();
  TestDatagram peer;
  EXPECT_EQ(Rely_NextSequence(), 1u);
  ASSERT_EQ(Send(a, peer.port(), ""), -4);  // an empty payload: nothing of it went out
  ASSERT_EQ(Send(a, peer.port(), "data"), 4);
  Bytes first, second;
  ASSERT_TRUE(peer.Receive(first, nullptr, nullptr));
  EXPECT_EQ(first, RelyPacket(1, 1, {}));
  ASSERT_TRUE(peer.Receive(second, nullptr, nullptr));
  EXPECT_EQ(second, RelyPacket(1, 2, {'d', 'a', 't', 'a'}));
  Bytes again;
  g_clock = 2900000;
  Frames();
  EXPECT_FALSE(peer.Receive(again, nullptr, nullptr, 50));
  // At most one packet a frame, the one sent longest ago first.
  g_clock = 3100000;
  Poll();
  ASSERT_TRUE(peer.Receive(again, nullptr, nullptr));
  EXPECT_EQ(again, first);
  EXPECT_FALSE(peer.Receive(again, nullptr, nullptr, 50));
  Poll();
  ASSERT_TRUE(peer.Receive(again, nullptr, nullptr));
  EXPECT_EQ(again, second);
}

// Against a peer that follows the same rules: its packets are acknowledged a second after the last
// acknowledgement, in one acknowledgement that is kept, sent again until the peer acknowledges it,
// and whose acknowledgement is acknowledged in turn; duplicates, of data or of acknowledgements,
// are not acknowledged again.
TEST_F(ReliableTest, AcknowledgementsAreKeptResentAndAcknowledgedAndDuplicatesAreNot) {
  const int32_t b = ReliableSocket();
  TestDatagram peer;
  peer.SendTo(PortOf(b), RelyPacket(1, 40, {'x'}));
  peer.SendTo(PortOf(b), RelyPacket(1, 41, {'y'}));
  ASSERT_TRUE(AwaitEvents(2));
  Bytes ack;
  g_clock = 900000;
  Frames();
  EXPECT_FALSE(peer.Receive(ack, nullptr, nullptr, 50));
  g_clock = 1100000;
  Frames();
  ASSERT_TRUE(peer.Receive(ack, nullptr, nullptr));
  ASSERT_EQ(ack.size(), 20u);
  const uint32_t number = Wire_U32(ack.data() + 8);
  EXPECT_EQ(ack, RelyPacket(2, number, Numbers({40, 41})));
  EXPECT_EQ(Rely_PendingCount(), 1) << "the acknowledgement is kept";

  // Not acknowledged, it goes again after the resend time.
  Bytes again;
  g_clock = 4200000;
  Frames();
  ASSERT_TRUE(peer.Receive(again, nullptr, nullptr));
  EXPECT_EQ(again, ack);

  // The peer acknowledges it: it is no longer kept, and the peer's acknowledgement is acknowledged
  // (more than a second has passed since the last one to this peer).
  peer.SendTo(PortOf(b), RelyPacket(2, 900, Numbers({number})));
  ASSERT_TRUE(peer.Receive(ack, nullptr, [] { Poll(); }));
  EXPECT_EQ(ack[4], 2);
  EXPECT_EQ(Bytes(ack.begin() + 12, ack.end()), Numbers({900}));
  EXPECT_EQ(Rely_PendingCount(), 1) << "only the new acknowledgement";

  // Duplicates of a data packet and of the peer's acknowledgement: consumed, and nothing is
  // acknowledged when the next second has passed.
  peer.SendTo(PortOf(b), RelyPacket(1, 41, {'y'}));
  peer.SendTo(PortOf(b), RelyPacket(2, 900, Numbers({number})));
  Frames();
  g_clock = 5500000;
  Frames();
  EXPECT_FALSE(peer.Receive(ack, nullptr, nullptr, 50));
  EXPECT_EQ(Events().size(), 2u);
}

TEST_F(ReliableTest, HeadersAckListsAndAcknowledgementsHaveTheirShapes) {
  // The header: CRC, type, three zero bytes, and for types 1 and 2 the number.
  struct Shape {
    uint8_t type;
    Bytes bytes;
  };
  const Shape shapes[] = {{1, {0x04, 0x03, 0x02, 0x01, 1, 0, 0, 0, 0x2A, 0, 0, 0}},
                          {2, {0x04, 0x03, 0x02, 0x01, 2, 0, 0, 0, 0x2A, 0, 0, 0}},
                          {0, {0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}}};
  for (const Shape& s : shapes) {
    Bytes out(12, 0xEE);
    RelyPacketHeader header;
    header.crc = 0x01020304u;
    header.type = s.type;
    header.sequence = 42;
    header.Write(out.data());
    EXPECT_EQ(out, s.bytes) << int(s.type);
    const RelyPacketHeader read = RelyPacketHeader::Read(s.bytes.data(), s.type ? 12 : 8);
    EXPECT_EQ(read.crc, 0x01020304u);
    EXPECT_EQ(read.type, s.type);
    EXPECT_EQ(read.sequence, s.type ? 42u : 0u);
  }

  // A peer's list of numbers awaiting acknowledgement, and the acknowledgement that carries it:
  // the next sequence number, type 2, and a record kept for resending.
  const int32_t b = ReliableSocket();
  TestDatagram peer;
  ASSERT_TRUE(Rely_NoteReceived(b, "127.0.0.1", peer.port(), 70));
  ASSERT_TRUE(Rely_NoteReceived(b, "127.0.0.1", peer.port(), 71));
  const RelyPeer* known = Rely_Peer(0);
  ASSERT_NE(known, nullptr);
  const int32_t list = Rely_BuildAckList(*known);
  ASSERT_GE(list, 0);
  EXPECT_EQ(Bytes(Buffer_Get(list)->Data(), Buffer_Get(list)->Data() + Buffer_Get(list)->Size()), Numbers({70, 71}));
  const uint32_t number = Rely_NextSequence();
  EXPECT_EQ(Rely_SendAck(b, "127.0.0.1", peer.port(), list), 20);
  Buffer_Free(list);
  EXPECT_EQ(Rely_NextSequence(), number + 1);
  EXPECT_EQ(Rely_PendingCount(), 1);
  Bytes ack;
  ASSERT_TRUE(peer.Receive(ack, nullptr, nullptr));
  EXPECT_EQ(ack, RelyPacket(2, number, Numbers({70, 71})));
  // Once acknowledged by the timer, nothing awaits: no list.
  g_clock = 2000000;
  Frames();
  EXPECT_EQ(Rely_BuildAckList(*known), -1);
}

TEST_F(ReliableTest, DamagedShortAndUnknownDatagramsAreDiscarded) {
  const int32_t b = ReliableSocket();
  TestDatagram peer;
  Bytes damaged = RelyPacket(1, 5, {'z'});
  damaged[12] ^= 0xFF;
  Bytes unknown = RelyPacket(1, 6, {'z'});
  unknown[4] = 9;
  Wire_PutU32(unknown.data(), Crc32_Buffer(unknown.data() + 4, int(unknown.size()) - 4));
  // Ten bytes with a good CRC and type 1: shorter than its header.
  Bytes shortData = RelyPacket(1, 7, {});
  shortData.resize(10);
  Wire_PutU32(shortData.data(), Crc32_Buffer(shortData.data() + 4, 6));
  for (const Bytes& d : {damaged, unknown, shortData, Bytes({1, 2, 3})}) peer.SendTo(PortOf(b), d);
  // An unreliable packet of the layer is posted as it is.
  Bytes plain(8, 0);
  plain.push_back('p');
  Wire_PutU32(plain.data(), Crc32_Buffer(plain.data() + 4, int(plain.size()) - 4));
  peer.SendTo(PortOf(b), plain);
  ASSERT_TRUE(AwaitEvents(1));
  Frames();
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].data, "p");
}

TEST_F(ReliableTest, AFreedSlotTakesItsPeersAndPendingPacketsWithIt) {
  const int32_t a = ReliableSocket();
  TestDatagram peer;
  ASSERT_EQ(Send(a, peer.port(), "lost"), 4);
  peer.SendTo(PortOf(a), RelyPacket(1, 77, {'q'}));
  ASSERT_TRUE(AwaitEvents(1));
  EXPECT_EQ(Rely_PendingCount(), 1);
  EXPECT_EQ(Rely_PeerCount(), 1);
  call("network_destroy", {a});
  EXPECT_EQ(Rely_PendingCount(), 0);
  EXPECT_EQ(Rely_PeerCount(), 0);
  // The slot's next socket sends nothing of the old one's and takes number 77 as new.
  const int32_t again = ReliableSocket();
  ASSERT_EQ(again, a);
  Bytes d;
  ASSERT_TRUE(peer.Receive(d, nullptr, nullptr));  // the first sending of "lost"
  g_clock = 10000000;
  Frames();
  EXPECT_FALSE(peer.Receive(d, nullptr, nullptr, 50));
  peer.SendTo(PortOf(again), RelyPacket(1, 77, {'q'}));
  ASSERT_TRUE(AwaitEvents(2));
  EXPECT_EQ(Events()[1].data, "q");
}

// A ring of 254 numbers awaiting acknowledgement is acknowledged at once, without waiting for the
// second; the next 254 are read across the ring's end.
TEST_F(ReliableTest, AFullRingIsAcknowledgedAtOnce) {
  const int32_t b = ReliableSocket();
  TestDatagram peer;
  for (const uint32_t first : {1000u, 2000u}) {
    Bytes expected;
    for (uint32_t k = 0; k < 254; ++k) {
      ASSERT_TRUE(Rely_NoteReceived(b, "127.0.0.1", peer.port(), first + k));
      PutU32(expected, first + k);
    }
    Bytes ack;
    ASSERT_TRUE(peer.Receive(ack, nullptr, nullptr)) << first;
    EXPECT_EQ(Bytes(ack.begin() + 12, ack.end()), expected) << first;
    EXPECT_EQ(Rely_Peer(0)->Awaiting(), 0);
  }
}

TEST_F(ReliableTest, SendersBeyondThePeerLimitAreDiscarded) {
  for (int32_t i = 0; i < kRelyMaxPeers; ++i) ASSERT_TRUE(Rely_NoteReceived(5, "10.0.0.1", i, 1));
  EXPECT_FALSE(Rely_NoteReceived(5, "10.0.0.2", 1, 1));
  EXPECT_TRUE(Rely_NoteReceived(5, "10.0.0.1", 7, 2));  // a known peer still is
  EXPECT_EQ(Rely_PeerCount(), kRelyMaxPeers);
}

}  // namespace
