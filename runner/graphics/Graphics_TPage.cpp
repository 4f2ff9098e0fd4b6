// The texture-page table, page-entry handles and textured drawing.
#include "graphics/Graphics_TPage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Base_Truncate.h"
#include "bytes/Bytes_Reader.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Surface.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_ArrayGrowth.h"
#include "code/Code_Image.h"
#include "base/Base_Flags.h"
#include "graphics/Graphics_TextureChunk.h"

namespace {

constexpr uint32_t kEntryBytes = sizeof(KxTPageEntry);
// A handle holds its kind above kTPageHandleKindShift bits of index. The mask takes the index out
// and is also the largest index a handle can carry.
constexpr int32_t kHandleIndexMask = (1 << kTPageHandleKindShift) - 1;
// Tiles of one tiled drawing beyond which nothing is drawn (a tile step far below a pixel).
constexpr double kMaxTiles = 1 << 22;

// Indexed by page id. Each page is its own allocation, so a TexturePage pointer stays valid when
// this array grows. A freed page keeps its slot for reuse, so g_count counts slots, not live
// pages.
TexturePage** g_pages = nullptr;
int32_t g_count = 0;
int32_t g_capacity = 0;  // of g_pages

// ---- Page-entry handles ----

std::vector<std::unique_ptr<KxTPageEntry>> g_runtimeEntries;

// File offset -> index of the entries of the kept "TPAG" chunk, made when first needed.
struct FileEntryIndex {
  const uint8_t* chunk = nullptr;
  uint32_t size = 0;
  const uint8_t* image = nullptr;
  std::unordered_map<uint32_t, int32_t> byOffset;
};
FileEntryIndex g_fileIndex;

// The kept chunk's count and the offset of its entry i (false when either is not there).
bool ChunkRange(uint64_t* begin, uint64_t* end);

// The chunk starts with a 32-bit count and then a 32-bit offset for each entry. The index is held
// against the count before the reader skips to it, and the reader is asked after each read, so a
// chunk that is too short answers false.
bool FileEntryOffset(int64_t index, uint32_t* offset) {
  uint64_t begin = 0, end = 0;
  if (!ChunkRange(&begin, &end) || index < 0) return false;
  ChunkReader r(Run_Image(), begin, end);
  const uint32_t count = r.U32();
  if (!r.Ok() || uint64_t(index) >= count || !r.Skip(4 * uint64_t(index))) return false;
  const uint32_t at = r.U32();
  if (!r.Ok()) return false;
  *offset = at;
  return true;
}

// The chunk's range in the image, as absolute file offsets.
bool ChunkRange(uint64_t* begin, uint64_t* end) {
  const GameImage& image = Run_Image();
  const uint8_t* chunk = Texture_PageChunk();
  // Offsets are counted from the start of the current image, so a chunk outside it has none.
  if (!chunk || !image.Holds(chunk)) return false;
  *begin = image.OffsetOf(chunk);
  *end = *begin + Texture_PageChunkSize();
  return image.Contains(*begin, Texture_PageChunkSize());
}

const FileEntryIndex& FileIndex() {
  const GameImage& image = Run_Image();
  // The index is good only for the chunk, size and image it was built from; a change in any of the
  // three builds it again.
  if (g_fileIndex.chunk == Texture_PageChunk() && g_fileIndex.size == Texture_PageChunkSize() &&
      g_fileIndex.image == image.data) {
    return g_fileIndex;
  }
  g_fileIndex = FileEntryIndex{};
  g_fileIndex.chunk = Texture_PageChunk();
  g_fileIndex.size = Texture_PageChunkSize();
  g_fileIndex.image = image.data;
  uint32_t offset = 0;
  // The loop ends at the first index FileEntryOffset refuses. Where two entries share an offset,
  // emplace keeps the first, so the lower index goes into the handle.
  for (int32_t i = 0; FileEntryOffset(i, &offset); ++i) g_fileIndex.byOffset.emplace(offset, i);
  return g_fileIndex;
}

// ---- Pages ----

TexturePage* PageAt(int32_t id) {
  // A negative id, one past the table and a freed slot all give null, so callers test only the
  // pointer.
  if (id < 0 || id >= g_count) return nullptr;
  TexturePage* page = g_pages[id];
  return page && page->inUse ? page : nullptr;
}

TexturePage* PageOfEntry(const KxTPageEntry* entry) { return entry ? PageAt(entry->texturePage) : nullptr; }

// Takes a free slot and marks it used with the given values.
int32_t NewPage(TextureRecord* texture, int32_t width, int32_t height, float texelWidth, float texelHeight,
                uint8_t* ownedData = nullptr) {
  // The texture and the owned data belong to the table from this call on. Without a free slot both
  // are released here, so a caller must not free them after -1.
  const int32_t id = GR_Texture_Find_Free_Slot();
  if (id < 0) {
    if (texture) FreeTextureRecord(texture);
    MEM_FREE(ownedData);
    return -1;
  }
  TexturePage* page = g_pages[id];
  page->texture = texture;
  page->width = static_cast<int16_t>(width);
  page->height = static_cast<int16_t>(height);
  page->texelWidth = texelWidth;
  page->texelHeight = texelHeight;
  page->inUse = true;
  page->ownedData = ownedData;
  return id;
}

// The factor from pixels to texture coordinates: with a side of 512, pixel 128 lies at 0.25. A
// side of 0 gives 1 instead of an infinite factor.
float Reciprocal(int32_t side) { return side > 0 ? 1.0f / static_cast<float>(side) : 1.0f; }

// ---- Vertex helpers ----

// The colour word of the drawing operations: alpha x 255 truncated, then clamped to a byte.
uint32_t ColourWord(uint32_t colour, float alpha) {
  // An alpha of 0.5 gives 127.5 and is cut to 127, where ColourWordRounded gives 128. The top byte
  // of the caller's colour is dropped in both.
  int32_t a = Double_ToInt32(alpha * 255.0f);
  if (a > 255) a = 255;
  if (a < 0) a = 0;
  return (colour & 0xFFFFFFu) | static_cast<uint32_t>(a) << 24;
}

// The colour word of the general entry drawing and of the tiled page drawing: clamped, then rounded.
uint32_t ColourWordRounded(uint32_t colour, float alpha) {
  float a = alpha * 255.0f;
  // Written as a negation so that a NaN alpha becomes 0 as well.
  if (!(a > 0.0f)) a = 0.0f;
  if (a > 255.0f) a = 255.0f;
  return (colour & 0xFFFFFFu) | static_cast<uint32_t>(std::nearbyint(a)) << 24;
}

// White with the current draw alpha.
uint32_t WhiteWord() { return 0xFFFFFFu | GR_Draw_Get_Alpha_Byte() << 24; }

// Clockwise from the top left. The values index the corner arrays in PlaceCorners and SetUV, the
// bits in WithCorner and the colours in GeneralColours, so their order cannot change in one place
// alone.
enum Corner { kTopLeft, kTopRight, kBottomRight, kBottomLeft };

// The corner-id bits: the lowest bit of red and of blue say which corner of the image a vertex is.
uint32_t WithCorner(uint32_t colour, Corner corner, bool cornerIds) {
  if (!cornerIds) return colour;
  static const uint32_t kBits[4] = {0x00000u, 0x00001u, 0x10000u, 0x10001u};
  // Both bits are cleared first because the colour may have them set: white 0xFFFFFFFF becomes
  // 0xFFFEFFFE at the top left and 0xFFFEFFFF at the top right. Red and blue change by at most 1
  // of 255.
  return (colour & ~0x10001u) | kBits[corner];
}

// A turn by an angle, or none when the angle is below the operation's threshold.
struct Turn {
  bool rotate;
  float s, c;
};
Turn TurnFor(float angle, float threshold) {
  // The angle is in radians here. Below the threshold PlaceCorners adds the offsets as they are,
  // so an upright quad gets no rounding errors from a sine and cosine.
  if (std::fabs(angle) < threshold) return {false, 0.0f, 1.0f};
  return {true, std::sin(angle), std::cos(angle)};
}

struct QuadCorner {
  float x, y, u, v;
  uint32_t colour;
};

// Splits the quad from top left to bottom right. EmitQuad recognises this array by its address, so
// another array with the same numbers would go out as six vertices.
constexpr int kStandardOrder[6] = {kTopLeft, kTopRight, kBottomRight, kBottomRight, kBottomLeft, kTopLeft};
// Splits the quad along the other diagonal, from top right to bottom left.
constexpr int kPartOrder[6] = {kTopLeft, kTopRight, kBottomLeft, kTopRight, kBottomRight, kBottomLeft};

// Two triangles over the corners in the order of corner indices given. The standard order is the
// batch's quad (its four corners in turn), any other goes as six vertices.
bool EmitQuad(TextureRecord* texture, const QuadCorner (&c)[4], const int (&order)[6]) {
  // All corners share the current draw depth.
  const float z = GR_D3D_Get_Depth();
  if (&order == &kStandardOrder) {
    auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc_Quads(texture, 24, 1));
    if (!v) return false;
    for (int i = 0; i < 4; ++i) v[i] = Vertex24{c[i].x, c[i].y, z, c[i].colour, c[i].u, c[i].v};
    return true;
  }
  auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, texture, 24, 6));
  if (!v) return false;
  for (int i = 0; i < 6; ++i) {
    const QuadCorner& q = c[order[i]];
    v[i] = Vertex24{q.x, q.y, z, q.colour, q.u, q.v};
  }
  return true;
}

