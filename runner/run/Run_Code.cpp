// The first pass over the game data (Code_Load), the code and string chunks, the global
// initialisers, and the check that the game data matches the compiled code table.
#include "run/Run_Code.h"

#include <cstring>
#include <vector>

#include "bytes/Bytes_ChunkFormat.h"
#include "code/Code_Bytecode.h"
#include "run/Run_DebugFile.h"
#include "run/Run_Form.h"
#include "run/Run_General.h"
#include "code/Code_Log.h"

namespace {

void (*g_registerBuiltins)() = nullptr;
bool g_builtinsRegistered = false;

// The image of the first pass and the extents of the code and string chunks in it.
GameImage g_codeImage;
uint64_t g_stringsBegin = 0, g_stringsEnd = 0;

// Bytes of the operand that follows an instruction word with the operand flag (bit 30), by the
// word's first type field (bits 16 to 19): types 0 and 3 take 8 bytes, 1, 2, 4, 5 and 6 take 4, the
// rest none. Indexed by the flag and the type field together.
constexpr uint8_t kOperandBytes[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       8, 4, 4, 8, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};

uint32_t OperandBytes(uint32_t word) { return kOperandBytes[((word >> 26) & 0x10) | ((word >> 16) & 0xF)]; }

// The opcode of the new format for an opcode of the old one (bits 24 to 28).
constexpr uint32_t NewOpcode(uint32_t old) {
  if (old >= 1 && old <= 16) return old + 4;
  if (old >= 17 && old <= 22) return 21;
  if (old >= 23 && old <= 30) return old - 1;
  return old;  // 0 and 31
}

struct OpcodeTable {
  uint8_t op[32];
};
constexpr OpcodeTable kNewOpcodes = [] {
  OpcodeTable t{};
  for (uint32_t i = 0; i < 32; ++i) t.op[i] = uint8_t(NewOpcode(i));
  return t;
}();

// Walks the instructions of one entry; with convert set, turns old-format words into new ones in
// place. Answers false when an instruction's operand runs past the entry's bytes.
bool WalkInstructions(uint8_t* code, uint32_t length, bool convert) {
  uint32_t pos = 0;
  while (pos < length) {
    if (length - pos < 4) return false;
    const uint32_t word = bytes::Load<uint32_t>(code + pos);
    const uint32_t operand = OperandBytes(word);
    if (convert) {
      const uint32_t oldByte = word >> 24;
      const uint32_t op = kNewOpcodes.op[oldByte & 0x1F];
      uint32_t converted = (word & ~0x1F000000u) | (op << 24);
      // The old comparison opcodes become one, with the kind of comparison in the second byte.
      if (op == 21) converted = (converted & ~0x0000FF00u) | (((oldByte - 16) & 0xFF) << 8);
      if (converted != word) bytes::Store(code + pos, converted);
    }
    pos += 4;
    if (operand > length - pos) return false;
    pos += operand;
  }
  return true;
}

// Reads the code entry at a file offset; the entry and its instructions must lie inside the code
// chunk [begin, end).
bool ReadEntry(const GameImage& image, uint64_t begin, uint64_t end, uint32_t entryOffset, bool newFormat,
               CodeEntryView* out) {
  ChunkReader code(image, begin, end);
  ChunkReader e = code.Sub(entryOffset);
  CodeEntryView v;
  v.headerOffset = entryOffset;
  v.name = e.Text();
  v.length = e.I32();
  uint64_t start = e.Offset();
  if (newFormat) {
    v.countsWord = e.U32();
    uint64_t field = e.Offset();
    int32_t relative = e.I32();
    v.notWalked = e.U32();
    start = uint64_t(int64_t(field) + relative);
  }
  if (!e.Ok()) return false;
  if (v.length > 0) {
    ChunkReader body = code.Sub(start);
    v.instructions = body.Bytes(uint32_t(v.length));
    if (!v.instructions) return false;
  }
  *out = v;
  return true;
}

// The compiled code table must describe the same code entries as the game data, in the same order:
// an action's code index is an index into both.
bool CheckCompiledTable(const CompiledCodeInfo* info) {
  if (!info || !info->codeTable || !g_CodeChunk.present) return true;
  if (uint32_t(info->codeCount) != g_CodeChunk.count || info->codeCount < 0) {
    Run_LoadError("Error on load\nThe game data has %u code entries, the compiled code %d\n", g_CodeChunk.count,
                  info->codeCount);
    return false;
  }
  for (uint32_t i = 0; i < g_CodeChunk.count; ++i) {
    CodeEntryView v;
    const char* compiled = info->codeTable[i].name;
    if (!Code_GetEntry(int32_t(i), &v) || !v.name || !compiled || std::strcmp(v.name, compiled) != 0) {
      Run_LoadError("Error on load\nCode entry %u of the game data does not match the compiled code (%s)\n", i,
                    compiled ? compiled : "");
      return false;
    }
  }
  return true;
}

}  // namespace

