// Graphics start-up, viewport, view, clears and the frame bracket.
#include "graphics/Graphics_Frame.h"

#include <algorithm>
#include <climits>

#include <cmath>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "base/Base_RunState.h"
#include "base/Base_Truncate.h"
#include "code/Code_Error.h"
#include "code/Code_General.h"  // kInfoInterpolate, kInfoKeepAspect
#include "code/Code_Profiler.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Colour.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics/Graphics_Stats.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_TPage.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_ReadBack.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Timing.h"
#include "graphics/Graphics_TextureChunk.h"

namespace {

// Keeps the state that decides where and how drawing lands: screen size, viewports, view, cull
// rectangle and whether a frame is open. Start-up prepares the device, default resources, states,
// viewport and view; after that a frame runs from start to finish, and finishing may ask for a
// presentation that happens elsewhere. Setting a view builds the matrices and marks the cull
// rectangle stale, and it is recomputed when next asked for. Drawing is batched, so functions that
// change the viewport or clear the target flush the queue first; otherwise queued vertices would
// be drawn under the new state.
constexpr float kNear = 1.0f;
constexpr float kFar = 32000.0f;
constexpr float kDegToRad = 0.017453292f;

int32_t g_screenWidth = 0, g_screenHeight = 0;
// The viewport last set through GR_D3D_Set_Viewport, start-up or a change of screen size.
// GR_GL_Set_Viewport on its own changes g_glViewport and leaves this one alone, so the two can
// differ.
GRViewport g_viewport = {0, 0, 0, 0};
GRViewport g_glViewport = {0, 0, 0, 0};
GRView g_view = {0, 0, 0, 0, 0};
// The view as a whole-number, axis-aligned rectangle before the world matrix is taken into
// account; g_cullRect is derived from it.
GRRect g_viewBox = {0, 0, 0, 0};
GRRect g_cullRect = {0, 0, 0, 0};
bool g_cullStale = true;
bool g_projectionOrtho = true;
// The perspective setting is a wish: it takes effect at the next GR_D3D_Set_View and only in 3D
// mode. What that call actually built is in g_projectionOrtho.
bool g_perspective = true;
bool g_sceneOpen = false;
int64_t g_presentTime = 0;
int32_t g_whiteTexture = -1;
int32_t g_maxTextureSize = 1024;
bool g_interpolationOption = false;
bool g_keepAspectOption = false;
bool g_quadClear = false;
int32_t g_resetOption = 0;

// The world, view and projection matrices, saved around a drawing over the whole target.
struct SavedMatrices {
  Matrix4 world, view, projection;
};
SavedMatrices SaveMatrices() {
  SavedMatrices saved;
  GR_D3D_Get_Matrix(MATRIX_WORLD, &saved.world);
  GR_D3D_Get_Matrix(MATRIX_VIEW, &saved.view);
  GR_D3D_Get_Matrix(MATRIX_PROJECTION, &saved.projection);
  return saved;
}
void RestoreMatrices(const SavedMatrices& saved) {
  GR_D3D_Set_Matrix(MATRIX_WORLD, saved.world);
  GR_D3D_Set_Matrix(MATRIX_VIEW, saved.view);
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, saved.projection);
}
void SetIdentityMatrices() {
  const Matrix4 identity = Matrix4::Identity();
  for (int index : {MATRIX_WORLD, MATRIX_VIEW, MATRIX_PROJECTION}) {
    GR_D3D_Set_Matrix(index, identity);
    GR_D3D_Mark_Cull_Dirty();
  }
}
// The corners of the whole target under identity matrices, in triangle-strip order.
constexpr float kTargetCorners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// A clear drawn as a quad over the whole target (the "-intel" path).
void QuadClear(uint32_t colour, float depth, uint32_t flags) {
  // Matrices, render states and the pending shader are saved here and put back at the end, so the
  // caller's drawing state survives the clear.
  const SavedMatrices saved = SaveMatrices();
  g_GPUState.PushState();
  const int savedShader = ShaderManager_GetCurrent();
  ShaderManager_SetPending(-1);
  g_GPUState.SetRenderState(RS_ZTestEnable, 0);
  g_GPUState.SetRenderState(RS_BlendEnable, 0);
  g_GPUState.SetRenderState(RS_AlphaTestEnable, 0);
  g_GPUState.SetRenderState(RS_Lighting, 0);
  g_GPUState.SetRenderState(RS_CullMode, 0);
  // The write masks select what the quad clears: without kClearColour it leaves the colours alone,
  // and without kClearDepthStencil the depth.
  g_GPUState.SetRenderState(RS_ColourWriteEnable, (flags & kClearColour) ? 15 : 0);
  g_GPUState.SetRenderState(RS_ZWriteEnable, (flags & kClearDepthStencil) ? 1 : 0);
  SetIdentityMatrices();
  if (auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(pr_trianglestrip, nullptr, 16, 4)))
    for (int i = 0; i < 4; ++i) v[i] = Vertex16{kTargetCorners[i][0], kTargetCorners[i][1], depth, colour};
  // The quad has to be submitted while the temporary states and identity matrices are in force, so
  // the flush comes before they are restored.
  GR_Batch_Flush();
  g_GPUState.PopState();
  RestoreMatrices(saved);
  ShaderManager_SetPending(savedShader);
}

}  // namespace

