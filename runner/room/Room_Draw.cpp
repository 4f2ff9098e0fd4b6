// Room drawing: the frame's drawing pass over the current room, its views and the application
// surface, the GUI set-up and the cursor.
#include "room/Room_Draw.h"

#include <algorithm>
#include <cmath>

#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "base/Base_Truncate.h"
#include "code/Code_Error.h"
#include "code/Code_Profiler.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Stats.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_TPage.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "object/Object_Services.h"
#include "particle/Particle_System.h"
#include "room/Layer_Core.h"
#include "room/Room_Class.h"
#include "room/Room_RunState.h"
#include "code/Code_General.h"
#include "base/Base_Flags.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

constexpr int32_t kDrawEvent = 8;
constexpr int32_t kDraw = 0, kDrawGUI = 64, kDrawBegin = 72, kDrawEnd = 73, kGUIBegin = 74, kGUIEnd = 75;
constexpr int32_t kPreDraw = 76, kPostDraw = 77;

// What DrawRoom applies of the application surface each frame: the enabled flag, whether it was
// active last frame, and the size to restore when it is enabled again. Its current size is the
// surface code's (RunState_AppSurfaceWidth and Height, which the window mapping reads), its
// automatic drawing the run state's (RunState_DrawAppSurface).
struct ApplicationSurfaceSettings {
  bool enabled = true;
  bool active = true;
  int32_t restoreWidth = -1, restoreHeight = -1;
};

struct DrawState {
  ApplicationSurfaceSettings appSurface;
  float portScaleX = 1, portScaleY = 1;
  bool inGUI = false;
  int32_t guiWidth = -1, guiHeight = -1;
  bool guiMaximise = false;
  float guiScaleX = 1, guiScaleY = 1;
  float guiOffsetX = 2147483648.0f, guiOffsetY = 2147483648.0f;
  Matrix4 guiInverse = Matrix4::Identity();
};
DrawState g_draw;

CRoom* Room() { return Run_Room; }

int32_t WindowWidth() { return GR_Window_Get_Width(); }
int32_t WindowHeight() { return GR_Window_Get_Height(); }

bool Drawable(const CInstance* i) { return i->IsEligible() && i->i_visible; }

bool HasEvent(const CInstance* i, int32_t type, int32_t sub) {
  return i->m_object && i->m_object->HasEventRecursive(type, sub);
}

// The first eligible instance of an object or of its descendants.
CInstance* FirstOfObject(int32_t object) {
  if (object < 0 || object >= g_ObjectRecordCount || !g_ObjectRecords[object]) return nullptr;
  for (ObjectInstanceNode* n = g_ObjectRecords[object]->m_allInstances.first; n; n = n->next)
    if (n->instance && n->instance->IsEligible()) return n->instance;
  return nullptr;
}

void DrawBackgrounds(CRoom* room, const GRRect& view, bool foreground) {
  for (const RoomBackground& b : room->backgrounds) {
    if (!b.visible || b.foreground != foreground) continue;
    if (CBackground* bg = Background_Data(b.index))
      bg->DrawTiled(b.x, b.y, b.xscale, b.yscale, b.htiled, b.vtiled, float(view.left), float(view.top),
                    float(view.right - view.left), float(view.bottom - view.top), uint32_t(b.blend), b.alpha);
  }
}

// The pass over one view of a room without layers, or over the room.
void DrawTiles(const RoomTile& t, const GRRect& view) {
  CBackground* bg = Background_Data(t.background);
  if (!bg) return;
  const float right = t.x + float(t.width) * t.xscale, bottom = t.y + float(t.height) * t.yscale;
  const float l = std::min(t.x, right), r = std::max(t.x, right), tp = std::min(t.y, bottom), b = std::max(t.y, bottom);
  if (r < float(view.left) || l > float(view.right) || b < float(view.top) || tp > float(view.bottom)) return;
  bg->DrawPart(float(t.left), float(t.top), float(t.width), float(t.height), t.x, t.y, t.xscale, t.yscale, t.blend,
               t.alpha);
}

void SetView(float x, float y, float w, float h, float angle) {
  if (SecondGeneration)
    SetViewCamera(x, y, w, h, angle);
  else
    GR_D3D_Set_View(x, y, w, h, angle);
}

