// The background record: reset, the "BGND" record reader, copies and the texture.
#include "background/Background_Class.h"

#include <cstring>

#include "graphics/Graphics_Bitmap32.h"
#include "platform/MemoryManager.h"
#include "bytes/Bytes_Reader.h"
#include "base/Base_Flags.h"
#include "sprite/Sprite_Class.h"
#include "graphics/Graphics_TPage.h"

// Holds one background's image either as a page entry that it only points to, or as a bitmap it
// owns with a texture built from it. Loading and copying both start from Reset, so no old state
// survives into the new contents. Texture changes go through InitTexture and FreeTexture, which
// keep −1 as the mark for no texture.
CBackground::~CBackground() { Reset(); }

void CBackground::Reset() {
  bitmap.reset();
  FreeTexture();
  width = height = 0;
  transparent = smooth = preload = false;
  pageEntry = nullptr;
  tileWidth = tileHeight = tileBorderX = tileBorderY = tileColumns = framesPerTile = tileCount = 0;
  frameLength = 0;
  MEM_FREE(tileFrames);
  tileFrames = nullptr;
}

bool CBackground::LoadFromChunk(ChunkReader& r) {
  Reset();
  const GameImage& image = r.Image();
  r.U32();  // the name: the table reads it
  transparent = r.U32() != 0;
  smooth = r.U32() != 0;
  preload = r.U32() != 0;
  const uint32_t entryOffset = r.U32();
  const int32_t version = r.I32();
  if (!r.Ok()) return false;
  if (!TPage_EntryAt(image, entryOffset, &pageEntry)) return false;
  // The lookup can succeed with a null entry, which gives a background of size 0 x 0.
  width = pageEntry ? pageEntry->frameWidth : 0;
  height = pageEntry ? pageEntry->frameHeight : 0;
  // Without the tile part the load is complete here, and the tile fields keep the zeros from
  // Reset.
  if (!SecondGeneration || version < 2) return true;
  tileWidth = r.I32();
  tileHeight = r.I32();
  tileBorderX = r.I32();
  tileBorderY = r.I32();
  tileColumns = r.I32();
  framesPerTile = r.I32();
  tileCount = r.I32();
  // This value is skipped, but it must be read so that frameLength comes from the right place.
  r.U32();
  frameLength = r.I64();
  // Negative counts must go before the casts below, which would turn −1 into a huge unsigned
  // number.
  if (!r.Ok() || framesPerTile < 0 || tileCount < 0) return false;
  const uint64_t entries = uint64_t(framesPerTile) * uint64_t(tileCount);
  // Dividing avoids an overflow: 3 x 10 = 30 entries need 120 bytes, and with 119 left 119 / 4 =
  // 29 refuses them.
  if (entries > r.Remaining() / 4) return false;
  // The table is copied: the record may lie at any byte offset of the file.
  if (entries > 0) {
    tileFrames = static_cast<uint32_t*>(MEM_ALLOC(size_t(entries) * 4, false));
    std::memcpy(tileFrames, r.Pointer(), size_t(entries) * 4);
  }
  return true;
}

void CBackground::Assign(const CBackground& other) {
  // Reset would destroy the source if both were the same object.
  if (&other == this) return;
  Reset();
  width = other.width;
  height = other.height;
  transparent = other.transparent;
  smooth = other.smooth;
  preload = other.preload;
  pageEntry = other.pageEntry;
  if (other.bitmap) bitmap.reset(CBitmap32::Copy(*other.bitmap));
  InitTexture();
}

void CBackground::SetBitmap(std::unique_ptr<CBitmap32> b) {
  bitmap = std::move(b);
  // Drawing prefers a page entry, so a kept one would hide the new pixels.
  pageEntry = nullptr;
  InitTexture();
}

void CBackground::InitTexture() {
  FreeTexture();
  texture = bitmap ? GR_Texture_Create_From_Bitmap32(bitmap.get()) : -1;
}

void CBackground::FreeTexture() {
  if (texture >= 0) GR_Texture_Free(texture);
  texture = -1;
}
