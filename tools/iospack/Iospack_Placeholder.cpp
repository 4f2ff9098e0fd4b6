// Draws the placeholder shapes pixel by pixel (a pixel is covered when its centre is inside).
#include "Iospack_Placeholder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace iospack {
namespace {

// Inside the ellipse of the box, shrunk by `inset` pixels.
bool InEllipse(double px, double py, double w, double h, double inset) {
  const double rx = w / 2 - inset, ry = h / 2 - inset;
  if (rx <= 0 || ry <= 0) return false;
  const double dx = (px - w / 2) / rx, dy = (py - h / 2) / ry;
  return dx * dx + dy * dy <= 1.0;
}

// Inside the triangle with its apex at the top centre and its base on the bottom edge.
bool InTriangle(double px, double py, double w, double h) {
  const double half = (w / 2) * (py / h);  // half width of the row
  return std::fabs(px - w / 2) <= half;
}

bool Covered(const std::string& shape, double px, double py, double w, double h) {
  if (shape == "rect") return true;
  if (shape == "frame") return px < 2 || py < 2 || px > w - 2 || py > h - 2;
  if (shape == "circle") return InEllipse(px, py, w, h, 0);
  if (shape == "ring") return InEllipse(px, py, w, h, 0) && !InEllipse(px, py, w, h, 2);
  if (shape == "triangle") return InTriangle(px, py, w, h);
  if (shape == "diamond") return std::fabs(px - w / 2) / (w / 2) + std::fabs(py - h / 2) / (h / 2) <= 1.0;
  // Two bands 5 pixels wide through the centre, one across and one down.
  if (shape == "cross") return std::fabs(px - w / 2) <= 2.5 || std::fabs(py - h / 2) <= 2.5;
  return false;
}

}  // namespace

bool IsPlaceholderShape(const std::string& shape) {
  for (const char* s : {"rect", "frame", "circle", "ring", "triangle", "diamond", "cross"})
    if (shape == s) return true;
  return false;
}

Image RenderPlaceholder(const std::string& shape, int32_t width, int32_t height, uint32_t rgb) {
  if (!IsPlaceholderShape(shape)) throw std::runtime_error("no placeholder shape \"" + shape + "\"");
  if (width < 1 || height < 1 || width > 4096 || height > 4096)
    throw std::runtime_error("a placeholder is 1 to 4096 pixels wide and high");
  Image image(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (Covered(shape, x + 0.5, y + 0.5, width, height))
        image.Set(x, y, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
  return image;
}

namespace {

// Whether wall `wall` (0 to cells) of a band, at `along` pixels along it, is covered: always but for
// the door in the middle of each cell's stretch, which the closed cells on either side shut.
bool WallCovered(const GridShape& g, int32_t wall, int32_t along, bool vertical) {
  const int32_t cell = std::min(along / g.pitch, g.cells - 1);
  const double middle = cell * g.pitch + g.line + (g.pitch - g.line) / 2.0;
  if (std::fabs(along + 0.5 - middle) > g.door / 2.0) return true;
  for (const auto& [column, row] : g.closed) {
    const int32_t across = vertical ? column : row, length = vertical ? row : column;
    if (length == cell && (across == wall || across == wall - 1)) return true;
  }
  return false;
}

}  // namespace

Image RenderGrid(const GridShape& g, uint32_t rgb) {
  if (g.cells < 1 || g.line < 1 || g.door < 0 || g.pitch <= g.line || g.door > g.pitch - g.line)
    throw std::runtime_error("a grid has 1 or more cells and a pitch wider than its line and door");
  const int64_t side = int64_t(g.cells) * g.pitch + g.line;
  if (side > 4096) throw std::runtime_error("a placeholder is 1 to 4096 pixels wide and high");
  for (const auto& [column, row] : g.closed)
    if (column < 0 || row < 0 || column >= g.cells || row >= g.cells)
      throw std::runtime_error("a closed cell lies inside the grid");
  const int32_t size = int32_t(side);
  Image image(size, size);
  auto band = [&](int32_t p) { return p % g.pitch < g.line ? p / g.pitch : -1; };  // the wall at p, or -1
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      const int32_t column = band(x), row = band(y);
      bool covered = column >= 0 && row >= 0;  // where two walls cross
      if (!covered && column >= 0) covered = WallCovered(g, column, y, true);
      if (!covered && row >= 0) covered = WallCovered(g, row, x, false);
      if (covered) image.Set(x, y, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
    }
  return image;
}

}  // namespace iospack
