// Surfaces: the table, targets with their stack, drawing, read-back and copies.
#include "graphics/Graphics_Surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "code/Code_Error.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics/Graphics_TPage.h"
#include "graphics/Graphics_Transform.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_ReadBack.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"
#include "base/Base_Flags.h"

namespace {
// Holds kNoApplicationSurface until one is set, and again after GR_Surface_Free_All.
int32_t g_applicationSurface = kNoApplicationSurface;
// Kept apart from the surface's record, so the size can be asked for while the record is being
// made again or is gone.
int32_t g_appSurfaceWidth = -1, g_appSurfaceHeight = -1;
}  // namespace
// Read-only views of the variables above: other code sees each change at once but can write only
// through the setters.
const int32_t& RunState_ApplicationSurface = g_applicationSurface;
const int32_t& RunState_AppSurfaceWidth = g_appSurfaceWidth;
const int32_t& RunState_AppSurfaceHeight = g_appSurfaceHeight;

// Only names the surface; it neither creates it nor checks that it exists, and the size is set
// separately.
void Surface_SetApplication(int32_t id) { g_applicationSurface = id; }
void Surface_SetApplicationSize(int32_t width, int32_t height) {
  g_appSurfaceWidth = width;
  g_appSurfaceHeight = height;
}

namespace {

constexpr float kDegToRad = 0.017453292f;

// Owns the records. They sit behind pointers, so a Surface* stays valid when the map grows, but
// not once its id is erased.
std::unordered_map<int32_t, std::unique_ptr<Surface>> g_surfaces;
// Where the search for a free id starts. It moves past each id given out, so a freed id is not
// used again until GR_Surface_Reset_Ids.
int32_t g_nextId = 0;
// The surface id bound to each slot, -1 for none.
int32_t g_targets[kSurfaceSlots] = {-1, -1, -1, -1};

// What a slot-0 target saves: viewport, view, cull bypass and the four targets.
struct StackEntry {
  GRViewport viewport;
  // Whole numbers: the view's fractions are dropped when it is saved and do not come back on
  // reset.
  int32_t viewX, viewY, viewWidth, viewHeight;
  float angle;
  bool cullBypass;
  int32_t targets[kSurfaceSlots];
};
// g_depth counts the entries in use, so the newest is at g_depth - 1.
StackEntry g_stack[kSurfaceStackEntries];
int32_t g_depth = 0;

// May be null. An answer of true means that it has set the viewport and view itself.
bool (*g_restoreGUI)() = nullptr;

bool IsApplicationSurface(int32_t id) { return id == g_applicationSurface; }

bool IsTarget(int32_t id) {
  for (int32_t target : g_targets) {
    if (target == id) return true;
  }
  return false;
}

// Setting and resetting a target both go through here, so the view is always put back by the same
// route that changed it.
void SetView(float x, float y, float width, float height, float angle) {
  if (SecondGeneration) {
    SetViewCamera(x, y, width, height, angle);
  } else {
    GR_D3D_Set_View(x, y, width, height, angle);
  }
}

// Makes a texture for a surface record; the record is removed when none can be made.
int32_t MakeTexture(Surface* surface, int32_t width, int32_t height, bool depth, int32_t formatKind) {
  // A size outside 1 to kSurfaceMaxSide gives page -1 and so takes the same failure path as a
  // texture that could not be made.
  const int32_t page = width >= 1 && height >= 1 && width <= kSurfaceMaxSide && height <= kSurfaceMaxSide
                           ? GR_Texture_Create_Empty(width, height, true, depth, formatKind)
                           : -1;
  const TextureRecord* record = GR_Texture_Get_Record(page);
  if (page < 0 || !record || record->IsZeroSize()) {
    if (page >= 0) GR_Texture_Free(page);
    // Readers of the application surface's size then get 1 by 1 rather than the size of a texture
    // that is gone.
    if (IsApplicationSurface(surface->id)) Surface_SetApplicationSize(1, 1);
    // Destroys the record the caller's pointer refers to, so after a -1 that pointer must not be
    // used.
    g_surfaces.erase(surface->id);
    return -1;
  }
  surface->texturePage = page;
  surface->width = width;
  surface->height = height;
  if (IsApplicationSurface(surface->id)) {
    Surface_SetApplicationSize(width, height);
  }
  return surface->id;
}

// A negative id asks for a new surface; any other must name an existing record, which gets a new
// texture. The page it held is overwritten, not freed, so the caller frees it first, as
// GR_Surface_Resize does.
int32_t Create(int32_t width, int32_t height, int32_t id, bool depth, int32_t formatKind) {
  Surface* surface = nullptr;
  if (id < 0) {
    // Ids from g_nextId on can be taken when the numbering was reset while records remained. With
    // 3 and 4 in use and g_nextId at 3, the new id is 5 and the next search starts at 6.
    id = g_nextId;
    while (Surface_Exists(id)) ++id;
    auto made = std::make_unique<Surface>(Surface{id, -1, 0, 0});
    surface = made.get();
    // Stored before the texture is made, because MakeTexture removes the record by its id on
    // failure.
    g_surfaces[id] = std::move(made);
    g_nextId = id + 1;
  } else {
    surface = Surface_Find(id);
    if (!surface) return -1;
  }
  return MakeTexture(surface, width, height, depth, formatKind);
}

}  // namespace

