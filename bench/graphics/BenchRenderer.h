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
    FrameBuffer_Push();
  }
  ~BenchRenderer() {
    if (!ok) return;
    FrameBuffer_PopLevel();
    BenchGraphics_Stop();
  }
  BenchRenderer(const BenchRenderer&) = delete;
  BenchRenderer& operator=(const BenchRenderer&) = delete;
};
