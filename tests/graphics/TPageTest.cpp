// Texture pages: the table, entry handles, the geometry of each drawing operation through the batch,
// and real pixels of page quads with crops, scales and parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DrawTestSupport.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_TBitmap.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"

using drawtest::Draws;
using drawtest::Pixel;
using drawtest::SinkScope;

namespace {

// A page pixel that says where it is: red = 16 x, green = 16 y.
uint32_t Where(int x, int y) { return 0xFF000000u | uint32_t(y * 16) << 8 | uint32_t(x * 16); }
std::vector<uint8_t> At(int x, int y) { return {uint8_t(x * 16), uint8_t(y * 16), 0, 255}; }

class TPages : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    const auto image = drawtest::Image(16, 16, Where);
    page = GR_Texture_Create_From_Pixels(16, 16, image.data(), uint32_t(image.size()));
    entry = TPageEntry_Create();
    // A 12 x 12 frame whose visible 8 x 8 lies at (2, 2) in it and at (4, 4) on the page.
    *entry = KxTPageEntry{4, 4, 8, 8, 2, 2, 8, 8, 12, 12, int16_t(page)};
  }
  int32_t page = -1;
  KxTPageEntry* entry = nullptr;
};

TEST_F(TPages, FreedIdsAreReusedAndBadIdsAnswerQuietly) {
  const uint8_t pixel[4] = {1, 2, 3, 4};
  const int32_t a = GR_Texture_Create_From_Pixels(1, 1, pixel, 4);
  const int32_t b = GR_Texture_Create_From_Pixels(1, 1, pixel, 4);
  GR_Texture_Free(a);
  EXPECT_FALSE(GR_Texture_Exists(a));
  EXPECT_EQ(GR_Texture_Create_From_Pixels(1, 1, pixel, 4), a);
  const int32_t count = GR_Texture_Count();
  for (int32_t bad : {-1, count, 99999}) {
    GR_Texture_Free(bad);
    EXPECT_EQ(GR_Texture_Get_Record(bad), nullptr);
    EXPECT_EQ(GR_Texture_Get_UV_Width(bad), 1.0f);
    EXPECT_FALSE(GR_Texture_Draw_Simple(bad, 0, 0));
  }
  EXPECT_EQ(GR_Texture_Count(), count);
  EXPECT_TRUE(GR_Texture_Exists(b));
}

bool RecordListed(const TextureRecord* record) {
  for (const TextureRecord* r = TexturesM_ListHead(); r; r = r->next) {
    if (r == record) return true;
  }
  return false;
}

TEST_F(TPages, APlatformBitmapBecomesAPageAndTheShutdownFreesEveryPageWithItsRecord) {
  EXPECT_EQ(GR_Texture_Create_From_IBitmap(nullptr, false, false), -1);
  TBitmap bitmap;
  bitmap.SetWidth(3);
  bitmap.SetHeight(2);
  int32_t pitch = 0;
  uint8_t* pixels = bitmap.Lock(0, nullptr, &pitch);
  ASSERT_NE(pixels, nullptr);
  std::fill(pixels, pixels + size_t(pitch) * 2, uint8_t{0x40});
  bitmap.Unlock(pixels);
  const int32_t id = GR_Texture_Create_From_IBitmap(&bitmap, false, false);
  ASSERT_GE(id, 0);
  const TexturePage* made = GR_Texture_Get_Page(id);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->width, 3);
  EXPECT_EQ(made->height, 2);
  EXPECT_EQ(GR_Texture_Get_Record(id)->pixels[0], 0x40);

  const TextureRecord* records[2] = {GR_Texture_Get_Record(id), GR_Texture_Get_Record(page)};
  ASSERT_TRUE(RecordListed(records[0]) && RecordListed(records[1]));
  GR_Texture_Shutdown();
  EXPECT_EQ(GR_Texture_Count(), 0);
  EXPECT_FALSE(GR_Texture_Exists(id));
  EXPECT_FALSE(GR_Texture_Exists(page));
  EXPECT_FALSE(RecordListed(records[0]));
  EXPECT_FALSE(RecordListed(records[1]));
}

