// Measuring and drawing one line of text with a font: glyph quads straight into the vertex batch
// for bitmap, file and built-in fonts, sprite frames for sprite fonts.
#include "font/Font_Class.h"

int32_t CFontTL::TextWidth(const uint16_t* text) {
  int32_t width = 0;
  for (const uint16_t* p = text; p && *p; ++p)
    if (const FontGlyph* g = GetGlyph(*p)) width += g->shift;
  return width;
}
