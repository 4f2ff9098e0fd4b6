// Drawing a posed skeleton: every slot's region or mesh in draw order as textured triangles, in the
// slot's colour under the draw colour and alpha, and its bounding shapes as outlines. A skeleton
// sprite drawn by an instance as its own poses the instance's state (with its Animation Update
// event); drawn otherwise, and by the draw_skeleton builtins, it poses a state made for the call.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_Skeleton.h"
#include "sprite/Sprite_VectorSkeleton.h"

namespace {

// The screen positions of the attachment being drawn (reused: no allocation once grown).
std::vector<float> g_points;
constexpr size_t kPiece = 3 * 4000;

// A colour channel 0-255 (below 0 and not a number: 0), without branches.
int32_t Channel(float v) { return int32_t(std::min(std::max(0.0f, v), 255.0f)); }

// The part of a vertex colour that is the same for every slot of one draw: the skeleton's colour
// times the draw colour's channels and the clamped alpha (a slot's colour multiplies them last).
struct ColourTerms {
  float rgba[4];
};
ColourTerms TermsOf(const float k[4], uint32_t colour, float alpha) {
  const float a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
  return {{k[0] * float(colour & 0xFF), k[1] * float((colour >> 8) & 0xFF), k[2] * float((colour >> 16) & 0xFF),
           k[3] * a * 255.0f}};
}
uint32_t Pack(const ColourTerms& t, const float s[4]) {
  const int32_t r = Channel(t.rgba[0] * s[0]), g = Channel(t.rgba[1] * s[1]);
  const int32_t b = Channel(t.rgba[2] * s[2]), al = Channel(t.rgba[3] * s[3]);
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(al) << 24;
}

}  // namespace

uint32_t Skeleton_VertexColour(const float k[4], const float s[4], uint32_t colour, float alpha) {
  return Pack(TermsOf(k, colour, alpha), s);
}

// A bone's a, b, c and d, and its worldX and worldY, side by side: each read as one register.
static_assert(offsetof(skeleton::Bone, d) == offsetof(skeleton::Bone, a) + 3 * sizeof(float) &&
              offsetof(skeleton::Bone, worldY) == offsetof(skeleton::Bone, worldX) + sizeof(float));

