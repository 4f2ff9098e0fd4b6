// The sprite table: one slot per sprite index (slots are only appended, never removed), the
// names, the name index, the "SPRT" chunk loader and the look-ups every other part uses.
#pragma once
#include <cstdint>

#include "bytes/Bytes_Reader.h"

class CInstance;
class CSprite;
class SpriteNameMap;
struct HTTP_REQ_CONTEXT;
struct SpriteInfo;

// Deletes every sprite and name and empties the table; the name index keeps its capacity. Called at
// the start of the chunk walk.
void Sprite_Init();
// "SPRT": fills the table. False for a damaged chunk (a record or an offset outside the file, or
// lying counts); the table is then left empty.
bool Sprite_Load(uint8_t* data, uint32_t size, const GameImage& image);
// Textures of the sprites that carry their own pixels (the "Init Graphics" step).
void Sprite_InitTextures();
// Frees every name, texture and sprite and both arrays (end of the game, release of the data).
void Sprite_Free();

int32_t Sprite_Number();
bool Sprite_Exists(int32_t index);
// "<undefined>" for a bad index or an empty slot.
const char* Sprite_Name(int32_t index);
int32_t Sprite_Find(const char* name);
CSprite* Sprite_Data(int32_t index);

// What the instance code reads of a sprite (false when the index names none).
bool Sprite_GetInfo(int32_t index, SpriteInfo* out);

// Appends a slot named "__newsprite%d" (its index) holding a new empty sprite; answers the index.
int32_t Sprite_AddNew();
int32_t Sprite_AddEmpty();

// ---- Sprites made at run time ----
// Loads an image file into a new slot; -1 (and the slot given up) when the file is missing or does
// not decode. File names go through the save-area rules. An "http://" or "https://" name is
// downloaded: the new slot's index comes back at once, its sprite stays empty until the answer
// arrives, and the Image Loaded event (Other 60) follows in every case.
int32_t Sprite_Add(const char* name, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xOrigin, int32_t yOrigin);
// Loads an image file into an existing slot; false (the sprite as it was) on failure. A URL is
// downloaded into the slot and answers false at once.
bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xOrigin, int32_t yOrigin);
// As Sprite_Add and Sprite_Replace keeping the image's own alpha.
int32_t Sprite_AddAlpha(const char* name, int32_t frames, bool precise, bool preload, int32_t xOrigin, int32_t yOrigin);
bool Sprite_ReplaceAlpha(int32_t index, const char* name, int32_t frames, bool precise, bool preload, int32_t xOrigin,
                         int32_t yOrigin);
// Empties a slot (its name leaves the name index); the index is never reused. False for a bad index
// or an empty slot.
bool Sprite_Delete(int32_t index);
// A new slot holding a copy with its own pixel copies; -1 for a bad index or an empty slot.
int32_t Sprite_Duplicate(int32_t index);
// Makes the destination a copy of the source; false for a bad index or an empty source.
bool Sprite_Assign(int32_t destination, int32_t source);

// The instance being drawn by its default drawing (or draw_self): skeleton sprites pose it. Null
// otherwise.
extern CInstance* const& Sprite_DrawInstance;
void Sprite_SetDrawInstance(CInstance* instance);

// ---- Images downloaded into sprites and backgrounds ----
bool ImageDownload_IsURL(const char* name);
// The Image Loaded map of a finished download into slot `index` ("filename", "id",
// "http_status", "status"): its index into *map. True when the answer is to be decoded (status
// 200 and bytes arrived).
bool ImageDownload_Complete(const HTTP_REQ_CONTEXT* record, int32_t index, int32_t* map);
// True for bytes that begin as a JPEG, GIF or PNG image: the kinds a download is decoded as.
bool ImageDownload_KnownKind(const HTTP_REQ_CONTEXT* record);
