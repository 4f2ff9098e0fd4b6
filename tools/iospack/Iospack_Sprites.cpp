// Writes the sprite and background chunks.
#include "Iospack_Sprites.h"

#include <stdexcept>

#include "bytes/Bytes_SkeletonText.h"

namespace iospack {

// Serialises sprites and backgrounds as a count, one reference per slot and then the records, with
// kNoLabel for an empty slot. Images are not stored here: PageLabel turns an entry index into a
// label of the texture-page chunk, and a negative index into no label. The labels must therefore
// be reserved beforehand, in entry order. SkeletonPayload builds the bytes that a caller puts in a
// sprite's payload, which WriteSprites copies unchanged.
Label PageLabel(const std::vector<Label>& pages, int32_t entry) {
  if (entry < 0) return kNoLabel;
  if (size_t(entry) >= pages.size())
    throw std::runtime_error("texture-page entry " + std::to_string(entry) + " does not exist");
  return pages[size_t(entry)];
}

namespace {

// Packs one bit per pixel, leftmost pixel in the highest bit, and starts each row on a new byte.
// With width 10 a row takes 2 bytes, and x = 9 sets 0x40 in the second. Pixels beyond the end of a
// short mask count as empty.
void WriteMask(Blob& b, const Sprite& s, const std::vector<uint8_t>& mask) {
  const size_t rowBytes = (size_t(s.width) + 7) / 8;
  for (int32_t y = 0; y < s.height; ++y) {
    std::vector<uint8_t> row(rowBytes, 0);
    for (int32_t x = 0; x < s.width; ++x) {
      const size_t k = size_t(y) * size_t(s.width) + size_t(x);
      if (k < mask.size() && mask[k]) row[size_t(x) >> 3] |= uint8_t(0x80u >> (x & 7));
    }
    b.Raw(row.data(), row.size());
  }
}

}  // namespace

void WriteSprites(DataFile& file, const std::vector<std::optional<Sprite>>& sprites, const std::vector<Label>& pages,
                  bool secondGeneration) {
  Blob& b = file.AddChunk(chunk::kSprites);
  std::vector<Label> labels = file.NewLabels(sprites.size());
  b.U32(uint32_t(sprites.size()));
  for (size_t i = 0; i < sprites.size(); ++i) b.Ref(sprites[i] ? labels[i] : kNoLabel);
  for (size_t i = 0; i < sprites.size(); ++i) {
    if (!sprites[i]) continue;
    const Sprite& s = *sprites[i];
    b.Mark(labels[i]);
    b.Text(s.name);
    for (int32_t v : {s.width, s.height, s.left, s.right, s.bottom, s.top}) b.I32(v);
    b.U32(s.transparent);
    b.U32(s.smooth);
    b.U32(s.preload);
    b.I32(s.bboxMode);
    b.U32(s.precise);
    b.I32(s.xOrigin);
    b.I32(s.yOrigin);
    if (s.extended) {
      // Stands where a plain record has its frame count, which is how the two layouts are told
      // apart.
      b.I32(-1);
      b.I32(1);  // layout version
      b.I32(s.kind);
      if (secondGeneration) b.F32(s.playbackSpeed);
      if (s.kind != 0) {  // a vector or skeleton payload after its header word
        b.I32(0);
        b.Raw(s.payload.data(), s.payload.size());
        b.Align(4);
        // A payload record ends here, so frames and masks set on such a sprite are not written.
        continue;
      }
      if (secondGeneration) b.I32(int32_t(s.frames.size()));
    } else if (secondGeneration && s.frames.empty()) {
      b.I32(0);
      b.I32(0);
    } else {
      b.I32(int32_t(s.frames.size()));
    }
    // Frames follow in a first-generation extended record only as "no frames".
    if (!s.extended || secondGeneration)
      for (int32_t e : s.frames) b.Ref(PageLabel(pages, e));
    b.U32(uint32_t(s.masks.size()));
    for (const std::vector<uint8_t>& m : s.masks) WriteMask(b, s, m);
    b.Align(4);
  }
}

std::vector<uint8_t> SkeletonPayload(const std::string& json, const std::string& atlas,
                                     const std::vector<uint8_t>& page, int32_t pageWidth, int32_t pageHeight) {
  ByteWriter w;
  for (size_t n : {json.size(), atlas.size(), page.size()}) w.U32(uint32_t(n));
  w.I32(pageWidth);
  w.I32(pageHeight);
  for (const std::string* text : {&json, &atlas}) {
    // Scramble works in place, so each text is copied first. The texts are scrambled separately,
    // and the lengths written above hold for the scrambled bytes too.
    std::vector<uint8_t> bytes(text->begin(), text->end());
    skeletontext::Scramble(bytes.data(), bytes.size());
    w.Raw(bytes.data(), bytes.size());
  }
  w.Raw(page.data(), page.size());
  return w.Bytes();
}

void WriteBackgrounds(DataFile& file, const std::vector<std::optional<Background>>& backgrounds,
                      const std::vector<Label>& pages) {
  Blob& b = file.AddChunk(chunk::kBackgrounds);
  std::vector<Label> labels = file.NewLabels(backgrounds.size());
  b.U32(uint32_t(backgrounds.size()));
  for (size_t i = 0; i < backgrounds.size(); ++i) b.Ref(backgrounds[i] ? labels[i] : kNoLabel);
  for (size_t i = 0; i < backgrounds.size(); ++i) {
    if (!backgrounds[i]) continue;
    const Background& g = *backgrounds[i];
    b.Mark(labels[i]);
    b.Text(g.name);
    b.U32(g.transparent);
    b.U32(g.smooth);
    b.U32(g.preload);
    b.Ref(PageLabel(pages, g.entry));
    b.I32(g.version);
    if (g.version < 2) continue;
    for (int32_t v : {g.tileWidth, g.tileHeight, g.borderX, g.borderY, g.columns, g.framesPerTile, g.tileCount})
      b.I32(v);
    b.U32(0);
    b.I64(g.frameLength);
    // No count of its own is written, so the list must hold tileCount times framesPerTile values:
    // 10 tiles of 2 frames need 20.
    for (uint32_t f : g.tileFrames) b.U32(f);
  }
}

}  // namespace iospack
