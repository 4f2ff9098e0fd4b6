// The sprite record: defaults, clearing, the "SPRT" record reader, bounding box and culling radius.
#include "sprite/Sprite_Class.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Base_Truncate.h"
#include "bytes/Bytes_Reader.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_TPage.h"
#include "platform/MemoryManager.h"
#include "base/Base_Flags.h"
#include "sprite/Sprite_Vector.h"
#include "sprite/Sprite_VectorSkeleton.h"

TPageFields TPage_Fields(const KxTPageEntry* entry) {
  if (!entry) return TPageFields{};
  return TPageFields{entry->x,          entry->y,           entry->width,      entry->height,
                     entry->xOffset,    entry->yOffset,     entry->cropWidth,  entry->cropHeight,
                     entry->frameWidth, entry->frameHeight, entry->texturePage};
}

// Offset 0 counts as success with a null entry; false means the whole entry does not fit inside
// the image. The result points into the image's own bytes, so the image must outlive it.
bool TPage_EntryAt(const GameImage& image, uint32_t offset, const KxTPageEntry** out) {
  *out = nullptr;
  if (offset == 0) return true;
  const uint8_t* p = image.At(offset, kTPageEntrySize);
  *out = reinterpret_cast<const KxTPageEntry*>(p);
  return p != nullptr;
}

CSprite::CSprite() = default;

CSprite::~CSprite() { Clear(); }

void CSprite::FreeBitmaps() {
  for (int32_t i = 0; i < bitmaps.count; ++i) delete bitmaps.items[i];
  MEM_FREE(bitmaps.items);
  bitmaps = {};
}

// Takes ownership of the bitmaps but copies the pointer array, which stays the caller's. The old
// bitmaps are deleted first, so the incoming array must not name any the sprite already holds.
void CSprite::AdoptBitmaps(CBitmap32* const* items, int32_t count) {
  FreeBitmaps();
  if (count <= 0) return;
  bitmaps.items = static_cast<CBitmap32**>(MEM_ALLOC(size_t(count) * sizeof(CBitmap32*), true));
  for (int32_t i = 0; i < count; ++i) bitmaps.items[i] = items[i];
  bitmaps.count = count;
}

void CSprite::FreeTextures() {
  for (int32_t i = 0; i < textures.count; ++i)
    if (textures.items[i] >= 0) GR_Texture_Free(textures.items[i]);
  MEM_FREE(textures.items);
  textures = {};
}

// The pointer array belongs to the sprite in every case, but the entries it names are freed only
// under ownsEntries: those read from a chunk lie inside the game image.
void CSprite::FreeEntries() {
  if (ownsEntries && entries)
    for (int32_t i = 0; i < ownedEntryCount; ++i) TPageEntry_Free(const_cast<KxTPageEntry*>(entries[i]));
  MEM_FREE(entries);
  entries = nullptr;
  ownsEntries = false;
  ownedEntryCount = 0;
}

void CSprite::Clear() {
  Sprite_FreeVectorData(this);
  if (skeleton) Sprite_FreeSkeleton(this);
  skeleton = nullptr;
  FreeEntries();
  FreeBitmaps();
  FreeTextures();
  FreeMasks();
  numFrames = 0;
  width = height = 1;
  xOrigin = yOrigin = 0;
  bbox = {};
  bboxMode = 0;
  precise = true;
  transparent = true;
  smooth = false;
  preload = true;
  name = nullptr;
  index = 0;
  kind = SPRITE_KIND_BITMAP;
  payload = nullptr;
  payloadSize = 0;
}

