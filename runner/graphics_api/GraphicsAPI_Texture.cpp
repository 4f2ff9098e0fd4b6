// The texture manager: texture records, their GL objects, the texture ids and the stage binder.
#include "graphics_api/GraphicsAPI_Texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics_api/GraphicsAPI_ClearedCover.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_PVRTC.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "platform/MemoryManager.h"

namespace {

constexpr int kBinderStages = kTextureStages + 1;  // the sampler table also takes stage 8
// The header is four 4-byte fields: the tag at 0, width at 4, height at 8 and the pixel kind at
// 12. Pixels start at byte 16.
constexpr uint32_t kRawHeaderSize = 16;
constexpr uint32_t kPVRHeaderSize = 52;
// TextureRecord::SetSize stores a side less one in 13 bits, so 8192 (stored as 8191, 0x1FFF) is
// the largest side a record can hold.
constexpr int kPackedSideLimit = 8192;

// Newest record first, chained through `next`. The default texture is not in this list.
TextureRecord* g_head = nullptr;
// The index is the texture id. A null entry is a freed id that NewRecord hands out again.
std::vector<TextureRecord*> g_ids;
TextureRecord* g_default = nullptr;
TextureCaps g_caps;
// Counts the binds Texture_Bind sends to OpenGL; binds for uploads and by Texture_BindDefault are
// not counted.
uint32_t g_bindCount = 0;

// What the binder knows of each stage.
TextureRecord* g_bound[kTextureStages] = {};
// Tells the two meanings of a null g_bound entry apart: with true the default texture is bound
// there, with false nothing is assumed and the next Texture_Bind goes to OpenGL.
bool g_boundKnown[kTextureStages] = {};
// -1 stands for unknown, which makes the next MakeStageActive send its stage.
int g_activeStage = -1;
// Wanted filter and wrap values by stage. OpenGL keeps these in the texture object, so
// SetParameters writes them into whichever texture is bound to the stage.
uint32_t g_stageSampler[kBinderStages][kSamplerStatesPerStage] = {};

// Reads a little-endian word byte by byte, so the data needs no alignment and the host's byte
// order does not matter: 00 01 00 00 gives 256.
uint32_t ReadWord(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool IsPNG(const uint8_t* data, uint32_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}
bool IsRaw(const uint8_t* data, uint32_t size) { return size >= kRawHeaderSize && std::memcmp(data, "RAW ", 4) == 0; }
// The tag lies at bytes 44 to 47, inside the 52 bytes the size test has already ensured.
bool IsPVR(const uint8_t* data, uint32_t size) {
  return size >= kPVRHeaderSize && std::memcmp(data + 44, "PVR!", 4) == 0;
}

// v & (v - 1) drops the lowest set bit, so a power of two leaves 0: 8 & 7 is 0, while 12 & 11 is
// 8.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// 100 gives 128, 128 stays 128, and 0 or less gives 1. The bound of 1 << 30 in the loop keeps the
// shift from overflowing.
int RoundUpPowerOfTwo(int v) {
  int p = 1;
  while (p < v && p < (1 << 30)) p <<= 1;
  return p;
}

// Bytes of the pixels of a "RAW " image, or 0 when the header describes no image this runner takes.
uint64_t RawPixelBytes(const uint8_t* data) {
  const uint32_t width = ReadWord(data + 4), height = ReadWord(data + 8), kind = ReadWord(data + 12);
  if (width < 1 || height < 1 || width > kTextureMaxSize || height > kTextureMaxSize) return 0;
  // Kind 1 has 2 bytes a pixel, other kinds 4: 256 x 256 of kind 1 is 131072 bytes. The product is
  // taken in 64 bits so that it can be compared with the data size without wrapping.
  return uint64_t{width} * height * (kind == 1 ? 2 : 4);
}

// Puts a new record at the head of the list and gives it the lowest free id. Once kTextureIdLimit
// ids are in use the record is still listed, but TexturesM_GetRecord cannot find it.
TextureRecord* NewRecord() {
  auto* record = new TextureRecord;
  record->next = g_head;
  g_head = record;
  for (size_t i = 0; i < g_ids.size(); ++i) {
    if (!g_ids[i]) {
      g_ids[i] = record;
      record->id = static_cast<int32_t>(i);
      return record;
    }
  }
  if (g_ids.size() < static_cast<size_t>(kTextureIdLimit)) {
    record->id = static_cast<int32_t>(g_ids.size());
    g_ids.push_back(record);
  }
  return record;
}

void Unlink(TextureRecord* record) {
  // Walks the links themselves rather than the records, so removing the head needs no case of its
  // own.
  for (TextureRecord** p = &g_head; *p; p = &(*p)->next) {
    if (*p == record) {
      *p = record->next;
      break;
    }
  }
  // The slot is emptied, not erased, so the ids of other records stay valid. Comparing the slot
  // with the record covers records that were given no id.
  if (record->id >= 0 && static_cast<size_t>(record->id) < g_ids.size() && g_ids[record->id] == record) {
    g_ids[record->id] = nullptr;
  }
}

// The binder forgets a record it remembers on any stage.
void ForgetOnStages(const TextureRecord* record) {
  // Without this a new record allocated at the same address would look already bound, and
  // Texture_Bind would skip it.
  for (int stage = 0; stage < kTextureStages; ++stage) {
    if (g_bound[stage] == record) {
      g_bound[stage] = nullptr;
      g_boundKnown[stage] = false;
    }
  }
}

void MakeStageActive(int stage) {
  // Relies on stage changes going through here; one made elsewhere would leave g_activeStage
  // stale.
  if (g_activeStage == stage) return;
  g_GL.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + stage));
  g_activeStage = stage;
}

