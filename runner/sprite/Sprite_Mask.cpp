// Collision masks (unpacked from the data file, built from frame pixels, or shaped on request) and
// the five pixel tests: another placed sprite, a point, a rectangle, an ellipse and a line.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Base_Truncate.h"
#include "code/Code_Profiler.h"
#include "graphics/Graphics_Bitmap32.h"
#include "platform/MemoryManager.h"
#include "sprite/Sprite_Class.h"

namespace {

// Turns frame pixels into one-byte-per-pixel masks and answers overlap questions by walking room
// pixels and mapping each one back into the frame. Masks come from packed file bits, from frame
// alpha or from a requested shape, and masksBuilt tells the tests whether they exist. The
// collision tests call UnpackFileMasks first, so file masks are expanded on the first test that
// needs them. MaskForFrame then picks the frame's mask and SolidAt gives the verdict for a mapped
// pixel. Without masks the point, rectangle, ellipse and line tests answer true early, while
// PreciseCollision and SolidPixelWhere treat the whole frame as solid.
constexpr float kToRadians = -0.017453292f;  // degrees counter-clockwise to the tests' radians

int32_t Trunc(float v) { return Double_ToInt32(double(v)); }
int32_t Floor(float v) { return Double_ToInt32(std::floor(double(v))); }

// The sine and cosine of a placement's angle, and its reciprocal scales, computed once per test.
struct Transform {
  float s, c, invX, invY;
  explicit Transform(const SpritePlacement& p) {
    // The factor is negative because room y grows downwards while angles run counter-clockwise: 90
    // degrees gives s = -1 and c = 0.
    const float a = p.angle * kToRadians;
    s = std::sin(a);
    c = std::cos(a);
    invX = 1.0f / p.xscale;
    invY = 1.0f / p.yscale;
  }
};

// count masks of width × height cleared bytes; false (no masks) for a size beyond 2 GB.
// Room pixel → frame pixel of the rectangle, ellipse and line tests: the integer path without scale
// or rotation, else rotated, divided by the scales and rounded down.
struct RoomToFrame {
  // Held by reference, so the placement must outlive this object.
  const SpritePlacement& p;
  int32_t xo, yo;
  // The angle is compared with a small tolerance but not reduced, so a placement turned by 360
  // degrees still takes the rotated path.
  bool plain;
  Transform t;
  RoomToFrame(const SpritePlacement& placement, int32_t xOrigin, int32_t yOrigin)
      : p(placement),
        xo(xOrigin),
        yo(yOrigin),
        plain(p.xscale == 1.0f && p.yscale == 1.0f && std::fabs(p.angle) < 0.0001f),
        t(p) {}
  // Undoes the placement in reverse: turn back, divide by the scale, add the origin. At 90 degrees
  // and scale 1, a room pixel 10 above the placement (dx 0, dy -10) gives about 10 + xo across and
  // yo down, because the frame's right side points up.
  void Turned(float dx, float dy, int64_t* u, int64_t* v) const {
    *u = Floor((dy * t.s + dx * t.c) / p.xscale + float(xo));
    *v = Floor((dy * t.c - dx * t.s) / p.yscale + float(yo));
  }
  void operator()(int64_t i, int64_t j, int64_t* u, int64_t* v) const {
    if (plain) {
      *u = i - p.x + xo;
      *v = j - p.y + yo;
    } else {
      // The placement is subtracted before the conversion to float, so far-out room positions lose
      // less precision than if each were converted first.
      Turned(float(i - p.x), float(j - p.y), u, v);
    }
  }
};

bool AllocateMasks(DynamicArrayOfCMask& masks, int32_t count, int32_t width, int32_t height) {
  // The product is taken in 64 bits, so 50000 by 50000 is refused here instead of wrapping in the
  // 32-bit size below.
  if (count <= 0 || width < 0 || height < 0 || int64_t(width) * height > 0x7FFFFFFF) return false;
  const int32_t size = width * height;
  masks.items = static_cast<CMask*>(MEM_ALLOC(size_t(count) * sizeof(CMask), true));
  if (!masks.items) return false;
  masks.count = count;
  for (int32_t i = 0; i < count; ++i) {
    masks.items[i].size = size;
    // An empty frame gets a mask with null data, which is why readers and writers test data before
    // using it. The bytes must start at zero, since the shape code writes nothing but ones.
    masks.items[i].data = size > 0 ? static_cast<uint8_t*>(MEM_ALLOC(size_t(size), true)) : nullptr;
  }
  return true;
}

}  // namespace