// ---- Start-up and shut-down ----

bool GR_D3D_Init(void*, int32_t width, int32_t height, uint32_t flags) {
  const int32_t displayWidth = GR_Display_Reported_Width(), displayHeight = GR_Display_Reported_Height();
  // A reported display size of 0 or less sets no limit. With a 1920 wide display a request for
  // 2560 becomes 1920.
  if (displayWidth > 0 && width > displayWidth) width = displayWidth;
  if (displayHeight > 0 && height > displayHeight) height = displayHeight;
  g_screenWidth = width;
  g_screenHeight = height;
  const int32_t depth = GR_Display_Get_Colour_Depth();
  if (depth != 16 && depth != 32) {  // never on this platform, whose depth query answers 32
    Error_ShowWindow(
        "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in your display "
        "properties and run again.");
    return false;
  }

  // The device comes first, since the textures, states and clear below need it.
  const bool started = GR_D3D_Start_Device(flags);
  GR_D3D_Set_Matrix(MATRIX_WORLD, Matrix4::Identity());
  GR_Texture_Reset_Table();
  g_whiteTexture = -1;  // the table is empty now
  g_GPUState.Init();
  GR_Light_Publish();
  g_perspective = true;
  GR_D3D_Reset_States();
  GR_D3D_Clear(0, 1.0f, 0, kClearAll);
  GR_Batch_Flush();
  const int32_t windowWidth = GR_Window_Get_Width(), windowHeight = GR_Window_Get_Height();
  g_viewport = {0, 0, windowWidth, windowHeight};
  GR_GL_Set_Viewport(0, 0, windowWidth, windowHeight);
  // The first view maps one unit to one window pixel with the origin at the window's corner; it
  // uses the window size, which can differ from the requested screen size.
  GR_D3D_Set_View(0.0f, 0.0f, float(windowWidth), float(windowHeight), 0.0f);
  GR_Debug_Prepare_Overlay();
  if (g_whiteTexture < 0) {
    const uint32_t white = 0xFFFFFFFFu;
    // One opaque white texel: a vertex colour multiplied by it is unchanged, so solid fills can be
    // drawn as textured vertices.
    g_whiteTexture = GR_Texture_Create_From_Pixels(1, 1, reinterpret_cast<const uint8_t*>(&white), 4);
    if (TextureRecord* record = GR_White_Texture_Record()) record->flags |= kTextureFlagOpaqueWhite;
  }
  return started;
}

namespace {

// The OpenGL driver takes and gives back large blocks every frame (a software rasteriser its binned
// triangles, tens of megabytes at tens of thousands of sprites; any driver the storage of streamed
// vertices). The C library would hand such memory back to the system at once and fault it in again,
// page by page, on the submitting thread the next frame: freed memory is kept for reuse instead.
bool g_keepingFreedMemory = false;

// The settings apply to the whole process, so they are made once, before the driver starts its
// large allocations. Blocks under 32 MB come from the heap instead of separate mappings, and the
// heap's free top is given back only beyond 512 MB. glibc accepts no mapping threshold above 32 MB
// on 64-bit systems.
void KeepFreedMemoryForTheDriver() {
#if defined(__GLIBC__)
  if (g_keepingFreedMemory) return;
  g_keepingFreedMemory = true;
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}

}  // namespace

