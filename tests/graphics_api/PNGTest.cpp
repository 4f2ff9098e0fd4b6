// PNG reading of images made by the tests, and of damaged ones.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "support/AllocationWatch.h"
#include "support/GLTestContext.h"
#include "support/PNGMaker.h"

namespace {

// The decoded image, the texture scale and the size limit live outside the fixture. Freeing the
// image and resetting the scale on both sides keeps one test's leftovers from changing another's
// result.
class PNGReading : public ::testing::Test {
 protected:
  void SetUp() override {
    FreePNGImage();
    GR_Texture_SetGlobalScale(1);
  }
  void TearDown() override {
    FreePNGImage();
    GR_Texture_SetGlobalScale(1);
    PNG_SetSizeLimit(8192);
  }
};

std::vector<uint8_t> Pattern(int width, int height) {
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  // Values wrap at 256, and the i / 5 term breaks up the even steps: byte 36 is 252 + 7 = 259,
  // stored as 3. Swapped channels or shifted rows would therefore show up in a comparison.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + i / 5);
  return rgba;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& png, int* width, int* height, bool scale = false) {
  const uint8_t* pixels = DecodePNGImage(png.data(), static_cast<int32_t>(png.size()), width, height, scale);
  std::vector<uint8_t> out;
  // The pixels belong to the decoder and last only until FreePNGImage, so they are copied first. A
  // refused image comes back as an empty vector.
  if (pixels) out.assign(pixels, pixels + size_t(*width) * *height * 4);
  FreePNGImage();
  return out;
}

TEST_F(PNGReading, RGBAImagesComeBackByteForByte) {
  // Neither side is a multiple of 8, so the interlaced twin also exercises incomplete tiles of
  // PNG's 8 x 8 interlace pattern.
  const auto rgba = Pattern(13, 7);
  int w = 0, h = 0;
  EXPECT_EQ(Decode(pngmaker::RGBA(13, 7, rgba), &w, &h), rgba);
  EXPECT_EQ(w, 13);
  EXPECT_EQ(h, 7);
  EXPECT_EQ(Decode(pngmaker::RGBA(13, 7, rgba, true), &w, &h), rgba);  // interlaced twin
}

TEST_F(PNGReading, EveryColourTypeBecomesFourEightBitSamples) {
  struct Case {
    const char* name;
    pngmaker::Image image;
    std::vector<uint8_t> expected;
  };
  std::vector<Case> cases;
  cases.push_back({"rgb",
                   {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {10, 20, 30, 40, 50, 60}, {}, {}},
                   {10, 20, 30, 255, 40, 50, 60, 255}});
  cases.push_back(
      {"grey", {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {7, 200}, {}, {}}, {7, 7, 7, 255, 200, 200, 200, 255}});
  cases.push_back({"grey+alpha",
                   {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {7, 9, 200, 0}, {}, {}},
                   {7, 7, 7, 9, 200, 200, 200, 0}});
  // The transparency list covers two of the three palette entries; the third has no alpha of its
  // own and becomes opaque.
  cases.push_back({"palette+trns",
                   {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 128}},
                   {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255}});
  cases.push_back({"palette",
                   {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {1, 0}, {1, 2, 3, 4, 5, 6}, {}},
                   {4, 5, 6, 255, 1, 2, 3, 255}});
  // Four 2-bit indices fit in a byte: 0x1B is 00 01 10 11. The row is three pixels wide, so
  // indices 0, 1 and 2 are used and the last pair is padding.
  cases.push_back({"palette 2-bit",
                   {3, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {0x1B}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
                   {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}});
  // 0xA0 starts with the bits 1, 0, 1, and a 1-bit sample is stretched to the full range, so 1
  // becomes 255 rather than 1.
  cases.push_back({"grey 1-bit",
                   {3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0xA0}, {}, {}},
                   {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}});
  // Sixteen-bit samples keep their high byte. The alpha 0xFF00 tells this apart from rescaling,
  // which would give 254 instead of 255.
  cases.push_back(
      {"rgba 16-bit",
       {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0x00}, {}, {}},
       {0x12, 0x56, 0x9A, 0xFF}});
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(Decode(pngmaker::Encode(c.image), &w, &h), c.expected) << c.name;
    EXPECT_EQ(w, c.image.width) << c.name;
  }
}

