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
#include "sprite/Sprite_ResourceTable.h"

namespace {

ResourceTable<CSprite> g_sprites;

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


}  // namespace

CInstance* Sprite_DrawInstance = nullptr;

SpriteNameMap& Sprite_NameIndex() { return NameMap(); }

void Sprite_Init() {
  g_sprites.Free();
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
  g_sprites.Free();
  NameMap().Clear();
  const bool ok = g_sprites.LoadSlots(r, n, [](CSprite* s, ChunkReader& record, int32_t index) {
    if (!s->LoadFromChunk(record)) return false;
    s->index = index;
    s->name = g_sprites.names[index];
    return true;
  });
  if (!ok) return false;
  for (int32_t i = 0; i < g_sprites.count; ++i)
    if (g_sprites.names[i] && g_sprites.items[i]) NameMap().Insert(g_sprites.names[i], i);
  return true;
}

void Sprite_InitTextures() {}

void Sprite_Free() {
  g_sprites.Free();
  NameMap().Clear();
}

int32_t Sprite_Number() { return g_sprites.count; }

bool Sprite_Exists(int32_t index) { return Sprite_Data(index) != nullptr; }

const char* Sprite_Name(int32_t index) { return g_sprites.Name(index); }

int32_t Sprite_Find(const char* name) { return NameMap().Find(name); }

CSprite* Sprite_Data(int32_t index) { return g_sprites.Data(index); }

int32_t Sprite_AddNew() {
  auto* sprite = new CSprite();
  const int32_t index = g_sprites.Append(sprite, "__newsprite%d");
  sprite->index = index;
  sprite->name = g_sprites.names[index];
  NameMap().Insert(g_sprites.names[index], index);
  return index;
}
