// The narrow links between the OpenGL back end and the parts of the renderer and the application that sit
// elsewhere: the console line output, the graphics-ready and 3D-mode flags, the vertex batch and the window.
// Each has a default that keeps the back end usable on its own (tests, tools); the owners install theirs.
#pragma once
#include <cstdarg>
#include <cstdint>

struct TextureRecord;

// Console lines of the renderer (printf-like, no line end added). They go to the engine's debug console
// unless a test installs a sink that captures them.
void GR_Console_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
using GRConsoleSink = void (*)(const char* text);
void GR_Console_SetSink(GRConsoleSink sink);  // nullptr restores the debug console

// Set once graphics are initialised (start-up), cleared when they shut down; several operations do
// nothing while it is clear.
extern const bool& Graphics_Available;
void GR_Graphics_SetReady(bool ready);
// A number that changes whenever graphics start or stop: OpenGL objects made under another number
// belong to a context that is gone.
uint32_t GR_Graphics_Epoch();

// 3D mode (d3d_start / d3d_end) as the depth-test rule of the hidden-surface flag reads it.
bool GR_3DMode_IsOn();
void GR_3DMode_SetFlag(bool on);

// The vertex batch. GR_FlushBatch draws what the batch holds and then applies the dirty GPU states and a
// pending shader change; without an installed batch only the second half happens (an empty batch).
// GR_BatchForgetTexture is called before a texture record is freed, so a later flush never binds it.
struct GRBatchLink {
  void (*flush)();
  void (*forgetTexture)(const TextureRecord* record);
};
void GR_Batch_Install(const GRBatchLink& link);  // a link with null members restores the defaults
void GR_FlushBatch();
void GR_BatchForgetTexture(const TextureRecord* record);
// What a flush of an empty batch does: apply dirty states, carry out a pending shader change.
void GR_ApplyStateAndPendingShader();

// The application window (the shell installs these): size of the window and its options.
struct GRWindowLink {
  void (*setWindowSize)(int width, int height);
  void (*setWindowOptions)();
};
void GR_Window_Install(const GRWindowLink& link);
const GRWindowLink& GR_Window_Link();
// The window layer's own handles of the application window and of its OpenGL context, installed
// when they are made and removed (a default record) when they go.
struct GRNativeHandles {
  void* window = nullptr;
  void* context = nullptr;
};
void GR_Native_Install(const GRNativeHandles& handles);
const GRNativeHandles& GR_Native_Handles();
