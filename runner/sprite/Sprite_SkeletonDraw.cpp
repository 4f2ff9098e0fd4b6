// Drawing a posed skeleton: every slot's region or mesh in draw order as textured triangles, in the
// slot's colour under the draw colour and alpha; and a skeleton sprite drawn without an instance
// of its own, posed at an image index on its first animation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Skeleton.h"
#include "sprite/Sprite_VectorSkeleton.h"

namespace {

// The screen positions of the attachment being drawn (reused: no allocation once grown).
std::vector<float> g_points;
constexpr size_t kPiece = 3 * 4000;

int32_t Channel(float v) { return v > 0.0f ? int32_t(std::min(v, 255.0f)) : 0; }

}  // namespace

uint32_t Skeleton_VertexColour(const float k[4], const float s[4], uint32_t colour, float alpha) {
  const float a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
  const int32_t r = Channel(k[0] * float(colour & 0xFF) * s[0]);
  const int32_t g = Channel(k[1] * float((colour >> 8) & 0xFF) * s[1]);
  const int32_t b = Channel(k[2] * float((colour >> 16) & 0xFF) * s[2]);
  const int32_t al = Channel(k[3] * a * 255.0f * s[3]);
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(al) << 24;
}

void Skeleton_Draw(const skeleton::Instance& state, uint32_t colour, float alpha) {
  using skeleton::AttachmentKind;
  const float z = GR_D3D_Get_Depth();
  int32_t lastId = -2;
  TextureRecord* texture = nullptr;
  for (int32_t slot : state.drawOrder) {
    const skeleton::Attachment* a = state.slots[size_t(slot)].attachment;
    if (!a || a->kind == AttachmentKind::BoundingBox || !a->region) continue;
    // The page's texture: an attachment on a page without one draws nothing.
    const int32_t id = state.PageTexture(a->region->page);
    if (id != lastId) {
      lastId = id;
      texture = GR_Texture_Exists(id) ? GR_Texture_Get_Record(id) : nullptr;
    }
    if (!texture) continue;
    g_points.resize(size_t(a->VertexCount()) * 2);
    state.AttachmentVertices(slot, *a, g_points.data());
    const uint32_t c = Skeleton_VertexColour(state.colour, state.slots[size_t(slot)].colour, colour, alpha);
    for (size_t start = 0; start < a->triangles.size(); start += kPiece) {
      const size_t n = std::min(kPiece, a->triangles.size() - start);
      auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(4, texture, 24, int(n)));
      if (!v) break;
      for (size_t i = 0; i < n; ++i) {
        const size_t k = a->triangles[start + i];
        v[i] = {g_points[k * 2], g_points[k * 2 + 1], z, c, a->uvs[k * 2], a->uvs[k * 2 + 1]};
      }
    }
  }
}

void Sprite_DrawSkeleton(CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha) {
  CSkeletonSprite* record = sprite->skeleton;
  if (!record || !record->scratch) return;
  // The sprite's own state stands for a state made for this draw: first animation from frame 0,
  // the default skin, the setup pose.
  skeleton::Instance& state = *record->scratch;
  state.Reset();
  state.Pose(frame, Sprite_SkeletonFrameRate(), x, y, xscale, yscale, angle);
  Skeleton_Draw(state, colour, alpha);
}
