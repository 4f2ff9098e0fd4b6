// The payload of a kind-1 or kind-2 record handed to its loader. Skeleton sprites are not part of
// this runner yet: their payload is accepted and nothing of it is kept, so such a sprite draws nothing.
#include "sprite/Sprite_VectorSkeleton.h"

#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Vector.h"

bool Sprite_LoadPayload(CSprite* sprite) {
  if (sprite->kind == SPRITE_KIND_VECTOR)
    return Sprite_LoadVectorData(sprite, sprite->payload, sprite->payloadSize, sprite->xOrigin, sprite->yOrigin);
  return true;
}
void Sprite_FreeSkeleton(CSprite*) {}
void Sprite_DrawSkeleton(CSprite*, int32_t, float, float, float, float, float, uint32_t, float) {}
