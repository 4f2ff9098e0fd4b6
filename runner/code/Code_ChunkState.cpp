// What the loaders keep of the game's code chunks.
#include "code/Code_ChunkState.h"

#include <cstddef>

#include "bytes/Bytes_Endian.h"

CodeChunkState g_CodeChunk;

int32_t Loader_GlobalInitCount() { return int32_t(g_CodeChunk.globalInitCount); }

int32_t Loader_GlobalInitCode(int32_t i) {
  if (i < 0 || uint32_t(i) >= g_CodeChunk.globalInitCount) return -1;
  return bytes::Load<int32_t>(g_CodeChunk.globalInits + 4 * size_t(i));
}
