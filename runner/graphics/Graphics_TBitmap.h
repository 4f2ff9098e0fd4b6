// The engine's in-memory bitmap with a pixel format (TBitmap) and the image source that hands out copies
// of one decoded 32-bit image (BitmapLoader). A bitmap's block is a bitmap file image without its
// 2-byte signature: a 52-byte header, then the pixel rows, top row first, with no gap between rows.
#pragma once
#include <cstdint>

class MemoryStream;

enum BitmapPixelFormat : int32_t {
  kBitmapFormat1 = 1,
  kBitmapFormat4 = 2,
  kBitmapFormat8 = 3,
  kBitmapFormat15 = 4,
  kBitmapFormat16 = 5,
  kBitmapFormat24 = 6,
  kBitmapFormat32 = 7,
};

// Size of the header at the start of every block.
constexpr int32_t kBitmapHeaderSize = 52;

class IBitmap {
 public:
  virtual ~IBitmap() = default;
  virtual bool LoadFromStream(MemoryStream* stream) = 0;
  virtual void SetWidth(int32_t width) = 0;
  virtual int32_t GetWidth() const = 0;
  virtual void SetHeight(int32_t height) = 0;
  virtual int32_t GetHeight() const = 0;
  virtual void SetFormat(BitmapPixelFormat format) = 0;
  virtual BitmapPixelFormat GetFormat() const = 0;
  virtual uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) = 0;
  virtual void Unlock(uint8_t* pixels) = 0;
  virtual void Assign(const IBitmap* source) = 0;
  virtual void FreeData() = 0;
  virtual int32_t GetFlags() const = 0;
  virtual void AttachData(uint8_t* block, int32_t length) = 0;
};

class TBitmap : public IBitmap {
 public:
  TBitmap() = default;
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  static TBitmap* Create() { return new TBitmap(); }

  // Reads a bitmap file ("BM") from the stream's position to its end. Every field is checked against
  // the file: a damaged or truncated file, an unknown depth or compression, or a side above the size
  // limit leaves the bitmap empty and answers false. Palette, 15- and 16-bit images become 32-bit
  // pixels (bytes blue, green, red, alpha 255), 24-bit images stay 24-bit, 32-bit images keep their
  // four bytes; rows come out top first.
  bool LoadFromStream(MemoryStream* stream) override;
  // The same for a file held in memory.
  bool LoadFromMemory(const uint8_t* data, int64_t length);

  void SetWidth(int32_t width) override;
  int32_t GetWidth() const override { return m_width; }
  void SetHeight(int32_t height) override;
  int32_t GetHeight() const override { return m_height; }
  void SetFormat(BitmapPixelFormat format) override;
  BitmapPixelFormat GetFormat() const override { return m_format; }
  // Allocates the rows (zero-filled) when the bitmap has none; answers the first row and writes the
  // given row's address and the pitch to the out parameters that are given. Null when width x height x
  // pitch is negative or too large for one block.
  uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) override;
  void Unlock(uint8_t*) override {}
  void Assign(const IBitmap* source) override;
  void FreeData() override;
  int32_t GetFlags() const override { return m_flags; }
  // Takes a block made by this code (a header with the data offset 52, then 32-bit rows) as its own.
  void AttachData(uint8_t* block, int32_t length) override;

  int32_t GetPitch() const { return m_pitch; }
  int32_t GetChangeCount() const { return m_changes; }
  bool HasData() const { return m_block != nullptr; }
  int32_t GetBlockLength() const { return m_blockLength; }

  // Bytes per row of a format (integer division, no padding); unknown formats count as 32-bit; -1 when
  // a row would not fit a block.
  static int32_t PitchOf(BitmapPixelFormat format, int32_t width);

 private:
  void Recompute();
  void ReleaseBlock();

  uint8_t* m_block = nullptr;
  int32_t m_flags = 0;
  uint8_t* m_pixels = nullptr;
  int32_t m_blockLength = 0;
  BitmapPixelFormat m_format = kBitmapFormat32;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_pitch = 0;
  int32_t m_changes = -1;
};

class IBitmapLoader {
 public:
  virtual ~IBitmapLoader() = default;
  virtual int32_t GetFlags() const = 0;
  virtual int32_t GetFrameCount() const = 0;
  virtual TBitmap* CreateBitmap(int32_t frame) const = 0;
};

class BitmapLoader : public IBitmapLoader {
 public:
  BitmapLoader() = default;  // an empty loader: no frames
  ~BitmapLoader() override;
  BitmapLoader(const BitmapLoader&) = delete;
  BitmapLoader& operator=(const BitmapLoader&) = delete;

  // A loader holding a copy of width x height 32-bit pixels (bytes as given); an empty loader for
  // sides below 1 or an image too large for one block.
  static BitmapLoader* FromPixels(const uint8_t* pixels, int32_t width, int32_t height);

  int32_t GetFlags() const override { return 0; }
  int32_t GetFrameCount() const override { return m_frames; }
  // A new bitmap owning a copy of the image; null when frame is not below the frame count.
  TBitmap* CreateBitmap(int32_t frame) const override;

 private:
  uint8_t* m_block = nullptr;
  int32_t m_frames = 0;
};