// An axis-aligned rectangle, or one rotated about a pivot: offsets (left, top) .. (right, bottom) from
// the pivot, already scaled.
void PlaceCorners(QuadCorner (&c)[4], float px, float py, float left, float top, float right, float bottom,
                  const Turn& turn = Turn{false, 0.0f, 1.0f}) {
  const float dx[4] = {left, right, right, left};
  const float dy[4] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    if (turn.rotate) {
      // With y growing downwards, a positive angle turns anticlockwise: for a quarter turn (s = 1,
      // c = 0) the offset (10, 0) lands at (px, py - 10).
      c[i].x = px + dx[i] * turn.c + dy[i] * turn.s;
      c[i].y = py - dx[i] * turn.s + dy[i] * turn.c;
    } else {
      c[i].x = px + dx[i];
      c[i].y = py + dy[i];
    }
  }
}

void SetUV(QuadCorner (&c)[4], float u0, float v0, float u1, float v1) {
  c[kTopLeft].u = u0, c[kTopLeft].v = v0;
  c[kTopRight].u = u1, c[kTopRight].v = v0;
  c[kBottomRight].u = u1, c[kBottomRight].v = v1;
  c[kBottomLeft].u = u0, c[kBottomLeft].v = v1;
}

void SetColours(QuadCorner (&c)[4], uint32_t colour, bool cornerIds) {
  for (int i = 0; i < 4; ++i) c[i].colour = WithCorner(colour, static_cast<Corner>(i), cornerIds);
}

// The entry's rectangle on its page in texture coordinates.
void EntryUV(const KxTPageEntry* e, const TexturePage* page, float* u0, float* v0, float* u1, float* v1) {
  *u0 = float(e->x) * page->texelWidth;
  *v0 = float(e->y) * page->texelHeight;
  *u1 = float(int32_t{e->x} + e->width) * page->texelWidth;
  *v1 = float(int32_t{e->y} + e->height) * page->texelHeight;
}

void SetEntryUV(QuadCorner (&c)[4], const KxTPageEntry* e, const TexturePage* page) {
  // An entry at x = 64 with width 32 on a page with texels of 1/256 runs from u = 0.25 to 0.375.
  float u0, v0, u1, v1;
  EntryUV(e, page, &u0, &v0, &u1, &v1);
  SetUV(c, u0, v0, u1, v1);
}

