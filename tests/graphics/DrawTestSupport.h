// Fixture and helpers of the drawing tests: the renderer started on the offscreen context at the
// 64 x 64 window size, one frame-buffer level pushed (as the window layer does for each frame), pixels
// read in window coordinates (y down), and a draw sink that records what the batch would draw.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "code/Code_Error.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_TPage.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "buffer/Buffer_SaveArea.h"
#include "platform/MemoryManager.h"
#include "support/GLTestContext.h"

namespace drawtest {

// Opaque pixels as Pixel() answers them.
inline const std::vector<uint8_t> kRed = {255, 0, 0, 255};
inline const std::vector<uint8_t> kGreen = {0, 255, 0, 255};
inline const std::vector<uint8_t> kBlue = {0, 0, 255, 255};
inline const std::vector<uint8_t> kBlack = {0, 0, 0, 255};

// The pixels of a PNG file of the save area, with its size; empty when there is no such file.
inline std::vector<uint8_t> ReadSavedPNG(const char* name, int* width, int* height) {
  int32_t length = 0;
  uint8_t* file = LoadSave_ReadFile(name, &length);
  if (!file) return {};
  uint8_t* pixels = DecodePNGImage(file, length, width, height, false);
  std::vector<uint8_t> out;
  if (pixels) out.assign(pixels, pixels + size_t(*width) * *height * 4);
  FreePNGImage();
  MemoryManager::Free(file);
  return out;
}

constexpr int kSize = gltest::kWindowWidth;

// One draw the batch handed to the sink.
struct Draw {
  int kind;
  int count;
  int format;
  const TextureRecord* texture;
  std::vector<uint8_t> bytes;
  template <typename V>
  const V& Vertex(int i) const {
    return *reinterpret_cast<const V*>(bytes.data() + size_t(i) * sizeof(V));
  }
};

inline std::vector<Draw>& Draws() {
  static std::vector<Draw> draws;
  return draws;
}

inline void RecordDraw(int kind, int count, const uint8_t* vertices, int format, const TextureRecord* texture) {
  const int stride = format == 16 || format == 24 || format == 36 ? format : 1;
  Draws().push_back({kind, count, format, texture, std::vector<uint8_t>(vertices, vertices + size_t(count) * stride)});
}

// Records the batch's draws instead of drawing while it lives.
class SinkScope {
 public:
  SinkScope() {
    Draws().clear();
    GR_Batch_SetDrawSink(RecordDraw);
  }
  ~SinkScope() {
    GR_Batch_Flush();
    GR_Batch_SetDrawSink(nullptr);
  }
};

// The RGBA bytes of a window pixel, y down.
inline std::vector<uint8_t> Pixel(int x, int y) {
  GR_Batch_Flush();
  return gltest::ReadPixels(x, kSize - 1 - y, 1, 1);
}

inline uint32_t PixelWord(int x, int y) {
  const std::vector<uint8_t> p = Pixel(x, y);
  uint32_t word;
  std::memcpy(&word, p.data(), 4);
  return word;
}

// The whole window, rows from the top.
inline std::vector<uint8_t> Window() {
  GR_Batch_Flush();
  std::vector<uint8_t> bottomUp = gltest::ReadPixels(0, 0, kSize, kSize);
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t row = size_t(kSize) * 4;
  for (int y = 0; y < kSize; ++y) std::memcpy(&topDown[y * row], &bottomUp[(kSize - 1 - y) * row], row);
  return topDown;
}

// Pixels of the window whose red, green and blue are all above 127 in the channels of a colour mask
// (bit 0 red, 1 green, 2 blue) and at most 127 in the others.
inline int CountColoured(const std::vector<uint8_t>& rgba, int mask) {
  int count = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    bool match = true;
    for (int c = 0; c < 3; ++c) match = match && ((rgba[i + c] > 127) == (((mask >> c) & 1) != 0));
    count += match ? 1 : 0;
  }
  return count;
}

// An RGBA image filled by a function of (x, y) -> 0xAABBGGRR.
template <typename F>
std::vector<uint8_t> Image(int width, int height, F colourAt) {
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colourAt(x, y);
      std::memcpy(&rgba[(size_t(y) * width + x) * 4], &c, 4);
    }
  return rgba;
}

}  // namespace drawtest

// The renderer started at 64 x 64 with a frame level pushed; everything the drawing code keeps is
// released again afterwards.
class DrawTest : public GLTest {
 protected:
  gltest::ConsoleCapture console;

  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    GR_Batch_SetDrawSink(nullptr);
    GR_Batch_Reset();
    GR_Window_Reset();
    GR_Draw_Reset_Colour();
    GR_Draw_Set_Circle_Precision(24);
    GR_D3D_Set_Depth(0);
    GR_Surface_Reset_Ids();
    ASSERT_TRUE(GR_D3D_Init(nullptr, drawtest::kSize, drawtest::kSize, 0));
    RenderTargetStack_Push();
    GR_Set_FrameBuffer(0);
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  }
  void TearDown() override {
    GR_Batch_SetDrawSink(nullptr);
    GR_Batch_Flush();
    GR_Batch_Reset();
    GR_D3D_Shutdown();
    GR_Surface_Free_All();
    GR_Surface_Reset_Ids();
    GR_Texture_Free_All();
    TPageEntry_FreeAll();
    CornerIdEnabled = false;
    GR_D3D_Set_Quad_Clear(false);
    GR_Set_Keep_Aspect_Option(false);
    GR_Window_Reset();
    GR_Window_Install_Platform(GRPlatformWindowLink{});
    GLTest::TearDown();
  }
};
