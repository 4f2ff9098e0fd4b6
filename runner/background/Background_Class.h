// The background resource (CBackground): one image, either a texture-page entry of the game-data
// file or its own pixels and texture made at run time, plus the tile-set fields that second-
// generation games read. Drawing hands the image to the texture drawing of the graphics layer.
#pragma once
#include <cstdint>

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
  void SetBitmap(CBitmap32* bitmap);

  void InitTexture();
  void FreeTexture();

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
  CBitmap32* bitmap = nullptr;
  const KxTPageEntry* pageEntry = nullptr;
  int32_t tileWidth = 0, tileHeight = 0, tileBorderX = 0, tileBorderY = 0, tileColumns = 0;
  int32_t framesPerTile = 0, tileCount = 0;
  int64_t frameLength = 0;
  uint32_t* tileFrames = nullptr;  // a copy of the record's table (memory manager), tileCount × framesPerTile
};
