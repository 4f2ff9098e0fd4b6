// GIF decoding through giflib from a bounded memory source: the first image of the file on its logical
// screen, from a file read whole. Records are read one by one so that every size is checked before
// anything is allocated.
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "graphics/Graphics_Image.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "platform/MemoryManager.h"

namespace {

struct GIFMemoryCursor {
  const uint8_t* data;
  size_t length;
  size_t position;
};

// Copies up to count bytes from the memory cursor; fewer (down to none) at the end of the data.
int GIF_ReadMemory(GifFileType* gif, GifByteType* destination, int count) {
  auto* cursor = static_cast<GIFMemoryCursor*>(gif->UserData);
  if (count <= 0) return 0;
  size_t n = size_t(count);
  if (n > cursor->length - cursor->position) n = cursor->length - cursor->position;
  std::memcpy(destination, cursor->data + cursor->position, n);
  cursor->position += n;
  return int(n);
}

bool SideAllowed(int side) { return side >= 1 && side <= PNG_GetSizeLimit(); }

// Whether the data left can hold a frame of that many pixels: an LZW code takes at least three bits
// and gives at most 4096 pixels, so a short file cannot make a large frame (and its blocks are not
// allocated).
bool DataCanHold(const GIFMemoryCursor& cursor, uint64_t pixels) {
  const uint64_t codes = (uint64_t(cursor.length - cursor.position) * 8 + 2) / 3;
  return pixels <= codes * 4096;
}

// Reads the extension blocks of one record; a graphic-control block with its transparency bit set gives
// the transparent index.
bool ReadExtension(GifFileType* gif, int* transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  while (block) {
    if (code == GRAPHICS_EXT_FUNC_CODE && block[0] == 4 && (block[1] & 1)) transparent[0] = block[4];
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  }
  return true;
}

// Reads the raster of the image whose descriptor was just read into raster (width x height indices,
// rows in display order).
bool ReadRaster(GifFileType* gif, GifByteType* raster, int width, int height) {
  if (gif->Image.Interlace) {
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = kStart[pass]; y < height; y += kStep[pass]) {
        if (DGifGetLine(gif, raster + size_t(y) * size_t(width), width) != GIF_OK) return false;
      }
    }
    return true;
  }
  for (int y = 0; y < height; ++y) {
    if (DGifGetLine(gif, raster + size_t(y) * size_t(width), width) != GIF_OK) return false;
  }
  return true;
}

// The pixels of the first image placed on the screen; null when the file is damaged.
uint8_t* DecodeFirstImage(GifFileType* gif, int* width, int* height) {
  const int screenWidth = gif->SWidth, screenHeight = gif->SHeight;
  if (!SideAllowed(screenWidth) || !SideAllowed(screenHeight)) return nullptr;
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return nullptr;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif, &transparent)) return nullptr;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return nullptr;  // the file ends, or a record giflib does not know
    if (DGifGetImageDesc(gif) != GIF_OK) return nullptr;
    const GifImageDesc& frame = gif->Image;
    if (frame.Left < 0 || frame.Top < 0 || frame.Width < 1 || frame.Height < 1 ||
        frame.Width > screenWidth - frame.Left || frame.Height > screenHeight - frame.Top) {
      return nullptr;
    }
    // A local map serves its own image in place of the global one.
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount < 1 || map->ColorCount > 256) return nullptr;
    const int w = frame.Width, h = frame.Height, left = frame.Left, top = frame.Top;
    if (!DataCanHold(*static_cast<GIFMemoryCursor*>(gif->UserData), uint64_t(w) * uint64_t(h))) return nullptr;
    auto* raster = static_cast<GifByteType*>(MEM_ALLOC(uint32_t(w) * uint32_t(h), true));
    if (!ReadRaster(gif, raster, w, h)) {
      MEM_FREE(raster);
      return nullptr;
    }
    auto* pixels = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(screenWidth) * uint32_t(screenHeight) * 4u, true));
    for (int y = 0; y < h; ++y) {
      const GifByteType* in = raster + size_t(y) * size_t(w);
      uint8_t* out = pixels + (size_t(top + y) * size_t(screenWidth) + size_t(left)) * 4;
      for (int x = 0; x < w; ++x, out += 4) {
        const int index = in[x];
        if (index >= map->ColorCount) continue;  // outside the colour map: left transparent
        out[0] = map->Colors[index].Red;
        out[1] = map->Colors[index].Green;
        out[2] = map->Colors[index].Blue;
        out[3] = index == transparent ? 0 : 255;
      }
    }
    MEM_FREE(raster);
    *width = screenWidth;
    *height = screenHeight;
    return pixels;
  }
}

// Reads the records after the first image up to the file's trailer: the later images (their rows
// decoded into one row's room and dropped) and extensions. False when one of them is damaged or the
// file ends without its trailer.
bool ReadTheRest(GifFileType* gif) {
  std::vector<GifByteType> row;
  int ignored = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return false;
    if (type == TERMINATE_RECORD_TYPE) return true;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif, &ignored)) return false;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) return false;
    const int w = gif->Image.Width, h = gif->Image.Height;
    if (w < 1 || h < 1 || !DataCanHold(*static_cast<GIFMemoryCursor*>(gif->UserData), uint64_t(w) * uint64_t(h)))
      return false;
    row.resize(size_t(w));
    for (int y = 0; y < h; ++y)
      if (DGifGetLine(gif, row.data(), w) != GIF_OK) return false;
  }
}

}  // namespace

uint8_t* GIF_Decode(const uint8_t* data, int32_t length, int* width, int* height) {
  if (!data || length < 6) return nullptr;
  GIFMemoryCursor cursor{data, size_t(length), 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&cursor, GIF_ReadMemory, &error);
  if (!gif) return nullptr;
  // The whole file is read: a damaged record after the first image fails the decode too.
  int w = 0, h = 0;
  uint8_t* pixels = DecodeFirstImage(gif, &w, &h);
  if (pixels && !ReadTheRest(gif)) {
    MEM_FREE(pixels);
    pixels = nullptr;
  }
  if (pixels) {
    *width = w;
    *height = h;
  }
  DGifCloseFile(gif, &error);
  return pixels;
}
