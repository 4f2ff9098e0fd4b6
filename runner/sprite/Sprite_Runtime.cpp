// Sprites made while the game runs: frames cut from image files, copies, merges, added frames and
// alpha taken from another sprite. Their frames are pixel copies with one texture and one owned
// texture-page entry each.
#include <algorithm>
#include <vector>

#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_Image.h"
#include "graphics/Graphics_TPage.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Skeleton.h"

namespace {

// A converted copy of a bitmap: opaque unless its alpha is kept, then background removal and
// smoothing as asked.
CBitmap32* ConvertedCopy(const CBitmap32& bitmap, bool transparent, bool smooth, bool keepAlpha) {
  CBitmap32* copy = CBitmap32::Copy(bitmap);
  // A copy without pixels is handed back as it is, so the caller must test Exists and still has to
  // delete it.
  if (!copy->Exists()) return copy;
  if (!keepAlpha) {
    uint32_t* p = copy->GetData();
    // The background is removed after every pixel has been made opaque, so the source's own alpha
    // has no part in the result. With alpha kept, the transparent flag has no effect here, but
    // smoothing still applies.
    for (size_t i = 0; i < size_t(copy->GetWidth()) * size_t(copy->GetHeight()); ++i) p[i] |= 0xFF000000u;
    if (transparent) copy->RemoveBackground();
  }
  if (smooth) copy->SmoothEdges();
  return copy;
}

}  // namespace

const CBitmap32* CSprite::GetFrameBitmap(int32_t frame) const {
  // A sprite that draws through the data file's page entries may have no bitmaps, and then each
  // index answers null.
  if (frame < 0 || frame >= bitmaps.count) return nullptr;
  return bitmaps.items[frame];
}

void CSprite::InitTextures() {
  FreeTextures();
  if (DrawsThroughEntries() || bitmaps.count <= 0) return;
  textures.items = static_cast<int32_t*>(MEM_ALLOC(size_t(bitmaps.count) * sizeof(int32_t), false));
  textures.count = bitmaps.count;
  for (int32_t i = 0; i < bitmaps.count; ++i) {
    // A failed texture keeps its -1 in place, so texture indices stay in step with frame indices.
    textures.items[i] = GR_Texture_Create_From_Bitmap32(bitmaps.items[i]);
    if (preload && textures.items[i] >= 0) GR_Texture_Preload(textures.items[i]);
  }
}

void CSprite::CreateTPageEntries() {
  // This check must precede FreeEntries, or a sprite drawing from the data file would lose its
  // entries with no bitmaps to replace them.
  if (DrawsThroughEntries()) return;
  FreeEntries();
  if (bitmaps.count <= 0) return;
  entries = static_cast<const KxTPageEntry**>(MEM_ALLOC(size_t(bitmaps.count) * sizeof(KxTPageEntry*), true));
  for (int32_t i = 0; i < bitmaps.count; ++i) {
    KxTPageEntry* e = TPageEntry_Create();
    const CBitmap32* b = bitmaps.items[i];
    // Entry sizes are 16-bit, so a width of 40000 is stored as 32767 instead of turning negative.
    const int16_t w = int16_t(b ? std::min(b->GetWidth(), 0x7FFF) : 0);
    const int16_t h = int16_t(b ? std::min(b->GetHeight(), 0x7FFF) : 0);
    e->x = e->y = e->xOffset = e->yOffset = 0;
    e->width = e->cropWidth = e->frameWidth = w;
    e->height = e->cropHeight = e->frameHeight = h;
    // Takes the id made by InitTextures, which therefore has to run first; a frame without a
    // texture gets -1.
    e->texturePage = int16_t(i < textures.count ? textures.items[i] : -1);
    entries[i] = e;
  }
  ownsEntries = true;
  ownedEntryCount = bitmaps.count;
}

void CSprite::Rebuild(bool boxAndMasks) {
  InitTextures();
  CreateTPageEntries();
  // Callers pass false to keep the present box and masks while the textures and entries are
  // renewed.
  if (!boxAndMasks) return;
  ComputeBoundingBox();
  BuildMasks();
}