void CSprite::FreeMasks() {
  for (int32_t i = 0; i < masks.count; ++i) MEM_FREE(masks.items[i].data);
  MEM_FREE(masks.items);
  // Array and flag are reset together: MaskForFrame then answers null, and UnpackFileMasks may
  // expand the file's bits again at the next test.
  masks = {};
  masksBuilt = false;
}

void CSprite::UnpackFileMasks() {
  // Masks that already exist win over the file's, so a mask set at run time is not overwritten by
  // a later test.
  if (masksBuilt || fileMaskCount == 0 || !fileMaskData) return;
  masksPerFrame = fileMaskCount == numFrames;
  if (!AllocateMasks(masks, fileMaskCount, width, height)) return;
  // Each packed row is padded to whole bytes: a width of 10 takes 2 bytes.
  const size_t rowBytes = (size_t(width) + 7) / 8;
  const uint8_t* bits = fileMaskData;
  // An empty frame skips the loop because its data is null, yet the masks still count as built.
  for (int32_t k = 0; k < fileMaskCount && width > 0 && height > 0; ++k) {
    uint8_t* out = masks.items[k].data;
    // The read position is not reset between masks, so they must follow one another without gaps.
    // The leftmost pixel is the highest bit: column 10 is bit 5 of the row's second byte.
    for (int32_t v = 0; v < height; ++v, bits += rowBytes)
      for (int32_t u = 0; u < width; ++u)
        out[size_t(v) * size_t(width) + size_t(u)] = (bits[u >> 3] >> (7 - (u & 7))) & 1;
  }
  masksBuilt = true;
}

void CSprite::BuildMasks() {
  // Old masks go before the conditions are checked, so a sprite that no longer qualifies ends up
  // without any.
  FreeMasks();
  if (!precise || !transparent || numFrames <= 0 || kind != SPRITE_KIND_BITMAP || DrawsThroughEntries()) return;
  if (!AllocateMasks(masks, numFrames, width, height)) return;
  // This tolerance lies just below alpha 1 in the top byte (0x01000000), so any pixel that is not
  // fully transparent becomes solid.
  for (int32_t i = 0; i < numFrames; ++i) PickMaskedPixels(masks.items[i], i, 0, 0x00FFFFFF);
  masksBuilt = true;
}

void CSprite::SetPrecise(bool flag) {
  if (flag == precise) return;
  precise = flag;
  // Turning the flag off also goes through BuildMasks, which then frees the masks and stops.
  if (kind == SPRITE_KIND_BITMAP) BuildMasks();
}

// Writes the pixels of frame i whose word is above the tolerance (alpha compared in the top byte).
void CSprite::PickMaskedPixels(CMask& mask, int32_t frame, int32_t, uint32_t tolerance) const {
  if (frame >= bitmaps.count || !bitmaps.items[frame] || !mask.data) return;
  const CBitmap32& b = *bitmaps.items[frame];
  if (!b.Exists()) return;
  // A bitmap may differ in size from the sprite. Only the shared area is written, with rows spaced
  // by the sprite's width as SolidAt expects, and the remainder stays clear.
  const int32_t w = std::min(width, b.GetWidth()), h = std::min(height, b.GetHeight());
  for (int32_t v = 0; v < h; ++v)
    for (int32_t u = 0; u < w; ++u)
      mask.data[size_t(v) * size_t(width) + size_t(u)] = tolerance < (b.Pixel(u, v) & 0xFF000000u) ? 1 : 0;
}

