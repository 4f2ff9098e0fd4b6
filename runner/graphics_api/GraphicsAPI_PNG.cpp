// PNG reading through libpng from a bounded memory source.
#include "graphics_api/GraphicsAPI_PNG.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"

namespace {
int32_t g_textureGlobalScale = 1;
}
const int32_t& TextureGlobalScale = g_textureGlobalScale;
void GR_Texture_SetGlobalScale(int32_t scale) { g_textureGlobalScale = scale; }

namespace {

constexpr int kPackedSideLimit = 8192;  // 13 bits of a texture record's packed size
int g_sizeLimit = kPackedSideLimit;

// The most the library may allocate for one chunk other than image data, and the most ancillary
// chunks it keeps: a small file cannot make it allocate for a length it merely declares.
constexpr png_alloc_size_t kChunkMemoryLimit = png_alloc_size_t(4) << 20;
constexpr png_uint_32 kChunkCacheLimit = 64;
// Ancillary chunks the reading never uses: skipped unread, like every chunk the library does not know.
const png_byte kSkippedChunks[] =
    "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0hIST\0pCAL\0sCAL\0sBIT\0sRGB\0cHRM\0gAMA\0bKGD\0oFFs\0pHYs\0tIME";
// Must equal the number of names in the table above. Each name takes five bytes, four letters and
// a terminator, the last terminator coming from the string literal itself.
constexpr int kSkippedChunkCount = 17;

// The decoder state: at most one exists.
struct PNGReadState {
  uint8_t error = 0;
  // Borrowed from the caller and read only during the decode; releasing the state does not free
  // it.
  const uint8_t* data = nullptr;
  int32_t length = 0;
  int32_t width = 0;
  int32_t height = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop endInfo = nullptr;
  // Owned by the state, as is the row table, whose entries point into this block.
  uint8_t* pixels = nullptr;
  png_bytep* rows = nullptr;
};

// Set only after a decode has succeeded, so a failed one never leaves a half-filled state here.
PNGReadState* g_state = nullptr;

// The read source behind libpng's I/O pointer; the position starts past the signature.
struct PNGMemorySource {
  const uint8_t* data;
  size_t length;
  size_t position;
};

// Clears the pointers after destroying, so a second call is harmless. That matters because ReadPNG
// calls this on success and failure alike, and ReleaseState calls it again.
void DestroyStructs(PNGReadState* state) {
  if (state->png) {
    png_destroy_read_struct(&state->png, state->info ? &state->info : nullptr,
                            state->endInfo ? &state->endInfo : nullptr);
  }
  state->png = nullptr;
  state->info = nullptr;
  state->endInfo = nullptr;
}

// Ends with delete, so it takes heap states only; PNG_ReadHeader keeps its state on the stack and
// calls DestroyStructs instead.
void ReleaseState(PNGReadState* state) {
  DestroyStructs(state);
  if (state->pixels) MEM_FREE(state->pixels);
  if (state->rows) MEM_FREE(state->rows);
  delete state;
}

// The length test comes before the eight bytes are compared. It also rules out negative lengths,
// which the callers later convert to size_t.
bool HasSignature(const uint8_t* data, int32_t length) { return data && length >= 8 && png_sig_cmp(data, 0, 8) == 0; }

}  // namespace

// Copies what libpng asks for from the memory source; asking past the end of the data is a libpng error.
static void ReadPNGFromMemory(png_structp png, png_bytep destination, png_size_t count) {
  auto* source = static_cast<PNGMemorySource*>(png_get_io_ptr(png));
  // Comparing with the remaining bytes avoids adding position and count, a sum that could wrap.
  // png_error does not return, so the copy is never reached with too large a count.
  if (source->position > source->length || count > source->length - source->position) {
    png_error(png, "PNG data ends early");
  }
  std::memcpy(destination, source->data + source->position, count);
  source->position += count;
}

// libpng's reports go to the engine console with libpng's own wording; an error returns to the set-up's
// jump point, never ends the process.
static void ReportPNGError(png_structp png, png_const_charp message) {
  GR_Console_Printf("libpng error: %s\n", message);
  // A libpng error handler must not return to the library, hence the jump.
  png_longjmp(png, 1);
}

static void ReportPNGWarning(png_structp, png_const_charp message) {
  GR_Console_Printf("libpng warning: %s\n", message);
}