TEST_F(TPages, PixelPagesUseTheirPowerOfTwoTextureForTexelSizes) {
  const std::vector<uint8_t> image(100 * 50 * 4, 0xFF);
  const int32_t id = GR_Texture_Create_From_Pixels(100, 50, image.data(), uint32_t(image.size()));
  const TexturePage* p = GR_Texture_Get_Page(id);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->texelWidth, 1.0f / 128);
  EXPECT_EQ(p->texelHeight, 1.0f / 64);
  EXPECT_FLOAT_EQ(GR_Texture_Get_UV_Width(id), 100.0f / 128);
  // An alpha map becomes white pixels carrying the alpha; impossible sizes make nothing.
  const uint8_t alpha[4] = {0, 85, 170, 255};
  const int32_t glyphs = GR_Texture_Create_From_Alpha(2, 2, alpha);
  ASSERT_GE(glyphs, 0);
  EXPECT_EQ(GR_Texture_Get_Record(glyphs)->pixels[3 * 4 + 3], 255);
  EXPECT_EQ(GR_Texture_Get_Record(glyphs)->pixels[1 * 4 + 0], 255);
  EXPECT_EQ(GR_Texture_Create_From_Alpha(100000, 2, alpha), -1);
  EXPECT_EQ(GR_Texture_Create_From_Alpha(0, 2, alpha), -1);
}

TEST_F(TPages, EntryHandlesAreValidatedOnTheWayBack) {
  const int32_t handle = TPageEntry_Handle(entry);
  EXPECT_EQ(handle >> kTPageHandleKindShift, kTPageRuntimeEntryKind);
  EXPECT_GT(handle, kTextureValueEntryThreshold);
  EXPECT_EQ(TPageEntry_FromHandle(handle), entry);
  for (int64_t bad : {int64_t{-1}, int64_t{5}, int64_t{0x4000}, int64_t{handle} + 1,
                      int64_t{kTPageFileEntryKind} << kTPageHandleKindShift, int64_t{1} << 40}) {
    EXPECT_EQ(TPageEntry_FromHandle(bad), nullptr) << bad;
  }
  KxTPageEntry outside{};
  EXPECT_EQ(TPageEntry_Handle(&outside), -1);
  TPageEntry_Free(entry);
  EXPECT_EQ(TPageEntry_FromHandle(handle), nullptr);
  entry = nullptr;
}

