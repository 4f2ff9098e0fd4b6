// JPEG and GIF decoding of files made by the tests, and refusal of damaged, truncated and oversized ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/Graphics_Image.h"
#include "platform/MemoryManager.h"
#include "support/AllocationWatch.h"
#include "support/ImageMaker.h"

namespace {

using Decoder = uint8_t* (*)(const uint8_t*, int32_t, int*, int*);

struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint32_t At(int x, int y) const {
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  }
};

Decoded DecodeWith(Decoder decoder, const std::vector<uint8_t>& file) {
  Decoded d;
  uint8_t* pixels = decoder(file.data(), int32_t(file.size()), &d.width, &d.height);
  if (!pixels) return d;
  d.ok = true;
  d.rgba.assign(pixels, pixels + size_t(d.width) * size_t(d.height) * 4);
  MEM_FREE(pixels);
  return d;
}

// Four 8 x 8 quadrants of flat colours: each block of the JPEG is one colour.
std::vector<uint8_t> Quadrants() {
  const uint8_t colours[4][3] = {{200, 30, 40}, {20, 180, 60}, {10, 40, 220}, {250, 250, 250}};
  std::vector<uint8_t> rgb(16 * 16 * 3);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint8_t* c = colours[(y / 8) * 2 + x / 8];
      std::copy(c, c + 3, rgb.begin() + (y * 16 + x) * 3);
    }
  }
  return rgb;
}

TEST(JPEGDecoding, GreyAndColourFilesGiveOpaquePixelsOfTheirSamples) {
  const auto grey = DecodeWith(JPEG_Decode, imagemaker::JPEG(16, 8, 1, std::vector<uint8_t>(16 * 8, 128)));
  ASSERT_TRUE(grey.ok);
  EXPECT_EQ(grey.width, 16);
  EXPECT_EQ(grey.height, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(grey.At(x, y), 0x808080FFu) << x << "," << y;
  }
  const auto rgb = Quadrants();
  for (bool progressive : {false, true}) {
    const auto colour = DecodeWith(JPEG_Decode, imagemaker::JPEG(16, 16, 3, rgb, 100, progressive));
    ASSERT_TRUE(colour.ok);
    for (size_t i = 0; i < colour.rgba.size(); ++i) {
      if (i % 4 == 3) {
        ASSERT_EQ(colour.rgba[i], 255);
      } else {
        ASSERT_NEAR(colour.rgba[i], rgb[i / 4 * 3 + i % 4], 2) << "byte " << i << " progressive " << progressive;
      }
    }
  }
}

// A file of two components (no colour space the decoder converts) decodes to a block of its size
// whose pixels are all 0.
TEST(JPEGDecoding, OtherComponentCountsLeaveThePixelsZero) {
  const auto two = DecodeWith(JPEG_Decode, imagemaker::JPEG(8, 8, 2, std::vector<uint8_t>(8 * 8 * 2, 200)));
  ASSERT_TRUE(two.ok);
  EXPECT_EQ(two.width, 8);
  EXPECT_EQ(two.height, 8);
  EXPECT_EQ(two.rgba, std::vector<uint8_t>(8 * 8 * 4, 0));
}

TEST(JPEGDecoding, DamagedTruncatedAndOversizedFilesAreRefused) {
  const auto good = imagemaker::JPEG(16, 16, 3, Quadrants(), 90);
  // The frame header (SOF0 or SOF2) holds the height and the width after its length and precision.
  size_t frame = 0;
  for (size_t i = 2; i + 9 < good.size(); ++i) {
    if (good[i] == 0xFF && good[i + 1] == 0xC0) {
      frame = i;
      break;
    }
  }
  ASSERT_NE(frame, 0u);
  auto huge = good;
  huge[frame + 5] = 0xEA;  // 60000 x 60000
  huge[frame + 6] = 0x60;
  huge[frame + 7] = 0xEA;
  huge[frame + 8] = 0x60;
  auto zeroHeight = good;
  zeroHeight[frame + 5] = zeroHeight[frame + 6] = 0;
  auto badMarker = good;
  badMarker[frame + 1] = 0xCF;  // an arithmetic-coded lossless frame type libjpeg does not decode
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not a JPEG", std::vector<uint8_t>(64, 'x')},
      {"signature only", {0xFF, 0xD8, 0xFF, 0xE0}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + long(frame) + 12)},
      {"half the scan", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size()) / 2 + 60)},
      {"end marker missing", std::vector<uint8_t>(good.begin(), good.end() - 40)},
      {"60000 x 60000", huge},
      {"zero height", zeroHeight},
      {"unknown frame type", badMarker},
  };
  for (const auto& c : cases) EXPECT_FALSE(DecodeWith(JPEG_Decode, c.file).ok) << c.name;
  EXPECT_TRUE(DecodeWith(JPEG_Decode, good).ok);
}