// The whole image of a page.
void SetPageUV(QuadCorner (&c)[4], const TexturePage* page) {
  // The far edges are not simply 1, because the texture may be larger than the image: 100 pixels
  // of a 128-wide texture end at 0.78125.
  SetUV(c, 0, 0, float(page->width) * page->texelWidth, float(page->height) * page->texelHeight);
}

// The change is written into the entry and stays there; for an entry from the file that is the
// memory of the loaded image. Without it a crop side of 0 would give a quad with no area.
void FixZeroCrop(KxTPageEntry* e) {
  if (e->cropWidth == 0) e->cropWidth = 1;
  if (e->cropHeight == 0) e->cropHeight = 1;
}

// The first row or column at or before a view edge from which tiles of a step cover the view.
int64_t TileStart(int64_t start, int64_t edge, int64_t step) {
  // The remainder takes the sign of start, so a positive one is moved back by one step to reach
  // the same range.
  start %= step;
  if (start > 0) start -= step;  // into (-step, 0]
  if (start + step < edge) {
    // The number of steps is rounded up. With start 5, step 32 and edge 100, start is now -27; (95
    // + 31) / 32 = 3 steps bring it to 69, and that tile ends at 101, just past the edge.
    start += ((edge - step - start) + step - 1) / step * step;
  } else if (start > edge) {
    // The same backwards: from -27 with edge -100, (73 + 31) / 32 = 3 steps lead to -123, whose
    // tile ends at -91.
    start -= ((start - edge) + step - 1) / step * step;
  }
  return start;
}

// General part drawing shared by the id and the entry forms.
struct PartGeometry {
  float x, y, width, height;  // quad top-left (the pivot) and unscaled size
  float u0, v0, u1, v1;
};

}  // namespace

// ---- Page-entry handles ----

int32_t TPageEntry_Handle(const KxTPageEntry* entry) {
  if (!entry) return -1;
  // The slot number becomes the handle's index, found by comparing addresses one by one, so the
  // cost grows with the number of runtime entries.
  for (size_t i = 0; i < g_runtimeEntries.size(); ++i) {
    if (g_runtimeEntries[i].get() == entry) return kTPageRuntimeEntryKind << kTPageHandleKindShift | int32_t(i);
  }
  const GameImage& image = Run_Image();
  if (!image.Holds(entry)) return -1;
  const FileEntryIndex& index = FileIndex();
  // Only the exact start of a listed entry is found; an address inside an entry has no handle.
  auto it = index.byOffset.find(static_cast<uint32_t>(image.OffsetOf(entry)));
  if (it == index.byOffset.end() || it->second > kHandleIndexMask) return -1;
  return kTPageFileEntryKind << kTPageHandleKindShift | it->second;
}

KxTPageEntry* TPageEntry_FromHandle(int64_t handle) {
  // Values up to the threshold are not entry handles, and larger ones than INT32_MAX would lose
  // bits in the casts below.
  if (handle <= kTextureValueEntryThreshold || handle > INT32_MAX) return nullptr;
  const int32_t kind = static_cast<int32_t>(handle >> kTPageHandleKindShift);
  const int32_t index = static_cast<int32_t>(handle & kHandleIndexMask);
  if (kind == kTPageRuntimeEntryKind) {
    // A freed slot holds null, so its handle gives null until TPageEntry_Create fills the slot
    // again.
    return size_t(index) < g_runtimeEntries.size() ? g_runtimeEntries[size_t(index)].get() : nullptr;
  }
  if (kind != kTPageFileEntryKind) return nullptr;
  uint32_t offset = 0;
  if (!FileEntryOffset(index, &offset)) return nullptr;
  return TPageEntry_FromFileOffset(offset);
}

KxTPageEntry* TPageEntry_FromFileOffset(uint32_t offset) {
  uint64_t begin = 0, end = 0;
  // The whole entry must lie in the chunk. The sum is made in 64 bits, so an offset near the top
  // of the 32-bit range cannot wrap past the test.
  if (!ChunkRange(&begin, &end) || offset < begin || uint64_t{offset} + kEntryBytes > end) return nullptr;
  // This points into the image itself: writes change the loaded data, and the entry is not one to
  // free.
  return reinterpret_cast<KxTPageEntry*>(Run_Image().data + offset);
}

KxTPageEntry* TPageEntry_Create() {
  // Empty slots are filled first. Entries are not moved to close gaps, because their positions are
  // part of handles already given out.
  for (auto& slot : g_runtimeEntries) {
    if (!slot) {
      slot = std::make_unique<KxTPageEntry>();
      *slot = KxTPageEntry{};
      return slot.get();
    }
  }
  // The next index equals the size, which must still fit the index bits of a handle.
  if (g_runtimeEntries.size() > size_t(kHandleIndexMask)) return nullptr;
  g_runtimeEntries.push_back(std::make_unique<KxTPageEntry>());
  *g_runtimeEntries.back() = KxTPageEntry{};
  return g_runtimeEntries.back().get();
}

void TPageEntry_Free(KxTPageEntry* entry) {
  // An entry that is not in the list, such as one from the file, matches nothing and is left
  // alone. The emptied slot stays, so the indices after it keep their meaning.
  for (auto& slot : g_runtimeEntries) {
    if (slot.get() == entry && entry) slot.reset();
  }
}

// Numbering starts again from 0, so handles from before this call must not be used after it.
void TPageEntry_FreeAll() { g_runtimeEntries.clear(); }

// ---- The table ----

