// The background table and the "BGND" chunk.
#include "background/Background_Main.h"

#include <cstdio>
#include <cstring>

#include "background/Background_Class.h"
#include "base/RValue.h"
#include "object/Object_Services.h"
#include "platform/MemoryManager.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_TPage.h"

namespace {

struct BackgroundTable {
  int32_t count = 0;
  CBackground** items = nullptr;
  char** names = nullptr;
};
BackgroundTable g_backgrounds;

void FreeTable(BackgroundTable& t) {
  for (int32_t i = 0; i < t.count; ++i) {
    delete t.items[i];
    MEM_FREE(t.names[i]);
  }
  MEM_FREE(t.items);
  MEM_FREE(t.names);
  t = {};
}

bool Size(int32_t index, int32_t* width, int32_t* height) {
  const CBackground* b = Background_Data(index);
  if (!b) return false;
  *width = b->width;
  *height = b->height;
  return true;
}

int32_t Append(CBackground* background) {
  const int32_t index = g_backgrounds.count;
  MEM_RESIZE(&g_backgrounds.items, size_t(index + 1) * sizeof(CBackground*));
  MEM_RESIZE(&g_backgrounds.names, size_t(index + 1) * sizeof(char*));
  char name[40];
  std::snprintf(name, sizeof name, "__newbackground%d", index);
  g_backgrounds.items[index] = background;
  g_backgrounds.names[index] = String_Dup(name);
  g_backgrounds.count = index + 1;
  return index;
}

}  // namespace

void Background_Init() {
  FreeTable(g_backgrounds);
  g_SpriteHooks.backgroundSize = Size;
}

bool Background_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  FreeTable(g_backgrounds);
  BackgroundTable t;
  t.count = int32_t(n);
  if (n > 0) {
    t.items = static_cast<CBackground**>(MEM_ALLOC(size_t(n) * sizeof(CBackground*), true));
    t.names = static_cast<char**>(MEM_ALLOC(size_t(n) * sizeof(char*), true));
  }
  for (uint32_t i = 0; i < n && r.Ok(); ++i) {
    const uint32_t offset = r.U32();
    if (!r.Ok() || offset == 0) continue;
    ChunkReader record = r.Sub(offset);
    const char* name = record.Text();
    t.names[i] = String_Dup(name ? name : "");
    t.items[i] = new CBackground();
    record.Seek(offset);
    if (!record.Ok() || !t.items[i]->LoadFromChunk(record)) r.Fail();
  }
  if (!r.Ok()) {
    FreeTable(t);
    return false;
  }
  g_backgrounds = t;
  return true;
}

void Background_InitTextures() {
  for (int32_t i = 0; i < g_backgrounds.count; ++i)
    if (g_backgrounds.items[i]) g_backgrounds.items[i]->InitTexture();
}

void Background_End() { FreeTable(g_backgrounds); }

int32_t Background_Number() { return g_backgrounds.count; }

bool Background_Exists(int32_t index) { return Background_Data(index) != nullptr; }

CBackground* Background_Data(int32_t index) {
  if (index < 0 || index >= g_backgrounds.count) return nullptr;
  return g_backgrounds.items[index];
}

const char* Background_Name(int32_t index) {
  if (!Background_Data(index) || !g_backgrounds.names[index]) return "<undefined>";
  return g_backgrounds.names[index];
}

int32_t Background_Find(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < g_backgrounds.count; ++i)
    if (g_backgrounds.items[i] && g_backgrounds.names[i] && std::strcmp(g_backgrounds.names[i], name) == 0) return i;
  return -1;
}

int32_t Background_AddEmpty() { return Append(new CBackground()); }

void Background_AddSlot() { Background_AddEmpty(); }

bool Background_Delete(int32_t index) {
  CBackground* b = Background_Data(index);
  if (!b) return false;
  delete b;
  g_backgrounds.items[index] = nullptr;
  MEM_FREE(g_backgrounds.names[index]);
  g_backgrounds.names[index] = nullptr;
  return true;
}

int32_t Background_Duplicate(int32_t index) {
  const CBackground* source = Background_Data(index);
  if (!source) return -1;
  auto* copy = new CBackground();
  copy->Assign(*source);
  // A copy owns its pixels, cut from the page, so the alpha and save builtins can change it.
  if (!copy->bitmap && copy->pageEntry) {
    if (CBitmap32* pixels = GR_TPage_Read_Bitmap(copy->pageEntry)) copy->SetBitmap(pixels);
  }
  return Append(copy);
}

bool Background_Assign(int32_t destination, int32_t source) {
  const CBackground* s = Background_Data(source);
  if (!s || destination < 0 || destination >= g_backgrounds.count) return false;
  if (!g_backgrounds.items[destination]) g_backgrounds.items[destination] = new CBackground();
  g_backgrounds.items[destination]->Assign(*s);
  return true;
}
