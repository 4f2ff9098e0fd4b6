// Weak interim definitions of the services declared in Sprite_Neighbours.h.
#include "sprite/Sprite_Neighbours.h"

#define NEIGHBOUR __attribute__((weak))

NEIGHBOUR bool Sprite_LoadPayload(CSprite*) { return true; }
NEIGHBOUR void Sprite_FreeVectorData(CSprite*) {}
NEIGHBOUR void Sprite_FreeSkeleton(CSprite*) {}
NEIGHBOUR void Sprite_VectorBounds(const CSprite*, tagKxRECT*) {}
NEIGHBOUR void Sprite_VectorFrameBounds(const CSprite*, int32_t, tagKxRECT*) {}
NEIGHBOUR int32_t GR_Texture_Create_From_Bitmap32(const CBitmap32*) { return -1; }
NEIGHBOUR void GR_Texture_Free(int32_t) {}
NEIGHBOUR CBitmap32* GR_TPage_Read_Bitmap(const KxTPageEntry*) { return nullptr; }
NEIGHBOUR int32_t GR_Texture_Create_From_Record(TextureRecord*, int32_t, int32_t) { return -1; }
NEIGHBOUR void GR_Draw_Set_Colour(uint32_t) {}
NEIGHBOUR void GR_Draw_Set_Alpha(float) {}
