// The front end in a window smaller than the room's picture, as a player who chose 960 x 540 in the
// options sees it after a restart: the options screen, reached from the title list, shows every
// stroke of its letters, each pixel of the window the mean of the picture's pixels it covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerFlow.h"
#include "buffer/Buffer_SaveArea.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "platform/MemoryManager.h"
#include "room/Room_Draw.h"
#include "support/GLTestContext.h"

namespace {

class SmallWindow : public gametest::PlayerFlow {
 protected:
  // The program started again on a save of a 960 x 540 window, on a desktop of 1920 x 1080 (which
  // leaves the room's picture the size of its view's port, larger than the window), with a window
  // that takes the size the game asks for, as the program's window does, at the bottom left of the
  // harness's.
  void SetUp() override {
    displayWidth_ = GR_Display_Reported_Width();
    displayHeight_ = GR_Display_Reported_Height();
    GR_Display_Report_Size(1920, 1080);
    GRPlatformWindowLink link;
    link.setSize = [](int32_t width, int32_t height) {
      GR_Window_Report_Size(width, height);
      GR_Set_Backbuffer_Size(width, height);
    };
    GR_Window_Install_Platform(link);
    PlayerFlow::SetUp();
    const std::string folder = LoadSave_SaveDirectory() + "asyncsavegroup";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream(folder + "/quorrinsave.sav", std::ios::binary)
        << "[options]\r\nwindow width=\"960.000000\"\r\nfullscreen=\"0.000000\"\r\n";
    ASSERT_TRUE(game_.Boot());
  }
  // The next start takes the save the harness writes for a start without one.
  void TearDown() override {
    PlayerFlow::TearDown();
    GR_Display_Report_Size(displayWidth_, displayHeight_);
    GR_Window_Install_Platform(GRPlatformWindowLink{});
    GR_Window_Report_Size(0, 0);
    game_.ForgetTheSavedGame();
    ASSERT_TRUE(game_.Boot());
  }
  int32_t displayWidth_ = 0, displayHeight_ = 0;
};

// The brightest channel of an RGBA pixel.
int32_t Brightest(const uint8_t* p) { return std::max({p[0], p[1], p[2]}); }

TEST_F(SmallWindow, TheOptionsScreenKeepsEveryStrokeOfItsLetters) {
  TitleChoose(Title(), "options");
  CInstance* options = game_.First("obj_options_select");
  ASSERT_TRUE(WaitFor([&] { return game_.Real(options, "active") == 1 && game_.Real(options, "controls") == 1; }, 240));
  game_.Run(120);  // the screen has faded in
  const int32_t W = GR_Window_Get_Width(), H = GR_Window_Get_Height();
  ASSERT_EQ(W, 960);
  ASSERT_EQ(H, 540);

  // The room's picture as the frame drew it, and the window.
  int32_t x = 0, y = 0, sw = GR_Surface_Get_Width(RunState_ApplicationSurface),
          sh = GR_Surface_Get_Height(RunState_ApplicationSurface);
  ASSERT_GT(sw, W) << "the room's picture is larger than the window";
  ASSERT_GT(sh, H);
  uint8_t* read = GR_Surface_Read_Pixels(RunState_ApplicationSurface, &x, &y, &sw, &sh);
  ASSERT_NE(read, nullptr);
  const std::vector<uint8_t> picture(read, read + size_t(sw) * sh * 4);
  MemoryManager::Free(read);
  const std::vector<uint8_t> window = gltest::ReadPixels(0, 0, W, H);  // rows from the bottom

  // The letters are light on the screen's dark ground. Each light picture pixel of a letter's stroke
  // shows in the window pixel over its middle by at least its share of that pixel's area: in every
  // channel, no less than the least of the picture pixels there plus that share of the stroke's
  // excess over it.
  const double sx = double(sw) / W, sy = double(sh) / H;
  auto texel = [&](int32_t tx, int32_t ty) { return &picture[(size_t(ty) * sw + size_t(tx)) * 4]; };
  int32_t letters = 0, lost = 0, firstLostX = -1, firstLostY = -1;
  for (int32_t ty = 0; ty < sh; ++ty)
    for (int32_t tx = 0; tx < sw; ++tx) {
      const uint8_t* light = texel(tx, ty);
      if (Brightest(light) < 160) continue;
      const int32_t wx = int32_t((tx + 0.5) / sx), wy = int32_t((ty + 0.5) / sy);
      int32_t least[3] = {255, 255, 255}, darkest = 255;
      for (int32_t y = int32_t(wy * sy); y < sh && y < (wy + 1) * sy; ++y)
        for (int32_t x = int32_t(wx * sx); x < sw && x < (wx + 1) * sx; ++x) {
          darkest = std::min(darkest, Brightest(texel(x, y)));
          for (int c = 0; c < 3; ++c) least[c] = std::min<int32_t>(least[c], texel(x, y)[c]);
        }
      if (Brightest(light) - darkest < 96) continue;  // no stroke against the ground here
      ++letters;
      const double share = (std::min((tx + 1) / sx, wx + 1.0) - std::max(tx / sx, double(wx))) *
                           (std::min((ty + 1) / sy, wy + 1.0) - std::max(ty / sy, double(wy)));
      const uint8_t* shown = &window[(size_t(H - 1 - wy) * W + size_t(wx)) * 4];
      bool kept = true;
      for (int c = 0; c < 3; ++c) kept = kept && shown[c] >= least[c] + (light[c] - least[c]) * share - 2;
      if (!kept && lost++ == 0) {
        firstLostX = wx;
        firstLostY = wy;
      }
    }
  EXPECT_GT(letters, 1000) << "the options screen shows its texts";
  EXPECT_EQ(lost, 0) << "of " << letters << " picture pixels of letters, the first in window pixel " << firstLostX
                     << ", " << firstLostY;
}

// The room's picture drawn over the whole window writes every window pixel, filtered down onto a
// window smaller than the picture and stretched over one larger than it: what the window held before
// the frame never shows, so the frame leaves out clearing the window's colour under it.
TEST_F(SmallWindow, ThePictureOverTheWholeWindowWritesEveryPixel) {
  game_.Run(60);
  const int32_t W = GR_Window_Get_Width(), H = GR_Window_Get_Height();
  // The window filled with one colour, then the room drawn again over it.
  auto drawnOver = [&](float red, float green, float blue) {
    GLint scissored = 0;
    g_GL.GetIntegerv(GL_SCISSOR_TEST, &scissored);
    g_GL.Disable(GL_SCISSOR_TEST);
    g_GL.ClearColor(red, green, blue, 1.0f);
    g_GL.Clear(GL_COLOR_BUFFER_BIT);
    if (scissored) g_GL.Enable(GL_SCISSOR_TEST);
    DrawRoom();
    return gltest::ReadPixels(0, 0, W, H);
  };
  // A picture of twice the window's size, filtered down onto it, then one of half its size,
  // stretched over it.
  for (const double scale : {2.0, 0.5}) {
    const int32_t width = int32_t(W * scale), height = int32_t(H * scale);
    game_.Call("surface_resize", {double(RunState_ApplicationSurface), double(width), double(height)});
    game_.Run(1);
    ASSERT_EQ(GR_Surface_Get_Width(RunState_ApplicationSurface), width);
    ASSERT_EQ(GR_Surface_Get_Height(RunState_ApplicationSurface), height);
    const std::vector<uint8_t> overMagenta = drawnOver(1, 0, 1), overGreen = drawnOver(0, 1, 0);
    size_t differ = 0;
    for (size_t i = 0; i < overMagenta.size(); ++i) differ += overMagenta[i] != overGreen[i];
    EXPECT_EQ(differ, 0u) << "bytes of the window that show what it held, picture " << width << " x " << height;
  }
}

}  // namespace
