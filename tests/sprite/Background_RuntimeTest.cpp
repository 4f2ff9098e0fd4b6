// Backgrounds made at run time: from image files, colours and gradients; failed replaces that keep the
// old image; copies, alpha, deletion and saving; drawn on the offscreen context.
#include <gtest/gtest.h>

#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "SpriteDrawSupport.h"
#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "buffer/Buffer_SaveArea.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "support/BuiltinHarness.h"
#include "support/ImageMaker.h"
#include "support/PNGMaker.h"
#include "support/Support_TempFolder.h"

using drawtest::Pixel;

namespace {

// Gives one pixel of the background's bitmap as a word with alpha in the top byte, then red, green
// and blue: the PNG pixel 16, 17, 18 with alpha 40 reads 0x28101112. The background must exist, as
// the record is dereferenced unchecked; tests that load a file assert the index first.
uint32_t Word(double index, int x, int y) { return Background_Data(int32_t(index))->bitmap->Pixel(x, y); }

class RuntimeBackgrounds : public DrawTest {
 protected:
  // A member of the fixture, so the folder lives from before SetUp until after TearDown.
  TempFolder save_{"background_save_"};

  void SetUp() override {
    DrawTest::SetUp();
    // All the roots are the one temporary folder, so a file written by Save is found by its bare
    // name in the built-ins.
    LoadSave_SetRoots(save_.Path().c_str(), save_.Path().c_str(), save_.Path().c_str());
    Harness_RegisterBuiltins();
    Background_Init();
  }
  // Undoes SetUp in reverse: the backgrounds end while the draw fixture they were made on is still
  // up.
  void TearDown() override {
    Background_End();
    LoadSave_SetRoots(nullptr, nullptr, nullptr);
    DrawTest::TearDown();
  }
  // The assertion leaves only this helper: after a failed write the test is marked failed, but its
  // body runs on.
  void Save(const char* name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(LoadSave_WriteFile(name, bytes.data(), int64_t(bytes.size())));
  }
};

TEST_F(RuntimeBackgrounds, FilesOfEachFormatLoadAndBadOnesLeaveNoSlot) {
  Save("a.png", pngmaker::RGBA(3, 2, {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
                                      10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 40}));
  // Two palette colours, (9, 8, 7) and (6, 5, 4); the indices 1, 0 put the second one at the left,
  // hence 0xFF060504 at (0, 0).
  imagemaker::GIFLayout gif;
  gif.screenWidth = gif.width = 2;
  gif.screenHeight = gif.height = 1;
  gif.globalMap = {9, 8, 7, 6, 5, 4};
  gif.indices = {1, 0};
  Save("b.gif", imagemaker::GIF(gif));
  // A flat grey of 60, which is 0x3C in each colour byte of the expected word.
  Save("c.jpg", imagemaker::JPEG(8, 8, 1, std::vector<uint8_t>(64, 60)));
  // Starts as a JPEG does but stops inside its first header segment, so the kind is recognised and
  // the decoding fails.
  Save("bad.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0});
  struct Case {
    const char* name;
    int width, height, x, y;
    uint32_t word;
  };
  for (const Case& c : {Case{"a.png", 3, 2, 2, 1, 0x28101112u}, Case{"b.gif", 2, 1, 0, 0, 0xFF060504u},
                        Case{"c.jpg", 8, 8, 7, 7, 0xFF3C3C3Cu}}) {
    const double index = call("background_add", {c.name, 0, 0}).Real();
    // Stops here on -1, before the index is used to reach a record.
    ASSERT_GE(index, 0) << c.name;
    EXPECT_EQ(call("background_get_width", {index}).Real(), c.width) << c.name;
    EXPECT_EQ(call("background_get_height", {index}).Real(), c.height) << c.name;
    EXPECT_EQ(Word(index, c.x, c.y), c.word) << c.name;
    // The name is made from the slot's index: background 0 is "__newbackground0".
    EXPECT_STREQ(Background_Name(int32_t(index)), ("__newbackground" + std::to_string(int(index))).c_str());
  }
  const int32_t before = Background_Number();
  // A file that is absent, one that does not decode, a path that climbs out of the folder and an
  // absolute path: each gives -1 and leaves the count as it was.
  for (const char* name : {"missing.png", "bad.jpg", "../a.png", "/etc/hostname"}) {
    EXPECT_EQ(call("background_add", {name, 0, 0}).Real(), -1) << name;
    EXPECT_EQ(Background_Number(), before) << name;
  }
  // The first bytes choose the one decoder: a JPEG that does not decode, and data of no known kind,
  // are not tried as PNG.
  Save("plain.dat", std::vector<uint8_t>(32, 'x'));
  for (const char* name : {"bad.jpg", "plain.dat"}) {
    // Made anew for each name, so the comparison below also proves that the failure gives exactly
    // one debug line.
    spritetest::DebugConsoleCapture debug;
    // This capture outlives the loop's pass, so it is emptied to hold the text of the current name
    // only.
    console.Clear();
    EXPECT_EQ(call("background_add", {name, 0, 0}).Real(), -1) << name;
    EXPECT_EQ(debug.Text(), std::string("Failed to decode background data in ") + name + "\n");
    EXPECT_EQ(console.Text().find("Not a PNG"), std::string::npos) << name << ": " << console.Text();
  }
}

// A replace whose file does not decode keeps the background's size, flags and bitmap, but its texture
// is gone; a file that is not there changes nothing.
TEST_F(RuntimeBackgrounds, AFailedReplaceKeepsTheBitmapAndLosesTheTexture) {
  // All four pixels are alike, which the colour removal at the end of the test relies on.
  Save("good.png", pngmaker::RGBA(2, 2, std::vector<uint8_t>(16, 200)));
  // The first byte is that of a PNG signature, but the second already differs.
  Save("bad.png", std::vector<uint8_t>(40, 0x89));
  const double index = call("background_add", {"good.png", 0, 0}).Real();
  ASSERT_GE(index, 0);
  const CBackground* b = Background_Data(int32_t(index));
  // Kept to compare addresses: the failed replace must leave the very same bitmap object, not an
  // equal one.
  const CBitmap32* bitmap = b->bitmap.get();
  const int32_t texture = b->texture;
  ASSERT_TRUE(GR_Texture_Exists(texture));
  EXPECT_EQ(call("background_replace", {index, "missing.png", 0, 0}).Real(), 0);
  EXPECT_EQ(b->texture, texture);
  EXPECT_EQ(call("background_replace", {index, "bad.png", 0, 0}).Real(), 0);
  EXPECT_EQ(b->bitmap.get(), bitmap);
  EXPECT_EQ(call("background_get_width", {index}).Real(), 2);
  EXPECT_EQ(b->texture, -1);
  EXPECT_FALSE(GR_Texture_Exists(texture));
  // The 1 asks for the background colour to be removed; a successful replace also works on a
  // background that has lost its texture.
  EXPECT_EQ(call("background_replace", {index, "good.png", 1, 0}).Real(), 1);
  EXPECT_EQ(Word(index, 0, 0) >> 24, 0u);  // every pixel had the bottom-left colour
  EXPECT_TRUE(
      call("background_replace", {99, "good.png", 0, 0}).Reported("Trying to replace non-existing background."));
}

TEST_F(RuntimeBackgrounds, ColoursAndGradients) {
  // The record keeps the size given; its bitmap is at least one pixel.
  const double red = call("background_create_colour", {0, -5, 0x0000FF}).Real();
  EXPECT_EQ(call("background_get_width", {red}).Real(), 0);
  EXPECT_EQ(call("background_get_height", {red}).Real(), -5);
  // Colours are given with red in the low byte, so 0x0000FF becomes the word 0xFFFF0000.
  EXPECT_EQ(Word(red, 0, 0), 0xFFFF0000u);
  const double flat = call("background_create_gradient", {0, 3, 0x000000, 0xFFFFFF, 0}).Real();
  EXPECT_EQ(call("background_get_width", {flat}).Real(), 0);
  EXPECT_EQ(call("background_get_height", {flat}).Real(), 3);
  const double ramp = call("background_create_gradient", {256, 2, 0x000000, 0xFFFFFF, 0}).Real();
  EXPECT_EQ(Word(ramp, 0, 1), 0xFF000000u);
  // Kind 0 runs from left to right with t = x / width, so the last column stops short of colour 2:
  // 255 * 255 / 256 is about 254, or 0xFE.
  EXPECT_EQ(Word(ramp, 255, 0), 0xFFFEFEFEu);  // t = 255 / 256
  const double vertical = call("background_create_gradient", {1, 4, 0x0000FF, 0xFF0000, 1}).Real();
  // Kind 1 runs downwards: row 2 of 4 has t = 0.5, and 127.5 rounds up to 0x80 in both red and
  // blue.
  EXPECT_EQ(Word(vertical, 0, 2), 0xFF800080u);  // halfway from red to blue
  const double rings = call("background_create_gradient", {9, 9, 0x000000, 0x00FF00, 3}).Real();
  EXPECT_EQ(Word(rings, 0, 0), 0xFF000000u);         // the corner keeps colour 1
  // Colour 2 is pure green, so the shift picks out the green byte.
  EXPECT_GT((Word(rings, 4, 4) >> 8) & 0xFF, 150u);  // the centre is near colour 2

  Background_Data(int32_t(red))->DrawStretched(20, 20, 8, 8, 0xFFFFFF, 1);  // no width: nothing drawn
  EXPECT_NE(Pixel(23, 23), drawtest::kRed);
  Background_Data(int32_t(red))->Draw(0, 0, 8, 8, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(3, 3), drawtest::kRed);
}

TEST_F(RuntimeBackgrounds, CopiesAlphaDeletionAndSaving) {
  const double grey = call("background_create_gradient", {4, 1, 0x000000, 0xFFFFFF, 0}).Real();
  const double white = call("background_create_colour", {4, 1, 0xFFFFFF}).Real();
  call("background_set_alpha_from_background", {white, grey});
  // The grey level becomes the alpha: column 1 of 4 is 255 / 4 = 63.75, rounded to 64.
  EXPECT_EQ(Word(white, 1, 0) >> 24, 64u);
  const double copy = call("background_duplicate", {white}).Real();
  EXPECT_EQ(Word(copy, 1, 0), Word(white, 1, 0));
  // The copy is saved and assigned after this, so it must not depend on the background it was made
  // from.
  EXPECT_EQ(call("background_delete", {white}).Real(), 1);
  EXPECT_FALSE(Background_Exists(int32_t(white)));
  EXPECT_TRUE(call("background_delete", {white}).Reported("Trying to delete non-existing background."));
  EXPECT_EQ(call("background_duplicate", {white}).Real(), -1);

  call("background_save", {copy, "copy.png"});
  int w = 0, h = 0;
  const auto pixels = drawtest::ReadSavedPNG("copy.png", &w, &h);
  // Also guards the range below: pixel 1 is bytes 4 to 7 of the RGBA data.
  ASSERT_EQ(w, 4);
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 4, pixels.begin() + 8), std::vector<uint8_t>({255, 255, 255, 64}));
  // The first argument is overwritten with the second.
  call("background_assign", {grey, copy});
  EXPECT_EQ(Word(grey, 1, 0), Word(copy, 1, 0));
  EXPECT_TRUE(call("background_assign", {grey, white}).Reported("Error assigning a background."));
}

