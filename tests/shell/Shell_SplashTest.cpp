// The splash picture: its proportional geometry in both pipelines, and a real draw of a PNG from
// the game's folder on the offscreen context.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Shell_App.h"
#include "Shell_Splash.h"
#include "buffer/Buffer_SaveArea.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "platform/Platform_Shell.h"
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

// Writes a 4 x 4 "splash.png" into the folder: its top half red, its bottom half green.
void WriteTwoToneSplash(const std::string& folder) {
  std::vector<uint8_t> rgba(size_t(4) * 4 * 4, 0);
  for (size_t p = 0; p < 16; ++p) {
    rgba[p * 4 + (p < 8 ? 0 : 1)] = 255;
    rgba[p * 4 + 3] = 255;
  }
  const std::vector<uint8_t> png = pngmaker::RGBA(4, 4, rgba);
  FILE* f = std::fopen((folder + "/splash.png").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
}

const std::vector<uint8_t> kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255};

// The stretched draw covers the whole view with the texture's first row (the picture's top) at the
// view's bottom, as its orthographic projection from the bottom left puts it.
TEST(Splash, TheStretchedDrawCoversTheViewWithTheTexturesOriginAtTheBottomLeft) {
  std::string error;
  ASSERT_TRUE(gltest::EnsureContext(&error)) << error;
  gltest::ResetRenderer();
  TempFolder folder("splash");
  LoadSave_SetRoots((folder.Path() + "/save").c_str(), folder.Path().c_str(), "");
  WriteTwoToneSplash(folder.Path());
  SplashTexture texture;
  ASSERT_TRUE(Splash_LoadTextureFile("splash.png", &texture));
  // The state of a fresh context, where the view makes this draw.
  g_GL.UseProgram(0);
  g_GL.ActiveTexture(GL_TEXTURE0);
  g_GL.Viewport(0, 0, gltest::kWindowWidth, gltest::kWindowHeight);
  g_GL.ClearColor(0, 0, 1, 1);
  g_GL.Clear(GL_COLOR_BUFFER_BIT);
  Splash_RenderFullScreen(texture, gltest::kWindowWidth, gltest::kWindowHeight);
  EXPECT_EQ(gltest::ReadPixels(32, 16, 1, 1), kRed);
  EXPECT_EQ(gltest::ReadPixels(32, 48, 1, 1), kGreen);
  for (int corner : {0, 63}) {
    EXPECT_NE(gltest::ReadPixels(corner, corner, 1, 1), std::vector<uint8_t>({0, 0, 255, 255})) << corner;
  }
  GLint bound = -1;
  g_GL.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  LoadSave_SetRoots(nullptr, nullptr, nullptr);
  gltest::ResetRenderer();
}

// The view's first frame, drawn as its context is made: the splash stretched over the drawable,
// in the back buffer until a frame is shown. Run in a child, which makes the window of its own.
[[noreturn]] void MakeTheWindowAndReadItsFirstFrame(const std::string& folder) {
  Shell_Install(true);
  LoadSave_SetRoots((folder + "/save").c_str(), folder.c_str(), "");
  if (!g_Shell.createWindow(64, 64)) {
    std::fprintf(stderr, "no window\n");
    std::_Exit(2);
  }
  const bool red = gltest::ReadPixels(32, 16, 1, 1) == kRed, green = gltest::ReadPixels(32, 48, 1, 1) == kGreen;
  std::fprintf(stderr, "lower %s, upper %s\n", red ? "red" : "not red", green ? "green" : "not green");
  std::_Exit(red && green ? 0 : 1);
}

TEST(Splash, TheViewsFirstFrameIsTheSplashStretchedOverIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder("splash");
  WriteTwoToneSplash(folder.Path());
  EXPECT_EXIT(MakeTheWindowAndReadItsFirstFrame(folder.Path()), ::testing::ExitedWithCode(0), "lower red, upper green");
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
