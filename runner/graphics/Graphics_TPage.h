// Texture pages and textured drawing. The texture-page table's index is the texture id by which
// sprites, backgrounds, fonts, surfaces and the game data's page entries name a texture; each page
// owns a texture record of the texture manager. Two families of drawing operations turn requests into
// 24-byte vertices in the vertex batch: GR_Texture_Draw* take a texture id and draw the whole page or
// a rectangle of it, GR_TPage_Draw* take a page entry (a frame packed onto a page, possibly cropped)
// and map frame coordinates onto the page. None of them culls.
//
// The "TPAG" chunk as the runner reads it (the authoring library writes it so): a 32-bit count N, then
// N 32-bit absolute file offsets, each naming one entry inside the chunk; an entry is eleven signed
// 16-bit little-endian fields (KxTPageEntry below, 22 bytes), the writer pads each to 4 bytes. The
// eleventh field holds an index into the "TXTR" list in the file; loading the texture chunk replaces
// it with the texture id made for that texture. Sprites, backgrounds and fonts name their frames by
// the file offset of an entry of this chunk.
#pragma once
#include <cstddef>
#include <cstdint>

#include "bytes/Bytes_ChunkFormat.h"

struct TextureRecord;

// A texture-page entry. The entries of the game data are used where they lie in the loaded file
// (which has no alignment guarantee), so the record is packed; run-time resources make their own.
struct __attribute__((packed)) KxTPageEntry {
  int16_t x, y, width, height;      // the image's rectangle on its page
  int16_t xOffset, yOffset;         // where the cropped image lies in the full frame
  int16_t cropWidth, cropHeight;    // size of the cropped image in frame pixels
  int16_t frameWidth, frameHeight;  // size of the full frame
  int16_t texturePage;              // texture id of the page
};
static_assert(sizeof(KxTPageEntry) == record::kTexturePageEntrySize, "the file layout of a texture-page entry");
static_assert(offsetof(KxTPageEntry, texturePage) == record::kTexturePageEntryPageOffset,
              "the file layout of a texture-page entry");

struct TexturePage {
  TextureRecord* texture;  // owned; null when the texture manager made no record
  int16_t width, height;   // the image held by the page
  float texelWidth;        // 1 / width of the underlying texture in texels
  float texelHeight;
  bool inUse;
  uint8_t* ownedData;  // a copy of an encoded image the record reads from (null for file data)
};

// ---- Texture values of scripts ----
// Scripts hold a texture as a texture id (0..16383) or, for a page entry, as a handle: the entry's
// kind in bits 24 and up and its index below. A handle never carries an address and is validated on
// the way back: an entry of the game data names an entry of the kept "TPAG" chunk by its index; a
// run-time entry names a live slot of the run-time entry table.
constexpr int64_t kTextureValueEntryThreshold = 0x4000;  // larger values are entry handles
constexpr int32_t kTPageHandleKindShift = 24;
constexpr int32_t kTPageFileEntryKind = 2;
constexpr int32_t kTPageRuntimeEntryKind = 3;
// The handle of an entry (-1 for null or an entry that is neither in the data file's chunk nor a
// live run-time entry).
int32_t TPageEntry_Handle(const KxTPageEntry* entry);
// The entry a handle names, or null.
KxTPageEntry* TPageEntry_FromHandle(int64_t handle);
// The entry of the kept "TPAG" chunk at a file offset (as sprites, backgrounds and fonts give it);
// null unless a whole entry lies inside the chunk there.
KxTPageEntry* TPageEntry_FromFileOffset(uint32_t offset);
// Run-time entries (sprites and backgrounds made by scripts): zeroed, owned by the table until freed.
KxTPageEntry* TPageEntry_Create();
void TPageEntry_Free(KxTPageEntry* entry);
void TPageEntry_FreeAll();