TEST_F(TPages, ACroppedEntryIsDrawnAtItsOffsetWithItsPagePixels) {
  EXPECT_TRUE(GR_TPage_Draw_Simple(entry, 20, 20));
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) ASSERT_EQ(Pixel(22 + i, 22 + j), At(4 + i, 4 + j)) << i << "," << j;
  EXPECT_EQ(Pixel(21, 25), (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(30, 25), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(TPages, ScaledEntriesKeepTheirOriginAndCrop) {
  GR_Texture_Set_Interpolation(false);
  // Origin (6, 6) of the frame at (30, 30), scale 2: the crop starts 4 frame pixels left of it.
  EXPECT_TRUE(GR_TPage_Draw(entry, 6, 6, 30, 30, 2, 2, 0, 0xFFFFFF, 1));
  EXPECT_EQ(Pixel(22, 22), At(4, 4));
  EXPECT_EQ(Pixel(23, 23), At(4, 4));
  EXPECT_EQ(Pixel(24, 22), At(5, 4));
  EXPECT_EQ(Pixel(37, 37), At(11, 11));
  EXPECT_EQ(Pixel(38, 30), (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(21, 30), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(TPages, PartsCutTheCroppedMarginAndMoveTheirCorner) {
  // Frame rectangle (0, 0, 6, 6): its first two columns and rows are cropped away.
  EXPECT_TRUE(GR_TPage_Draw_Part(entry, 0, 0, 6, 6, 40, 40, 1, 1, 0, 0xFFFFFF, 1));
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Pixel(42 + i, 42 + j), At(4 + i, 4 + j)) << i << "," << j;
  EXPECT_EQ(Pixel(46, 43), (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(41, 43), (std::vector<uint8_t>{0, 0, 0, 255}));
  // A part beyond the crop is cut at the crop; a part inside the margin draws nothing but succeeds.
  SinkScope sink;
  EXPECT_TRUE(GR_TPage_Draw_Part(entry, 6, 6, 20, 20, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  EXPECT_TRUE(GR_TPage_Draw_Part(entry, 0, 0, 2, 2, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  ASSERT_EQ(Draws()[0].count, 6);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(4).x, 4.0f);  // bottom-right: crop 8 - left 4
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(4).u, 12.0f / 16);
}

TEST_F(TPages, CornerIdsMarkEachVertexByItsCorner) {
  SinkScope sink;
  CornerIdEnabled = true;
  GR_TPage_Draw(entry, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  GR_Texture_Draw(page, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);  // no corner ids on this one
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  const drawtest::Draw& d = Draws()[0];
  // Top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
  const uint32_t expected[6] = {0xFFFEFFFE, 0xFFFEFFFF, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFEFFFE};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d.Vertex<Vertex24>(i).colour, expected[i]) << i;
  for (int i = 6; i < 12; ++i) EXPECT_EQ(d.Vertex<Vertex24>(i).colour, 0xFFFFFFFFu) << i;
}

TEST_F(TPages, SmallAnglesLeaveQuadsAxisAlignedBelowEachOperationsThreshold) {
  SinkScope sink;
  GR_Texture_Draw(page, 0, 0, 0, 0, 1, 1, 0.0009f, 0xFFFFFF, 1);
  GR_Texture_Draw_General(page, 0, 0, 16, 16, 0, 0, 1, 1, 0.009f, 0, 0, 0, 0, 1);
  GR_Texture_Draw_Part(page, 0, 0, 16, 16, 0, 0, 1, 1, 0.009f, 0, 1);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  ASSERT_EQ(Draws()[0].count, 18);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(1).y, 0.0f);   // top-right of the plain draw
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(7).y, 0.0f);   // ... of the general draw
  EXPECT_NE(Draws()[0].Vertex<Vertex24>(13).y, 0.0f);  // the part draw turns
  EXPECT_NEAR(Draws()[0].Vertex<Vertex24>(13).y, -16.0f * std::sin(0.009f), 1e-5);
}

TEST_F(TPages, ZeroSizedThingsAreMendedOrRefused) {
  KxTPageEntry* empty = TPageEntry_Create();
  *empty = KxTPageEntry{0, 0, 1, 1, 0, 0, 0, 0, 1, 1, int16_t(page)};
  EXPECT_TRUE(GR_TPage_Draw_Simple(empty, 0, 0));
  EXPECT_EQ(empty->cropWidth, 1);
  EXPECT_EQ(empty->cropHeight, 1);
  EXPECT_FALSE(GR_TPage_Draw(nullptr, 0, 0, 0, 0, 1, 1, 0, 0, 1));
  empty->texturePage = 999;
  EXPECT_FALSE(GR_TPage_Draw_Simple(empty, 0, 0));
  // A 100-pixel page at x scale 0.001 has tiles of width 0.
  const std::vector<uint8_t> wide(100 * 4, 0xFF);
  const int32_t id = GR_Texture_Create_From_Pixels(100, 1, wide.data(), uint32_t(wide.size()));
  EXPECT_FALSE(GR_Texture_Draw_Tiled(id, 0, 0, 0, 0, 0.001f, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1));
}

TEST_F(TPages, TiledPagesCoverTheViewFromItsLeftEdgeOneDrawPerTile) {
  SinkScope sink;
  // 16-pixel tiles over a view from -20 to 44: columns at -29, -13, 3, 19, 35.
  EXPECT_TRUE(GR_Texture_Draw_Tiled(page, 0, 0, 3, 5, 1, 1, true, false, -20, 0, 64, 64, 0xFFFFFF, 1));
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 5u);
  EXPECT_EQ(Draws()[0].kind, pr_trianglefan);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(0).x, -29.0f);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(0).y, 5.0f);
  EXPECT_EQ(Draws()[4].Vertex<Vertex24>(0).x, 35.0f);
}

TEST_F(TPages, TiledEntriesWithoutTilingAreOneQuadAtTheOriginAdjustedPlace) {
  SinkScope sink;
  EXPECT_TRUE(GR_TPage_Draw_Tiled(entry, 6, 6, 30, 30, 1, 1, false, false, 0, 0, 0, 0, 0xFFFFFF, 1));
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  ASSERT_EQ(Draws()[0].count, 6);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(0).x, 26.0f);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(2).x, 34.0f);
}

