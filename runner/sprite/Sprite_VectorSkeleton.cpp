// Vector and skeleton sprites are not part of this runner: a payload is accepted and nothing of it is
// kept, so the sprite has no frames, no bounds of its own and draws nothing.
#include "sprite/Sprite_VectorSkeleton.h"

bool Sprite_LoadPayload(CSprite*) { return true; }
void Sprite_FreeVectorData(CSprite*) {}
void Sprite_FreeSkeleton(CSprite*) {}
void Sprite_VectorBounds(const CSprite*, tagKxRECT*) {}
void Sprite_VectorFrameBounds(const CSprite*, int32_t, tagKxRECT*) {}
void Sprite_DrawVectorFrame(CSprite*, int32_t, float, float, float, float, float, float, float, uint32_t, float) {}
void Sprite_DrawTiledVector(CSprite*, int32_t, float, float, float, float, bool, bool, float, float, float, float,
                            uint32_t, float) {}
void Sprite_DrawSkeleton(CSprite*, int32_t, float, float, float, float, float, uint32_t, float) {}