int32_t GR_Texture_Find_Free_Slot() {
  // The slot is not marked as taken here. NewPage does that straight away; a second call before it
  // would answer the same id.
  for (int32_t i = 0; i < g_count; ++i) {
    if (!g_pages[i]->inUse) return i;
  }
  if (g_count >= INT16_MAX) return -1;  // the page field of an entry is 16 bits
  // The page is allocated before the array grows, so a failed growth has only this page to undo.
  auto* page = static_cast<TexturePage*>(MEM_ALLOC(sizeof(TexturePage), true));
  if (!page) return -1;
  if (g_count == g_capacity) {
    // Growth is capped at the largest number of ids, 32767.
    const int64_t capacity = std::min<int64_t>(MemoryManager::GrownCapacity(g_capacity, g_count + 1), INT16_MAX);
    if (!MEM_RESIZE(&g_pages, static_cast<uint32_t>(capacity * int64_t(sizeof(TexturePage*))))) {
      MEM_FREE(page);
      return -1;
    }
    g_capacity = int32_t(capacity);
  }
  g_pages[g_count] = page;
  return g_count++;
}

int32_t GR_Texture_Create_From_Pixels(int32_t width, int32_t height, const uint8_t* data, uint32_t size) {
  if (!data) return -1;
  // Data of exactly width x height x 4 bytes counts as raw pixels, 1024 bytes for 16 x 16. Any
  // other length is handed on as an encoded image.
  if (width > 0 && height > 0 && uint64_t{size} == uint64_t(width) * uint64_t(height) * 4) {
    TextureInfo info;
    TextureRecord* record = TextureRecord_CreateFromPixels(data, width, height, &info);
    // A failed record still makes a page, with the given sides and a null texture, whereas
    // GR_Texture_Create_From_File_Data answers -1.
    if (!record) return NewPage(nullptr, width, height, 1.0f, 1.0f);
    return NewPage(record, width, height, Reciprocal(record->Width()), Reciprocal(record->Height()));
  }
  // An encoded image: the record reads it later, so the page keeps its own copy.
  auto* copy = static_cast<uint8_t*>(MEM_ALLOC(size ? size : 1, false));
  if (!copy) return -1;
  std::memcpy(copy, data, size);
  TextureInfo info;
  TextureRecord* record = TextureRecord_CreateFromData(copy, size, &info, kTextureFormatRGBA, false);
  if (!record) return NewPage(nullptr, width, height, 1.0f, 1.0f, copy);
  // The page takes the copy over and frees it in GR_Texture_Free. The texel sizes come from the
  // image's own sides, the page's sides from the caller.
  return NewPage(record, width, height, Reciprocal(info.width), Reciprocal(info.height), copy);
}

int32_t GR_Texture_Create_From_File_Data(const uint8_t* data, uint32_t size, int32_t, bool flag) {
  TextureInfo info;
  // No copy is made here, so the caller's data must stay in place for as long as the record may
  // read it.
  TextureRecord* record = TextureRecord_CreateFromData(data, size, &info, kTextureFormatRGBA, flag);
  if (!record) return -1;
  return NewPage(record, info.width, info.height, Reciprocal(info.width), Reciprocal(info.height));
}

int32_t GR_Texture_Create_From_Data(const uint8_t* data, uint32_t size) {
  return GR_Texture_Create_From_File_Data(data, size, 0, false);
}

// Every page of the game gets its OpenGL texture at its first draw: a page that is never drawn (the
// fonts of the languages not chosen) costs no texture memory.
int32_t GR_Texture_Loader_Creator(const uint8_t* data, uint32_t length, bool flag) {
  return GR_Texture_Create_From_File_Data(data, length, 0, flag);
}

int32_t GR_Texture_Create_Empty(int32_t width, int32_t height, bool renderTarget, bool depth, int32_t formatKind) {
  const int format =
      formatKind == 1 ? kTextureFormatSpecial1 : (formatKind == 2 ? kTextureFormatSpecial2 : kTextureFormatRGBA);
  // Depth counts only together with a render target.
  const uint32_t flags = renderTarget ? kTextureCreateRenderTarget | (depth ? kTextureCreateDepth : 0u) : 0u;
  TextureRecord* record = TextureRecord_Create(width, height, 1, flags, format);
  if (!record) return NewPage(nullptr, width, height, 1.0f, 1.0f);
  // Texel sizes follow the sides the record really has, in case they differ from those asked for.
  return NewPage(record, width, height, Reciprocal(record->Width()), Reciprocal(record->Height()));
}

int32_t GR_Texture_Create_From_Record(TextureRecord* record, int32_t width, int32_t height) {
  // The record belongs to the page afterwards, and is freed if no slot is left.
  return NewPage(record, width, height, Reciprocal(width), Reciprocal(height));
}

int32_t GR_Texture_Create_From_Alpha(int32_t width, int32_t height, const uint8_t* alpha) {
  if (!alpha || width <= 0 || height <= 0 || width > kTextureMaxSize || height > kTextureMaxSize) return -1;
  const size_t count = size_t(width) * size_t(height);
  auto* pixels = static_cast<uint32_t*>(MEM_ALLOC(static_cast<uint32_t>(count * 4), false));
  if (!pixels) return -1;
  // White with the given alpha in the top byte: 0x80 becomes 0x80FFFFFF.
  for (size_t i = 0; i < count; ++i) pixels[i] = 0xFFFFFFu | uint32_t{alpha[i]} << 24;
  // Kind 4 is neither of the two special kinds, so the texture is plain RGBA.
  const int32_t id = GR_Texture_Create_Empty(width, height, false, false, 4);
  TexturePage* page = PageAt(id);
  if (!page || !TextureRecord_SetPixels(page->texture, width, height, reinterpret_cast<const uint8_t*>(pixels))) {
    // This also holds when no page was made: PageAt refuses -1 and nothing is freed.
    GR_Texture_Free(id);
    MEM_FREE(pixels);
    return -1;
  }
  MEM_FREE(pixels);
  return id;
}

void GR_Texture_Free(int32_t id) {
  TexturePage* page = PageAt(id);
  if (!page) return;
  // The record goes before the data it may have been reading from. The slot itself stays, so the
  // ids of other pages do not move.
  if (page->texture) FreeTextureRecord(page->texture);
  MEM_FREE(page->ownedData);
  *page = TexturePage{};
}

