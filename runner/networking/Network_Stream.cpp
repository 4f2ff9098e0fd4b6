// The cutting of a TCP byte stream into packets (see Network_Stream.h).
#include "networking/Network_Stream.h"

#include <algorithm>
#include <cstring>

namespace {

// Room below which the bytes held are moved to the start or the block grows.
constexpr int32_t kMinRoom = 4096;

}  // namespace

PacketStream::PacketStream(int32_t initialCapacity)
    : m_bytes(new uint8_t[size_t(std::max(initialCapacity, 16))]), m_capacity(std::max(initialCapacity, 16)) {}

bool PacketStream::StartPacket() {
  const NetworkPacketHeader header = NetworkPacketHeader::Read(m_bytes.get() + m_start);
  const uint32_t magic = header.magic, headerWord = header.headerSize, length = header.payloadLength;
  if (header.Framed()) {
    const int64_t total = int64_t(length) + kPacketHeaderSize;
    if (total > kMaxPacketBytes) return Refuse(total, kPacketHeaderSize);
    m_expected = total;
  } else if (magic == kDebugMagic && headerWord == kDebugHeaderWord) {
    if (length < kDebugRequestHeaderSize || int64_t(length) > kMaxPacketBytes)
      return Refuse(length, kDebugRequestHeaderSize);
    m_expected = length;
  } else {
    m_expected = -1;
  }
  return true;
}

uint8_t* PacketStream::Room(int32_t* size) {
  int32_t room = m_capacity - m_end;
  if (room < kMinRoom && m_start > 0) {
    std::memmove(m_bytes.get(), m_bytes.get() + m_start, size_t(m_end - m_start));
    m_end -= m_start;
    m_start = 0;
    room = m_capacity - m_end;
  }
  // The block grows (doubling) only when what was really received fills it, so a packet in
  // progress still ends up in one block.
  if (room < kMinRoom && m_capacity < kMaxPacketBytes) {
    const int64_t grown =
        std::min<int64_t>(kMaxPacketBytes, std::max<int64_t>(int64_t(m_capacity) * 2, m_end + kMinRoom));
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(grown)]);
    std::memcpy(bytes.get(), m_bytes.get() + m_start, size_t(m_end - m_start));
    m_end -= m_start;
    m_start = 0;
    m_bytes = std::move(bytes);
    m_capacity = int32_t(grown);
    room = m_capacity - m_end;
  }
  *size = room;
  return room > 0 ? m_bytes.get() + m_end : nullptr;
}