// Binds a GL texture on the active stage for an upload and lets the binder know.
void BindForUpload(TextureRecord* record) {
  // A clear still waiting must run before the upload, or it would later wipe the uploaded texels.
  TextureRecord_SettleClear(record);
  const int stage = g_activeStage < 0 ? 0 : g_activeStage;
  MakeStageActive(stage);
  g_GL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(record->glTexture));
  if (stage < kTextureStages) {
    // The default texture is remembered as null, the form Texture_Bind compares against.
    g_bound[stage] = record == g_default ? nullptr : record;
    g_boundKnown[stage] = true;
  }
}

// Writes to the texture bound on the active stage, so the caller must have made `stage` active and
// bound its texture first.
void SetParameters(int stage) {
  const uint32_t* s = g_stageSampler[stage];
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GR_GL_Filter(s[SS_MagFilter])));
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GR_GL_Filter(s[SS_MinFilter])));
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(GR_GL_Wrap(s[SS_AddressU])));
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(GR_GL_Wrap(s[SS_AddressV])));
}

// Finds the clear blocks of an RGBA image uploaded whole as the record's texture.
void NoteClearTexels(TextureRecord* record, int width, int height, const uint8_t* pixels) {
  ClearTexels& map = record->clearTexels;
  // Emptied first, so that a null or empty image leaves the map unknown instead of describing
  // earlier texels.
  map = ClearTexels{};
  if (!pixels || width <= 0 || height <= 0) return;
  // Rounded up, so a partial block at the right or bottom edge gets a column or row of its own.
  const int columns = (width + kClearTexelBlock - 1) / kClearTexelBlock;
  const int rows = (height + kClearTexelBlock - 1) / kClearTexelBlock;
  std::vector<uint8_t> blocks(size_t(columns) * size_t(rows), 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(width) * 4;
    uint8_t* blockRow = &blocks[size_t(y / kClearTexelBlock) * size_t(columns)];
    // Byte 3 of a texel is its alpha. ORing them leaves a block at 0 just when all its texels have
    // alpha 0.
    for (int x = 0; x < width; ++x) blockRow[x / kClearTexelBlock] |= row[size_t(x) * 4 + 3];
  }
  map.width = width;
  map.height = height;
  map.columns = columns;
  map.rows = rows;
  // One extra row and column of zeros at the top and left let the sums below, and AnyShown, read
  // the edges without a special case.
  map.shown.assign(size_t(columns + 1) * size_t(rows + 1), 0);
  const auto at = [&](int c, int r) -> uint32_t& { return map.shown[size_t(r) * size_t(columns + 1) + size_t(c)]; };
  // Builds running totals: entry (c + 1, r + 1) counts the shown blocks from the top left corner
  // through block (c, r). The overlap of the two neighbouring totals is taken off once. With
  // blocks 1 0 / 0 1 the last entry is 1 + 1 - 1 + 1 = 2.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      at(c + 1, r + 1) =
          at(c, r + 1) + at(c + 1, r) - at(c, r) + (blocks[size_t(r) * size_t(columns) + size_t(c)] != 0);
}

