// JPEG decoding through libjpeg from a bounded memory source. libjpeg's errors return to the decoder
// through a jump instead of ending the process.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "graphics/Graphics_Image.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "platform/MemoryManager.h"

namespace {

// The largest number of scans a progressive file may hold: real files use about a dozen, hostile ones
// use thousands to make a small file slow.
constexpr int kScanLimit = 256;

struct JPEGErrorManager {
  jpeg_error_mgr standard;
  jmp_buf jump;
};

// The in-memory source: what is left of the caller's data, then an end-of-image marker once it runs out.
struct JPEGMemorySource {
  jpeg_source_mgr manager;
  bool ranOut;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// The data has run out: the decoder sees an end-of-image marker and the decode is refused afterwards.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<JPEGMemorySource*>(cinfo->src);
  source->ranOut = true;
  source->manager.next_input_byte = kEndOfImage;
  source->manager.bytes_in_buffer = sizeof(kEndOfImage);
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = cinfo->src;
  if (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
    FillInputBuffer(cinfo);  // a skip past the end: the data is truncated
    return;
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= size_t(count);
}

void JPEG_MemorySource(j_decompress_ptr cinfo, const uint8_t* data, int32_t length) {
  if (!cinfo->src) {
    cinfo->src = static_cast<jpeg_source_mgr*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JPEGMemorySource)));
  }
  auto* source = reinterpret_cast<JPEGMemorySource*>(cinfo->src);
  source->ranOut = false;
  source->manager.init_source = InitSource;
  source->manager.fill_input_buffer = FillInputBuffer;
  source->manager.skip_input_data = SkipInputData;
  source->manager.resync_to_restart = jpeg_resync_to_restart;
  source->manager.term_source = TermSource;
  source->manager.next_input_byte = data;
  source->manager.bytes_in_buffer = size_t(length);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JPEGErrorManager*>(cinfo->err);
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  GR_Console_Printf("JPEG error: %s\n", message);
  longjmp(errors->jump, 1);
}

// Warnings are not printed: libjpeg reports damaged data it can step over through them.
void OutputMessage(j_common_ptr) {}

// Compressed data that ends before the image does is not stepped over (libjpeg would fill the rest
// with grey): the decode is refused at once.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && (cinfo->err->msg_code == JWRN_HIT_MARKER || cinfo->err->msg_code == JWRN_JPEG_EOF))
    (*cinfo->err->error_exit)(cinfo);
  if (level < 0) cinfo->err->num_warnings++;
}

// Huffman-coded data spends at least one bit on every 8 x 8 block of the first component, so a file
// too short for the image's blocks is truncated (arithmetic coding has no such floor).
bool LongEnoughFor(const jpeg_decompress_struct& cinfo, int32_t length) {
  if (cinfo.arith_code) return true;
  const uint64_t blocks = (uint64_t(cinfo.image_width) + 7) / 8 * ((uint64_t(cinfo.image_height) + 7) / 8);
  return blocks <= uint64_t(length) * 8;
}

// The working memory libjpeg may use beyond the image itself (a progressive file keeps the whole
// image's coefficients).
constexpr long kWorkingMemory = long(64) << 20;

void LimitScans(j_common_ptr common) {
  auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
  if (cinfo->is_decompressor && cinfo->input_scan_number > kScanLimit) {
    cinfo->err->msg_code = JERR_BAD_PROGRESSION;
    (*cinfo->err->error_exit)(common);
  }
}

bool SideAllowed(long side) { return side >= 1 && side <= PNG_GetSizeLimit(); }

// The decode proper; anything libjpeg raises jumps back here and the caller cleans up.
uint8_t* Decode(jpeg_decompress_struct* cinfo, JPEGErrorManager* errors, JSAMPLE** row, uint8_t** pixels,
                const uint8_t* data, int32_t length, int* width, int* height) {
  if (setjmp(errors->jump)) return nullptr;
  jpeg_create_decompress(cinfo);
  jpeg_progress_mgr* progress = static_cast<jpeg_progress_mgr*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpeg_progress_mgr)));
  progress->progress_monitor = LimitScans;
  cinfo->progress = progress;
  JPEG_MemorySource(cinfo, data, length);
  int status;
  do {
    status = jpeg_read_header(cinfo, FALSE);
  } while (status == JPEG_HEADER_TABLES_ONLY);
  if (status != JPEG_HEADER_OK) return nullptr;
  if (!SideAllowed(long(cinfo->image_width)) || !SideAllowed(long(cinfo->image_height))) return nullptr;
  if (!LongEnoughFor(*cinfo, length)) {
    GR_Console_Printf("JPEG error: the data ends before the %u x %u image does\n", cinfo->image_width,
                      cinfo->image_height);
    return nullptr;
  }
  cinfo->mem->max_memory_to_use = long(cinfo->image_width) * long(cinfo->image_height) * 4 + kWorkingMemory;
  jpeg_start_decompress(cinfo);
  const int w = int(cinfo->output_width), h = int(cinfo->output_height), components = cinfo->output_components;
  if (!SideAllowed(w) || !SideAllowed(h) || components < 1 || components > 4) return nullptr;
  *row = static_cast<JSAMPLE*>(MEM_ALLOC(uint32_t(w) * uint32_t(components), true));
  // Zero-filled: pixels of a component count other than 1, 3 or 4 stay 0.
  *pixels = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(w) * uint32_t(h) * 4u, true));
  if (!*row || !*pixels) return nullptr;
  while (cinfo->output_scanline < cinfo->output_height) {
    uint8_t* out = *pixels + size_t(cinfo->output_scanline) * size_t(w) * 4;
    JSAMPROW rows[1] = {*row};
    if (jpeg_read_scanlines(cinfo, rows, 1) != 1) return nullptr;
    const JSAMPLE* in = *row;
    for (int x = 0; x < w; ++x, out += 4, in += components) {
      switch (components) {
        case 1:
          out[0] = out[1] = out[2] = in[0];
          out[3] = 255;
          break;
        case 3:
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
          out[3] = 255;
          break;
        case 4:
          std::memcpy(out, in, 4);
          break;
        default:
          break;
      }
    }
  }
  jpeg_finish_decompress(cinfo);
  if (reinterpret_cast<JPEGMemorySource*>(cinfo->src)->ranOut) return nullptr;
  *width = w;
  *height = h;
  return *pixels;
}

}  // namespace

bool JPEG_IsJPEG(const uint8_t* data, int32_t length) {
  return data && length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

uint8_t* JPEG_Decode(const uint8_t* data, int32_t length, int* width, int* height) {
  if (!data || length < 4) return nullptr;
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof(cinfo));
  JPEGErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = ErrorExit;
  errors.standard.output_message = OutputMessage;
  errors.standard.emit_message = EmitMessage;
  // Kept outside the jump's frame so that a jump leaves them readable for the clean-up.
  JSAMPLE* row = nullptr;
  uint8_t* pixels = nullptr;
  uint8_t* result = Decode(&cinfo, &errors, &row, &pixels, data, length, width, height);
  jpeg_destroy_decompress(&cinfo);
  if (row) MEM_FREE(row);
  if (!result && pixels) MEM_FREE(pixels);
  return result;
}