bool CSprite::LoadFromPixels(const uint8_t* rgba, int32_t imageWidth, int32_t imageHeight, int32_t frames,
                             bool isPrecise, bool isTransparent, bool isSmooth, int32_t xOrig, int32_t yOrig,
                             bool keepAlpha) {
  const int32_t count = frames <= 0 ? 1 : frames;
  // Each frame needs at least one column, so the image may not be narrower than the frame count.
  if (!rgba || imageWidth < count || imageHeight < 1) {
    DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
    return false;
  }
  CBitmap32* image = CBitmap32::FromRGBA(rgba, imageWidth, imageHeight, true);
  // With its alpha kept the image is a plain copy: neither its background nor its edges are touched.
  CBitmap32* converted = !image->Exists() ? nullptr
                         : keepAlpha      ? CBitmap32::Copy(*image)
                                          : ConvertedCopy(*image, isTransparent, isSmooth, false);
  delete image;
  if (!converted || !converted->Exists()) {
    delete converted;
    DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
    return false;
  }
  // The old contents are dropped only after the conversion has succeeded, so a failed load leaves
  // the sprite as it was.
  Clear();
  transparent = isTransparent;
  smooth = isSmooth;
  numFrames = count;
  // The division drops leftover columns: a 100-pixel strip of 3 frames gives frames 33 wide, and
  // the last column is unused.
  width = imageWidth / count;
  height = imageHeight;
  std::vector<CBitmap32*> cut(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) cut[size_t(i)] = CBitmap32::FromRegion(*converted, i * width, 0, width, height);
  delete converted;
  // The sprite takes the bitmaps over; the vector held no more than pointers to them.
  AdoptBitmaps(cut.data(), count);
  bboxMode = 0;
  preload = true;
  precise = isPrecise;
  xOrigin = xOrig;
  yOrigin = yOrig;
  // Comes last because it reads the fields set above: preload when making textures, and precise,
  // transparent and the sizes when building masks.
  Rebuild(true);
  return true;
}

bool CSprite::LoadFromData(const uint8_t* data, int32_t length, int32_t frames, bool isPrecise, bool isTransparent,
                           bool isSmooth, int32_t xOrig, int32_t yOrig, bool keepAlpha) {
  int w = 0, h = 0;
  uint8_t* pixels = Image_Decode(data, length, &w, &h);
  if (!pixels) return false;
  const bool loaded = LoadFromPixels(pixels, w, h, frames, isPrecise, isTransparent, isSmooth, xOrig, yOrig, keepAlpha);
  // The decoded pixels are released whether or not the load worked, since the frames are copies.
  MEM_FREE(pixels);
  return loaded;
}

bool CSprite::LoadFromFile(const char* fileName, int32_t frames, bool isPrecise, bool isTransparent, bool isSmooth,
                           bool, int32_t xOrig, int32_t yOrig, bool keepAlpha) {
  // A skeleton that does not load is tried as an image.
  if (Sprite_IsSkeletonFileName(fileName) && Sprite_LoadSkeletonFile(this, fileName)) {
    // For a skeleton only the origin is taken from the arguments; the frame count and pixel
    // options go unused.
    xOrigin = xOrig;
    yOrigin = yOrig;
    return true;
  }
  int32_t length = 0;
  uint8_t* data = LoadSave_ReadSaveThenBundle(fileName, &length);
  if (!data) return false;
  const bool loaded = LoadFromData(data, length, frames, isPrecise, isTransparent, isSmooth, xOrig, yOrig, keepAlpha);
  MEM_FREE(data);
  return loaded;
}

void CSprite::CreateFromBitmap(const CBitmap32* bitmap, bool isPrecise, bool isTransparent, bool isSmooth,
                               bool isPreload, int32_t xOrig, int32_t yOrig, bool keepAlpha) {
  // Clearing comes before the bitmap is checked, so a missing or empty bitmap leaves an empty
  // sprite, unlike LoadFromPixels, which keeps the old one on failure.
  Clear();
  if (!bitmap || !bitmap->Exists()) return;
  CBitmap32* frame = ConvertedCopy(*bitmap, isTransparent, isSmooth, keepAlpha);
  numFrames = 1;
  width = bitmap->GetWidth();
  height = bitmap->GetHeight();
  bboxMode = 0;
  precise = isPrecise;
  transparent = isTransparent;
  smooth = isSmooth;
  preload = isPreload;
  xOrigin = xOrig;
  yOrigin = yOrig;
  AdoptBitmaps(&frame, 1);
  Rebuild(true);
}

void CSprite::AppendFrames(const std::vector<CBitmap32*>& added) {
  std::vector<CBitmap32*> all(bitmaps.items, bitmaps.items + bitmaps.count);
  for (CBitmap32* frame : added) {
    // New frames are fitted to the sprite's size, so callers must set width and height before
    // adding to an empty sprite. Ownership of the added bitmaps passes to the sprite.
    frame->Stretch(width, height);
    all.push_back(frame);
  }
  MEM_FREE(bitmaps.items);  // the frames move on to the new array
  // Dropping the freed array here keeps AdoptBitmaps from meeting a stale pointer.
  bitmaps = {};
  AdoptBitmaps(all.data(), int32_t(all.size()));
  numFrames = bitmaps.count;
  Rebuild(true);
}

bool CSprite::AddFromBitmap(const CBitmap32* bitmap, bool isTransparent, bool isSmooth, bool keepAlpha) {
  if (!bitmap || !bitmap->Exists() || kind != SPRITE_KIND_BITMAP) return false;
  if (numFrames > 0 && !HasPixelCopies()) return false;  // frames that live only on the data file's pages
  // The first frame decides the sprite's size; later ones are stretched to it.
  if (numFrames == 0) {
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
  }
  // The flags shape this one frame only. The sprite's own transparent field stays as it was, and
  // BuildMasks goes by that field.
  AppendFrames({ConvertedCopy(*bitmap, isTransparent, isSmooth, keepAlpha)});
  return true;
}

