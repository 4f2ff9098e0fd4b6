// Vector and skeleton sprites: their payloads and their drawing (Sprite_Vector*.cpp and
// Sprite_Skeleton*.cpp).
#pragma once
#include <cstdint>

class CSprite;
struct tagKxRECT;

// ---- Vector and skeleton sprites ----
// Reads the payload of a kind-1 or kind-2 record (sprite->payload, sprite->payloadSize) into the
// sprite: the vector timeline (which also sets numFrames) or the skeleton. False, after a console
// line, for a damaged payload.
bool Sprite_LoadPayload(CSprite* sprite);
void Sprite_FreeVectorData(CSprite* sprite);
void Sprite_FreeSkeleton(CSprite* sprite);
// The timeline's bounds, truncated to integers (unchanged without a timeline).
void Sprite_VectorBounds(const CSprite* sprite, tagKxRECT* box);
void Sprite_VectorFrameBounds(const CSprite* sprite, int32_t frame, tagKxRECT* box);
// Drawing a vector frame (origin as floats, angle in degrees) and tiling one; drawing a skeleton's
// pose for the instance being drawn.
void Sprite_DrawVectorFrame(CSprite* sprite, int32_t frame, float xOrigin, float yOrigin, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colour, float alpha);
void Sprite_DrawTiledVector(CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale, bool htiled,
                            bool vtiled, float areaX, float areaY, float areaWidth, float areaHeight, uint32_t colour,
                            float alpha);
void Sprite_DrawSkeleton(CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha);
