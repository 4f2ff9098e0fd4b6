// Bitmaps with a pixel format, bitmap files read from memory streams, the loader of decoded images,
// and the 32-bit bitmap's conversions from and to them, its stream form and its colour and gradient
// constructors.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_TBitmap.h"
#include "support/ImageMaker.h"
#include "support/Support_Stream.h"

namespace {

// Lock is not const, hence the cast. Asking for row 0 gives the start of the pixels, and pitch
// times height bytes are copied out, so the result stays valid after the bitmap changes or is
// deleted. The bitmap needs a size that Lock accepts, since the pointer is used unchecked.
std::vector<uint8_t> Rows(const TBitmap& bitmap) {
  TBitmap& b = const_cast<TBitmap&>(bitmap);
  int32_t pitch = 0;
  const uint8_t* pixels = b.Lock(0, nullptr, &pitch);
  return std::vector<uint8_t>(pixels, pixels + size_t(pitch) * size_t(b.GetHeight()));
}

bool Load(TBitmap* bitmap, const std::vector<uint8_t>& file) {
  return bitmap->LoadFromMemory(file.data(), int64_t(file.size()));
}

TEST(TBitmapRows, PitchFollowsTheFormatAndLockMakesTheRows) {
  struct Case {
    BitmapPixelFormat format;
    int32_t pitchOf10;
  };
  // A pitch here is width times bits divided by 8, rounded down and not padded: 10 pixels of 1 bit
  // give 10 / 8 = 1 byte, and 10 pixels of 4 bits give 5.
  for (const Case& c : {Case{kBitmapFormat1, 1}, Case{kBitmapFormat4, 5}, Case{kBitmapFormat8, 10},
                        Case{kBitmapFormat16, 20}, Case{kBitmapFormat24, 30}, Case{kBitmapFormat32, 40}}) {
    TBitmap b;
    b.SetFormat(c.format);
    b.SetWidth(10);
    EXPECT_EQ(b.GetPitch(), c.pitchOf10) << c.format;
  }
  TBitmap fresh;
  EXPECT_EQ(fresh.GetFormat(), kBitmapFormat32);
  EXPECT_EQ(fresh.GetWidth(), 0);
  EXPECT_FALSE(fresh.HasData());

  TBitmap b;
  b.SetFormat(kBitmapFormat24);
  b.SetWidth(5);
  b.SetHeight(4);
  // Rows in memory are packed: 5 pixels of 3 bytes make a pitch of 15, not the 16 that a bitmap
  // file would use. Row 3 therefore starts 3 * 15 = 45 bytes after the pointer Lock returns, which
  // is the start of row 0 whichever row is asked for.
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  uint8_t* pixels = b.Lock(3, &row, &pitch);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pitch, 15);
  EXPECT_EQ(row, pixels + 45);
  EXPECT_EQ(b.GetBlockLength(), 5 * 3 * 4 + kBitmapHeaderSize);

  // 60000 * 60000 is 3.6 billion pixels, more than a signed 32-bit number can hold even before the
  // bytes per pixel are counted. The setters take such sides, and Lock is where the refusal shows,
  // as a null result.
  TBitmap tooBig;
  tooBig.SetWidth(60000);
  tooBig.SetHeight(60000);
  EXPECT_EQ(tooBig.Lock(0, nullptr, nullptr), nullptr);
}