// Makes a new GL texture name and leaves it bound on the active stage, ready for the caller's
// TexImage2D. The old name in the record is overwritten, not deleted, so the record must hold none
// on entry.
void GenerateTexture(TextureRecord* record) {
  record->clearTexels = ClearTexels{};
  GLuint name = 0;
  g_GL.GenTextures(1, &name);
  record->glTexture = static_cast<int32_t>(name);
  BindForUpload(record);
  // Mipmaps are never made: a filter that needs them would leave the texture incomplete.
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Render targets whose colour clear as a new one starts waits for their next use: the texture
// sampled, uploaded to, read, copied or attached, or a draw or a clear of part of it on its frame
// buffer. Until then nothing can tell the clear apart from one made at once, and a clear of all of it
// that comes first (the usual first step of drawing into it) takes its place instead of the
// rasteriser filling every texel twice.
std::vector<const TextureRecord*> g_clearsWaiting;

bool ClearWaits(const TextureRecord* record) {
  return std::find(g_clearsWaiting.begin(), g_clearsWaiting.end(), record) != g_clearsWaiting.end();
}

void StopWaiting(const TextureRecord* record) {
  const auto it = std::find(g_clearsWaiting.begin(), g_clearsWaiting.end(), record);
  if (it != g_clearsWaiting.end()) g_clearsWaiting.erase(it);
}

// Releases what OpenGL holds for the record but keeps its source data and pixels, from which
// TextureRecord_Restore can build it again. The names become -1, so a second call deletes nothing
// more.
void DeleteGLObjects(TextureRecord* record) {
  ClearedCover_NoteTextureWrite();
  // The frame buffer is about to go, so its clear has nothing left to act on. This also keeps a
  // freed record's pointer off the waiting list.
  StopWaiting(record);
  record->clearTexels = ClearTexels{};
  if (record->glTexture != -1) {
    const GLuint name = static_cast<GLuint>(record->glTexture);
    g_GL.DeleteTextures(1, &name);
  }
  if (record->frameBuffer != -1) {
    const GLuint name = static_cast<GLuint>(record->frameBuffer);
    g_GL.DeleteFramebuffers(1, &name);
    // OpenGL may hand the same number out again for a new frame buffer, which must not inherit
    // what was remembered of this one.
    GRDevice_ForgetFrameBuffer(record->frameBuffer);
  }
  for (int32_t* buffer : {&record->depthBuffer, &record->stencilBuffer}) {
    if (*buffer != -1) {
      const GLuint name = static_cast<GLuint>(*buffer);
      g_GL.DeleteRenderbuffers(1, &name);
    }
    *buffer = -1;
  }
  record->glTexture = -1;
  record->frameBuffer = -1;
  // Deleting a bound texture makes OpenGL fall back to texture 0 on that stage, so what the binder
  // remembers no longer holds.
  ForgetOnStages(record);
}

// Uploads to the texture bound on the active stage; `record` just receives the map of clear
// blocks. Callers bind the record first.
void UploadRGBA(TextureRecord* record, int width, int height, const uint8_t* pixels) {
  NoteClearTexels(record, width, height, pixels);
  g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  ClearedCover_NoteTextureWrite();
  g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// The empty RGBA texture of a render target. Its bytes are kept in the order blue, green, red, alpha:
// the window's order, so that the application surface goes onto the window as a plain copy of
// memory. What is drawn into it, read from it or uploaded to it is the same in either order.
void AllocateTarget(int width, int height) {
  ClearedCover_NoteTextureWrite();
  // A null pointer reserves storage with undefined texels. CreateTexture, which follows in
  // TextureRecord_Restore, queues the clear that defines them.
  g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

// Decodes the record's PNG and uploads it; the record keeps the size the image has at scale 1.
bool LoadTextureFromPNG(TextureRecord* record) {
  int width = 0, height = 0;
  const bool scale = (record->flags & kTextureFlagKeepFullSize) == 0;
  uint8_t* pixels = DecodePNGImage(record->source, static_cast<int32_t>(record->sourceSize), &width, &height, scale);
  if (!pixels) {
    GR_Console_Printf("LoadTextureFromPNG :: a PNG error occured");
    return false;
  }
  // How many times smaller the decoded image is than the size the record reports. Each halving
  // below doubles it.
  int factor = scale && TextureGlobalScale > 1 ? TextureGlobalScale : 1;
  // An image larger than the texture size cap is halved until it fits, never uploaded past it.
  while ((width > kTextureMaxSize || height > kTextureMaxSize) && width >= 2 && height >= 2) {
    // Halves in place: source and destination are the same decoder buffer.
    HalfTextureRGBA(width / 2, height / 2, pixels, width, height, pixels);
    width /= 2;
    height /= 2;
    factor *= 2;
  }
  // Halving needs both sides to be at least 2, so an image 1 texel high and wider than the cap is
  // still too large here and is refused.
  if (width > kTextureMaxSize || height > kTextureMaxSize) {
    FreePNGImage();
    GR_Console_Printf("LoadTextureFromPNG :: a PNG error occured");
    return false;
  }
  // With factor 2 a decoded image of 512 x 256 is recorded as 1024 x 512, while the smaller one is
  // uploaded.
  int64_t logicalWidth = int64_t{width} * factor, logicalHeight = int64_t{height} * factor;
  // Past the limit SetSize would drop the high bits: a side of 8193 is stored as 8192 & 0x1FFF,
  // which is 0 and reads back as 1.
  if (logicalWidth > kPackedSideLimit) logicalWidth = kPackedSideLimit;
  if (logicalHeight > kPackedSideLimit) logicalHeight = kPackedSideLimit;
  record->SetSize(static_cast<int>(logicalWidth), static_cast<int>(logicalHeight));
  GenerateTexture(record);
  UploadRGBA(record, width, height, pixels);
  // The pixels belong to the decoder, so they are released after the upload has read them; the
  // refusal above releases them too.
  FreePNGImage();
  record->format = kTextureFormatRGBA;
  return true;
}

}  // namespace

// Takes inclusive block corners, which must lie inside the map, as they are not checked against
// it. An unknown map or an empty rectangle answers true, so false is a firm statement that all the
// blocks have alpha 0.
bool ClearTexels::AnyShown(int c0, int r0, int c1, int r1) const {
  if (!Known() || c0 > c1 || r0 > r1) return true;
  const auto at = [this](int c, int r) { return shown[size_t(r) * size_t(columns + 1) + size_t(c)]; };
  // Four totals give the count in any rectangle. For blocks 1 0 / 0 1, asking for the top right
  // block alone gives 1 - 1 - 0 + 0 = 0, so nothing shows there.
  return at(c1 + 1, r1 + 1) - at(c0, r1 + 1) - at(c1 + 1, r0) + at(c0, r0) != 0;
}

// Packs both sides into one word: width - 1 in bits 0 to 12, height - 1 in bits 13 to 25. 256 x
// 128 becomes 255 | 127 << 13, or 0xFE0FF. A side below 1 stores all bits set instead.
void TextureRecord::SetSize(int width, int height) {
  // The top six bits hold the count TextureRecord_Create reserved and survive a resize. They are
  // not taken from a zero-size record, whose bits are a marker and not a count.
  const uint32_t keep = IsZeroSize() ? 0 : (size & 0xFC000000u);
  if (width < 1 || height < 1) {
    size = 0xFFFFFFFFu;
    return;
  }
  size = keep | (static_cast<uint32_t>(width - 1) & 0x1FFF) | ((static_cast<uint32_t>(height - 1) & 0x1FFF) << 13);
}

void TexturesM_DetectCaps() {
  TextureCaps caps;
  const char* version = reinterpret_cast<const char*>(g_GL.GetString(GL_VERSION));
  const char* extensions = reinterpret_cast<const char*>(g_GL.GetString(GL_EXTENSIONS));
  // atoi stops at the first character that is not a digit, so "4.6.0" gives 4. A string that
  // starts with letters gives 0, which leaves the decision to the extension names; no string at
  // all counts as 2.
  const int major = version ? std::atoi(version) : 2;
  // A null extension string, which core profile contexts return for this query, answers false; the
  // version tests then decide.
  auto has = [&](const char* name) { return extensions && std::strstr(extensions, name) != nullptr; };
  caps.npotRenderTargets = major >= 2 || has("GL_ARB_texture_non_power_of_two");
  caps.packedDepthStencil = major >= 3 || has("GL_EXT_packed_depth_stencil") || has("GL_ARB_framebuffer_object");
  caps.depthStencilAttachment = major >= 3 || has("GL_ARB_framebuffer_object");
  caps.depth24 = true;
  caps.separateStencil = false;
  g_caps = caps;
}

void TexturesM_SetCaps(const TextureCaps& caps) { g_caps = caps; }
const TextureCaps& TexturesM_GetCaps() { return g_caps; }

// Checks the header and makes a record without touching OpenGL; the texture itself is made by
// TextureRecord_Restore, for instance at the first bind. The data is not copied, so it must
// outlive the record.
TextureRecord* TextureRecord_CreateFromData(const uint8_t* data, uint32_t size, TextureInfo* info, int format,
                                            bool scaleAllowed) {
  (void)format;
  if (!data) return nullptr;
  int width = 0, height = 0, recordFormat = kTextureFormatRGBA;
  if (IsPNG(data, size)) {
    // A temporary record that is in neither the list nor the id table, so a bad PNG is refused
    // before an id is taken.
    TextureRecord probe;
    probe.source = data;
    probe.sourceSize = size;
    if (!getTextureInfo(&probe)) return nullptr;
    width = probe.Width();
    height = probe.Height();
  } else if (IsRaw(data, size)) {
    const uint64_t bytes = RawPixelBytes(data);
    // IsRaw has ensured at least 16 bytes, so the subtraction cannot wrap. An image whose pixels
    // run past the end of the data is refused.
    if (bytes == 0 || bytes > size - kRawHeaderSize) return nullptr;
    width = static_cast<int>(ReadWord(data + 4));
    height = static_cast<int>(ReadWord(data + 8));
    recordFormat = ReadWord(data + 12) == 1 ? kTextureFormatRGBA4444 : kTextureFormatRGBA;
  } else if (IsPVR(data, size)) {
    // This header stores the height before the width.
    const uint32_t h = ReadWord(data + 4), w = ReadWord(data + 8);
    if (w < 1 || h < 1 || w > kTextureMaxSize || h > kTextureMaxSize) return nullptr;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
  } else {
    return nullptr;
  }
  TextureRecord* record = NewRecord();
  record->source = data;
  record->sourceSize = size;
  record->format = recordFormat;
  // LoadTextureFromPNG reads this flag and then decodes without scaling down.
  if (!scaleAllowed) record->flags |= kTextureFlagKeepFullSize;
  record->size = 0;
  record->SetSize(width, height);
  if (info) {
    info->width = width;
    info->height = height;
    info->bitsPerPixel = recordFormat == kTextureFormatRGBA ? 32 : 16;
    info->format = recordFormat;
  }
  return record;
}

// Makes an empty texture or render target. A plain texture gets a pixel buffer in memory and waits
// for its first bind; a target has no such buffer, and that is how TextureRecord_Restore tells the
// two apart.
TextureRecord* TextureRecord_Create(int width, int height, int count, uint32_t flags, int format) {
  TextureRecord* record = NewRecord();
  record->format = format;
  if (width <= 0 || height <= 0) return record;  // a record of zero size
  const bool target = (flags & kTextureCreateRenderTarget) != 0;
  int w = RoundUpPowerOfTwo(width), h = RoundUpPowerOfTwo(height);
  if (w > kTextureMaxSize) w = kTextureMaxSize;
  if (h > kTextureMaxSize) h = kTextureMaxSize;
  // A target keeps its exact size where the context allows it: 300 x 200 stays so, but otherwise
  // becomes 512 x 256.
  if (target && g_caps.npotRenderTargets) {
    w = width > kPackedSideLimit ? kPackedSideLimit : width;
    h = height > kPackedSideLimit ? kPackedSideLimit : height;
  }
  const int reserved = count < 1 ? 1 : (count > 64 ? 64 : count);
  // The count, held to 1..64, is stored less one in the top six bits, so 3 becomes 2 << 26. It
  // goes in before SetSize, which preserves those bits.
  record->size = static_cast<uint32_t>(reserved - 1) << 26;
  record->SetSize(w, h);
  record->renderTarget = target;
  if (target) {
    // Before graphics start-up the target is left without GL objects, and the first bind makes
    // them.
    if (Graphics_Available) TextureRecord_Restore(record, false);
  } else {
    record->pixelBytes = static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4;
    record->pixels = static_cast<uint8_t*>(MEM_ALLOC(record->pixelBytes + 16, true));
  }
  return record;
}

TextureRecord* TextureRecord_CreateFromPixels(const uint8_t* pixels, int width, int height, TextureInfo* info) {
  if (!pixels || width <= 0 || height <= 0 || width > kTextureMaxSize || height > kTextureMaxSize) {
    if (pixels && width > 0 && height > 0) {
      GR_Console_Printf("Texture of %d x %d is larger than the maximum texture size %d\n", width, height,
                        kTextureMaxSize);
    }
    return nullptr;
  }
  TextureRecord* record = TextureRecord_Create(width, height, 1, 0, kTextureFormatRGBA);
  TextureRecord_SetPixels(record, width, height, pixels);
  if (info) {
    // The size after rounding up to powers of two, not the image's: 100 x 60 reports 128 x 64.
    info->width = record->Width();
    info->height = record->Height();
    info->bitsPerPixel = 32;
    info->format = kTextureFormatRGBA;
  }
  return record;
}

// Copies an image into the top left of the record's own pixels, and uploads them at once if the GL
// texture exists. Otherwise TextureRecord_Restore uploads them later. Render targets and records
// made from data have no such buffer and answer false.
bool TextureRecord_SetPixels(TextureRecord* record, int width, int height, const uint8_t* pixels) {
  if (!record || width <= 0 || height <= 0 || !pixels) return false;
  if (!record->pixels) return false;
  const int tw = record->Width(), th = record->Height();
  if (width > tw || height > th) {
    GR_Console_Printf("Image of %d x %d does not fit a texture of %d x %d\n", width, height, tw, th);
    return false;
  }
  // A smaller image would leave older texels to its right and below it, so the whole buffer is set
  // to transparent first.
  if (tw > width || th > height) std::memset(record->pixels, 0, record->pixelBytes);
  // Copied row by row because the rows differ in length: the texture's is tw texels, the image's
  // is width.
  for (int y = 0; y < height; ++y) {
    std::memcpy(record->pixels + size_t(y) * tw * 4, pixels + size_t(y) * width * 4, size_t(width) * 4);
  }
  GR_Console_Printf("Check TextureID\n");
  if (record->glTexture != -1) {
    GR_Console_Printf("Check glTexParameterf\n");
    BindForUpload(record);
    GR_Console_Printf("Check glTexImage2D\n");
    UploadRGBA(record, tw, th, record->pixels);
  }
  GR_Console_Printf("finished(2)!!\n");
  return true;
}

// Sends a part of record->pixels, which the caller has already changed, to the GL texture.
bool TextureRecord_UpdateRect(TextureRecord* record, int x, int y, int width, int height) {
  if (!record || !record->pixels) return false;
  // Still a success: with no GL texture yet, the later restore uploads the whole buffer, changes
  // included.
  if (record->glTexture == -1) return true;
  const int tw = record->Width(), th = record->Height();
  int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  // Added in 64 bits so that x + width cannot overflow. x = -5 with width 20 is cut to texels 0 up
  // to 15.
  const int64_t x1 = std::min<int64_t>(int64_t{x} + width, tw), y1 = std::min<int64_t>(int64_t{y} + height, th);
  if (x0 >= x1 || y0 >= y1) return true;
  BindForUpload(record);
  g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Tells OpenGL that rows in memory are a full texture width apart, though just part of each is
  // sent. It is set back to 0 afterwards, because the other uploads expect rows as long as the
  // image.
  g_GL.PixelStorei(GL_UNPACK_ROW_LENGTH, tw);
  ClearedCover_NoteTextureWrite();
  // The map described the old texels; emptied, it makes AnyShown answer true for any rectangle.
  record->clearTexels = ClearTexels{};
  g_GL.TexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0), GL_RGBA,
                     GL_UNSIGNED_BYTE, record->pixels + (size_t(y0) * tw + x0) * 4);
  g_GL.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return true;
}