// Creates the three libpng structures of a state; false when one cannot be made.
static bool CreateStructs(PNGReadState* state) {
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ReportPNGError, ReportPNGWarning);
  if (!state->png) return false;
  state->info = png_create_info_struct(state->png);
  if (state->info) state->endInfo = png_create_info_struct(state->png);
  // One test covers both info structures; the second is not attempted when the first fails, and
  // DestroyStructs handles whichever exist.
  if (!state->info || !state->endInfo) {
    DestroyStructs(state);
    return false;
  }
  // A side above the limit makes the header read fail, before any pixel memory is requested. The
  // limit is taken here, so a change applies from the next read on.
  png_set_user_limits(state->png, static_cast<png_uint_32>(g_sizeLimit), static_cast<png_uint_32>(g_sizeLimit));
  png_set_chunk_malloc_max(state->png, kChunkMemoryLimit);
  png_set_chunk_cache_max(state->png, kChunkCacheLimit);
  // A count of 0 sets the rule for chunks libpng does not recognise; the next call extends it to
  // the listed ones it would otherwise process. The transparency chunk is absent from that list
  // because ReadPNG asks for it.
  png_set_keep_unknown_chunks(state->png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(state->png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
  return true;
}

// Reads the header and the whole image into a fresh state; false (error flag set) after a failure.
static bool ReadPNG(PNGReadState* state) {
  if (!HasSignature(state->data, state->length)) {
    GR_Console_Printf("Not a PNG");
    GR_Console_Printf("ReadPNG :: a PNG error occured");
    state->error = 1;
    return false;
  }
  if (!CreateStructs(state)) {
    GR_Console_Printf("ReadPNG :: a PNG error occured");
    state->error = 1;
    return false;
  }
  // Starts at 8 to match png_set_sig_bytes below; the two values must change together. It lives on
  // the stack, so the libpng structures have to be destroyed before this method returns.
  PNGMemorySource source{state->data, static_cast<size_t>(state->length), 8};
  // Every libpng error below arrives here as a second return of setjmp. Pixels and rows allocated
  // by then stay in the state, and DecodePNGImage frees them through ReleaseState.
  if (setjmp(png_jmpbuf(state->png))) {
    DestroyStructs(state);
    GR_Console_Printf("ReadPNG :: a PNG error occured");
    state->error = 1;
    return false;
  }
  png_set_read_fn(state->png, &source, ReadPNGFromMemory);
  png_set_sig_bytes(state->png, 8);
  png_read_info(state->png, state->info);

  const int bitDepth = png_get_bit_depth(state->png, state->info);
  const int colourType = png_get_color_type(state->png, state->info);
  bool paletteAlpha = false;
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_bytep trans = nullptr;
    int transCount = 0;
    png_color_16p transColour = nullptr;
    // Decides where a palette image's alpha comes from: its own transparency entries, or the
    // opaque filler added below.
    paletteAlpha = png_get_tRNS(state->png, state->info, &trans, &transCount, &transColour) != 0 && transCount > 0;
  }
  // Every image becomes 8 bits a sample, four samples a pixel.
  if (bitDepth == 16) png_set_strip_16(state->png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(state->png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(state->png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_RGB ||
      (colourType == PNG_COLOR_TYPE_PALETTE && !paletteAlpha)) {
    // Types without alpha get 255 after the colour bytes, which brings every pixel to four
    // samples.
    png_set_add_alpha(state->png, 0xFF, PNG_FILLER_AFTER);
  }
  png_uint_32 width = 0, height = 0;
  int depth = 0, type = 0;
  png_get_IHDR(state->png, state->info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
  state->width = static_cast<int32_t>(width);
  state->height = static_cast<int32_t>(height);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(state->png);
  png_set_interlace_handling(state->png);
  // Must follow all the transformation calls, since the row size read next has to describe the
  // converted pixels and not the stored ones.
  png_read_update_info(state->png, state->info);
  const size_t rowBytes = png_get_rowbytes(state->png, state->info);
  // Confirms that the conversions gave four bytes a pixel: a width of 100 must give 400. The row
  // pointers and the halving step rely on rows without gaps.
  if (width == 0 || height == 0 || rowBytes != size_t{width} * 4) png_error(state->png, "unexpected row size");

  // The 32-bit size cannot overflow while both sides are limited to 8192: 8192 * 8192 * 4 is
  // 268,435,456.
  state->pixels = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(rowBytes * height), false));
  state->rows = static_cast<png_bytep*>(MEM_ALLOC(static_cast<uint32_t>(sizeof(png_bytep) * height), false));
  // Raised as a libpng error so that it takes the same clean-up path, including when only one of
  // the two blocks was obtained.
  if (!state->pixels || !state->rows) png_error(state->png, "out of memory");
  for (png_uint_32 i = 0; i < height; ++i) state->rows[i] = state->pixels + size_t{i} * rowBytes;
  png_read_image(state->png, state->rows);
  DestroyStructs(state);
  return true;
}

bool PNG_ReadHeader(const uint8_t* data, int32_t length, int* width, int* height) {
  if (!HasSignature(data, length)) {
    GR_Console_Printf("Not a PNG");
    GR_Console_Printf("getTextureInfo :: a PNG error occured");
    return false;
  }
  PNGReadState state;
  if (!CreateStructs(&state)) {
    GR_Console_Printf("getTextureInfo :: a PNG error occured");
    return false;
  }
  PNGMemorySource source{data, static_cast<size_t>(length), 8};
  // Same arrangement as in ReadPNG. The outputs are written only after success, so a failure
  // leaves them as they were.
  if (setjmp(png_jmpbuf(state.png))) {
    DestroyStructs(&state);
    GR_Console_Printf("getTextureInfo :: a PNG error occured");
    return false;
  }
  png_set_read_fn(state.png, &source, ReadPNGFromMemory);
  png_set_sig_bytes(state.png, 8);
  // Stops before the image data, so a true answer vouches for the header and not for the pixels.
  png_read_info(state.png, state.info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0;
  png_get_IHDR(state.png, state.info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
  DestroyStructs(&state);
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

bool getTextureInfo(TextureRecord* record) {
  int width = 0, height = 0;
  if (!record || !PNG_ReadHeader(record->source, static_cast<int32_t>(record->sourceSize), &width, &height))
    return false;
  // Checked again here because the record's packed size sets its own bound; the record is not
  // touched until both sides have passed.
  if (width < 1 || height < 1 || width > kPackedSideLimit || height > kPackedSideLimit) {
    GR_Console_Printf("getTextureInfo :: a PNG error occured");
    return false;
  }
  record->SetSize(width, height);
  record->format = kTextureFormatRGBA;
  return true;
}

uint8_t* DecodePNGImage(const uint8_t* data, int32_t length, int* width, int* height, bool scale) {
  const int32_t s = scale ? g_textureGlobalScale : 1;
  // An image still held belongs to an earlier decode: release it rather than answer it for this data.
  FreePNGImage();
  auto* state = new PNGReadState;
  state->data = data;
  state->length = length;
  if (!ReadPNG(state)) {
    // This state was never installed in g_state, so it has to be freed here, together with any
    // partly read pixels.
    ReleaseState(state);
    *width = -1;
    *height = -1;
    return nullptr;
  }
  g_state = state;
  if (s >= 2) {
    int32_t k = s;
    // Halves once per factor of two: scale 4 takes 100 x 50 to 50 x 25 and then 25 x 12. It stops
    // early once a side is below 2, so a 16 x 1 image keeps its size.
    do {
      if (state->width < 2 || state->height < 2) break;
      // Shrinks within the same block, which keeps its original allocation; only the first width *
      // height * 4 bytes count afterwards.
      HalfTextureRGBA(state->width / 2, state->height / 2, state->pixels, state->width, state->height, state->pixels);
      state->width /= 2;
      state->height /= 2;
      k >>= 1;
    } while (k > 1);
  }
  *width = state->width;
  *height = state->height;
  return state->pixels;
}

// Ends the life of the pointer DecodePNGImage returned, so the pixels must be copied or uploaded
// before this call or the next decode.
void FreePNGImage() {
  if (!g_state) return;
  ReleaseState(g_state);
  g_state = nullptr;
}

bool PNG_ImageHeld() { return g_state != nullptr; }

void HalfTextureRGBA(int destWidth, int destHeight, uint8_t* dest, int srcWidth, int srcHeight, const uint8_t* src) {
  if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
  // Source step per destination row in 16.16 fixed point. From 5 rows to 2 the step is 163840,
  // that is 2.5, so the destination rows start at source rows 0 and 2.
  const int64_t ystep = (int64_t{srcHeight} << 16) / destHeight;
  const int64_t xstep = (int64_t{srcWidth} << 16) / destWidth;
  uint8_t* out = dest;
  for (int i = 0; i < destHeight; ++i) {
    const int r = static_cast<int>((i * ystep) >> 16);
    const int r1 = r + 1 < srcHeight ? r + 1 : srcHeight - 1;
    for (int j = 0; j < destWidth; ++j) {
      const int c = static_cast<int>((j * xstep) >> 16);
      const int c1 = c + 1 < srcWidth ? c + 1 : srcWidth - 1;
      const uint8_t* p00 = src + (size_t(r) * srcWidth + c) * 4;
      const uint8_t* p01 = src + (size_t(r) * srcWidth + c1) * 4;
      const uint8_t* p10 = src + (size_t(r1) * srcWidth + c) * 4;
      const uint8_t* p11 = src + (size_t(r1) * srcWidth + c1) * 4;
      uint8_t pixel[4];
      // The sum of four bytes is formed as an int, at most 1020, and the shift rounds down: 255,
      // 255, 255 and 254 give 254.
      for (int b = 0; b < 4; ++b) pixel[b] = static_cast<uint8_t>((p00[b] + p01[b] + p10[b] + p11[b]) >> 2);
      std::memcpy(out, pixel, 4);
      // When halving in place, the write position never overtakes the source pixel being read, so
      // no unread input is lost.
      out += 4;
    }
  }
}

void PNG_SetSizeLimit(int limit) {
  // Clamps instead of refusing: 0 becomes 1 and 10000 becomes 8192. The upper bound also keeps the
  // 32-bit allocation size in ReadPNG within range.
  g_sizeLimit = limit < 1 ? 1 : (limit > kPackedSideLimit ? kPackedSideLimit : limit);
}

int PNG_GetSizeLimit() { return g_sizeLimit; }
