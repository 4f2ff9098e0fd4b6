// File fonts: TrueType and OpenType faces opened with FreeType, whose glyphs are rendered on demand into
// a glyph cache, one texture page of equal cells reused first in, first out.
#pragma once
#include <cstdint>

class CFontTL;

// Starts FreeType (once; a later call finds it started): "Error while initialising FreeType %d\n"
// with the error code when it cannot, and file fonts then cannot be opened. Font_Init calls it.
void Font_StartFreeType();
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
