// The byte-level writer: blobs, labels, the string pool and the FORM frame.
#include "Iospack_Writer.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace iospack {

void Blob::Ref(Label label) { Ref(label, 0); }

void Blob::Ref(Label label, int64_t add) {
  // The position is taken before the placeholder is written. For kNoLabel nothing is recorded, so
  // the zero stays in the file and any distance is ignored.
  if (label != kNoLabel) refs_.push_back({Size(), label, add});
  U32(0);
}

void Blob::Text(std::string_view text) {
  // The text is copied and its position noted; Build puts the real offset over the zero that
  // follows.
  texts_.push_back({Size(), std::string(text)});
  U32(0);
}

void Blob::Mark(Label label) { marks_.push_back({label, Size()}); }

void Blob::MarkAt(Label label, size_t pos) { marks_.push_back({label, pos}); }

std::vector<Label> DataFile::NewLabels(size_t n) {
  std::vector<Label> labels(n);
  for (auto& l : labels) l = NewLabel();
  return labels;
}

Blob& DataFile::AddChunk(std::string_view tag) {
  if (tag.size() != 4) throw std::runtime_error("a chunk tag has four characters");
  // The blob is held by pointer, so references handed out earlier survive the growth of the chunk
  // list.
  chunks_.push_back({std::string(tag), std::make_unique<Blob>(), false});
  return *chunks_.back().blob;
}

void DataFile::AddStrings() {
  for (auto& c : chunks_)
    if (c.strings) throw std::runtime_error("the string pool is placed twice");
  // This entry only marks the place: Build puts its own pool there instead of the blob created
  // here.
  chunks_.push_back({chunk::kStrings, std::make_unique<Blob>(), true});
}

Blob* DataFile::FindChunk(std::string_view tag) {
  for (auto& c : chunks_)
    if (c.tag == tag) return c.blob.get();
  return nullptr;
}

// Pinning the same text again answers its first number. The numbers match the pool because Build
// enters the pinned texts first, in this order.
size_t DataFile::PinText(const std::string& text) {
  for (size_t i = 0; i < pinned_.size(); ++i)
    if (pinned_[i] == text) return i;
  pinned_.push_back(text);
  return pinned_.size() - 1;
}

std::vector<uint8_t> DataFile::Build() const {
  // The string pool: every text referred to, in order of first use, each once.
  std::vector<const std::string*> pool;
  std::unordered_map<std::string, size_t> poolIndex;
  for (const std::string& t : pinned_)
    if (poolIndex.emplace(t, pool.size()).second) pool.push_back(&t);
  for (auto& c : chunks_)
    for (auto& t : c.blob->TextRefs())
      if (poolIndex.emplace(t.text, pool.size()).second) pool.push_back(&t.text);

  // STRG: a list of entries, each a 32-bit length, the text and a terminator. Texts are referred
  // to by the offset of the text itself.
  Blob strings;
  std::vector<size_t> entryPos(pool.size());
  strings.U32(uint32_t(pool.size()));
  size_t listPos = strings.Size();
  // The entry list is reserved now and filled last, when the chunk's place in the file is known.
  // For the single text "abc" the count is at 0, the list at 4, the length at 8 and the text at
  // 12.
  strings.Zeros(4 * pool.size());
  for (size_t i = 0; i < pool.size(); ++i) {
    strings.Align(4);
    entryPos[i] = strings.Size();
    strings.U32(uint32_t(pool[i]->size()));
    strings.Raw(pool[i]->data(), pool[i]->size());
    strings.U8(0);
  }
  strings.Align(4);

  bool placed = false;
  for (auto& c : chunks_) placed |= c.strings;
  std::vector<std::pair<const std::string*, const Blob*>> order;
  for (auto& c : chunks_) order.push_back({&c.tag, c.strings ? &strings : c.blob.get()});
  static const std::string kStrg = chunk::kStrings;
  // An empty pool gets no chunk unless AddStrings asked for one.
  if (!placed && !pool.empty()) order.push_back({&kStrg, &strings});

  // Layout: every chunk's data offset, then every label's file offset.
  std::vector<uint64_t> dataOffset(order.size());
  // The frame's header takes 8 bytes and so does each chunk's. A first chunk of 12 bytes has its
  // data at 16, and the next chunk's data begins at 36.
  uint64_t offset = 8;
  for (size_t i = 0; i < order.size(); ++i) {
    dataOffset[i] = offset + 8;
    offset += 8 + order[i].second->Size();
  }
  // Checked before any offset is narrowed to 32 bits.
  if (offset > 0xFFFFFFFFull) throw std::runtime_error("the file is larger than 4 GB");
  uint64_t stringsOffset = 0;
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i].second == &strings) stringsOffset = dataOffset[i];

  // All marks are gathered before any reference is patched, so a reference may point forwards or
  // into another chunk.
  std::unordered_map<Label, uint64_t> labelOffset;
  for (size_t i = 0; i < order.size(); ++i)
    for (auto& m : order[i].second->Marks()) {
      if (!labelOffset.emplace(m.label, dataOffset[i] + m.pos).second)
        throw std::runtime_error("a label is marked twice");
    }

  std::vector<uint8_t> out(offset);
  std::memcpy(out.data(), chunk::kForm, 4);
  bytes::Store(out.data() + 4, uint32_t(offset - 8));
  for (size_t i = 0; i < order.size(); ++i) {
    uint8_t* head = out.data() + dataOffset[i] - 8;
    std::memcpy(head, order[i].first->data(), 4);
    uint32_t size = uint32_t(order[i].second->Size());
    bytes::Store(head + 4, size);
    if (size) std::memcpy(head + 8, order[i].second->Bytes().data(), size);
    auto put = [&](size_t pos, uint64_t value) { bytes::Store(out.data() + dataOffset[i] + pos, uint32_t(value)); };
    for (auto& r : order[i].second->LabelRefs()) {
      auto it = labelOffset.find(r.label);
      if (it == labelOffset.end()) throw std::runtime_error("a reference to a label never marked");
      // The sum is signed, so a reference may also point to bytes before its label.
      put(r.pos, uint64_t(int64_t(it->second) + r.add));
    }
    // The extra 4 skips the length word, so the reference lands on the text itself.
    for (auto& t : order[i].second->TextRefs()) put(t.pos, stringsOffset + entryPos[poolIndex.at(t.text)] + 4);
  }
  // The pool's list of entry offsets.
  for (size_t i = 0; i < pool.size(); ++i) {
    // Unlike the references in chunks, the list points at each entry's length word.
    bytes::Store(out.data() + stringsOffset + listPos + 4 * i, uint32_t(stringsOffset + entryPos[i]));
  }
  return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failed close counts as a failure, since
  // buffered bytes may only reach the disk then.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) throw std::runtime_error("cannot write " + path);
}

// The tag needs at least four characters, as four are compared whatever its length.
size_t FindChunkOffset(const std::vector<uint8_t>& file, std::string_view tag) {
  // Skips the frame's own header, then steps from chunk to chunk by the stored sizes.
  size_t pos = 8;
  while (pos + 8 <= file.size()) {
    const uint32_t size = bytes::Load<uint32_t>(&file[pos + 4]);
    if (std::memcmp(&file[pos], tag.data(), 4) == 0) return pos;
    pos += 8 + size_t(size);
  }
  return SIZE_MAX;
}

}  // namespace iospack
