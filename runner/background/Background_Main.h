// The background table: one slot per background index (slots are appended, never reused), the
// names, the "BGND" chunk loader and the table operations of the background builtins.
#pragma once
#include <cstdint>

#include "bytes/Bytes_Reader.h"

class CBackground;

// Deletes every background and empties the table (start of the chunk walk).
void Background_Init();
// "BGND": fills the table. False for a damaged chunk (the table is then left empty).
bool Background_Load(uint8_t* data, uint32_t size, const GameImage& image);
void Background_InitTextures();
// Releases every name, background and both arrays (end of the game, release of the data).
void Background_End();

int32_t Background_Number();
bool Background_Exists(int32_t index);
CBackground* Background_Data(int32_t index);
// The background's size in pixels, as the instance code reads it; false when the index names none.
bool Background_Size(int32_t index, int32_t* width, int32_t* height);
const char* Background_Name(int32_t index);
// The lowest index holding a background whose name equals the text exactly; −1 when none.
int32_t Background_Find(const char* name);

// Appends a slot named "__newbackground%d" holding an empty background; answers its index.
int32_t Background_AddEmpty();
void Background_AddSlot();
// False for a bad index or an empty slot; otherwise the slot becomes empty for good.
bool Background_Delete(int32_t index);
// A new slot holding a copy of a background that owns its pixels; −1 for a bad or empty source.
int32_t Background_Duplicate(int32_t index);
// The destination (made when its slot is empty) becomes a copy of the source; false for a bad
// index or an empty source.
bool Background_Assign(int32_t destination, int32_t source);

// ---- Backgrounds from image files (save area first, then the program folder) or URLs ----
// A new slot, given up again when the file is missing or does not decode (-1). An "http://" or
// "https://" name is downloaded: the new slot's index comes back at once, its background stays
// empty until the answer arrives, and the Image Loaded event (Other 60) follows in every case.
int32_t Background_Add(const char* name, bool transparent, bool smooth, bool preload);
// The same for files only, keeping the image's alpha.
int32_t Background_AddAlpha(const char* name, bool preload);
// False for a bad index or a file that is missing or does not decode; a failed replace keeps the
// background's bitmap and texture as they were. A URL is downloaded into the slot and answers false
// at once.
bool Background_Replace(int32_t index, const char* name, bool transparent, bool smooth, bool preload);
bool Background_ReplaceAlpha(int32_t index, const char* name, bool preload);
