// The font table: slots of fonts from the "FONT" chunk and those added at run time (file and
// sprite fonts, named "__newfont%d"), the sprite-font character map, and the table operations of
// the font builtins.
#pragma once
#include <cstdint>

#include "bytes/Bytes_Reader.h"

class CFontTL;

void Font_Init();
// "FONT": fills the table and keeps the character map (the last 512 bytes of the chunk). False
// for a damaged chunk (the table is then left empty).
bool Font_Load(uint8_t* data, uint32_t size, const GameImage& image);
void Font_InitTextures();
void Font_End();

int32_t Font_Number();
bool Font_Exists(int32_t index);
CFontTL* Font_Data(int32_t index);
const char* Font_Name(int32_t index);
int32_t Font_Find(const char* name);
// The character of a map position (0 .. 255) of the sprite-font map; 0 outside it or without one.
uint16_t Font_MapCharacter(int32_t position);

int32_t Font_Add(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, bool proportional, int32_t separation);
bool Font_Replace(int32_t index, const char* fileName, int32_t size, bool bold, bool italic, int32_t first,
                  int32_t last);
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characters, bool proportional,
                           int32_t separation);
bool Font_Delete(int32_t index);