void GR_Release_Kept_Memory() {
#if defined(__GLIBC__)
  // Hands the retained free memory back on request; without the settings above the C library trims
  // by its normal rules, so nothing is done.
  if (g_keepingFreedMemory) malloc_trim(0);
#endif
}

bool GR_D3D_Start_Device(uint32_t flags) {
  KeepFreedMemoryForTheDriver();
  GR_Graphics_SetReady(true);
  GR_3DMode_SetFlag(false);  // drawing starts in 2D
  GR_Batch_InstallLink();
  Texture_SetCreator(GR_Texture_Loader_Creator);
  GRDevice_SetStartState();
  GR_GL_Log_Capabilities();
  TexturesM_DetectCaps();
  // Both options come from the game's information flags. The interpolation choice is also passed
  // on to the texture sampling side here.
  g_interpolationOption = (flags & kInfoInterpolate) != 0;
  g_keepAspectOption = (flags & kInfoKeepAspect) != 0;
  GR_Set_Interpolation_Option(g_interpolationOption);
  Texture_CreateDefault();
  Shader_CreateDefaultPrograms();
  return true;
}

void GR_GL_Log_Capabilities() {
  const char* version = GRDevice_Version();
  // The strings may be null, and formatting a null with %s is undefined, so an empty string takes
  // its place.
  GR_Console_Printf("OpenGL: version string %s\n", version ? version : "");
  const char* vendor = GRDevice_Vendor();
  GR_Console_Printf("OpenGL: vendor string %s\n", vendor ? vendor : "");
  // Replaces the initial 1024 with the device's own limit, which GR_Get_Max_Texture_Size then
  // reports.
  g_maxTextureSize = GRDevice_MaxTextureSize();
  if (const char* glsl = GRDevice_ShadingLanguageVersion()) {
    GR_Console_Printf("OpenGL GLSL: version string %s\n", glsl);
  } else {
    GR_Console_Printf("Error finding GLSL version, using 0\n");
  }
  // A desktop context: the version stays 1.0 and every capability flag keeps its supported value.
  float apiVersion = 1.0f;
  if (version && std::strstr(version, "OpenGL ES-CM 1.1")) apiVersion = 1.1f;
  if (version && std::strstr(version, "OpenGL ES 2.0")) apiVersion = 2.0f;
  if (apiVersion > 1.0f) GR_Console_Printf("OpenGL: VBOs supported\n");
  if (apiVersion >= 2.0f) GR_Console_Printf("OpenGL: Non-power-of-two textures supported\n");
  const char* extensions = GRDevice_Extensions();
  if (extensions && std::strstr(extensions, "GL_OES_depth24")) GR_Console_Printf("OpenGL: 24bit depth supported\n");
  if (extensions && std::strstr(extensions, "GL_OES_packed_depth_stencil"))
    GR_Console_Printf("OpenGL: packed 24bit depth/8bit stencil supported\n");
  if (extensions && std::strstr(extensions, "GL_OES_stencil8"))
    GR_Console_Printf("OpenGL: seperate 8bit stencil supported\n");
}

void GR_D3D_Shutdown() {
  // Queued vertices may still refer to the textures and surfaces freed below, so they are drawn
  // first. The white texture's id is then set to -1 so that a second shutdown does not free it
  // again.
  GR_Batch_Flush();
  GR_Batch_Reset();
  GR_Batch_ReleaseStream();
  if (g_whiteTexture >= 0) GR_Texture_Free(g_whiteTexture);
  g_whiteTexture = -1;
  GR_Surface_Free_All();
  VertexFormat_FreeAll();
}

void GR_Release_Device_Objects() {
  ShaderManager_ReleaseGL();
  Texture_FreeDefault();
  Shader_ResetDefaultPrograms();
  GR_Texture_Flush_All();
}

// ---- Viewport, screen size and view ----

void GR_D3D_Set_Viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!Graphics_Available) return;
  // What is already queued belongs to the old viewport and must be drawn before it changes.
  GR_Batch_Flush();
  g_viewport = {x, y, width, height};
  GR_GL_Set_Viewport(x, y, width, height);
}

GRViewport GR_D3D_Get_Viewport() { return g_viewport; }