// Writes texels straight to the GL texture from its corner at (0, 0). record->pixels is not
// updated, so these texels are lost when the GL texture is deleted and restored.
bool TextureRecord_UploadPixels(TextureRecord* record, const uint8_t* pixels, int width, int height) {
  if (!record || !pixels || record->glTexture == -1 || width <= 0 || height <= 0) return false;
  const int w = std::min(width, record->Width()), h = std::min(height, record->Height());
  BindForUpload(record);
  g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows are stepped by the source width even when fewer texels are taken: 300 wide into a 256
  // texture reads 256 of every 300.
  g_GL.PixelStorei(GL_UNPACK_ROW_LENGTH, width);
  ClearedCover_NoteTextureWrite();
  record->clearTexels = ClearTexels{};
  g_GL.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  g_GL.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return true;
}

// Gives the record's 32-bit pixels, or null when there are none to give. `decoded` is set when
// they come from the PNG decoder, whose buffer LoadTextureFromPNG releases with FreePNGImage;
// otherwise they point into the record's buffer or its source data.
uint8_t* TextureRecord_GetPixels(TextureRecord* record, bool* decoded) {
  if (decoded) *decoded = false;
  if (!record) return nullptr;
  if (!record->source) return record->pixels;
  if (IsPNG(record->source, record->sourceSize)) {
    int width = 0, height = 0;
    uint8_t* pixels = DecodePNGImage(record->source, static_cast<int32_t>(record->sourceSize), &width, &height, false);
    if (pixels && decoded) *decoded = true;
    return pixels;
  }
  if (IsRaw(record->source, record->sourceSize)) {
    // Kind 1 holds 16-bit pixels, which a caller expecting four bytes a pixel could not read.
    if (ReadWord(record->source + 12) == 1) return nullptr;
    return const_cast<uint8_t*>(record->source + kRawHeaderSize);
  }
  if (IsPVR(record->source, record->sourceSize)) return nullptr;
  GR_Console_Printf("FAILED\n");
  return nullptr;
}