bool GR_Texture_Renew_Target(int32_t id, int32_t width, int32_t height) {
  const TexturePage* page = PageAt(id);
  TextureRecord* record = page ? page->texture : nullptr;
  // Clearing in place is allowed only where freeing the page and creating it again would give an
  // equal one. A false answer leaves the page untouched, so the caller can still take the long
  // way.
  if (!record || page->ownedData || page->width != width || page->height != height ||
      record->format != kTextureFormatRGBA || record->Width() != width || record->Height() != height)
    return false;
  // A new page takes the first free slot, which freeing this one would make the lowest at or below it.
  for (int32_t i = 0; i < id; ++i)
    if (!g_pages[i]->inUse) return false;
  return TextureRecord_ClearTarget(record);
}

bool GR_Texture_Exists(int32_t id) { return PageAt(id) != nullptr; }

TextureRecord* GR_Texture_Get_Record(int32_t id) {
  TexturePage* page = PageAt(id);
  return page ? page->texture : nullptr;
}

TexturePage* GR_Texture_Get_Page(int32_t id) { return PageAt(id); }
int32_t GR_Texture_Count() { return g_count; }

float GR_Texture_Get_UV_Width(int32_t id) {
  const TexturePage* page = PageAt(id);
  // This is the u of the image's right edge, below 1 when the texture is wider than the image. A
  // missing page counts as filling its texture.
  return page ? float(page->width) * page->texelWidth : 1.0f;
}

float GR_Texture_Get_UV_Height(int32_t id) {
  const TexturePage* page = PageAt(id);
  return page ? float(page->height) * page->texelHeight : 1.0f;
}

// A preload makes the page's OpenGL texture now instead of at its first bind (the pixels are the same
// either way); the priority hook does nothing on this platform.
void GR_Texture_Preload(int32_t id) {
  TextureRecord* record = GR_Texture_Get_Record(id);
  // A record that already has its OpenGL texture is left alone.
  if (record && record->glTexture == -1 && Graphics_Available) TextureRecord_Restore(record, false);
}

void GR_Texture_SetResident(int32_t id, bool resident) {
  if (resident)
    GR_Texture_Preload(id);
  else if (TextureRecord* record = GR_Texture_Get_Record(id))
    FlushTextureRecord(record);
}
void GR_Texture_Set_Priority(int32_t, int32_t) {}

void GR_Texture_Bind(int32_t id) { Texture_Bind(0, GR_Texture_Get_Record(id)); }

bool GR_Texture_Upload_Bitmap(int32_t id, const uint8_t* pixels) {
  const TexturePage* page = PageAt(id);
  if (!page || !page->texture) return false;
  // The size comes from the page and no length is passed, so the caller's pixels must cover
  // exactly the page's sides.
  return TextureRecord_SetPixels(page->texture, page->width, page->height, pixels);
}

void GR_Texture_Reset_Table() {
  // Texture records are not freed here; GR_Texture_Free_All does that before it calls this.
  for (int32_t i = 0; i < g_count; ++i) {
    MEM_FREE(g_pages[i]->ownedData);
    MEM_FREE(g_pages[i]);
  }
  MEM_FREE(g_pages);
  g_pages = nullptr;
  g_count = 0;
  g_capacity = 0;
}

void GR_Texture_Free_All() {
  for (int32_t i = 0; i < g_count; ++i) {
    if (g_pages[i]->inUse && g_pages[i]->texture) FreeTextureRecord(g_pages[i]->texture);
    // Cleared so that nothing points to a freed record while the table is taken down.
    g_pages[i]->texture = nullptr;
  }
  GR_Texture_Reset_Table();
  // Surfaces name their pages by id, and those ids mean nothing once the table is empty, so the
  // surface records go too.
  GR_Surface_Forget_All();
}

void GR_Texture_Shutdown() { GR_Texture_Free_All(); }

void GR_Texture_Flush_All() { TexturesM_FlushAll(); }

// Read at each draw. The entry draws follow it; of the draws by page id only
// GR_Texture_Draw_Simple does.
bool CornerIdEnabled = false;

// ---- Drawing ----

bool GR_Texture_Draw_Simple(int32_t id, float x, float y) {
  TexturePage* page = PageAt(id);
  if (!page) return false;
  QuadCorner c[4];
  PlaceCorners(c, x, y, 0, 0, float(page->width), float(page->height));
  SetPageUV(c, page);
  SetColours(c, WhiteWord(), CornerIdEnabled);
  // True tells the caller that the page exists; whether the batch took the quad is not passed on.
  // The other draws of a single quad do the same.
  EmitQuad(page->texture, c, kStandardOrder);
  return true;
}

bool GR_TPage_Draw_Simple(KxTPageEntry* entry, float x, float y) {
  TexturePage* page = PageOfEntry(entry);
  if (!page) return false;
  FixZeroCrop(entry);
  QuadCorner c[4];
  // The offsets put the cropped pixels back where they stood in the whole frame, so x and y name
  // the frame's corner.
  const float left = x + entry->xOffset, top = y + entry->yOffset;
  PlaceCorners(c, left, top, 0, 0, float(entry->cropWidth), float(entry->cropHeight));
  SetEntryUV(c, entry, page);
  SetColours(c, WhiteWord(), CornerIdEnabled);
  EmitQuad(page->texture, c, kStandardOrder);
  return true;
}

bool GR_TPage_Draw_Pos(KxTPageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                       float y4, uint32_t colour, float alpha) {
  TexturePage* page = PageOfEntry(entry);
  if (!page) return false;
  // The points are taken clockwise from the image's top left, the order in which SetUV hands out
  // coordinates; another order would twist the image.
  QuadCorner c[4] = {{x1, y1, 0, 0, 0}, {x2, y2, 0, 0, 0}, {x3, y3, 0, 0, 0}, {x4, y4, 0, 0, 0}};
  SetEntryUV(c, entry, page);
  SetColours(c, ColourWord(colour, alpha), CornerIdEnabled);
  EmitQuad(page->texture, c, kStandardOrder);
  return true;
}

