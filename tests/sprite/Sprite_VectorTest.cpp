// Vector sprites: the block read by version, gradients, bitmap kinds, masks and bounds; damaged
// blocks refused; frames drawn on the offscreen context (solid, gradient, bitmap wrap and clamp,
// nested clips, fringes, tiling); ".kxs" files and "SPRT" records.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "SpriteDrawSupport.h"
#include "SpriteTestSupport.h"
#include "Iospack_VectorSource.h"
#include "VectorArtSupport.h"
#include "buffer/Buffer_SaveArea.h"
#include "Iospack_Game.h"
#include "bytes/Bytes_Endian.h"
#include "bytes/Bytes_Reader.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_VectorSkeleton.h"
#include "support/BuiltinHarness.h"
#include "support/ImageMaker.h"
#include "support/PNGMaker.h"
#include "support/Support_TempFolder.h"

using namespace vectortest;
using drawtest::Pixel;
using drawtest::SinkScope;
using iospack::VectorArt;
using iospack::VectorItem;

namespace {

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u, kWhite = 0xFFFFFFFFu;

std::vector<uint8_t> Bytes(uint32_t c) { return spritetest::RGBA(c); }

// A bitmap item of raw pixels.
VectorItem RawBitmap(uint32_t id, uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels) {
  VectorItem b;
  b.kind = 2;
  b.id = id;
  b.bitmapKind = 6;
  b.width = w;
  b.height = h;
  for (uint32_t p : pixels)
    for (int k = 0; k < 4; ++k) b.a.push_back(uint8_t(p >> (8 * k)));
  return b;
}

// A bitmap item of a white 4 × 4 JPEG with a zlib block of alpha bytes.
VectorItem JpegWithAlpha(uint32_t id, const std::vector<uint8_t>& alpha) {
  VectorItem j;
  j.kind = 2;
  j.id = id;
  j.bitmapKind = 2;
  j.a = imagemaker::JPEG(4, 4, 1, std::vector<uint8_t>(16, 255));
  uLongf packed = compressBound(uLong(alpha.size()));
  j.b.resize(packed);
  EXPECT_EQ(compress(j.b.data(), &packed, alpha.data(), uLong(alpha.size())), Z_OK);
  j.b.resize(packed);
  return j;
}

class VectorSprites : public DrawTest {
 protected:
  spritetest::DebugConsoleCapture debug_;
  void TearDown() override {
    Sprite_SetVectorAA(false);
    Sprite_SetVectorAALevel(1.0f);
    DrawTest::TearDown();
  }
};

// ---- Reading the block ----

TEST_F(VectorSprites, VersionDecidesWhichFringeCountsARecordCarries) {
  struct Case {
    uint32_t version;
    bool fillFringes, lineFringes;
  } cases[] = {{4, false, false}, {5, true, false}, {6, true, true}};
  for (const Case& c : cases) {
    VectorArt art = OneFrame({Shape(1, {Solid(kRed)}, {Square(0, 0, 4, 4, 0, 0)}, {kBlue})}, 4, 4);
    art.version = c.version;
    VectorSprite s(art);
    ASSERT_TRUE(s.loaded) << c.version;
    const SWF_ShapeItem* shape = s.Item<SWF_ShapeItem>(0);
    ASSERT_NE(shape, nullptr) << c.version;
    const SWF_SubShape& sub = shape->groups[0].subshapes[0];
    EXPECT_EQ(sub.vertices.size(), 4u);
    EXPECT_EQ(sub.lineTriangles.size(), 6u);
    EXPECT_EQ(sub.fillEdges.size(), c.fillFringes ? 8u : 0u) << c.version;
    EXPECT_EQ(sub.fillOffsets.size(), c.fillFringes ? 4u : 0u) << c.version;
    EXPECT_EQ(sub.lineEdges.size(), c.lineFringes ? 8u : 0u) << c.version;
    EXPECT_EQ(s->numFrames, 1);
  }
}

TEST(VectorGradient, ColourAtRatio) {
  auto fill = [](SWF_Array<SWF_GradientRecord> records) {
    SWF_GradientFill f;
    f.records = std::move(records);
    return f;
  };
  const SWF_GradientFill blackToWhite = fill({{0, 0xFF000000u}, {255, 0xFFFFFFFFu}});
  const SWF_GradientFill middle = fill({{100, 0xFF0000FFu}, {200, 0xFFFF0000u}});
  const SWF_GradientFill shared = fill({{50, 0xFF0000FFu}, {50, 0xFF00FF00u}, {200, 0xFFFF0000u}});
  struct Case {
    const SWF_GradientFill* f;
    int32_t ratio;
    uint32_t colour;
  } cases[] = {
      {&blackToWhite, 0, 0xFF000000u},   {&blackToWhite, 255, 0xFFFFFFFFu},
      {&blackToWhite, 128, 0xFE7F7F7Fu},  // t = 128: each term truncated on its own
      {&blackToWhite, 999, 0xFFFFFFFFu},  // clamped to 255
      {&middle, 10, 0xFF0000FFu},         // below the first record
      {&middle, 250, 0xFFFF0000u},        // above the last
      {&shared, 50, 0xFF0000FFu},         // equal ratios: t = 0, the first record's colour
  };
  for (const Case& c : cases) EXPECT_EQ(SWF_GradientColour(*c.f, c.ratio), c.colour) << c.ratio;
  EXPECT_EQ(SWF_GradientColour(fill({}), 10), 0u);
  EXPECT_EQ(SWF_GradientColour(fill({{0, 0xFF112233u}}), 200), 0xFF112233u);
}

TEST_F(VectorSprites, EveryBitmapKindDecodesToItsSize) {
  std::vector<VectorItem> items;
  items.push_back(RawBitmap(10, 2, 2, {kRed, kGreen, kBlue, kWhite}));
  VectorItem palette;  // 3 × 2 indices, rows padded to 4 bytes
  palette.kind = 2;
  palette.id = 11;
  palette.bitmapKind = 5;
  palette.width = 3;
  palette.height = 2;
  palette.a = {0, 1, 0, 9, 1, 0, 1, 9};
  palette.p = Bytes(kRed);
  const std::vector<uint8_t> green = Bytes(kGreen);
  palette.p.insert(palette.p.end(), green.begin(), green.end());
  items.push_back(palette);
  VectorItem png;
  png.kind = 2;
  png.id = 12;
  png.bitmapKind = 3;
  png.a = pngmaker::RGBA(5, 3, std::vector<uint8_t>(5 * 3 * 4, 200));
  items.push_back(png);
  items.push_back(JpegWithAlpha(13, std::vector<uint8_t>(16, 7)));
  VectorItem unknown;
  unknown.kind = 2;
  unknown.id = 14;
  unknown.bitmapKind = 10;
  unknown.a = {1, 2, 3, 4};
  items.push_back(unknown);
  VectorArt art = OneFrame({}, 4, 4);
  art.items = items;
  art.frames[0].objects.clear();
  VectorSprite s(art);
  ASSERT_TRUE(s.loaded) << debug_.Text();
  struct Expect {
    int32_t width, height;
    bool texture;
  } expect[] = {{2, 2, true}, {3, 2, true}, {5, 3, true}, {4, 4, true}, {0, 0, false}};
  for (size_t i = 0; i < std::size(expect); ++i) {
    const SWF_BitmapItem* item = s.Item<SWF_BitmapItem>(i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->id, 10 + i);
    EXPECT_EQ(item->width, expect[i].width) << i;
    EXPECT_EQ(item->height, expect[i].height) << i;
    EXPECT_EQ(item->texture != nullptr, expect[i].texture) << i;
    EXPECT_EQ(item->textureId >= 0, expect[i].texture) << i;
  }
}

TEST_F(VectorSprites, BitmapFillFindsOnlyEarlierBitmaps) {
  iospack::VectorFill fill;
  fill.kind = 3;
  fill.bitmapId = 7;
  VectorArt art = OneFrame({RawBitmap(7, 1, 1, {kRed}), Shape(1, {fill}, {Square(0, 0, 4, 4)}),
                            Shape(2, {[] {
                                    iospack::VectorFill later;
                                    later.kind = 3;
                                    later.bitmapId = 8;
                                    return later;
                                  }()},
                                  {Square(0, 0, 4, 4)}),
                            RawBitmap(8, 1, 1, {kBlue})},
                           4, 4);
  VectorSprite s(art);
  ASSERT_TRUE(s.loaded);
  auto bitmapIndex = [&](size_t i) {
    const SWF_ShapeItem* shape = s.Item<SWF_ShapeItem>(i);
    const SWF_BitmapFill* fill = shape ? SWF_As<SWF_BitmapFill>(shape->groups[0].fills[0].get()) : nullptr;
    return fill ? fill->bitmapIndex : -2;
  };
  EXPECT_EQ(bitmapIndex(1), 0);
  EXPECT_EQ(bitmapIndex(2), -1);
}

// Each item is a record of its own kind; an unknown kind is the empty record of kind 0 with its id.
// A fill of an unknown kind leaves its slot empty, and a subshape using it draws nothing, as does
// a bitmap fill whose id names an item that is no bitmap.
TEST_F(VectorSprites, TheDictionaryHoldsARecordOfEachKind) {
  iospack::VectorFill gradient;
  gradient.kind = 2;
  gradient.records = {{0, kRed}, {255, kBlue}};
  iospack::VectorFill bitmapFill;
  bitmapFill.kind = 3;
  bitmapFill.wrap = 1;
  bitmapFill.bitmapId = 42;
  iospack::VectorFill unknown;
  unknown.kind = 9;
  VectorItem empty;
  empty.kind = 7;
  empty.id = 42;
  VectorArt art = OneFrame({empty, RawBitmap(5, 1, 1, {kRed}),
                            Shape(1, {Solid(kGreen), gradient, bitmapFill, unknown},
                                  {Square(0, 0, 4, 4, 3), Square(4, 0, 8, 4, 2), Square(0, 4, 4, 8, 0)})},
                           8, 8);
  VectorSprite s(art);
  ASSERT_TRUE(s.loaded) << debug_.Text();
  EXPECT_EQ(s.Data().vectorItemCount, 3);
  ASSERT_EQ(s.Data().vectorItems.size(), 3u);
  const SWF_DictionaryItem* item = s.Data().vectorItems[0].get();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind, 0u);
  EXPECT_EQ(item->id, 42u);
  const SWF_BitmapItem* bitmap = s.Item<SWF_BitmapItem>(1);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->id, 5u);
  const SWF_ShapeItem* shape = s.Item<SWF_ShapeItem>(2);
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->groups.size(), 1u);
  const auto& fills = shape->groups[0].fills;
  ASSERT_EQ(fills.size(), 4u);
  const SWF_SolidFill* solid = SWF_As<SWF_SolidFill>(fills[0].get());
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->colour, kGreen);
  const SWF_GradientFill* g = SWF_As<SWF_GradientFill>(fills[1].get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->records.size(), 2u);
  EXPECT_GE(g->textureId, 0);
  const SWF_BitmapFill* b = SWF_As<SWF_BitmapFill>(fills[2].get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->wrap, 1u);
  EXPECT_EQ(b->bitmapIndex, 0);  // the first earlier item with the id, whatever its kind
  EXPECT_EQ(fills[3], nullptr);
  for (bool fringes : {false, true}) {
    Sprite_SetVectorAA(fringes);
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    s->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Pixel(12, 16)[1], 254) << fringes;  // the solid square
    EXPECT_EQ(Pixel(12, 12), spritetest::kBlack) << fringes;
    EXPECT_EQ(Pixel(16, 12), spritetest::kBlack) << fringes;
  }
}