TEST_F(PNGReading, DataWithoutTheSignatureIsRefused) {
  gltest::ConsoleCapture console;
  const uint8_t junk[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  int w = 0, h = 0;
  EXPECT_EQ(DecodePNGImage(junk, sizeof junk, &w, &h, false), nullptr);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  EXPECT_FALSE(PNG_ImageHeld());
  // Two messages run together: the signature check writes the first, and the failed read adds the
  // second with its own function's name.
  EXPECT_EQ(console.Text(), "Not a PNGReadPNG :: a PNG error occured");  // the texts as they stand, no line feed
  // Both inputs are shorter than the 8-byte signature, so they must be refused without reading
  // that many bytes.
  EXPECT_EQ(DecodePNGImage(nullptr, 0, &w, &h, false), nullptr);
  EXPECT_EQ(DecodePNGImage(junk, 3, &w, &h, false), nullptr);
  console.Clear();
  TextureRecord record;
  record.source = junk;
  record.sourceSize = sizeof junk;
  EXPECT_FALSE(getTextureInfo(&record));
  EXPECT_EQ(console.Text(), "Not a PNGgetTextureInfo :: a PNG error occured");
}

TEST_F(PNGReading, DamagedDataIsReadOnlyWithinItsOwnBytes) {
  const auto png = pngmaker::RGBA(16, 16, Pattern(16, 16));
  gltest::ConsoleCapture console;
  // The cuts fall after the signature, inside the header after the width, after the whole header,
  // halfway, before the 12-byte closing chunk, and one byte short of the end.
  for (size_t cut : {size_t{8}, size_t{20}, size_t{33}, png.size() / 2, png.size() - 12, png.size() - 1}) {
    // An exact-size heap copy, so that any read past the end is caught.
    std::vector<uint8_t> prefix(png.begin(), png.begin() + static_cast<long>(cut));
    int w = 0, h = 0;
    const uint8_t* pixels = DecodePNGImage(prefix.data(), static_cast<int32_t>(prefix.size()), &w, &h, false);
    // The last two cuts still contain all of the image data, so whether they decode is left open.
    // The shorter ones must fail and set the width to -1.
    if (cut < png.size() - 12) {
      EXPECT_EQ(pixels, nullptr) << cut;
      EXPECT_EQ(w, -1);
    }
    FreePNGImage();
  }
  std::vector<uint8_t> flipped = png;
  flipped[png.size() / 2] ^= 0x55;  // damage inside the compressed data
  int w = 0, h = 0;
  DecodePNGImage(flipped.data(), static_cast<int32_t>(flipped.size()), &w, &h, false);
  FreePNGImage();
  EXPECT_NE(console.Text().find("ReadPNG :: a PNG error occured"), std::string::npos);
}

TEST_F(PNGReading, AHugeHeaderIsRefusedBeforeAnyLargeAllocation) {
  pngmaker::Image image{1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {1, 2, 3, 4}, {}, {}};
  auto png = pngmaker::Encode(image);
  // Patch the header to 100000 x 100000 and fix its CRC.
  const uint32_t side = 100000;
  // The width starts at byte 16 and the height at byte 20, after the signature, the chunk length
  // and its type. Both are big-endian: 100000 is written as 00 01 86 A0.
  for (int i = 0; i < 2; ++i)
    for (int b = 0; b < 4; ++b) png[16 + 4 * i + b] = static_cast<uint8_t>(side >> (24 - 8 * b));
  // The checksum covers the 4 type bytes and 13 header bytes from byte 12 and is stored right
  // behind them, at 29. With the old one left in place the header would fail as corrupt, and its
  // size would never be tested.
  const uLong crc = crc32(0, png.data() + 12, 17);
  for (int b = 0; b < 4; ++b) png[29 + b] = static_cast<uint8_t>(crc >> (24 - 8 * b));
  gltest::ConsoleCapture console;
  int w = 0, h = 0;
  EXPECT_EQ(DecodePNGImage(png.data(), static_cast<int32_t>(png.size()), &w, &h, false), nullptr);
  TextureRecord record;
  record.source = png.data();
  record.sourceSize = static_cast<uint32_t>(png.size());
  EXPECT_FALSE(getTextureInfo(&record));
  EXPECT_TRUE(record.IsZeroSize());
}

// A chunk: its length (as declared, which need not be the data's), type, data and checksum.
std::vector<uint8_t> Chunk(const char* type, uint32_t length, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk;
  for (int b = 0; b < 4; ++b) chunk.push_back(static_cast<uint8_t>(length >> (24 - 8 * b)));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The checksum leaves out the four length bytes, so it is valid for the type and data even when
  // the declared length is false.
  const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  for (int b = 0; b < 4; ++b) chunk.push_back(static_cast<uint8_t>(crc >> (24 - 8 * b)));
  return chunk;
}

// Ancillary chunks cost no memory of their own: a declared length beyond the chunk limit is refused
// before anything is allocated for it, and chunks the reading never uses are passed over unread.
TEST_F(PNGReading, AncillaryChunksAreNeverHeldInMemory) {
  const auto png = pngmaker::RGBA(2, 2, Pattern(2, 2));
  const std::vector<uint8_t> header(png.begin(), png.begin() + 33);  // the signature and IHDR
  std::vector<uint8_t> hostile = header;
  const auto declared = Chunk("tEXt", 0x7FFFFFFF, {'a', '\0', 'b'});
  // Dropping the checksum leaves 33 header bytes, 4 of length, 4 of type and 3 of data: 44 in all,
  // against a declared length of 0x7FFFFFFF.
  hostile.insert(hostile.end(), declared.begin(), declared.end() - 4);  // 44 bytes, nothing after the data
  auto withChunk = [&](const char* type) {
    std::vector<uint8_t> file = header;
    // The 3 MB chunk goes between the header and the rest of a valid image, so the reader has to
    // get past it to reach the pixels.
    const auto chunk = Chunk(type, 3u << 20, std::vector<uint8_t>(3u << 20, 'x'));
    file.insert(file.end(), chunk.begin(), chunk.end());
    file.insert(file.end(), png.begin() + 33, png.end());
    return file;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool decodes;
  };
  const Case cases[] = {
      {"a 2 GB text chunk in 44 bytes", hostile, false},
      {"3 MB of text before the image", withChunk("tEXt"), true},
      {"3 MB of compressed text", withChunk("zTXt"), true},
      {"3 MB of a chunk nobody knows", withChunk("quIx"), true},
  };
  ASSERT_EQ(hostile.size(), 44u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The watch starts after the test files are built, so their own 3 MB buffers do not count.
    // Storing a chunk whole would exceed the 1 MB bound below.
    AllocationWatch watch;
    int w = 0, h = 0;
    const auto pixels = Decode(c.file, &w, &h);
    EXPECT_EQ(pixels.empty(), !c.decodes);
    if (c.decodes) EXPECT_EQ(pixels, Pattern(2, 2));
    EXPECT_LT(watch.LargestBlock(), 1 << 20);
  }
}

TEST_F(PNGReading, HeaderQueryFillsTheRecordSize) {
  const auto png = pngmaker::RGBA(100, 60, Pattern(100, 60));
  TextureRecord record;
  // The bits of size from 26 upwards are not part of the width and height. They are set to 5
  // beforehand to show that filling in the dimensions leaves them alone.
  record.size = 5u << 26;
  record.format = 0;
  record.source = png.data();
  record.sourceSize = static_cast<uint32_t>(png.size());
  ASSERT_TRUE(getTextureInfo(&record));
  EXPECT_EQ(record.Width(), 100);
  EXPECT_EQ(record.Height(), 60);
  EXPECT_EQ(record.size >> 26, 5u);
  EXPECT_EQ(record.format, kTextureFormatRGBA);
  EXPECT_FALSE(PNG_ImageHeld());
}

TEST_F(PNGReading, TheGlobalScaleHalvesOnlyWhenAsked) {
  GR_Texture_SetGlobalScale(4);
  // A uniform image averages to itself, so 0x40 survives the filter however often it runs. A scale
  // of 4 takes 1024 x 512 to 256 x 128.
  const auto big = pngmaker::RGBA(1024, 512, std::vector<uint8_t>(1024 * 512 * 4, 0x40));
  int w = 0, h = 0;
  auto pixels = Decode(big, &w, &h, true);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 128);
  EXPECT_EQ(pixels[0], 0x40);
  Decode(big, &w, &h, false);
  EXPECT_EQ(w, 1024);
  // A side of 1 cannot be halved, and then the other side stays as well: 1 x 64 is returned whole,
  // not as 1 x 16.
  const auto thin = pngmaker::RGBA(1, 64, Pattern(1, 64));
  Decode(thin, &w, &h, true);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 64);
}