// Sets the device rectangle without flushing; a caller with queued drawing has to flush before the
// call, as GR_D3D_Set_Viewport does.
void GR_GL_Set_Viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!Graphics_Available) return;
  g_glViewport = {x, y, width, height};
  if (GR_Get_Target_Y_Direction() == 1) {
    // OpenGL counts y from the bottom edge, so for the window the rectangle is mirrored. In a
    // window 480 high, y 100 with height 200 starts at 480 - 300 = 180. The stored viewport keeps
    // the unmirrored values.
    GRDevice_SetViewportScissor(x, GR_Window_Get_Height() - (y + height), width, height);
  } else {
    GRDevice_SetViewportScissor(x, y, width, height);
  }
}

GRViewport GR_GL_Get_Viewport() { return g_glViewport; }

void GR_D3D_Set_Screen_Size(int32_t width, int32_t height) {
  const int32_t displayWidth = GR_Display_Reported_Width(), displayHeight = GR_Display_Reported_Height();
  if (displayWidth > 0 && width > displayWidth) width = displayWidth;
  if (displayHeight > 0 && height > displayHeight) height = displayHeight;
  // The screen's size is the area drawn from now on, which the screen saves read.
  GR_Set_Backbuffer_Size(width, height);
  // An unchanged size keeps a viewport the caller may have set, yet the view below is reset either
  // way.
  if (width != g_screenWidth || height != g_screenHeight) {
    g_screenWidth = width;
    g_screenHeight = height;
    if (Graphics_Available) {
      GR_Batch_Flush();
      g_viewport = {0, 0, width, height};
      GR_GL_Set_Viewport(0, 0, width, height);
    }
  }
  GR_D3D_Set_View(0.0f, 0.0f, float(width), float(height), 0.0f);
}

void GR_D3D_Get_Screen_Size(int32_t* width, int32_t* height) {
  if (width) *width = g_screenWidth;
  if (height) *height = g_screenHeight;
}

void GR_D3D_Set_View_Bounds(float x, float y, float w, float h, float angle) {
  if (std::fabs(angle) < 0.001f) {
    // Widening by 0.999 before truncating takes in partly covered pixels. For x 10.5 and width 100
    // the edges are 9.501 and 111.499, giving 9 and 111.
    g_viewBox = {Double_ToInt32(x - 0.999f), Double_ToInt32(y - 0.999f), Double_ToInt32(x + 0.999f + w),
                 Double_ToInt32(y + 0.999f + h)};
  } else {
    // The box around the turned view, with the same centre. A 200 by 100 view at the origin turned
    // by 90 degrees spans roughly x 50 to 150 and y -50 to 150. The absolute sine and cosine make
    // it hold in all quadrants.
    const float s = std::fabs(std::sin(angle * kDegToRad)), c = std::fabs(std::cos(angle * kDegToRad));
    const float W = s * h + c * w, H = c * h + s * w;
    g_viewBox = {Double_ToInt32((w - W) * 0.5f + x), Double_ToInt32((h - H) * 0.5f + y),
                 Double_ToInt32((W + w) * 0.5f + x), Double_ToInt32((H + h) * 0.5f + y)};
  }
  g_cullStale = true;
}

GRRect GR_D3D_Get_View_Bounds() { return g_viewBox; }

// Records a view without building matrices, for a caller that sets its own; GR_D3D_Set_View does
// both.
void GR_D3D_Set_Current_View(float x, float y, float w, float h, float angle) {
  g_view = {x, y, w, h, angle};
  GR_D3D_Set_View_Bounds(x, y, w, h, angle);
}

