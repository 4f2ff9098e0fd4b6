// PVRTC decoding checked against blocks decoded by hand, and PVR images made into GL textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_PVRTC.h"
#include "support/GLTestContext.h"

namespace {

void PutWord(std::vector<uint8_t>& data, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) data[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Blocks in Morton order, each a modulation word then a colour word.
std::vector<uint8_t> Blocks(const std::vector<std::pair<uint32_t, uint32_t>>& blocks) {
  std::vector<uint8_t> data(blocks.size() * 8);
  for (size_t i = 0; i < blocks.size(); ++i) {
    PutWord(data, i * 8, blocks[i].first);
    PutWord(data, i * 8 + 4, blocks[i].second);
  }
  return data;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& data, bool twoBit, int width, int height) {
  std::vector<uint8_t> out(size_t(width) * size_t(height) * 4, 0xEE);
  EXPECT_TRUE(PVRTC_Decode(data.data(), data.size(), twoBit, width, height, out.data()));
  return out;
}

uint32_t At(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Colour A black and colour B white, both opaque: a pixel's grey level is its modulation weight.
constexpr uint32_t kBlackToWhite = 0xFFFF8000u;

TEST(PVRTCDecoding, FourBitModulationCodesBlendTheTwoColours) {
  // Row 0 codes 0, 1, 2, 3 in the standard mode; row 1 the same codes with the punch-through flag.
  const uint32_t modulation = 0xE4u;
  const auto standard = Decode(Blocks({4, {modulation, kBlackToWhite}}), false, 8, 8);
  const auto punch = Decode(Blocks({4, {modulation, kBlackToWhite | 1}}), false, 8, 8);
  // Weights 0, 3, 5, 8 and 0, 4, 4 (clear), 8 of the eighths between black and white.
  const uint32_t standardRow[4] = {0x000000FF, 0x5F5F5FFF, 0x9F9F9FFF, 0xFFFFFFFF};
  const uint32_t punchRow[4] = {0x000000FF, 0x7F7F7FFF, 0x7F7F7F00, 0xFFFFFFFF};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(At(standard, 8, x, 0), standardRow[x]) << x;
    EXPECT_EQ(At(standard, 8, x + 4, 4), standardRow[x]) << x;  // every block alike
    EXPECT_EQ(At(punch, 8, x, 0), punchRow[x]) << x;
  }
}

TEST(PVRTCDecoding, ColoursBlendBilinearlyAndWrapAtTheEdges) {
  // Blocks 0 and 1 (column 0) red 0; blocks 2 and 3 (column 1) red 31, each colour opaque A = B.
  const uint32_t dark = 0x80008000u, red = 0xFC00FC00u;
  const auto rgba = Decode(Blocks({{0, dark}, {0, dark}, {0, red}, {0, red}}), false, 8, 8);
  struct Case {
    int x;
    uint8_t red;
  };
  // Column 0 mixes the last column of blocks (wrap) half and half; columns 2 and 6 sit on block centres.
  for (const Case& c : {Case{0, 127}, Case{2, 0}, Case{6, 255}, Case{4, 127}}) {
    for (int y = 0; y < 8; ++y) EXPECT_EQ(rgba[(size_t(y) * 8 + size_t(c.x)) * 4], c.red) << c.x << "," << y;
  }
  EXPECT_EQ(rgba[3], 255);
}

TEST(PVRTCDecoding, TwoBitModesReadBitsOrInterpolateTheCheckerboard) {
  struct Case {
    const char* name;
    uint32_t modulation, colour;
    int x, y;
    uint8_t grey;
  };
  const Case cases[] = {
      {"one bit a pixel, set", 1u << 9, kBlackToWhite, 1, 1, 255},
      {"one bit a pixel, clear", 1u << 9, kBlackToWhite, 2, 1, 0},
      {"stored code 3 everywhere", 0xFFFFFFFEu, kBlackToWhite | 1, 1, 0, 255},
      {"stored code 0 everywhere", 0, kBlackToWhite | 1, 3, 2, 0},
      // Rows 0 and 1 store code 3, rows 2 and 3 code 0; bit 0 picks one-way averaging, bit 20 vertical.
      {"horizontal only, upper rows", 0x0000FFFFu, kBlackToWhite | 1, 1, 0, 255},
      {"horizontal only, lower rows", 0x0000FFFFu, kBlackToWhite | 1, 1, 2, 0},
      {"vertical only between the halves", 0x0010FFFFu, kBlackToWhite | 1, 1, 2, 127},
      {"vertical only across the block edge", 0x0010FFFFu, kBlackToWhite | 1, 1, 0, 127},
  };
  for (const auto& c : cases) {
    const auto rgba = Decode(Blocks({4, {c.modulation, c.colour}}), true, 16, 8);
    EXPECT_EQ(At(rgba, 16, c.x, c.y), uint32_t(c.grey) * 0x01010100u | 0xFF) << c.name;
  }
}

TEST(PVRTCDecoding, SmallImagesReadTwoByTwoBlocksAndShortDataIsRefused) {
  const auto blocks = Blocks({4, {0xFFFFFFFFu, kBlackToWhite}});
  std::vector<uint8_t> out(4 * 4 * 4 + 4, 0xEE);
  ASSERT_TRUE(PVRTC_Decode(blocks.data(), blocks.size(), false, 4, 4, out.data()));
  EXPECT_EQ(At(out, 4, 3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(At(out, 4, 0, 4), 0xEEEEEEEEu);  // nothing written past the 16 pixels
  EXPECT_EQ(PVRTC_DataSize(false, 8, 8), 32u);
  EXPECT_EQ(PVRTC_DataSize(true, 8, 8), 32u);
  EXPECT_EQ(PVRTC_DataSize(false, 64, 32), 16u * 8u * 8u);
  for (auto size : {std::pair<int, int>{6, 8}, {8, 0}, {16384, 8}, {-8, 8}}) {
    EXPECT_EQ(PVRTC_DataSize(false, size.first, size.second), 0u) << size.first << "x" << size.second;
  }
  EXPECT_FALSE(PVRTC_Decode(blocks.data(), blocks.size() - 1, false, 8, 8, out.data()));
  EXPECT_FALSE(PVRTC_Decode(blocks.data(), blocks.size(), false, 16, 16, out.data()));
}

// A PVR container: a header of `headerSize` bytes (the fields at 0, 4, 8, 24 and 44, the rest
// filled with 0xAB), then the blocks.
std::vector<uint8_t> Container(uint32_t headerSize, int width, int height, const std::vector<uint8_t>& blocks,
                               bool tagged = true) {
  std::vector<uint8_t> data(std::max<size_t>(headerSize, 52), 0xAB);
  PutWord(data, 0, headerSize);
  PutWord(data, 4, uint32_t(height));
  PutWord(data, 8, uint32_t(width));
  PutWord(data, 24, 4);
  PutWord(data, 44, tagged ? 0x21525650u : 0x21525651u);
  data.insert(data.end(), blocks.begin(), blocks.end());
  return data;
}

std::vector<uint8_t> WithHeaderSize(std::vector<uint8_t> data, uint32_t headerSize) {
  PutWord(data, 0, headerSize);
  return data;
}

// The level-0 pixels of a texture, read through a frame buffer (rows from the bottom).
std::vector<uint8_t> TexturePixels(GLuint texture, int width, int height) {
  GLuint fbo = 0;
  g_GL.GenFramebuffers(1, &fbo);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  EXPECT_EQ(g_GL.CheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  std::vector<uint8_t> pixels = gltest::ReadPixels(0, 0, width, height);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
  g_GL.DeleteFramebuffers(1, &fbo);
  return pixels;
}

class PVRUpload : public GLTest {};

// The compressed image starts at the header size the header gives; a size below the header's own
// 52 bytes or past the data, and data without the tag, upload nothing.
TEST_F(PVRUpload, TheImageStartsAtTheHeaderSizeAndOnlyATaggedSoundHeaderUploads) {
  // Four blocks of one grey level each, so an image read from the wrong place shows other levels.
  const std::vector<uint8_t> blocks = Blocks({{0x00000000u, kBlackToWhite},
                                              {0x55555555u, kBlackToWhite},
                                              {0xAAAAAAAAu, kBlackToWhite},
                                              {0xFFFFFFFFu, kBlackToWhite}});
  const std::vector<uint8_t> expected = Decode(blocks, false, 8, 8);
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    bool uploaded;
  } const cases[] = {
      {"a 52-byte header", Container(52, 8, 8, blocks), true},
      {"a 60-byte header", Container(60, 8, 8, blocks), true},
      {"a header size below 52", Container(48, 8, 8, blocks), false},
      {"a header size past the data", WithHeaderSize(Container(52, 8, 8, blocks), 52 + 32 + 1), false},
      {"no tag", Container(52, 8, 8, blocks, false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLuint texture = 0;
    g_GL.GenTextures(1, &texture);
    g_GL.BindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(UploadPVRTextureM(c.data.data(), uint32_t(c.data.size())), c.uploaded);
    GLint width = 0;
    g_GL.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, c.uploaded ? 8 : 0);
    if (c.uploaded) {
      const std::vector<uint8_t> pixels = TexturePixels(texture, 8, 8);
      ASSERT_EQ(pixels.size(), expected.size());
      for (int y = 0; y < 8; ++y)  // the read rows come from the bottom
        for (int x = 0; x < 8; ++x) EXPECT_EQ(At(pixels, 8, x, y), At(expected, 8, x, y)) << x << "," << y;
    }
    g_GL.BindTexture(GL_TEXTURE_2D, 0);
    g_GL.DeleteTextures(1, &texture);
  }
}

}  // namespace
