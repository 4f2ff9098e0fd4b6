// The sprite table and the "SPRT" chunk.
#include "sprite/Sprite_Main.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/RValue.h"
#include "buffer/Buffer_Http.h"
#include "buffer/Buffer_SaveArea.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Info.h"
#include "sprite/Sprite_NameMap.h"
#include "sprite/Sprite_Vector.h"
#include "support/Support_Data_Structures_Tables.h"
#include "support/Support_ResourceTable.h"

namespace {

// Holds the sprites in one table, with a separate map from name to index that has to be kept in
// step with it. Loading the chunk fills the table first, then gives each sprite its index and name
// and fills the map; textures are made by a later call. Run-time adds take a slot first and load
// into it, and a failed file load gives the slot up again. Downloads keep their slot and finish in
// a callback that looks the sprite up again by index. The table is allocated with new and never
// deleted, so no destructor runs for it at program exit; Sprite_Free empties it instead.
ResourceTable<CSprite>& SpriteTable = *new ResourceTable<CSprite>();

// After a load or copy the sprite carries its slot's index and name.
void NameAfterSlot(int32_t index) {
  // The result is used without a null check, so the slot must hold a sprite. The sprite's name
  // points at the table's text rather than at a copy made here.
  CSprite* s = SpriteTable.Get(index);
  s->index = index;
  s->name = SpriteTable.NameText(index);
}

SpriteNameMap& NameMap() {
  // Built on the first call, so it does not depend on the order in which static objects are
  // initialised.
  static SpriteNameMap map(128);
  return map;
}

}  // namespace

// Copies the fields into *out, which stays untouched on false. The name is only a pointer to the
// sprite's name text and is no longer than that text usable.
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

namespace {
CInstance* g_drawInstance = nullptr;
}
// A reference to the pointer itself: readers see each change at once but cannot assign through it,
// which leaves Sprite_SetDrawInstance as the way to change it.
CInstance* const& Sprite_DrawInstance = g_drawInstance;
void Sprite_SetDrawInstance(CInstance* instance) { g_drawInstance = instance; }

void Sprite_Init() {
  SpriteTable.Clear();
  NameMap().Clear();
}

bool Sprite_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  // Old names go before the table is refilled, so a load that fails in a record leaves no name
  // leading to an index of the earlier table.
  NameMap().Clear();
  if (!SpriteTable.LoadNamedRecords(r, n,
                                    [](CSprite& s, ChunkReader& record, int32_t) { return s.LoadFromChunk(record); }))
    return false;
  // Runs only after all records have loaded. Sprites without a name get their index but no entry
  // in the map.
  for (auto sprite : SpriteTable) {
    NameAfterSlot(sprite.index);
    if (sprite.name) NameMap().Insert(sprite.name, sprite.index);
  }
  return true;
}

void Sprite_InitTextures() {
  for (auto sprite : SpriteTable) {
    // Textures come first, because each owned entry covers the whole texture of its frame. Sprites
    // drawn through data-file entries pass through both calls unchanged.
    sprite.item->InitTextures();
    sprite.item->CreateTPageEntries();
  }
}

void Sprite_Free() {
  SpriteTable.Clear();
  NameMap().Clear();
}

// Counts slots, not live sprites: after one of five sprites is deleted the answer is still 5.
int32_t Sprite_Number() { return SpriteTable.Count(); }

bool Sprite_Exists(int32_t index) { return Sprite_Data(index) != nullptr; }

const char* Sprite_Name(int32_t index) { return SpriteTable.Name(index); }

int32_t Sprite_Find(const char* name) { return NameMap().Find(name); }

// Null for a bad index or an empty slot; the functions here rely on that as their validity test.
// The table keeps ownership of the sprite.
CSprite* Sprite_Data(int32_t index) { return SpriteTable.Get(index); }

// The name is formed from the slot's index, so slot 12 becomes "__newsprite12", and it enters the
// map at once so that Sprite_Find knows it.
int32_t Sprite_AddNew() {
  const int32_t index = SpriteTable.AddNumbered(new CSprite(), "__newsprite%d");
  NameAfterSlot(index);
  NameMap().Insert(SpriteTable.NameText(index), index);
  return index;
}

int32_t Sprite_AddEmpty() { return Sprite_AddNew(); }