namespace {

// The view and projection matrices of a view; true for an orthographic projection.
bool BuildViewMatrices(float x, float y, float w, float h, float angle, bool mode3D, bool perspective, float direction,
                       Matrix4* view, Matrix4* projection) {
  const float cx = x + w * 0.5f, cy = y + h * 0.5f;
  // The angle is negated and turned to radians, and the up vector is rotated by it about the
  // view's centre; at angle 0 it is (0, 1, 0).
  const float a = angle * -(3.1415927f / 180.0f);
  const float up[3] = {std::sin(a), std::cos(a), 0.0f};
  const float target[3] = {cx, cy, 0.0f};
  if (mode3D && perspective) {
    // The eye stands back by the view's width. A frustum 1 wide and h/w high at near distance 1
    // grows to w by h at depth 0, so a 640 by 480 view still shows 640 by 480 units there. w must
    // not be 0, as it divides below.
    const float eye[3] = {cx, cy, -w};
    Matrix_Build_LookAt(view, eye, target, up);
    Matrix_Build_Perspective(projection, 1.0f, direction * h / w, kNear, kFar);
    return false;
  }
  // In an orthographic view the distance does not change sizes; it only places the clip range.
  // With near 1 and far 32000, depths from -15999 to 16000 are visible.
  const float eye[3] = {cx, cy, -16000.0f};
  Matrix_Build_LookAt(view, eye, target, up);
  // The height's sign sets which way y runs: 2D and 3D mode use opposite signs, and the target's
  // own y direction flips it again.
  Matrix_Build_Ortho(projection, w, mode3D ? direction * h : -direction * h, kNear, kFar);
  return true;
}

// Compares bits, not values: 0 and -0 count as different. A match is therefore exact, and a
// mismatch can occur for matrices that are numerically equal.
bool SameMatrix(const Matrix4& a, const Matrix4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

}  // namespace

void GR_D3D_Set_View(float x, float y, float w, float h, float angle) {
  g_view = {x, y, w, h, angle};
  GR_D3D_Set_View_Bounds(x, y, w, h, angle);
  Matrix4 view, projection;
  // Perspective needs both 3D mode and the perspective setting; any other combination gives an
  // orthographic projection.
  g_projectionOrtho = BuildViewMatrices(x, y, w, h, angle, GR_3DMode_IsOn(), g_perspective,
                                        static_cast<float>(GR_Get_Target_Y_Direction()), &view, &projection);
  GR_D3D_Set_Matrix(MATRIX_VIEW, view);
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, projection);
  GR_D3D_Mark_Cull_Dirty();
}

// Proves that one drawing unit is one window pixel: the target must be the window, both viewports
// must cover it, and the matrices must equal those of an unrotated 2D view of its size. Any doubt
// gives false.
bool GR_D3D_Draws_In_Window_Pixels() {
  const int32_t W = GR_Window_Get_Width(), H = GR_Window_Get_Height();
  if (GR_Get_Target_Y_Direction() != 1 || FrameBuffer_Current() != 0) return false;
  const GRViewport port = g_viewport, gl = g_glViewport;
  for (const GRViewport& p : {port, gl})
    if (p.x != 0 || p.y != 0 || p.width != W || p.height != H) return false;
  Matrix4 view, projection, current;
  // Built by the same function as in GR_D3D_Set_View, so equal inputs give equal bits. Changing
  // the arithmetic in one place only would make the comparison below fail.
  BuildViewMatrices(0, 0, float(W), float(H), 0, false, g_perspective, 1.0f, &view, &projection);
  GR_D3D_Get_Matrix(MATRIX_WORLD, &current);
  if (!SameMatrix(current, Matrix4::Identity())) return false;
  GR_D3D_Get_Matrix(MATRIX_VIEW, &current);
  if (!SameMatrix(current, view)) return false;
  GR_D3D_Get_Matrix(MATRIX_PROJECTION, &current);
  if (!SameMatrix(current, projection)) return false;
  // The drawing depth stays well inside the near and far planes (at 16000 + 1 and 16000 + 32000 from
  // the eye), where nothing of a flat quad is clipped away.
  const float depth = GR_D3D_Get_Depth();
  return depth >= -15000.0f && depth <= 15000.0f;
}

GRView GR_D3D_Get_View() { return g_view; }
void GR_D3D_Set_Perspective(bool on) { g_perspective = on; }
bool GR_D3D_Get_Perspective() { return g_perspective; }
bool GR_D3D_Projection_Is_Ortho() { return g_projectionOrtho; }
void GR_D3D_Mark_Cull_Dirty() { g_cullStale = true; }