// Clears first, so a sprite can be loaded again. A false return leaves the fields read so far in
// place until the next Clear.
bool CSprite::LoadFromChunk(ChunkReader& r) {
  Clear();
  const GameImage& image = r.Image();
  name = r.Text();  // the table keeps it too; the loaders of the payloads name the sprite by it
  width = r.I32();
  height = r.I32();
  // The record stores the box as left, right, bottom, top, so these reads must keep that order.
  bbox.left = r.I32();
  bbox.right = r.I32();
  bbox.bottom = r.I32();
  bbox.top = r.I32();
  transparent = r.U32() != 0;
  smooth = r.U32() != 0;
  preload = r.U32() != 0;
  bboxMode = r.I32();
  precise = r.U32() != 0;
  xOrigin = r.I32();
  yOrigin = r.I32();
  int32_t count = r.I32();
  if (!r.Ok() || width < 0 || height < 0) return false;
  // Sizes, the bounding box and the origin within a range far beyond any image, so that the box
  // and placement sums made of them stay inside 32 bits.
  constexpr int32_t kMaxField = 1 << 24;
  for (int32_t field : {width, height, bbox.left, bbox.right, bbox.top, bbox.bottom, xOrigin, yOrigin})
    if (field < -kMaxField || field > kMaxField) return false;

  bool framesFollow = true;
  // A count of -1 marks the extended record, where the kind follows. A bitmap sprite in it gets a
  // real frame count only in the second generation; otherwise it goes on with 0 frames.
  if (count == -1) {
    r.U32();  // layout version
    kind = r.I32();
    if (SecondGeneration) playbackSpeed = r.F32();
    count = 0;
    if (kind == SPRITE_KIND_BITMAP) {
      if (SecondGeneration) count = r.I32();
    } else {
      framesFollow = false;
      r.U32();  // not read
      if (kind == SPRITE_KIND_VECTOR) {
        vectorFromData = true;
      } else if (kind == SPRITE_KIND_SKELETON_DATA) {
        // Set ahead of the payload load, so that a failed load below can take it back to 0.
        numFrames = kSkeletonFrameCount;
      }
      if (kind == SPRITE_KIND_VECTOR || kind == SPRITE_KIND_SKELETON_DATA) {
        // The payload stays in the chunk and is not copied. Its size is all that remains from
        // here, an upper bound rather than the payload's own length.
        payload = r.Pointer();
        payloadSize = uint32_t(std::min<uint64_t>(r.Remaining(), 0xFFFFFFFFu));
        // A damaged payload refuses this sprite alone (it keeps no frames); the game still loads.
        if (payload && !Sprite_LoadPayload(this)) numFrames = 0;
      }
    }
  } else if (SecondGeneration && count == 0) {
    count = r.I32();
  }
  if (!r.Ok()) return false;
  if (!framesFollow) {
    ComputeCullRadius();
    return true;
  }

  // Frame entries: one offset per frame, each naming a whole entry inside the image (0: none).
  if (count < 0 || uint64_t(count) > r.Remaining() / 4) return false;
  numFrames = count;
  if (count > 0) {
    entries = static_cast<const KxTPageEntry**>(MEM_ALLOC(size_t(count) * sizeof(KxTPageEntry*), true));
    for (int32_t i = 0; i < count; ++i) {
      if (!TPage_EntryAt(image, r.U32(), &entries[i])) return false;
    }
  }

  // The bit-packed masks: M masks of height rows of ceil(width / 8) bytes, all inside the chunk.
  const uint32_t maskCount = r.U32();
  if (!r.Ok()) return false;
  // Rounds up to whole bytes: a width of 8 takes 1 byte a row, a width of 9 takes 2.
  const uint64_t rowBytes = (uint64_t(width) + 7) / 8;
  const uint64_t maskBytes = rowBytes * uint64_t(height);
  // Dividing avoids overflow in the product, and the zero test must come first. A 9 by 10 mask
  // takes 20 bytes, so 100 bytes left hold at most 5 masks.
  if (maskCount > 0x7FFFFFFFu || (maskBytes != 0 && uint64_t(maskCount) > r.Remaining() / maskBytes)) return false;
  if (maskCount > 0 && uint64_t(width) * uint64_t(height) > 0x7FFFFFFFu) return false;
  // Masks of a frame without pixels hold nothing: one serves every frame.
  fileMaskCount = int32_t(maskBytes == 0 ? std::min<uint32_t>(maskCount, 1) : maskCount);
  fileMaskData = maskCount ? r.Pointer() : nullptr;
  masksPerFrame = fileMaskCount == numFrames;
  ComputeCullRadius();
  return true;
}

// The radius is the distance from the origin to the farthest corner, rounded up. A 32 by 32 sprite
// with its origin at 16, 16 gives sqrt(512), about 22.6, so 23; with the origin at 0, 0 it gives
// 46.
void CSprite::ComputeCullRadius() {
  // Squares are whole numbers (held in a double: they may pass 64 bits), root and ceiling in single
  // precision; a radius beyond the integer range gives the integer indefinite value.
  auto corner = [](int64_t dx, int64_t dy) {
    return Double_ToInt32(double(std::ceil(std::sqrt(float(double(dx) * double(dx) + double(dy) * double(dy))))));
  };
  const int64_t w = width, h = height, x0 = xOrigin, y0 = yOrigin;
  cullRadius = std::max({corner(x0, y0), corner(w - x0, y0), corner(x0, h - y0), corner(w - x0, h - y0)});
}