// Builds the GL texture from what the record has: its source data, else its pixel buffer, else an
// empty render target. Answers false when nothing could be made.
bool TextureRecord_Restore(TextureRecord* record, bool bindDefaultFirst) {
  if (!record) return false;
  if (bindDefaultFirst) Texture_BindDefault();
  bool made = false;
  if (record->source) {
    const uint8_t* data = record->source;
    const uint32_t size = record->sourceSize;
    if (IsPNG(data, size)) {
      GR_Console_Printf("Texture #3 %d,%d\n", record->Width(), record->Height());
      made = LoadTextureFromPNG(record);
    } else if (IsRaw(data, size)) {
      const uint64_t bytes = RawPixelBytes(data);
      if (bytes != 0 && bytes <= size - kRawHeaderSize) {
        const int width = static_cast<int>(ReadWord(data + 4)), height = static_cast<int>(ReadWord(data + 8));
        const bool shorts = ReadWord(data + 12) == 1;
        record->SetSize(width, height);
        record->format = shorts ? kTextureFormatRGBA4444 : kTextureFormatRGBA;
        GenerateTexture(record);
        // Rows of 16-bit pixels are packed to 2 bytes. Three pixels take 6 bytes, which OpenGL's
        // default alignment of 4 would read as 8.
        g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, shorts ? 2 : 1);
        ClearedCover_NoteTextureWrite();
        g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA,
                        shorts ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_BYTE, data + kRawHeaderSize);
        // The map is built from 8-bit alpha, so a 16-bit image keeps the unknown map
        // GenerateTexture left.
        if (!shorts) NoteClearTexels(record, width, height, data + kRawHeaderSize);
        made = true;
      }
    } else if (IsPVR(data, size)) {
      record->SetSize(static_cast<int>(ReadWord(data + 8)), static_cast<int>(ReadWord(data + 4)));
      record->format = kTextureFormatRGBA;
      GenerateTexture(record);
      made = UploadPVRTextureM(data, size);
      // Puts glTexture back to -1, so Texture_Bind falls back to the default texture and tries
      // again next time.
      if (!made) DeleteGLObjects(record);
    } else {
      GR_Console_Printf("FAILED\n");
    }
  } else {
    GR_Console_Printf("Texture #1 %d,%d\n", record->Width(), record->Height());
    if (record->IsZeroSize()) return false;
    if (record->pixels) {
      GR_Console_Printf("Texture #2 %d,%d\n", record->Width(), record->Height());
      GenerateTexture(record);
      UploadRGBA(record, record->Width(), record->Height(), record->pixels);
      made = true;
    } else {
      // What was drawn into a target is held nowhere else, so a restored one starts cleared.
      GenerateTexture(record);
      AllocateTarget(record->Width(), record->Height());
      CreateTexture(record);
      made = true;
    }
  }
  if (made && (!IsPowerOfTwo(record->Width()) || !IsPowerOfTwo(record->Height()))) {
    record->flags |= kTextureFlagNotPowerOfTwo;
  }
  return made;
}

