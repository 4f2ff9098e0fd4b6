// Cost of showing a room's picture in a smaller window, one frame per iteration on the offscreen
// context (llvmpipe), from the frame's start to the finished picture: a surface of noise the size of
// the picture (1920 x 1080 or 1280 x 720) shown over the whole of a window of 1280 x 720, 960 x 540
// or 480 x 270, with the states the room drawing's presentation sets. BM_PresentRoomPicture takes
// the picture's width, the window's width and the way: 0 the stretched draw of the texture (a
// nearest sample a pixel, what the presentation did before it filtered), 1 the box-filtered
// presentation (GR_Surface_Present_Filtered), 2 the stretched draw with linear sampling (one linear
// sample a pixel, the least a filtered pass at the window's size can take).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchRenderer.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_State.h"

namespace {

void BM_PresentRoomPicture(benchmark::State& state) {
  const int32_t pictureWidth = int32_t(state.range(0)), pictureHeight = pictureWidth * 9 / 16;
  const int32_t width = int32_t(state.range(1)), height = width * 9 / 16;
  const int64_t way = state.range(2);
  const bool filtered = way == 1;
  BenchRenderer renderer(1920, 1080);
  if (!renderer.ok) {
    state.SkipWithError(("no OpenGL context: " + renderer.error).c_str());
    return;
  }
  GR_Window_Report_Size(width, height);
  const int32_t surface = Surface_Create(pictureWidth, pictureHeight, -1);
  std::vector<uint8_t> pixels(size_t(pictureWidth) * pictureHeight * 4);
  uint32_t seed = 1;
  for (uint8_t& b : pixels) {
    seed = seed * 1103515245u + 12345u;
    b = uint8_t(seed >> 16);
  }
  GR_Surface_Write_Pixels(surface, pixels.data());
  for (auto _ : state) {
    GR_D3D_Start_Frame();
    GR_D3D_Set_Viewport(0, 0, width, height);
    GR_D3D_Set_View(0, 0, float(width), float(height), 0);
    for (int s :
         {RS_CullMode, RS_ZTestEnable, RS_Lighting, RS_FogEnable, RS_BlendEnable, RS_AlphaTestEnable, RS_StencilEnable})
      GR_GL_Set_Render_State(s, 0);
    GR_Texture_Set_Interpolation(way == 2);
    if (!filtered || !GR_Surface_Present_Filtered(surface, 0, 0, float(width), float(height)))
      GR_Surface_Draw_Stretched(surface, 0, 0, float(width), float(height), 0xFFFFFF, 1);
    GR_Batch_Flush();
    g_GPUState.ApplyAllStates();
    GR_D3D_Finish_Frame(true);
    g_GL.Finish();
  }
  GR_Texture_Set_Interpolation(false);
  GR_Surface_Free(surface, 0);
  GR_Window_Report_Size(0, 0);
  state.SetLabel(way == 1 ? "box filtered" : (way == 2 ? "stretched, linear" : "stretched, nearest"));
}
BENCHMARK(BM_PresentRoomPicture)
    ->ArgsProduct({{1920}, {1280, 960, 480}, {0, 1, 2}})
    ->ArgsProduct({{1280}, {960, 480}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
