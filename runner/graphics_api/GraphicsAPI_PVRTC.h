// Software decoding of PVRTC-compressed images (4 and 2 bits per pixel) for the OpenGL back end, which
// cannot sample them, and the upload of images in the legacy PVR container.
#pragma once
#include <cstddef>
#include <cstdint>

// Bytes of compressed data an image of the size needs; 0 when the sides are not powers of two from 1
// to 8192.
size_t PVRTC_DataSize(bool twoBit, int width, int height);
// Fills width x height pixels (bytes red, green, blue, alpha) of output from the compressed blocks.
// False, with the output untouched, when length is below PVRTC_DataSize.
bool PVRTC_Decode(const uint8_t* data, size_t length, bool twoBit, int width, int height, uint8_t* output);
// Decodes a PVR container (a header of at least 52 bytes whose first word is its size, tag "PVR!" at
// byte 44; the image follows the header) and uploads it to the bound texture
// as RGBA bytes; false for a damaged header, sizes that are not powers of two, or short data.
bool UploadPVRTextureM(const uint8_t* data, uint32_t size);