// Brings the view rectangle back through the inverse world matrix, so that things can be culled in
// their own coordinates before being transformed. With a world matrix that moves by (100, 0), a
// view of x 0 to 640 becomes -100 to 540.
void GR_D3D_Update_Cull_Rect() {
  if (!g_cullStale) return;
  Matrix4 world, inverse;
  GR_D3D_Get_Matrix(MATRIX_WORLD, &world);
  // A world matrix that cannot be inverted is used as it is, so the rectangle still gets defined
  // values.
  if (!Matrix_Inverse(&inverse, world)) inverse = world;
  const float* m = inverse.m;
  const float corners[4][2] = {{float(g_viewBox.left), float(g_viewBox.top)},
                               {float(g_viewBox.right), float(g_viewBox.top)},
                               {float(g_viewBox.right), float(g_viewBox.bottom)},
                               {float(g_viewBox.left), float(g_viewBox.bottom)}};
  for (int i = 0; i < 4; ++i) {
    // Elements 12 and 13 hold the translation; depth is taken as 0.
    const int32_t x = Double_ToInt32(m[0] * corners[i][0] + m[4] * corners[i][1] + m[12]);
    const int32_t y = Double_ToInt32(m[1] * corners[i][0] + m[5] * corners[i][1] + m[13]);
    if (i == 0) {
      // The first corner seeds the rectangle and the rest extend it, since under rotation or
      // mirroring any corner can become an extreme.
      g_cullRect = {x, y, x, y};
    } else {
      if (x < g_cullRect.left) g_cullRect.left = x;
      if (x > g_cullRect.right) g_cullRect.right = x;
      if (y < g_cullRect.top) g_cullRect.top = y;
      if (y > g_cullRect.bottom) g_cullRect.bottom = y;
    }
  }
  g_cullStale = false;
}

GRRect GR_D3D_Get_Cull_Rect() {
  GR_D3D_Update_Cull_Rect();
  return g_cullRect;
}

// ---- Clears and frames ----

void GR_D3D_Clear(uint32_t colour, float depth, int32_t stencil, uint32_t flags) {
  if (flags == 0 || !Graphics_Available) return;
  // Earlier drawing must reach the target before the clear; flushed later, it would appear on top
  // of it.
  GR_Batch_Flush();
  if (g_quadClear) {
    QuadClear(colour, depth, flags);
    return;
  }
  g_GPUState.PushState();
  // OpenGL clears obey the write masks, so colour, stencil and depth writing are opened for the
  // clear. The flags still decide which buffers are cleared, and PopState brings the caller's
  // masks back.
  g_GPUState.SetRenderState(RS_ColourWriteEnable, 15);
  g_GPUState.SetRenderState(RS_BlendEnable, 0);
  g_GPUState.SetRenderState(RS_StencilWriteMask, 0xFFFFFFFFu);
  g_GPUState.SetRenderState(RS_ZWriteEnable, 1);
  g_GPUState.SetRenderState(RS_StencilEnable, 1);
  // State changes are collected and reach the device here; the clear below is a direct device call
  // and would otherwise run under the old masks.
  g_GPUState.ApplyDirtyStates();
  GR_Timing_Begin(0xFF808080u, "Clear");
  GRDevice_Clear(colour, stencil, (flags & kClearColour) != 0, (flags & kClearDepthStencil) != 0);
  GR_Timing_End();
  g_GPUState.PopState();
}

void GR_D3D_Clear_Depth_Stencil_For_Draws(int32_t stencil) {
  if (!Graphics_Available) return;
  // With quad clears on, the clear takes the ordinary path, which flushes for itself.
  if (g_quadClear) {
    GR_D3D_Clear(0, 1.0f, stencil, kClearDepthStencil);
    return;
  }
  GR_Batch_Flush();
  GRDevice_ClearWindowDepthStencilForDraws(stencil);
}

void GR_D3D_Set_Quad_Clear(bool on) { g_quadClear = on; }

namespace {
int32_t g_frameNumber = 0;
}  // namespace

int32_t GR_D3D_Frame_Number() { return g_frameNumber; }

bool GR_D3D_Start_Frame() {
  if (!Graphics_Available) return false;
  const ProfileSample sample(kProfileMarker, kMarkerStartFrame);
  // Starting again while a frame is open changes nothing, so nested calls count one frame.
  if (!g_sceneOpen) {
    g_sceneOpen = true;
    // After the largest value the count restarts at 1, which keeps 0 for the time before the first
    // frame and avoids signed overflow.
    g_frameNumber = g_frameNumber == INT32_MAX ? 1 : g_frameNumber + 1;
    GR_Timing_Start_Frame();
    Run_SetPresentRequested(false);
    Texture_BindDefault();
  }
  return true;
}