// Binds a record, or the default texture for null, making its GL texture first if it has none. A
// bind that matches what the stage already holds sends nothing.
void Texture_Bind(int stage, TextureRecord* record) {
  if (stage < 0 || stage >= kTextureStages || !Graphics_Available) return;
  if (record == g_default) record = nullptr;
  // The record alone is not enough: its GL texture may have been deleted since, so the name is
  // checked as well.
  if (g_boundKnown[stage] && g_bound[stage] == record) {
    const TextureRecord* shown = record ? record : g_default;
    if (shown && shown->glTexture != -1) return;
  }
  // Comes before the restore, which binds and uploads on the active stage.
  MakeStageActive(stage);
  TextureRecord* target = record;
  if (target && target->glTexture == -1 && !TextureRecord_Restore(target, false)) {
    target = nullptr;  // not made: the default texture stands in, and the next bind tries again
  }
  if (!target) {
    if (!g_default) Texture_CreateDefault();
    if (g_default->glTexture == -1) TextureRecord_Restore(g_default, false);
  }
  TextureRecord_SettleClear(target);
  const TextureRecord* shown = target ? target : g_default;
  ++g_bindCount;
  g_GL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(shown->glTexture));
  g_bound[stage] = target;
  // False when the default stands in for a record that could not be made, so the shortcut above is
  // not taken for it.
  g_boundKnown[stage] = target == record;
  // The parameters live in the texture, which may last have been used on a stage with other
  // settings.
  SetParameters(stage);
}

// Binds the default on whichever stage is active, without applying that stage's sampler values.
void Texture_BindDefault() {
  if (!Graphics_Available) return;
  const int stage = g_activeStage < 0 ? 0 : g_activeStage;
  MakeStageActive(stage);
  if (!g_default) Texture_CreateDefault();
  if (g_default->glTexture == -1) TextureRecord_Restore(g_default, false);
  g_GL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(g_default->glTexture));
  g_bound[stage] = nullptr;
  g_boundKnown[stage] = true;
}

void Texture_Unbind(int stage) {
  if (stage < 0 || stage >= kTextureStages || !Graphics_Available) return;
  MakeStageActive(stage);
  g_GL.BindTexture(GL_TEXTURE_2D, 0);
  g_bound[stage] = nullptr;
  // Texture 0 is not the default texture, so the stage is marked unknown and the next bind is
  // sent.
  g_boundKnown[stage] = false;
}

void Texture_ApplySampler(int stage) {
  if (stage < 0 || stage >= kTextureStages || !Graphics_Available) return;
  MakeStageActive(stage);
  // On an unknown stage there is no texture to write to; Texture_Bind applies the stored values
  // when one is bound.
  if (g_boundKnown[stage]) SetParameters(stage);
}

void Texture_SetStageSampler(int stage, int samplerState, uint32_t value) {
  if (stage < 0 || stage >= kBinderStages || samplerState < 0 || samplerState >= kSamplerStatesPerStage) return;
  // Stored even before graphics start-up and for stage 8, where Texture_ApplySampler does nothing.
  g_stageSampler[stage][samplerState] = value;
  Texture_ApplySampler(stage);
}

// Null may mean the default texture, an unknown binding or a stage out of range.
TextureRecord* Texture_GetBound(int stage) {
  return stage >= 0 && stage < kTextureStages && g_boundKnown[stage] ? g_bound[stage] : nullptr;
}