void CSprite::SetCollisionMask(bool separate, int32_t boxMode, tagKxRECT rect, int32_t shape, uint32_t tolerance) {
  FreeMasks();
  if (bitmaps.count == 0) return;  // frames of the data file: their own masks stay in use
  if (numFrames < 0 || !AllocateMasks(masks, numFrames, width, height)) return;

  // Modes other than 0, 1 and 2 keep the present box, which the shapes below then use.
  if (boxMode == 0 || boxMode == 1) {
    bbox = {0, 0, width - 1, height - 1};
  } else if (boxMode == 2) {
    // Both ends stay on real pixels: with a width of 32, -5 becomes 0 and 40 becomes 31.
    auto clamp = [](int32_t v, int32_t size) { return v < 0 ? 0 : (v >= size ? size - 1 : v); };
    bbox = {clamp(rect.left, width), clamp(rect.top, height), clamp(rect.right, width), clamp(rect.bottom, height)};
  }

  // Only pixels inside the frame are written, whatever the box says.
  const int32_t left = std::max(bbox.left, 0), right = std::min(bbox.right, width - 1);
  const int32_t top = std::max(bbox.top, 0), bottom = std::min(bbox.bottom, height - 1);
  const int64_t cx = (int64_t(bbox.left) + bbox.right) / 2, cy = (int64_t(bbox.top) + bbox.bottom) / 2;
  // The added half measures to the pixel's outer edge and keeps a one-pixel box from dividing by
  // zero. A box from 0 to 4 has centre 2 and radius 2.5. An inverted box can give a negative
  // radius, which the shapes test for.
  const float rx = float(cx - bbox.left) + 0.5f, ry = float(cy - bbox.top) + 0.5f;

  for (int32_t f = 0; f < numFrames; ++f) {
    CMask& m = masks.items[f];
    if (!m.data) continue;
    auto set = [&](int32_t i, int32_t j) { m.data[size_t(j) * size_t(width) + size_t(i)] = 1; };
    switch (shape) {
      case 0:
        PickMaskedPixels(m, f, 0, tolerance);
        break;
      case 1:
        for (int32_t j = top; j <= bottom; ++j)
          for (int32_t i = left; i <= right; ++i) set(i, j);
        break;
      // Ellipse: in a 5 by 5 box, pixel (0, 1) gives 0.64 + 0.16 = 0.8 and is set, while corner
      // (0, 0) gives 1.28 and is not.
      case 2:
        if (rx > 0 && ry > 0)
          for (int32_t j = top; j <= bottom; ++j)
            for (int32_t i = left; i <= right; ++i) {
              const float dx = float(i - cx) / rx, dy = float(j - cy) / ry;
              if (dx * dx + dy * dy < 1.0f) set(i, j);
            }
        break;
      // Diamond: the distances are added unsquared, so pixel (0, 1) of the same box gives 0.8 +
      // 0.4 = 1.2 and stays clear, while (1, 1) gives 0.8 and is set.
      case 3:
        if (rx > 0 && ry > 0)
          for (int32_t j = top; j <= bottom; ++j)
            for (int32_t i = left; i <= right; ++i)
              if (std::fabs(double(float(i - cx) / rx)) + std::fabs(double(float(j - cy) / ry)) < 1.0) set(i, j);
        break;
      // An unlisted shape leaves the masks clear, and since they count as built, no pixel of the
      // sprite is solid.
      default:
        break;
    }
  }
  if (!separate && numFrames > 0 && masks.items[0].data)
    for (int32_t f = 1; f < numFrames; ++f)
      for (int32_t k = 0; k < masks.items[f].size; ++k)
        if (masks.items[0].data[k] == 1) masks.items[f].data[k] = 1;
  masksBuilt = true;
}

const CMask* CSprite::MaskForFrame(int32_t frame) const {
  if (!masksBuilt || masks.count <= 0) return nullptr;
  // Frames wrap around the masks, so a single mask serves every frame. With 4 masks, frame 5 uses
  // mask 1; frame -1 leaves remainder -1 and is lifted to mask 3.
  int32_t m = frame % masks.count;
  if (m < 0) m += masks.count;
  return &masks.items[m];
}

bool CSprite::SolidAt(const CMask* mask, int64_t u, int64_t v) const {
  // Pixels outside the frame are never solid, even without masks. The tests rely on this and pass
  // mapped coordinates on unchecked.
  if (u < 0 || v < 0 || u >= width || v >= height) return false;
  if (!masksBuilt || !mask) return true;
  const int64_t k = int64_t(v) * width + u;
  return mask->data && k < mask->size && mask->data[k] == 1;
}

