// Reading PNG images held in memory into 32-bit pixels: red, green, blue, alpha bytes, rows from the top,
// no gap between rows. Every image comes out with 8-bit samples (16-bit samples are narrowed, grey of
// fewer bits widened), so the block is always width x height x 4 bytes.
#pragma once
#include <cstdint>

struct TextureRecord;

// The texture global scale: 1 at start, a positive power of two set by texture_global_scale.
extern const int32_t& TextureGlobalScale;
void GR_Texture_SetGlobalScale(int32_t scale);

// Size of the PNG header without decoding: fills the record's packed size and format 6. On failure
// ("Not a PNG", damaged header, or a side too large for a texture record) the record is left unchanged.
bool getTextureInfo(TextureRecord* record);
// The same for plain data: width and height from the header.
bool PNG_ReadHeader(const uint8_t* data, int32_t length, int* width, int* height);

// Decodes a PNG into the one decoder state and answers its pixel block (owned by the state until
// FreePNGImage) with its size; with the scale flag the image is halved for the texture global scale.
// Null with width and height -1 on failure. A decode while an image is held releases the held image
// first, so the answer is always the image of the data given.
uint8_t* DecodePNGImage(const uint8_t* data, int32_t length, int* width, int* height, bool scale);
// Releases the decoder state; nothing when none is held.
void FreePNGImage();
// True while a decoded image is held.
bool PNG_ImageHeld();

// Box filter from a source image to a destination of at most its size; may run in place when the
// destination is at most half the source in each direction. Samples at the last row or column repeat it.
void HalfTextureRGBA(int destWidth, int destHeight, uint8_t* dest, int srcWidth, int srcHeight, const uint8_t* src);

// The largest width or height a decode accepts (8192 by default: the largest a texture record holds).
void PNG_SetSizeLimit(int limit);
int PNG_GetSizeLimit();