void Skeleton_Draw(const skeleton::Instance& state, uint32_t colour, float alpha) {
  using skeleton::AttachmentKind;
  const float z = GR_D3D_Get_Depth();
  const ColourTerms terms = TermsOf(state.colour, colour, alpha);
  const skeleton::AtlasRegion* lastRegion = nullptr;
  TextureRecord* texture = nullptr;
  float lastSlotColour[4] = {};
  bool packed = false;
  uint32_t c = 0;
  int32_t zBits;
  std::memcpy(&zBits, &z, sizeof zBits);
  __m128 zc = _mm_setzero_ps();  // (z, colour) twice: the middle of every vertex
  // Regions in a row on one texture share one batch allocation: room for the regions of the slots
  // still to come is taken at once, and what they did not use is given back before anything else
  // reaches the batch.
  Vertex24* run = nullptr;
  int32_t runLeft = 0;
  auto endRun = [&run, &runLeft] {
    if (runLeft > 0) GR_Batch_Return(runLeft);
    run = nullptr;
    runLeft = 0;
  };
  // A bone's world point to the screen: flips and the turn to y down as signs (exact), so the
  // corners are placed without branches.
  const float sx = state.flipX ? -1.0f : 1.0f, sy = state.flipY ? 1.0f : -1.0f;
  const __m128 signs = _mm_setr_ps(sx, sy, sx, sy), origin = _mm_setr_ps(state.x, state.y, state.x, state.y);
  const int32_t* order = state.drawOrder.data();
  const size_t slots = state.drawOrder.size();
  const skeleton::Slot* const allSlots = state.slots.data();
  const skeleton::Bone* const bones = state.bones.data();
  for (size_t at = 0; at < slots; ++at) {
    const int32_t slot = order[at];
    const skeleton::Slot& s = allSlots[slot];
    const skeleton::Attachment* a = s.attachment;
    if (!a || a->kind == AttachmentKind::BoundingBox || !a->region) continue;
    // The page's texture: an attachment on a page without one draws nothing.
    if (a->region != lastRegion) {
      lastRegion = a->region;
      const int32_t id = state.RegionTexture(*a->region);
      TextureRecord* next = GR_Texture_Exists(id) ? GR_Texture_Get_Record(id) : nullptr;
      if (next != texture) endRun();
      texture = next;
    }
    if (!texture) continue;
    // Neighbouring slots mostly share their colour: its vertex colour is packed again only when its
    // bits change (the same bits pack the same).
    const float* slotColour = s.colour;
    if (!packed || std::memcmp(slotColour, lastSlotColour, sizeof lastSlotColour) != 0) {
      std::memcpy(lastSlotColour, slotColour, sizeof lastSlotColour);
      packed = true;
      c = Pack(terms, slotColour);
      zc = _mm_castsi128_ps(_mm_setr_epi32(zBits, int32_t(c), zBits, int32_t(c)));
    }
    if (a->kind == AttachmentKind::Region) {
      if (runLeft < 6) {
        endRun();
        const int32_t want = 6 * int32_t(std::min<size_t>(slots - at, 256));
        run = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(4, texture, 24, want));
        if (!run) continue;
        runLeft = want;
      }
      // A region: its four corners placed from its bone, two a register: (x, y) pairs times
      // (a, d) plus the swapped pairs times (b, c) give a·x + b·y and d·y + c·x, the sums of a
      // scalar placement in an order that changes no bit.
      const skeleton::Bone& b = bones[s.bone];
      // (a, b, c, d) and (worldX, worldY) as loaded, paired and signed: (sx·a, sy·d, sx·a, sy·d),
      // (sx·b, sy·c, sx·b, sy·c) and (sx·worldX, sy·worldY) twice.
      const __m128 m = _mm_loadu_ps(&b.a);
      const __m128 world = _mm_castpd_ps(_mm_load1_pd(reinterpret_cast<const double*>(&b.worldX)));
      const __m128 ad = _mm_mul_ps(_mm_shuffle_ps(m, m, _MM_SHUFFLE(3, 0, 3, 0)), signs);
      const __m128 bc = _mm_mul_ps(_mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 1, 2, 1)), signs);
      const __m128 at = _mm_mul_ps(world, signs);
      auto place = [&](const float* k) {
        const __m128 p = _mm_loadu_ps(k);
        const __m128 swapped = _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(p), _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_add_ps(origin, _mm_add_ps(_mm_add_ps(_mm_mul_ps(p, ad), _mm_mul_ps(swapped, bc)), at));
      };
      const __m128 p01 = place(a->corners), p23 = place(a->corners + 4);
      const __m128 uv01 = _mm_loadu_ps(a->cornerUvs), uv23 = _mm_loadu_ps(a->cornerUvs + 4);
      // The triangles (0, 1, 2) and (2, 3, 0): six vertices of (x, y, z, colour, u, v) as nine
      // blocks of four words, two vertices to three blocks.
      float* v = reinterpret_cast<float*>(run);
      _mm_storeu_ps(v, _mm_movelh_ps(p01, zc));
      _mm_storeu_ps(v + 4, _mm_shuffle_ps(uv01, p01, _MM_SHUFFLE(3, 2, 1, 0)));
      _mm_storeu_ps(v + 8, _mm_shuffle_ps(zc, uv01, _MM_SHUFFLE(3, 2, 1, 0)));
      _mm_storeu_ps(v + 12, _mm_movelh_ps(p23, zc));
      _mm_storeu_ps(v + 16, _mm_movelh_ps(uv23, p23));
      _mm_storeu_ps(v + 20, _mm_movelh_ps(zc, uv23));
      _mm_storeu_ps(v + 24, _mm_shuffle_ps(p23, zc, _MM_SHUFFLE(1, 0, 3, 2)));
      _mm_storeu_ps(v + 28, _mm_shuffle_ps(uv23, p01, _MM_SHUFFLE(1, 0, 3, 2)));
      _mm_storeu_ps(v + 32, _mm_movelh_ps(zc, uv01));
      run += 6;
      runLeft -= 6;
      continue;
    }
    endRun();
    const uint16_t* triangles = a->triangles.data();
    const float* uvs = a->uvs.data();
    g_points.resize(size_t(a->VertexCount()) * 2);
    state.AttachmentVertices(slot, *a, g_points.data());
    const float* points = g_points.data();
    for (size_t start = 0; start < a->triangles.size(); start += kPiece) {
      const size_t n = std::min(kPiece, a->triangles.size() - start);
      auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(4, texture, 24, int(n)));
      if (!v) break;
      for (size_t i = 0; i < n; ++i) {
        const size_t k = triangles[start + i];
        v[i] = {points[k * 2], points[k * 2 + 1], z, c, uvs[k * 2], uvs[k * 2 + 1]};
      }
    }
  }
  endRun();
}

SkeletonInstanceLink g_SkeletonInstanceLink;

void DrawSkeletonBounds(const skeleton::Instance& state) {
  if (!state.HasBounds()) return;
  const float l = state.minX, t = state.minY, r = state.maxX, b = state.maxY;
  GR_Draw_Line(l, t, l, b);
  GR_Draw_Line(l, b, r, b);
  GR_Draw_Line(r, b, r, t);
  GR_Draw_Line(r, t, l, t);
  for (const std::vector<float>& p : state.Polygons()) {
    const size_t n = p.size() / 2;
    if (n < 2) continue;
    for (size_t i = 0, j = n - 1; i < n; j = i++) GR_Draw_Line(p[j * 2], p[j * 2 + 1], p[i * 2], p[i * 2 + 1]);
  }
}

