// Writes the texture-page entries and the texture chunk.
#include "Iospack_Texture.h"

namespace iospack {

// Writes the table that places images on texture pages, and the encoded pages themselves. The
// first overload reserves the labels and passes them to the second, which marks each one at its
// entry. Chunks written earlier can hold references to entries if the caller reserves the labels
// and uses the second overload directly.
std::vector<Label> WriteTexturePages(DataFile& file, const std::vector<TexturePageEntry>& entries) {
  std::vector<Label> labels = file.NewLabels(entries.size());
  WriteTexturePages(file, entries, labels);
  return labels;
}

// labels must match entries one to one, since the references are written from labels and the count
// from entries.
void WriteTexturePages(DataFile& file, const std::vector<TexturePageEntry>& entries, const std::vector<Label>& labels) {
  Blob& b = file.AddChunk(chunk::kTexturePages);
  b.U32(uint32_t(entries.size()));
  for (Label l : labels) b.Ref(l);
  for (size_t i = 0; i < entries.size(); ++i) {
    const TexturePageEntry& e = entries[i];
    b.Mark(labels[i]);
    for (int16_t v : {e.x, e.y, e.width, e.height, e.xOffset, e.yOffset, e.cropWidth, e.cropHeight, e.frameWidth,
                      e.frameHeight, e.texturePage})
      b.I16(v);
    b.Align(record::kTexturePageEntryAlign);
  }
}

void WriteTextures(DataFile& file, const std::vector<Texture>& textures) {
  Blob& b = file.AddChunk(chunk::kTextures);
  std::vector<Label> labels = file.NewLabels(textures.size());
  std::vector<Label> data = file.NewLabels(textures.size());
  b.U32(uint32_t(textures.size()));
  for (Label l : labels) b.Ref(l);
  for (size_t i = 0; i < textures.size(); ++i) {
    b.Mark(labels[i]);
    b.U32(textures[i].flags);
    b.Ref(textures[i].data.empty() ? kNoLabel : data[i]);
  }
  // Images follow after the last record, which keeps the records contiguous.
  for (size_t i = 0; i < textures.size(); ++i) {
    if (textures[i].data.empty()) continue;
    b.Align(8);
    b.Mark(data[i]);
    b.Raw(textures[i].data.data(), textures[i].data.size());
  }
}

}  // namespace iospack