// Null for an unknown id. The map keeps ownership, so the pointer must not be deleted or held past
// a free or a failed resize.
Surface* Surface_Find(int32_t id) {
  auto it = g_surfaces.find(id);
  return it == g_surfaces.end() ? nullptr : it->second.get();
}

bool Surface_Exists(int32_t id) { return Surface_Find(id) != nullptr; }

int32_t Surface_Create(int32_t width, int32_t height, int32_t id) { return Create(width, height, id, false, 4); }

// Differs from Surface_Create in asking for depth and in letting the caller choose the format
// kind.
int32_t Surface_Create_Special(int32_t width, int32_t height, int32_t id, int32_t formatKind) {
  return Create(width, height, id, true, formatKind);
}

// The application surface is freed only when the second argument is exactly 1; otherwise the call
// does nothing.
void GR_Surface_Free(int32_t id, int32_t freeApplicationSurface) {
  if (IsApplicationSurface(id) && freeApplicationSurface != 1) return;
  // Queued draws may still use the surface's texture, so they go out before it is freed.
  GR_Batch_Flush();
  Surface* surface = Surface_Find(id);
  if (!surface) return;
  // A surface being drawn to is first taken off as target, so its texture is not freed while
  // bound.
  if (IsTarget(id)) GR_Surface_Reset_Target();
  GR_Texture_Free(surface->texturePage);
  g_surfaces.erase(id);
}

// Keeps the id and replaces what is behind it. When the new texture cannot be made the answer is
// false and the record is gone as well, so the id no longer exists.
bool GR_Surface_Resize(int32_t id, int32_t width, int32_t height) {
  GR_Batch_Flush();
  Surface* surface = Surface_Find(id);
  if (!surface) return false;
  if (IsTarget(id)) GR_Surface_Reset_Target();
  // Made again at the size it has, the surface keeps its texture, cleared as a new one starts.
  if (surface->width == width && surface->height == height &&
      GR_Texture_Renew_Target(surface->texturePage, width, height)) {
    if (IsApplicationSurface(id)) {
      Surface_SetApplicationSize(width, height);
    }
    return true;
  }
  // The old page goes first, and the record is emptied so that it never names a freed page while
  // the new texture is made.
  GR_Texture_Free(surface->texturePage);
  surface->texturePage = -1;
  surface->width = surface->height = 0;
  if (IsApplicationSurface(id)) Surface_SetApplicationSize(1, 1);
  // The id is not negative, so Create reuses the record instead of numbering a new one. The local
  // pointer may be dangling after this call.
  return Surface_Create(width, height, id) >= 0;
}

