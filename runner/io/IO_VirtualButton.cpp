// Virtual buttons: the 128 slots, their "options.ini" reader, the per-frame touch processing, the
// drawing of the visible ones and the saved-game block.
#include "io/IO_VirtualButton.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/Base_Truncate.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_IniFile.h"
#include "code/Code_Constant.h"
#include "graphics/Graphics_Stats.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "io/IO_State.h"
#include "platform/MemoryManager.h"
#include "room/Room_Draw.h"

namespace {

IO_VirtualButton* g_slots = nullptr;
uint32_t g_previousTouched = 0;  // bit n: slot n was touched in the previous frame

// The low byte of a constant's value (0 when there is no such constant).
int32_t ConstantLowByte(const char* name) {
  RValue* v = Code_Constant_Find(name);
  if (!v) return 0;
  return int32_t(uint32_t(Double_ToInt32(RValue_ToReal(v))) & 0xFF);
}

// "KEY": "MB_..." none, "VK_..." the constant's low byte, white space none, else the first byte.
int32_t KeyFromText(const char* text) {
  if (!text) return 0;
  if (std::strncmp(text, "MB_", 3) == 0) return 0;
  if (std::strncmp(text, "VK_", 3) == 0) return ConstantLowByte(text);
  const unsigned char first = static_cast<unsigned char>(text[0]);
  if (std::isspace(first)) return 0;
  return first;
}

// "BUTTON": "MB_..." the constant's low byte, anything else none.
int32_t ButtonFromText(const char* text) {
  if (!text || std::strncmp(text, "MB_", 3) != 0) return 0;
  return ConstantLowByte(text);
}

// One vertex of the batch as the overlay draws it: position, colour, texture position.
struct OverlayVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(OverlayVertex) == 24, "the batch takes 24-byte vertices");

// Sets the three flags of a key or of device 0's button for one slot's touch state.
void DriveFlags(uint8_t* pressed, uint8_t* held, uint8_t* released, bool touched, bool changed) {
  if (changed && touched) *pressed = 1;
  if (touched && !changed) *held = 1;
  if (changed && !touched) *released = 1;
}

}  // namespace

void IO_VirtualButtons_Init() {
  IO_VirtualButtons_Free();
  g_slots = static_cast<IO_VirtualButton*>(MEM_ALLOC(sizeof(IO_VirtualButton) * IO_VIRTUAL_BUTTON_COUNT, true));
  if (!g_slots) return;
  for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i) g_slots[i].index = int16_t(i);
}

void IO_VirtualButtons_Free() {
  MEM_FREE(g_slots);
  g_slots = nullptr;
  g_previousTouched = 0;
}

IO_VirtualButton* IO_VirtualButton_Get(int32_t index) {
  if (!g_slots || index < 0 || index >= IO_VIRTUAL_BUTTON_COUNT) return nullptr;
  return &g_slots[index];
}

IO_VirtualButton* IO_VirtualButton_FindFree() {
  if (!g_slots) return nullptr;
  for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i)
    if (g_slots[i].flags == 0) return &g_slots[i];
  return nullptr;
}

void IO_VirtualButton_Delete(int32_t index) {
  if (IO_VirtualButton* b = IO_VirtualButton_Get(index)) b->flags = 0;
}

void IO_VirtualButton_ClearAll() {
  if (!g_slots) return;
  for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i) g_slots[i].flags = 0;
}

void IO_VirtualButtons_ReadOptions(const IniFile* ini) {
  if (!ini || !g_slots) return;
  const int n = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
  // Entries past the last free slot would all be skipped: the loop ends there, however large the
  // count.
  for (int i = 0; i < n; ++i) {
    IO_VirtualButton* b = IO_VirtualButton_FindFree();
    if (!b) break;
    char section[32];
    std::snprintf(section, sizeof section, "IO_BUTTON_%d", i);
    b->x = ini->ReadInt(section, "X", 0);
    b->y = ini->ReadInt(section, "Y", 0);
    b->width = ini->ReadInt(section, "W", 0);
    b->height = ini->ReadInt(section, "H", 0);
    b->u = ini->ReadInt(section, "U", 0);
    b->v = ini->ReadInt(section, "V", 0);
    b->right = int32_t(uint32_t(b->x) + uint32_t(b->width));
    b->bottom = int32_t(uint32_t(b->y) + uint32_t(b->height));
    b->key = KeyFromText(ini->ReadString(section, "KEY", nullptr));
    b->button = ButtonFromText(ini->ReadString(section, "BUTTON", nullptr));
    b->flags = IO_VB_IN_USE;
  }
}