TEST_F(PNGReading, ASecondDecodeAnswersItsOwnImage) {
  const auto a = pngmaker::RGBA(2, 2, std::vector<uint8_t>(16, 1));
  const auto b = pngmaker::RGBA(3, 1, std::vector<uint8_t>(12, 2));
  int w = 0, h = 0;
  ASSERT_NE(DecodePNGImage(a.data(), static_cast<int32_t>(a.size()), &w, &h, false), nullptr);
  // The first image is still held when the second decode starts. Afterwards a single FreePNGImage
  // leaves nothing held, so the second has replaced the first.
  const uint8_t* second = DecodePNGImage(b.data(), static_cast<int32_t>(b.size()), &w, &h, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(second[0], 2);
  FreePNGImage();
  EXPECT_FALSE(PNG_ImageHeld());
  FreePNGImage();  // nothing held: nothing happens
}

TEST(HalfTexture, BoxFilterTruncatesAndSamplesByFixedPointSteps) {
  uint8_t block[16] = {};
  const uint8_t reds[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) block[4 * i] = reds[i];
  // Source and destination are the same buffer, which works because the four inputs are read
  // before the output pixel is written. The mean of 1, 2, 3 and 3 is 2.25 and is cut down to 2.
  HalfTextureRGBA(1, 1, block, 2, 2, block);
  EXPECT_EQ(block[0], 2);  // 9 >> 2

  uint8_t row[2 * 5 * 4] = {};
  for (int c = 0; c < 5; ++c) {
    row[4 * c] = static_cast<uint8_t>(10 * c);       // first row
    row[20 + 4 * c] = static_cast<uint8_t>(10 * c);  // second row
  }
  uint8_t out[2 * 4];
  // Each output pixel averages a 2 x 2 block: (0 + 10 + 0 + 10) >> 2 is 5 and (20 + 30 + 20 + 30)
  // >> 2 is 25. The second block starts at 2.5 cut down to 2, so column 4 is not used.
  HalfTextureRGBA(2, 1, out, 5, 2, row);
  EXPECT_EQ(out[0], 5);   // columns 0 and 1
  EXPECT_EQ(out[4], 25);  // columns 2 and 3 (step 2.5)

  uint8_t edge[3 * 4] = {0, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0};
  uint8_t same[3 * 4];
  // With equal sizes the step is 1, and the last column has no neighbour to the right or below.
  // Its own value stands in for them: 4 x 200 >> 2 is 200, a sum that needs more than a byte.
  HalfTextureRGBA(3, 1, same, 3, 1, edge);  // the last column repeats itself instead of reading past the row
  EXPECT_EQ(same[8], 200);
}

}  // namespace
