// The background table and the "BGND" chunk.
#include "background/Background_Main.h"

#include <cstdio>
#include <cstring>

#include "background/Background_Class.h"
#include "buffer/Buffer_SaveArea.h"
#include "base/RValue.h"
#include "buffer/Buffer_Http.h"
#include "graphics/Graphics_Bitmap32.h"
#include "graphics/Graphics_TPage.h"
#include "platform/Platform_Console.h"
#include "sprite/Sprite_Main.h"
#include "support/Support_ResourceTable.h"

namespace {

// Keeps the backgrounds in one table and reaches them by index, so a caller must expect null for
// an index that holds none. Chunk records, empty slots, duplicates and image files all end up in
// this table. Files load at once, while a URL only starts a request whose callback fills the slot
// later. The table object itself is never destroyed, so its contents are released through
// Background_End and not by a static destructor at exit.
ResourceTable<CBackground>& g_backgrounds = *new ResourceTable<CBackground>();

}  // namespace

// On false the two outputs are left unwritten.
bool Background_Size(int32_t index, int32_t* width, int32_t* height) {
  const CBackground* b = Background_Data(index);
  if (!b) return false;
  *width = b->width;
  *height = b->height;
  return true;
}

namespace {

int32_t Append(CBackground* background) { return g_backgrounds.AddNumbered(background, "__newbackground%d"); }

}  // namespace

void Background_Init() { g_backgrounds.Clear(); }

bool Background_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  return g_backgrounds.LoadNamedRecords(
      r, n, [](CBackground& b, ChunkReader& record, int32_t) { return b.LoadFromChunk(record); });
}

// Makes textures for backgrounds that own a bitmap. One that has only a page entry stays at
// texture −1 and is drawn through the entry.
void Background_InitTextures() {
  for (auto background : g_backgrounds) background.item->InitTexture();
}

void Background_End() { g_backgrounds.Clear(); }

int32_t Background_Number() { return g_backgrounds.Count(); }

bool Background_Exists(int32_t index) { return Background_Data(index) != nullptr; }

CBackground* Background_Data(int32_t index) { return g_backgrounds.Get(index); }

const char* Background_Name(int32_t index) { return g_backgrounds.Name(index); }

int32_t Background_Find(const char* name) { return g_backgrounds.Find(name); }

int32_t Background_AddEmpty() { return Append(new CBackground()); }

void Background_AddSlot() { Background_AddEmpty(); }

bool Background_Delete(int32_t index) { return g_backgrounds.Delete(index); }

// Assign copies the page entry or the bitmap, then MakeBitmapFromPage turns an entry into pixels;
// it does nothing when a bitmap was already copied.
int32_t Background_Duplicate(int32_t index) {
  const CBackground* source = Background_Data(index);
  if (!source) return -1;
  auto* copy = new CBackground();
  copy->Assign(*source);
  // A copy owns its pixels, cut from the page, so the alpha and save builtins can change it.
  copy->MakeBitmapFromPage();
  return Append(copy);
}

bool Background_Assign(int32_t destination, int32_t source) {
  const CBackground* s = Background_Data(source);
  // Both ends are checked before GetOrCreate, so a bad source leaves an empty destination slot
  // empty.
  if (!s || !g_backgrounds.InRange(destination)) return false;
  g_backgrounds.GetOrCreate(destination)->Assign(*s);
  return true;
}

namespace {

// What a download into a background slot needs when its answer arrives.
struct BackgroundRequest {
  // The slot is kept by index, not by pointer, because the background may be deleted before the
  // answer arrives.
  int32_t index;
  bool transparent, smooth, preload;
};

// Looks the background up again when the answer comes, and leaves the slot alone if the download
// failed or the background is gone. The same event is returned on every path, so the game hears of
// failures too.
int32_t Background_OnImageLoaded(HTTP_REQ_CONTEXT* record, void* user, int32_t* map) {
  const auto* q = static_cast<const BackgroundRequest*>(user);
  CBackground* b = nullptr;
  if (ImageDownload_Complete(record, q->index, map)) b = Background_Data(q->index);
  if (!b) return ev_async_image_loaded;
  if (!ImageDownload_KnownKind(record))
    DebugConsole->Output("Failed to decode background data in %s\n", record->url.c_str());
  else
    b->LoadFromData(record->data.data(), int32_t(record->data.size()), q->transparent, q->smooth, q->preload,
                    !q->transparent, record->url.c_str());
  return ev_async_image_loaded;
}

// Pairs with the new in Download; the cast back to the real type is needed for the delete.
void Background_OnRequestFreed(HTTP_REQ_CONTEXT* record) { delete static_cast<BackgroundRequest*>(record->userData); }

// The request is copied to the heap because the caller's is a temporary that ends long before the
// answer.
void Download(const char* url, const BackgroundRequest& request) {
  LoadSave_HttpGet(url, Background_OnImageLoaded, Background_OnRequestFreed, new BackgroundRequest(request));
}

int32_t AddFromFile(const char* name, bool transparent, bool smooth, bool preload, bool keepAlpha) {
  // Testing for the file first means a missing one never adds a slot.
  if (!name || LoadSave_ExistingPath(name).empty()) return -1;
  const int32_t index = Background_AddEmpty();
  if (g_backgrounds.Get(index)->LoadFromFile(name, transparent, smooth, preload, keepAlpha)) return index;
  // RemoveLast fits only because nothing was appended since Background_AddEmpty above.
  g_backgrounds.RemoveLast();  // the new slot is given up again
  return -1;
}

bool ReplaceFromFile(int32_t index, const char* name, bool transparent, bool smooth, bool preload, bool keepAlpha) {
  if (!g_backgrounds.InRange(index) || !name) return false;
  // Checked before GetOrCreate, so a missing file does not put a background into an empty slot.
  if (LoadSave_ExistingPath(name).empty()) return false;
  return g_backgrounds.GetOrCreate(index)->LoadFromFile(name, transparent, smooth, preload, keepAlpha);
}

}  // namespace

int32_t Background_Add(const char* name, bool transparent, bool smooth, bool preload) {
  if (ImageDownload_IsURL(name)) {
    const int32_t index = Background_AddEmpty();
    Download(name, {index, transparent, smooth, preload});
    return index;
  }
  // The last argument is keepAlpha: the image's own alpha is kept only when no transparent colour
  // is asked for.
  return AddFromFile(name, transparent, smooth, preload, !transparent);
}

int32_t Background_AddAlpha(const char* name, bool preload) {
  if (ImageDownload_IsURL(name)) return -1;
  // Here both transparent and keepAlpha are true, so the bottom-left colour is removed and the
  // image's alpha stays as well.
  return AddFromFile(name, true, false, preload, true);
}

bool Background_Replace(int32_t index, const char* name, bool transparent, bool smooth, bool preload) {
  if (ImageDownload_IsURL(name) && g_backgrounds.InRange(index)) {
    // Fills an empty slot now; otherwise the callback would find no background there and drop the
    // image. A URL with a bad index skips this block and is refused by ReplaceFromFile.
    g_backgrounds.GetOrCreate(index);
    Download(name, {index, transparent, smooth, preload});
    return false;
  }
  return ReplaceFromFile(index, name, transparent, smooth, preload, !transparent);
}

bool Background_ReplaceAlpha(int32_t index, const char* name, bool preload) {
  if (ImageDownload_IsURL(name)) return false;
  return ReplaceFromFile(index, name, true, false, preload, true);
}
