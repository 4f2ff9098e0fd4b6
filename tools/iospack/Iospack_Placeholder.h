// Placeholder art made at build time: a sprite frame drawn from a simple shape in one colour, with
// the collision mask taken from its covered pixels.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Iospack_Image.h"

namespace iospack {

// The shapes: "rect" (filled), "frame" (a 2-pixel outline), "circle" (the disc inside the box),
// "ring" (its 2-pixel edge), "triangle" (apex up, base on the bottom edge), "diamond".
bool IsPlaceholderShape(const std::string& shape);
// A width x height image of the shape in the colour (0xRRGGBB), opaque where covered and clear
// elsewhere. Throws std::runtime_error for an unknown shape or a size outside 1..4096.
Image RenderPlaceholder(const std::string& shape, int32_t width, int32_t height, uint32_t rgb);

// A square grid of `cells` x `cells` cells, `pitch` pixels from wall to wall, its walls `line`
// pixels wide (the picture is cells x pitch + line pixels a side). Each wall between two cells, and
// each outer wall, has a door of `door` pixels in its middle, except the walls of the closed cells.
struct GridShape {
  int32_t cells = 1, pitch = 32, line = 2, door = 0;
  std::vector<std::pair<int32_t, int32_t>> closed;  // (column, row) of the cells without doors
};
// The grid in the colour (0xRRGGBB), opaque on the walls. Throws std::runtime_error for a grid that
// does not fit 1..4096 pixels, a line or door that does not fit the pitch, or a closed cell outside.
Image RenderGrid(const GridShape& grid, uint32_t rgb);

}  // namespace iospack