bool CSprite::PreciseCollision(const SpritePlacement& a, const CSprite* other, const SpritePlacement& b) {
  if (!other || numFrames <= 0 || other->numFrames <= 0) return false;
  const ProfileSample sample(kProfileMarker, kMarkerPreciseCollision);
  // Unpacking on demand writes to the other sprite's mask fields, so its const has to be dropped.
  CSprite* s2 = const_cast<CSprite*>(other);
  UnpackFileMasks();
  s2->UnpackFileMasks();
  const CMask* m1 = MaskForFrame(a.frame);
  const CMask* m2 = s2->MaskForFrame(b.frame);

  const int32_t L = std::max(a.bbox.left, b.bbox.left), R = std::min(a.bbox.right, b.bbox.right);
  const int32_t T = std::max(a.bbox.top, b.bbox.top), B = std::min(a.bbox.bottom, b.bbox.bottom);
  // An overlap that is empty in height needs no test, because the inner loop then does not run.
  if (L > R) return false;

  const bool unrotated = a.angle == 0.0f && b.angle == 0.0f;
  const bool unscaled = a.xscale == 1.0f && a.yscale == 1.0f && b.xscale == 1.0f && b.yscale == 1.0f;
  const Transform t1(a), t2(b);
  // The 64-bit counters keep the loop from overflowing when an edge is the largest 32-bit value.
  for (int64_t i = L; i <= R; ++i) {
    for (int64_t j = T; j <= B; ++j) {
      int64_t u1, v1, u2, v2;
      if (unrotated && unscaled) {
        u1 = i - a.x + xOrigin;
        v1 = j - a.y + yOrigin;
        u2 = i - b.x + s2->xOrigin;
        v2 = j - b.y + s2->yOrigin;
      } else if (unrotated) {
        // With origin 8, placement x 100 and scale 2, room column 110 maps to 8 + 10 * 0.5 = 13.
        // Unlike the point and area tests, this path does not floor the result first.
        u1 = Trunc(float(xOrigin) + float(i - a.x) * t1.invX);
        v1 = Trunc(float(yOrigin) + float(j - a.y) * t1.invY);
        u2 = Trunc(float(s2->xOrigin) + float(i - b.x) * t2.invX);
        v2 = Trunc(float(s2->yOrigin) + float(j - b.y) * t2.invY);
      } else {
        const float dx1 = float(i - a.x), dy1 = float(j - a.y), dx2 = float(i - b.x), dy2 = float(j - b.y);
        u1 = Trunc((dy1 * t1.s + dx1 * t1.c) * t1.invX + float(xOrigin));
        v1 = Trunc((dy1 * t1.c - dx1 * t1.s) * t1.invY + float(yOrigin));
        u2 = Trunc((dy2 * t2.s + dx2 * t2.c) * t2.invX + float(s2->xOrigin));
        v2 = Trunc((dy2 * t2.c - dx2 * t2.s) * t2.invY + float(s2->yOrigin));
      }
      if (SolidAt(m1, u1, v1) && s2->SolidAt(m2, u2, v2)) return true;
    }
  }
  return false;
}

bool CSprite::PointCollision(const SpritePlacement& p, int32_t px, int32_t py) {
  UnpackFileMasks();
  // This answer ignores the point's position, so a caller that wants the box respected must test
  // it beforehand.
  if (!masksBuilt) return true;
  if (numFrames <= 0) return false;
  const float dx = float(int64_t(px) - p.x), dy = float(int64_t(py) - p.y);
  int64_t u, v;
  if (std::fabs(p.angle) < 0.0001f) {
    // Rounding down matters left of the frame: with origin 0 and scale 2, dx = -1 gives -0.5 and
    // so column -1, which SolidAt rejects, rather than column 0.
    u = Floor(float(xOrigin) + dx / p.xscale);
    v = Floor(float(yOrigin) + dy / p.yscale);
  } else {
    const Transform t(p);
    u = Floor(float(xOrigin) + (t.c * dx + t.s * dy) / p.xscale);
    v = Floor(float(yOrigin) + (t.c * dy - t.s * dx) / p.yscale);
  }
  return SolidAt(MaskForFrame(p.frame), u, v);
}

// The pixels of the overlap of the placed box and a rectangle that `wanted` admits: true at the
// first one that is solid in the frame's mask.
template <typename Wanted>
bool CSprite::AreaCollision(const SpritePlacement& p, tagKxRECT rect, Wanted wanted) {
  UnpackFileMasks();
  if (!masksBuilt) return true;
  return AreaHit(p, rect, wanted);
}

bool CSprite::SolidPixelWhere(const SpritePlacement& p, tagKxRECT rect, bool (*wanted)(const void*, int64_t, int64_t),
                              const void* context) {
  // No early answer here: without masks the search still runs, and a wanted pixel must map inside
  // the frame to count.
  UnpackFileMasks();
  return AreaHit(p, rect, [wanted, context](int64_t i, int64_t j) { return wanted(context, i, j); });
}

