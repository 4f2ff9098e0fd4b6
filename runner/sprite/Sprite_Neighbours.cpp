// Weak interim definitions of the services declared in Sprite_Neighbours.h.
#include "sprite/Sprite_Neighbours.h"

// Supplies do-nothing bodies under a weak attribute, so the program links without these services
// and an ordinary definition takes precedence without a clash.
#define NEIGHBOUR __attribute__((weak))

// Answers true because false would report a damaged payload.
NEIGHBOUR bool Sprite_LoadPayload(CSprite*) { return true; }
NEIGHBOUR void Sprite_FreeVectorData(CSprite*) {}
NEIGHBOUR void Sprite_FreeSkeleton(CSprite*) {}
// The box is left as passed, so callers must fill it beforehand.
NEIGHBOUR void Sprite_VectorBounds(const CSprite*, tagKxRECT*) {}
NEIGHBOUR void Sprite_VectorFrameBounds(const CSprite*, int32_t, tagKxRECT*) {}
NEIGHBOUR void Sprite_DrawVectorFrame(CSprite*, int32_t, float, float, float, float, float, float, float, uint32_t,
                                      float) {}
NEIGHBOUR void Sprite_DrawTiledVector(CSprite*, int32_t, float, float, float, float, bool, bool, float, float, float,
                                      float, uint32_t, float) {}
NEIGHBOUR void Sprite_DrawSkeleton(CSprite*, int32_t, float, float, float, float, float, uint32_t, float) {}
