// Sprites made at run time from image files of the save area and the program folder: frames cut from
// strips, failures that leave the table as it was, copies, merges, alpha, deletion and saving, and the
// frames drawn on the offscreen context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "SpriteDrawSupport.h"
#include "buffer/Buffer_SaveArea.h"
#include "graphics/Graphics_Bitmap32.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "support/BuiltinHarness.h"
#include "support/ImageMaker.h"
#include "support/PNGMaker.h"
#include "support/Support_TempFolder.h"

using drawtest::Pixel;

namespace {

// A width x height RGBA image whose pixel (x, y) has red x, green y, blue 7 and the given alpha.
std::vector<uint8_t> Ramp(int width, int height, uint8_t alpha = 255) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rgba.insert(rgba.end(), {uint8_t(x), uint8_t(y), 7, alpha});
  return rgba;
}

// The pixel of a frame's copy as red, green, blue, alpha bytes.
std::vector<uint8_t> FramePixel(int32_t sprite, int32_t frame, int x, int y) {
  const CBitmap32* b = Sprite_Data(sprite)->GetFrameBitmap(frame);
  if (!b || !b->Exists()) return {};
  const uint32_t w = b->Pixel(x, y);
  return {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(w >> 24)};
}

class RuntimeSprites : public WithFileSprites<DrawTest> {
 protected:
  void Save(const char* name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(LoadSave_WriteFile(name, bytes.data(), int64_t(bytes.size())));
  }
  double Add(const char* name, int frames, bool removeBack = false) {
    return call("sprite_add", {name, frames, removeBack ? 1 : 0, 0, 0, 0}).Real();
  }
};

TEST_F(RuntimeSprites, StripsAreCutIntoFramesOfEachFormat) {
  Save("strip.png", pngmaker::RGBA(96, 32, Ramp(96, 32)));
  struct Case {
    int frames;
    double count, width;
  };
  for (const Case& c : {Case{3, 3, 32}, Case{0, 1, 96}, Case{5, 5, 19}}) {
    const double index = Add("strip.png", c.frames);
    ASSERT_GE(index, 0) << c.frames;
    EXPECT_EQ(call("sprite_get_number", {index}).Real(), c.count) << c.frames;
    EXPECT_EQ(call("sprite_get_width", {index}).Real(), c.width) << c.frames;
    EXPECT_EQ(call("sprite_get_height", {index}).Real(), 32) << c.frames;
    EXPECT_EQ(FramePixel(int32_t(index), int32_t(c.count) - 1, 1, 2),
              std::vector<uint8_t>({uint8_t((c.count - 1) * c.width + 1), 2, 7, 255}));
  }

  imagemaker::GIFLayout gif;
  gif.screenWidth = gif.width = 4;
  gif.screenHeight = gif.height = 1;
  gif.globalMap = {10, 20, 30, 40, 50, 60};
  gif.indices = {0, 1, 1, 0};
  Save("two.gif", imagemaker::GIF(gif));
  std::vector<uint8_t> grey(16 * 8, 200);
  Save("grey.jpg", imagemaker::JPEG(16, 8, 1, grey));
  const double fromGif = Add("two.gif", 2), fromJpeg = Add("grey.jpg", 1);
  ASSERT_GE(fromGif, 0);
  ASSERT_GE(fromJpeg, 0);
  EXPECT_EQ(FramePixel(int32_t(fromGif), 1, 0, 0), std::vector<uint8_t>({40, 50, 60, 255}));
  EXPECT_EQ(FramePixel(int32_t(fromGif), 1, 1, 0), std::vector<uint8_t>({10, 20, 30, 255}));
  EXPECT_EQ(FramePixel(int32_t(fromJpeg), 0, 15, 7), std::vector<uint8_t>({200, 200, 200, 255}));
  EXPECT_EQ(Sprite_Name(int32_t(fromJpeg)), "__newsprite" + std::to_string(int(fromJpeg)));
  EXPECT_EQ(Sprite_Find(Sprite_Name(int32_t(fromJpeg))), fromJpeg);
}

