// Defaults of the back end's links to the rest of the renderer and the application.
#include "graphics_api/GraphicsAPI_Links.h"

#include <cstdio>
#include <string>

#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "platform/Platform_Console.h"

namespace {
// Null stands for the debug console, so output works before any sink is installed.
GRConsoleSink g_consoleSink = nullptr;
bool g_graphicsReady = false;
// Starts at 0 with the ready flag clear, so the first start makes it 1 and the following stop
// makes it 2.
uint32_t g_graphicsEpoch = 0;
bool g_mode3D = false;
GRBatchLink g_batch{};
GRWindowLink g_window{};
}  // namespace

const bool& Graphics_Available = g_graphicsReady;

void GR_Console_Printf(const char* format, ...) {
  char small[1024];
  va_list args;
  va_start(args, format);
  // The first formatting pass uses up its argument list, so the possible second pass needs a copy
  // taken beforehand.
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string large;
  const char* text = small;
  // The returned length leaves out the terminator: 1023 characters still fit, while 1024 were cut
  // short and are formatted again into 1025 bytes.
  if (length >= static_cast<int>(sizeof small)) {
    large.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    text = large.c_str();
  }
  va_end(again);
  if (length < 0) return;
  if (g_consoleSink) {
    g_consoleSink(text);
  } else {
    // The finished text goes in as an argument, not as the format, so a percent sign in it is not
    // interpreted a second time.
    DebugConsole->Output("%s", text);
  }
}

void GR_Console_SetSink(GRConsoleSink sink) { g_consoleSink = sink; }

void GR_Graphics_SetReady(bool ready) {
  // The comparison must come before the store; setting the same value again keeps the number, and
  // objects made under it stay current.
  if (ready != g_graphicsReady) ++g_graphicsEpoch;
  g_graphicsReady = ready;
}
uint32_t GR_Graphics_Epoch() { return g_graphicsEpoch; }

bool GR_3DMode_IsOn() { return g_mode3D; }
void GR_3DMode_SetFlag(bool on) { g_mode3D = on; }

void GR_Batch_Install(const GRBatchLink& link) { g_batch = link; }

void GR_ApplyStateAndPendingShader() {
  g_GPUState.ApplyDirtyStates();
  ShaderManager_ApplyPending();
}

void GR_FlushBatch() {
  // An installed flush replaces the default entirely, so it has to apply the states and the
  // pending shader itself.
  if (g_batch.flush) {
    g_batch.flush();
  } else {
    GR_ApplyStateAndPendingShader();
  }
}

void GR_BatchForgetTexture(const TextureRecord* record) {
  if (g_batch.forgetTexture) g_batch.forgetTexture(record);
}

void GR_Window_Install(const GRWindowLink& link) { g_window = link; }
const GRWindowLink& GR_Window_Link() { return g_window; }

namespace {
GRNativeHandles g_native;
}  // namespace

void GR_Native_Install(const GRNativeHandles& handles) { g_native = handles; }
const GRNativeHandles& GR_Native_Handles() { return g_native; }