void Code_SetBuiltinRegistration(void (*registerAll)()) { g_registerBuiltins = registerAll; }

void Code_ForgetBuiltins() { g_builtinsRegistered = false; }

bool Code_Load(uint8_t* data, size_t length) {
  g_CodeChunk = CodeChunkState{};
  General_Reset();
  g_codeImage = GameImage{data, length};
  g_stringsBegin = g_stringsEnd = 0;
  std::vector<ChunkLocation> chunks;
  if (!Run_ScanFrame(g_codeImage, &chunks)) {
    Run_LoadError("Error on load\nThe game data file is damaged (its frame does not match its length)\n");
    return false;
  }
  for (const ChunkLocation& c : chunks) {
    if (c.tag == ChunkTag(chunk::kCode) && !g_CodeChunk.codeEnd) {
      g_CodeChunk.codeBegin = c.data;
      g_CodeChunk.codeEnd = c.data + c.size;
    }
    if (c.tag == ChunkTag(chunk::kStrings) && !g_stringsEnd) {
      g_stringsBegin = c.data;
      g_stringsEnd = c.data + c.size;
    }
  }

  bool ok = true;
  for (const ChunkLocation& c : chunks) {
    if (c.size == 0) continue;
    uint8_t* chunk = data + c.data;
    ChunkReader r(g_codeImage, chunk, c.size);
    if (c.tag == ChunkTag(chunk::kGeneral) || c.tag == ChunkTag(chunk::kGeneral7) ||
        c.tag == ChunkTag(chunk::kGeneralL)) {
      Run_Log("Get Header Information\n");
      if (!General_ReadHeader(chunk, c.size, g_codeImage)) {
        Run_LoadError("Error on load\nThe chunk %s of the game data is damaged\n", Run_TagText(c.tag).c_str());
        ok = false;
        continue;
      }
      Run_Log("InitPVLFunctions\n");
      if (!g_builtinsRegistered && g_registerBuiltins) {
        g_builtinsRegistered = true;
        g_registerBuiltins();
      }
    } else if (c.tag == ChunkTag(chunk::kCode)) {
      Run_Log("Code_Load()\n");
      if (c.data != g_CodeChunk.codeBegin) continue;  // only the first code chunk counts
      g_CodeChunk.present = true;
      g_CodeChunk.count = r.Count(4);
      g_CodeChunk.list = r.Pointer();
      if (!r.Ok()) {
        Run_LoadError("Error on load\nThe chunk CODE of the game data is damaged\n");
        g_CodeChunk.count = 0;
        ok = false;
      }
    } else if (c.tag == ChunkTag(chunk::kStrings)) {
      Run_Log("ID_STRG\n");
      if (c.data != g_stringsBegin) continue;
      g_CodeChunk.Game_StringTable.count = r.Count(4);
      g_CodeChunk.Game_StringTable.offsets = r.Pointer();
      if (!r.Ok()) {
        Run_LoadError("Error on load\nThe chunk STRG of the game data is damaged\n");
        g_CodeChunk.Game_StringTable.count = 0;
        ok = false;
      }
    } else if (c.tag == ChunkTag(chunk::kVariables)) {
      Run_Log("VARI_Load()\n");
      g_CodeChunk.variables = chunk;
      g_CodeChunk.variableWords = c.size / 4;
      if (!Code_LoadVariables(chunk, c.size, g_codeImage)) ok = false;
    }
  }
  CompiledCodeInfo* info = Run_CompiledCode();
  if (ok && !CheckCompiledTable(info)) ok = false;
  if (info && g_CodeChunk.present) info->codeCount = int32_t(g_CodeChunk.count);
  return ok;
}