// A block refused part way frees the textures its earlier items made (a gradient's, a bitmap's).
// The vector data is built in blocks of the engine's memory manager and given back with the sprite.
TEST_F(VectorSprites, TheDataLivesInTheMemoryManagersBlocks) {
  iospack::VectorSubShape big = Square(0, 0, 8, 8);
  for (int i = 0; i < 60; ++i) big.vertices.push_back({float(i), 0});  // 64 vertices: 512 bytes
  const int64_t before = MemoryManager::BytesInUse();
  {
    VectorSprite s(OneFrame({Shape(1, {Solid(kRed)}, {big})}, 8, 8));
    ASSERT_TRUE(s.loaded);
    const SWF_ShapeItem* shape = s.Item<SWF_ShapeItem>(0);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->groups[0].subshapes[0].vertices.size(), 64u);
    EXPECT_GE(MemoryManager::BytesInUse() - before, int64_t(64 * sizeof(SWF_Point)));
  }
  EXPECT_EQ(MemoryManager::BytesInUse(), before);
}

TEST_F(VectorSprites, ARefusedBlockFreesTheTexturesItMade) {
  iospack::VectorFill gradient;
  gradient.kind = 2;
  gradient.records = {{0, kRed}};
  VectorItem palette;  // index 1 lies outside its palette of one colour
  palette.kind = 2;
  palette.bitmapKind = 5;
  palette.width = palette.height = 2;
  palette.a = {0, 1, 0, 0, 1, 0, 0, 0};
  palette.p = Bytes(kRed);
  const std::vector<uint8_t> bytes = iospack::WriteVectorBlock(
      OneFrame({Shape(1, {gradient}, {Square(0, 0, 4, 4)}), RawBitmap(2, 1, 1, {kRed}), palette}, 4, 4));
  const uint8_t pixel[4] = {};
  // The two lowest free ids: the ones the gradient and the bitmap take.
  const int32_t first = GR_Texture_Create_From_Pixels(1, 1, pixel, 4);
  const int32_t second = GR_Texture_Create_From_Pixels(1, 1, pixel, 4);
  GR_Texture_Free(first);
  GR_Texture_Free(second);
  CSprite s;
  s.kind = SPRITE_KIND_VECTOR;
  EXPECT_FALSE(Sprite_LoadVectorData(&s, bytes.data(), bytes.size(), 0, 0));
  EXPECT_EQ(s.vector, nullptr);
  EXPECT_FALSE(GR_Texture_Exists(first));
  EXPECT_FALSE(GR_Texture_Exists(second));
  const int32_t again = GR_Texture_Create_From_Pixels(1, 1, pixel, 4);
  EXPECT_EQ(again, first);
  GR_Texture_Free(again);
}