bool GR_D3D_Finish_Frame(bool present) {
  if (!Graphics_Available) return false;
  const ProfileSample sample(kProfileMarker, kMarkerEndFrame);
  if (g_sceneOpen) {
    // The overlay goes into the batch last, so it lies over the frame, and the flush then draws
    // both.
    GR_Debug_Draw_Overlay();
    GR_Batch_Flush();
    GR_Batch_Reset();
    Texture_ApplySampler(0);  // texture unit 0 becomes the active one
    g_sceneOpen = false;
  }
  const int64_t before = Timing_Time();
  // The request is made even when no frame was open. It is only a flag, so the time stored below
  // covers setting it and not the buffer swap.
  if (present) Run_SetPresentRequested(true);  // the state machine swaps the buffers at the end of its step
  g_presentTime = Timing_Time() - before;
  return true;
}

bool GR_D3D_Present_Frame() {
  if (!GR_D3D_Start_Frame()) return false;
  return GR_D3D_Finish_Frame(true);
}

bool GR_D3D_Scene_Open() { return g_sceneOpen; }
int64_t GR_D3D_Present_Time() { return g_presentTime; }

// ---- Display ----

int32_t GR_Display_Get_Width() {
  const int32_t width = GR_Display_Reported_Width();
  // A display that reports no size is taken to be as large as the window.
  return width > 0 ? width : GR_Window_Get_Width();
}
int32_t GR_Display_Get_Height() {
  const int32_t height = GR_Display_Reported_Height();
  return height > 0 ? height : GR_Window_Get_Height();
}
int32_t GR_Display_Get_Frequency() { return 60; }
// The fixed answer of 32 is one of the two depths that GR_D3D_Init accepts.
int32_t GR_Display_Get_Colour_Depth() { return 32; }
bool GR_Display_Test_Mode() { return true; }
// These mode setters report success without changing anything.
bool GR_Display_Set_Size(int32_t, int32_t) { return true; }
bool GR_Display_Set_Frequency(int32_t) { return true; }
bool GR_Display_Set_Colour_Depth(int32_t) { return true; }
bool GR_Display_Set_Mode(int32_t, int32_t, int32_t, int32_t) { return true; }
void GR_Display_Set_Reset_Option(int32_t option) { g_resetOption = option; }
int32_t GR_Display_Mouse_Get_X() { return 0; }
int32_t GR_Display_Mouse_Get_Y() { return 0; }
void GR_Display_Mouse_Set(int32_t, int32_t) {}
void GR_Display_Change_Pending() {}
void GR_Prepare_For_Message() {}

namespace {
bool g_vsync = false;
}  // namespace

// Stores the choice only; GR_Display_Reset hands it to the window layer.
void GR_Display_Set_VSync(bool on) { g_vsync = on; }
bool GR_Display_Get_VSync() { return g_vsync; }

// Frees all surfaces, so their contents are lost and must be made again. The clear and the state
// reset then give drawing a known start.
bool GR_Display_Reset() {
  GR_Surface_Free_All();
  GR_Window_Apply_Display_Reset(g_vsync);  // the window layer's reset always succeeds here
  GR_D3D_Clear(0, 1.0f, 0, kClearAll);
  GR_D3D_Reset_States();
  return true;
}

bool GR_Shaders_Supported() { return true; }

// ---- Screen reads ----

uint8_t* GR_Screen_Capture_Pixels(int32_t x, int32_t y, int32_t* width, int32_t* height) {
  if (!width || !height) return nullptr;
  // A negative start moves to 0 without shortening the size: x -10 with width 100 reads from 0 to
  // 100.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // The limit is the size of the view rectangle. In a box 640 wide, x 600 with width 100 is cut to
  // 40. The sums are 64-bit so that large arguments cannot overflow.
  const int64_t boxWidth = int64_t{g_viewBox.right} - g_viewBox.left;
  const int64_t boxHeight = int64_t{g_viewBox.bottom} - g_viewBox.top;
  int64_t w = *width, h = *height;
  if (x + w > boxWidth) w = boxWidth - x;
  if (y + h > boxHeight) h = boxHeight - y;
  if (w <= 0 || h <= 0) return nullptr;
  int32_t readWidth = static_cast<int32_t>(w), readHeight = static_cast<int32_t>(h);
  // The reader may shrink the size further, and the caller's width and height are written only on
  // success. The caller owns the returned buffer and releases it with MEM_FREE.
  uint8_t* pixels = GR_Screen_Read_Pixels(0, 0, x, y, &readWidth, &readHeight);
  if (!pixels) return nullptr;
  *width = readWidth;
  *height = readHeight;
  return pixels;
}

