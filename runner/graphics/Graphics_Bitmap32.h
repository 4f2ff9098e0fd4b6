// The engine's in-memory 32-bit image: pixel words with alpha in the top byte (memory order blue,
// green, red, alpha), rows from the top. Sprites and backgrounds made at run time keep their frames
// in it; collision masks and bounding boxes are read from it.
#pragma once
#include <cstddef>
#include <cstdint>

class IBitmap;
class MemoryStream;
class TBitmap;

class CBitmap32 {
 public:
  // An empty bitmap: not existing, 0 × 0, no pixels.
  CBitmap32() = default;
  // A bitmap of width × height cleared pixels (sides below 1 become 1).
  CBitmap32(int32_t width, int32_t height);
  virtual ~CBitmap32();
  CBitmap32(const CBitmap32&) = delete;
  CBitmap32& operator=(const CBitmap32&) = delete;

  // A copy of another bitmap (its pixels when it exists).
  static CBitmap32* Copy(const CBitmap32& other);
  // A copy of a rectangle of the source; a bitmap that does not exist when the rectangle is not
  // wholly inside an existing source.
  static CBitmap32* FromRegion(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height);
  // A bitmap of decoded pixels (bytes red, green, blue, alpha), taken through a one-image loader.
  // With keepAlpha their alpha stays, otherwise every pixel is opaque. Does not exist for sides
  // below 1 or too large.
  static CBitmap32* FromRGBA(const uint8_t* rgba, int32_t width, int32_t height, bool keepAlpha);
  // A bitmap of an engine colour (0xBBGGRR), opaque; sides below 1 become 1.
  static CBitmap32* Filled(int32_t width, int32_t height, uint32_t colour);
  // A gradient from colour 1 to colour 2 (engine colours), opaque; sides below 1 become 1. Kinds:
  // 0 horizontal, 1 vertical, 2 rectangle, 3 ellipse, 4 double horizontal, 5 double vertical; any
  // other kind leaves the pixels black.
  static CBitmap32* Gradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind);
  // A bitmap of a platform bitmap's rows (24 or 32 bits a pixel, bytes red, green, blue and, for
  // 32 bits, alpha): with keepAlpha a 32-bit bitmap keeps its alpha, otherwise every pixel is
  // opaque; then background removal and edge smoothing as asked. Does not exist for other formats
  // or sides below 1.
  static CBitmap32* FromBitmap(IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);
  // Reads the stream form at the stream's position: version 540 (exists flag, then width, height and
  // a zlib block of pixel words) or 800 (width, height and a raw block). Another version, a damaged
  // block or sides that are negative or too large give a bitmap that does not exist; a side of 0 one
  // that exists without pixels; a short block leaves the missing pixels 0.
  static CBitmap32* FromStream(MemoryStream* stream);
  // Writes the version-540 form.
  void WriteToStream(MemoryStream* stream) const;
  // A 24-bit (bytes red, green, blue) or 32-bit (red, green, blue, alpha) platform bitmap holding the
  // pixels; null when this bitmap does not exist.
  TBitmap* CreateTBitmap24() const;
  TBitmap* CreateTBitmap32() const;
  // Takes another bitmap's existence and size and a copy of its pixels.
  void Assign(const CBitmap32& other);
  // Frees the pixels: the bitmap no longer exists (the width and height stay).
  void Release();
  // Every pixel's alpha becomes the byte (nothing for a bitmap that does not exist).
  void SetAlpha(uint8_t alpha);

  // Every pixel of the bottom-left pixel's colour becomes that colour with alpha 0; then bleeding.
  void RemoveBackground();
  // Every pixel next to (or on) a clear pixel loses 32 of alpha while it has 32 or more; in place,
  // row by row.
  void SmoothEdges();
  // Clear pixels take the colour of their first visible neighbour (left, right, above, below).
  void BleedTransparent();
  // Each alpha becomes the smaller of its own and the mean of the colour bytes of the other's pixel,
  // over the overlapping area.
  void SetAlphaFromBitmap(const CBitmap32* other);
  // Nearest-neighbour resampling to a new size (sides below 1 do nothing).
  void Stretch(int32_t width, int32_t height);
  // The pixels as bytes red, green, blue, alpha.
  void ToRGBA(uint8_t* out) const;

  bool Exists() const { return m_exists; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  uint32_t* GetData() { return m_pixels; }
  const uint32_t* GetData() const { return m_pixels; }
  uint32_t Pixel(int32_t x, int32_t y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }

  // The box around the pixels whose alpha is not 0, starting from (width − 1, height − 1, 0, 0):
  // a bitmap without such pixels answers that inverted box. Left, top, right, bottom.
  void GetBoundingBox(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;

 private:
  // A bitmap that exists with exactly this size (0 allowed: no pixels); empty for a negative size or
  // one too large for a block.
  static CBitmap32* Sized(int32_t width, int32_t height);
  TBitmap* CreateTBitmap(bool withAlpha) const;

  bool m_exists = false;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_byteLength = 0;
  uint32_t* m_pixels = nullptr;
};

struct KxTPageEntry;

// A texture page made from a bitmap's pixels; −1 for no bitmap or one without pixels.
int32_t GR_Texture_Create_From_Bitmap32(const CBitmap32* bitmap);
// A texture page made from a platform bitmap, converted as CBitmap32::FromBitmap converts it (a
// 32-bit bitmap keeps its alpha); -1 for no bitmap or one that gives no pixels.
int32_t GR_Texture_Create_From_IBitmap(IBitmap* bitmap, bool removeBackground, bool smooth);
// A new bitmap of the pixels of an entry's image on its page (the crop rectangle); null when they
// cannot be read.
CBitmap32* GR_TPage_Read_Bitmap(const KxTPageEntry* entry);