void DrawGUIEvents() {
  g_draw.inGUI = true;
  GUI_Setup();
  Room_DrawEventPass(kDrawEvent, kGUIBegin);
  Room_DrawEventPass(kDrawEvent, kDrawGUI);
  Room_DrawEventPass(kDrawEvent, kGUIEnd);
  g_draw.inGUI = false;
}

void DrawCursor() {
  CSprite* cursor = Sprite_Data(g_CursorSprite);
  if (!cursor) return;
  const int32_t W = WindowWidth(), H = WindowHeight();
  Matrix4 view = Matrix4::Identity();
  view.m[12] = -float(W) * 0.5f;
  view.m[13] = -float(H) * 0.5f;
  view.m[14] = 16000.0f;
  GR_D3D_Set_Matrix(MATRIX_VIEW, view);
  const bool bypass = GR_D3D_Get_Cull_Bypass();
  GR_D3D_Set_Cull_Bypass(true);
  cursor->Draw(RunState_CursorImageIndex, float(GR_Window_Mouse_Get_X()), float(GR_Window_Mouse_Get_Y()), 1, 1, 0,
               0xFFFFFF, 1);
  GR_D3D_Set_Cull_Bypass(bypass);
}

}  // namespace

void Room_ClearWithWindowColour() { GR_Draw_Clear((GR_Window_Get_Colour() & 0xFFFFFFu) | 0xFF000000u); }

// ---- The application surface ----

void Room_SetAppSurfaceEnabled(bool on) {
  if (on == g_draw.appSurface.enabled) return;
  if (g_draw.appSurface.enabled) {
    g_draw.appSurface.restoreWidth = RunState_AppSurfaceWidth;
    g_draw.appSurface.restoreHeight = RunState_AppSurfaceHeight;
  }
  g_draw.appSurface.enabled = on;
}
bool Room_AppSurfaceEnabled() { return g_draw.appSurface.enabled; }

bool Room_GetCurrentSize(int32_t* width, int32_t* height) {
  CRoom* room = Room();
  if (!room) return false;
  *width = room->width;
  *height = room->height;
  return true;
}

void Room_ResetDrawState() { g_draw = DrawState{}; }

void Room_ResetGUIState() {
  const DrawState start;
  g_draw.portScaleX = start.portScaleX;
  g_draw.portScaleY = start.portScaleY;
  g_draw.inGUI = start.inGUI;
  g_draw.guiWidth = start.guiWidth;
  g_draw.guiHeight = start.guiHeight;
  g_draw.guiMaximise = start.guiMaximise;
  g_draw.guiScaleX = start.guiScaleX;
  g_draw.guiScaleY = start.guiScaleY;
  g_draw.guiOffsetX = start.guiOffsetX;
  g_draw.guiOffsetY = start.guiOffsetY;
  g_draw.guiInverse = start.guiInverse;
}

// ---- Draw-event passes ----

bool Room_DrawEventPassClearing(int32_t type, int32_t subNumber, bool clearFirst) {
  CRoom* room = Room();
  if (!room) return false;
  bool cleared = false;
  if (Room_HasLayers(room)) return Room_LayerEventPass(room, type, subNumber, clearFirst);
  for (CInstance* i = room->active.last; i;) {
    CInstance* previous = i->m_prev;
    if (Drawable(i) && HasEvent(i, type, subNumber)) {
      if (clearFirst && !cleared) {
        Room_ClearWithWindowColour();
        cleared = true;
      }
      PerformInstanceEvent(i, i, type, subNumber);
    }
    i = previous;
  }
  return cleared;
}

void Room_DrawEventPass(int32_t type, int32_t subNumber) { Room_DrawEventPassClearing(type, subNumber, false); }