void GR_Surface_Free_All() {
  for (auto& [id, surface] : g_surfaces) {
    if (IsTarget(id)) GR_Surface_Reset_Target();
    GR_Texture_Free(surface->texturePage);
  }
  g_surfaces.clear();
  // No later surface with the old id can then pass for the application surface.
  g_applicationSurface = kNoApplicationSurface;
}

void GR_Surface_Install_GUI_Restore(bool (*restoreGUI)()) { g_restoreGUI = restoreGUI; }

// Drops the records only: unlike GR_Surface_Free_All it frees no texture page and resets no
// target.
void GR_Surface_Forget_All() { g_surfaces.clear(); }
int32_t GR_Surface_Count() { return static_cast<int32_t>(g_surfaces.size()); }

// Clears only the bookkeeping kept here; no frame buffer is popped and no record removed.
void GR_Surface_Reset_Ids() {
  g_nextId = 0;
  g_depth = 0;
  for (int32_t& target : g_targets) target = -1;
}

// The application surface answers from its separately kept size, which is -1 before any was set;
// others answer from their record, or -1 without one.
int32_t GR_Surface_Get_Width(int32_t id) {
  if (IsApplicationSurface(id)) return RunState_AppSurfaceWidth;
  const Surface* surface = Surface_Find(id);
  return surface ? surface->width : -1;
}

int32_t GR_Surface_Get_Height(int32_t id) {
  if (IsApplicationSurface(id)) return RunState_AppSurfaceHeight;
  const Surface* surface = Surface_Find(id);
  return surface ? surface->height : -1;
}

// The application surface gets no special treatment here: without a record the page is -1 whatever
// its kept size says.
int32_t GR_Surface_Get_Texture(int32_t id) {
  const Surface* surface = Surface_Find(id);
  return surface ? surface->texturePage : -1;
}

// A slot out of range answers -1, the same as an empty one.
int32_t GR_Surface_Get_Target(int32_t slot) { return slot >= 0 && slot < kSurfaceSlots ? g_targets[slot] : -1; }

int32_t GR_Surface_Stack_Depth() { return g_depth; }

// Slot 0 saves the present state on the stack and moves viewport and view to the surface; higher
// slots only attach another surface. Slot 0 should therefore come first: its entry holds all four
// targets as they were, so one reset also undoes the ids set in the higher slots afterwards.
bool GR_Surface_Set_Target(int32_t slot, int32_t id) {
  // As an unsigned number a slot of -1 becomes 4294967295, so one comparison rejects both ends of
  // the range.
  if (static_cast<uint32_t>(slot) >= kSurfaceSlots || !Graphics_Available) return false;
  // Draws queued so far belong to the target in use until now.
  GR_Batch_Flush();
  const Surface* surface = Surface_Find(id);
  TextureRecord* record = surface ? GR_Texture_Get_Record(surface->texturePage) : nullptr;
  if (!record) return false;
  if (g_depth >= kSurfaceStackEntries) return false;
  if (slot > 0) {
    g_targets[slot] = id;
    return FrameBuffer_SetTarget(slot, record);
  }
  const GRView view = GR_D3D_Get_View();
  StackEntry& entry = g_stack[g_depth++];
  entry.viewport = GR_D3D_Get_Viewport();
  // The casts drop fractions: a view x of 10.75 is later put back as 10.
  entry.viewX = int32_t(view.x), entry.viewY = int32_t(view.y);
  entry.viewWidth = int32_t(view.width), entry.viewHeight = int32_t(view.height);
  entry.angle = view.angle;
  entry.cullBypass = GR_D3D_Get_Cull_Bypass();
  // Copied before slot 0 takes the new id below, so the entry holds the previous targets.
  std::memcpy(entry.targets, g_targets, sizeof g_targets);
  if (!FrameBuffer_PushForTarget()) {
    Error_Show("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().", true);
    return false;
  }
  if (!FrameBuffer_SetTarget(0, record)) return false;
  // The new target starts with its whole area in view, one unit to a pixel and unrotated.
  GR_D3D_Set_Viewport(0, 0, surface->width, surface->height);
  SetView(0.0f, 0.0f, float(surface->width), float(surface->height), 0.0f);
  g_targets[0] = id;
  GR_D3D_Mark_Cull_Dirty();
  return true;
}

