// Decoders of whole JPEG and GIF files held in memory. Each answers a new block of
// width x height 32-bit pixels (bytes red, green, blue, alpha; rows from the top) allocated through the
// memory manager, which the caller frees with MEM_FREE, or null when the data cannot be decoded. Sides
// above the decoders' size limit (PNG_GetSizeLimit) are refused before any pixel block is allocated,
// and so is an image whose compressed data is too short to hold its pixels; data that ends before
// the image's pixels do refuses the image.
#pragma once
#include <cstdint>

// Grey, RGB and four-component JPEG files; null for a damaged or truncated file.
uint8_t* JPEG_Decode(const uint8_t* data, int32_t length, int* width, int* height);
// The first image of a GIF file on its logical screen, with the transparent index of the last
// graphic-control extension before it; the screen outside that image stays transparent. Null for a
// damaged or truncated file, a frame outside the screen, or a file without any colour map.
uint8_t* GIF_Decode(const uint8_t* data, int32_t length, int* width, int* height);

// True when the data starts with the signature of the format.
bool JPEG_IsJPEG(const uint8_t* data, int32_t length);

// Decodes an image file by its first bytes: FF D8 FF as JPEG, "GIF8" as GIF, anything else (and a
// JPEG or GIF that does not decode) as PNG at full size. The block is the caller's (MEM_FREE); null
// when nothing decodes.
uint8_t* Image_Decode(const uint8_t* data, int32_t length, int* width, int* height);
