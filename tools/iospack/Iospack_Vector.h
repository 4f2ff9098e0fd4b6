// The vector block of a kind-1 sprite (in its "SPRT" record or as a ".kxs" file) as a model: a
// dictionary of shapes and bitmaps, frames that place them, and run-length collision masks.
// Coordinates of shapes and matrix translations are in twips (1/20 pixel); bounds in twips too.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace iospack {

struct VectorPoint {
  float x = 0, y = 0;
};

// A fill style: kind 1 solid, 2 gradient, 3 bitmap; any other kind writes its word alone.
struct VectorFill {
  uint32_t kind = 1;
  uint32_t colour = 0xFFFFFFFFu;                       // solid: bytes red, green, blue, alpha from the low byte
  uint32_t gradientKind = 0;                           // 0 linear, 1 radial
  std::vector<std::pair<uint32_t, uint32_t>> records;  // gradient (ratio, colour)
  uint32_t wrap = 0;                                   // bitmap
  uint32_t bitmapId = 0;
  std::array<float, 6> matrix{1, 0, 0, 0, 1, 0};  // a, c, tx, b, d, ty
};

struct VectorSubShape {
  int32_t fillIndex = -1, lineIndex = -1;
  std::vector<VectorPoint> vertices;
  std::vector<uint32_t> pairs;  // 2 per pair
  std::vector<uint32_t> triangles;
  std::vector<VectorPoint> lineVertices;
  std::vector<uint32_t> lineTriangles;
  std::vector<uint32_t> fillEdges;
  std::vector<VectorPoint> fillOffsets;
  std::vector<uint32_t> lineEdges;
  std::vector<VectorPoint> lineOffsets;
  // Counts written instead of the arrays' own (a damaged record), when set.
  std::vector<uint32_t> countOverride;
};

struct VectorGroup {
  std::vector<VectorFill> fills;
  std::vector<uint32_t> lineColours;
  std::vector<VectorSubShape> subshapes;
};

// A dictionary item: kind 1 shape, 2 bitmap, anything else the empty item.
struct VectorItem {
  uint32_t kind = 1;
  uint32_t id = 0;
  std::vector<VectorGroup> groups;  // shape
  // Bitmap: kind (0–9), size, blocks A, B and P.
  uint32_t bitmapKind = 6;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> a, b, p;
};

struct VectorObject {
  uint32_t characterPresent = 1;
  uint32_t itemIndex = 0;
  int32_t depth = 1, clipDepth = 0;
  std::array<int32_t, 4> mul{256, 256, 256, 256};
  std::array<int32_t, 4> add{0, 0, 0, 0};
  std::array<float, 4> bounds{};  // min x, max x, min y, max y
  std::array<float, 6> matrix{1, 0, 0, 0, 1, 0};
};

struct VectorFrame {
  std::array<float, 4> bounds{};
  std::vector<VectorObject> objects;
};

struct VectorArt {
  uint32_t version = 6;  // 4 writes the header without a version word
  std::vector<uint8_t> jpegTables;
  std::vector<VectorItem> items;
  std::array<float, 4> bounds{};  // min x, max x, min y, max y
  std::vector<VectorFrame> frames;
  uint32_t maskWidth = 0, maskHeight = 0;
  std::vector<std::vector<uint8_t>> masks;  // run-length bytes each
};

// The block's bytes.
std::vector<uint8_t> WriteVectorBlock(const VectorArt& art);

// Run-length bytes of a mask of 0/1 bytes (runs of at most 128).
std::vector<uint8_t> EncodeVectorMask(const std::vector<uint8_t>& pixels);

}  // namespace iospack