// Undoes the latest slot-0 GR_Surface_Set_Target. False means that no saved state was put back.
bool GR_Surface_Reset_Target() {
  if (!Graphics_Available) return false;
  // What is queued was meant for the surface, so it is drawn before the target changes.
  GR_Batch_Flush();
  if (!FrameBuffer_Pop()) return false;
  // The frame buffer stack had an entry and this one has none, as can happen after
  // GR_Surface_Reset_Ids; there is no view to put back, so slot 0 is just marked empty.
  if (g_depth == 0) {
    g_targets[0] = -1;
    return false;
  }
  const StackEntry& entry = g_stack[--g_depth];
  GR_D3D_Set_Cull_Bypass(entry.cullBypass);
  std::memcpy(g_targets, entry.targets, sizeof g_targets);
  // The hook decides only about viewport and view; cull bypass and targets are put back in either
  // case.
  if (!g_restoreGUI || !g_restoreGUI()) {
    GR_D3D_Set_Viewport(entry.viewport.x, entry.viewport.y, entry.viewport.width, entry.viewport.height);
    SetView(float(entry.viewX), float(entry.viewY), float(entry.viewWidth), float(entry.viewHeight), entry.angle);
  }
  GR_D3D_Mark_Cull_Dirty();
  return true;
}

bool GR_Surface_Draw(int32_t id, float x, float y) {
  const Surface* s = Surface_Find(id);
  if (!s) return false;
  GR_Texture_Draw_Simple(s->texturePage, x, y);
  return true;
}

// The angle is in degrees and converted for the texture code: 90 becomes about 1.5708.
bool GR_Surface_Draw_Ext(int32_t id, float x, float y, float xScale, float yScale, float angle, uint32_t colour,
                         float alpha) {
  const Surface* s = Surface_Find(id);
  if (!s) return false;
  GR_Texture_Draw(s->texturePage, 0.0f, 0.0f, x, y, xScale, yScale, angle * kDegToRad, colour, alpha);
  return true;
}

bool GR_Surface_Draw_Stretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha) {
  const Surface* s = Surface_Find(id);
  if (!s) return false;
  // Written as negated comparisons so that a NaN size is caught too. The answer is still true,
  // since it tells whether the surface exists and not whether something was drawn.
  if (!(width > 0.0f) || !(height > 0.0f) || s->width <= 0 || s->height <= 0) return true;
  // The size becomes a scale: a surface 64 wide drawn 96 wide has a scale of 1.5.
  GR_Texture_Draw(s->texturePage, 0.0f, 0.0f, x, y, width / float(s->width), height / float(s->height), 0.0f, colour,
                  alpha);
  return true;
}

namespace {

// The texture record of a surface whose page is all of it, made as a render target; null otherwise.
TextureRecord* WholeTarget(const Surface* s) {
  // The page must match the surface's size, because the shortcuts built on this take the texture
  // as a whole and could not respect a page that covers only part of it.
  const TexturePage* page = s ? GR_Texture_Get_Page(s->texturePage) : nullptr;
  TextureRecord* record = page ? page->texture : nullptr;
  if (!record || record->glTexture == -1 || record->frameBuffer == -1 || s->width <= 0 || s->height <= 0 ||
      page->width != s->width || page->height != s->height)
    return nullptr;
  return record;
}

// Whether a draw onto the window now changes nothing of a texel on its way but what its size on the
// window does: it is drawn (no sink), with no game shader, every channel written, the window's own
// pixel mapping.
bool ReachesTheWindowAsItIs() {
  // All these conditions describe the present moment, so the answer holds only until the state
  // changes and must be asked for again before each draw.
  if (!Graphics_Available || !GR_Batch_Draws()) return false;
  if (ShaderManager_Get(ShaderManager_GetPending()) != nullptr) return false;
  if (g_GPUState.GetRenderState(RS_ColourWriteEnable) != 15) return false;
  return GR_D3D_Draws_In_Window_Pixels();
}

}  // namespace

