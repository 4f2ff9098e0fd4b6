// Writes the code, variable and function chunks with their reference chains.
#include "Iospack_Code.h"

#include <algorithm>
#include <stdexcept>

#include "Iospack_DebugFile.h"

namespace iospack {
namespace {

// Blob positions of a name's instruction words, in ascending order.
std::vector<size_t> UsePositions(const std::vector<CodeUse>& uses, const Code& code, const CodeLayout& layout) {
  // Called when the chains are written and again when VARI and FUNC take a name's count and head,
  // so both see the same order.
  std::vector<size_t> pos;
  for (const CodeUse& u : uses) {
    // The entry index is tested first because the second test indexes with it. The operand after
    // the instruction must exist too: in an entry of 3 words, words 0 and 1 pass and word 2
    // throws.
    if (u.entry >= code.entries.size() || u.word + 1 >= code.entries[u.entry].words.size())
      throw std::runtime_error("a code reference outside its entry's instructions");
    pos.push_back(layout.instructions[u.entry] + 4 * size_t(u.word));
  }
  // Uses may be listed in any order, but a chain runs only forward: Chain subtracts neighbours as
  // unsigned numbers, and the chunk records name the lowest position as the head.
  std::sort(pos.begin(), pos.end());
  return pos;
}

// Writes the chain of one name into the operand words: each operand holds the distance to the
// next reference (bits kept above the distance field stay).
void Chain(Blob& b, const std::vector<size_t>& pos, uint32_t distanceMask) {
  for (size_t k = 0; k < pos.size(); ++k) {
    // Uses at 100, 120 and 160 store the distances 20, 40 and 0; the last has no successor.
    uint32_t distance = k + 1 < pos.size() ? uint32_t(pos[k + 1] - pos[k]) : 0;
    if (distance & ~distanceMask) throw std::runtime_error("a reference chain step is too long");
    // The operand is the word 4 bytes after the instruction. With mask 0x0FFFFFFF, an old operand
    // 0xA0000000 and distance 20 become 0xA0000014.
    uint32_t old = b.At<uint32_t>(pos[k] + 4);
    b.Patch<uint32_t>(pos[k] + 4, (old & ~distanceMask) | distance);
  }
}

}  // namespace

CodeLayout WriteCode(DataFile& file, const Code& code) {
  for (const std::string& text : code.strings) file.PinText(text);
  Blob& b = file.AddChunk(chunk::kCode);
  CodeLayout layout;
  layout.chunkStart = file.NewLabel();
  // Marked while the blob is still empty, so a blob position serves directly as an offset from
  // this label in WriteVariables and WriteFunctions.
  b.Mark(layout.chunkStart);
  std::vector<Label> labels = file.NewLabels(code.entries.size());
  b.U32(uint32_t(code.entries.size()));
  for (Label l : labels) b.Ref(l);
  for (size_t i = 0; i < code.entries.size(); ++i) {
    const CodeEntry& e = code.entries[i];
    b.Mark(labels[i]);
    b.Text(e.name);
    b.U32(uint32_t(4 * e.words.size()));
    if (code.newFormat) {
      // Locals take the low half and arguments the high half: 2 locals and 1 argument give
      // 0x00010002.
      b.U32(uint32_t(e.locals) | uint32_t(e.arguments) << 16);
      b.I32(record::kCodeEntryInstructionsDistance);  // the instructions follow this entry
      b.U32(e.notWalked);
    }
    // Taken after the entry's header, whose length depends on the format, so word 0 of a CodeUse
    // lands on the first instruction.
    layout.instructions.push_back(b.Size());
    for (uint32_t w : e.words) b.U32(w);
  }
  // The reference chains run through the operand words.
  const uint32_t varMask = code.newFormat ? 0x0FFFFFFFu : 0x1FFFFFFFu;
  // Chains may cross from one entry to another, so patching waits until the words of all entries
  // are in the blob.
  for (const VariableName& v : code.variables) Chain(b, UsePositions(v.uses, code, layout), varMask);
  for (const FunctionName& f : code.functions) Chain(b, UsePositions(f.uses, code, layout), 0xFFFFFFFFu);
  return layout;
}

void WriteVariables(DataFile& file, const Code& code, const CodeLayout& layout) {
  Blob& b = file.AddChunk(chunk::kVariables);
  if (code.newFormat) {
    b.I32(code.globalCount);
    b.I32(code.instanceCount);
    b.I32(code.localCount);
  }
  for (const VariableName& v : code.variables) {
    std::vector<size_t> pos = UsePositions(v.uses, code, layout);
    b.Text(v.name);
    if (code.newFormat) {
      b.I32(v.scope);
      b.I32(v.id);
    }
    // A name without uses still gets its record, with count 0 and a plain 0 in place of the
    // reference to the first use.
    b.U32(uint32_t(pos.size()));
    if (pos.empty())
      b.U32(0);
    else
      b.Ref(layout.chunkStart, int64_t(pos[0]));
  }
}

void WriteFunctions(DataFile& file, const Code& code, const CodeLayout& layout) {
  Blob& b = file.AddChunk(chunk::kFunctions);
  if (code.newFormat) b.U32(uint32_t(code.functions.size()));
  for (const FunctionName& f : code.functions) {
    std::vector<size_t> pos = UsePositions(f.uses, code, layout);
    b.Text(f.name);
    b.U32(uint32_t(pos.size()));
    if (pos.empty())
      b.U32(0);
    else
      b.Ref(layout.chunkStart, int64_t(pos[0]));
  }
  if (code.newFormat) {
    b.U32(uint32_t(code.codeLocals.size()));
    for (const CodeLocals& c : code.codeLocals) {
      b.U32(uint32_t(c.locals.size()));
      b.Text(c.codeName);
      for (auto& [index, name] : c.locals) {
        b.I32(index);
        b.Text(name);
      }
    }
  }
}

void AddCodeDebugInfo(DebugFile& debug, const Code& code) {
  ByteWriter w;
  for (const CodeEntry& e : code.entries) {
    w.U32(uint32_t(e.debugPairs.size()));
    for (uint32_t word : e.debugPairs) w.U32(word);
    w.U32(uint32_t(e.source.size()));
    w.Raw(e.source.data(), e.source.size());
    // The length written above leaves out this terminator. With no debug pairs and the source
    // "ab", the record has 4 + 4 + 2 + 1 = 11 bytes and is padded to 12.
    w.U8(0);
    while (w.Size() % 4) w.U8(0);
  }
  // Both fields are replaced, not appended to. Entries without words or source count as well,
  // which keeps record i matched to code entry i.
  debug.debugInfoCount = uint32_t(code.entries.size());
  debug.debugInfo = w.Bytes();
}

}  // namespace iospack