bool CSprite::Merge(const CSprite* source) {
  if (!source) return false;
  // An empty destination is accepted because it has no frames whose pixels would be needed.
  if (numFrames > 0 && !HasPixelCopies()) {
    Error_Report("sprite_merge() requires the destination sprite to have been duplicated", false);
    return false;
  }
  if (!source->HasPixelCopies()) {
    Error_Report("sprite_merge() requires the source sprite to have been duplicated", false);
    return false;
  }
  if (numFrames == 0) {
    width = source->width;
    height = source->height;
  }
  std::vector<CBitmap32*> added;
  // All copies are made before the destination changes, so merging a sprite with itself works: 3
  // frames become 6.
  for (int32_t i = 0; i < source->bitmaps.count; ++i) added.push_back(CBitmap32::Copy(*source->bitmaps.items[i]));
  AppendFrames(added);
  return true;
}

bool CSprite::SetAlphaFromSprite(const CSprite* source) {
  if (!source || source->numFrames <= 0) return false;
  if (!HasPixelCopies()) {
    Error_Report("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated", false);
    return false;
  }
  if (!source->HasPixelCopies()) {
    Error_Report("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated", false);
    return false;
  }
  for (int32_t i = 0; i < bitmaps.count; ++i) {
    // Source frames repeat when there are fewer of them: 5 frames taking alpha from 2 use source
    // frames 0, 1, 0, 1, 0.
    bitmaps.items[i]->SetAlphaFromBitmap(source->bitmaps.items[i % source->bitmaps.count]);
  }
  // The textures must be remade to show the new alpha, while the box and masks keep their earlier
  // shape.
  Rebuild(false);
  return true;
}

void CSprite::CopyFrom(const CSprite* source) {
  // Copying a sprite onto itself is turned away because Clear would empty the source before it is
  // read.
  if (!source || source->kind != SPRITE_KIND_BITMAP || source == this) return;
  Clear();
  width = source->width;
  height = source->height;
  bbox = source->bbox;
  transparent = source->transparent;
  smooth = source->smooth;
  preload = source->preload;
  bboxMode = source->bboxMode;
  precise = source->precise;
  xOrigin = source->xOrigin;
  yOrigin = source->yOrigin;
  numFrames = source->numFrames;
  cullRadius = source->cullRadius;
  playbackSpeed = source->playbackSpeed;
  if (source->DrawsThroughEntries()) {
    // The pointer array is new but the entries it points to are shared with the source, and
    // ownsEntries is not set for them here.
    entries = static_cast<const KxTPageEntry**>(MEM_ALLOC(size_t(source->numFrames) * sizeof(KxTPageEntry*), false));
    std::copy(source->entries, source->entries + source->numFrames, entries);
  }
  std::vector<CBitmap32*> copies;
  for (int32_t i = 0; i < source->bitmaps.count; ++i) copies.push_back(CBitmap32::Copy(*source->bitmaps.items[i]));
  AdoptBitmaps(copies.data(), int32_t(copies.size()));
  // The steps of Rebuild are run singly because the box was copied from the source and must not be
  // computed again.
  InitTextures();
  if (!DrawsThroughEntries()) CreateTPageEntries();
  BuildMasks();
}

bool CSprite::RestoreBitmapsFromTextures() {
  if (kind != SPRITE_KIND_BITMAP || !DrawsThroughEntries()) return false;
  std::vector<CBitmap32*> frames;
  bool complete = true;
  for (int32_t i = 0; i < numFrames; ++i) {
    const TPageFields e = TPage_Fields(entries[i]);
    CBitmap32* image = GR_TPage_Read_Bitmap(entries[i]);
    if (!image) {
      complete = false;
      break;
    }
    // The new bitmap has the full frame size, as the page image may be a cropped part. With offset
    // (10, 4), image pixel (0, 0) lands at (10, 4).
    auto* frame = new CBitmap32(e.frameWidth, e.frameHeight);
    for (int32_t y = 0; frame->Exists() && y < image->GetHeight(); ++y) {
      for (int32_t x = 0; x < image->GetWidth(); ++x) {
        const int32_t fx = e.xOffset + x, fy = e.yOffset + y;
        // Pixels that the offset pushes beyond the frame are skipped, which keeps the write inside
        // the bitmap.
        if (fx >= 0 && fy >= 0 && fx < frame->GetWidth() && fy < frame->GetHeight()) {
          frame->GetData()[size_t(fy) * size_t(frame->GetWidth()) + size_t(fx)] = image->Pixel(x, y);
        }
      }
    }
    delete image;
    frames.push_back(frame);
  }
  AdoptBitmaps(frames.data(), int32_t(frames.size()));
  // The page entries go only when every frame could be read; otherwise the sprite keeps them to
  // draw from. No textures are made here, so the new bitmaps get theirs from a later Rebuild, such
  // as the one AppendFrames runs.
  if (complete) FreeEntries();
  return complete;
}
