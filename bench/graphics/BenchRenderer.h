// The renderer of a drawing benchmark: started on the offscreen context of the application layer
// with one frame-buffer level pushed, and everything it made released again at the end.
#pragma once
#include <string>

#include "BenchGraphics.h"
#include "Shell_GL.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_Texture.h"

struct BenchRenderer {
  bool ok = false;
  std::string error;
  BenchRenderer(int width, int height) {
    if (!Shell_GL_HasContext() && !Shell_GL_CreateContext(width, height, true, &error)) return;
    GR_Batch_SetDrawSink(nullptr);
    ok = GR_D3D_Init(nullptr, width, height, 0);
    RenderTargetStack_Push();
  }
  ~BenchRenderer() {
    if (!ok) return;
    RenderTargetStack_Pop();
    BenchGraphics_Stop();
  }
  BenchRenderer(const BenchRenderer&) = delete;
  BenchRenderer& operator=(const BenchRenderer&) = delete;
};

// Frames of what `draw` draws on the offscreen context at 1280 x 720, each from frame start to the
// finished picture.
template <typename Draw>
void DrawFrames(benchmark::State& state, Draw draw) {
  BenchRenderer renderer(1280, 720);
  if (!renderer.ok) {
    state.SkipWithError(("no OpenGL context: " + renderer.error).c_str());
    return;
  }
  for (auto _ : state) {
    GR_D3D_Start_Frame();
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    draw();
    GR_Batch_Flush();
    GR_D3D_Finish_Frame(true);
    g_GL.Finish();
  }
}