void Room_DrawInstance(CInstance* i, bool floorImageIndex) {
  if (HasEvent(i, kDrawEvent, kDraw)) {
    PerformInstanceEvent(i, i, kDrawEvent, kDraw);
    return;
  }
  CSprite* sprite = Sprite_Data(i->i_spriteindex);
  if (!sprite) return;
  Sprite_SetDrawInstance(i);
  const double index = floorImageIndex ? std::floor(double(i->i_imageindex)) : double(i->i_imageindex);
  if (i->i_imagescalex == 1.0f && i->i_imagescaley == 1.0f && i->i_imageangle == 0.0f &&
      (i->i_imageblend & 0xFFFFFF) == 0xFFFFFF && i->i_imagealpha == 1.0f) {
    sprite->DrawSimple(Double_ToInt32(index), i->i_x, i->i_y);
  } else {
    sprite->Draw(Double_ToInt32(index), i->i_x, i->i_y, i->i_imagescalex, i->i_imagescaley, i->i_imageangle,
                 i->i_imageblend, i->i_imagealpha);
  }
  Sprite_SetDrawInstance(nullptr);
}

// ---- Depth merge ----

void Room_DrawMerged(const GRRect& view) {
  CRoom* room = Room();
  if (!room) return;
  const bool hasTiles = room->tileCount > 0;
  const bool setDepth = hasTiles || GR_3DMode_IsOn();
  int32_t t = 0;
  CInstance* inst = room->active.last;
  float particles = ParticleSystem_MaxDepth();
  constexpr float kNoParticles = -100000000.0f;
  for (;;) {
    while (t < room->tileCount && !room->tiles[t].visible) ++t;
    while (inst && !Drawable(inst)) inst = inst->m_prev;
    const bool haveParticles = particles > kNoParticles;
    const bool haveTile = t < room->tileCount;
    if (!haveParticles && !inst && !haveTile) break;
    // Systems of an instance's depth are drawn before it: their drawing leaves the normal blend mode,
    // which the game's drawing at that depth relies on.
    if (haveParticles && (!inst || particles >= inst->i_depth) && (!haveTile || particles >= room->tiles[t].depth)) {
      if (setDepth) GR_D3D_Set_Depth(std::min(particles, 11000.0f));
      ParticleSystem_DrawAtDepth(particles);
      particles = ParticleSystem_NextDepthBelow(particles);
    } else if (inst && (!haveTile || inst->i_depth >= room->tiles[t].depth)) {
      CInstance* next = inst->m_prev;
      if (setDepth) GR_D3D_Set_Depth(std::min(inst->i_depth, 11000.0f));
      Room_DrawInstance(inst, hasTiles);
      inst = next;
    } else {
      if (setDepth) GR_D3D_Set_Depth(std::min(room->tiles[t].depth, 11000.0f));
      DrawTiles(room->tiles[t], view);
      ++t;
    }
  }
  GR_Batch_Flush();
}

// ---- One pass over the room ----

void DrawTheRoom(const GRRect& view) {
  const ProfileSample sample(kProfileMarker, kMarkerDrawTheRoom);
  GR_Timing_Begin(0xFF00FFFFu, "DrawTheRoom");
  CRoom* room = Room();
  if (room) {
    if (room->showColour)
      GR_D3D_Clear((room->colour & 0xFFFFFFu) | 0xFF000000u, 1.0f, 0, kClearAll);
    else if (SecondGeneration || GR_3DMode_IsOn())
      GR_D3D_Clear(0, 1.0f, 0, kClearDepthStencil | kClearStencil);
    Room_DrawEventPass(kDrawEvent, kDrawBegin);
    if (Room_HasLayers(room)) {
      Room_DrawLayers(room, view);
    } else {
      GR_D3D_Set_Depth(12000.0f);
      DrawBackgrounds(room, view, false);
      Room_DrawMerged(view);
      GR_D3D_Set_Depth(-12000.0f);
      DrawBackgrounds(room, view, true);
      GR_D3D_Set_Depth(-13000.0f);
    }
    Room_DrawEventPass(kDrawEvent, kDrawEnd);
  }
  GR_Timing_End();
}

// ---- Views ----

bool Room_BeginViewCamera(int32_t id) {
  g_CameraManager.SetActiveCamera(id);
  CCamera* camera = g_CameraManager.GetActiveCamera();
  if (!camera) return false;
  camera->RunScript(camera->beginScript);
  camera->Apply();
  return true;
}