namespace {

// Gives up the slot just made by a failed add: the table's count returns to what it was.
void GiveUpNewSlot(int32_t index) {
  // Only the last slot can be taken back without moving other indices; if another has been
  // appended since, this one stays.
  if (index != SpriteTable.Count() - 1) return;
  // The name has to leave the map while the slot still exists to supply its text.
  if (const char* name = SpriteTable.NameText(index)) NameMap().Delete(name);
  SpriteTable.RemoveLast();
}

// What a download into a sprite slot needs when its answer arrives.
struct SpriteAddRequest {
  int32_t index, frames, xOrigin, yOrigin;
  bool precise, transparent, smooth, preload;
};

int32_t Sprite_OnImageLoaded(HTTP_REQ_CONTEXT* record, void* user, int32_t* map) {
  const auto* q = static_cast<const SpriteAddRequest*>(user);
  // The order matters: ImageDownload_Complete fills *map even when the download failed or the
  // sprite was deleted in the meantime. The sprite is looked up afresh because only its index was
  // kept.
  if (!ImageDownload_Complete(record, q->index, map) || !Sprite_Data(q->index)) return ev_async_image_loaded;
  // The signature is tested first, so bytes of another kind never reach the decoder. The last
  // argument, keepAlpha, is derived from transparent.
  if (!ImageDownload_KnownKind(record) ||
      !SpriteTable.Get(q->index)->LoadFromData(record->data.data(), int32_t(record->data.size()), q->frames, q->precise,
                                               q->transparent, q->smooth, q->xOrigin, q->yOrigin, !q->transparent)) {
    DebugConsole->Output("Failed to decode data in Sprite_Add %s\n", record->url.c_str());
    return ev_async_image_loaded;
  }
  NameAfterSlot(q->index);
  return ev_async_image_loaded;
}

// The request is released here and not in the answer callback, which must therefore leave it
// alone.
void Sprite_OnRequestFreed(HTTP_REQ_CONTEXT* record) { delete static_cast<SpriteAddRequest*>(record->userData); }

void Download(const char* url, const SpriteAddRequest& request) {
  // The request is copied to the heap because the caller's object is a temporary that is gone
  // before the answer arrives.
  LoadSave_HttpGet(url, Sprite_OnImageLoaded, Sprite_OnRequestFreed, new SpriteAddRequest(request));
}

// A new slot loaded from a file; a ".kxs" name is a vector file when vector files are taken (only
// sprite_add takes them: the replace and alpha forms read every file as an image).
int32_t AddFromFile(const char* name, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                    int32_t xOrigin, int32_t yOrigin, bool keepAlpha, bool vectorFiles) {
  if (!name) return -1;
  // The slot is taken before the kind of name is known, since a download has to return its index
  // immediately.
  const int32_t index = Sprite_AddNew();
  if (ImageDownload_IsURL(name)) {
    Download(name, {index, frames, xOrigin, yOrigin, precise, transparent, smooth, preload});
    return index;
  }
  CSprite* s = SpriteTable.Get(index);
  const bool loaded =
      vectorFiles && Sprite_IsVectorFileName(name)
          ? Sprite_LoadVectorFile(s, name, xOrigin, yOrigin)
          : s->LoadFromFile(name, frames, precise, transparent, smooth, preload, xOrigin, yOrigin, keepAlpha);
  if (!loaded) {
    GiveUpNewSlot(index);
    return -1;
  }
  NameAfterSlot(index);
  return index;
}

bool ReplaceFromFile(int32_t index, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                     bool preload, int32_t xOrigin, int32_t yOrigin, bool keepAlpha) {
  // A replacement cannot extend the table, but an empty slot inside the range is accepted.
  if (!SpriteTable.InRange(index) || !name) return false;
  if (ImageDownload_IsURL(name)) {
    // The slot must hold a sprite before the download starts, because the callback drops the
    // answer when it finds none.
    SpriteTable.GetOrCreate(index);
    Download(name, {index, frames, xOrigin, yOrigin, precise, transparent, smooth, preload});
    return false;
  }
  // A file found in neither place changes nothing (an empty slot stays empty).
  if (LoadSave_ExistingPath(name).empty()) return false;
  const bool loaded = SpriteTable.GetOrCreate(index)->LoadFromFile(name, frames, precise, transparent, smooth, preload,
                                                                   xOrigin, yOrigin, keepAlpha);
  // Done even when decoding failed, because GetOrCreate may have filled an empty slot.
  // Sprite_Delete takes the name out of the map, so it is inserted again here.
  NameAfterSlot(index);
  if (const char* slotName = SpriteTable.NameText(index)) NameMap().Insert(slotName, index);
  return loaded;
}

}  // namespace

