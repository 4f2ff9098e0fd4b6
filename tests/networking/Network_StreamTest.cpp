// Cutting a TCP byte stream into packets: what arrives in each read, and what is delivered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "networking/Net_TestClient.h"
#include "networking/Network_Stream.h"

namespace {

using nettest::Bytes;
using nettest::Framed;
using nettest::operator+;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The total counts the whole request, its 16 header bytes included, and the rest is filled with
// zeros: DebugRequest(20, 15) is 16 bytes of header and 4 zeros. A total below 16 still yields the
// full header.
Bytes DebugRequest(uint32_t total, uint32_t command) {
  Bytes out;
  nettest::PutU32(out, kDebugMagic);
  nettest::PutU32(out, kDebugHeaderWord);
  nettest::PutU32(out, total);
  nettest::PutU32(out, command);
  out.resize(std::max<size_t>(out.size(), total), 0);
  return out;
}

// Feeds each read in turn (each followed by a cut as the socket poll does: `drained` after the
// last read of a frame) and collects the deliveries.
struct Feed {
  std::vector<Bytes> reads;
  std::vector<Bytes> delivered;
  // The result of the latest cut. Anything but Done ends the feeding at once, so later reads are
  // never offered to a stream that has refused its input.
  PacketStream::CutResult last = PacketStream::CutResult::Done;

  explicit Feed(std::vector<Bytes> r) : reads(std::move(r)) {
    PacketStream stream(4096);
    for (const Bytes& read : reads) {
      size_t at = 0;
      while (at < read.size()) {
        int32_t room = 0;
        uint8_t* into = stream.Room(&room);
        // A read larger than the free room goes in by pieces, with a cut after each. The 100012
        // bytes of the big packet take this way, since the stream starts with 4096.
        const size_t n = std::min(read.size() - at, size_t(room));
        std::copy(read.begin() + long(at), read.begin() + long(at + n), into);
        stream.Added(int32_t(n));
        at += n;
        // False means that more bytes of this read may follow, so an incomplete piece must wait.
        // Only the cut with true, after the loop, may hand out a short or unframed rest as it
        // stands.
        last = stream.Cut(false, [&](const uint8_t* b, int32_t len) {
          delivered.emplace_back(b, b + len);
          return true;
        });
        if (last != PacketStream::CutResult::Done) return;
      }
      last = stream.Cut(true, [&](const uint8_t* b, int32_t len) {
        delivered.emplace_back(b, b + len);
        return true;
      });
      if (last != PacketStream::CutResult::Done) return;
    }
  }
};

TEST(NetworkPacketHeader, IsTwelveLittleEndianBytesInFrontOfThePayload) {
  uint8_t bytes[12] = {};
  // The payload length has four different bytes, so a wrong byte order would show: 0x01020304 must
  // be written as 4, 3, 2, 1.
  NetworkPacketHeader{kPacketMagic, kPacketHeaderSize, 0x01020304u}.Write(bytes);
  EXPECT_EQ(Bytes(bytes, bytes + 12), (Bytes{0xDE, 0xC0, 0xAD, 0xDE, 12, 0, 0, 0, 4, 3, 2, 1}));
  const NetworkPacketHeader read = NetworkPacketHeader::Read(bytes);
  EXPECT_EQ(read.magic, 0xDEADC0DEu);
  EXPECT_EQ(read.headerSize, 12u);
  EXPECT_EQ(read.payloadLength, 0x01020304u);
  EXPECT_TRUE(read.Framed());
  EXPECT_FALSE((NetworkPacketHeader{kDebugMagic, kDebugHeaderWord, 16}.Framed()));
  // The magic alone is not enough. The header size has to be 12 as well, or the bytes count as
  // unframed.
  EXPECT_FALSE((NetworkPacketHeader{kPacketMagic, 16, 0}.Framed()));
}

TEST(PacketStream, CutsFramesAsTheyArrive) {
  const Bytes a = Framed("first"), b = Framed("second");
  const Bytes big = Framed(std::string(100000, 'x'));
  struct Case {
    const char* what;
    std::vector<Bytes> reads;
    std::vector<Bytes> delivered;
  };
  // Deliveries include the header. A frame is held back only once its 12 header bytes are there:
  // the 14 bytes of the split packet wait, while a lone 4-byte magic goes out as raw data.
  // Unframed data is not searched for a later header, so the packet behind it goes along in one
  // piece.
  const Case cases[] = {
      {"two packets in one read", {a + b}, {a, b}},
      {"one packet over two frames", {Bytes(a.begin(), a.begin() + 14), Bytes(a.begin() + 14, a.end())}, {a}},
      {"a header split after its magic", {Bytes(b.begin(), b.begin() + 4)}, {Bytes(b.begin(), b.begin() + 4)}},
      {"under 12 bytes is unframed", {Text("hello")}, {Text("hello")}},
      {"unframed data goes whole with what follows", {Text("plain text, then") + a}, {Text("plain text, then") + a}},
      {"an empty payload is a packet", {Framed("") + a}, {Framed(""), a}},
      {"a packet larger than the first buffer", {big}, {big}},
      {"a debugger request is cut by its total",
       {DebugRequest(20, 15) + DebugRequest(16, 1)},
       {DebugRequest(20, 15), DebugRequest(16, 1)}},
  };
  for (const Case& c : cases) {
    Feed f(c.reads);
    EXPECT_EQ(f.last, PacketStream::CutResult::Done) << c.what;
    EXPECT_EQ(f.delivered, c.delivered) << c.what;
  }
}

TEST(PacketStream, RefusesWhatAPeerMustNotAnnounce) {
  Bytes huge;
  nettest::PutU32(huge, kPacketMagic);
  nettest::PutU32(huge, kPacketHeaderSize);
  nettest::PutU32(huge, 0xFFFFFFF8u);  // + 12 would wrap in 32 bits
  Bytes tooShort = DebugRequest(16, 1);
  // Byte 8 is the lowest byte of the third word, so the total drops from 16 to 12. The answer is
  // TooLong here too, although the length is too small.
  tooShort[8] = 12;  // a debugger total below its own header
  for (const Bytes& bytes : {huge, tooShort}) {
    Feed f({bytes});
    EXPECT_EQ(f.last, PacketStream::CutResult::TooLong);
    EXPECT_TRUE(f.delivered.empty());
  }
}

TEST(PacketStream, MemoryFollowsTheBytesReceivedNotTheLengthAnnounced) {
  PacketStream stream(4096);
  Bytes header;
  nettest::PutU32(header, kPacketMagic);
  nettest::PutU32(header, kPacketHeaderSize);
  // 15 MiB is a length the stream accepts, so each cut answers Done and goes on waiting for the
  // payload.
  nettest::PutU32(header, 15 * 1024 * 1024);
  int32_t room = 0;
  uint8_t* into = stream.Room(&room);
  std::copy(header.begin(), header.end(), into);
  stream.Added(int32_t(header.size()));
  for (int frame = 0; frame < 20; ++frame) {
    EXPECT_EQ(stream.Cut(true, [](const uint8_t*, int32_t) { return true; }), PacketStream::CutResult::Done);
    // Asks for room as a poll would, but adds nothing. Asking again and again must not make the
    // buffer grow towards the announced length; the check below allows twice the starting size.
    stream.Room(&room);
  }
  EXPECT_LE(stream.Capacity(), 8192);
}

}  // namespace