TEST_F(RuntimeSprites, RemoveBackgroundClearsTheBottomLeftColourAndAlphaIsKeptOtherwise) {
  // Left column white, the rest blue at half alpha.
  auto rgba = Ramp(4, 4, 128);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = &rgba[size_t(y * 4 + x) * 4];
      if (x == 0)
        p[0] = p[1] = p[2] = 255;
      else
        p[0] = p[1] = 0, p[2] = 255;
    }
  }
  Save("keyed.png", pngmaker::RGBA(4, 4, rgba));
  const double keyed = Add("keyed.png", 1, true), kept = Add("keyed.png", 1, false);
  EXPECT_EQ(FramePixel(int32_t(keyed), 0, 0, 2)[3], 0);    // the key colour, now clear
  EXPECT_EQ(FramePixel(int32_t(keyed), 0, 0, 2)[2], 255);  // bled from its blue neighbour
  EXPECT_EQ(FramePixel(int32_t(keyed), 0, 2, 2)[3], 255);  // made opaque first
  EXPECT_EQ(FramePixel(int32_t(kept), 0, 0, 2), std::vector<uint8_t>({255, 255, 255, 128}));
  EXPECT_EQ(call("sprite_get_bbox_left", {keyed}).Real(), 1);

  // Smoothing softens the edges only of an image made opaque: one whose alpha is kept stays as it is.
  // Red with a clear top-right corner and a blue bottom-left one.
  std::vector<uint8_t> corners;
  for (int i = 0; i < 9; ++i) corners.insert(corners.end(), {255, 0, 0, 255});
  corners[2 * 4 + 3] = 0;
  corners[6 * 4 + 0] = 0, corners[6 * 4 + 2] = 255;
  Save("corners.png", pngmaker::RGBA(3, 3, corners));
  struct Smoothed {
    double removeBack;
    int x, y;
    uint8_t alpha;
  };
  for (const Smoothed& c : {Smoothed{0, 2, 0, 0}, Smoothed{0, 1, 1, 255}, Smoothed{0, 1, 0, 255}, Smoothed{1, 0, 2, 0},
                            Smoothed{1, 1, 1, 223}, Smoothed{1, 2, 0, 255}}) {
    const double smoothed = call("sprite_add", {"corners.png", 1, c.removeBack, 1, 0, 0}).Real();
    ASSERT_GE(smoothed, 0);
    EXPECT_EQ(FramePixel(int32_t(smoothed), 0, c.x, c.y)[3], c.alpha) << c.removeBack << " " << c.x << "," << c.y;
  }

  // Loaded without precise collisions; a collision mask of the full frame makes them precise.
  EXPECT_EQ(call("sprite_get_precise", {kept}).Real(), 0);
  call("sprite_collision_mask", {kept, 0, 1, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(call("sprite_get_precise", {kept}).Real(), 1);
  EXPECT_NE(Sprite_Data(int32_t(kept))->MaskForFrame(0), nullptr);
}

TEST_F(RuntimeSprites, TheGraphicsStartUpGivesEveryPixelCopyItsTextureAndEntry) {
  // A sprite whose frames are pixel copies without textures (as a sprite holds them before the
  // graphics start): the "Init Graphics" step makes one texture and one owned entry per frame.
  const int32_t index = Sprite_AddNew();
  CSprite* s = Sprite_Data(index);
  CBitmap32* frames[2] = {CBitmap32::Filled(4, 2, 0x0000FF), CBitmap32::Filled(4, 2, 0x00FF00)};
  s->AdoptBitmaps(frames, 2);
  s->numFrames = 2;
  s->width = 4;
  s->height = 2;
  ASSERT_EQ(s->textures.count, 0);
  Sprite_InitTextures();
  ASSERT_EQ(s->textures.count, 2);
  EXPECT_TRUE(GR_Texture_Exists(s->textures.items[0]));
  EXPECT_TRUE(GR_Texture_Exists(s->textures.items[1]));
  EXPECT_TRUE(s->ownsEntries);
  EXPECT_EQ(s->ownedEntryCount, 2);
  EXPECT_EQ(s->GetTextureId(1), s->textures.items[1]);
}

TEST_F(RuntimeSprites, FailedLoadsGiveUpTheSlotAndKeepTheSprite) {
  Save("good.png", pngmaker::RGBA(8, 4, Ramp(8, 4)));
  Save("damaged.png", std::vector<uint8_t>(64, 0x89));
  auto truncated = imagemaker::JPEG(16, 16, 1, std::vector<uint8_t>(256, 9));
  truncated.resize(truncated.size() / 2);
  Save("truncated.jpg", truncated);
  const int32_t before = Sprite_Number();
  for (const char* name : {"missing.png", "damaged.png", "truncated.jpg", "../outside.png", "/etc/passwd", ""}) {
    EXPECT_EQ(Add(name, 1), -1) << name;
    EXPECT_EQ(Sprite_Number(), before) << name;
  }
  const double index = Add("good.png", 2);
  ASSERT_EQ(index, before);
  EXPECT_EQ(call("sprite_replace", {index, "damaged.png", 1, 0, 0, 0, 0}).Real(), 0);
  EXPECT_EQ(call("sprite_get_number", {index}).Real(), 2);
  EXPECT_EQ(call("sprite_get_width", {index}).Real(), 4);
  EXPECT_EQ(call("sprite_replace", {index, "good.png", 1, 0, 0, 3, 4}).Real(), 1);
  EXPECT_EQ(call("sprite_get_width", {index}).Real(), 8);
  EXPECT_EQ(call("sprite_get_xoffset", {index}).Real(), 3);
  EXPECT_EQ(call("sprite_replace", {99, "good.png", 1, 0, 0, 0, 0}).Real(), -1);
  // A deleted sprite is missing too: its slot is not filled again.
  const double gone = Add("good.png", 1);
  ASSERT_EQ(call("sprite_delete", {gone}).Real(), 1);
  EXPECT_EQ(call("sprite_replace", {gone, "good.png", 1, 0, 0, 0, 0}).Real(), -1);
  EXPECT_EQ(call("sprite_exists", {gone}).Real(), 0);
  // Flags are integers, on above 0: 0.5 reads as 0.
  call("sprite_set_precise", {index, 0.5});
  EXPECT_EQ(call("sprite_get_precise", {index}).Real(), 0);
  call("sprite_set_precise", {index, 1});
  EXPECT_EQ(call("sprite_get_precise", {index}).Real(), 1);
  // A replace of a deleted slot from a file that is not there leaves the slot empty.
  const double emptied = Add("good.png", 1);
  ASSERT_TRUE(Sprite_Delete(int32_t(emptied)));
  EXPECT_FALSE(Sprite_Replace(int32_t(emptied), "missing.png", 1, false, false, false, false, 0, 0));
  EXPECT_FALSE(Sprite_ReplaceAlpha(int32_t(emptied), "missing.png", 1, false, false, 0, 0));
  EXPECT_FALSE(Sprite_Exists(int32_t(emptied)));

  // Files of the program folder are found when the save area lacks them.
  const std::vector<uint8_t> bundled = pngmaker::RGBA(2, 2, Ramp(2, 2));
  ASSERT_TRUE(LoadSave_WritePath(game_.Path() + "/bundled.png", bundled.data(), int64_t(bundled.size())));
  EXPECT_GE(Add("bundled.png", 1), 0);
}

TEST_F(RuntimeSprites, CopiesMergesAlphaDeletionAndSavingRoundTrip) {
  Save("pair.png", pngmaker::RGBA(16, 8, Ramp(16, 8)));
  Save("small.png", pngmaker::RGBA(4, 4, Ramp(4, 4, 90)));
  const double a = Add("pair.png", 2), small = call("sprite_add_alpha", {"small.png", 1, 0, 0, 0, 0}).Real();
  ASSERT_GE(a, 0);
  ASSERT_GE(small, 0);
  EXPECT_EQ(FramePixel(int32_t(small), 0, 3, 3)[3], 90);

  const double copy = call("sprite_duplicate", {a}).Real();
  ASSERT_GT(copy, small);
  EXPECT_EQ(FramePixel(int32_t(copy), 1, 2, 3), FramePixel(int32_t(a), 1, 2, 3));

  EXPECT_TRUE(call("sprite_merge", {copy, small}).Quiet());
  EXPECT_EQ(call("sprite_get_number", {copy}).Real(), 3);
  // The 4 x 4 frame stretched to 8 x 8: pixel (7, 7) comes from (3, 3).
  EXPECT_EQ(FramePixel(int32_t(copy), 2, 7, 7), std::vector<uint8_t>({3, 3, 7, 90}));

  // Alpha from the first frame of the small sprite: the smaller of 255 and the mean of (x, y, 7).
  EXPECT_TRUE(call("sprite_set_alpha_from_sprite", {a, small}).Quiet());
  EXPECT_EQ(FramePixel(int32_t(a), 0, 2, 2)[3], (2 + 2 + 7) / 3);
  EXPECT_EQ(FramePixel(int32_t(a), 1, 7, 7)[3], 255);  // outside the overlap

  call("sprite_save", {copy, 1, "frame.png"});
  call("sprite_save_strip", {copy, "strip.png"});
  int w = 0, h = 0;
  const auto frame = drawtest::ReadSavedPNG("frame.png", &w, &h);
  ASSERT_EQ(w, 8);
  ASSERT_EQ(h, 8);
  EXPECT_EQ(std::vector<uint8_t>(frame.begin() + (3 * 8 + 2) * 4, frame.begin() + (3 * 8 + 3) * 4),
            std::vector<uint8_t>({10, 3, 7, 255}));
  const auto strip = drawtest::ReadSavedPNG("strip.png", &w, &h);
  EXPECT_EQ(w, 24);
  EXPECT_EQ(h, 8);

  EXPECT_EQ(call("sprite_delete", {a}).Real(), 1);
  EXPECT_FALSE(Sprite_Exists(int32_t(a)));
  EXPECT_STREQ(Sprite_Name(int32_t(a)), "<undefined>");
  EXPECT_EQ(call("sprite_delete", {a}).Real(), -1);
  EXPECT_EQ(FramePixel(int32_t(copy), 0, 1, 1), std::vector<uint8_t>({1, 1, 7, 255}));  // the copy stands alone
  EXPECT_EQ(Add("pair.png", 1), copy + 1);                                              // deleted slots are not reused

  call("sprite_assign", {small, copy});
  EXPECT_EQ(call("sprite_get_number", {small}).Real(), 3);
  EXPECT_STREQ(Sprite_Data(int32_t(small))->name, Sprite_Name(int32_t(small)));
  EXPECT_TRUE(call("sprite_assign", {small, a}).Reported("Cannot assign to or from non-existing sprite"));
  EXPECT_TRUE(call("sprite_merge", {a, small}).Reported("Cannot merge to or from non-existing sprite"));
  EXPECT_EQ(call("sprite_add_sprite", {1}).Real(), -1);
}

RValue RealValue(double d) {
  RValue v{};
  RValue_SetReal(&v, d);
  return v;
}

// An array value of the given elements (one row).
struct ArrayValue {
  RValue value{};
  explicit ArrayValue(std::initializer_list<RValue> items, int32_t firstIndex = 0) {
    int32_t i = firstIndex;
    for (const RValue& item : items) RValue_SetIndexed(&value, const_cast<RValue*>(&item), i++);
  }
  ~ArrayValue() { RValue_Free(&value); }
};

// Prefetch makes every frame's texture resident and flush lets it go (the frames still draw);
// the multi forms walk a one-row array and skip what is no number.
TEST_F(RuntimeSprites, PrefetchAndFlushMoveTheFrameTexturesAndTheMultiFormsCheckTheirArray) {
  auto rgba = drawtest::Image(8, 4, [](int, int) { return 0xFF0000FFu; });
  Save("pair.png", pngmaker::RGBA(8, 4, rgba));
  const double index = Add("pair.png", 2);
  ASSERT_GE(index, 0);
  const auto resident = [&] {
    int32_t n = 0;
    for (int32_t f = 0; f < 2; ++f) {
      const TextureRecord* r = GR_Texture_Get_Record(Sprite_Data(int32_t(index))->TextureOfFrame(f));
      if (r && r->glTexture != -1) ++n;
    }
    return n;
  };
  EXPECT_EQ(call("sprite_flush", {index}).Real(), 0);
  EXPECT_EQ(resident(), 0);
  EXPECT_EQ(call("sprite_prefetch", {index}).Real(), 0);
  EXPECT_EQ(resident(), 2);
  call("sprite_flush", {index});
  Sprite_Data(int32_t(index))->Draw(1, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(11, 11), drawtest::kRed);

  spritetest::DebugConsoleCapture debug;
  EXPECT_EQ(call("sprite_prefetch", {99}).Real(), 0);
  EXPECT_NE(debug.Text().find("sprite_prefetch: Sprite id 99 not found\n"), std::string::npos);
  call("sprite_flush", {index});
  RValue text{};
  RValue_AssignString(&text, "x");
  const ArrayValue list({text, RealValue(index), RealValue(99)});
  RValue_Free(&text);
  EXPECT_EQ(call("sprite_prefetch_multi", {list.value}).Real(), 0);
  EXPECT_EQ(resident(), 2);
  EXPECT_NE(debug.Text().find("sprite_prefetch_multi: array entry 0 has wrong type\n"), std::string::npos);
  EXPECT_NE(debug.Text().find("sprite_prefetch_multi: Sprite id 99 not found\n"), std::string::npos);
  EXPECT_EQ(call("sprite_flush_multi", {list.value}).Real(), 0);
  EXPECT_EQ(resident(), 0);
  const ArrayValue rows({RealValue(index)}, 32000);  // the element sits in a second row
  struct Bad {
    BuiltinArg argument;
    const char* line;
  };
  for (const Bad& bad : {Bad{index, "sprite_flush_multi: parameter should be array of sprite indices\n"},
                         Bad{rows.value, "sprite_flush_multi: array parameter invalid\n"}}) {
    EXPECT_EQ(call("sprite_flush_multi", {bad.argument}).Real(), -1) << bad.line;
    EXPECT_NE(debug.Text().find(bad.line), std::string::npos) << debug.Text();
  }
}

TEST_F(RuntimeSprites, LoadedFramesDrawWithTheirColours) {
  // Red left half, green right half: red must not come out blue.
  auto rgba = drawtest::Image(8, 8, [](int x, int) { return x < 4 ? 0xFF0000FFu : 0xFF00FF00u; });
  Save("halves.png", pngmaker::RGBA(8, 8, rgba));
  const double index = Add("halves.png", 1);
  ASSERT_GE(index, 0);
  Sprite_Data(int32_t(index))->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(11, 12), drawtest::kRed);
  EXPECT_EQ(Pixel(16, 12), drawtest::kGreen);
}

}  // namespace
