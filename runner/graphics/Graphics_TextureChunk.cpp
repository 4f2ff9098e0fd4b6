// The texture chunk: one texture per entry, made from the entry's own encoded bytes.
#include "graphics/Graphics_TextureChunk.h"

#include <algorithm>
#include <cstring>

#include "bytes/Bytes_ChunkFormat.h"
#include "code/Code_Log.h"

namespace {
TextureCreateFn g_create = nullptr;
uint8_t* g_pageChunk = nullptr;
uint32_t g_pageChunkSize = 0;
std::vector<int32_t> g_ids;
}  // namespace

void Texture_SetCreator(TextureCreateFn create) { g_create = create; }

const std::vector<int32_t>& Texture_Ids() { return g_ids; }
const uint8_t* Texture_PageChunk() { return g_pageChunk; }
uint32_t Texture_PageChunkSize() { return g_pageChunkSize; }

void Texture_Reset() {
  g_pageChunk = nullptr;
  g_pageChunkSize = 0;
  g_ids.clear();
}

bool Texture_LoadPageEntries(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  // The chunk is a list of entries; each entry must lie inside the chunk.
  uint32_t n = r.Count(4);
  for (uint32_t i = 0; i < n && r.Ok(); ++i) {
    ChunkReader entry = r.Sub(r.U32());
    if (!entry.Bytes(record::kTexturePageEntrySize)) return false;
  }
  if (!r.Ok()) return false;
  g_pageChunk = data;
  g_pageChunkSize = size;
  return true;
}

bool Texture_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  uint32_t n = r.Count(4);
  if (!r.Ok()) return false;

  // Each entry: flags, then the offset of its encoded image (0: none), inside this chunk.
  struct Entry {
    uint32_t flags;
    uint32_t offset;
  };
  std::vector<Entry> entries(n);
  for (uint32_t i = 0; i < n; ++i) {
    ChunkReader e = r.Sub(r.U32());
    entries[i].flags = e.U32();
    entries[i].offset = e.U32();
    if (!e.Ok() || !r.Ok()) return false;
    if (entries[i].offset != 0 && (entries[i].offset < r.Begin() || entries[i].offset >= r.End())) return false;
  }
  if (n > 0 && !g_create) {
    Run_LoadError("Error on load\nNo texture support in this runner\n");
    return false;
  }

  // An image ends where the next image of the chunk begins, or at the end of the chunk.
  std::vector<uint32_t> starts;
  for (const Entry& e : entries)
    if (e.offset) starts.push_back(e.offset);
  std::sort(starts.begin(), starts.end());
  auto imageLength = [&](uint32_t offset) {
    auto next = std::upper_bound(starts.begin(), starts.end(), offset);
    uint64_t end = next == starts.end() ? r.End() : *next;
    return uint32_t(end - offset);
  };

  g_ids.assign(n, -1);
  for (uint32_t i = 0; i < n; ++i) {
    const Entry& e = entries[i];
    const uint8_t* bytes = e.offset ? image.data + e.offset : nullptr;
    g_ids[i] = g_create(bytes, e.offset ? imageLength(e.offset) : 0, (e.flags & 1) != 0);
  }

  // The page field of every kept page entry becomes the id of the texture it names.
  if (g_pageChunk) {
    ChunkReader pages(image, g_pageChunk, g_pageChunkSize);
    uint32_t count = pages.Count(4);
    for (uint32_t i = 0; i < count && pages.Ok(); ++i) {
      ChunkReader entry = pages.Sub(pages.U32());
      if (!entry.Skip(record::kTexturePageEntryPageOffset)) return false;
      const uint64_t field = entry.Offset();
      const int16_t page = entry.I16();
      if (!entry.Ok()) return false;
      if (page < 0 || uint32_t(page) >= n) {
        Run_Log("what!!!!\n");
        continue;
      }
      image.Put(field, uint16_t(g_ids[uint32_t(page)]));
    }
    if (!pages.Ok()) return false;
  }
  return true;
}
