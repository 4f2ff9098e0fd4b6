// Fuzz target: the receive side of a connection over arbitrary bytes arriving in arbitrary pieces
// (framed packets, debugger requests, raw bytes): every delivered packet lies inside what was
// received, a refused header ends the stream, and memory follows the bytes received.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "networking/Network_Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the piece sizes; the rest is what the peer sends.
  const size_t piece = size_t(data[0] % 64) + 1;
  ++data;
  --size;
  PacketStream stream(16);
  size_t at = 0;
  int64_t delivered = 0;
  while (at < size) {
    int32_t room = 0;
    uint8_t* into = stream.Room(&room);
    if (!into || room <= 0) break;
    const size_t n = std::min({piece, size - at, size_t(room)});
    std::copy(data + at, data + at + n, into);
    stream.Added(int32_t(n));
    at += n;
    const bool drained = at == size;
    const PacketStream::CutResult r = stream.Cut(drained, [&](const uint8_t* bytes, int32_t length) {
      if (!bytes || length < 0 || int64_t(length) > kMaxPacketBytes) __builtin_trap();
      delivered += length;
      return true;
    });
    if (r == PacketStream::CutResult::TooLong) return 0;
    if (delivered + stream.Held() != int64_t(at)) __builtin_trap();
    // The room grows with what arrived, never to what a header announced.
    if (int64_t(stream.Capacity()) > 2 * (int64_t(at) + 4096)) __builtin_trap();
  }
  return 0;
}
