// The game options and the options chunk ("OPTN") in its two layouts.
#include "option/Option_Main.h"

#include <cstdlib>
#include <cstring>

#include "bytes/Bytes_Reader.h"
#include "code/Code_Error.h"
#include "platform/MemoryManager.h"
#include "code/Code_General.h"
#include "base/Base_Flags.h"

// Fills one process-wide options record from a chunk that comes in two layouts, picked by the sign
// of its first word. Each layout reader fetches all its words before it stores the first setting;
// the constant list behind them is read the same way for both. Constant names and values are heap
// copies owned by the record, while text1 points into the image and lasts only as long as it. The
// colour handler must be set before the load, because a colour read earlier is not passed on
// later.
GameOptions g_GameOptions;

namespace {

void (*g_setWindowColour)(uint32_t colour) = nullptr;

char* Dup(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(MEM_ALLOC(uint32_t(n), false));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

void FreeConstants(GameOptions& o) {
  for (int32_t i = 0; i < o.constantCount; ++i) {
    MEM_FREE(o.constantNames[i]);
    MEM_FREE(o.constantValues[i]);
  }
  MEM_FREE(o.constantNames);
  MEM_FREE(o.constantValues);
  o.constantNames = o.constantValues = nullptr;
  o.constantCount = 0;
}

void SetWindowColour(uint32_t colour) {
  g_GameOptions.windowColour = colour;
  if (g_setWindowColour) g_setWindowColour(colour);
}

// Reads the constant list at the reader's cursor: N, then N pairs of string offsets.
bool ReadConstants(ChunkReader& r, GameOptions& o) {
  uint32_t n = r.Count(8);
  if (!r.Ok()) return false;
  // Read every pair before changing anything, so a damaged list leaves no half-made copies.
  ChunkReader check = r;
  // The copied reader has its own cursor, so r still stands at the first pair for the second pass.
  // A null name fails the list, because the strcmp calls below need text; a null value is
  // accepted.
  for (uint32_t i = 0; i < n; ++i) {
    const char* name = check.Text();
    check.Text();
    if (!check.Ok() || !name) return false;
  }
  FreeConstants(o);
  if (n == 0) return true;
  o.constantNames = static_cast<char**>(MEM_ALLOC(uint32_t(n * sizeof(char*)), true));
  o.constantValues = static_cast<char**>(MEM_ALLOC(uint32_t(n * sizeof(char*)), true));
  // constantCount is still 0 here, so FreeConstants releases the arrays without walking any
  // entries.
  if (!o.constantNames || !o.constantValues) {
    FreeConstants(o);
    return false;
  }
  o.constantCount = int32_t(n);
  for (uint32_t i = 0; i < n; ++i) {
    const char* name = r.Text();
    const char* value = r.Text();
    o.constantNames[i] = Dup(name);
    o.constantValues[i] = Dup(value);
    if (std::strcmp(name, "VersionMajor") == 0) o.versionMajor = value ? std::atoi(value) : 0;
    if (std::strcmp(name, "VersionMinor") == 0) o.versionMinor = value ? std::atoi(value) : 0;
  }
  return true;
}

bool LoadFlagLayout(ChunkReader& r, GameOptions& o) {
  r.Skip(8);  // marker, layout version
  const uint32_t bits = r.U32();
  // The shift binds tighter than the mask: with bits 0x10, bit(4) gives 1 and the cursor is shown.
  auto bit = [&](int b) { return (bits >> b & 1) != 0; };
  r.Skip(4);
  const int32_t integer1 = r.I32();
  const uint32_t colour = r.U32();
  int32_t integers[5];
  for (int32_t& v : integers) v = r.I32();
  r.Skip(8);
  const char* text = r.Text();
  const int32_t flag15 = r.I32();
  if (!r.Ok()) return false;

  o.fullScreen = bit(0) && !CommandLine_InAWindow;
  o.flag[1] = bit(1);
  o.newAudio = bit(2);
  o.flag[2] = bit(3);
  o.showCursor = bit(4);
  o.flag[3] = bit(5);
  o.flag[4] = bit(6);
  o.setDisplayMode = bit(7);
  o.flag[5] = bit(8);
  // Flags 6 to 10 take bits 9 to 13. Bit 19 is not read, and flag 15 has a word of its own.
  for (int i = 6; i <= 10; ++i) o.flag[i] = bit(i + 3);
  o.flag[11] = bit(14);
  o.flag[12] = bit(15);
  o.flag[13] = bit(16);
  o.flag[14] = bit(17);
  o.flag[16] = bit(18);
  o.flag[17] = bit(20);
  o.errorsFatal = bit(21);
  o.unsetVariableError = bit(22);
  // Below format version 5 flag 18 keeps its earlier value, so g_General has to be filled before
  // this chunk is read.
  if (g_General.formatVersion >= 5) o.flag[18] = bit(23);
  o.flag[19] = bit(24);
  o.flag[20] = bit(25);
  o.collisionTree = bit(26);
  o.integer[1] = integer1;
  SetWindowColour(colour);
  for (int i = 0; i < 5; ++i) o.integer[i + 2] = integers[i];
  o.text1 = text;
  o.flag[15] = flag15 != 0 ? 1 : 0;
  return true;
}

bool LoadWordLayout(ChunkReader& r, GameOptions& o) {
  uint32_t w[0x8C / 4];
  for (uint32_t& v : w) v = r.U32();
  if (!r.Ok()) return false;
  const char* text = nullptr;
  // Word 26 (0x68 / 4) is a text offset that the loop read as a plain number, so it is resolved
  // here, still before any setting changes.
  if (!r.Image().Text(w[0x68 / 4], &text)) return false;
  auto flag = [&](uint32_t offset) { return w[offset / 4] != 0; };
  auto integer = [&](uint32_t offset) { return int32_t(w[offset / 4]); };

  o.fullScreen = flag(0x00) && !CommandLine_InAWindow;
  o.flag[1] = flag(0x04);
  o.newAudio = flag(0x08);
  o.flag[2] = flag(0x0C);
  o.showCursor = flag(0x10);
  o.integer[1] = integer(0x14);
  o.flag[3] = flag(0x18);
  o.flag[4] = flag(0x1C);
  SetWindowColour(w[0x20 / 4]);
  o.setDisplayMode = flag(0x24);
  o.integer[2] = integer(0x28);
  o.integer[3] = integer(0x2C);
  o.integer[4] = integer(0x30);
  o.flag[5] = flag(0x34);
  o.integer[5] = integer(0x38);
  // Six words in a row: flag 6 at 0x3C up to flag 11 at 0x50, so integer 6 follows at 0x54.
  for (int i = 6; i <= 11; ++i) o.flag[i] = flag(0x3C + 4 * uint32_t(i - 6));
  o.integer[6] = integer(0x54);
  o.flag[12] = flag(0x58);
  o.flag[13] = flag(0x5C);
  o.text1 = text;
  o.flag[14] = flag(0x6C);
  o.flag[15] = flag(0x70) ? 1 : 0;
  o.flag[16] = flag(0x74);
  o.flag[17] = flag(0x7C);
  o.errorsFatal = flag(0x80);
  o.unsetVariableError = flag(0x84);
  if (g_General.formatVersion >= 5) o.flag[18] = flag(0x88);
  o.flag[19] = o.flag[20] = 0;
  return true;
}

}  // namespace

void Option_SetWindowColourHandler(void (*setColour)(uint32_t colour)) { g_setWindowColour = setColour; }

void Option_InitDefaults() {
  GameOptions& o = g_GameOptions;
  o.fullScreen = false;
  o.showCursor = true;
  o.windowColour = 0xFFFFFF;
  o.setDisplayMode = false;
  o.errorsFatal = false;
  o.unsetVariableError = false;
  for (int i = 1; i <= 17; ++i) o.flag[i] = 0;
  for (int i : {6, 7, 8, 9, 10, 11, 13, 16}) o.flag[i] = 1;
  o.flag[15] = 255;
  o.integer[1] = 100;
  for (int i = 2; i <= 6; ++i) o.integer[i] = 0;
  // The constant list of an earlier load is freed, not dropped.
  FreeConstants(o);
  Option_ShowErrorsOn();
}

bool Option_Load(const uint8_t* data, uint32_t size, const GameImage& image, bool* damaged) {
  ChunkReader r(image, data, size);
  bool ok = false;
  const int32_t first = r.I32();
  if (damaged) *damaged = false;
  if (!r.Ok()) {
    if (damaged) *damaged = true;
    return false;
  }
  ChunkReader body(image, data, size);
  // The flag layout starts with a negative marker; in the word layout the same word is the
  // full-screen setting. body still stands at the chunk's start, since both readers count from
  // there.
  if (first < 0) {
    ChunkReader v = body;
    v.Skip(4);
    if (v.I32() != 2) {
      // Another layout version: nothing is set.
      if (!v.Ok() && damaged) *damaged = true;
      return false;
    }
    ok = LoadFlagLayout(body, g_GameOptions);
    // The fixed part is 15 words, 60 or 0x3C bytes, and the constants follow it.
    if (ok) ok = body.Seek(body.Begin() + 0x3C);
  } else {
    ok = LoadWordLayout(body, g_GameOptions);
  }
  // Settings stored by the layout reader stay in place when the constant list fails; the result
  // and damaged report it.
  if (ok) ok = ReadConstants(body, g_GameOptions);
  if (!ok && damaged) *damaged = true;
  return ok;
}

void Option_Free() { FreeConstants(g_GameOptions); }

void Option_ShowErrorsOn() { Error_SetShowErrors(true); }
