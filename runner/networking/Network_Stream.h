// The frames of the network layer and the cutting of a TCP byte stream into packets.
//
// A framed packet is a 12-byte header {0xDEADC0DE, 12, payload length} (little-endian) followed by
// its payload. A debugger request begins {0xBE11C0DE, 44, total size, command}. Bytes that begin
// with neither form, and fewer than 12 bytes at the start of a packet, are unframed data: whatever
// is in hand when nothing more is waiting is one packet.
#pragma once
#include <cstdint>
#include <memory>

constexpr uint32_t kPacketMagic = 0xDEADC0DEu;
constexpr uint32_t kPacketHeaderSize = 12;
constexpr uint32_t kDebugMagic = 0xBE11C0DEu;
constexpr uint32_t kDebugHeaderWord = 44;
constexpr uint32_t kDebugRequestHeaderSize = 16;
// The longest packet (header included) a peer may announce; a longer one ends the connection.
constexpr int64_t kMaxPacketBytes = 16 * 1024 * 1024;

// Little-endian words of the wire formats.
inline uint32_t Wire_U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Wire_PutU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// The 12-byte frame in front of a framed packet's payload.
struct NetworkPacketHeader {
  uint32_t magic = kPacketMagic;
  uint32_t headerSize = kPacketHeaderSize;
  uint32_t payloadLength = 0;

  // The three words at p (12 bytes must be there).
  static NetworkPacketHeader Read(const uint8_t* p) { return {Wire_U32(p), Wire_U32(p + 4), Wire_U32(p + 8)}; }
  void Write(uint8_t* p) const {
    Wire_PutU32(p, magic);
    Wire_PutU32(p + 4, headerSize);
    Wire_PutU32(p + 8, payloadLength);
  }
  bool Framed() const { return magic == kPacketMagic && headerSize == kPacketHeaderSize; }
};

// The receive side of one connection: bytes are read into its room, then cut into packets.
// Memory grows with the bytes really received (never to what a header merely announces) and
// never beyond kMaxPacketBytes.
class PacketStream {
 public:
  explicit PacketStream(int32_t initialCapacity);
  PacketStream(const PacketStream&) = delete;
  PacketStream& operator=(const PacketStream&) = delete;

  enum class CutResult {
    Done,     // every complete packet was delivered; the rest waits for more bytes
    Stopped,  // a delivery answered false (its receiver is gone); nothing more was touched
    TooLong,  // a header announced more than kMaxPacketBytes, or a debugger request shorter
              // than its own header: the connection must end
  };

  // Free room to read into, at least some bytes unless the stream holds kMaxPacketBytes of one
  // unframed packet (then null: cut with `full`).
  uint8_t* Room(int32_t* size);
  // Records that n bytes were read into the room.
  void Added(int32_t n) { m_end += n; }
  // Delivers every complete packet in order through deliver(bytes, length) -> bool. With `drained`
  // (nothing more is waiting on the connection now) the bytes of an unframed packet, or fewer
  // than 12 bytes at a packet's start, are delivered as they are; a framed packet that is not
  // complete always waits.
  template <typename Deliver>
  CutResult Cut(bool drained, Deliver deliver);

  // The total length the last refused header announced, and the least it could have been.
  int64_t RefusedLength() const { return m_refusedLength; }
  int64_t RefusedMinimum() const { return m_refusedMinimum; }

  // Bytes held that belong to no delivered packet.
  int32_t Held() const { return m_end - m_start; }
  int32_t Capacity() const { return m_capacity; }
  // Forgets every byte held and any packet in progress.
  void Reset() {
    m_start = m_end = 0;
    m_expected = 0;
  }
  // Whether no more can be read in before a cut (the one unframed packet fills the cap).
  bool Full() const { return m_start == 0 && m_end == m_capacity && m_capacity >= kMaxPacketBytes; }

 private:
  // Reads the header of the packet that starts at m_start; false for a refused header.
  bool StartPacket();
  // Records a refused header's announced length; false.
  bool Refuse(int64_t length, int64_t minimum) {
    m_refusedLength = length;
    m_refusedMinimum = minimum;
    return false;
  }

  std::unique_ptr<uint8_t[]> m_bytes;
  int32_t m_capacity = 0;
  int32_t m_start = 0;     // first byte not yet delivered
  int32_t m_end = 0;       // end of the bytes read
  int64_t m_expected = 0;  // length of the packet in progress: 0 none, -1 unframed
  int64_t m_refusedLength = 0;
  int64_t m_refusedMinimum = 0;
};

template <typename Deliver>
PacketStream::CutResult PacketStream::Cut(bool drained, Deliver deliver) {
  while (m_end > m_start) {
    const int32_t held = m_end - m_start;
    if (m_expected == 0) {
      if (held < int32_t(kPacketHeaderSize)) {
        if (!drained) break;
        m_expected = -1;
      } else if (!StartPacket()) {
        return CutResult::TooLong;
      }
    }
    if (m_expected < 0) {
      if (!drained && !Full()) break;
      const int32_t start = m_start;
      m_start = m_end = 0;
      m_expected = 0;
      if (!deliver(m_bytes.get() + start, held)) return CutResult::Stopped;
      break;
    }
    if (held < m_expected) break;
    const int32_t start = m_start;
    const int32_t length = int32_t(m_expected);
    m_start += length;
    m_expected = 0;
    if (!deliver(m_bytes.get() + start, length)) return CutResult::Stopped;
  }
  if (m_start == m_end) m_start = m_end = 0;
  return CutResult::Done;
}