uint8_t* GR_Screen_Read_Pixels(int32_t, int32_t, int32_t x, int32_t y, int32_t* width, int32_t* height) {
  return GR_BackBuffer_Read_Pixels(GR_Window_Get_Width(), GR_Window_Get_Height(), x, y, width, height);
}

uint32_t GR_Screen_Get_Pixel(int32_t x, int32_t y) {
  int32_t width = 1, height = 1;
  uint8_t* pixel = GR_Screen_Read_Pixels(0, 0, x, y, &width, &height);
  if (!pixel) return 0;
  uint32_t word = 0;
  // The pixel is copied only if exactly one was read; otherwise the result stays 0, the same value
  // as a failed read.
  if (width == 1 && height == 1) std::memcpy(&word, pixel, 4);
  MEM_FREE(pixel);
  return word;
}

// ---- The white texture and options ----

int32_t GR_White_Texture() { return g_whiteTexture; }
TextureRecord* GR_White_Texture_Record() { return GR_Texture_Get_Record(g_whiteTexture); }

void GR_Draw_Fill_Target(uint32_t colour, float alpha) {
  if (!Graphics_Available) return;
  const SavedMatrices saved = SaveMatrices();
  g_GPUState.PushState();
  // Culling is turned off so the quad shows whichever way it winds; blending stays as the caller
  // set it, so alpha can mix with what is there.
  g_GPUState.SetRenderState(RS_CullMode, 0);
  SetIdentityMatrices();
  // Alpha is clamped before the shift so that it fits the top byte: 0.5 gives 127, and 2 gives
  // 255.
  const uint32_t word =
      (colour & 0xFFFFFFu) | (uint32_t(Double_ToInt32(std::clamp(alpha * 255.0f, 0.0f, 255.0f))) << 24);
  if (auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglestrip, GR_White_Texture_Record(), 24, 4)))
    for (int i = 0; i < 4; ++i) v[i] = Vertex24{kTargetCorners[i][0], kTargetCorners[i][1], 1.0f, word, 0.0f, 0.0f};
  GR_Batch_Flush();
  g_GPUState.PopState();
  RestoreMatrices(saved);
}
int32_t GR_Get_Max_Texture_Size() { return g_maxTextureSize; }
bool GR_Keep_Aspect_Option() { return g_keepAspectOption; }
void GR_Set_Keep_Aspect_Option(bool on) { g_keepAspectOption = on; }

// ---- Colour packing ----

uint32_t GR_Make_Colour(int32_t red, int32_t green, int32_t blue) {
  // Each channel keeps its low 8 bits and is not clamped: 300 becomes 44 and -1 becomes 255.
  return (uint32_t(red) & 0xFF) | (uint32_t(green) & 0xFF) << 8 | (uint32_t(blue) & 0xFF) << 16;
}

uint32_t GR_Alpha_To_Byte(float alpha) {
  if (!(alpha > 0.0f)) return 0;  // also NaN
  if (alpha > 1.0f) alpha = 1.0f;
  // Truncates, so 0.5 gives 127 and 255 is reached only at 1.
  return static_cast<uint32_t>(alpha * 255.0f);
}

uint32_t GR_Pack_Bytes(uint32_t p, uint32_t q, uint32_t r, uint32_t s) {
  // The first argument lands in bits 16 to 23 and the third in the lowest byte: 0x11, 0x22, 0x33,
  // 0x44 pack to 0x44112233.
  return (r & 0xFF) | (q & 0xFF) << 8 | (p & 0xFF) << 16 | (s & 0xFF) << 24;
}

uint32_t GR_Colour_Blend(uint32_t a, uint32_t b, float t) {
  // Alpha is masked off both inputs and the result, so a caller that needs it has to add it again.
  // An amount outside 0..1 can wrap a channel, as the merge does not clamp.
  return static_cast<uint32_t>(MergeColour(int32_t(a & 0xFFFFFF), int32_t(b & 0xFFFFFF), t)) & 0xFFFFFF;
}
