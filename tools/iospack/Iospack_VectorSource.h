// Vector art sources (".vector" files in content/): shapes drawn from polygons and circles with
// solid, gradient and outline styles, and frames that place them. The tool tessellates every shape
// into triangles with their anti-aliasing fringes and writes the vector block of a kind-1 sprite.
//
// The text, one statement a line ('#' starts a comment), coordinates in pixels:
//   version <4|5|6>                       the block's version (6 when left out)
//   shape <name>                          starts a shape; the lines that follow add its parts:
//     solid <colour> <outline>            a filled polygon or circle
//     linear <colour>@<ratio> ... <outline>  a gradient across the outline's width (left to right)
//     radial <colour>@<ratio> ... <outline>  a gradient out from the outline's centre
//     line <colour> <width> <outline>     a closed stroke along the outline
//   frame                                 starts a frame; its lines place shapes:
//     place <shape> [depth=<n>] [clip=<n>] [x=] [y=] [xscale=] [yscale=] [angle=]
//                   [mul=<r,g,b,a>] [add=<r,g,b,a>]
// <outline> is `polygon x,y x,y x,y ...` (a simple polygon, either winding) or `circle x,y r`.
// Colours are RRGGBBAA in hex; ratios 0-255; angles in degrees, counter-clockwise on the screen;
// multiply terms are 256 for "unchanged" (the default), add terms 0-255 (0 by default). Depths
// default to the place's position in the frame (1, 2, ...); a clip masks the places that follow up
// to its clip depth.
#pragma once
#include <string>

#include "Iospack_Vector.h"

namespace iospack {

// The art a source text describes. `name` names the text in messages. Throws std::runtime_error
// naming the line for a statement that does not read, a shape that is not simple, or a place of a
// shape that does not exist.
VectorArt ReadVectorSource(const std::string& text, const std::string& name);

// The bounds of the art (min x, max x, min y, max y) in pixels.
std::array<float, 4> VectorArtPixelBounds(const VectorArt& art);

}  // namespace iospack
