// The sprite table and the "SPRT" chunk.
#include "sprite/Sprite_Main.h"

#include <cstdio>
#include <cstring>

#include "base/RValue.h"
#include "platform/MemoryManager.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Info.h"
#include "sprite/Sprite_NameMap.h"
#include "support/Support_ResourceTable.h"

namespace {

ResourceTable<CSprite>& g_sprites = *new ResourceTable<CSprite>();

// After a load or copy the sprite carries its slot's index and name.
void NameAfterSlot(int32_t index) {
  CSprite* s = g_sprites.Get(index);
  s->index = index;
  s->name = g_sprites.NameText(index);
}

SpriteNameMap& NameMap() {
  static SpriteNameMap map(128);
  return map;
}

}  // namespace

bool Sprite_GetInfo(int32_t index, SpriteInfo* out) {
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

CInstance* Sprite_DrawInstance = nullptr;

SpriteNameMap& Sprite_NameIndex() { return NameMap(); }

void Sprite_Init() {
  g_sprites.Clear();
  NameMap().Clear();
}

bool Sprite_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  NameMap().Clear();
  if (!g_sprites.LoadNamedRecords(r, n,
                                  [](CSprite& s, ChunkReader& record, int32_t) { return s.LoadFromChunk(record); }))
    return false;
  for (auto sprite : g_sprites) {
    NameAfterSlot(sprite.index);
    if (sprite.name) NameMap().Insert(sprite.name, sprite.index);
  }
  return true;
}

void Sprite_InitTextures() {}

void Sprite_Free() {
  g_sprites.Clear();
  NameMap().Clear();
}

int32_t Sprite_Number() { return g_sprites.Count(); }

bool Sprite_Exists(int32_t index) { return Sprite_Data(index) != nullptr; }

const char* Sprite_Name(int32_t index) { return g_sprites.Name(index); }

int32_t Sprite_Find(const char* name) { return NameMap().Find(name); }

CSprite* Sprite_Data(int32_t index) { return g_sprites.Get(index); }

int32_t Sprite_AddNew() {
  const int32_t index = g_sprites.AddNumbered(new CSprite(), "__newsprite%d");
  NameAfterSlot(index);
  NameMap().Insert(g_sprites.NameText(index), index);
  return index;
}

int32_t Sprite_AddEmpty() { return Sprite_AddNew(); }

namespace {

// Gives up the slot just made by a failed add: the table's count returns to what it was.
void GiveUpNewSlot(int32_t index) {
  if (index != g_sprites.Count() - 1) return;
  if (const char* name = g_sprites.NameText(index)) NameMap().Delete(name);
  g_sprites.RemoveLast();
}

bool IsURL(const char* name) { return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0; }

int32_t AddFromFile(const char* name, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                    int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  if (!name || IsURL(name)) return -1;
  const int32_t index = Sprite_AddNew();
  if (!g_sprites.Get(index)->LoadFromFile(name, frames, precise, transparent, smooth, preload, xOrigin, yOrigin,
                                          keepAlpha)) {
    GiveUpNewSlot(index);
    return -1;
  }
  NameAfterSlot(index);
  return index;
}

bool ReplaceFromFile(int32_t index, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                     bool preload, int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  if (!g_sprites.InRange(index) || !name || IsURL(name)) return false;
  const bool loaded = g_sprites.GetOrCreate(index)->LoadFromFile(name, frames, precise, transparent, smooth, preload,
                                                                 xOrigin, yOrigin, keepAlpha);
  NameAfterSlot(index);
  if (const char* slotName = g_sprites.NameText(index)) NameMap().Insert(slotName, index);
  return loaded;
}

}  // namespace

int32_t Sprite_Add(const char* name, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xOrigin, int32_t yOrigin) {
  return AddFromFile(name, frames, precise, transparent, smooth, preload, xOrigin, yOrigin, !transparent);
}

bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xOrigin, int32_t yOrigin) {
  return ReplaceFromFile(index, name, frames, precise, transparent, smooth, preload, xOrigin, yOrigin, !transparent);
}

int32_t Sprite_AddAlpha(const char* name, int32_t frames, bool precise, bool preload, int32_t xOrigin,
                        int32_t yOrigin) {
  return AddFromFile(name, frames, precise, true, false, preload, xOrigin, yOrigin, true);
}

bool Sprite_ReplaceAlpha(int32_t index, const char* name, int32_t frames, bool precise, bool preload, int32_t xOrigin,
                         int32_t yOrigin) {
  return ReplaceFromFile(index, name, frames, precise, true, false, preload, xOrigin, yOrigin, true);
}

bool Sprite_Delete(int32_t index) {
  CSprite* s = Sprite_Data(index);
  if (!s) return false;
  if (const char* name = g_sprites.NameText(index)) NameMap().Delete(name);
  s->Clear();
  return g_sprites.Delete(index);
}

int32_t Sprite_Duplicate(int32_t index) {
  const CSprite* source = Sprite_Data(index);
  if (!source) return -1;
  const int32_t copy = Sprite_AddNew();
  CSprite* s = g_sprites.Get(copy);
  s->CopyFrom(source);
  if (s->DrawsThroughEntries() && s->RestoreBitmapsFromTextures()) {
    s->InitTextures();
    s->CreateTPageEntries();
  }
  NameAfterSlot(copy);
  return copy;
}

bool Sprite_Assign(int32_t destination, int32_t source) {
  const CSprite* from = Sprite_Data(source);
  if (!from || !g_sprites.InRange(destination)) return false;
  CSprite* to = g_sprites.GetOrCreate(destination);
  if (to == from) return true;
  to->CopyFrom(from);
  NameAfterSlot(destination);
  return true;
}
