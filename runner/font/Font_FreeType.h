// File fonts: TrueType and OpenType faces opened with FreeType, whose glyphs are rendered on demand into
// a glyph cache, one texture page of equal cells reused first in, first out.
#pragma once
#include <cstdint>

class CFontTL;

// Clears the font and fills it from a font file of the save area (else the program folder): the name,
// size, style and range (first at least 0, last at most 255) are stored, every character the face maps
// gets a glyph, and the cache page becomes the font's texture. A missing or unreadable file, or a
// FreeType error, prints its console line and leaves the font without glyphs.
void Font_CreateFromFile(CFontTL* font, const char* fileName, int32_t size, bool bold, bool italic, int32_t first,
                         int32_t last);
// The same from a font file of the machine's own, at a full path the runner names (the desktop font
// of its windows), for the characters 32 to 255.
void Font_CreateFromSystemFile(CFontTL* font, const char* path, int32_t size);
// Makes glyph i of a file font resident in its cache (rendering it into the oldest cell when it is not)
// and stamps its cell with the current frame.
void Font_MakeResident(CFontTL* font, int32_t glyphIndex);
// Closes the face and drops the cache cells (the cache page is the font's texture, freed with it).
void Font_CloseFace(CFontTL* font);
void Font_FreeGlyphCache(CFontTL* font);

// The side of the square cache page for a padded cell: the first of 512, 1024, ... holding at least 20
// cells (0 when not even the largest texture does).
int32_t GlyphCache_PageSide(int32_t paddedCellWidth, int32_t paddedCellHeight);
// Cells of the cache of a font (0 for a font without a cache), and how many glyph renders it has made.
int32_t Font_CacheCellCount(const CFontTL* font);
int32_t Font_CacheRenders(const CFontTL* font);
