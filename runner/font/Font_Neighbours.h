// Services of other areas that the font code calls: the FreeType file fonts with their glyph cache,
// and the alpha texture of a font that carries its own image. Until an owning area lands,
// Font_Neighbours.cpp gives each a weak interim definition that answers as a runner without file
// fonts would; the owner's ordinary definition replaces it at link time and the owner then deletes
// the interim one.
#pragma once
#include <cstdint>

class CFontTL;

// ---- File fonts (FreeType) ----
// Fills a cleared font from a TrueType or OpenType file; the interim definition prints
// "FreeType :: unable to find font file %s\n" and leaves the font without glyphs.
void Font_CreateFromFile(CFontTL* font, const char* fileName, int32_t size, bool bold, bool italic, int32_t first,
                         int32_t last);
// Makes glyph i of a file font resident in its glyph cache and stamps its cell with the frame.
void Font_MakeResident(CFontTL* font, int32_t glyphIndex);
void Font_CloseFace(CFontTL* font);
void Font_FreeGlyphCache(CFontTL* font);
