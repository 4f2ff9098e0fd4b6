// The sprite resource (CSprite): frames on texture pages, origin, bounding box, culling radius,
// collision masks and the payload of the two special kinds. Masks and the five mask tests are in
// Sprite_Mask.cpp, drawing in Sprite_Draw.cpp.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct KxTPageEntry;  // a texture-page entry (graphics); sprites of the data file point into the image
class CBitmap32;
class ChunkReader;
struct SWF_Vector;
struct CSkeletonSprite;

// An inclusive pixel rectangle {left, top, right, bottom}.
struct tagKxRECT {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One collision mask: size = width × height bytes, row after row, 1 solid, 0 empty.
struct CMask {
  int32_t size = 0;
  uint8_t* data = nullptr;
};
struct DynamicArrayOfCMask {
  int32_t count = 0;
  CMask* items = nullptr;
};
struct DynamicArrayOfCBitmap32 {
  int32_t count = 0;
  CBitmap32** items = nullptr;
};
struct DynamicArrayOfInteger {
  int32_t count = 0;
  int32_t* items = nullptr;
};

// The eleven fields of a texture-page entry as numbers.
struct TPageFields {
  int32_t x, y, width, height;  // the image on its page
  int32_t xOffset, yOffset;     // the cropped image inside the frame
  int32_t cropWidth, cropHeight;
  int32_t frameWidth, frameHeight;
  int32_t page;
};
// Reads an entry's fields (all 0 for null).
TPageFields TPage_Fields(const KxTPageEntry* entry);
constexpr uint32_t kTPageEntrySize = 22;  // eleven 16-bit fields
struct GameImage;
// The entry at a file offset of the game data: null for offset 0; false when a whole entry does
// not lie inside the file there.
bool TPage_EntryAt(const GameImage& image, uint32_t offset, const KxTPageEntry** out);

constexpr int32_t SPRITE_KIND_BITMAP = 0;
constexpr int32_t SPRITE_KIND_VECTOR = 1;
constexpr int32_t SPRITE_KIND_SKELETON_DATA = 2;
constexpr int32_t kSkeletonFrameCount = 0x7FFFFFFF;

// A placed sprite as the mask tests receive it: frame, the instance's box, integer position,
// scales and angle (degrees, counter-clockwise on screen).
struct SpritePlacement {
  int32_t frame;
  tagKxRECT bbox;
  int32_t x, y;
  float xscale, yscale, angle;
};

class CSprite {
 public:
  CSprite();
  virtual ~CSprite();
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // Frees everything the sprite holds and resets it to the defaults (see the field notes).
  void Clear();
  // Reads a record of the "SPRT" chunk: the reader's range is the chunk, the cursor is at the
  // record. False when the record does not lie inside the chunk or names data outside the image.
  bool LoadFromChunk(ChunkReader& record);

  // Recomputes the culling radius and, by the box mode, the bounding box.
  void ComputeBoundingBox();
  void SetBoundingBoxMode(int32_t mode);
  void SetBoundingBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void ComputeCullRadius();

  // The frame wrapped into 0 .. numFrames − 1 (−1 is the last frame); 0 without frames.
  int32_t WrapFrame(int32_t frame) const;
  // The texture-page entry of a frame (null without entries or when the sprite owns its textures).
  const KxTPageEntry* GetEntry(int32_t frame) const;
  // The texture id of a frame of a run-time sprite; −1 for a vector sprite, a sprite without
  // frames or one drawn through entries.
  int32_t GetTextureId(int32_t frame) const;
  // The texture that holds a frame: its own texture, or the page of its entry; −1 when none.
  int32_t TextureOfFrame(int32_t frame) const;
  bool DrawsThroughEntries() const { return entries != nullptr && !ownsEntries; }
  // The box of a frame: with entries the entry's crop rectangle, without them the opaque pixels
  // of the frame bitmap; {0, 0, 0, 0} for a frame outside the range.
  tagKxRECT GetFrameBoundingBox(int32_t frame) const;

  // Takes the frame bitmaps of a run-time sprite (one per frame; the sprite owns them from now on),
  // replacing the ones it had.
  void AdoptBitmaps(CBitmap32* const* items, int32_t count);

