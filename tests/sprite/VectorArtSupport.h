// Small vector art for the tests: squares in pixels (written in twips) with their fringes, and the
// art loaded into a sprite of its own.
#pragma once
#include <memory>

#include "Iospack_Vector.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Vector.h"

namespace vectortest {

constexpr float kTwips = 20.0f;

// A square from (x0, y0) to (x1, y1) in pixels: two fill triangles, its four edges as fill fringes
// with outward offsets of one unit, and the same square as an outline when lineIndex ≥ 0.
inline iospack::VectorSubShape Square(float x0, float y0, float x1, float y1, int32_t fillIndex = 0,
                                      int32_t lineIndex = -1) {
  iospack::VectorSubShape s;
  s.fillIndex = fillIndex;
  s.lineIndex = lineIndex;
  s.vertices = {
      {x0 * kTwips, y0 * kTwips}, {x1 * kTwips, y0 * kTwips}, {x1 * kTwips, y1 * kTwips}, {x0 * kTwips, y1 * kTwips}};
  s.triangles = {0, 1, 2, 0, 2, 3};
  s.fillEdges = {0, 1, 1, 2, 2, 3, 3, 0};
  s.fillOffsets = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  if (lineIndex >= 0) {
    s.lineVertices = s.vertices;
    s.lineTriangles = s.triangles;
    s.lineEdges = s.fillEdges;
    s.lineOffsets = s.fillOffsets;
  }
  return s;
}

inline iospack::VectorFill Solid(uint32_t colour) {
  iospack::VectorFill f;
  f.kind = 1;
  f.colour = colour;
  return f;
}

// A shape item of one group with the given fills and subshapes.
inline iospack::VectorItem Shape(uint32_t id, std::vector<iospack::VectorFill> fills,
                                 std::vector<iospack::VectorSubShape> subshapes, std::vector<uint32_t> lines = {}) {
  iospack::VectorItem item;
  item.kind = 1;
  item.id = id;
  item.groups.push_back({std::move(fills), std::move(lines), std::move(subshapes)});
  return item;
}

inline iospack::VectorObject Place(uint32_t item, int32_t depth, int32_t clipDepth = 0) {
  iospack::VectorObject o;
  o.itemIndex = item;
  o.depth = depth;
  o.clipDepth = clipDepth;
  o.add[3] = 1;  // solid colours come out opaque (255 × 255 / 256 is 254)
  return o;
}

// Art of one frame showing the given items (one object each, depths 1, 2, ...), bounds in pixels.
inline iospack::VectorArt OneFrame(std::vector<iospack::VectorItem> items, float maxX, float maxY) {
  iospack::VectorArt art;
  art.items = std::move(items);
  art.bounds = {0, maxX * kTwips, 0, maxY * kTwips};
  iospack::VectorFrame f;
  f.bounds = art.bounds;
  for (size_t i = 0; i < art.items.size(); ++i) f.objects.push_back(Place(uint32_t(i), int32_t(i) + 1));
  art.frames.push_back(f);
  return art;
}

// A sprite that owns its vector data while it lives.
struct VectorSprite {
  std::unique_ptr<CSprite> sprite = std::make_unique<CSprite>();
  bool loaded = false;
  explicit VectorSprite(const iospack::VectorArt& art, int32_t xOrigin = 0, int32_t yOrigin = 0) {
    const std::vector<uint8_t> bytes = iospack::WriteVectorBlock(art);
    sprite->kind = SPRITE_KIND_VECTOR;
    loaded = Sprite_LoadVectorData(sprite.get(), bytes.data(), bytes.size(), xOrigin, yOrigin);
  }
  CSprite* operator->() const { return sprite.get(); }
  const SWF_Vector& Data() const { return *sprite->vector; }
  // Dictionary item i as the given kind; null when it is of another kind.
  template <typename Kind>
  const Kind* Item(size_t i) const {
    return SWF_As<Kind>(Data().vectorItems[i].get());
  }
};

}  // namespace vectortest