namespace {

// Clears the colour of the bound frame buffer's width x height to (0, 0, 0, 0), whatever the write
// mask; viewport, scissor and mask are put back. Its depth and stencil, cleared to depth 1 and
// stencil 0, are left to GRDevice_NoteFrameBuffer, which has that clear wait for a draw that tests
// them.
void ClearBoundTarget(int width, int height) {
  GLint viewport[4] = {}, scissor[4] = {}, colourMask[4] = {};
  g_GL.GetIntegerv(GL_VIEWPORT, viewport);
  g_GL.GetIntegerv(GL_SCISSOR_BOX, scissor);
  g_GL.GetIntegerv(GL_COLOR_WRITEMASK, colourMask);
  g_GL.Viewport(0, 0, width, height);
  // glClear obeys the scissor box and the colour mask, so both are opened to the whole target.
  // Setting the box works whether or not the scissor test is on.
  g_GL.Scissor(0, 0, width, height);
  g_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  g_GL.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  g_GL.Clear(GL_COLOR_BUFFER_BIT);
  g_GL.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  g_GL.Scissor(scissor[0], scissor[1], scissor[2], scissor[3]);
  g_GL.ColorMask(GLboolean(colourMask[0] != 0), GLboolean(colourMask[1] != 0), GLboolean(colourMask[2] != 0),
                 GLboolean(colourMask[3] != 0));
}

// Whether the record's texture is attached to a frame buffer on the target stack as an extra colour
// attachment, where draws on that frame buffer write it.
bool Attached(const TextureRecord* record) {
  for (int level = 0; level <= FrameBuffer_Depth(); ++level)
    for (int word = 2; word <= 4; ++word)
      if (FrameBuffer_Entry(level, word) == record->glTexture) return true;
  return false;
}

// Notes the render target's frame buffer as made or renewed, its depth and stencil to be cleared,
// and its colour clear as waiting; a target attached to a frame buffer of the stack gets it at once,
// as draws there write it.
void WaitForTargetClear(TextureRecord* record) {
  GRDevice_NoteFrameBuffer(record);
  // Keeps a record on the list once, however often it is cleared before use.
  if (ClearWaits(record)) return;
  g_clearsWaiting.push_back(record);
  if (Attached(record)) TextureRecord_SettleClear(record);
}

// The waiting record whose frame buffer is `frameBuffer` (null for none).
const TextureRecord* WaitingWith(int32_t frameBuffer) {
  for (const TextureRecord* record : g_clearsWaiting)
    if (record->frameBuffer == frameBuffer) return record;
  return nullptr;
}

GLint BoundFrameBuffer(GLenum binding) {
  GLint bound = -1;
  g_GL.GetIntegerv(binding, &bound);
  return bound;
}

}  // namespace

// Queues the clear rather than making it, unless the target is attached on the stack. False means
// the record is not a target with its GL objects made.
bool TextureRecord_ClearTarget(TextureRecord* record) {
  if (!record || !record->renderTarget || record->glTexture == -1 || record->frameBuffer == -1) return false;
  ClearedCover_NoteTextureWrite();
  WaitForTargetClear(record);
  return true;
}

void TextureRecord_SettleClear(const TextureRecord* record) {
  if (g_clearsWaiting.empty() || !record || !ClearWaits(record)) return;
  // Taken off the list first, so the clear is made once.
  StopWaiting(record);
  // Made where it waits, between a binding and the draw or read it is for: the draw binding, whatever
  // bound it, is put back (the read binding is never changed).
  const GLint draw = BoundFrameBuffer(GL_DRAW_FRAMEBUFFER_BINDING);
  if (draw == record->frameBuffer) {
    ClearBoundTarget(record->Width(), record->Height());
    return;
  }
  g_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(record->frameBuffer));
  ClearBoundTarget(record->Width(), record->Height());
  g_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
}

bool TextureRecord_HoldsOneColour(const TextureRecord* record, uint32_t* colour) {
  if (!record || !record->renderTarget || record->glTexture == -1 || record->frameBuffer == -1) return false;
  // A waiting clear already fixes the answer: every channel 0. It need not be made for that.
  if (ClearWaits(record)) {
    *colour = 0;
    return true;
  }
  return ClearedCover_FrameBufferHoldsOneColour(record->frameBuffer, colour);
}

// Called before a draw: settles the textures it may sample on any stage, then the target it
// writes.
void TextureRecord_SettleClearsForDraw() {
  if (g_clearsWaiting.empty()) return;
  for (int stage = 0; stage < kTextureStages; ++stage)
    if (g_bound[stage]) TextureRecord_SettleClear(g_bound[stage]);
  TextureRecord_SettleClear(WaitingWith(BoundFrameBuffer(GL_DRAW_FRAMEBUFFER_BINDING)));
}

// For reads such as glReadPixels or a blit source, which take their texels from the read binding.
void TextureRecord_SettleClearOfRead() {
  if (g_clearsWaiting.empty()) return;
  TextureRecord_SettleClear(WaitingWith(BoundFrameBuffer(GL_READ_FRAMEBUFFER_BINDING)));
}

// Must be called before the colour clear it tells of. A partial clear makes the waiting one run
// here, and run afterwards it would wipe the new colour.
void TextureRecord_NoteColourClear() {
  if (g_clearsWaiting.empty()) return;
  const TextureRecord* record = WaitingWith(BoundFrameBuffer(GL_DRAW_FRAMEBUFFER_BINDING));
  if (!record) return;
  GLint on = 0, box[4] = {}, mask[4] = {};
  g_GL.GetIntegerv(GL_SCISSOR_TEST, &on);
  g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
  g_GL.GetIntegerv(GL_COLOR_WRITEMASK, mask);
  // For a 320 x 240 target a box at 0, 0 of 320 x 240 covers it, but one at 10, 0 of 310 x 240
  // leaves ten columns out.
  const bool everyTexel = !on || (box[0] <= 0 && box[1] <= 0 && int64_t(box[0]) + box[2] >= record->Width() &&
                                  int64_t(box[1]) + box[3] >= record->Height());
  if (everyTexel && mask[0] && mask[1] && mask[2] && mask[3])
    StopWaiting(record);  // the clear replaces every texel the waiting one would set
  else
    TextureRecord_SettleClear(record);
}