namespace {

// The pose of an instance's own drawing: its Animation Update event runs before the world
// transform, with no instance being drawn meanwhile (a sprite drawn by the event poses nothing).
void AnimationUpdate(void* instance) {
  CInstance* self = static_cast<CInstance*>(instance);
  CInstance* drawing = Sprite_DrawInstance;
  Sprite_SetDrawInstance(nullptr);
  if (g_SkeletonInstanceLink.animationUpdate) g_SkeletonInstanceLink.animationUpdate(self);
  Sprite_SetDrawInstance(drawing);
}

void Pose(skeleton::Instance& state, const SkeletonPose& p) {
  state.Pose(p.frame, Sprite_SkeletonFrameRate(), p.x, p.y, p.xscale, p.yscale, p.angle);
}

// The state a draw without an instance of its own uses: the record's, made new for the call.
skeleton::Instance* Temporary(CSprite* sprite) {
  CSkeletonSprite* record = sprite ? sprite->skeleton : nullptr;
  if (!record || !record->scratch) return nullptr;
  record->scratch->Reset();
  return record->scratch.get();
}

// A named skin unless it is the current one; without a name the default skin.
// (Names are compared in place: a draw each frame makes no copy of them.)
void ChooseSkin(skeleton::Instance& state, const char* name) {
  const skeleton::Skin* current = state.GetSkin();
  if (name && (current ? current->name.compare(name) == 0 : *name == '\0')) return;
  Skeleton_SetSkin(state, name);
}

}  // namespace

void Skeleton_SetSkin(skeleton::Instance& state, const char* name) {
  const skeleton::SkeletonData& d = state.Data();
  if (name)
    state.SetSkin(name);
  else if (d.defaultSkin >= 0)
    state.SetSkin(d.skins[size_t(d.defaultSkin)]->name);
  state.SetSlotsToSetupPose();
}

bool Skeleton_SetAnimation(skeleton::Instance& state, const char* name, int32_t track) {
  const skeleton::SkeletonData& d = state.Data();
  // Without a name on track 0, the first animation's own name (no copy of it).
  const bool first = !name && track == 0 && !d.animations.empty();
  if (!(first ? state.SetAnimation(track, d.animations[0].name, true)
              : state.SetAnimation(track, name ? name : "", true)))
    return false;
  if (track == 0) state.lastFrame = 0;
  return true;
}

void Sprite_DrawSkeleton(CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha) {
  CSkeletonSprite* record = sprite->skeleton;
  if (!record) return;
  CInstance* instance = Sprite_DrawInstance;
  CSkeletonInstance* own = instance && g_SkeletonInstanceLink.state ? g_SkeletonInstanceLink.state(instance) : nullptr;
  if (own && own->record == record) {
    own->state.Pose(frame, Sprite_SkeletonFrameRate(), x, y, xscale, yscale, angle, AnimationUpdate, instance);
    Skeleton_Draw(own->state, colour, alpha);
    if (own->drawCollision) DrawSkeletonBounds(own->state);
    return;
  }
  Skeleton_DrawAnimation(sprite, nullptr, nullptr, SkeletonPose{frame, x, y, xscale, yscale, angle}, colour, alpha,
                         nullptr);
}

void Skeleton_DrawAnimation(CSprite* sprite, const char* animation, const char* skin, const SkeletonPose& pose,
                            uint32_t colour, float alpha, CSkeletonInstance* own) {
  CSkeletonSprite* record = sprite ? sprite->skeleton : nullptr;
  if (!record) return;
  skeleton::Instance* state = own && own->record == record ? &own->state : Temporary(sprite);
  if (!state) return;
  if (!animation) {
    Skeleton_SetAnimation(*state, nullptr, 0);
  } else {
    const skeleton::Animation* current = state->TrackAnimation(0);
    if (current ? current->name.compare(animation) != 0 : *animation != '\0')
      Skeleton_SetAnimation(*state, animation, 0);
  }
  ChooseSkin(*state, skin);
  Pose(*state, pose);
  Skeleton_Draw(*state, colour, alpha);
}

void Skeleton_DrawAtTime(CSprite* sprite, const char* animation, const char* skin, double seconds,
                         const SkeletonPose& pose, uint32_t colour, float alpha) {
  skeleton::Instance* state = Temporary(sprite);
  if (!state) return;
  Skeleton_SetAnimation(*state, animation, 0);
  ChooseSkin(*state, skin);
  const skeleton::Animation* a = state->TrackAnimation(0);
  const double count = state->FrameCount(Sprite_SkeletonFrameRate());
  double frame = a && a->duration > 0 ? std::trunc(seconds / double(a->duration) * count + 0.5) : 0.0;
  // Only the frame modulo the count matters; a time that is not a number, or an animation without
  // frames, shows frame 0.
  frame = std::isfinite(frame) && count > 0 ? std::fmod(frame, count) : 0.0;
  if (frame < 0) frame += count;
  SkeletonPose at = pose;
  at.frame = int32_t(frame);
  Pose(*state, at);
  Skeleton_Draw(*state, colour, alpha);
}

void Skeleton_DrawCollision(CSprite* sprite, const char* animation, const SkeletonPose& pose) {
  skeleton::Instance* state = Temporary(sprite);
  if (!state) return;
  Skeleton_SetAnimation(*state, animation, 0);
  Pose(*state, pose);
  DrawSkeletonBounds(*state);
}