TEST_F(VectorSprites, MasksAndBounds) {
  // With masks: the mask size is the sprite's, the box is the timeline's, origin as given.
  VectorArt art = OneFrame({Shape(1, {Solid(kRed)}, {Square(2, 3, 6, 7)})}, 6, 7);
  art.bounds = {2 * kTwips, 6 * kTwips, 3 * kTwips, 7 * kTwips};
  art.frames[0].bounds = {2.5f * kTwips, 5.5f * kTwips, 3 * kTwips, 6 * kTwips};
  art.maskWidth = 4;
  art.maskHeight = 2;
  art.masks = {iospack::EncodeVectorMask({1, 1, 0, 0, 0, 1, 1, 1})};
  VectorSprite masked(art, 1, 2);
  ASSERT_TRUE(masked.loaded);
  EXPECT_TRUE(masked->precise);
  EXPECT_TRUE(masked->masksBuilt);
  EXPECT_EQ(masked->width, 4);
  EXPECT_EQ(masked->height, 2);
  ASSERT_EQ(masked->masks.count, 1);
  EXPECT_EQ(std::vector<uint8_t>(masked->masks.items[0].data, masked->masks.items[0].data + 8),
            (std::vector<uint8_t>{1, 1, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(masked->bbox.left, 2);
  EXPECT_EQ(masked->bbox.top, 3);
  EXPECT_EQ(masked->bbox.right, 6);
  EXPECT_EQ(masked->bbox.bottom, 7);
  EXPECT_EQ(masked->xOrigin, 1);
  EXPECT_EQ(masked->yOrigin, 2);
  EXPECT_EQ(masked->cullRadius, 7);  // to (6, 7): √(25 + 25) truncated
  const tagKxRECT frame = masked->GetFrameBoundingBox(0);
  EXPECT_EQ(frame.left, 2);
  EXPECT_EQ(frame.right, 5);
  EXPECT_EQ(frame.bottom, 6);

  // Without masks: the size is the timeline's max x and max y (not max minus min), no masks.
  art.masks.clear();
  VectorSprite plain(art);
  ASSERT_TRUE(plain.loaded);
  EXPECT_FALSE(plain->precise);
  EXPECT_FALSE(plain->masksBuilt);
  EXPECT_EQ(plain->width, 6);
  EXPECT_EQ(plain->height, 7);
}

// ---- Damaged blocks: each refused with a console line, never read past its end ----

struct Damage {
  const char* name;
  std::function<void(VectorArt&)> art;               // changes the model
  std::function<void(std::vector<uint8_t>&)> bytes;  // or the written bytes
};

TEST_F(VectorSprites, DamagedBlocksAreRefused) {
  auto square = [] { return OneFrame({Shape(1, {Solid(kRed)}, {Square(0, 0, 4, 4, 0, 0)}, {kBlue})}, 4, 4); };
  auto sub = [](VectorArt& a) -> iospack::VectorSubShape& { return a.items[0].groups[0].subshapes[0]; };
  const Damage damages[] = {
      {"cut in half", nullptr, [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
      {"cut to one word", nullptr, [](std::vector<uint8_t>& b) { b.resize(4); }},
      {"dictionary count", nullptr, [](std::vector<uint8_t>& b) { bytes::Store<uint32_t>(b.data() + 8, 100000000u); }},
      {"fill index", [&](VectorArt& a) { sub(a).fillIndex = 1; }, nullptr},
      {"line index", [&](VectorArt& a) { sub(a).lineIndex = 5; }, nullptr},
      {"triangle index", [&](VectorArt& a) { sub(a).triangles[2] = 4; }, nullptr},
      {"outline triangle index", [&](VectorArt& a) { sub(a).lineTriangles[0] = 60000; }, nullptr},
      {"fringe edge beyond offsets", [&](VectorArt& a) { sub(a).fillOffsets.resize(2); }, nullptr},
      {"vertex count", [&](VectorArt& a) { sub(a).countOverride = {0x40000000u}; }, nullptr},
      {"display object item", [](VectorArt& a) { a.frames[0].objects[0].itemIndex = 3; }, nullptr},
      {"frame count", nullptr,
       [](std::vector<uint8_t>& b) {
         // The frame count word follows the timeline's first word, after the dictionary.
         const size_t timeline = b.size() - (4 + 4 + 16 + 12 + 4 + 16 + 100);
         bytes::Store<uint32_t>(b.data() + timeline + 4, 0x7FFFFFFFu);
       }},
      {"palette index",
       [](VectorArt& a) {
         VectorItem p;
         p.kind = 2;
         p.bitmapKind = 5;
         p.width = p.height = 2;
         p.a = {0, 1, 0, 0, 1, 0, 0, 0};
         p.p = Bytes(kRed);  // one colour: index 1 lies outside
         a.items.push_back(p);
       },
       nullptr},
      {"palette indices short",
       [](VectorArt& a) {
         VectorItem p;
         p.kind = 2;
         p.bitmapKind = 8;
         p.width = p.height = 4;
         p.a = {0, 0, 0, 0};
         p.p = Bytes(kRed);
         a.items.push_back(p);
       },
       nullptr},
      {"raw pixels short",
       [](VectorArt& a) {
         a.items.push_back(RawBitmap(3, 8, 8, {kRed, kRed}));
       },
       nullptr},
      {"bitmap size", [](VectorArt& a) { a.items.push_back(RawBitmap(3, 1u << 20, 1u << 20, {kRed})); }, nullptr},
      {"bitmap blocks", nullptr,
       [](std::vector<uint8_t>& b) {
         // Block A of the raw bitmap claims more than the block holds.
         bytes::Store<int32_t>(b.data() + 8 + 4 + 8 + 12, 0x7FFFFFF0);
       }},
      {"alpha short",
       [](VectorArt& a) {
         a.items.push_back(JpegWithAlpha(3, {1, 1, 1}));
       },
       nullptr},
      {"mask runs past its size",
       [](VectorArt& a) {
         a.maskWidth = a.maskHeight = 2;
         a.masks = {{0x83, 0x81}};  // 4 then 2 more
       },
       nullptr},
      {"mask size",
       [](VectorArt& a) {
         a.maskWidth = a.maskHeight = 1u << 16;
         a.masks = {{0x80}};
       },
       nullptr},
      {"mask count",
       [](VectorArt& a) {
         a.maskWidth = a.maskHeight = 16000;
         a.masks.assign(20, {0x80});
       },
       nullptr},
  };
  for (const Damage& d : damages) {
    VectorArt art = square();
    if (std::string(d.name) == "bitmap blocks") art.items.insert(art.items.begin(), RawBitmap(3, 1, 1, {kRed}));
    if (std::string(d.name) == "bitmap blocks") art.frames[0].objects[0].itemIndex = 1;
    if (d.art) d.art(art);
    std::vector<uint8_t> bytes = iospack::WriteVectorBlock(art);
    if (d.bytes) d.bytes(bytes);
    CSprite s;
    s.name = "spr_art";
    s.kind = SPRITE_KIND_VECTOR;
    const std::string before = debug_.Text();
    EXPECT_FALSE(Sprite_LoadVectorData(&s, bytes.data(), bytes.size(), 0, 0)) << d.name;
    EXPECT_EQ(s.vector, nullptr) << d.name;
    EXPECT_NE(debug_.Text().substr(before.size()).find("Vector sprite spr_art refused"), std::string::npos) << d.name;
  }
  // The same art undamaged loads.
  VectorArt art = square();
  const std::vector<uint8_t> bytes = iospack::WriteVectorBlock(art);
  CSprite s;
  EXPECT_TRUE(Sprite_LoadVectorData(&s, bytes.data(), bytes.size(), 0, 0));
}

// ---- Drawing ----

TEST_F(VectorSprites, SolidFillsOutlinesAndColourTerms) {
  VectorArt art = OneFrame({Shape(1, {Solid(kRed)}, {Square(0, 0, 8, 8)}),
                            Shape(2, {Solid(kGreen)}, {Square(10, 0, 18, 8, -1, 0)}, {kBlue})},
                           18, 8);
  art.frames[0].objects[0].add = {0, 0, 200, 1};  // red plus blue, opaque
  VectorSprite s(art);
  ASSERT_TRUE(s.loaded);
  s->Draw(0, 4, 4, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(6, 6), (std::vector<uint8_t>{254, 0, 200, 255}));  // 255 × 255 / 256 / 256 × 256
  EXPECT_EQ(Pixel(18, 6), (std::vector<uint8_t>{0, 0, 254, 255}));   // the outline, no fill
  EXPECT_EQ(Pixel(13, 6), spritetest::kBlack);

  // Scaled twice around the origin, turned: the square's far corner lands elsewhere.
  s->Draw(0, 4, 40, 2, 2, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(19, 55)[0], 254);
  s->Draw(0, 40, 40, 1, 1, 90, 0xFFFFFF, 1);  // (8, 8) turns to (8, −8)
  EXPECT_EQ(Pixel(45, 35)[0], 254);
  EXPECT_EQ(Pixel(45, 45)[0], 0);
}

TEST_F(VectorSprites, AlphaIsClampedAndFramesWrap) {
  VectorArt art =
      OneFrame({Shape(1, {Solid(kRed)}, {Square(0, 0, 4, 4)}), Shape(2, {Solid(kBlue)}, {Square(0, 0, 4, 4)})}, 4, 4);
  art.frames[0].objects.pop_back();
  art.frames.push_back(art.frames[0]);
  art.frames[1].objects[0].itemIndex = 1;
  VectorSprite s(art);
  ASSERT_TRUE(s.loaded);
  {
    SinkScope sink;
    Sprite_DrawVectorFrame(s.sprite.get(), 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.5f);
    Sprite_DrawVectorFrame(s.sprite.get(), 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, -0.2f);
    GR_Batch_Flush();
    ASSERT_FALSE(drawtest::Draws().empty());
    const drawtest::Draw& d = drawtest::Draws()[0];
    ASSERT_EQ(d.count, 12);
    EXPECT_EQ(d.Vertex<Vertex16>(0).colour >> 24, 255u);  // alpha 255, then the terms (+1)
    EXPECT_EQ(d.Vertex<Vertex16>(6).colour >> 24, 1u);    // alpha 0, then the terms
  }
  s->Draw(-1, 2, 2, 1, 1, 0, 0xFFFFFF, 1);  // the last frame: blue
  EXPECT_EQ(Pixel(4, 4)[2], 254);
  s->Draw(2, 20, 2, 1, 1, 0, 0xFFFFFF, 1);  // the frame count wraps to frame 0: red
  EXPECT_EQ(Pixel(22, 4)[0], 254);
}

TEST_F(VectorSprites, SpriteWithoutFramesDrawsNothing) {
  VectorArt art = OneFrame({Shape(1, {Solid(kRed)}, {Square(0, 0, 4, 4)})}, 4, 4);
  art.frames.clear();
  VectorSprite s(art);
  ASSERT_TRUE(s.loaded);
  SinkScope sink;
  for (int32_t frame : {0, 3, -1}) {
    Sprite_DrawVectorFrame(s.sprite.get(), frame, 0, 0, 8, 8, 1, 1, 0, 0xFFFFFF, 1);
    Sprite_DrawTiledVector(s.sprite.get(), frame, 0, 0, 1, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1);
  }
  GR_Batch_Flush();
  EXPECT_TRUE(drawtest::Draws().empty());
}

TEST_F(VectorSprites, GradientFill) {
  iospack::VectorFill g;
  g.kind = 2;
  g.gradientKind = 0;
  g.records = {{0, kRed}, {255, kBlue}};
  // The square's 0 .. 320 twips onto gradient space −16384 .. 16384.
  g.matrix = {32768.0f / 320.0f, 0, -16384, 0, 32768.0f / 320.0f, -16384};
  VectorSprite s(OneFrame({Shape(1, {g}, {Square(0, 0, 16, 16)})}, 16, 16));
  ASSERT_TRUE(s.loaded);
  s->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  const std::vector<uint8_t> left = Pixel(0, 8), right = Pixel(15, 8), middle = Pixel(8, 8);
  EXPECT_GT(left[0], 220);
  EXPECT_LT(left[2], 30);
  EXPECT_LT(right[0], 30);
  EXPECT_GT(right[2], 220);
  EXPECT_NEAR(middle[0], 120, 20);
  EXPECT_NEAR(middle[2], 130, 20);
}

TEST_F(VectorSprites, BitmapFillRepeatsOrClampsByItsWrapWord) {
  // A 2 × 2 bitmap, one texel 4 pixels wide (80 twips), on a square 16 pixels wide: two repeats.
  const uint32_t addressBefore = g_GPUState.GetSamplerState(0, SS_AddressU);
  for (uint32_t wrap : {0u, 1u, 2u, 3u}) {
    iospack::VectorFill b;
    b.kind = 3;
    b.bitmapId = 5;
    b.wrap = wrap;
    b.matrix = {1.0f / 80.0f, 0, 0, 0, 1.0f / 80.0f, 0};
    VectorArt art =
        OneFrame({RawBitmap(5, 2, 2, {kRed, kGreen, kRed, kGreen}), Shape(1, {b}, {Square(0, 0, 16, 4)})}, 16, 4);
    art.frames[0].objects.erase(art.frames[0].objects.begin());
    art.frames[0].objects[0].itemIndex = 1;
    VectorSprite s(art);
    ASSERT_TRUE(s.loaded);
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    s->Draw(0, 0, 10, 1, 1, 0, 0xFFFFFF, 1);
    const bool repeats = (wrap & ~2u) == 0;
    EXPECT_EQ(Pixel(1, 12)[0], 255) << wrap;
    EXPECT_EQ(Pixel(6, 12)[1], 255) << wrap;
    EXPECT_EQ(Pixel(9, 12)[0], repeats ? 255 : 0) << wrap;  // texel 0 again, or the edge texel
    EXPECT_EQ(Pixel(14, 12)[1], 255) << wrap;
    EXPECT_EQ(g_GPUState.GetSamplerState(0, SS_AddressU), addressBefore);  // restored
  }
}

TEST_F(VectorSprites, NestedClipsMaskTheObjectsBetweenThem) {
  // Clip A: the left half; clip B: the top half; C: the whole square (only where both overlap);
  // D at depth 6, after both clips end: the whole square again in another place, unmasked.
  VectorArt art =
      OneFrame({Shape(1, {Solid(kWhite)}, {Square(0, 0, 8, 16)}), Shape(2, {Solid(kWhite)}, {Square(0, 0, 16, 8)}),
                Shape(3, {Solid(kRed)}, {Square(0, 0, 16, 16)})},
               16, 16);
  auto& objects = art.frames[0].objects;
  objects[0].clipDepth = 5;
  objects[1].clipDepth = 5;
  objects.push_back(Place(2, 6));
  objects.back().matrix = {1, 0, 24 * kTwips, 0, 1, 0};
  VectorSprite s(art);
  ASSERT_TRUE(s.loaded);
  const uint32_t stencilBefore = g_GPUState.GetRenderState(RS_StencilEnable);
  s->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(4, 4)[0], 254);    // inside both clips
  EXPECT_EQ(Pixel(12, 4)[0], 0);     // only inside B
  EXPECT_EQ(Pixel(4, 12)[0], 0);     // only inside A
  EXPECT_EQ(Pixel(12, 12)[0], 0);    // inside neither
  EXPECT_EQ(Pixel(28, 12)[0], 254);  // D, after the clips ended
  EXPECT_EQ(Pixel(4, 4)[1], 0);      // clips write no colour
  EXPECT_EQ(g_GPUState.GetRenderState(RS_StencilEnable), stencilBefore);

  // A clip still active at the end is removed: the next sprite sees the stencil as it was.
  objects.pop_back();
  VectorSprite open(art);
  open->Draw(0, 0, 32, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(4, 36)[0], 254);
  s->Draw(0, 32, 32, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(36, 36)[0], 254);
  EXPECT_EQ(Pixel(44, 36)[0], 0);
}

TEST_F(VectorSprites, FringesAreOneScreenPixelTimesTheLevel) {
  VectorSprite s(OneFrame({Shape(1, {Solid(kRed)}, {Square(0, 0, 8, 8)})}, 8, 8));
  ASSERT_TRUE(s.loaded);
  struct Case {
    float scale, level, width;  // width of the fringe in screen pixels
  } cases[] = {{1, 1, 1}, {1, 0.5f, 0.5f}, {4, 1, 1}, {4, 0.5f, 0.5f}, {1, 0, 0}};
  for (const Case& c : cases) {
    Sprite_SetVectorAA(true);
    Sprite_SetVectorAALevel(c.level);
    SinkScope sink;
    Sprite_DrawVectorFrame(s.sprite.get(), 0, 0, 0, 10, 10, c.scale, c.scale, 0, 0xFFFFFF, 1);
    GR_Batch_Flush();
    ASSERT_EQ(drawtest::Draws().size(), 1u);
    const drawtest::Draw& d = drawtest::Draws()[0];
    ASSERT_EQ(d.count, 6 * 4 + 6);  // four fringe edges, then the triangles
    // Edge (0, 1): vertex 0 inner at (10, 10), its fringe vertex out by (−1, −1) × width.
    const Vertex16 inner = d.Vertex<Vertex16>(0), fringe = d.Vertex<Vertex16>(2);
    EXPECT_FLOAT_EQ(inner.x, 10.0f);
    EXPECT_NEAR(fringe.x, 10.0f - c.width, 1e-3) << c.scale << " " << c.level;
    EXPECT_NEAR(fringe.y, 10.0f - c.width, 1e-3);
    EXPECT_EQ(inner.colour >> 24, 255u);
    EXPECT_EQ(fringe.colour >> 24, 1u);  // fades out: alpha 0 plus the add term
  }
  // Clips never get fringes; without the setting nothing has them.
  Sprite_SetVectorAA(false);
  SinkScope sink;
  Sprite_DrawVectorFrame(s.sprite.get(), 0, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  GR_Batch_Flush();
  ASSERT_EQ(drawtest::Draws().size(), 1u);
  EXPECT_EQ(drawtest::Draws()[0].count, 6);
}

// Solid parts without fringes place each vertex as they gather it; with fringes the vertices are
// placed first. Both give the triangles the same vertices, bit for bit (turned, scaled, at a
// fraction of a pixel, for fills and outlines, with an odd count of triangle vertices).
TEST_F(VectorSprites, SolidTrianglesLandAlikeWithAndWithoutFringes) {
  const iospack::VectorArt art = iospack::ReadVectorSource(
      "shape five\n  solid ff8000ff polygon 3,1 17,2 21,13 10,19 1,11\n  line 00ff00ff 1.5 polygon 4,4 9,4 6,9\n"
      "frame\n  place five x=3.3 y=2.7 angle=33 xscale=1.3 yscale=0.8\n",
      "five");
  VectorSprite s(art);
  ASSERT_TRUE(s.loaded);
  auto draw = [&](bool fringes) {
    Sprite_SetVectorAA(fringes);
    SinkScope sink;
    Sprite_DrawVectorFrame(s.sprite.get(), 0, 1.5f, 2.25f, 20.4f, 30.6f, 1.7f, 1.1f, 12.5f, 0xFFFFFF, 1);
    GR_Batch_Flush();
    EXPECT_EQ(drawtest::Draws().size(), 1u);
    return drawtest::Draws().empty() ? drawtest::Draw{} : drawtest::Draws()[0];
  };
  const drawtest::Draw plain = draw(false), fringed = draw(true);
  // Plain: the pentagon's 3 triangles, then the stroke's 6. Fringed: 5 fringe sides first, then
  // the triangles, then the stroke's 6 fringe sides and its triangles.
  ASSERT_EQ(plain.count, 9 + 18);
  ASSERT_EQ(fringed.count, 30 + 9 + 36 + 18);
  const auto bytes = [](const drawtest::Draw& d, int from, int n) {
    return std::vector<uint8_t>(d.bytes.begin() + from * 16, d.bytes.begin() + (from + n) * 16);
  };
  EXPECT_EQ(bytes(plain, 0, 9), bytes(fringed, 30, 9));
  EXPECT_EQ(bytes(plain, 9, 18), bytes(fringed, 30 + 9 + 36, 18));
}

// Solid parts go out as 16-byte vertices without a texture; while a game shader is selected, as
// 24-byte vertices on the primitives' white texture with texture coordinates (0, 0), at the same
// places and in the same colours, with fringes or without.
TEST_F(VectorSprites, SolidPartsUnderAGameShaderGoOutOnTheWhiteTexture) {
  VectorSprite s(OneFrame({Shape(1, {Solid(kRed)}, {Square(0, 0, 8, 8, 0, 0)}, {kBlue})}, 8, 8));
  ASSERT_TRUE(s.loaded);
  auto draw = [&](bool fringes) {
    Sprite_SetVectorAA(fringes);
    SinkScope sink;
    Sprite_DrawVectorFrame(s.sprite.get(), 0, 0, 0, 4.5f, 3.25f, 1, 1, 10, 0xFFFFFF, 1);
    GR_Batch_Flush();
    EXPECT_EQ(drawtest::Draws().size(), 1u);
    return drawtest::Draws().empty() ? drawtest::Draw{} : drawtest::Draws()[0];
  };
  const drawtest::Draw plain[2] = {draw(false), draw(true)};
  iospack::Game game;
  iospack::Shader shader;
  shader.name = "sh_plain";
  shader.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
  shader.SetDesktopPair(
      "#version 120\nattribute vec3 in_Position;\nattribute vec4 in_Colour;\nattribute vec2 in_TextureCoord;\n"
      "varying vec4 v_c;\nuniform mat4 tl_Matrices[5];\n"
      "void main() { v_c = in_Colour; gl_Position = tl_Matrices[4] * vec4(in_Position, 1.0); }\n",
      "#version 120\nvarying vec4 v_c;\nvoid main() { gl_FragColor = v_c; }\n");
  game.shaders = {shader};
  std::vector<uint8_t> bytes = iospack::BuildGame(game);
  const size_t at = iospack::FindChunkOffset(bytes, "SHDR");
  ASSERT_NE(at, SIZE_MAX);
  ASSERT_TRUE(Shader_LoadChunk(bytes.data() + at + 8, bytes::Load<uint32_t>(&bytes[at + 4]),
                               GameImage{bytes.data(), bytes.size()}));
  ASSERT_NE(Shader_Get(0), nullptr);
  Shader_Select(Shader_Get(0));
  const drawtest::Draw shaded[2] = {draw(false), draw(true)};
  Shader_Select(nullptr);
  Shader_FreeAll();
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k ? "with fringes" : "without fringes");
    EXPECT_EQ(plain[k].format, 16);
    EXPECT_EQ(plain[k].texture, nullptr);
    EXPECT_EQ(shaded[k].texture, GR_White_Texture_Record());
    ASSERT_EQ(shaded[k].format, 24);
    ASSERT_EQ(shaded[k].count, plain[k].count);
    ASSERT_GT(plain[k].count, 0);
    for (int i = 0; i < plain[k].count; ++i) {
      const Vertex24& v = shaded[k].Vertex<Vertex24>(i);
      EXPECT_EQ(std::memcmp(&v, &plain[k].Vertex<Vertex16>(i), sizeof(Vertex16)), 0) << i;
      EXPECT_EQ(v.u, 0.0f);
      EXPECT_EQ(v.v, 0.0f);
    }
  }
}

TEST_F(VectorSprites, TilingCoversTheAreaAndStaysBounded) {
  VectorSprite s(OneFrame({Shape(1, {Solid(kRed)}, {Square(0, 0, 8, 8)})}, 8, 8));
  ASSERT_TRUE(s.loaded);
  s->DrawTiled(0, 3, 20, 1, 1, true, false, 0, 0, 64, 64, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(0, 22)[0], 254);  // the tile before x = 3 reaches 0
  EXPECT_EQ(Pixel(63, 22)[0], 254);
  EXPECT_EQ(Pixel(30, 30)[0], 0);  // one row only
  EXPECT_EQ(Pixel(30, 10)[0], 0);

  auto triangles = [&](float scale) {
    SinkScope sink;
    Sprite_DrawTiledVector(s.sprite.get(), 0, 0, 0, scale, scale, true, true, 0, 0, 64, 64, 0xFFFFFF, 1);
    GR_Batch_Flush();
    size_t n = 0;
    for (const drawtest::Draw& d : drawtest::Draws()) n += size_t(d.count) / 3;
    return n;
  };
  EXPECT_EQ(triangles(1), size_t(9 * 9 * 2));
  // A tiny scale does not tile without bound: at most one tile per pixel of the area (and one).
  EXPECT_EQ(triangles(1e-7f), size_t(65 * 65 * 2));
  s->width = s->height = 0;  // a tile of no size is drawn once
  EXPECT_EQ(triangles(1), size_t(2));
}

// ---- Files and records ----

using VectorFiles = WithFileSprites<VectorSprites>;

TEST_F(VectorFiles, KxsFileMakesAVectorSprite) {
  VectorArt art = OneFrame({Shape(1, {Solid(kGreen)}, {Square(0, 0, 4, 4)})}, 4, 4);
  art.maskWidth = art.maskHeight = 4;
  art.masks = {iospack::EncodeVectorMask(std::vector<uint8_t>(16, 1))};
  const std::vector<uint8_t> bytes = iospack::WriteVectorBlock(art);
  ASSERT_TRUE(LoadSave_WriteFile("art.KXS", bytes.data(), int64_t(bytes.size())));
  const int32_t index = Sprite_Add("art.KXS", 1, false, false, false, false, 2, 2);
  ASSERT_GE(index, 0) << debug_.Text();
  CSprite* s = Sprite_Data(index);
  EXPECT_EQ(s->kind, SPRITE_KIND_VECTOR);
  EXPECT_EQ(s->numFrames, 1);
  EXPECT_TRUE(s->precise);  // masks make it precise whatever was asked
  EXPECT_EQ(s->bboxMode, 0);
  EXPECT_EQ(s->xOrigin, 2);
  s->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(9, 9)[1], 254);

  // Only sprite_add takes vector files: the replace and alpha forms read the name as an image,
  // which it is not, and the sprite stays as it was.
  EXPECT_FALSE(Sprite_Replace(index, "art.KXS", 1, false, false, false, false, 0, 0));
  EXPECT_FALSE(Sprite_ReplaceAlpha(index, "art.KXS", 1, false, false, 0, 0));
  EXPECT_EQ(s->kind, SPRITE_KIND_VECTOR);
  EXPECT_EQ(s->numFrames, 1);
  const int32_t count = Sprite_Number();
  EXPECT_EQ(Sprite_AddAlpha("art.KXS", 1, false, false, 0, 0), -1);
  EXPECT_EQ(Sprite_Number(), count);

  std::vector<uint8_t> damaged = bytes;
  damaged.resize(damaged.size() - 30);
  ASSERT_TRUE(LoadSave_WriteFile("bad.kxs", damaged.data(), int64_t(damaged.size())));
  EXPECT_EQ(Sprite_Add("bad.kxs", 1, false, false, false, false, 0, 0), -1);
  EXPECT_EQ(Sprite_Add("missing.kxs", 1, false, false, false, false, 0, 0), -1);
}

class VectorRecords : public ResourceDrawTest {};

TEST_F(VectorRecords, RecordsLoadAndADamagedOneIsRefusedAlone) {
  spritetest::DebugConsoleCapture debug;
  iospack::Game game = testsupport::MinimalGame();
  VectorArt art = OneFrame({Shape(1, {Solid(kBlue)}, {Square(0, 0, 6, 6)})}, 6, 6);
  iospack::Sprite good = spritetest::WriterSprite("spr_vector", 6, 6, {});
  good.extended = true;
  good.kind = SPRITE_KIND_VECTOR;
  good.precise = false;
  good.right = 30;  // the record's box stays for a sprite of the data file without masks
  good.payload = iospack::WriteVectorBlock(art);
  iospack::Sprite bad = good;
  bad.name = "spr_damaged";
  bad.payload.resize(40);
  bytes::Store<uint32_t>(bad.payload.data() + 8, 1000000u);  // a dictionary count that lies
  game.sprites = {good, bad};
  ASSERT_TRUE(Load(game));
  CSprite* v = Sprite_Data(0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->kind, SPRITE_KIND_VECTOR);
  EXPECT_EQ(v->numFrames, 1);
  EXPECT_EQ(v->bbox.right, 30);
  v->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(12, 12)[2], 254);
  CSprite* d = Sprite_Data(1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->numFrames, 0);
  EXPECT_NE(debug.Text().find("Vector sprite spr_damaged refused"), std::string::npos);
  d->Draw(0, 40, 40, 1, 1, 0, 0xFFFFFF, 1);
}

}  // namespace
