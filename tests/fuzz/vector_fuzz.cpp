// Feeds arbitrary bytes to the vector-sprite reader as a run-time file would, then uses what it
// accepts: bounds, frame boxes and the mask tests. The seeds are small blocks of each version with
// solid, gradient and bitmap fills, fringes and masks.
#include <cstddef>
#include <cstdint>

#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Vector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSprite s;
  s.kind = SPRITE_KIND_VECTOR;
  if (!Sprite_LoadVectorData(&s, data, size, 1, 2)) return 0;
  for (int32_t f = -1; f <= s.numFrames; ++f) (void)s.GetFrameBoundingBox(s.WrapFrame(f));
  const SpritePlacement p{0, s.bbox, 3, 4, 1.0f, 1.0f, 0.0f};
  (void)s.PointCollision(p, 4, 5);
  (void)s.RectangleCollision(p, {0, 0, 6, 6});
  return 0;
}