void Room_EndViewCamera() {
  if (const CCamera* camera = g_CameraManager.GetActiveCamera()) camera->RunScript(camera->endScript);
  g_CameraManager.SetActiveCamera(-1);
}

void Room_UpdateViewCamera(int32_t id) {
  CCamera* camera = g_CameraManager.GetCamera(id);
  CRoom* room = Room();
  if (!camera || !room) return;
  if (camera->updateScript != -1) return camera->RunScript(camera->updateScript);
  if (camera->target == -1) {
    // Once a builtin has moved it, the camera rebuilds on every update.
    if (camera->IsViewDirty()) camera->RebuildAtViewCentre();
    return;
  }
  CInstance* followed = nullptr;
  if (camera->target > 99999) {
    followed = Instance_Find(camera->target);
    if (followed && !followed->IsEligible()) followed = nullptr;
  } else {
    followed = FirstOfObject(camera->target);
  }
  if (!followed) return;
  followed->EnsureBoundingBox();
  camera->Follow(std::floor(followed->i_x), std::floor(followed->i_y), float(room->width), float(room->height));
}

void Room_UpdateViews() {
  CRoom* room = Room();
  if (!room) return;
  if (!room->viewsEnabled) {
    for (uint32_t i = 0; i < 8; ++i) GR_Window_Remove_View_Mapping(i);
    return;
  }
  for (RoomView& v : room->views) {
    if (!v.visible) continue;
    if (SecondGeneration) {
      Room_UpdateViewCamera(v.camera);
      continue;
    }
    if (v.object < 0) continue;
    CInstance* followed = nullptr;
    if (v.object > 99999) {
      followed = Instance_Find(v.object);
      if (followed && !followed->IsEligible()) followed = nullptr;
    } else {
      followed = FirstOfObject(v.object);
    }
    if (!followed) continue;
    followed->EnsureBoundingBox();
    const int32_t ix = Double_ToInt32(std::floor(double(followed->i_x)));
    const int32_t iy = Double_ToInt32(std::floor(double(followed->i_y)));
    v.xview = Camera_FollowAxis(v.xview, v.wview, float(v.hborder), float(room->width), float(v.hspeed), float(ix));
    v.yview = Camera_FollowAxis(v.yview, v.hview, float(v.vborder), float(room->height), float(v.vspeed), float(iy));
  }
  float minX = 999999, minY = 999999, maxR = -999999, maxB = -999999;
  for (uint32_t i = 0; i < 8; ++i) {
    GR_Window_Remove_View_Mapping(i);
    const RoomView& v = room->views[i];
    if (!v.visible) continue;
    GR_Window_Add_View_Mapping(i, float(v.xport), float(v.yport), float(v.wport), float(v.hport), v.xview, v.yview,
                               v.wview, v.hview, v.angle, v.surfaceId, v.camera);
    minX = std::min(minX, float(v.xport));
    minY = std::min(minY, float(v.yport));
    maxR = std::max(maxR, float(int64_t(v.xport) + v.wport));
    maxB = std::max(maxB, float(int64_t(v.yport) + v.hport));
  }
  if (maxR > minX && maxB > minY) {
    g_draw.portScaleX = float(RunState_AppSurfaceWidth) / (maxR - minX);
    g_draw.portScaleY = float(RunState_AppSurfaceHeight) / (maxB - minY);
  }
}

void UpdateAppSurfaceSize() {
  CRoom* room = Room();
  if (!room) return;
  int32_t w = room->width, h = room->height;
  if (room->viewsEnabled) {
    // The far edges of the ports in 64 bits, the size held to the 32-bit range.
    int64_t fw = 0, fh = 0;
    for (const RoomView& v : room->views) {
      if (!v.visible) continue;
      fw = std::max(fw, int64_t(v.xport) + v.wport);
      fh = std::max(fh, int64_t(v.yport) + v.hport);
    }
    w = int32_t(std::clamp<int64_t>(fw, 8, INT32_MAX));
    h = int32_t(std::clamp<int64_t>(fh, 8, INT32_MAX));
  }
  const int32_t dw = GR_Display_Get_Width(), dh = GR_Display_Get_Height();
  if (dw > 0) w = std::min(w, dw);
  if (dh > 0) h = std::min(h, dh);
  // Against the drawn area, which the window's resizing also sets.
  if (w != GR_Get_Backbuffer_Width() || h != GR_Get_Backbuffer_Height()) GR_D3D_Set_Screen_Size(w, h);
  // The application surface follows the screen size from the next frame on.
  if (w != RunState_AppSurfaceWidth || h != RunState_AppSurfaceHeight) {
    if (Surface_Exists(RunState_ApplicationSurface)) {
      RunState_SetRequestedSize(w, h);
      RunState_SetPendingResize(true);
    } else {
      Surface_SetApplicationSize(w, h);
    }
  }
}