// The pixels of the overlap of the placed box and the rectangle: true at the first that `wanted`
// admits and the frame's mask holds solid.
template <typename Wanted>
bool CSprite::AreaHit(const SpritePlacement& p, tagKxRECT rect, Wanted wanted) {
  if (numFrames <= 0) return false;
  const int32_t L = std::max(p.bbox.left, rect.left), R = std::min(p.bbox.right, rect.right);
  const int32_t T = std::max(p.bbox.top, rect.top), B = std::min(p.bbox.bottom, rect.bottom);
  if (L > R) return false;
  const CMask* mask = MaskForFrame(p.frame);
  const RoomToFrame map(p, xOrigin, yOrigin);
  for (int64_t i = L; i <= R; ++i)
    for (int64_t j = T; j <= B; ++j) {
      // The caller's condition comes first because it spares the mapping for pixels that cannot
      // count.
      if (!wanted(i, j)) continue;
      int64_t u, v;
      map(i, j, &u, &v);
      if (SolidAt(mask, u, v)) return true;
    }
  return false;
}

bool CSprite::RectangleCollision(const SpritePlacement& p, tagKxRECT rect) {
  return AreaCollision(p, rect, [](int64_t, int64_t) { return true; });
}

bool CSprite::EllipseCollision(const SpritePlacement& p, tagKxRECT rect) {
  // Centre and radii are halved as integers: a rectangle from 10 to 20 has centre 15 and radius 5,
  // and pixel 20 lies exactly on the rim, which counts as inside.
  const float cx = float((int64_t(rect.left) + rect.right) / 2), cy = float((int64_t(rect.top) + rect.bottom) / 2);
  const float rx = float((int64_t(rect.right) - rect.left) / 2), ry = float((int64_t(rect.bottom) - rect.top) / 2);
  // A zero radius admits no pixel (the quotient is not a number or infinite); the tests that come
  // before it still answer for a sprite without masks.
  const bool flat = rx == 0.0f || ry == 0.0f;
  return AreaCollision(p, rect, [&](int64_t i, int64_t j) {
    if (flat) return false;
    const float ex = (float(i) - cx) / rx, ey = (float(j) - cy) / ry;
    return ex * ex + ey * ey <= 1.0f;
  });
}

bool CSprite::LineCollision(const SpritePlacement& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  UnpackFileMasks();
  if (!masksBuilt) return true;
  if (numFrames <= 0) return false;
  // A level or upright line, or a single point, is a rectangle one pixel thick. Taking it out here
  // also keeps both divisors below from being zero.
  if (x1 == x2 || y1 == y2)
    return RectangleCollision(p, {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
  const CMask* mask = MaskForFrame(p.frame);
  const RoomToFrame map(p, xOrigin, yOrigin);
  auto hit = [&](float dx, float dy) {
    int64_t u, v;
    // One coordinate of a slanted line is fractional, so the integer path of the map cannot be
    // used even for an unscaled, unturned sprite.
    map.Turned(dx, dy, &u, &v);
    return SolidAt(mask, u, v);
  };
  const int64_t adx = std::abs(int64_t(x2) - x1), ady = std::abs(int64_t(y2) - y1);
  // The walk follows the longer axis, so neighbouring samples are at most one pixel apart on the
  // other axis and leave no gaps.
  if (adx < ady) {
    const int64_t y0 = std::min(y1, y2);
    const int64_t xA = y1 < y2 ? x1 : x2, xB = y1 < y2 ? x2 : x1;
    // Only the walked axis is clipped to the placed box; positions beside the frame are turned
    // down by SolidAt.
    const int64_t first = std::max<int64_t>(p.bbox.top, y0), last = std::min(p.bbox.bottom, std::max(y1, y2));
    for (int64_t j = first; j <= last; ++j) {
      // Interpolates from the upper end: for a line from (0, 0) to (4, 10) and a sprite at 0, row
      // 5 gives 5 * 4 / 10 = 2.
      const float dx = float(xA - p.x) + float(j - y0) * float(xB - xA) / float(ady);
      if (hit(dx, float(j - p.y))) return true;
    }
  } else {
    const int64_t x0 = std::min(x1, x2);
    const int64_t yA = x1 < x2 ? y1 : y2, yB = x1 < x2 ? y2 : y1;
    const int64_t first = std::max<int64_t>(p.bbox.left, x0), last = std::min(p.bbox.right, std::max(x1, x2));
    for (int64_t i = first; i <= last; ++i) {
      const float dy = float(yA - p.y) + float(i - x0) * float(yB - yA) / float(adx);
      if (hit(float(i - p.x), dy)) return true;
    }
  }
  return false;
}
