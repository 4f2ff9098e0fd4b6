// Services of other areas that the sprite, background and font code calls: the vector and skeleton
// payloads of sprites, and the textures of run-time images. Until an owning area lands,
// Sprite_Neighbours.cpp gives each a weak interim definition that answers as a runner without that
// service would (no vector or skeleton data, no texture); the owner's ordinary definition replaces
// it at link time and the owner then deletes the interim one.
#pragma once
#include <cstdint>

class CSprite;
struct tagKxRECT;

// ---- Vector and skeleton sprites ----
// Reads the payload of a kind-1 or kind-2 record (sprite->payload, sprite->payloadSize) into the
// sprite: the vector timeline (which also sets numFrames) or the skeleton. False for a damaged
// payload. The interim definition keeps no data: the sprite has no frames to draw.
bool Sprite_LoadPayload(CSprite* sprite);
void Sprite_FreeVectorData(CSprite* sprite);
void Sprite_FreeSkeleton(CSprite* sprite);
// The timeline's bounds, truncated to integers (unchanged without a timeline).
void Sprite_VectorBounds(const CSprite* sprite, tagKxRECT* box);
void Sprite_VectorFrameBounds(const CSprite* sprite, int32_t frame, tagKxRECT* box);

// ---- Textures of run-time images (texture pages) ----
class CBitmap32;
struct KxTPageEntry;
// A texture made from a bitmap's pixels; −1 for no bitmap (or no texture support).
int32_t GR_Texture_Create_From_Bitmap32(const CBitmap32* bitmap);
// Releases a texture; nothing for an invalid id.
void GR_Texture_Free(int32_t textureId);
// A new bitmap of the pixels of an entry's image on its page; null when they cannot be read.
CBitmap32* GR_TPage_Read_Bitmap(const KxTPageEntry* entry);
struct TextureRecord;
// A texture page for an existing texture record of a size; its id, −1 when none can be made.
int32_t GR_Texture_Create_From_Record(TextureRecord* record, int32_t width, int32_t height);

// ---- Draw colour ----
void GR_Draw_Set_Colour(uint32_t colour);
void GR_Draw_Set_Alpha(float alpha);
