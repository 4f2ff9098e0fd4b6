// Whole scenes compared with the golden images in tests/golden: primitives, texture-page quads,
// surfaces and sprites. A pixel may differ by 2 per channel (rounding of other rasterisers), and at
// most 16 pixels of the 4,096 by more (edge pixels); the sprite scene must match exactly. To re-bless after an intended
// change, see tests/golden/README.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "DrawTestSupport.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_PNGWrite.h"
#include "graphics_api/GraphicsAPI_State.h"

namespace {

constexpr int kChannelTolerance = 2;
constexpr int kOddPixelsAllowed = 16;

std::string GoldenPath(const char* name) { return std::string(QUORRIN_SOURCE_ROOT) + "/tests/golden/" + name; }

bool Blessing() {
  const char* bless = std::getenv("QUORRIN_BLESS");
  return bless && *bless && std::string(bless) != "0";
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares the window with a golden image (or writes it when blessing), with the tolerance given.
void ExpectGolden(const char* name, int channelTolerance = kChannelTolerance,
                  int oddPixelsAllowed = kOddPixelsAllowed) {
  const std::vector<uint8_t> window = drawtest::Window();
  const std::string path = GoldenPath(name);
  if (Blessing()) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(PNG_Encode(window.data(), drawtest::kSize, drawtest::kSize, &png));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return;
  }
  std::vector<uint8_t> file = ReadFile(path);
  ASSERT_FALSE(file.empty()) << "no golden image " << path;
  int width = 0, height = 0;
  const uint8_t* golden = DecodePNGImage(file.data(), int32_t(file.size()), &width, &height, false);
  ASSERT_NE(golden, nullptr);
  ASSERT_EQ(width, drawtest::kSize);
  ASSERT_EQ(height, drawtest::kSize);
  int odd = 0, worst = 0;
  for (size_t i = 0; i < window.size(); i += 4) {
    int difference = 0;
    for (int c = 0; c < 4; ++c) difference = std::max(difference, std::abs(int(window[i + c]) - int(golden[i + c])));
    worst = std::max(worst, difference);
    if (difference > channelTolerance) ++odd;
  }
  FreePNGImage();
  EXPECT_LE(odd, oddPixelsAllowed) << name << ": " << odd << " pixels differ, by up to " << worst;
}

class Golden : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    GR_D3D_Set_Blend_Mode(0);  // normal alpha blending
    GR_D3D_Clear(0xFF302010u, 1.0f, 0, kClearAll);
  }
};

TEST_F(Golden, Primitives) {
  GR_Draw_Set_Colour(0x00C0FF);
  GR_Draw_Rectangle(2, 2, 20, 12, false);
  GR_Draw_Set_Colour(0xFFFFFF);
  GR_Draw_Rectangle(24, 2, 40, 12, true);
  GR_Draw_Circle_Colour(52, 8, 7, 0xFFFFFF, 0xFF0000, false);
  GR_Draw_Set_Colour(0x00FF00);
  GR_Draw_Circle(10, 26, 8, true);
  GR_Draw_Line_Width_Colour(22, 18, 60, 34, 3, 0x0000FF, 0xFFFF00);
  GR_Draw_Triangle_Colour(4, 60, 20, 38, 30, 60, 0x0000FF, 0x00FF00, 0xFF0000, false);
  GR_Draw_Set_Alpha(0.5f);
  GR_Draw_Set_Colour(0xFF00FF);
  GR_Draw_RoundRect(14, 44, 46, 56, 8, 8, false);
  GR_Draw_Set_Alpha(1.0f);
  GR_Draw_Healthbar(34, 38, 62, 42, 60, 0x202020, 0x0000FF, 0x00FFFF, 0x00FF00, 0, true, true);
  GR_Draw_Arrow(50, 62, 62, 46, 6);
  ExpectGolden("primitives.png");
}

TEST_F(Golden, TexturePageQuads) {
  const auto image = drawtest::Image(16, 16, [](int x, int y) {
    const uint32_t checker = ((x / 4 + y / 4) & 1) ? 0xFFFFFFu : 0x4080C0u;
    return (x + y < 6 ? 0x80000000u : 0xFF000000u) | checker;  // a half-transparent corner
  });
  const int32_t page = GR_Texture_Create_From_Pixels(16, 16, image.data(), uint32_t(image.size()));
  KxTPageEntry* entry = TPageEntry_Create();
  *entry = KxTPageEntry{2, 2, 12, 12, 1, 1, 12, 12, 14, 14, int16_t(page)};
  GR_Texture_Draw_Simple(page, 2, 2);
  GR_TPage_Draw(entry, 7, 7, 40, 12, 1.5f, 1.0f, 0.5f, 0xFFFFFF, 1);
  GR_TPage_Draw_Part(entry, 3, 3, 8, 6, 4, 30, 2, 2, 0, 0x00FFFF, 1);
  GR_TPage_Draw_General(entry, 0, 0, 14, 14, 34, 34, 2, 2, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0.75f);
  GR_Texture_Draw_Stretched_Colour(page, 2, 50, 28, 10, 0x80FF80, 1);
  ExpectGolden("tpage_quads.png");
}