// Tells whether a plain pixel copy would give the same placement as drawing. In a window 640 wide,
// a surface 640 wide passes at x 0, but fails at x 10 because 650 lies outside, and at 0.5 because
// that is no whole pixel.
bool GR_Surface_Draws_As_Copy(int32_t id, float x, float y, float width, float height) {
  const Surface* s = Surface_Find(id);
  const TextureRecord* record = WholeTarget(s);
  if (!record) return false;
  // One texel a pixel: the surface, its page and its texture of one size, drawn at that size at a
  // whole pixel inside the window.
  const int32_t W = GR_Window_Get_Width(), H = GR_Window_Get_Height();
  if (record->Width() != s->width || record->Height() != s->height || width != float(s->width) ||
      height != float(s->height) || x != std::floor(x) || y != std::floor(y) || x < 0 || y < 0 ||
      x + width > float(W) || y + height > float(H))
    return false;
  return ReachesTheWindowAsItIs();
}

// Looks at the surface and the draw state only; position and size are not tested, unlike in
// GR_Surface_Draws_As_Copy.
bool GR_Surface_Covers_Window(int32_t id) { return WholeTarget(Surface_Find(id)) && ReachesTheWindowAsItIs(); }

// False means that nothing was copied, so the caller still has to draw the surface.
bool GR_Surface_Copy_To_Window(int32_t id, float x, float y, float width, float height) {
  if (!GR_Surface_Draws_As_Copy(id, x, y, width, height)) return false;
  const Surface* s = Surface_Find(id);
  // The test above has shown that surface, page and texture exist, so none is checked again. The
  // casts lose nothing, as x and y are whole and not negative.
  FrameBuffer_CopyToWindow(GR_Texture_Get_Page(s->texturePage)->texture, s->width, s->height, int32_t(x), int32_t(y),
                           GR_Window_Get_Height());
  return true;
}

// Replaces a draw over exactly the whole window by a clear when the texture holds a single colour.
// False leaves the window untouched, and the caller draws as usual.
bool GR_Surface_Fill_Window(int32_t id, float x, float y, float width, float height) {
  const TextureRecord* record = WholeTarget(Surface_Find(id));
  uint32_t colour = 0;
  if (!record || x != 0 || y != 0 || width != float(GR_Window_Get_Width()) || height != float(GR_Window_Get_Height()) ||
      !ReachesTheWindowAsItIs() || !TextureRecord_HoldsOneColour(record, &colour))
    return false;
  // Earlier draws must land before the clear; left in the queue, they would appear on top of it.
  GR_Batch_Flush();
  GRDevice_Clear(colour, 0, true, false);
  return true;
}

bool GR_Surface_Draw_Part(int32_t id, float left, float top, float width, float height, float x, float y, float xScale,
                          float yScale, uint32_t colour, float alpha) {
  const Surface* s = Surface_Find(id);
  if (!s) {
    // Reported here, while the other draw functions answer a missing surface with a silent false.
    Error_Report("Trying to use non-existing surface.", true);
    return false;
  }
  GR_Texture_Draw_Part(s->texturePage, left, top, width, height, x, y, xScale, yScale, 0.0f, colour, alpha);
  return true;
}