bool GR_Texture_Draw_Stretched_Colour(int32_t id, float x, float y, float width, float height, uint32_t colour,
                                      float alpha) {
  TexturePage* page = PageAt(id);
  if (!page) return false;
  QuadCorner c[4];
  PlaceCorners(c, x, y, 0, 0, width, height);
  SetPageUV(c, page);
  SetColours(c, ColourWord(colour, alpha), false);
  EmitQuad(page->texture, c, kStandardOrder);
  return true;
}

bool GR_Texture_Draw(int32_t id, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                     float angle, uint32_t colour, float alpha) {
  TexturePage* page = PageAt(id);
  if (!page) return false;
  if (page->width == 0 || page->height == 0) {
    // A page with an empty side becomes 8 x 8 with texels of 1/8, so its quad spans the whole
    // texture (8 x 0.125 = 1). The new size stays in the page for later draws.
    page->width = page->height = 8;
    page->texelWidth = page->texelHeight = 0.125f;
  }
  QuadCorner c[4];
  // The point (x, y) is the pivot and the offsets are scaled before they are turned. With width
  // 64, origin 32 and scale 2 they run from -64 to 64.
  PlaceCorners(c, x, y, -xOrigin * xScale, -yOrigin * yScale, (float(page->width) - xOrigin) * xScale,
               (float(page->height) - yOrigin) * yScale, TurnFor(angle, 0.001f));
  SetPageUV(c, page);
  SetColours(c, ColourWord(colour, alpha), false);
  EmitQuad(page->texture, c, kStandardOrder);
  return true;
}

bool GR_TPage_Draw(KxTPageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                   float angle, uint32_t colour, float alpha) {
  TexturePage* page = PageOfEntry(entry);
  if (!page) return false;
  FixZeroCrop(entry);
  // The distance from the origin to the first cropped pixel. Origin 16, offset 4 and scale 2 give
  // -24; a crop width of 20 then puts the right side at -24 + 40 = 16.
  const float left = -(xOrigin - float(entry->xOffset)) * xScale;
  const float top = -(yOrigin - float(entry->yOffset)) * yScale;
  QuadCorner c[4];
  PlaceCorners(c, x, y, left, top, left + float(entry->cropWidth) * xScale, top + float(entry->cropHeight) * yScale,
               TurnFor(angle, 0.001f));
  SetEntryUV(c, entry, page);
  SetColours(c, ColourWord(colour, alpha), CornerIdEnabled);
  EmitQuad(page->texture, c, kStandardOrder);
  return true;
}

namespace {

// The texture rectangle of a part of a page given in page pixels.
PartGeometry PagePart(const TexturePage* page, float left, float top, float width, float height, float x, float y) {
  // Nothing is clipped here: a part that reaches past the page gets coordinates past the image's
  // edge.
  return {x,
          y,
          width,
          height,
          left * page->texelWidth,
          top * page->texelHeight,
          (left + width) * page->texelWidth,
          (top + height) * page->texelHeight};
}

// The visible part of an entry's frame given in frame pixels: the cropped margins are cut away and the
// quad's corner moves along the rotated axes by what was cut. False when nothing is visible.
bool EntryPart(const KxTPageEntry* e, const TexturePage* page, float left, float top, float width, float height,
               float x, float y, float xScale, float yScale, float angle, PartGeometry* out) {
  const float s = std::sin(angle), c = std::cos(angle);
  if (float(e->xOffset) > left) {
    const float d = float(e->xOffset) - left;
    // The corner moves along the turned x axis, with the signs PlaceCorners uses, by whole pixels.
    // With offset 10, left 4, width 20, scale 2 and no angle, d is 6: x moves by 12 and the width
    // falls to 14.
    x += std::trunc(c * xScale * d);
    y -= std::trunc(s * xScale * d);
    width -= d;
    // From here on left counts from the first cropped pixel instead of the frame's edge, as top
    // does below.
    left = 0;
  } else {
    left -= float(e->xOffset);
  }
  if (float(e->yOffset) > top) {
    const float d = float(e->yOffset) - top;
    // The image's y axis points along (s, c) once turned, so a cut at the top moves x as well.
    x += std::trunc(s * yScale * d);
    y += std::trunc(c * yScale * d);
    height -= d;
    top = 0;
  } else {
    top -= float(e->yOffset);
  }
  // The far side is cut too: with a crop width of 8, the 14 pixels left in the example above
  // become 8.
  const float w = float(e->cropWidth) < left + width ? float(e->cropWidth) - left : width;
  const float h = float(e->cropHeight) < top + height ? float(e->cropHeight) - top : height;
  // The negated tests refuse NaN sizes as well. A crop side of 0 also ends here, so the part draws
  // do without FixZeroCrop.
  if (!(w > 0.0f) || !(h > 0.0f)) return false;
  // The page may hold the crop at another size. A crop of 100 stored in 50 pixels gives 0.5, so a
  // part starting at 20 begins 10 pixels into the stored rectangle.
  const float rx = e->cropWidth != 0 ? float(e->width) / float(e->cropWidth) : 1.0f;
  const float ry = e->cropHeight != 0 ? float(e->height) / float(e->cropHeight) : 1.0f;
  *out = {x,
          y,
          w,
          h,
          (float(e->x) + left * rx) * page->texelWidth,
          (float(e->y) + top * ry) * page->texelHeight,
          (float(e->x) + (left + w) * rx) * page->texelWidth,
          (float(e->y) + (top + h) * ry) * page->texelHeight};
  return true;
}

// A part quad: the top-left corner is the pivot, rotated when |angle| reaches the threshold.
void PartCorners(QuadCorner (&c)[4], const PartGeometry& g, float xScale, float yScale, float angle, float threshold) {
  PlaceCorners(c, g.x, g.y, 0, 0, g.width * xScale, g.height * yScale, TurnFor(angle, threshold));
  SetUV(c, g.u0, g.v0, g.u1, g.v1);
}

// The caller picks how alpha becomes a byte: the draw by page id truncates and the entry draw
// rounds, so 0.5 gives 127 in one and 128 in the other.
void GeneralColours(QuadCorner (&c)[4], const uint32_t (&colours)[4], uint32_t (*word)(uint32_t, float), float alpha,
                    bool cornerIds) {
  for (int i = 0; i < 4; ++i) c[i].colour = WithCorner(word(colours[i], alpha), static_cast<Corner>(i), cornerIds);
}

}  // namespace

