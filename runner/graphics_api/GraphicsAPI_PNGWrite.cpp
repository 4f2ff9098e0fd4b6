// PNG writing through libpng into memory, then one whole-file write into the save area.
#include "graphics_api/GraphicsAPI_PNGWrite.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "buffer/Buffer_SaveArea.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "platform/MemoryManager.h"

namespace {

// The bytes libpng writes, in a block of the memory manager.
struct Sink {
  uint8_t* data;
  size_t size;
  size_t capacity;
};

void WriteBytes(png_structp png, png_bytep bytes, png_size_t count) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (count > SIZE_MAX - sink->size) png_error(png, "image too large");
  if (sink->size + count > sink->capacity) {
    size_t capacity = sink->capacity ? sink->capacity : 4096;
    while (capacity < sink->size + count) capacity *= 2;
    if (capacity > UINT32_MAX) png_error(png, "image too large");
    void* grown = MEM_REALLOC(sink->data, static_cast<uint32_t>(capacity));
    if (!grown) png_error(png, "out of memory");
    sink->data = static_cast<uint8_t*>(grown);
    sink->capacity = capacity;
  }
  std::memcpy(sink->data + sink->size, bytes, count);
  sink->size += count;
}

void FlushBytes(png_structp) {}

// The stages of the encoder, each with the message printed when libpng fails inside it.
enum Stage { kInitIO, kHeader, kBytes, kEnd };
const char* const kStageMessages[] = {
    "[write_png_file] Error during init_io\n",
    "[write_png_file] Error during writing header\n",
    "[write_png_file] Error during writing bytes",
    "[write_png_file] Error during end of write",
};

// libpng's error recovery long-jumps back here, so this function keeps no object with a destructor.
bool EncodeInto(const uint8_t* pixels, int32_t width, int32_t height, Sink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    GR_Console_Printf("[write_png_file] png_create_write_struct failed\n");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    GR_Console_Printf("[write_png_file] png_create_info_struct failed\n");
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_bytep* volatile rows = nullptr;
  volatile int stage = kInitIO;
  if (setjmp(png_jmpbuf(png))) {
    GR_Console_Printf("%s", kStageMessages[stage]);
    MEM_FREE(rows);
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, WriteBytes, FlushBytes);
  stage = kHeader;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  stage = kBytes;
  rows = static_cast<png_bytep*>(MEM_ALLOC(static_cast<uint32_t>(sizeof(png_bytep) * size_t(height)), false));
  if (!rows) png_error(png, "out of memory");
  for (int32_t i = 0; i < height; ++i) rows[i] = const_cast<png_bytep>(pixels + size_t(i) * size_t(width) * 4);
  png_write_image(png, rows);
  stage = kEnd;
  png_write_end(png, nullptr);
  MEM_FREE(rows);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool PNG_Encode(const uint8_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>* out) {
  if (out) out->clear();
  if (!pixels || !out || width <= 0 || height <= 0) return false;
  Sink sink{nullptr, 0, 0};
  const bool ok = EncodeInto(pixels, width, height, &sink);
  if (ok) out->assign(sink.data, sink.data + sink.size);
  MEM_FREE(sink.data);
  return ok;
}

bool write_png_file(const char* fileName, const uint8_t* pixels, int32_t width, int32_t height) {
  if (!pixels) return false;  // no image to read rows from
  // A file that cannot be opened answers false without a message; the folders are made first.
  const std::string path = LoadSave_SavePath(fileName);
  LoadSaveWriter file(false);
  if (path.empty() || !file.Open(path)) return false;
  // The encoder's failures (a width or height of 0 fails with its header) say so on the console.
  // The bytes replace the file only once they are all written: a failure leaves the old file.
  Sink sink{nullptr, 0, 0};
  const bool encoded = EncodeInto(pixels, width, height, &sink);
  const bool written = encoded && file.Write(sink.data, static_cast<int64_t>(sink.size)) && file.Commit();
  MEM_FREE(sink.data);
  return written;
}
