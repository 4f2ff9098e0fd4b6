// Drawing of particle systems: sprite particles through the sprite's drawing, shape particles as
// textured squares in the vertex batch, additive blending where the type asks for it; the depth
// queries that place systems among the instances of a room; the shape textures.
#include <algorithm>
#include <cmath>

#include "graphics/Graphics_3D.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_BuiltinResources.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "particle/Particle_System.h"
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

// A shape particle: two triangles of a square 64 x scale x size wide around the truncated centre,
// corners top left, top right, bottom right, bottom right, bottom left, top left.
void DrawShape(const ParticleType& t, const Particle& p, float cx, float cy, float angle, float size, float z) {
  auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, g_shapeTextures[t.shape], 24, 6));
  if (!v) return;
  const float hx = 32.0f * t.xScale * size, hy = 32.0f * t.yScale * size;
  const uint32_t colour = VertexColour(p.alpha, p.colour);
  // The four corners' offsets from the centre: top left, top right, bottom right, bottom left.
  float x[4] = {-hx, hx, hx, -hx}, y[4] = {-hy, -hy, hy, hy};
  if (std::fabs(angle) >= 0.01f) {
    const float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    for (int i = 0; i < 4; ++i) {
      const float dx = x[i], dy = y[i];
      x[i] = dx * c + dy * s;
      y[i] = -dx * s + dy * c;
    }
  }
  v[0] = Vertex24{cx + x[0], cy + y[0], z, colour, 0, 0};
  v[1] = Vertex24{cx + x[1], cy + y[1], z, colour, 1, 0};
  v[2] = Vertex24{cx + x[2], cy + y[2], z, colour, 1, 1};
  v[3] = v[2];
  v[4] = Vertex24{cx + x[3], cy + y[3], z, colour, 0, 1};
  v[5] = v[0];
}

// The sprite a particle draws with: null for a shape particle, and for a sprite index that names no
// sprite any more (the particle falls back to its shape). A sprite without frames makes *skip true:
// the particle draws nothing.
CSprite* ParticleSprite(const ParticleType& t, bool* skip) {
  *skip = false;
  if (t.sprite < 0 || !Sprite_Exists(t.sprite)) return nullptr;
  CSprite* sprite = Sprite_Data(t.sprite);
  if (!sprite || sprite->numFrames <= 0) *skip = true;
  return *skip ? nullptr : sprite;
}

// One particle of its type (null when its slot is empty); tracks the blend mode set last.
void DrawParticle(const ParticleSystem& s, const ParticleType* t, const Particle& p, float z, bool* additive) {
  if (!t || p.life <= 0) return;
  bool skip = false;
  CSprite* sprite = ParticleSprite(*t, &skip);
  if (skip || (!sprite && (t->shape < 0 || t->shape >= kParticleShapeCount))) return;

  float angle = p.angle + (t->orientationRelative ? p.direction : 0.0f);
  float size = p.size;
  if (t->orientationWiggle != 0.0f)
    angle += Particle_Wave(float((int64_t(p.age) + 2 * int64_t(p.seed)) % 16) * 0.25f) * t->orientationWiggle;
  if (t->sizeWiggle != 0.0f) size += Particle_Wave(float((int64_t(p.age) + p.seed) % 16) * 0.25f) * t->sizeWiggle;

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
  // Runs of particles of one type are common: the type is looked up again only when it changes.
  int32_t lastType = -1;
  const ParticleType* type = nullptr;
  const int32_t step = s.oldToNew ? 1 : -1;
  for (int32_t n = 0, i = s.oldToNew ? 0 : s.count - 1; n < s.count; ++n, i += step) {
    const Particle& p = s.particles[size_t(i)];
    if (p.type != lastType) {
      lastType = p.type;
      type = ParticleType_Get(p.type);
    }
    DrawParticle(s, type, p, z, &additive);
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