bool GR_Texture_Draw_Part(int32_t id, float left, float top, float width, float height, float x, float y, float xScale,
                          float yScale, float angle, uint32_t colour, float alpha) {
  TexturePage* page = PageAt(id);
  if (!page) return false;
  QuadCorner c[4];
  // The general draws use a threshold of 0.01: an angle of 0.005 turns the part here and leaves it
  // upright there.
  PartCorners(c, PagePart(page, left, top, width, height, x, y), xScale, yScale, angle, 0.001f);
  SetColours(c, ColourWord(colour, alpha), false);
  EmitQuad(page->texture, c, kStandardOrder);
  return true;
}

bool GR_TPage_Draw_Part(KxTPageEntry* entry, float left, float top, float width, float height, float x, float y,
                        float xScale, float yScale, float angle, uint32_t colour, float alpha) {
  TexturePage* page = PageOfEntry(entry);
  if (!page) return false;
  PartGeometry g;
  // A part that lies wholly in the cropped margin draws nothing and still counts as drawn.
  if (!EntryPart(entry, page, left, top, width, height, x, y, xScale, yScale, angle, &g)) return true;
  QuadCorner c[4];
  PartCorners(c, g, xScale, yScale, angle, 0.001f);
  SetColours(c, ColourWord(colour, alpha), CornerIdEnabled);
  EmitQuad(page->texture, c, kPartOrder);
  return true;
}

bool GR_Texture_Draw_General(int32_t id, float left, float top, float width, float height, float x, float y,
                             float xScale, float yScale, float angle, uint32_t colourTopLeft, uint32_t colourTopRight,
                             uint32_t colourBottomRight, uint32_t colourBottomLeft, float alpha) {
  TexturePage* page = PageAt(id);
  if (!page) return false;
  QuadCorner c[4];
  PartCorners(c, PagePart(page, left, top, width, height, x, y), xScale, yScale, angle, 0.01f);
  GeneralColours(c, {colourTopLeft, colourTopRight, colourBottomRight, colourBottomLeft}, ColourWord, alpha, false);
  EmitQuad(page->texture, c, kStandardOrder);
  return true;
}

bool GR_TPage_Draw_General(KxTPageEntry* entry, float left, float top, float width, float height, float x, float y,
                           float xScale, float yScale, float angle, uint32_t colourTopLeft, uint32_t colourTopRight,
                           uint32_t colourBottomRight, uint32_t colourBottomLeft, float alpha) {
  TexturePage* page = PageOfEntry(entry);
  if (!page) return false;
  PartGeometry g;
  if (!EntryPart(entry, page, left, top, width, height, x, y, xScale, yScale, angle, &g)) return true;
  QuadCorner c[4];
  PartCorners(c, g, xScale, yScale, angle, 0.01f);
  GeneralColours(c, {colourTopLeft, colourTopRight, colourBottomRight, colourBottomLeft}, ColourWordRounded, alpha,
                 CornerIdEnabled);
  EmitQuad(page->texture, c, kStandardOrder);
  return true;
}

bool GR_Texture_Draw_Tiled(int32_t id, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                           bool tileHorizontally, bool tileVertically, int32_t viewLeft, int32_t viewTop,
                           int32_t viewWidth, int32_t viewHeight, uint32_t colour, float alpha) {
  TexturePage* page = PageAt(id);
  if (!page) return false;
  // Tiles advance by whole pixels but keep their exact size: 10 pixels at scale 1.25 step by 12
  // and are drawn 12.5 wide, so neighbours overlap by half a pixel. A step of 0 must be refused,
  // because the loops would not advance.
  const int32_t tw = Double_ToInt32(float(page->width) * xScale);
  const int32_t th = Double_ToInt32(float(page->height) * yScale);
  if (tw <= 0 || th <= 0) return false;
  const int64_t right = int64_t{viewLeft} + viewWidth, bottom = int64_t{viewTop} + viewHeight;
  int64_t sx = Double_ToInt32(std::nearbyint(x));
  if (tileHorizontally) sx = TileStart(sx, viewLeft, tw);
  // A start at or beyond the right edge leaves nothing to draw, which is no error.
  if (sx >= right) return true;
  int64_t sy = Double_ToInt32(std::nearbyint(y));
  if (tileVertically) sy = TileStart(sy, viewTop, th);
  // The tile count is estimated in double before anything is drawn, so a huge count is refused
  // instead of overflowing.
  const double columns = tileHorizontally ? double(right - sx) / tw + 1 : 1;
  const double rows = tileVertically ? double(bottom - sy) / th + 1 : 1;
  if (columns * rows > kMaxTiles) return false;
  const uint32_t word = ColourWordRounded(colour, alpha);
  const float u1 = float(page->width) * page->texelWidth, v1 = float(page->height) * page->texelHeight;
  const float z = GR_D3D_Get_Depth();
  // On an axis without tiling, the comparison with the start value lets the loop run once.
  for (int64_t col = sx; tileHorizontally ? col < right : col == sx; col += tw) {
    for (int64_t row = sy; row < bottom && (tileVertically || row == sy); row += th) {
      auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglefan, page->texture, 24, 4));
      // Tiles already given to the batch stay there when a later one finds no room.
      if (!v) return false;
      const float left = float(col) - xOrigin * xScale, top = float(row) - yOrigin * yScale;
      const float r = float(col) + (float(page->width) - xOrigin) * xScale;
      const float b = float(row) + (float(page->height) - yOrigin) * yScale;
      v[0] = Vertex24{left, top, z, word, 0, 0};
      v[1] = Vertex24{r, top, z, word, u1, 0};
      v[2] = Vertex24{r, b, z, word, u1, v1};
      v[3] = Vertex24{left, b, z, word, 0, v1};
    }
  }
  return true;
}

