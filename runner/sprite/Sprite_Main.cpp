// The sprite table and the "SPRT" chunk.
#include "sprite/Sprite_Main.h"

#include <cstdio>
#include <cstring>

#include "base/RValue.h"
#include "object/Object_Services.h"
#include "platform/MemoryManager.h"
#include "room/Collision_Instance.h"
#include "room/Room_Draw.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_NameMap.h"

namespace {

struct SpriteTable {
  int32_t count = 0;
  CSprite** sprites = nullptr;
  char** names = nullptr;
};
SpriteTable g_sprites;

SpriteNameMap& NameMap() {
  static SpriteNameMap map(128);
  return map;
}

bool GetInfo(int32_t index, SpriteInfo* out) {
  const CSprite* s = Sprite_Data(index);
  if (!s) return false;
  out->left = s->bbox.left;
  out->top = s->bbox.top;
  out->right = s->bbox.right;
  out->bottom = s->bbox.bottom;
  out->width = s->width;
  out->height = s->height;
  out->xorigin = s->xOrigin;
  out->yorigin = s->yOrigin;
  out->frameCount = s->numFrames;
  out->precise = s->precise;
  out->kind = s->kind;
  out->name = s->name;
  return true;
}

// The instance collision tests' pixel checks over the sprites of placed masks.
SpritePlacement Placement(const PlacedMask& m) {
  return SpritePlacement{m.frame, {m.box.left, m.box.top, m.box.right, m.box.bottom}, m.x, m.y, m.xscale, m.yscale, m.angle};
}
bool MaskPoint(const PlacedMask& m, int32_t x, int32_t y) {
  CSprite* s = Sprite_Data(m.sprite);
  return s && s->PointCollision(Placement(m), x, y);
}
bool MaskRectangle(const PlacedMask& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  CSprite* s = Sprite_Data(m.sprite);
  return s && s->RectangleCollision(Placement(m), {x1, y1, x2, y2});
}
bool MaskEllipse(const PlacedMask& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  CSprite* s = Sprite_Data(m.sprite);
  return s && s->EllipseCollision(Placement(m), {x1, y1, x2, y2});
}
bool MaskLine(const PlacedMask& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  CSprite* s = Sprite_Data(m.sprite);
  return s && s->LineCollision(Placement(m), x1, y1, x2, y2);
}
bool MaskMask(const PlacedMask& a, const PlacedMask& b) {
  CSprite* s = Sprite_Data(a.sprite);
  return s && s->PreciseCollision(Placement(a), Sprite_Data(b.sprite), Placement(b));
}

void FreeTable(SpriteTable& t) {
  for (int32_t i = 0; i < t.count; ++i) {
    delete t.sprites[i];
    MEM_FREE(t.names[i]);
  }
  MEM_FREE(t.sprites);
  MEM_FREE(t.names);
  t = {};
}

// Grows both arrays by one slot; answers the new index.
int32_t AppendSlot(CSprite* sprite, char* name) {
  const int32_t index = g_sprites.count;
  MEM_RESIZE(&g_sprites.sprites, size_t(index + 1) * sizeof(CSprite*));
  MEM_RESIZE(&g_sprites.names, size_t(index + 1) * sizeof(char*));
  g_sprites.sprites[index] = sprite;
  g_sprites.names[index] = name;
  g_sprites.count = index + 1;
  if (sprite) {
    sprite->index = index;
    sprite->name = name;
  }
  if (name) NameMap().Insert(name, index);
  return index;
}

}  // namespace

CInstance* Sprite_DrawInstance = nullptr;

SpriteNameMap& Sprite_NameIndex() { return NameMap(); }

void Sprite_Init() {
  FreeTable(g_sprites);
  NameMap().Clear();
  g_SpriteHooks.get = GetInfo;
  Room_InstallDrawHooks();
  g_PreciseCollisionHooks.point = MaskPoint;
  g_PreciseCollisionHooks.rectangle = MaskRectangle;
  g_PreciseCollisionHooks.ellipse = MaskEllipse;
  g_PreciseCollisionHooks.line = MaskLine;
  g_PreciseCollisionHooks.masks = MaskMask;
}

bool Sprite_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  FreeTable(g_sprites);
  NameMap().Clear();
  SpriteTable t;
  t.count = int32_t(n);
  if (n > 0) {
    t.sprites = static_cast<CSprite**>(MEM_ALLOC(size_t(n) * sizeof(CSprite*), true));
    t.names = static_cast<char**>(MEM_ALLOC(size_t(n) * sizeof(char*), true));
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t offset = r.U32();
    if (!r.Ok()) break;
    if (offset == 0) continue;
    ChunkReader record = r.Sub(offset);
    const char* name = record.Text();
    // A record always names its sprite; a record without a name gets the empty name.
    t.names[i] = String_Dup(name ? name : "");
    t.sprites[i] = new CSprite();
    record.Seek(offset);
    if (!record.Ok() || !t.sprites[i]->LoadFromChunk(record)) {
      r.Fail();
      break;
    }
    t.sprites[i]->index = int32_t(i);
    t.sprites[i]->name = t.names[i];
  }
  if (!r.Ok()) {
    FreeTable(t);
    return false;
  }
  g_sprites = t;
  for (int32_t i = 0; i < t.count; ++i)
    if (t.names[i] && t.sprites[i]) NameMap().Insert(t.names[i], i);
  return true;
}

void Sprite_InitTextures() {}

void Sprite_Free() {
  FreeTable(g_sprites);
  NameMap().Clear();
}

int32_t Sprite_Number() { return g_sprites.count; }

bool Sprite_Exists(int32_t index) { return Sprite_Data(index) != nullptr; }

const char* Sprite_Name(int32_t index) {
  if (index < 0 || index >= g_sprites.count || !g_sprites.sprites[index] || !g_sprites.names[index])
    return "<undefined>";
  return g_sprites.names[index];
}

int32_t Sprite_Find(const char* name) { return NameMap().Find(name); }

CSprite* Sprite_Data(int32_t index) {
  if (index < 0 || index >= g_sprites.count) return nullptr;
  return g_sprites.sprites[index];
}

int32_t Sprite_AddNew() {
  char name[32];
  std::snprintf(name, sizeof name, "__newsprite%d", g_sprites.count);
  return AppendSlot(new CSprite(), String_Dup(name));
}