  // ---- Sprites made at run time (Sprite_Runtime.cpp) ----
  // Reads an image file (save area first, then the program folder), decodes it by its signature and
  // cuts it into frames. False when the file is missing or does not decode; the sprite is then as it was.
  bool LoadFromFile(const char* name, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                    int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  // The same for an image file held in memory.
  bool LoadFromData(const uint8_t* data, int32_t length, int32_t frames, bool precise, bool transparent, bool smooth,
                    int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  // Cuts decoded pixels (bytes red, green, blue, alpha) into frames side by side (columns past
  // frames x (width / frames) are dropped) and makes textures, entries, box and masks. False, with the
  // sprite unchanged, when the image is narrower than the frame count.
  bool LoadFromPixels(const uint8_t* rgba, int32_t width, int32_t height, int32_t frames, bool precise,
                      bool transparent, bool smooth, int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  // One frame from a bitmap (a copy; keepAlpha keeps its alpha, else it is made opaque first).
  void CreateFromBitmap(const CBitmap32* bitmap, bool precise, bool transparent, bool smooth, bool preload,
                        int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  // Appends a frame from a bitmap, resampled to the sprite's size. False for a sprite whose frames have
  // no pixel copies.
  bool AddFromBitmap(const CBitmap32* bitmap, bool transparent, bool smooth, bool keepAlpha);
  // Appends the source's frames resampled to this sprite's size; false (after the runtime error) when
  // either has no pixel copies.
  bool Merge(const CSprite* source);
  // Alpha of frame i from source frame i mod its count; false (after the runtime error) when either
  // has no pixel copies.
  bool SetAlphaFromSprite(const CSprite* source);
  // Becomes a copy of a bitmap sprite; a data-file source shares its entries with the copy.
  void CopyFrom(const CSprite* source);
  // Reads every frame back from its texture page into pixel copies; once all are read the shared
  // entries are dropped. False when a page cannot be read (the frames read so far stay).
  bool RestoreBitmapsFromTextures();
  // A frame's pixel copy (null without one).
  const CBitmap32* GetFrameBitmap(int32_t frame) const;
  // One texture per pixel copy (preloaded when asked); nothing for a sprite drawn through file entries.
  void InitTextures();
  // One owned entry per pixel copy covering its whole texture; a data-file sprite keeps its entries.
  void CreateTPageEntries();
  // True when the frames are pixel copies of this sprite's own (not entries of the data file).
  bool HasPixelCopies() const { return bitmaps.count > 0 && !DrawsThroughEntries(); }

  // ---- Collision masks (Sprite_Mask.cpp) ----
  void UnpackFileMasks();
  void BuildMasks();
  void FreeMasks();
  void SetPrecise(bool flag);
  void SetCollisionMask(bool separate, int32_t boxMode, tagKxRECT rect, int32_t kind, uint32_t tolerance);
  // The mask a frame uses, or null when the sprite has no built masks.
  const CMask* MaskForFrame(int32_t frame) const;

  bool PreciseCollision(const SpritePlacement& a, const CSprite* sprite2, const SpritePlacement& b);
  bool PointCollision(const SpritePlacement& p, int32_t px, int32_t py);
  bool RectangleCollision(const SpritePlacement& p, tagKxRECT rect);
  bool EllipseCollision(const SpritePlacement& p, tagKxRECT rect);
  bool LineCollision(const SpritePlacement& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Whether a pixel of the placed frame inside the rectangle is solid (any pixel of the frame
  // without built masks) and admitted by `wanted` (room coordinates).
  bool SolidPixelWhere(const SpritePlacement& p, tagKxRECT rect, bool (*wanted)(const void*, int64_t, int64_t),
                       const void* context);

  // ---- Drawing (Sprite_Draw.cpp) ----
  void Draw(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
  void DrawSimple(int32_t frame, float x, float y);
  void DrawStretched(int32_t frame, float x, float y, float width, float height, uint32_t colour, float alpha);
  void DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                float yscale, uint32_t colour, float alpha);
  void DrawGeneral(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
  void DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float areaX,
                 float areaY, float areaWidth, float areaHeight, uint32_t colour, float alpha);
  void DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
               uint32_t colour, float alpha);

  // ---- Fields ----
  int32_t bboxMode = 0;  // 0 automatic, 1 full image, 2 manual
  tagKxRECT bbox;
  int32_t numFrames = 0;
  int32_t width = 1, height = 1;
  int32_t xOrigin = 0, yOrigin = 0;
  int32_t cullRadius = 0;
  bool precise = true;
  bool masksBuilt = false;
  bool transparent = true;
  bool smooth = false;
  bool preload = true;
  bool masksPerFrame = true;
  bool ownsEntries = false;
  int32_t ownedEntryCount = 0;
  DynamicArrayOfCMask masks;
  DynamicArrayOfCBitmap32 bitmaps;
  DynamicArrayOfInteger textures;
  const KxTPageEntry** entries = nullptr;  // one per frame; the array is the sprite's
  CSkeletonSprite* skeleton = nullptr;     // the skeleton of a kind-2 sprite
  const char* name = nullptr;              // the table's name text
  int32_t index = 0;
  int32_t fileMaskCount = 0;
  const uint8_t* fileMaskData = nullptr;  // first bit-packed mask inside the image
  float playbackSpeed = 30.0f;
  int32_t kind = SPRITE_KIND_BITMAP;
  bool vectorFromData = false;
  std::unique_ptr<SWF_Vector> vector;  // the dictionary and timeline of a kind-1 sprite
  // Where the payload of a vector or skeleton record lies in the image (for their loaders).
  const uint8_t* payload = nullptr;
  uint32_t payloadSize = 0;

 private:
  void FreeBitmaps();
  void FreeTextures();
  void Rebuild(bool boxAndMasks);
  // Appends frames (owned from now on) resampled to the sprite's size, then rebuilds.
  void AppendFrames(const std::vector<CBitmap32*>& added);
  void FreeEntries();
  bool SolidAt(const CMask* mask, int64_t u, int64_t v) const;
  template <typename Wanted>
  bool AreaCollision(const SpritePlacement& p, tagKxRECT rect, Wanted wanted);
  template <typename Wanted>
  bool AreaHit(const SpritePlacement& p, tagKxRECT rect, Wanted wanted);
  void PickMaskedPixels(CMask& mask, int32_t frame, int32_t kind, uint32_t tolerance) const;
};
