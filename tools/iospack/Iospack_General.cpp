// Writes the general-information chunk.
#include "Iospack_General.h"

namespace iospack {

uint32_t RoomOrderOffset(uint8_t v) {
  if (v <= 7) return 0x24;
  if (v <= 9) return 0x64;
  if (v == 10) return 0x68;
  if (v == 11) return 0x70;
  if (v == 12) return 0x78;
  if (v == 13) return 0x7C;
  return 0x80;
}

void WriteGeneral(DataFile& file, const General& g) {
  Blob& b = file.AddChunk(g.tag);
  const uint32_t r = RoomOrderOffset(g.version);
  // The header's fields in order; a version's header ends at its room order offset, so each field
  // is written only while it lies below that offset.
  auto word = [&](uint32_t v) {
    if (b.Size() < r) b.U32(v);
  };
  b.U8(g.flagsByte);
  b.U8(g.version);
  b.U16(0);
  b.U32(0);
  b.Text(g.configName);
  b.I32(g.lastInstanceId);
  b.I32(g.lastTileId);
  b.I32(g.gameId);
  for (uint32_t w : g.roomWords) word(w);
  if (b.Size() < r) b.Text(g.projectName);
  word(uint32_t(g.majorVersion));
  for (int i = 0; i < 3; ++i) word(0);  // minor, release and build: not read
  word(uint32_t(g.windowWidth));
  word(uint32_t(g.windowHeight));
  word(g.infoFlags);
  word(g.word48);
  for (uint32_t w : g.words4C) word(w);
  word(uint32_t(uint64_t(g.value5C)));
  word(uint32_t(uint64_t(g.value5C) >> 32));
  if (b.Size() < r) b.Text(g.displayName);
  word(uint32_t(uint64_t(g.value68)));
  word(uint32_t(uint64_t(g.value68) >> 32));
  word(uint32_t(uint64_t(g.value70)));
  word(uint32_t(uint64_t(g.value70) >> 32));
  word(g.storeAppId);
  word(g.debuggerPort);
  b.U32(uint32_t(g.roomOrder.size()));
  for (int32_t room : g.roomOrder) b.I32(room);
  b.Zeros(40);
  if (g.version >= 14) b.F32(g.gameSpeed);
}

}  // namespace iospack