imagemaker::GIFLayout FourByTwo() {
  imagemaker::GIFLayout layout;
  layout.screenWidth = layout.width = 4;
  layout.screenHeight = layout.height = 2;
  layout.globalMap = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  layout.globalMap.resize(12);
  layout.indices = {0, 1, 2, 3, 3, 2, 1, 0};
  return layout;
}

TEST(GIFDecoding, PixelsComeFromTheColourMapWithTheTransparentIndexClear) {
  const uint32_t opaque[8] = {0x000000FF, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF,
                              0x0000FFFF, 0x00FF00FF, 0xFF0000FF, 0x000000FF};
  auto layout = FourByTwo();
  const auto plain = DecodeWith(GIF_Decode, imagemaker::GIF(layout));
  ASSERT_TRUE(plain.ok);
  ASSERT_EQ(plain.width, 4);
  ASSERT_EQ(plain.height, 2);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(plain.At(i % 4, i / 4), opaque[i]) << i;

  layout.transparent = 0;
  const auto keyed = DecodeWith(GIF_Decode, imagemaker::GIF(layout));
  ASSERT_TRUE(keyed.ok);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(keyed.At(i % 4, i / 4), layout.indices[size_t(i)] == 0 ? opaque[i] & 0xFFFFFF00u : opaque[i]) << i;
  }
}

TEST(GIFDecoding, InterlacedRowsAndSmallFramesLandInPlace) {
  imagemaker::GIFLayout tall;
  tall.screenWidth = tall.width = 2;
  tall.screenHeight = tall.height = 9;
  tall.interlaced = true;
  tall.globalMap.resize(16 * 3);
  for (int i = 0; i < 16; ++i) tall.globalMap[size_t(i) * 3] = uint8_t(i * 10);
  for (int y = 0; y < 9; ++y) tall.indices.insert(tall.indices.end(), {uint8_t(y), uint8_t(y)});
  const auto interlaced = DecodeWith(GIF_Decode, imagemaker::GIF(tall));
  ASSERT_TRUE(interlaced.ok);
  for (int y = 0; y < 9; ++y) EXPECT_EQ(interlaced.At(1, y), uint32_t(y * 10) << 24 | 0xFF) << y;

  // A 2 x 1 frame at (1, 1) of a 4 x 3 screen with its own colour map: the rest stays clear.
  imagemaker::GIFLayout small;
  small.screenWidth = 4;
  small.screenHeight = 3;
  small.left = small.top = 1;
  small.width = 2;
  small.height = 1;
  small.localMap = {9, 8, 7, 1, 2, 3};
  small.indices = {1, 0};
  const auto framed = DecodeWith(GIF_Decode, imagemaker::GIF(small));
  ASSERT_TRUE(framed.ok);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const uint32_t expected = y != 1 || x == 0 || x == 3 ? 0 : x == 1 ? 0x010203FF : 0x090807FF;
      EXPECT_EQ(framed.At(x, y), expected) << x << "," << y;
    }
  }
}

TEST(GIFDecoding, DamagedTruncatedAndOversizedFilesAreRefused) {
  const auto good = imagemaker::GIF(FourByTwo());
  auto outside = good;
  outside[6] = 2;  // the screen narrower than the frame
  auto huge = good;
  huge[6] = huge[8] = 0x60;  // 60000 x 60000 screen
  huge[7] = huge[9] = 0xEA;
  auto noMaps = FourByTwo();
  noMaps.globalMap.clear();
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not a GIF", std::vector<uint8_t>(64, 'x')},
      {"signature only", {'G', 'I', 'F', '8', '9', 'a'}},
      {"screen only", std::vector<uint8_t>(good.begin(), good.begin() + 13)},
      {"truncated raster", std::vector<uint8_t>(good.begin(), good.end() - 6)},
      {"frame outside the screen", outside},
      {"60000 x 60000", huge},
      {"no colour map", imagemaker::GIF(noMaps)},
      {"no image", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}},
  };
  for (const auto& c : cases) EXPECT_FALSE(DecodeWith(GIF_Decode, c.file).ok) << c.name;
  EXPECT_TRUE(DecodeWith(GIF_Decode, good).ok);
}

