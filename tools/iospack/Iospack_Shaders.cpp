// Writes the shader chunk.
#include "Iospack_Shaders.h"

namespace iospack {

// Writes an offset table and then one record per shader, each with all eight source slots, its
// attribute names and an optional extension block.
void WriteShaders(DataFile& file, const std::vector<Shader>& shaders) {
  Blob& b = file.AddChunk(chunk::kShaders);
  std::vector<Label> labels = file.NewLabels(shaders.size());
  b.U32(uint32_t(shaders.size()));
  for (Label label : labels) b.Ref(label);
  for (size_t i = 0; i < shaders.size(); ++i) {
    const Shader& s = shaders[i];
    b.Mark(labels[i]);
    b.Text(s.name);
    // The top bit announces the extension block, so type keeps only 31 bits: type 2 with
    // extensionVersion 0 gives 0x80000002.
    b.U32((s.type & 0x7FFFFFFFu) | (s.extensionVersion >= 0 ? 0x80000000u : 0u));
    for (const std::string& source : s.sources) {
      if (source.empty())
        b.NoText();
      else
        b.Text(source);
    }
    b.U32(uint32_t(s.attributes.size()));
    for (const std::string& attribute : s.attributes) b.Text(attribute);
    if (s.extensionVersion < 0) continue;
    b.I32(s.extensionVersion);
    if (s.extensionVersion >= 1) b.Zeros(8 * 4);
    if (s.extensionVersion >= 2) b.Zeros(3 * 4);
  }
}

}  // namespace iospack
