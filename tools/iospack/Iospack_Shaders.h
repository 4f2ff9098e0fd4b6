// The shader chunk ("SHDR"): the game's shaders as GLSL source pairs with their vertex inputs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Iospack_Writer.h"

namespace iospack {

struct Shader {
  std::string name;
  uint32_t type = 2;  // stored only
  // Four vertex/fragment source pairs; the runner compiles the pair at 4 and 5 (desktop GLSL). An
  // empty text is written as no text.
  std::string sources[8];
  std::vector<std::string> attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
  // -1 writes no extension block; 0 or more writes the block of that version (blobs empty).
  int32_t extensionVersion = -1;

  void SetDesktopPair(const std::string& vertex, const std::string& fragment) {
    sources[4] = vertex;
    sources[5] = fragment;
  }
};

// Entry i becomes shader index i (the chunk has no holes: the runner numbers shaders in order).
void WriteShaders(DataFile& file, const std::vector<Shader>& shaders);

}  // namespace iospack