// ---- The application surface in the window ----

namespace {

struct ShownRect {
  float x, y, width, height;
};

// Where DrawAppSurface shows the surface in the area (x, y, width, height).
ShownRect AppSurfaceRect(int32_t surface, float x, float y, float width, float height, bool keepAspect) {
  ShownRect r{x, y, width, height};
  if (keepAspect) {
    const float sw = float(GR_Surface_Get_Width(surface)), sh = float(GR_Surface_Get_Height(surface));
    const float a = sh > 0 ? sw / sh : 1.0f;
    if (width / a < height) {
      r.height = width / a;
      r.y = y + (height - r.height) / 2;
    } else if (width / a > height) {
      r.width = height * a;
      r.x = x + (width - r.width) / 2;
    }
  }
  return r;
}

}  // namespace

void DrawAppSurface(int32_t surface, float x, float y, float width, float height, bool keepAspect, bool setStates) {
  GR_Batch_Flush();
  if (GR_Surface_Get_Texture(surface) < 0) return;
  if (setStates)
    for (int state :
         {RS_CullMode, RS_ZTestEnable, RS_Lighting, RS_FogEnable, RS_BlendEnable, RS_AlphaTestEnable, RS_StencilEnable})
      GR_GL_Set_Render_State(state, 0);
  const ShownRect shown = AppSurfaceRect(surface, x, y, width, height, keepAspect);
  const float dx = shown.x, dy = shown.y, dw = shown.width, dh = shown.height;
  // Drawn stretched to the rectangle, sampled as the stages sample (linear or nearest). Shown at its
  // size at a whole pixel, with nothing set that changes a texel on its way, that draw gives each
  // window pixel one texel unchanged: the surface is copied onto the window instead of shading every
  // pixel. A surface that holds one colour (a room whose views all draw into surfaces of their own
  // leaves it with its clear) shown over all of the window gives every pixel that colour: the window
  // is cleared to it.
  if (!setStates ||
      !(GR_Surface_Fill_Window(surface, dx, dy, dw, dh) || GR_Surface_Copy_To_Window(surface, dx, dy, dw, dh)))
    GR_Surface_Draw_Stretched(surface, dx, dy, dw, dh, 0xFFFFFF, 1);
  GR_Batch_Flush();
  if (setStates) g_GPUState.ApplyAllStates();
}

// ---- GUI ----

GUIMatrices GUI_BuildMatrices() {
  GUIMatrices g{Matrix4::Identity(), Matrix4::Identity(), 1, 1, 0, 0};
  const float W = float(WindowWidth()), H = float(WindowHeight());
  if (g_draw.guiMaximise) {
    g.offsetX = (g_draw.guiOffsetX == 2147483648.0f ? 0 : g_draw.guiOffsetX) - std::floor(W / 2);
    g.offsetY = (g_draw.guiOffsetY == 2147483648.0f ? 0 : g_draw.guiOffsetY) - std::floor(H / 2);
    g.scaleX = g_draw.guiScaleX;
    g.scaleY = g_draw.guiScaleY;
  } else {
    const GRWindowPosition p = GR_Window_Get_Application_Position();
    const float aw = float(p.right - p.left), ah = float(p.bottom - p.top);
    g.scaleX = g_draw.guiWidth == -1 ? 1.0f : aw / float(g_draw.guiWidth);
    g.scaleY = g_draw.guiHeight == -1 ? 1.0f : ah / float(g_draw.guiHeight);
    g.offsetX = -std::floor(aw / 2);
    g.offsetY = -std::floor(ah / 2);
  }
  // A GUI size or scale of 0 would make the transform infinite: such a scale counts as 1.
  if (!std::isfinite(g.scaleX) || g.scaleX == 0) g.scaleX = 1;
  if (!std::isfinite(g.scaleY) || g.scaleY == 0) g.scaleY = 1;
  g.matrix.m[0] = g.scaleX;
  g.matrix.m[5] = g.scaleY;
  g.matrix.m[12] = g.offsetX;
  g.matrix.m[13] = g.offsetY;
  g.matrix.m[14] = 1.0f;
  g.inverse.m[0] = 1.0f / g.scaleX;
  g.inverse.m[5] = 1.0f / g.scaleY;
  g.inverse.m[12] = -(W / 2 + g.offsetX) / g.scaleX;
  g.inverse.m[13] = -(H / 2 + g.offsetY) / g.scaleY;
  g.inverse.m[14] = -1.0f;
  return g;
}

