// Drawing of particle systems: sprite particles through the sprite's drawing, shape particles as
// textured squares in the vertex batch, additive blending where the type asks for it; the depth
// queries that place systems among the instances of a room; the shape textures.
#include <algorithm>
#include <cmath>

#include "graphics/Graphics_Neighbours.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_BuiltinResources.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "particle/Particle_System.h"
#include "room/Room_DrawNeighbours.h"
#include "run/Run_Neighbours.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kNoDepth = -1000000000.0f;

TextureRecord* g_shapeTextures[kParticleShapeCount] = {};

// Whether a record is still one of the texture manager's (the manager frees every record at the end).
bool IsLiveTexture(const TextureRecord* record) {
  for (const TextureRecord* r = TexturesM_ListHead(); r; r = r->next)
    if (r == record) return true;
  return false;
}

void FreeShapeTextures() {
  for (TextureRecord*& t : g_shapeTextures) {
    if (t && IsLiveTexture(t)) FreeTextureRecord(t);
    t = nullptr;
  }
}

// The colour word of a vertex: alpha as a truncated, clamped byte over the 24-bit colour.
uint32_t VertexColour(float alpha, int32_t colour) {
  const float a = alpha * 255.0f;
  const uint32_t byte = a >= 255.0f ? 255u : a > 0.0f ? uint32_t(a) : 0u;  // NaN gives 0
  return (byte << 24) | (uint32_t(colour) & 0xFFFFFFu);
}

// A shape particle: two triangles of a square 64 x scale x size wide around the truncated centre.
void DrawShape(const ParticleType& t, const Particle& p, float cx, float cy, float angle, float size, float z) {
  auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, g_shapeTextures[t.shape], 24, 6));
  if (!v) return;
  const float hx = 32.0f * t.xScale * size, hy = 32.0f * t.yScale * size;
  const float dx[6] = {-hx, hx, hx, hx, -hx, -hx};
  const float dy[6] = {-hy, -hy, hy, hy, hy, -hy};
  const float u[6] = {0, 1, 1, 1, 0, 0};
  const float w[6] = {0, 0, 1, 1, 1, 0};
  const uint32_t colour = VertexColour(p.alpha, p.colour);
  if (std::fabs(angle) < 0.01f) {
    for (int i = 0; i < 6; ++i) v[i] = Vertex24{cx + dx[i], cy + dy[i], z, colour, u[i], w[i]};
  } else {
    const float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    for (int i = 0; i < 6; ++i)
      v[i] = Vertex24{cx + dx[i] * c + dy[i] * s, cy - dx[i] * s + dy[i] * c, z, colour, u[i], w[i]};
  }
}

// The sprite a particle draws with: null for a shape particle. A sprite index that names no sprite
// any more, or a sprite without frames, makes *skip true: the particle draws nothing.
CSprite* ParticleSprite(const ParticleType& t, bool* skip) {
  *skip = false;
  if (t.sprite < 0) return nullptr;
  CSprite* sprite = Sprite_Exists(t.sprite) ? Sprite_Data(t.sprite) : nullptr;
  if (!sprite || sprite->numFrames <= 0) *skip = true;
  return *skip ? nullptr : sprite;
}

// One particle; tracks the blend mode set last (additive or normal).
void DrawParticle(const ParticleSystem& s, const Particle& p, float z, bool* additive) {
  const ParticleType* t = ParticleType_Get(p.type);
  if (!t || p.life <= 0) return;
  bool skip = false;
  CSprite* sprite = ParticleSprite(*t, &skip);
  if (skip || (!sprite && (t->shape < 0 || t->shape >= kParticleShapeCount))) return;

  float angle = p.angle + (t->orientationRelative ? p.direction : 0.0f);
  float size = p.size;
  if (t->orientationWiggle != 0.0f)
    angle += Particle_Wave(float((int64_t(p.age) + 2 * int64_t(p.seed)) % 16) * 0.25f) * t->orientationWiggle;
  if (t->sizeWiggle != 0.0f)
    size += Particle_Wave(float((int64_t(p.age) + p.seed) % 16) * 0.25f) * t->sizeWiggle;

  if (t->additive != *additive) {
    *additive = t->additive;
    GR_D3D_Set_Blend_Mode(*additive ? 1 : 0);
  }
  if (sprite) {
    int64_t frame = p.frameStart;
    if (t->animate) frame += t->stretch ? int64_t(p.age) * sprite->numFrames / p.life : int64_t(p.age);
    sprite->Draw(int32_t(frame % sprite->numFrames), p.x + s.xOffset, p.y + s.yOffset, t->xScale * size,
                 t->yScale * size, angle, uint32_t(p.colour), p.alpha);
    return;
  }
  DrawShape(*t, p, std::trunc(p.x + s.xOffset), std::trunc(p.y + s.yOffset), angle, size, z);
}

void DrawSystem(const ParticleSystem& s) {
  const bool interpolation = GR_Texture_Get_Interpolation();
  const float z = GR_D3D_Get_Depth();
  bool additive = false;
  if (s.oldToNew) {
    for (int32_t i = 0; i < s.count; ++i) DrawParticle(s, s.particles[size_t(i)], z, &additive);
  } else {
    for (int32_t i = s.count - 1; i >= 0; --i) DrawParticle(s, s.particles[size_t(i)], z, &additive);
  }
  GR_D3D_Set_Blend_Mode(0);
  GR_Texture_Set_Interpolation(interpolation);
}

}  // namespace

void ParticleSystem_Draw(int32_t system) {
  if (const ParticleSystem* s = ParticleSystem_Get(system)) DrawSystem(*s);
}

void ParticleSystem_DrawOne(int32_t system) {
  const ParticleSystem* s = ParticleSystem_Get(system);
  if (s && s->automaticDraw) DrawSystem(*s);
}

float ParticleSystem_MaxDepth() {
  float depth = kNoDepth;
  for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i) {
    const ParticleSystem* s = ParticleSystem_Get(i);
    if (s && s->automaticDraw) depth = std::max(depth, s->depth);
  }
  return depth;
}

float ParticleSystem_NextDepthBelow(float depth) {
  float next = kNoDepth;
  for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i) {
    const ParticleSystem* s = ParticleSystem_Get(i);
    if (s && s->automaticDraw && s->depth > kNoDepth && s->depth < depth) next = std::max(next, s->depth);
  }
  return next;
}

void ParticleSystem_DrawAtDepth(float depth) {
  for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i) {
    const ParticleSystem* s = ParticleSystem_Get(i);
    if (s && s->automaticDraw && std::fabs(s->depth - depth) < 0.01f) DrawSystem(*s);
  }
}

TextureRecord* Particle_ShapeTexture(int32_t shape) {
  return shape >= 0 && shape < kParticleShapeCount ? g_shapeTextures[shape] : nullptr;
}

void Particle_CreateTextures() {
  FreeShapeTextures();
  for (int n = 0; n < kParticleShapeCount; ++n) g_shapeTextures[n] = GetBuiltinTexture(kBuiltinFirstParticleShape + n);
}

void Particle_Shutdown() {
  Particle_FreeAll();
  FreeShapeTextures();
}