// Takes a colour for each corner, clockwise from the top left, and the angle in degrees.
bool GR_Surface_Draw_General(int32_t id, float left, float top, float width, float height, float x, float y,
                             float xScale, float yScale, float angle, uint32_t colourTopLeft, uint32_t colourTopRight,
                             uint32_t colourBottomRight, uint32_t colourBottomLeft, float alpha) {
  const Surface* s = Surface_Find(id);
  if (!s) return false;
  GR_Texture_Draw_General(s->texturePage, left, top, width, height, x, y, xScale, yScale, angle * kDegToRad,
                          colourTopLeft, colourTopRight, colourBottomRight, colourBottomLeft, alpha);
  return true;
}

bool GR_Surface_Draw_Tiled(int32_t id, float x, float y, float xScale, float yScale, bool tileHorizontally,
                           bool tileVertically, int32_t viewLeft, int32_t viewTop, int32_t viewWidth,
                           int32_t viewHeight, uint32_t colour, float alpha) {
  const Surface* s = Surface_Find(id);
  if (!s) return false;
  GR_Texture_Draw_Tiled(s->texturePage, 0.0f, 0.0f, x, y, xScale, yScale, tileHorizontally, tileVertically, viewLeft,
                        viewTop, viewWidth, viewHeight, colour, alpha);
  return true;
}

// The four pointers carry the wanted rectangle in and the one actually read out; on failure they
// stay unchanged. The caller owns the block and frees it with MemoryManager::Free, as
// BitmapOfBlock does.
uint8_t* GR_Surface_Read_Pixels(int32_t id, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  if (!Graphics_Available || !x || !y || !width || !height) return nullptr;
  // Puts queued draws into the surface first, so that the read includes them.
  GR_Batch_Flush();
  const Surface* s = Surface_Find(id);
  TextureRecord* record = s ? GR_Texture_Get_Record(s->texturePage) : nullptr;
  if (!record) return nullptr;
  // The surface's own size bounds the read (its texture may be padded beyond it).
  GRPixelRect rect{*x, *y, *width, *height};
  // Clips the right edge in 64 bits, since x plus width can overflow 32. On a surface 100 wide, x
  // 90 and width 20 give a right edge of 100 and a width of 10; an x of 120 gives width 0.
  const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, s->width);
  const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, s->height);
  rect.width = static_cast<int32_t>(std::max<int64_t>(right - rect.x, 0));
  rect.height = static_cast<int32_t>(std::max<int64_t>(bottom - rect.y, 0));
  uint8_t* pixels = GR_RenderTarget_Get_Pixels(record, &rect);
  if (!pixels) return nullptr;
  *x = rect.x, *y = rect.y, *width = rect.width, *height = rect.height;
  return pixels;
}

namespace {
// A bitmap of a read-back block (freed here); null without a block or when the bitmap cannot be made.
CBitmap32* BitmapOfBlock(uint8_t* pixels, int32_t width, int32_t height) {
  if (!pixels) return nullptr;
  CBitmap32* bitmap = CBitmap32::FromRGBA(pixels, width, height, true);
  // Freed whether or not the bitmap was made, so callers never touch the block again.
  MemoryManager::Free(pixels);
  // A bitmap object without content is turned into null, so callers have a single failure to test.
  // One that is returned belongs to the caller.
  if (bitmap && !bitmap->Exists()) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}
}  // namespace

CBitmap32* GR_Surface_Create_Bitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Kept as a statement of its own: inside the call below, width and height might be passed before
  // they were clipped, as the order of evaluating arguments is not fixed.
  uint8_t* pixels = GR_Surface_Read_Pixels(id, &x, &y, &width, &height);  // clips the size first
  return BitmapOfBlock(pixels, width, height);
}