bool Code_GetEntry(int32_t index, CodeEntryView* out) {
  if (index < 0 || uint32_t(index) >= g_CodeChunk.count || !g_CodeChunk.list) return false;
  const uint32_t offset = bytes::Load<uint32_t>(g_CodeChunk.list + 4 * size_t(index));
  return ReadEntry(g_codeImage, g_CodeChunk.codeBegin, g_CodeChunk.codeEnd, offset, g_General.newCodeFormat, out);
}

bool Code_GetString(int32_t index, const char** text, uint32_t* length) {
  if (index < 0 || uint32_t(index) >= g_CodeChunk.Game_StringTable.count || !g_CodeChunk.Game_StringTable.offsets)
    return false;
  const uint32_t offset = bytes::Load<uint32_t>(g_CodeChunk.Game_StringTable.offsets + 4 * size_t(index));
  ChunkReader strings(g_codeImage, g_stringsBegin, g_stringsEnd);
  ChunkReader s = strings.Sub(offset);
  uint32_t n = s.U32();
  const uint8_t* bytes = s.Bytes(uint64_t(n) + 1);
  if (!bytes || bytes[n] != 0) return false;
  *text = reinterpret_cast<const char*>(bytes);
  *length = n;
  return true;
}

bool Code_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  const bool newFormat = g_General.newCodeFormat;
  uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  bool ok = true;
  for (uint32_t i = 0; i < n && ok; ++i) {
    CodeEntryView v;
    ok = ReadEntry(image, r.Begin(), r.End(), r.U32(), newFormat, &v) && r.Ok();
    if (!ok) break;
    if (newFormat) {
      if (v.notWalked == 0 && v.length > 0)
        ok = WalkInstructions(const_cast<uint8_t*>(v.instructions), uint32_t(v.length), false);
    } else if (v.length > 0) {
      ok = WalkInstructions(const_cast<uint8_t*>(v.instructions), uint32_t(v.length), true);
    }
  }
  return ok;
}

bool Code_LoadGlobalInitialisers(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  g_CodeChunk.globalInitCount = n;
  g_CodeChunk.globalInits = r.Pointer();
  return true;
}

void Code_ResetWalkState() {
  g_CodeChunk.globalInitCount = 0;
  g_CodeChunk.globalInits = nullptr;
}

void Code_Release() {
  g_CodeChunk = CodeChunkState{};
  g_codeImage = GameImage{};
  g_stringsBegin = g_stringsEnd = 0;
  General_Reset();
}

namespace {

// The debug table and source text of code entry [index]: the side file's debug information holds,
// for each code entry in order, a count n, n words of {code offset, source position} pairs, the
// text's length, and the text with a terminator, padded to a whole number of words.
void FindDebugTable(int32_t index, CodeBytecode* out) {
  const DebugRecords& d = g_DebugFile.debugInfo;
  if (!d.records || index < 0 || uint32_t(index) >= d.count) return;
  uint64_t at = 0;
  for (int32_t i = 0;; ++i) {
    if (at + 4 > d.bytes) return;
    const uint64_t n = bytes::Load<uint32_t>(d.records + at);
    if (n * 4 + 8 > d.bytes - at) return;
    const uint64_t textAt = at + 4 + n * 4 + 4;
    const uint64_t length = bytes::Load<uint32_t>(d.records + textAt - 4);
    if (length + 1 > d.bytes - textAt || d.records[textAt + length] != 0) return;
    if (i == index) {
      out->debugWords = d.records + at + 4;
      out->debugSize = int32_t(n * 4);
      out->sourceText = reinterpret_cast<const char*>(d.records + textAt);
      return;
    }
    at = (textAt + length + 1 + 3) & ~uint64_t(3);
  }
}

}  // namespace

bool Code_GetBytecode(int32_t index, CodeBytecode* out) {
  CodeEntryView v;
  if (!Code_GetEntry(index, &v)) return false;
  *out = CodeBytecode{};
  out->name = v.name;
  out->words = v.instructions;
  out->size = v.length > 0 ? v.length : 0;
  if (g_General.newCodeFormat) {
    out->startOffset = int32_t(v.notWalked);
    out->locals = int32_t(v.countsWord & 0xFFFF);
    out->arguments = int32_t(v.countsWord >> 16);
  }
  FindDebugTable(index, out);
  return true;
}