// Turns a record whose storage has been allocated into a render target: makes a frame buffer,
// attaches the texture as its colour and queues the first clear.
void CreateTexture(TextureRecord* record) {
  if (!record || record->glTexture == -1) return;
  BindForUpload(record);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  GLuint frameBuffer = 0;
  g_GL.GenFramebuffers(1, &frameBuffer);
  record->frameBuffer = static_cast<int32_t>(frameBuffer);
  // The attachments, the queued clear and the status check below act on the bound frame buffer.
  FrameBuffer_BindRaw(record->frameBuffer);
  g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(record->glTexture),
                            0);
  // One packed depth and stencil buffer is made when something first needs it; separate ones, which
  // a context may refuse to combine with the colour, at once, so that a frame buffer left incomplete
  // by them is so from the start.
  if (!g_caps.packedDepthStencil) TextureRecord_MakeDepthStencil(record);
  // Its colour clear waits as a renewed target's does: a whole clear that comes first takes its place.
  WaitForTargetClear(record);

  const GLenum status = g_GL.CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    GR_Console_Printf("CreateTexture(): Ooops frame buffer Kaput(1) 0x%04x (%d)\n", status, static_cast<int>(status));
  }
  // Goes back to the frame buffer the target stack has as current, so making a target in the
  // middle of drawing does not redirect later draws.
  FrameBuffer_BindRaw(FrameBuffer_Current());
}

// Makes the depth and stencil storage once; later calls return at once. It attaches to the draw
// frame buffer, so the record's must be bound there.
void TextureRecord_MakeDepthStencil(TextureRecord* record) {
  if (!record || record->frameBuffer == -1 || record->depthBuffer != -1) return;
  const int width = record->Width(), height = record->Height();
  GLuint depth = 0;
  g_GL.GenRenderbuffers(1, &depth);
  record->depthBuffer = static_cast<int32_t>(depth);
  g_GL.BindRenderbuffer(GL_RENDERBUFFER, depth);
  if (g_caps.packedDepthStencil) {
    g_GL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    if (g_caps.depthStencilAttachment) {
      g_GL.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    } else {
      // Without the combined attachment point the same buffer is attached twice, once for depth
      // and once for stencil.
      g_GL.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
      g_GL.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
  } else {
    g_GL.RenderbufferStorage(GL_RENDERBUFFER, g_caps.depth24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width,
                             height);
    g_GL.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (g_caps.separateStencil) {
      GLuint stencil = 0;
      g_GL.GenRenderbuffers(1, &stencil);
      record->stencilBuffer = static_cast<int32_t>(stencil);
      GR_Console_Printf("StencilID: %d\n", record->stencilBuffer);
      g_GL.BindRenderbuffer(GL_RENDERBUFFER, stencil);
      g_GL.RenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
      g_GL.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    }
  }
  g_GL.BindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Frees the record and its pixels, but not the source data, which the record just points to. The
// batch is told first, while the record and its texture still exist.
void FreeTextureRecord(TextureRecord* record) {
  if (!record) return;
  GR_BatchForgetTexture(record);
  DeleteGLObjects(record);
  if (record->pixels) MEM_FREE(record->pixels);
  record->pixels = nullptr;
  Unlink(record);
  delete record;
}

// Drops the GL objects and keeps the record, which the next bind restores. A render target comes
// back cleared.
void FlushTextureRecord(TextureRecord* record) {
  if (!record) return;
  DeleteGLObjects(record);
}

void Texture_CreateDefault() {
  Texture_FreeDefault();
  // Made without NewRecord, so the default has no place in the list or the id table and
  // TexturesM_FreeAll frees it separately.
  auto* record = new TextureRecord;
  record->format = kTextureFormatRGBA;
  record->size = 0;
  record->SetSize(16, 16);
  record->pixelBytes = 16 * 16 * 4;
  record->pixels = static_cast<uint8_t*>(MEM_ALLOC(record->pixelBytes + 16, false));
  // Opaque white leaves the vertex colour unchanged when the two are multiplied, so drawing
  // without a texture shows plain colours.
  if (record->pixels) std::memset(record->pixels, 0xFF, record->pixelBytes);
  g_default = record;
}

void Texture_FreeDefault() {
  if (!g_default) return;
  DeleteGLObjects(g_default);
  // Stages showing the default hold null, which ForgetOnStages does not match, so they are marked
  // unknown here.
  for (int stage = 0; stage < kTextureStages; ++stage) {
    if (g_boundKnown[stage] && !g_bound[stage]) g_boundKnown[stage] = false;
  }
  MEM_FREE(g_default->pixels);
  delete g_default;
  g_default = nullptr;
}

TextureRecord* Texture_GetDefault() { return g_default; }
int Texture_GetMaxSize() { return kTextureMaxSize; }

// Null for an id out of range or freed. Freed ids are given out again, so an id kept after its
// record was freed may name another.
TextureRecord* TexturesM_GetRecord(int id) {
  if (id < 0 || static_cast<size_t>(id) >= g_ids.size()) return nullptr;
  return g_ids[static_cast<size_t>(id)];
}

int TexturesM_GetId(const TextureRecord* record) { return record ? record->id : -1; }

uint32_t TexturesM_BindCount() { return g_bindCount; }
void TexturesM_ResetBindCount() { g_bindCount = 0; }
TextureRecord* TexturesM_ListHead() { return g_head; }

// Deletes the GL objects of all records, and the records stay, so the list can be walked while
// this runs.
void TexturesM_FlushAll() {
  for (TextureRecord* record = g_head; record; record = record->next) DeleteGLObjects(record);
  if (g_default) DeleteGLObjects(g_default);
}

void TexturesM_FreeAll() {
  while (g_head) FreeTextureRecord(g_head);
  // Done after the records are freed, as Unlink still looks them up in the table. The next record
  // starts again at id 0.
  g_ids.clear();
  g_ids.shrink_to_fit();
  Texture_FreeDefault();
  for (int stage = 0; stage < kTextureStages; ++stage) {
    g_bound[stage] = nullptr;
    g_boundKnown[stage] = false;
  }
  // Unknown again, so the first use after this selects its stage anew.
  g_activeStage = -1;
}
