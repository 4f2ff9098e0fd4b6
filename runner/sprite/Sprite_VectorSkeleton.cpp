// The payload of a kind-1 or kind-2 record handed to its loader.
#include "sprite/Sprite_VectorSkeleton.h"

#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Skeleton.h"
#include "sprite/Sprite_Vector.h"

bool Sprite_LoadPayload(CSprite* sprite) {
  if (sprite->kind == SPRITE_KIND_VECTOR)
    return Sprite_LoadVectorData(sprite, sprite->payload, sprite->payloadSize, sprite->xOrigin, sprite->yOrigin);
  if (sprite->kind == SPRITE_KIND_SKELETON_DATA)
    return Sprite_LoadSkeletonPayload(sprite, sprite->payload, sprite->payloadSize);
  return true;
}