int32_t Sprite_Add(const char* name, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xOrigin, int32_t yOrigin) {
  // The image's own alpha is kept exactly when transparent is off.
  return AddFromFile(name, frames, precise, transparent, smooth, preload, xOrigin, yOrigin, !transparent, true);
}

bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xOrigin, int32_t yOrigin) {
  return ReplaceFromFile(index, name, frames, precise, transparent, smooth, preload, xOrigin, yOrigin, !transparent);
}

int32_t Sprite_AddAlpha(const char* name, int32_t frames, bool precise, bool preload, int32_t xOrigin,
                        int32_t yOrigin) {
  // A download cannot serve this form: its callback sets keepAlpha to !transparent, which would be
  // false for the transparent = true used here.
  if (!name || ImageDownload_IsURL(name)) return -1;
  return AddFromFile(name, frames, precise, true, false, preload, xOrigin, yOrigin, true, false);
}

bool Sprite_ReplaceAlpha(int32_t index, const char* name, int32_t frames, bool precise, bool preload, int32_t xOrigin,
                         int32_t yOrigin) {
  if (!name || ImageDownload_IsURL(name)) return false;
  return ReplaceFromFile(index, name, frames, precise, true, false, preload, xOrigin, yOrigin, true);
}

bool Sprite_Delete(int32_t index) {
  CSprite* s = Sprite_Data(index);
  if (!s) return false;
  // The name is read and unmapped before the slot is emptied, so Sprite_Find stops returning this
  // index.
  if (const char* name = SpriteTable.NameText(index)) NameMap().Delete(name);
  s->Clear();
  return SpriteTable.Delete(index);
}

int32_t Sprite_Duplicate(int32_t index) {
  const CSprite* source = Sprite_Data(index);
  if (!source) return -1;
  const int32_t copy = Sprite_AddNew();
  CSprite* s = SpriteTable.Get(copy);
  s->CopyFrom(source);
  // A copy of a data-file sprite still shares its entries. Its frames are read back into pixel
  // copies, then get textures, then entries covering them. If the reading fails, the copy keeps
  // drawing through the shared entries.
  if (s->DrawsThroughEntries() && s->RestoreBitmapsFromTextures()) {
    s->InitTextures();
    s->CreateTPageEntries();
  }
  NameAfterSlot(copy);
  return copy;
}

bool Sprite_Assign(int32_t destination, int32_t source) {
  const CSprite* from = Sprite_Data(source);
  if (!from || !SpriteTable.InRange(destination)) return false;
  CSprite* to = SpriteTable.GetOrCreate(destination);
  // Assigning a sprite to itself skips the copy and counts as success.
  if (to == from) return true;
  to->CopyFrom(from);
  NameAfterSlot(destination);
  return true;
}

// ---- Images downloaded into sprites and backgrounds ----

bool ImageDownload_IsURL(const char* name) {
  return name && (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0);
}

bool ImageDownload_Complete(const HTTP_REQ_CONTEXT* record, int32_t index, int32_t* map) {
  // The "status" value tells only whether bytes arrived, not whether the server agreed. A 404
  // answer with a body gives status 0 and http_status 404, and the function returns false.
  const bool arrived = !record->failed && !record->data.empty();
  const DSMapPair pairs[] = {
      {"filename", 0, record->url.c_str()},
      {"id", double(index), nullptr},
      {"http_status", double(record->httpStatus), nullptr},
      {"status", arrived ? 0.0 : -1.0, nullptr},
  };
  *map = DsMap_CreateFromPairs(int32_t(sizeof pairs / sizeof pairs[0]), pairs);
  return arrived && record->httpStatus == 200;
}

bool ImageDownload_KnownKind(const HTTP_REQ_CONTEXT* record) {
  const std::vector<uint8_t>& d = record->data;
  const auto starts = [&](std::initializer_list<uint8_t> bytes) {
    // The size test comes first, because std::equal would read past the end of a download shorter
    // than the signature.
    return d.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), d.begin());
  };
  // Four bytes are enough for GIF, as they are common to GIF87a and GIF89a.
  return starts({0xFF, 0xD8, 0xFF}) || starts({'G', 'I', 'F', '8'}) || starts({0x89, 'P', 'N', 'G'});
}