void ApplyGUITransform() {
  const GUIMatrices g = GUI_BuildMatrices();
  g_draw.guiInverse = g.inverse;
  GR_D3D_Set_Matrix(MATRIX_VIEW, g.matrix);
  const float W = float(WindowWidth()), H = float(WindowHeight());
  const float left = std::floor((-g.offsetX - W / 2) / g.scaleX), top = std::floor((-H / 2 - g.offsetY) / g.scaleY);
  const float right = std::ceil((W / 2 - g.offsetX) / g.scaleX), bottom = std::ceil((H / 2 - g.offsetY) / g.scaleY);
  GR_D3D_Set_View_Bounds(left, top, right - left, bottom - top, 0);
  GR_D3D_Mark_Cull_Dirty();
}

void GUI_Setup() {
  const int32_t W = WindowWidth(), H = WindowHeight();
  GR_D3D_Set_Viewport(0, 0, W, H);
  Matrix4 projection;
  Matrix_Build_Ortho(&projection, float(W), -float(H) * float(GR_Get_Target_Y_Direction()), 1.0f, 32000.0f);
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, projection);
  ApplyGUITransform();
}

bool Room_DrawingGUI() { return g_draw.inGUI; }

void Room_SetGUISize(int32_t width, int32_t height) {
  g_draw.guiWidth = width;
  g_draw.guiHeight = height;
  g_draw.guiMaximise = false;
  if (g_draw.inGUI) ApplyGUITransform();
}

void Room_SetGUIMaximise(bool on, float scaleX, float scaleY, float offsetX, float offsetY) {
  g_draw.guiMaximise = on;
  g_draw.guiScaleX = scaleX;
  g_draw.guiScaleY = scaleY;
  g_draw.guiOffsetX = offsetX;
  g_draw.guiOffsetY = offsetY;
  if (g_draw.inGUI) ApplyGUITransform();
}

bool Room_GetGUISize(int32_t* width, int32_t* height) {
  if (g_draw.guiWidth == -1 || g_draw.guiHeight == -1) return false;
  *width = g_draw.guiWidth;
  *height = g_draw.guiHeight;
  return true;
}

void Room_GetGUISettings(int32_t* width, int32_t* height) {
  *width = g_draw.guiWidth;
  *height = g_draw.guiHeight;
}

// ---- The frame ----

namespace {

// Whether an instance of the room takes part in a draw-event pass (a room with layers: whether its
// layers may run scripts or set shaders in it, which counts as yes).
bool AnyPerforms(int32_t type, int32_t subNumber) {
  CRoom* room = Room();
  if (!room) return false;
  if (Room_HasLayers(room)) return true;
  for (CInstance* i = room->active.last; i; i = i->m_prev)
    if (Drawable(i) && HasEvent(i, type, subNumber)) return true;
  return false;
}

// Whether, from the post-draw event on, the frame's next change to the window's colour is the
// application surface drawn over all of it: no post-draw event to run and the surface shown exactly
// over the window (as a copy, filtered down or stretched), writing every pixel.
bool AppSurfaceCoversWindow(int32_t W, int32_t H) {
  if (!RunState_DrawAppSurface || !g_draw.appSurface.active || GR_Surface_Stack_Depth() > 0) return false;
  if (AnyPerforms(kDrawEvent, kPostDraw)) return false;
  const int32_t surface = RunState_ApplicationSurface;
  if (GR_Surface_Get_Texture(surface) < 0) return false;
  const ShownRect shown =
      AppSurfaceRect(surface, 0, 0, float(W), float(H), (g_General.infoFlags & kInfoKeepAspect) != 0);
  return shown.x == 0 && shown.y == 0 && shown.width == float(W) && shown.height == float(H) &&
         GR_Surface_Covers_Window(surface);
}

}  // namespace