TEST(TBitmapFiles, EveryDepthComesOutTopRowFirst) {
  // Rows holds the pixel bytes given to the file maker without padding, and expected holds what
  // Rows() must return after loading. A negative height stands for a file stored top-down.
  struct Case {
    const char* name;
    int bits, width, height;
    std::vector<uint8_t> rows, palette;
    BitmapPixelFormat format;
    std::vector<uint8_t> expected;
  };
  // Entries are four bytes each, so index 2 is 70, 80, 90. The fourth byte is 0 here, yet the
  // expected pixels carry 255 there: alpha is set by the loader and not taken from the palette.
  const std::vector<uint8_t> palette = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
  const std::vector<uint8_t> rgb5x2 = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                       16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
  // Paletted files come out as 32-bit pixels. Indices are read from the high bits down: 0x21
  // followed by 0x00 gives indices 2, 1, 0, and 0xA0, binary 10100000, gives 1, 0, 1. An index
  // beyond the palette, such as 7 with three entries, becomes opaque black. In the 15-bit case
  // each row of 3 pixels is 6 bytes, which the file pads to 8 and the bitmap keeps as 6.
  const Case cases[] = {
      {"24-bit bottom-up, padded rows", 24, 5, 2, rgb5x2, {}, kBitmapFormat24, rgb5x2},
      {"24-bit top-down", 24, 5, -2, rgb5x2, {}, kBitmapFormat24, rgb5x2},
      {"32-bit keeps four bytes", 32, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {}, kBitmapFormat32, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"8-bit palette",
       8,
       3,
       1,
       {2, 0, 1},
       palette,
       kBitmapFormat32,
       {70, 80, 90, 255, 10, 20, 30, 255, 40, 50, 60, 255}},
      {"8-bit index past the palette", 8, 1, 1, {7}, palette, kBitmapFormat32, {0, 0, 0, 255}},
      {"4-bit palette",
       4,
       3,
       1,
       {0x21, 0x00},
       palette,
       kBitmapFormat32,
       {70, 80, 90, 255, 40, 50, 60, 255, 10, 20, 30, 255}},
      {"1-bit palette",
       1,
       3,
       1,
       {0xA0},
       {0, 0, 0, 0, 255, 255, 255, 0},
       kBitmapFormat32,
       {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      // 15- and 16-bit pixels keep their two bytes (rows of width x 2 bytes, the file's padding gone).
      {"16-bit keeps two bytes", 16, 2, 1, {0x1F, 0x00, 0x00, 0x7C}, {}, kBitmapFormat16, {0x1F, 0x00, 0x00, 0x7C}},
      {"15-bit rows padded like 16-bit ones",
       15,
       3,
       2,
       {0, 0, 0, 0, 0x1F, 0, 0xE0, 0x03, 0, 0, 0, 0},
       {},
       kBitmapFormat15,
       {0, 0, 0, 0, 0x1F, 0, 0xE0, 0x03, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    TBitmap b;
    ASSERT_TRUE(Load(&b, imagemaker::BMP(c.bits, c.width, c.height, c.rows, c.palette))) << c.name;
    EXPECT_EQ(b.GetFormat(), c.format) << c.name;
    EXPECT_EQ(b.GetWidth(), c.width) << c.name;
    // The sign of the height only tells the row order in the file, so the bitmap reports 2 for -2.
    EXPECT_EQ(b.GetHeight(), c.height < 0 ? -c.height : c.height) << c.name;
    EXPECT_EQ(Rows(b), c.expected) << c.name;
  }
}

TEST(TBitmapFiles, EveryFieldIsCheckedAgainstTheFile) {
  const auto good = imagemaker::BMP(24, 5, 2, std::vector<uint8_t>(30, 7));
  const auto paletted = imagemaker::BMP(8, 4, 1, {0, 1, 2, 3}, std::vector<uint8_t>(16, 9));
  // The width of 17 is chosen so that two ways of sizing a row differ. At two bytes a pixel a row
  // is 34 bytes, padded to 36; at 15 bits a pixel it would be 255 bits, which fit in 32 bytes.
  // Cutting 4 bytes leaves exactly 32, so a loader that counted 15 bits would wrongly accept the
  // file.
  const auto wide15 = imagemaker::BMP(15, 17, 1, std::vector<uint8_t>(34, 1));
  // The file is taken by value, so each case damages its own copy and the good file stays intact.
  // The patch must lie within the file, as memcpy does not grow the vector.
  auto patched = [](std::vector<uint8_t> file, size_t at, std::vector<uint8_t> bytes) {
    std::memcpy(file.data() + at, bytes.data(), bytes.size());
    return file;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  // Offsets count from the start of the file, and numbers are little-endian. 0x60, 0xEA is 60000.
  // The lowest height is -2147483648, which has no positive counterpart in 32 bits, so it must be
  // refused before its sign is dropped. A palette count of 0, 2, 0, 0 is 512, while 8 bits can
  // index only 256. Each case changes one thing, so a refusal points to one check.
  const Case cases[] = {
      {"empty", {}},
      {"not BM", patched(good, 0, {'B', 'A'})},
      {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"rows cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"15-bit rows cut to 15 bits a pixel", std::vector<uint8_t>(wide15.begin(), wide15.end() - 4)},
      {"data offset past the end", patched(good, 10, {0xFF, 0xFF, 0, 0})},
      {"data offset inside the header", patched(good, 10, {20, 0, 0, 0})},
      {"info size past the end", patched(good, 14, {0, 0, 1, 0})},
      {"info size too small", patched(good, 14, {12, 0, 0, 0})},
      {"60000 x 60000", patched(good, 18, {0x60, 0xEA, 0, 0, 0x60, 0xEA, 0, 0})},
      {"zero width", patched(good, 18, {0, 0, 0, 0})},
      {"zero height", patched(good, 22, {0, 0, 0, 0})},
      {"lowest height", patched(good, 22, {0, 0, 0, 0x80})},
      {"two planes", patched(good, 26, {2, 0})},
      {"7 bits", patched(good, 28, {7, 0})},
      {"compressed", patched(good, 30, {1, 0, 0, 0})},
      {"palette larger than its depth", patched(paletted, 46, {0, 2, 0, 0})},
      {"palette past the rows", patched(paletted, 10, {60, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    TBitmap b;
    EXPECT_FALSE(Load(&b, c.file)) << c.name;
    EXPECT_FALSE(b.HasData()) << c.name;
  }
  TBitmap b;
  EXPECT_TRUE(Load(&b, paletted));  // a palette count of 0 means a full palette, which is there
}

TEST(TBitmapFiles, StreamsAreReadFromTheirPosition) {
  const auto file = imagemaker::BMP(24, 1, 1, {1, 2, 3});
  // Four bytes come before the file in the stream, so a load that ignored the position would look
  // for the signature in the wrong place.
  MemoryStream stream(int64_t(file.size()) + 4);
  std::memcpy(stream.GetMemory() + 4, file.data(), file.size());
  stream.SetPosition(4);
  TBitmap b;
  ASSERT_TRUE(b.LoadFromStream(&stream));
  EXPECT_EQ(Rows(b), std::vector<uint8_t>({1, 2, 3}));
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());  // the bitmap took the rest of the stream
  // The bitmap still holds the pixels of the load above. A failed load must drop them and not
  // leave the old picture behind.
  stream.SetPosition(0);
  EXPECT_FALSE(b.LoadFromStream(&stream));
  EXPECT_FALSE(b.HasData());
  EXPECT_EQ(stream.GetPosition(), 2);  // only the signature was read
}

TEST(BitmapLoaderFrames, FrameZeroCopiesThePixelsAndOtherFramesAreNull) {
  const std::vector<uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // The loader and each bitmap it creates belong to the caller, who deletes them separately.
  BitmapLoader* loader = BitmapLoader::FromPixels(rgba.data(), 3, 1);
  ASSERT_EQ(loader->GetFrameCount(), 1);
  EXPECT_EQ(loader->CreateBitmap(1), nullptr);
  TBitmap* frame = loader->CreateBitmap(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFormat(), kBitmapFormat32);
  EXPECT_EQ(frame->GetWidth(), 3);
  EXPECT_EQ(frame->GetChangeCount(), -1);
  EXPECT_EQ(Rows(*frame), rgba);
  TBitmap copy;
  copy.Assign(frame);
  EXPECT_EQ(Rows(copy), rgba);
  delete frame;
  delete loader;
  // A width of 0 still gives a loader object, but one without frames, so even frame 0 is null and
  // the loader must still be deleted.
  BitmapLoader* empty = BitmapLoader::FromPixels(rgba.data(), 0, 1);
  EXPECT_EQ(empty->GetFrameCount(), 0);
  EXPECT_EQ(empty->CreateBitmap(0), nullptr);
  delete empty;
}

}  // namespace

namespace {

// A bitmap that does not exist gives an empty list, so callers can compare it without a check of
// their own. Words lie row after row with no gap, which is why width times height covers them.
std::vector<uint32_t> Words(const CBitmap32& b) {
  return b.Exists() ? std::vector<uint32_t>(b.GetData(), b.GetData() + size_t(b.GetWidth()) * size_t(b.GetHeight()))
                    : std::vector<uint32_t>();
}

// Decoded pixels (bytes red, green, blue, alpha) go through a one-image loader into pixel words
// (alpha, red, green, blue from the top byte) and back out of a 32-bit platform bitmap unchanged.
TEST(Bitmap32Conversions, DecodedPixelsGoThroughTheLoaderAndComeBack) {
  const std::vector<uint8_t> rgba = {0x10, 0x20, 0x30, 0x40, 0xA0, 0xB0, 0xC0, 0xFF};
  // The last argument decides whether the alpha byte is kept. The first pixel's 0x40 becomes the
  // top byte in 0x40102030, while with false it is replaced by 0xFF.
  std::unique_ptr<CBitmap32> kept(CBitmap32::FromRGBA(rgba.data(), 2, 1, true));
  EXPECT_EQ(Words(*kept), (std::vector<uint32_t>{0x40102030u, 0xFFA0B0C0u}));
  std::unique_ptr<CBitmap32> opaque(CBitmap32::FromRGBA(rgba.data(), 2, 1, false));
  EXPECT_EQ(Words(*opaque), (std::vector<uint32_t>{0xFF102030u, 0xFFA0B0C0u}));
  std::unique_ptr<TBitmap> back(kept->CreateTBitmap32());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Rows(*back), rgba);
  // 24-bit rows are opaque; other formats and empty sources give no bitmap.
  TBitmap rows24;
  rows24.SetFormat(kBitmapFormat24);
  rows24.SetWidth(1);
  rows24.SetHeight(1);
  // Format and sides are set first because Lock makes the rows from them. The first byte is red,
  // so 1, 2, 3 reads back as 0xFF010203.
  uint8_t* p = rows24.Lock(0, nullptr, nullptr);
  p[0] = 1, p[1] = 2, p[2] = 3;
  std::unique_ptr<CBitmap32> from24(CBitmap32::FromBitmap(&rows24, false, false, true));
  EXPECT_EQ(Words(*from24), (std::vector<uint32_t>{0xFF010203u}));
  TBitmap rows8;
  rows8.SetFormat(kBitmapFormat8);
  rows8.SetWidth(2);
  rows8.SetHeight(2);
  // The conversions to a 32-bit bitmap report failure through an object that does not exist, not
  // through null. It is dereferenced directly and still has to be freed, hence the temporary
  // unique_ptr. The conversions the other way do return null.
  EXPECT_FALSE(std::unique_ptr<CBitmap32>(CBitmap32::FromBitmap(&rows8, false, false, true))->Exists());
  EXPECT_FALSE(std::unique_ptr<CBitmap32>(CBitmap32::FromBitmap(nullptr, false, false, true))->Exists());
  EXPECT_FALSE(std::unique_ptr<CBitmap32>(CBitmap32::FromRGBA(rgba.data(), 0, 1, true))->Exists());
  EXPECT_EQ(std::unique_ptr<CBitmap32>(new CBitmap32())->CreateTBitmap32(), nullptr);
  // A 24-bit platform bitmap takes the colour bytes and leaves out the alpha.
  std::unique_ptr<TBitmap> back24(kept->CreateTBitmap24());
  ASSERT_NE(back24, nullptr);
  EXPECT_EQ(back24->GetFormat(), kBitmapFormat24);
  EXPECT_EQ(Rows(*back24), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0}));
  EXPECT_EQ(std::unique_ptr<CBitmap32>(new CBitmap32())->CreateTBitmap24(), nullptr);
}

// Assign takes a copy of another bitmap, SetAlpha gives every pixel one alpha and Release frees the
// pixels of a bitmap that lives on.
TEST(Bitmap32Conversions, AssignSetAlphaAndRelease) {
  const std::vector<uint8_t> rgba = {0x10, 0x20, 0x30, 0x40, 0xA0, 0xB0, 0xC0, 0xFF};
  std::unique_ptr<CBitmap32> source(CBitmap32::FromRGBA(rgba.data(), 2, 1, true));
  // The 5 x 5 start shows that Assign takes over the source's size as well as its pixels.
  CBitmap32 b(5, 5);
  b.Assign(*source);
  EXPECT_EQ(b.GetWidth(), 2);
  EXPECT_EQ(Words(b), Words(*source));
  // Separate buffers are what let SetAlpha below change this bitmap and leave the source as it
  // was.
  EXPECT_NE(b.GetData(), source->GetData());
  b.SetAlpha(0x7F);
  EXPECT_EQ(Words(b), (std::vector<uint32_t>{0x7F102030u, 0x7FA0B0C0u}));
  EXPECT_EQ(Words(*source), (std::vector<uint32_t>{0x40102030u, 0xFFA0B0C0u}));
  b.Release();
  EXPECT_FALSE(b.Exists());
  EXPECT_EQ(b.GetData(), nullptr);
  b.SetAlpha(1);  // nothing to change
  b.Assign(CBitmap32());
  EXPECT_FALSE(b.Exists());
}

TEST(Bitmap32Stream, TheCompressedFormRoundTripsAndTheRawFormReads) {
  std::unique_ptr<CBitmap32> b(CBitmap32::Gradient(7, 3, 0x000000, 0xFFFFFF, 0));
  MemoryStream written;
  b->WriteToStream(&written);
  written.SetPosition(0);
  // Reading the version moves the position, so the stream is rewound before FromStream, which
  // expects to start at the version.
  EXPECT_EQ(written.ReadInteger(), 540);
  written.SetPosition(0);
  std::unique_ptr<CBitmap32> read(CBitmap32::FromStream(&written));
  ASSERT_TRUE(read->Exists());
  EXPECT_EQ(read->GetWidth(), 7);
  EXPECT_EQ(Words(*read), Words(*b));

  // Version 800: raw bytes; a short block leaves the rest 0.
  MemoryStream raw;
  // The order is version, width, height, byte count, then the pixels. A 2 x 1 bitmap needs 8 bytes
  // and the count says 4, so only the first word is filled.
  raw.WriteInteger(800);
  raw.WriteInteger(2);
  raw.WriteInteger(1);
  raw.WriteInteger(4);
  const uint32_t one = 0x11223344u;
  raw.Write(&one, 4);
  raw.SetPosition(0);
  std::unique_ptr<CBitmap32> short800(CBitmap32::FromStream(&raw));
  EXPECT_EQ(Words(*short800), (std::vector<uint32_t>{0x11223344u, 0u}));

  // The words follow the layout of their version: 800 goes on with the sides and a byte count, 540
  // with a flag that is 0 for a bitmap that does not exist. 65536 * 65536 is 2 to the power 32,
  // which wraps to 0 in 32 bits, so a size check must not rely on a 32-bit product.
  struct Bad {
    const char* what;
    std::vector<int32_t> words;
  };
  for (const Bad& bad : {Bad{"another version", {541, 1, 1, 1, 0}}, Bad{"a negative side", {800, -1, 4, 0}},
                         Bad{"sides too large", {800, 65536, 65536, 0}}, Bad{"not existing", {540, 0}}}) {
    SCOPED_TRACE(bad.what);
    MemoryStream s;
    for (int32_t w : bad.words) s.WriteInteger(w);
    s.SetPosition(0);
    EXPECT_FALSE(std::unique_ptr<CBitmap32>(CBitmap32::FromStream(&s))->Exists());
  }
  // A version-800 stream of width 0 gives a bitmap that exists, without pixels.
  MemoryStream narrow;
  for (int32_t w : {800, 0, 4, 0}) narrow.WriteInteger(w);
  narrow.SetPosition(0);
  std::unique_ptr<CBitmap32> none(CBitmap32::FromStream(&narrow));
  EXPECT_TRUE(none->Exists());
  EXPECT_EQ(none->GetWidth(), 0);
  EXPECT_EQ(none->GetHeight(), 4);
  // Stretching has no source pixels to read here, and must still give a 2 x 2 bitmap, with all
  // four words 0.
  none->Stretch(2, 2);
  EXPECT_EQ(Words(*none), std::vector<uint32_t>(4, 0u));
  // An empty bitmap is written as not existing.
  MemoryStream empty;
  CBitmap32().WriteToStream(&empty);
  // Two 4-byte integers, the version and the flag, with no sides or pixels after them.
  EXPECT_EQ(empty.GetSize(), 8);
}

TEST(Bitmap32Constructors, ColoursAndGradients) {
  // An engine colour (0xBBGGRR) becomes an opaque word with red in its third byte.
  std::unique_ptr<CBitmap32> filled(CBitmap32::Filled(0, -5, 0x112233));
  EXPECT_EQ(filled->GetWidth(), 1);
  EXPECT_EQ(filled->GetHeight(), 1);
  EXPECT_EQ(Words(*filled), (std::vector<uint32_t>{0xFF332211u}));
  std::unique_ptr<CBitmap32> ramp(CBitmap32::Gradient(256, 1, 0x000000, 0xFFFFFF, 0));
  EXPECT_EQ(ramp->Pixel(0, 0), 0xFF000000u);
  // The divisor is the width, not the width less one, so the last column stops short of the end
  // colour: 255 * 255 / 256 is about 254, or 0xFE. Column 128 is exactly half, 127.5, which rounds
  // up to 0x80.
  EXPECT_EQ(ramp->Pixel(255, 0), 0xFFFEFEFEu);  // 255 / 256 of the way
  EXPECT_EQ(ramp->Pixel(128, 0), 0xFF808080u);
  // The sampled points tell the kinds apart. Kind 1 runs down the rows: row 2 of 4 is half. Kinds
  // 4 and 5 reach the end colour at the middle: column 3 of 4 gives 0.75 * 255 = 191, or 0xBF, and
  // row 1 of 2 gives 0x80. The unknown kind 9 shows the start colour at a point where a
  // left-to-right ramp would already be 3 / 8 of the way.
  struct Case {
    int32_t kind;
    int32_t x, y;
    uint32_t word;
  };
  // 8 × 4 from black to white.
  for (const Case c : {Case{1, 0, 2, 0xFF808080u}, Case{2, 0, 0, 0xFF000000u}, Case{2, 2, 2, 0xFF808080u},
                       Case{3, 0, 0, 0xFF000000u}, Case{3, 4, 2, 0xFF808080u}, Case{4, 3, 0, 0xFFBFBFBFu},
                       Case{5, 0, 1, 0xFF808080u}, Case{9, 3, 1, 0xFF000000u}}) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<CBitmap32> g(CBitmap32::Gradient(8, 4, 0x000000, 0xFFFFFF, c.kind));
    EXPECT_EQ(g->Pixel(c.x, c.y), c.word);
  }
}

TEST(Bitmap32Box, TheBoxOfVisiblePixelsAndOfNoneAndOfAnEmptyBitmap) {
  struct Case {
    // The box is left, top, right, bottom, with the last two inclusive, so a single pixel has
    // equal opposite sides.
    const char* what;
    CBitmap32* bitmap;
    int32_t box[4];
  };
  CBitmap32* dot = CBitmap32::Filled(10, 12, 0);
  // The other pixels are white with alpha 0, so the box must go by alpha and not by whether the
  // word is 0.
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 10; ++x) dot->GetData()[y * 10 + x] = x == 5 && y == 7 ? 0xFF000000u : 0x00FFFFFFu;
  CBitmap32* clear = CBitmap32::Filled(10, 12, 0);
  for (int32_t i = 0; i < 120; ++i) clear->GetData()[i] = 0;
  // With no visible pixel the box is inverted: left and top stay at the last column and row, 9 and
  // 11, and right and bottom at 0. A region running from column 8 to 11 leaves the 10-wide source
  // and gives zeros, as an empty bitmap does; an existing clear 4 x 4 bitmap would give 3, 3, 0,
  // 0.
  const Case cases[] = {
      {"one visible pixel", dot, {5, 7, 5, 7}},
      {"no visible pixel", clear, {9, 11, 0, 0}},
      {"empty", new CBitmap32(), {0, 0, 0, 0}},
      {"outside the source", CBitmap32::FromRegion(*dot, 8, 0, 4, 4), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The box starts at -7, which no case expects, so a value left unwritten fails the comparison,
    // also for the empty bitmap.
    int32_t box[4] = {-7, -7, -7, -7};
    c.bitmap->GetBoundingBox(&box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), std::vector<int32_t>(c.box, c.box + 4)) << c.what;
    // The cases hold plain pointers that are freed here, so a bitmap may appear in only one case.
    delete c.bitmap;
  }
}

}  // namespace