TEST_F(Golden, Surfaces) {
  const int32_t outer = Surface_Create(32, 24, -1), inner = Surface_Create(12, 12, -1);
  ASSERT_TRUE(GR_Surface_Set_Target(0, outer));
  GR_Draw_Clear_Alpha(0x000000, 0);
  GR_Draw_Set_Colour(0x40FF40);
  GR_Draw_Circle(16, 12, 10, false);
  ASSERT_TRUE(GR_Surface_Set_Target(0, inner));
  GR_Draw_Clear(0xFF2020C0u);
  GR_Draw_Set_Colour(0xFFFFFF);
  GR_Draw_Line(0, 0, 11, 11);
  ASSERT_TRUE(GR_Surface_Reset_Target());
  GR_Surface_Draw_Ext(inner, 2, 2, 1, 1, 0, 0xFFFFFF, 0.8f);
  ASSERT_TRUE(GR_Surface_Reset_Target());
  GR_Surface_Draw(outer, 0, 0);
  GR_Surface_Draw_Ext(outer, 38, 62, 1, 1, 90, 0xFFFFFF, 1);
  GR_Surface_Draw_Part(inner, 4, 4, 8, 8, 4, 40, 2, 2, 0xFFFFFF, 1);
  ExpectGolden("surfaces.png");
}

// Rotated, scaled, coloured and half-transparent page quads over each other, then the same under the
// alpha test and under fog, with a part quad between them; drawn in parts, each under its own states.
struct SpriteScene {
  static constexpr int kParts = 4;
  int32_t page;
  KxTPageEntry* entry;

  SpriteScene() {
    const auto image = drawtest::Image(16, 16, [](int x, int y) {
      const int dx = 2 * x - 15, dy = 2 * y - 15;
      const uint32_t alpha = uint32_t(std::max(0, 255 - (dx * dx + dy * dy)));
      return alpha << 24 | uint32_t(40 + 13 * x) << 16 | uint32_t(255 - 9 * y) << 8 | uint32_t(x * y);
    });
    page = GR_Texture_Create_From_Pixels(16, 16, image.data(), uint32_t(image.size()));
    entry = TPageEntry_Create();
    *entry = KxTPageEntry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(page)};
  }
  static void States(int part, bool on) {
    if (part == 1) {
      GR_D3D_Set_Alpha_Test(on ? 1 : 0);
      GR_D3D_Set_Alpha_Test_Ref(160);
    } else if (part == 2) {
      GR_D3D_Set_Fog(on ? 1 : 0, 0x2040FF, -20, 20);
    }
  }
  void Quads(int part) const {
    if (part == 0) {
      for (int i = 0; i < 12; ++i) {
        const float scale = 0.75f + 0.125f * float(i % 5);
        GR_TPage_Draw(entry, 8, 8, float(6 + (i * 23) % 52), float(6 + (i * 17) % 30), scale, 2.0f - scale,
                      0.37f * float(i), 0x40C0FFu ^ uint32_t(i * 0x0F2F1F), i % 3 == 0 ? 0.6f : 1.0f);
      }
      GR_TPage_Draw_Part(entry, 2, 2, 10, 10, 40, 40, 1, 1, 0, 0xFFFFFF, 1);
    } else if (part == 1) {
      GR_TPage_Draw(entry, 8, 8, 12, 50, 1.5f, 1.5f, 0.8f, 0xFFFFFF, 1);
    } else if (part == 2) {
      GR_TPage_Draw(entry, 8, 8, 32, 52, 1.25f, 1.0f, -0.3f, 0xFFFFFF, 0.9f);
    } else {
      GR_TPage_Draw(entry, 8, 8, 54, 54, 0.5f, 0.5f, 2.0f, 0x00FF80, 1);
    }
  }
  void Draw() const {
    for (int part = 0; part < kParts; ++part) {
      States(part, true);
      Quads(part);
      States(part, false);
    }
  }
};

// The sprite path must keep every pixel: this scene is compared bit for bit.
TEST_F(Golden, RotatedSprites) {
  SpriteScene().Draw();
  ExpectGolden("sprites.png", 0, 0);
}

// The batch keeps a page quad as four corners drawn through an index list; the same scene drawn from
// the six-vertex triangle lists those quads stand for gives the same picture, to the last bit.
TEST_F(Golden, PageQuadsDrawExactlyAsTheirTriangleLists) {
  const SpriteScene scene;
  scene.Draw();
  const std::vector<uint8_t> quads = drawtest::Window();
  GR_D3D_Clear(0xFF302010u, 1.0f, 0, kClearAll);
  for (int part = 0; part < SpriteScene::kParts; ++part) {
    std::vector<drawtest::Draw> lists;
    {
      drawtest::SinkScope sink;
      scene.Quads(part);
      GR_Batch_Flush();
      lists = drawtest::Draws();
    }
    ASSERT_FALSE(lists.empty());
    SpriteScene::States(part, true);
    for (const drawtest::Draw& d : lists) {
      ASSERT_EQ(d.format, 24);
      auto* to = GR_Batch_Alloc(d.kind, const_cast<TextureRecord*>(d.texture), d.format, d.count);
      ASSERT_NE(to, nullptr);
      std::memcpy(to, d.bytes.data(), d.bytes.size());
    }
    GR_Batch_Flush();  // drawn under the part's states, before the next part is recorded
    SpriteScene::States(part, false);
  }
  const std::vector<uint8_t> lists = drawtest::Window();
  ASSERT_EQ(quads.size(), lists.size());
  int differing = 0;
  for (size_t i = 0; i < quads.size(); i += 4) differing += std::memcmp(&quads[i], &lists[i], 4) != 0;
  EXPECT_EQ(differing, 0);
}

}  // namespace