// The whole file is read: a file of three images gives the first, and one whose later records are
// damaged, or that ends without its trailer, gives nothing.
TEST(GIFDecoding, TheRecordsAfterTheFirstImageAreReadToo) {
  auto layout = FourByTwo();
  layout.frames = 3;
  const auto three = imagemaker::GIF(layout);
  const auto first = DecodeWith(GIF_Decode, three);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.rgba, DecodeWith(GIF_Decode, imagemaker::GIF(FourByTwo())).rgba);
  EXPECT_FALSE(DecodeWith(GIF_Decode, std::vector<uint8_t>(three.begin(), three.end() - 1)).ok);  // no trailer
  EXPECT_FALSE(DecodeWith(GIF_Decode, std::vector<uint8_t>(three.begin(), three.end() - 6)).ok);  // last image cut
}

// Files whose data ends long before their pixels do: a JPEG whose scan holds no data at all (small,
// or claiming 8192 x 8192) and a 35-byte GIF claiming an 8192 x 8192 frame are refused, and no block
// for the claimed pixels is ever asked for.
TEST(ImageDecoding, DataThatEndsBeforeItsPixelsIsRefusedWithoutAPixelBlock) {
  const auto good = imagemaker::JPEG(16, 16, 3, Quadrants(), 90);
  size_t frame = 0, scan = 0;
  for (size_t i = 2; i + 9 < good.size(); ++i) {
    if (good[i] == 0xFF && good[i + 1] == 0xC0 && !frame) frame = i;
    if (good[i] == 0xFF && good[i + 1] == 0xDA && !scan) scan = i;
  }
  ASSERT_NE(frame, 0u);
  ASSERT_NE(scan, 0u);
  // The scan's header, then at once the end of the image.
  std::vector<uint8_t> noData(good.begin(),
                              good.begin() + long(scan + 2 + size_t(good[scan + 2]) * 256 + good[scan + 3]));
  noData.insert(noData.end(), {0xFF, 0xD9});
  auto noDataHuge = noData;
  noDataHuge[frame + 5] = noDataHuge[frame + 7] = 0x20;  // 8192 x 8192
  noDataHuge[frame + 6] = noDataHuge[frame + 8] = 0x00;
  // An 8192 x 8192 screen and frame, two colours, and one block of LZW data.
  const std::vector<uint8_t> gif = {'G',  'I',  'F',  '8',  '9', 'a', 0x00, 0x20, 0x00, 0x20, 0x80, 0,
                                    0,    0,    0,    0,    255, 255, 255,  0x2C, 0,    0,    0,    0,
                                    0x00, 0x20, 0x00, 0x20, 0,   2,   2,    0x4C, 0x01, 0,    ';'};
  ASSERT_EQ(gif.size(), 35u);
  struct Case {
    const char* name;
    Decoder decoder;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"JPEG scan without data", JPEG_Decode, noData},
      {"8192 x 8192 JPEG scan without data", JPEG_Decode, noDataHuge},
      {"35-byte 8192 x 8192 GIF", GIF_Decode, gif},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AllocationWatch watch;
    EXPECT_FALSE(DecodeWith(c.decoder, c.file).ok);
    EXPECT_LT(watch.LargestBlock(), 1 << 20);
  }
}

TEST(ImageSignatures, JpegKnowsItsOwn) {
  const auto jpeg = imagemaker::JPEG(8, 8, 1, std::vector<uint8_t>(64, 1));
  const auto gif = imagemaker::GIF(FourByTwo());
  EXPECT_TRUE(JPEG_IsJPEG(jpeg.data(), int32_t(jpeg.size())));
  EXPECT_FALSE(JPEG_IsJPEG(gif.data(), int32_t(gif.size())));
}

}  // namespace
