// The sprite table: one slot per sprite index (slots are only appended, never removed), the
// names, the name index, the "SPRT" chunk loader and the look-ups every other part uses.
#pragma once
#include <cstdint>

#include "run/Run_ChunkReader.h"

class CInstance;
class CSprite;
class SpriteNameMap;

// Deletes every sprite and name and empties the table; the name index keeps its capacity. Installs
// the sprite services of the instance code and its pixel tests. Called at the start of the chunk walk.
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

// Appends a slot named "__newsprite%d" (its index) holding a new empty sprite; answers the index.
int32_t Sprite_AddNew();

// The instance being drawn by its default drawing (or draw_self): skeleton sprites pose it. Null
// otherwise.
extern CInstance* Sprite_DrawInstance;

// The name index (tests read its counts).
SpriteNameMap& Sprite_NameIndex();