// ---- The table ----
int32_t GR_Texture_Find_Free_Slot();
// Raw RGBA when size == width x height x 4 (a power-of-two texture), else an encoded image (PNG,
// "RAW ", PVR) of which the page keeps a copy.
int32_t GR_Texture_Create_From_Pixels(int32_t width, int32_t height, const uint8_t* data, uint32_t size);
// The game data's texture blobs: sized by the image's own header; the data is the loaded file's and
// is not copied. -1 when no record can be made from it.
int32_t GR_Texture_Create_From_File_Data(const uint8_t* data, uint32_t size, int32_t ignored, bool flag);
int32_t GR_Texture_Create_From_Data(const uint8_t* data, uint32_t size);
// The texture chunk's creator (installed by graphics start-up).
int32_t GR_Texture_Loader_Creator(const uint8_t* data, uint32_t length, bool flag);
// Format kind 1 and 2: formats 12 and 13; any other kind 32-bit RGBA.
int32_t GR_Texture_Create_Empty(int32_t width, int32_t height, bool renderTarget, bool depth, int32_t formatKind);
int32_t GR_Texture_Create_From_Record(TextureRecord* record, int32_t width, int32_t height);
// White pixels carrying an 8-bit alpha map; -1 when the upload fails or a side is out of range.
int32_t GR_Texture_Create_From_Alpha(int32_t width, int32_t height, const uint8_t* alpha);
void GR_Texture_Free(int32_t id);
// An empty 32-bit render target of width x height made again in place of the page `id`: where freeing
// it and making one of that size (GR_Texture_Create_Empty) would give a texture of the same size at
// the same id, its texture stays and is cleared as a new one starts; false (nothing done) otherwise.
bool GR_Texture_Renew_Target(int32_t id, int32_t width, int32_t height);
bool GR_Texture_Exists(int32_t id);
TextureRecord* GR_Texture_Get_Record(int32_t id);
// The page of an id in use, or null.
TexturePage* GR_Texture_Get_Page(int32_t id);
int32_t GR_Texture_Count();
float GR_Texture_Get_UV_Width(int32_t id);
float GR_Texture_Get_UV_Height(int32_t id);
// Makes a texture resident (its GL texture made from the kept pixels now rather than at its first use).
void GR_Texture_Preload(int32_t id);
// Preloads a texture, or lets its GL texture go (its pixels stay, and it is made again at its next use).
void GR_Texture_SetResident(int32_t id, bool resident);
void GR_Texture_Set_Priority(int32_t id, int32_t priority);
void GR_Texture_Bind(int32_t id);
bool GR_Texture_Upload_Bitmap(int32_t id, const uint8_t* pixels);
// Frees every entry and the array without touching the records (graphics start-up).
void GR_Texture_Reset_Table();
// Frees every used page's record, then the table, then every surface record.
void GR_Texture_Free_All();
// The texture pages' part of the engine shutdown at program end: GR_Texture_Free_All.
void GR_Texture_Shutdown();
// Drops the OpenGL objects of every texture record (made again at their next bind).
void GR_Texture_Flush_All();

// The corner-id switch (shader_enable_corner_id), off at start: while it is on, the quads of whole
// textures, page entries and glyphs carry their corner in the low bits of red and blue.
extern bool CornerIdEnabled;

// ---- Drawing ----
// True when something was queued or nothing needed drawing; false for an invalid id, a page not in
// use or a null entry. Colours are engine colours, alpha 0..1, angles radians counter-clockwise.
bool GR_Texture_Draw_Simple(int32_t id, float x, float y);
bool GR_TPage_Draw_Simple(KxTPageEntry* entry, float x, float y);
bool GR_TPage_Draw_Pos(KxTPageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                       float y4, uint32_t colour, float alpha);
bool GR_Texture_Draw_Stretched_Colour(int32_t id, float x, float y, float width, float height, uint32_t colour,
                                      float alpha);
bool GR_Texture_Draw(int32_t id, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                     float angle, uint32_t colour, float alpha);
bool GR_TPage_Draw(KxTPageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                   float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_Part(int32_t id, float left, float top, float width, float height, float x, float y, float xScale,
                          float yScale, float angle, uint32_t colour, float alpha);
bool GR_TPage_Draw_Part(KxTPageEntry* entry, float left, float top, float width, float height, float x, float y,
                        float xScale, float yScale, float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_General(int32_t id, float left, float top, float width, float height, float x, float y,
                             float xScale, float yScale, float angle, uint32_t colourTopLeft, uint32_t colourTopRight,
                             uint32_t colourBottomRight, uint32_t colourBottomLeft, float alpha);
bool GR_TPage_Draw_General(KxTPageEntry* entry, float left, float top, float width, float height, float x, float y,
                           float xScale, float yScale, float angle, uint32_t colourTopLeft, uint32_t colourTopRight,
                           uint32_t colourBottomRight, uint32_t colourBottomLeft, float alpha);
bool GR_Texture_Draw_Tiled(int32_t id, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                           bool tileHorizontally, bool tileVertically, int32_t viewLeft, int32_t viewTop,
                           int32_t viewWidth, int32_t viewHeight, uint32_t colour, float alpha);
bool GR_TPage_Draw_Tiled(KxTPageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xScale,
                         float yScale, bool tileHorizontally, bool tileVertically, int32_t viewLeft, int32_t viewTop,
                         int32_t viewWidth, int32_t viewHeight, uint32_t colour, float alpha);
// One quad of a texture record with full 32-bit vertex colours (the copy between surfaces).
bool GR_Texture_Draw_Quad(TextureRecord* texture, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                          float y4, float leftU, float topV, float rightU, float bottomV, uint32_t colour1,
                          uint32_t colour2, uint32_t colour3, uint32_t colour4);
