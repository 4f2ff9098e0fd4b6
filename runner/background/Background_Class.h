// The background resource (CBackground): one image, either a texture-page entry of the game-data
// file or its own pixels and texture made at run time, plus the tile-set fields that second-
// generation games read. Drawing hands the image to the texture drawing of the graphics layer.
#pragma once
#include <cstdint>
#include <memory>

struct KxTPageEntry;
class CBitmap32;
class ChunkReader;

class CBackground {
 public:
  CBackground() = default;
  ~CBackground();
  CBackground(const CBackground&) = delete;
  CBackground& operator=(const CBackground&) = delete;

  // Deletes the bitmap, releases the texture and zeroes every field (texture −1).
  void Reset();
  // Reads a "BGND" record (the reader's cursor is at the record, its range the chunk). False when
  // the record or its tile-frame table does not lie inside the chunk, or a count is negative.
  bool LoadFromChunk(ChunkReader& record);
  // Takes a copy of another background: size, flags, page entry and a copy of its bitmap (the tile
  // fields are not copied); the texture is rebuilt from the bitmap.
  void Assign(const CBackground& other);
  // Replaces the image by its own pixels: the bitmap becomes this background's, the page entry is
  // dropped and the texture rebuilt.
  void SetBitmap(std::unique_ptr<CBitmap32> bitmap);

  void InitTexture();
  void FreeTexture();

  // ---- Made at run time (Background_Runtime.cpp) ----
  // The image from a bitmap: a copy (keepAlpha keeps its alpha, else it is made opaque and the
  // bottom-left colour removed when transparent), smoothed when asked; an image larger than the
  // largest texture becomes an opaque red placeholder of the clamped size, after a console line.
  void CreateFromBitmap(const CBitmap32* source, bool transparent, bool smooth, bool preload, bool keepAlpha);
  // Decodes an image file (JPEG, GIF, PNG by signature). On failure the background keeps its bitmap
  // and texture together, as they were, and the result is false.
  bool LoadFromData(const uint8_t* data, int32_t length, bool transparent, bool smooth, bool preload, bool keepAlpha,
                    const char* what);
  // Reads the file from the save area, else the program folder; false when missing or undecodable.
  bool LoadFromFile(const char* name, bool transparent, bool smooth, bool preload, bool keepAlpha);
  // A width x height image of one engine colour (0xBBGGRR), or of a gradient of two (kinds 0 horizontal,
  // 1 vertical, 2 rectangle, 3 ellipse, 4 double horizontal, 5 double vertical); sides below 1 become 1.
  void CreateColour(int32_t width, int32_t height, uint32_t colour, bool preload);
  void CreateGradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind, bool preload);
  // Alpha from the other background's colours; both need their own pixels ("Both bitmaps need to be
  // duplicated first\n" otherwise).
  void SetAlphaFromBackground(const CBackground* other);
  // A background drawn from a page entry takes a copy of the entry's pixels as its own bitmap.
  void MakeBitmapFromPage();

  int32_t GetWidth() const { return width; }
  int32_t GetHeight() const { return height; }
  bool GetTransparent() const { return transparent; }
  bool GetSmooth() const { return smooth; }
  bool GetPreload() const { return preload; }
  const KxTPageEntry* GetEntry() const { return pageEntry; }
  int32_t GetTextureId() const { return texture; }

  // ---- Drawing (Background_Draw.cpp); angles in degrees ----
  void DrawSimple(float x, float y);
  void Draw(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
  void DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha);
  void DrawPart(float left, float top, float w, float h, float x, float y, float xscale, float yscale, uint32_t colour,
                float alpha);
  void DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale, float yscale, float angle,
                   uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
  void DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float areaX, float areaY,
                 float areaWidth, float areaHeight, uint32_t colour, float alpha);

  // ---- Fields ----
  int32_t width = 0, height = 0;
  bool transparent = false, smooth = false, preload = false;
  int32_t texture = -1;
  std::unique_ptr<CBitmap32> bitmap;
  const KxTPageEntry* pageEntry = nullptr;
  int32_t tileWidth = 0, tileHeight = 0, tileBorderX = 0, tileBorderY = 0, tileColumns = 0;
  int32_t framesPerTile = 0, tileCount = 0;
  int64_t frameLength = 0;
  uint32_t* tileFrames = nullptr;  // a copy of the record's table (memory manager), tileCount × framesPerTile
};