TEST_F(TPages, AlphaBytesAreTruncatedOrRoundedAsEachOperationTakesThem) {
  // Alpha 0.5 is 127.5: cut to 127 by the page drawing (the tiled entry drawing like its one-quad
  // form), rounded to 128 by the general entry drawing and the tiled page drawing.
  struct Case {
    const char* what;
    bool (*draw)(int32_t page, KxTPageEntry* entry);
    uint32_t alpha;
  };
  const Case cases[] = {
      {"entry tiled",
       [](int32_t, KxTPageEntry* e) {
         return GR_TPage_Draw_Tiled(e, 0, 0, 0, 0, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 0.5f);
       },
       127},
      {"entry once", [](int32_t, KxTPageEntry* e) { return GR_TPage_Draw(e, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0.5f); },
       127},
      {"entry general",
       [](int32_t, KxTPageEntry* e) {
         return GR_TPage_Draw_General(e, 0, 0, 12, 12, 0, 0, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0.5f);
       },
       128},
      {"page tiled",
       [](int32_t p, KxTPageEntry*) {
         return GR_Texture_Draw_Tiled(p, 0, 0, 0, 0, 1, 1, false, false, 0, 0, 64, 64, 0xFFFFFF, 0.5f);
       },
       128},
  };
  for (const Case& c : cases) {
    SinkScope sink;
    ASSERT_TRUE(c.draw(page, entry)) << c.what;
    GR_Batch_Flush();
    ASSERT_FALSE(Draws().empty()) << c.what;
    EXPECT_EQ(Draws()[0].Vertex<Vertex24>(0).colour >> 24, c.alpha) << c.what;
  }
}

TEST_F(TPages, TiledRowsWiderThanTheBatchAreSplitIntoWholeTiles) {
  SinkScope sink;
  // Frame width 12 at x scale 0.0015: about 3,500 tiles across the 64-pixel view, 21,000 vertices a
  // row, more than the batch holds; rows 14.4 apart.
  const float xScale = 0.0015f, yScale = 1.2f;
  ASSERT_TRUE(GR_TPage_Draw_Tiled(entry, 0, 0, 0, 0, xScale, yScale, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
  GR_Batch_Flush();
  int total = 0;
  for (const drawtest::Draw& d : Draws()) {
    EXPECT_LE(d.count, GR_Batch_Max_Vertices());
    EXPECT_EQ(d.count % 6, 0);
    total += d.count;
  }
  const float stepX = 12 * xScale, stepY = 12 * yScale;
  const float spanX = ((stepX - 1.0f + 64.0f) / stepX + 2.0f) * stepX;
  const float spanY = ((stepY - 1.0f + 64.0f) / stepY + 2.0f) * stepY;
  const int columns = int(std::trunc(spanX / stepX)), rows = int(std::trunc(spanY / stepY));
  ASSERT_GT(columns * 6, GR_Batch_Max_Vertices());
  EXPECT_EQ(total, columns * rows * 6);
  // The last tile's top-left corner: the rows start one step above the view, plus the crop offset.
  const drawtest::Draw& last = Draws().back();
  EXPECT_NEAR(last.Vertex<Vertex24>(last.count - 5).y, -stepY + (rows - 1) * stepY + 2 * yScale, 1e-3);
  EXPECT_NEAR(last.Vertex<Vertex24>(last.count - 5).x, -stepX + (columns - 1) * stepX + 2 * xScale, 1e-2);
}

}  // namespace
