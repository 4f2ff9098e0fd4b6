// The byte-level writer of the authoring library: chunk blobs with references that are resolved
// when the file is laid out, the string pool, and the FORM frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/Bytes_ChunkFormat.h"
#include "bytes/Bytes_Writer.h"

namespace iospack {

// A position in the file that other bytes refer to by its absolute file offset. Labels belong to
// one DataFile; kNoLabel writes the offset 0 ("none").
using Label = uint32_t;
constexpr Label kNoLabel = 0;

// The bytes of one chunk (or of any other blob) with the references that the layout fills in.
// The numbers, raw bytes and patches are the shared little-endian writer's.
class Blob : public ByteWriter {
 public:
  // A 32-bit file offset of a label (0 for kNoLabel).
  void Ref(Label label);
  // A 32-bit file offset of a label plus a byte distance.
  void Ref(Label label, int64_t add);
  // A 32-bit string offset of a text in the string pool (the text, after its length word).
  void Text(std::string_view text);
  // A 32-bit string offset of 0 (no text).
  void NoText() { U32(0); }
  // Binds a label to the current position.
  void Mark(Label label);
  // Binds a label to a blob position.
  void MarkAt(Label label, size_t pos);

  // A list: a count followed by one 32-bit offset per entry; the entries are marked later with
  // Mark(labels[i]). Returns the labels (kNoLabel entries write 0).
  struct LabelRef {
    size_t pos;
    Label label;
    int64_t add;
  };
  struct TextRef {
    size_t pos;
    std::string text;
  };
  struct LabelMark {
    Label label;
    size_t pos;
  };
  const std::vector<LabelRef>& LabelRefs() const { return refs_; }
  const std::vector<TextRef>& TextRefs() const { return texts_; }
  const std::vector<LabelMark>& Marks() const { return marks_; }

 private:
  std::vector<LabelRef> refs_;
  std::vector<TextRef> texts_;
  std::vector<LabelMark> marks_;
};

// A whole game-data file in the making: chunks in file order, the string pool and the labels.
class DataFile {
 public:
  Label NewLabel() { return ++lastLabel_; }
  std::vector<Label> NewLabels(size_t n);

  // Appends a chunk; the returned blob stays valid for the life of the file.
  Blob& AddChunk(std::string_view tag);
  // Places the string pool ("STRG") here; without this call it goes after the last chunk.
  void AddStrings();
  // Finds the first chunk with a tag (null when none).
  Blob* FindChunk(std::string_view tag);

  // Puts a text at the start of the string pool, before every text a chunk refers to, and answers
  // its entry number there (the string constants of bytecode address the pool by entry number).
  size_t PinText(const std::string& text);

  // Lays the file out and returns its bytes. The frame is "FORM", the size of the rest, then the
  // chunks back to back. Throws std::runtime_error for a reference to a label never marked.
  std::vector<uint8_t> Build() const;

 private:
  struct Chunk {
    std::string tag;
    std::unique_ptr<Blob> blob;
    bool strings = false;
  };
  std::vector<Chunk> chunks_;
  std::vector<std::string> pinned_;
  Label lastLabel_ = 0;
};

// Writes bytes to a file; throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Byte position of the first chunk with a tag in a built file (its header), or SIZE_MAX.
size_t FindChunkOffset(const std::vector<uint8_t>& file, std::string_view tag);

}  // namespace iospack