void IO_VirtualButtons_Process() {
  uint32_t touched = 0;
  // Window pixels to GUI coordinates, through the letterbox and the GUI size as they are now.
  const GUIMatrices gui = GUI_BuildMatrices();
  const float* m = gui.inverse.m;
  for (IOTouch& t : g_IOPending.touches) {
    if (t.state >= 0) continue;
    const int32_t gx = Double_ToInt32(double(m[0] * float(t.x) + m[4] * float(t.y) + m[12]));
    const int32_t gy = Double_ToInt32(double(m[1] * float(t.x) + m[5] * float(t.y) + m[13]));
    for (int32_t n = 0; g_slots && n < IO_VIRTUAL_BUTTON_TOUCHABLE; ++n) {
      const IO_VirtualButton& b = g_slots[n];
      if ((b.flags & IO_VB_IN_USE) && b.x <= gx && gx < b.right && b.y <= gy && gy < b.bottom) touched |= 1u << n;
    }
    t.state = 0;
  }
  for (int32_t n = 0; g_slots && n < IO_VIRTUAL_BUTTON_TOUCHABLE; ++n) {
    const IO_VirtualButton& b = g_slots[n];
    if (!(b.flags & IO_VB_IN_USE)) continue;
    const bool now = (touched >> n) & 1;
    const bool changed = now != bool((g_previousTouched >> n) & 1);
    IOCurrentState& c = g_IOCurrent;
    if (b.key != 0) {
      if (IO_ValidKey(b.key)) DriveFlags(&c.keyPressed[b.key], &c.keyHeld[b.key], &c.keyReleased[b.key], now, changed);
    } else {
      const int32_t i = IO_ButtonIndex(b.button, 0);
      if (i >= 0) DriveFlags(&c.mousePressed[i], &c.mouseHeld[i], &c.mouseReleased[i], now, changed);
    }
  }
  g_previousTouched = touched;
}

void IO_VirtualButtons_Draw() {
  if (!g_slots) return;
  int32_t drawn = 0;
  for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i)
    if (g_slots[i].flags & IO_VB_DRAWN) ++drawn;
  if (drawn == 0) return;
  const float W = float(GR_Window_Get_Width()), H = float(GR_Window_Get_Height());
  const GRWindowPosition app = GR_Window_Get_Application_Position();
  int32_t guiWidth = 0, guiHeight = 0;
  if (!Room_GetGUISize(&guiWidth, &guiHeight)) {
    guiWidth = int32_t(W);
    guiHeight = int32_t(H);
  }
  if (guiWidth <= 0 || guiHeight <= 0) return;
  const float L = float(app.left), T = float(app.top);
  auto toX = [&](int32_t c) { return float(c) * (W - 2 * L) / float(guiWidth) + L; };
  auto toY = [&](int32_t c) { return float(c) * (H - 2 * T) / float(guiHeight) + T; };
  GR_Overlay_Begin();
  for (int32_t i = 0; i < IO_VIRTUAL_BUTTON_COUNT; ++i) {
    const IO_VirtualButton& b = g_slots[i];
    if (!(b.flags & IO_VB_DRAWN)) continue;
    auto* v =
        reinterpret_cast<OverlayVertex*>(GR_Batch_Alloc(pr_trianglelist, nullptr, int32_t(sizeof(OverlayVertex)), 6));
    if (!v) break;
    const float l = toX(b.x), t = toY(b.y), r = toX(b.right), bt = toY(b.bottom);
    const float corners[6][2] = {{l, t}, {r, t}, {r, bt}, {r, bt}, {l, bt}, {l, t}};
    for (int k = 0; k < 6; ++k) v[k] = OverlayVertex{corners[k][0], corners[k][1], 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
  }
  GR_Overlay_End();
}

void IO_VirtualButtons_Save(IBuffer* buffer) {
  if (!buffer) return;
  buffer->WriteInt(buffer_s32, IO_VIRTUAL_BUTTON_MARKER);
  const int32_t count = g_slots ? IO_VIRTUAL_BUTTON_COUNT : 0;
  buffer->WriteInt(buffer_s32, count);
  for (int32_t i = 0; i < count; ++i) {
    const IO_VirtualButton& b = g_slots[i];
    buffer->WriteInt(buffer_s16, int16_t(b.flags));
    buffer->WriteInt(buffer_s16, b.index);
    for (int32_t v : {b.x, b.y, b.right, b.bottom, b.width, b.height, b.u, b.v, b.key, b.button})
      buffer->WriteInt(buffer_s32, v);
  }
}

bool IO_VirtualButtons_Load(IBuffer* buffer, bool apply) {
  if (!buffer) return false;
  auto read = [&](int type, int32_t* out) {
    double d = 0;
    if (buffer->ReadReal(type, d) != 0) return false;
    *out = Double_ToInt32(d);
    return true;
  };
  int32_t marker = 0, count = 0;
  if (!read(buffer_s32, &marker) || marker != IO_VIRTUAL_BUTTON_MARKER) return false;
  // A block of more slots than there are (or of a negative count) is refused.
  if (!read(buffer_s32, &count) || count < 0 || count > IO_VIRTUAL_BUTTON_COUNT) return false;
  IO_VirtualButton loaded[IO_VIRTUAL_BUTTON_COUNT];
  for (int32_t i = 0; i < count; ++i) {
    IO_VirtualButton& b = loaded[i];
    int32_t flags = 0, index = 0;
    int32_t* fields[] = {&b.x, &b.y, &b.right, &b.bottom, &b.width, &b.height, &b.u, &b.v, &b.key, &b.button};
    if (!read(buffer_s16, &flags) || !read(buffer_s16, &index)) return false;
    for (int32_t* f : fields)
      if (!read(buffer_s32, f)) return false;
    b.flags = uint16_t(flags);
    b.index = int16_t(i);  // a slot's index is its position
  }
  // The block was whole: only now do the slots change.
  if (apply && g_slots) std::memcpy(g_slots, loaded, sizeof(IO_VirtualButton) * size_t(count));
  return true;
}