CBitmap32* GR_Screen_Capture_Bitmap(int32_t x, int32_t y, int32_t width, int32_t height) {
  const GRRect box = GR_D3D_Get_View_Bounds();
  // A negative start moves to 0 without making the rectangle narrower: x -10 with width 50 reads 0
  // to 50.
  x = std::max(x, 0);
  y = std::max(y, 0);
  // Limits the size to what lies right of x in the view bounds: 800 wide with x 700 leaves 100 of
  // a requested 200.
  width = int32_t(std::min<int64_t>(width, int64_t(box.right) - box.left - x));
  height = int32_t(std::min<int64_t>(height, int64_t(box.bottom) - box.top - y));
  if (width <= 0 || height <= 0) return nullptr;
  uint8_t* pixels = GR_Screen_Read_Pixels(0, 0, x, y, &width, &height);  // clips the size first
  return BitmapOfBlock(pixels, width, height);
}

// No size is passed, so the block must have the size and layout that the target's record calls
// for. Without a surface or pixels nothing happens.
void GR_Surface_Write_Pixels(int32_t id, const uint8_t* pixels) {
  if (!Graphics_Available || !pixels) return;
  const Surface* s = Surface_Find(id);
  TextureRecord* record = s ? GR_Texture_Get_Record(s->texturePage) : nullptr;
  if (record) GR_RenderTarget_Set_Pixels(record, pixels);
}

// Copies by drawing one quad from source into destination. It works on texture records and not on
// ids, binds the frame buffer directly without using the target stack, and puts back matrices,
// viewport and frame buffer at the end.
bool GR_Surface_Copy(TextureRecord* destination, float x, float y, TextureRecord* source, float sourceX, float sourceY,
                     float width, float height) {
  if (!destination || !source || !Graphics_Available) return false;
  GR_Batch_Flush();
  // A texture that is not on the device is made again first, as only then can it have a frame
  // buffer to draw into.
  if (destination->glTexture == -1) TextureRecord_Restore(destination, false);
  // The source's size divides the coordinates below, so an empty source is turned away here.
  if (destination->frameBuffer == -1 || source->Width() <= 0 || source->Height() <= 0) return false;
  Matrix4 view, projection, world;
  GR_D3D_Get_Matrix(MATRIX_VIEW, &view);
  GR_D3D_Get_Matrix(MATRIX_PROJECTION, &projection);
  GR_D3D_Get_Matrix(MATRIX_WORLD, &world);
  FrameBuffer_BindRaw(destination->frameBuffer);
  const int previousDirection = GR_Get_Target_Y_Direction();
  // The direction must be set before the projection is built and is put back right after
  // projection and viewport are set, so no later projection is built with it by mistake.
  GR_Set_Target_Y_Direction(-1);
  const int32_t dw = destination->Width(), dh = destination->Height();
  GR_D3D_Set_Projection_Ortho(0.0f, 0.0f, float(dw), float(dh), 0.0f);
  GRDevice_SetViewportScissor(0, 0, dw, dh);
  GR_Set_Target_Y_Direction(previousDirection);
  const float sw = float(source->Width()), sh = float(source->Height());
  // Texels become fractions of the source: in one 256 wide, sourceX 64 with width 128 runs from
  // 0.25 to 0.75. Nothing is clipped here, so the caller keeps the rectangle inside the source.
  GR_Texture_Draw_Quad(source, x, y, x + width, y, x + width, y + height, x, y + height, sourceX / sw, sourceY / sh,
                       (sourceX + width) / sw, (sourceY + height) / sh, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                       0xFFFFFFFFu);
  // The quad must be drawn while the destination is bound and the copy's matrices hold; flushed
  // later, it would land in the previous target.
  GR_Batch_Flush();
  GR_D3D_Set_Matrix(MATRIX_VIEW, view);
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, projection);
  GR_D3D_Set_Matrix(MATRIX_WORLD, world);
  const GRViewport port = GR_GL_Get_Viewport();
  GR_GL_Set_Viewport(port.x, port.y, port.width, port.height);
  // The direct binding bypassed the stack, so FrameBuffer_Current still names the frame buffer to
  // return to.
  FrameBuffer_BindRaw(FrameBuffer_Current());
  return true;
}
