// The splash picture: its proportional geometry in both pipelines, and a real draw of a PNG from
// the game's folder on the offscreen context.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Shell_Splash.h"
#include "buffer/Buffer_SaveArea.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "support/GLTestContext.h"
#include "support/PNGMaker.h"
#include "support/Support_TempFolder.h"

namespace {

TEST(Splash, ProportionalGeometryKeepsTheAspect) {
  const struct {
    int32_t viewW, viewH, texW, texH;
    float sx, sy;
    SplashQuad quad;
  } cases[] = {
      {800, 600, 1600, 900, 1.0f, 0.75f, {0, 75, 800, 525}},  // wide picture: bars above and below
      {800, 400, 300, 300, 0.5f, 1.0f, {200, 0, 600, 400}},   // square picture in a wide view
      {640, 480, 320, 240, 1.0f, 1.0f, {0, 0, 640, 480}},     // the same aspect: the whole view
  };
  for (const auto& c : cases) {
    float sx = 0, sy = 0;
    Splash_ProportionalScale(float(c.texW) / float(c.texH), float(c.viewW) / float(c.viewH), &sx, &sy);
    EXPECT_FLOAT_EQ(sx, c.sx) << c.texW << "x" << c.texH;
    EXPECT_FLOAT_EQ(sy, c.sy) << c.texW << "x" << c.texH;
    const SplashQuad q = Splash_ProportionalQuad(c.viewW, c.viewH, c.texW, c.texH);
    EXPECT_EQ(std::vector<int32_t>({q.x0, q.y0, q.x1, q.y1}),
              std::vector<int32_t>({c.quad.x0, c.quad.y0, c.quad.x1, c.quad.y1}))
        << c.texW << "x" << c.texH;
  }
}

TEST(Splash, APictureTwiceAsWideFillsTheMiddleHalfOfASquareView) {
  std::string error;
  ASSERT_TRUE(gltest::EnsureContext(&error)) << error;
  gltest::ResetRenderer();
  TempFolder folder("splash");
  LoadSave_SetRoots((folder.Path() + "/save").c_str(), folder.Path().c_str(), "");
  const std::vector<uint8_t> red(size_t(8) * 4 * 4, 0);
  std::vector<uint8_t> rgba = red;
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 3] = 255;
  const std::vector<uint8_t> png = pngmaker::RGBA(8, 4, rgba);
  FILE* f = std::fopen((folder.Path() + "/splash.png").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);

  SplashTexture texture;
  EXPECT_TRUE(Splash_LoadTextureFile("splash.png", &texture));
  EXPECT_EQ(texture.width, 8);
  EXPECT_EQ(texture.height, 4);
  g_GL.Viewport(0, 0, gltest::kWindowWidth, gltest::kWindowHeight);
  g_GL.ClearColor(0, 0, 1, 1);
  g_GL.Clear(GL_COLOR_BUFFER_BIT);
  Splash_RenderFullScreenProportional(texture, gltest::kWindowWidth, gltest::kWindowHeight);
  EXPECT_EQ(gltest::ReadPixels(32, 32, 1, 1), std::vector<uint8_t>({255, 0, 0, 255}));
  EXPECT_EQ(gltest::ReadPixels(32, 4, 1, 1), std::vector<uint8_t>({0, 0, 255, 255}));
  EXPECT_EQ(gltest::ReadPixels(32, 60, 1, 1), std::vector<uint8_t>({0, 0, 255, 255}));

  SplashTexture missing;
  EXPECT_TRUE(Splash_LoadTextureFile("none.png", &missing));
  EXPECT_EQ(missing.width, 0);
  LoadSave_SetRoots(nullptr, nullptr, nullptr);
  gltest::ResetRenderer();
}

}  // namespace
