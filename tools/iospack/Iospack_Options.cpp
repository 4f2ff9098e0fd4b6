// Writes the options chunk.
#include "Iospack_Options.h"

namespace iospack {
namespace {

// Writes the same options in one of two layouts, chosen by flagLayout in WriteOptions. One packs
// most switches into a single word of bits, the other spends a word on each. Neither stores field
// names, so the order of the writes is the format. Both end with the constants as a count and
// name/value text pairs.
void WriteConstants(Blob& b, const Options& o) {
  b.U32(uint32_t(o.constants.size()));
  for (auto& [name, value] : o.constants) {
    b.Text(name);
    b.Text(value);
  }
}

void WriteFlagLayout(Blob& b, const Options& o) {
  // Option bit positions of the flags word.
  static const int kFlagBits[21] = {-1, 1, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, -1, 18, 20, 23, 24, 25};
  uint32_t bits = 0;
  auto set = [&](int bit, bool on) {
    if (on) bits |= 1u << bit;
  };
  set(0, o.fullScreen);
  set(2, o.newAudio);
  set(4, o.showCursor);
  set(7, o.setDisplayMode);
  set(21, o.errorsFatal);
  set(22, o.unsetVariableError);
  set(26, o.collisionTree);
  // Index 15 has no bit because flag[15] gets its own word after the text. As an example of the
  // mapping, flag[6] goes to bit 9 and adds 0x200.
  for (int i = 1; i <= 20; ++i)
    if (kFlagBits[i] >= 0) set(kFlagBits[i], o.flag[i]);
  b.I32(-1);
  b.I32(o.layoutVersion);
  b.U32(bits);
  b.U32(0);
  b.I32(o.integer[1]);
  b.U32(o.windowColour);
  for (int i = 2; i <= 6; ++i) b.I32(o.integer[i]);
  b.U32(0);
  b.U32(0);
  if (o.text1.empty())
    b.NoText();
  else
    b.Text(o.text1);
  b.U32(o.flag[15] ? 1 : 0);
  WriteConstants(b, o);
}

// Opens with 0 or 1 where the flag layout opens with -1, so the first word tells them apart. The
// layoutVersion, collisionTree, flag[19] and flag[20] settings are not written here.
void WriteWordLayout(Blob& b, const Options& o) {
  auto flag = [&](bool v) { b.U32(v ? 1 : 0); };
  flag(o.fullScreen);
  flag(o.flag[1]);
  flag(o.newAudio);
  flag(o.flag[2]);
  flag(o.showCursor);
  b.I32(o.integer[1]);
  flag(o.flag[3]);
  flag(o.flag[4]);
  b.U32(o.windowColour);
  flag(o.setDisplayMode);
  b.I32(o.integer[2]);
  b.I32(o.integer[3]);
  b.I32(o.integer[4]);
  flag(o.flag[5]);
  b.I32(o.integer[5]);
  for (int i = 6; i <= 11; ++i) flag(o.flag[i]);
  b.I32(o.integer[6]);
  flag(o.flag[12]);
  flag(o.flag[13]);
  b.U32(0);
  b.U32(0);
  if (o.text1.empty())
    b.NoText();
  else
    b.Text(o.text1);
  flag(o.flag[14]);
  flag(o.flag[15]);
  flag(o.flag[16]);
  b.U32(0);
  flag(o.flag[17]);
  flag(o.errorsFatal);
  flag(o.unsetVariableError);
  flag(o.flag[18]);
  WriteConstants(b, o);
}

}  // namespace

void WriteOptions(DataFile& file, const Options& o) {
  Blob& b = file.AddChunk(chunk::kOptions);
  if (o.flagLayout)
    WriteFlagLayout(b, o);
  else
    WriteWordLayout(b, o);
}

}  // namespace iospack
