// Weak interim definitions of the services declared in Font_Neighbours.h.
#include "font/Font_Neighbours.h"

#include "platform/Platform_Console.h"

// Each weak body leaves its font argument untouched, so a caller gets the font back exactly as it
// was passed; the only visible effect is one console line.
#define NEIGHBOUR __attribute__((weak))

NEIGHBOUR void Font_CreateFromFile(CFontTL*, const char* fileName, int32_t, bool, bool, int32_t, int32_t) {
  DebugConsole->Output("FreeType :: unable to find font file %s\n", fileName ? fileName : "");
}
NEIGHBOUR void Font_MakeResident(CFontTL*, int32_t) {}
NEIGHBOUR void Font_CloseFace(CFontTL*) {}
NEIGHBOUR void Font_FreeGlyphCache(CFontTL*) {}
