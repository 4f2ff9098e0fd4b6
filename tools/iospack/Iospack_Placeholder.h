// Placeholder art made at build time: a sprite frame drawn from a simple shape in one colour, with
// the collision mask taken from its covered pixels.
#pragma once
#include <cstdint>
#include <string>

#include "Iospack_Image.h"

namespace iospack {

// The shapes: "rect" (filled), "frame" (a 2-pixel outline), "circle" (the disc inside the box),
// "ring" (its 2-pixel edge), "triangle" (apex up, base on the bottom edge), "diamond".
bool IsPlaceholderShape(const std::string& shape);
// A width x height image of the shape in the colour (0xRRGGBB), opaque where covered and clear
// elsewhere. Throws std::runtime_error for an unknown shape or a size outside 1..4096.
Image RenderPlaceholder(const std::string& shape, int32_t width, int32_t height, uint32_t rgb);

}  // namespace iospack