bool GR_TPage_Draw_Tiled(KxTPageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xScale,
                         float yScale, bool tileHorizontally, bool tileVertically, int32_t, int32_t, int32_t, int32_t,
                         uint32_t colour, float alpha) {
  // The lower limit also refuses negative scales, so tiled entries cannot be mirrored.
  if (!entry || xScale < 0.0001f || yScale < 0.0001f) return false;
  TexturePage* page = PageOfEntry(entry);
  if (!page) return false;
  if (SecondGeneration && Camera_Active_Not_2D()) tileHorizontally = tileVertically = false;
  if (!tileHorizontally && !tileVertically) {
    return GR_TPage_Draw(entry, xOrigin, yOrigin, x, y, xScale, yScale, 0.0f, colour, alpha);
  }
  // The step is the whole frame, margins included, while each quad covers only the crop, so the
  // cropped margins stay open between tiles.
  const float W = float(entry->frameWidth) * xScale, H = float(entry->frameHeight) * yScale;
  if (!(W > 0.0f) || !(H > 0.0f) || !std::isfinite(W) || !std::isfinite(H)) return false;
  // The tiles fill this rectangle; the four view arguments are not used.
  const GRRect view = GR_D3D_Get_Cull_Rect();
  double startX = x, startY = y, columns = 1, rows = 1;
  if (tileHorizontally) {
    // The remainder keeps the sign of x - view.left, so the start lies less than two tiles left of
    // the view and never inside it. With W = 32, a view from 0 to 320 and x = 5 it is -32 + 5 =
    // -27.
    startX = double(view.left) - W + std::fmod(double(x) - view.left, double(W));
    const float span = ((W - 1.0f + float(int64_t{view.right} - view.left)) / W + 2.0f) * W;
    // In the same example (31 + 320) / 32 + 2 is 12.97, cut to 12 tiles. They span 384 pixels,
    // enough to reach 320 even from the leftmost possible start.
    columns = std::trunc(span / W);
  }
  if (tileVertically) {
    startY = double(view.top) - H + std::fmod(double(y) - view.top, double(H));
    const float span = ((H - 1.0f + float(int64_t{view.bottom} - view.top)) / H + 2.0f) * H;
    rows = std::trunc(span / H);
  }
  // The counts are tested as doubles, before the casts below could go out of range; the negated
  // tests also catch NaN.
  if (!(columns >= 1.0) || !(rows >= 1.0) || columns * rows > kMaxTiles) return false;
  const int64_t cols = int64_t(columns), total = cols * int64_t(rows);
  FixZeroCrop(entry);
  float u0, v0, u1, v1;
  EntryUV(entry, page, &u0, &v0, &u1, &v1);
  const uint32_t word = ColourWord(colour, alpha);
  const uint32_t tl = WithCorner(word, kTopLeft, CornerIdEnabled), tr = WithCorner(word, kTopRight, CornerIdEnabled);
  const uint32_t br = WithCorner(word, kBottomRight, CornerIdEnabled),
                 bl = WithCorner(word, kBottomLeft, CornerIdEnabled);
  const float z = GR_D3D_Get_Depth();
  const float xo = float(entry->xOffset) * xScale, yo = float(entry->yOffset) * yScale;
  const float cw = float(entry->cropWidth) * xScale, ch = float(entry->cropHeight) * yScale;
  // Tiles go into the batch in requests of as many whole tiles as it holds, so a row wider than the
  // batch is split as well.
  const int64_t perRequest = GR_Batch_Max_Vertices() / 6;
  Vertex24* v = nullptr;
  int64_t room = 0;
  for (int64_t t = 0; t < total; ++t) {
    if (room == 0) {
      // The last request asks only for the tiles that remain, so every vertex handed out gets
      // written.
      room = total - t < perRequest ? total - t : perRequest;
      v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, page->texture, 24, int(room * 6)));
      if (!v) return false;
    }
    const int64_t i = t % cols, j = t / cols;
    // Each position is worked out from the tile's column and row instead of added to the previous
    // one, so rounding errors do not build up across the view.
    const float left = float(startX + xo + double(i) * W), top = float(startY + yo + double(j) * H);
    const float r = left + cw, b = top + ch;
    // The two triangles meet along the diagonal from top right to bottom left, the split
    // kPartOrder makes.
    v[0] = Vertex24{left, b, z, bl, u0, v1};
    v[1] = Vertex24{left, top, z, tl, u0, v0};
    v[2] = Vertex24{r, top, z, tr, u1, v0};
    v[3] = Vertex24{r, top, z, tr, u1, v0};
    v[4] = Vertex24{r, b, z, br, u1, v1};
    v[5] = Vertex24{left, b, z, bl, u0, v1};
    v += 6;
    --room;
  }
  return true;
}

bool GR_Texture_Draw_Quad(TextureRecord* texture, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                          float y4, float leftU, float topV, float rightU, float bottomV, uint32_t colour1,
                          uint32_t colour2, uint32_t colour3, uint32_t colour4) {
  // The colours are complete words, alpha included, and the coordinates are used as given. The
  // page table and the corner ids play no part, so the texture needs no page.
  const QuadCorner c[4] = {{x1, y1, leftU, topV, colour1},
                           {x2, y2, rightU, topV, colour2},
                           {x3, y3, rightU, bottomV, colour3},
                           {x4, y4, leftU, bottomV, colour4}};
  EmitQuad(texture, c, kStandardOrder);
  return true;
}
