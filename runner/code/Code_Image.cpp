// The game-data file's image: reading it, its frame and the image the loader holds.
#include "code/Code_Image.h"

#include <algorithm>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/MemoryManager.h"

namespace {

// The loaded image; "walked" once a chunk walk has run over it (and patched it).
GameImage g_image;
bool g_walked = false;

constexpr size_t kReserve = 128;  // the image block is the file length + 128 bytes

// A block for an image of length bytes: the bytes are the caller's to fill, the reserve behind
// them is zeroed (only that: a zero fill of the whole block would touch every page twice).
// A large image asks for huge pages before its first touch: a 50 MB file is then some 25 faults
// instead of 12,800 (the walk's first reads of fresh small pages cost more than the walk itself).
uint8_t* NewImageBlock(size_t length) {
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(length + kReserve), false));
  if (!block) return nullptr;
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(block) + length) & ~(kHuge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // a hint only
  std::memset(block + length, 0, kReserve);
  return block;
}

}  // namespace

bool Run_ReadFile(const char* name, GameImage* out) { return Run_ReadFileUpTo(name, UINT32_MAX - kReserve, out); }

bool Run_ReadFileUpTo(const char* name, uint64_t maxBytes, GameImage* out) {
  *out = GameImage{};
  FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  struct stat st;
  bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            uint64_t(st.st_size) <= std::min<uint64_t>(maxBytes, UINT32_MAX - kReserve);
  uint8_t* block = nullptr;
  size_t length = ok ? size_t(st.st_size) : 0;
  if (ok) {
    block = NewImageBlock(length);
    ok = block && std::fread(block, 1, length, f) == length;
  }
  std::fclose(f);
  if (!ok) {
    MEM_FREE(block);
    return false;
  }
  *out = GameImage{block, length};
  return true;
}

bool Run_ScanFrame(const GameImage& image, std::vector<ChunkLocation>* chunks) {
  if (chunks) chunks->clear();
  if (!image.data || image.length < 8) return false;
  bool ok = true;
  if (image.U32(4, &ok) != image.length - 8) return false;
  uint64_t pos = 8;
  while (pos < image.length) {
    if (!image.Contains(pos, 8)) return false;
    uint32_t tag = image.U32(pos, &ok);
    uint32_t size = image.U32(pos + 4, &ok);
    if (!image.Contains(pos + 8, size)) return false;
    if (chunks) chunks->push_back({tag, pos + 8, size});
    pos += 8 + uint64_t(size);
  }
  return ok;
}

std::string Run_TagText(uint32_t tag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) {
    char c = char((tag >> (8 * i)) & 0xFF);
    text[i] = (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

const GameImage& Run_Image() { return g_image; }

void LoadedImage_Free() {
  MEM_FREE(g_image.data);
  g_image = GameImage{};
  g_walked = false;
}

bool LoadedImage_CopyIn(const uint8_t* bytes, size_t length) {
  LoadedImage_Free();
  if (length > UINT32_MAX - kReserve) return false;
  uint8_t* block = NewImageBlock(length);
  if (!block) return false;
  if (length) std::memcpy(block, bytes, length);
  g_image = GameImage{block, length};
  return true;
}

bool LoadedImage_ReadFile(const char* name) {
  LoadedImage_Free();
  MemoryManager::PushTag("WAD file");
  bool ok = Run_ReadFile(name, &g_image);
  MemoryManager::PopTag();
  return ok;
}

bool LoadedImage_Walked() { return g_walked; }

void LoadedImage_SetWalked() { g_walked = true; }
