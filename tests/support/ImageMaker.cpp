// JPEG, GIF and bitmap files made by the tests.
#include "support/ImageMaker.h"

#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

namespace imagemaker {

// Builds JPEG, GIF and BMP files in memory and returns their bytes. JPEG and GIF hand rows to
// libjpeg and giflib, while BMP lays out the header and padded rows itself through Put16 and
// Put32. Rows are taken by offset from the caller's vectors, so samples, indices and rows must
// cover the full width and height.
std::vector<uint8_t> JPEG(int width, int height, int components, const std::vector<uint8_t>& samples, int quality,
                          bool progressive) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates one itself and sets out and size when compression
  // finishes.
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_UNKNOWN;
  // Reads in_color_space, so it comes after that is set and before the quality and sampling
  // changes, which it would overwrite.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  for (int i = 0; i < cinfo.num_components; ++i) {
    // The defaults for RGB input halve the chroma resolution; factors of 1 keep every component at
    // full size.
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop. At width 5 with 3
  // components, scanline 2 starts at sample 30.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(samples.data() + size_t(cinfo.next_scanline) * size_t(width) * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> file(out, out + size);
  jpeg_destroy_compress(&cinfo);
  // Destroying the compressor does not free the memory destination's buffer; that is left to the
  // caller.
  std::free(out);
  return file;
}

namespace {

int WriteToVector(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  // Returning the full count tells giflib that the write succeeded.
  return count;
}

ColorMapObject* MakeMap(const std::vector<uint8_t>& rgb) {
  if (rgb.empty()) return nullptr;
  const int count = int(rgb.size() / 3);
  ColorMapObject* map = GifMakeMapObject(count, nullptr);
  // giflib returns null for a count that is not a power of two, such as 3 colours.
  if (!map) throw std::runtime_error("GIF colour maps hold a power of two of colours");
  for (int i = 0; i < count; ++i) map->Colors[i] = {rgb[size_t(i) * 3], rgb[size_t(i) * 3 + 1], rgb[size_t(i) * 3 + 2]};
  return map;
}

}  // namespace

std::vector<uint8_t> GIF(const GIFLayout& layout) {
  std::vector<uint8_t> file;
  int error = 0;
  GifFileType* gif = EGifOpen(&file, WriteToVector, &error);
  // Selects GIF89a, the version that has extensions; it must be set before the screen descriptor
  // writes the header.
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MakeMap(layout.globalMap);
  ColorMapObject* local = MakeMap(layout.localMap);
  EGifPutScreenDesc(gif, layout.screenWidth, layout.screenHeight, 8, 0, global);
  if (layout.transparent >= 0) {
    const GifByteType control[4] = {1, 0, 0, GifByteType(layout.transparent)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
  }
  EGifPutImageDesc(gif, layout.left, layout.top, layout.width, layout.height, layout.interlaced, local);
  std::vector<GifPixelType> row(size_t(layout.width));
  auto putRow = [&](int y) {
    // EGifPutLine takes a writable row, so it gets a copy and the layout's indices stay untouched.
    std::memcpy(row.data(), layout.indices.data() + size_t(y) * size_t(layout.width), row.size());
    EGifPutLine(gif, row.data(), layout.width);
  };
  for (int frame = 0; frame < layout.frames; ++frame) {
    // The first image's descriptor is already written above, before the loop.
    if (frame > 0)
      EGifPutImageDesc(gif, layout.left, layout.top, layout.width, layout.height, layout.interlaced, local);
    if (layout.interlaced) {
      // Interlaced rows go out in four passes: for height 10 they are 0, 8, then 4, then 2, 6,
      // then 1, 3, 5, 7, 9.
      static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < layout.height; y += kStep[pass]) putRow(y);
      }
    } else {
      for (int y = 0; y < layout.height; ++y) putRow(y);
    }
  }
  EGifCloseFile(gif, &error);
  // giflib keeps its own copies of the maps, so these are still ours to free; null is accepted.
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return file;
}

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  // BMP fields are little-endian: 0x1234 is stored as 34 12.
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  Put16(out, at, v);
  Put16(out, at + 2, v >> 16);
}

}  // namespace

std::vector<uint8_t> BMP(int bits, int width, int height, const std::vector<uint8_t>& rows,
                         const std::vector<uint8_t>& palette) {
  const int rows_ = height < 0 ? -height : height;
  const size_t stored = bits == 15 ? 16 : size_t(bits);  // 15-bit pixels take two bytes
  const size_t packed = (size_t(width) * stored + 7) / 8;
  // Rounds each row up to whole 32-bit words: 5 pixels at 24 bits are 15 packed bytes and a stride
  // of 16.
  const size_t stride = (size_t(width) * stored + 31) / 32 * 4;
  const size_t offset = 54 + palette.size();
  std::vector<uint8_t> out(offset + stride * size_t(rows_), 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, uint32_t(out.size()));
  Put32(out, 10, uint32_t(offset));
  Put32(out, 14, 40);
  Put32(out, 18, uint32_t(width));
  Put32(out, 22, uint32_t(height));
  Put16(out, 26, 1);
  Put16(out, 28, uint32_t(bits));
  Put32(out, 46, uint32_t(palette.size() / 4));
  if (!palette.empty()) std::memcpy(out.data() + 54, palette.data(), palette.size());
  for (int y = 0; y < rows_; ++y) {
    // This is a row position, not the bit count of the same name above. With height 3, input row 0
    // goes to position 2; with height -3 it stays at 0.
    const int stored = height < 0 ? y : rows_ - 1 - y;
    std::memcpy(out.data() + offset + size_t(stored) * stride, rows.data() + size_t(y) * packed, packed);
  }
  return out;
}

}  // namespace imagemaker