// The alpha forms keep the image's own alpha; prefetch and flush move the background's texture.
TEST_F(RuntimeBackgrounds, AlphaFormsKeepTheImagesAlphaAndTexturesComeAndGo) {
  Save("a.png", pngmaker::RGBA(3, 2, {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
                                      10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 40}));
  const double index = call("background_add_alpha", {"a.png", 0}).Real();
  ASSERT_GE(index, 0);
  EXPECT_EQ(Word(index, 2, 1), 0x28101112u);
  // Pixel (0, 1) is 10, 11, 12 with alpha 255 in the file, so its zero alpha comes from the
  // removal and not from the image.
  EXPECT_EQ(Word(index, 0, 1) >> 24, 0u);  // the bottom-left colour is taken out as well
  EXPECT_EQ(Word(index, 0, 0), 0xFF010203u);
  EXPECT_EQ(call("background_get_preload", {index}).Real(), 0);
  EXPECT_EQ(call("background_add_alpha", {"missing.png"}).Real(), -1);
  const double other = call("background_create_colour", {2, 2, 0}).Real();
  EXPECT_EQ(call("background_replace_alpha", {other, "a.png", 1}).Real(), 1);
  EXPECT_EQ(call("background_get_width", {other}).Real(), 3);
  EXPECT_EQ(Word(other, 2, 1), 0x28101112u);
  EXPECT_EQ(Word(other, 0, 1) >> 24, 0u);
  EXPECT_TRUE(call("background_replace_alpha", {99, "a.png"}).Reported("Trying to replace non-existing background."));

  // Looks the record up again on each call, so it sees the state after a flush or prefetch; a
  // missing record counts as not resident, like a GL texture of -1.
  const auto resident = [&] {
    const TextureRecord* r = GR_Texture_Get_Record(Background_Data(int32_t(index))->GetTextureId());
    return r && r->glTexture != -1;
  };
  // The flush comes first so that the prefetch after it has a texture to bring back.
  EXPECT_EQ(call("background_flush", {index}).Real(), 0);
  EXPECT_FALSE(resident());
  EXPECT_EQ(call("background_prefetch", {index}).Real(), 0);
  EXPECT_TRUE(resident());
  spritetest::DebugConsoleCapture debug;
  // An unknown id returns 0 just as a good one does; only the debug line tells them apart.
  EXPECT_EQ(call("background_prefetch", {99}).Real(), 0);
  // The multi form wants an array, so a plain index is refused with -1 even though that background
  // exists.
  EXPECT_EQ(call("background_flush_multi", {index}).Real(), -1);
  // Both messages land in the one capture, so each is searched for rather than compared whole.
  EXPECT_NE(debug.Text().find("background_prefetch: Background id 99 not found\n"), std::string::npos);
  EXPECT_NE(debug.Text().find("background_flush_multi: parameter should be array of sprite indices\n"),
            std::string::npos);
}

}  // namespace