// Mode 2 keeps the box set by hand, and mode 1 or an opaque sprite takes the full image. Anything
// else is measured from the content. Right and bottom are inclusive here: a width of 32 ends at
// 31.
void CSprite::ComputeBoundingBox() {
  ComputeCullRadius();
  if (bboxMode == 2) return;
  if (bboxMode == 1 || !transparent) {
    bbox = {0, 0, width - 1, height - 1};
    return;
  }
  if (numFrames == 0) {
    bbox = {};
    return;
  }
  if (kind == SPRITE_KIND_VECTOR) {
    Sprite_VectorBounds(this, &bbox);
    return;
  }
  // Without bitmaps there are no pixels to measure, so the present box, such as one read from the
  // chunk, stays.
  if (bitmaps.count == 0) return;
  // Starts inside out so that the first frame with opaque pixels sets every side. Frames spanning
  // 4 to 10 and 8 to 20 across join to 4 to 20.
  tagKxRECT box{width - 1, height - 1, 0, 0};
  for (int32_t i = 0; i < bitmaps.count; ++i) {
    if (!bitmaps.items[i]) continue;
    tagKxRECT f;
    bitmaps.items[i]->GetBoundingBox(&f.left, &f.top, &f.right, &f.bottom);
    if (f.left > f.right || f.top > f.bottom) continue;  // no opaque pixel
    box.left = std::min(box.left, f.left);
    box.top = std::min(box.top, f.top);
    box.right = std::max(box.right, f.right);
    box.bottom = std::max(box.bottom, f.bottom);
  }
  bbox = box;
}

// Switching to mode 2 keeps the current box as the starting point for SetBoundingBox.
void CSprite::SetBoundingBoxMode(int32_t mode) {
  if (mode < 0 || mode > 2 || mode == bboxMode) return;
  bboxMode = mode;
  ComputeBoundingBox();
}

void CSprite::SetBoundingBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (bboxMode != 2) return;
  bbox = {left, top, right, bottom};
}

int32_t CSprite::WrapFrame(int32_t frame) const {
  if (numFrames <= 0) return 0;
  int32_t f = frame % numFrames;
  // The remainder keeps the sign of the frame: with 4 frames, -1 stays -1 and becomes 3 here.
  if (f < 0) f += numFrames;
  return f;
}

// Null can also come from a valid frame whose stored offset was 0.
const KxTPageEntry* CSprite::GetEntry(int32_t frame) const {
  if (numFrames <= 0 || !DrawsThroughEntries()) return nullptr;
  return entries[WrapFrame(frame)];
}

int32_t CSprite::GetTextureId(int32_t frame) const {
  if (kind == SPRITE_KIND_VECTOR || numFrames <= 0 || DrawsThroughEntries()) return -1;
  const int32_t f = WrapFrame(frame);
  return f < textures.count ? textures.items[f] : -1;
}

// The sprite's own texture wins; otherwise the texture page of the frame's entry is used, and -1
// means neither exists.
int32_t CSprite::TextureOfFrame(int32_t frame) const {
  const int32_t own = GetTextureId(frame);
  if (own >= 0) return own;
  const KxTPageEntry* entry = GetEntry(frame);
  return entry ? TPage_Fields(entry).page : -1;
}

// Unlike the getters above, this does not wrap the frame: one out of range gives an empty result.
tagKxRECT CSprite::GetFrameBoundingBox(int32_t frame) const {
  if (frame < 0 || frame >= numFrames) return {};
  if (entries) {
    const TPageFields e = TPage_Fields(entries[frame]);
    return {e.xOffset, e.yOffset, e.xOffset + e.width, e.yOffset + e.height};
  }
  if (kind == SPRITE_KIND_BITMAP && frame < bitmaps.count && bitmaps.items[frame]) {
    tagKxRECT r;
    bitmaps.items[frame]->GetBoundingBox(&r.left, &r.top, &r.right, &r.bottom);
    return r;
  }
  tagKxRECT r{};
  if (kind == SPRITE_KIND_VECTOR) Sprite_VectorFrameBounds(this, frame, &r);
  return r;
}