void DrawRoom() {
  // Nothing is drawn before graphics start-up (a runner without a display context).
  if (!Graphics_Available) return;
  const ProfileSample sample(kProfileMarker, kMarkerDrawRoom);
  GR_Timing_Begin(0xFF0000FFu, "DrawRoom");
  CRoom* room = Room();
  const int32_t W = WindowWidth(), H = WindowHeight();

  // 1. The application surface.
  if (g_draw.appSurface.enabled) {
    if (!g_draw.appSurface.active && g_draw.appSurface.restoreWidth > 0 && g_draw.appSurface.restoreHeight > 0) {
      Surface_SetApplicationSize(g_draw.appSurface.restoreWidth, g_draw.appSurface.restoreHeight);
    }
    if (RunState_AppSurfaceWidth <= 0 || RunState_AppSurfaceHeight <= 0) {
      Surface_SetApplicationSize(g_General.windowWidth, g_General.windowHeight);
    }
    if (RunState_ApplicationSurface < 0 || !Surface_Exists(RunState_ApplicationSurface)) {
      const int32_t w = RunState_AppSurfaceWidth, h = RunState_AppSurfaceHeight;
      Surface_SetApplication(Surface_Create(w, h, -1));
      Surface_SetApplicationSize(w, h);
      GR_D3D_Set_Screen_Size(w, h);
    }
    if (RunState_PendingResize) {
      RunState_SetPendingResize(false);
      if (GR_Surface_Resize(RunState_ApplicationSurface, RunState_RequestedWidth, RunState_RequestedHeight)) {
        Surface_SetApplicationSize(RunState_RequestedWidth, RunState_RequestedHeight);
      }
    }
  } else {
    Surface_SetApplicationSize(W, H);
    if (Surface_Exists(RunState_ApplicationSurface)) GR_Surface_Free(RunState_ApplicationSurface, 1);
    Surface_SetApplication(kNoApplicationSurface);
  }
  g_draw.appSurface.active = g_draw.appSurface.enabled && Surface_Exists(RunState_ApplicationSurface);
  const bool active = g_draw.appSurface.active;

  // 2, 3. The pre-draw event over the window (outside 3D mode in a second-generation game).
  const bool mode3D = GR_3DMode_IsOn();
  if (SecondGeneration) GR_3DMode_SetFlag(false);
  GR_D3D_Set_Viewport(0, 0, W, H);
  SetView(0, 0, float(W), float(H), 0);
  g_draw.portScaleX = g_draw.portScaleY = 1;
  const bool clearFlag = room && room->clearDisplayBuffer;
  const bool preCleared = Room_DrawEventPassClearing(kDrawEvent, kPreDraw, active && clearFlag);
  if (SecondGeneration) GR_3DMode_SetFlag(mode3D);

  // 4 to 8. The room, into the application surface.
  if (active) GR_Surface_Set_Target(0, RunState_ApplicationSurface);
  Room_UpdateViews();
  GR_Window_Set_Application_Surface_State(active, g_draw.portScaleX, g_draw.portScaleY);
  if (room && !Room_HasLayers(room)) room->SortTiles();
  RunState_ViewSurfaceTexture = nullptr;
  if (room && room->viewsEnabled) {
    if (room->clearViewsWithWindowColour) Room_ClearWithWindowColour();
    for (int32_t i = 0; i < 8; ++i) {
      RunState_CurrentView = i;
      const RoomView& v = room->views[i];
      if (!v.visible) continue;
      const float keepX = g_draw.portScaleX, keepY = g_draw.portScaleY;
      const bool ownSurface = v.surfaceId >= 0 && Surface_Exists(v.surfaceId);
      if (ownSurface) {
        GR_Batch_Flush();
        GR_Surface_Set_Target(0, v.surfaceId);
        RunState_ViewSurfaceTexture = GR_Texture_Get_Record(GR_Surface_Get_Texture(v.surfaceId));
        GR_D3D_Set_Viewport(0, 0, GR_Surface_Get_Width(v.surfaceId), GR_Surface_Get_Height(v.surfaceId));
      } else {
        GR_D3D_Set_Viewport(Double_ToInt32(float(v.xport) * keepX), Double_ToInt32(float(v.yport) * keepY),
                            Double_ToInt32(float(v.wport) * keepX), Double_ToInt32(float(v.hport) * keepY));
      }
      bool camera = false;
      if (SecondGeneration)
        camera = Room_BeginViewCamera(v.camera);
      else
        GR_D3D_Set_View(v.xview, v.yview, v.wview, v.hview, v.angle);
      DrawTheRoom(GR_D3D_Get_View_Bounds());
      if (ownSurface) {
        RunState_ViewSurfaceTexture = nullptr;
        GR_Surface_Reset_Target();
      }
      g_draw.portScaleX = keepX;
      g_draw.portScaleY = keepY;
      if (SecondGeneration && camera) Room_EndViewCamera();
    }
    GR_Batch_Flush();
  } else if (room) {
    RunState_CurrentView = 0;
    GR_Batch_Flush();
    GR_D3D_Set_Viewport(0, 0, RunState_AppSurfaceWidth, RunState_AppSurfaceHeight);
    SetView(0, 0, float(room->width), float(room->height), 0);
    DrawTheRoom(GR_D3D_Get_View_Bounds());
  }
  RunState_CurrentView = 0;
  if (active) GR_Surface_Reset_Target();

  // 9, 10. Back to the window; the post-draw event.
  const bool flag3D = GR_3DMode_IsOn();
  GR_3DMode_SetFlag(false);
  GR_D3D_Set_Viewport(0, 0, W, H);
  GR_D3D_Set_View(0, 0, float(W), float(H), 0);
  const float keepX = g_draw.portScaleX, keepY = g_draw.portScaleY;
  g_draw.portScaleX = g_draw.portScaleY = 1;
  if (active && clearFlag && !preCleared) {
    // Colour that the application surface's copy then covers in every channel, with nothing drawn or
    // read in between, is not cleared first; depth and stencil are, for the first later draw that
    // tests them.
    if (AppSurfaceCoversWindow(W, H))
      GR_D3D_Clear_Depth_Stencil_For_Draws(0);
    else
      Room_ClearWithWindowColour();
  }
  Room_DrawEventPass(kDrawEvent, kPostDraw);

  // 11. Every target set must have been reset.
  if (GR_Surface_Stack_Depth() > 0) {
    Error_Show("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
    GR_3DMode_SetFlag(flag3D);
    GR_Timing_End();
    return;
  }

  // 12. The application surface into the window.
  g_draw.portScaleX = keepX;
  g_draw.portScaleY = keepY;
  if (RunState_DrawAppSurface && active)
    DrawAppSurface(RunState_ApplicationSurface, 0, 0, float(W), float(H), (g_General.infoFlags & kInfoKeepAspect) != 0,
                   true);

  // 13. GUI events.
  GR_3DMode_SetFlag(flag3D);
  const bool perspective = GR_D3D_Get_Perspective();
  GR_D3D_Set_3D_Mode(false);
  GR_D3D_Set_Depth(0);
  DrawGUIEvents();

  // 14, 15. The cursor, then 3D mode as it was.
  DrawCursor();
  GR_D3D_Set_3D_Mode(flag3D);
  GR_D3D_Set_Perspective(perspective);
  RunState_CurrentView = 0;
  GR_Timing_End();
}

// ---- Per step ----

void Room_ScrollBackgrounds(CRoom* room) {
  if (!room) return;
  for (RoomBackground& b : room->backgrounds) {
    b.x += b.hspeed;
    b.y += b.vspeed;
  }
}
