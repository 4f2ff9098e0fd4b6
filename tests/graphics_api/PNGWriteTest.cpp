// PNG writing: the encoder's settings, a write/read round trip through the save area, refused names.
#include <gtest/gtest.h>

#include <string>

#include "../buffer/SaveAreaFixture.h"
#include "graphics/DrawTestSupport.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_PNGWrite.h"
#include "platform/MemoryManager.h"
#include "support/DebugConsoleCapture.h"

namespace {

using PNGWrite = WithSaveArea<::testing::Test>;

TEST_F(PNGWrite, PixelsComeBackAsTheyWereWrittenAlphaIncluded) {
  std::vector<uint8_t> pixels(3 * 2 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 17 + 3);
  ASSERT_TRUE(write_png_file("shots/day one/frame.png", pixels.data(), 3, 2));  // folders are made
  int width = 0, height = 0;
  EXPECT_EQ(drawtest::ReadSavedPNG("shots/day one/frame.png", &width, &height), pixels);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  const uint8_t one[4] = {10, 20, 30, 40};
  ASSERT_TRUE(write_png_file("one.png", one, 1, 1));
  EXPECT_EQ(drawtest::ReadSavedPNG("one.png", &width, &height), (std::vector<uint8_t>{10, 20, 30, 40}));
}

TEST_F(PNGWrite, TheImageIsEightBitRGBAWithoutInterlace) {
  const uint8_t pixel[4] = {1, 2, 3, 4};
  std::vector<uint8_t> png;
  ASSERT_TRUE(PNG_Encode(pixel, 1, 1, &png));
  ASSERT_GT(png.size(), 29u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 6);  // colour type RGBA
  EXPECT_EQ(png[28], 0);  // no interlace
}

// Names the save area refuses and files that cannot be opened answer false without a word; an
// image with no width or height fails at the encoder's header, which says so. None leaves a file.
TEST_F(PNGWrite, RefusedNamesUnopenableFilesAndEmptyImagesWriteNothing) {
  const uint8_t pixel[4] = {1, 2, 3, 4};
  ASSERT_TRUE(LoadSave_WriteFile("blocker", "x", 1));  // a file where a folder would have to be
  const struct {
    const char* name;
    int32_t width, height;
    const char* console;
  } cases[] = {
      {"../outside.png", 1, 1, ""},
      {"", 1, 1, ""},
      {nullptr, 1, 1, ""},
      {"blocker/shot.png", 1, 1, ""},
      {"empty.png", 0, 1, "[write_png_file] Error during writing header\n"},
      {"empty.png", 1, 0, "[write_png_file] Error during writing header\n"},
  };
  for (const auto& c : cases) {
    DebugConsoleCapture console;
    EXPECT_FALSE(write_png_file(c.name, pixel, c.width, c.height)) << (c.name ? c.name : "(null)");
    EXPECT_EQ(console.Text(), c.console) << (c.name ? c.name : "(null)") << " " << c.width << "x" << c.height;
  }
  EXPECT_FALSE(write_png_file("empty.png", nullptr, 1, 1));
  EXPECT_FALSE(LoadSave_SaveFileExists("empty.png"));
  EXPECT_FALSE(LoadSave_SaveFileExists("blocker/shot.png"));
}

}  // namespace
