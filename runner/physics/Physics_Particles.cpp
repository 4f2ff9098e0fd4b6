// The particle operations of a world: single particles, region deletes, flags, group building through
// the definition under construction, group slots, data export and drawing with a sprite frame.
#include <algorithm>
#include <cmath>

#include "base/Base_IntegerMath.h"
#include "base/Base_Truncate.h"
#include "buffer/Buffer_IBuffer.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "physics/Physics_Assert.h"
#include "physics/Physics_World.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// The colour word of a particle: the engine colour's bytes and the alpha byte (the low byte of the
// truncated alpha × 255).
uint32_t ParticleColour(int32_t colour, float alpha) {
  // Alpha 0.5 gives 127.5, cut to 127, so the top byte is 0x7F. The mask wraps rather than clamps:
  // alpha 2 gives 510, whose low byte is 254.
  const uint32_t a = uint32_t(Double_ToInt32(double(alpha * 255.0f))) & 255u;
  return (uint32_t(colour) & 0xFFFFFFu) | (a << 24);
}

}  // namespace

// ---- Single particles and regions ----

int32_t CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float vx, float vy, int32_t colour, float alpha,
                                      int32_t category) {
  // Room units are multiplied by m_scale on the way in, and the export and drawing code multiply
  // by InverseScale() on the way out. The checks run on the scaled values, so a position that
  // overflows in the scaling is judged as the particle would hold it. A failed check returns -1,
  // the same result as a full system.
  b2ParticleDef def;
  def.flags = flags;
  def.position = b2Vec2(x * m_scale, y * m_scale);
  def.velocity = b2Vec2(vx * m_scale, vy * m_scale);
  def.colour = ParticleColour(colour, alpha);
  def.userData = category;
  if (!Physics_CheckValue(def.position, L"def.position.IsValid()") ||
      !Physics_CheckValue(def.velocity, L"def.velocity.IsValid()"))
    return -1;
  return m_particles.CreateParticle(def);
}

void CPhysicsWorld::DeleteParticle(int32_t index) { m_particles.DestroyParticle(index); }

// The circle keeps its own centre at the origin and the transform alone places it. The particles
// are only marked here and leave the arrays at the next step, so indices stay valid until then.
int32_t CPhysicsWorld::DeleteParticlesInCircle(float x, float y, float radius) {
  b2CircleShape circle;
  circle.m_radius = radius * m_scale;
  const b2Vec2 at(x * m_scale, y * m_scale);
  if (!Physics_CheckValue(at, L"position.IsValid()") || !Physics_CheckShape(&circle)) return 0;
  return m_particles.DestroyParticlesInShape(circle, b2Transform(at, b2Rot(0)));
}

int32_t CPhysicsWorld::DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight) {
  const b2Vec2 at(x * m_scale, y * m_scale), half(halfWidth * m_scale, halfHeight * m_scale);
  // Both vectors are checked before the box is built, so a value that fails the check never
  // reaches SetAsBox.
  if (!Physics_CheckValue(at, L"position.IsValid()") || !Physics_CheckValue(half, L"extents.IsValid()")) return 0;
  b2PolygonShape box;
  box.SetAsBox(half.x, half.y);
  return m_particles.DestroyParticlesInShape(box, b2Transform(at, b2Rot(0)));
}

int32_t CPhysicsWorld::DeleteParticlesInPolygon(const float* points, int32_t count) {
  b2Vec2 vertices[b2_maxPolygonVertices];
  // The local array has room for b2_maxPolygonVertices points, so points beyond that number are
  // ignored.
  const int32_t n = std::min(count, int32_t(b2_maxPolygonVertices));
  // The points are a flat list of x, y pairs: point i sits at 2i and 2i + 1, so point 3 is read
  // from elements 6 and 7.
  for (int32_t i = 0; i < n; ++i) vertices[i] = b2Vec2(points[2 * i] * m_scale, points[2 * i + 1] * m_scale);
  if (!Physics_CheckPolygon(vertices, n)) return 0;
  b2PolygonShape polygon;
  polygon.Set(vertices, n);
  // The vertices are already world positions, unlike the circle and the box, which are centred on
  // the origin. The transform must therefore be the identity, or the region would be shifted
  // twice.
  b2Transform origin;
  origin.SetIdentity();
  return m_particles.DestroyParticlesInShape(polygon, origin);
}

void CPhysicsWorld::SetParticleFlags(int32_t index, uint32_t flags) {
  // The new flags replace the old ones completely. A caller who wants to add one bit must read the
  // flags and combine them first.
  if (index >= 0 && index < m_particles.Count()) m_particles.Flags(index) = flags;
}

// Category 0 stands for every particle, so particles whose user data is 0 cannot be picked out on
// their own. The flags are replaced, not merged.
void CPhysicsWorld::SetParticleCategoryFlags(int32_t category, uint32_t flags) {
  for (int32_t i = 0; i < m_particles.Count(); ++i)
    if (category == 0 || m_particles.UserData(i) == category) m_particles.Flags(i) = flags;
}

// ---- Groups ----

void CPhysicsWorld::ParticleGroupBegin(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx,
                                       float vy, float angularVelocity, int32_t colour, float alpha, float strength,
                                       int32_t category) {
  // There is one definition per world, filled by this call, then by a shape call, and used by
  // ParticleGroupEnd. Its shape is not reset here: the one from an earlier group stays in place
  // until a circle, box or polygon call replaces it.
  PhysicsGroupDefinition& d = m_groupDef;
  d.flags = flags;
  d.groupFlags = groupFlags;
  d.position = b2Vec2(x * m_scale, y * m_scale);
  // Degrees become radians and the sign is turned round: 90 degrees is stored as about -1.5708.
  d.angle = angle * -kDegToRad;
  d.linearVelocity = b2Vec2(vx * m_scale, vy * m_scale);
  d.angularVelocity = angularVelocity * kDegToRad;
  d.colour = ParticleColour(colour, alpha);
  d.strength = strength;
  d.destroyAutomatically = true;
  d.userData = category;
}

void CPhysicsWorld::ParticleGroupCircle(float radius) {
  auto circle = std::make_unique<b2CircleShape>();
  // The absolute value lets a negative radius work like a positive one.
  circle->m_radius = std::fabs(radius * m_scale);
  m_groupDef.shape = std::move(circle);
}

void CPhysicsWorld::ParticleGroupBox(float halfWidth, float halfHeight) {
  auto box = std::make_unique<b2PolygonShape>();
  // A half size of zero is replaced by 1 before scaling, so it means one room unit and not one
  // metre. With a scale of 0.1 it becomes 0.1.
  box->SetAsBox((halfWidth == 0 ? 1 : halfWidth) * m_scale, (halfHeight == 0 ? 1 : halfHeight) * m_scale);
  m_groupDef.shape = std::move(box);
}

// The polygon starts with no vertices. ParticleGroupAddPoint must add at least three before
// ParticleGroupEnd, or no group is made.
void CPhysicsWorld::ParticleGroupPolygon() { m_groupDef.shape = std::make_unique<b2PolygonShape>(); }

void CPhysicsWorld::ParticleGroupAddPoint(float x, float y) {
  // Any polygon takes points (a box too), up to eight vertices.
  b2Shape* shape = m_groupDef.shape.get();
  if (!shape || shape->GetType() != b2Shape::e_polygon) return;
  auto* polygon = static_cast<b2PolygonShape*>(shape);
  if (polygon->m_count >= b2_maxPolygonVertices) return;
  // The point goes straight into the vertex array, leaving normals and centroid out of date. The
  // shape is not fit for use until ParticleGroupEnd calls Set on it.
  polygon->m_vertices[polygon->m_count++] = b2Vec2(x * m_scale, y * m_scale);
}

// Returns the lowest empty slot, so numbers of deleted groups are used again. A slot number kept
// by a caller after its group has gone can therefore come to mean a newer group.
int32_t CPhysicsWorld::FindFreeGroupSlot() {
  for (size_t k = 0; k < m_groupSlots.size(); ++k)
    if (!m_groupSlots[k]) return int32_t(k);
  const size_t n = m_groupSlots.size();
  // The table grows by about half, and the added 3 makes growth work from an empty table: sizes
  // run 0, 1, 3, 6, 10. The old size n is then the first of the new empty slots.
  m_groupSlots.resize((n * 3 + 3) / 2, nullptr);
  return int32_t(n);
}

// Turns the definition into a group and returns its slot, or -1 when the shape is missing or a
// value fails its check. The definition is kept afterwards, shape included, so a second call makes
// another group from the same settings.
int32_t CPhysicsWorld::ParticleGroupEnd() {
  const PhysicsGroupDefinition& d = m_groupDef;
  const b2Shape* shape = d.shape.get();
  if (shape && shape->GetType() == b2Shape::e_circle && !Physics_CheckShape(shape)) shape = nullptr;
  if (shape && shape->GetType() == b2Shape::e_polygon) {
    // The polygon is made again from its vertices (hull, normals, centroid), in the definition:
    // fewer than three points, or points that make no area, give no group.
    auto* polygon = static_cast<b2PolygonShape*>(d.shape.get());
    // The vertices are copied out first because Set writes to the polygon's own array. The polygon
    // is the same object that shape points to, so the group is built from the rebuilt hull.
    b2Vec2 vertices[b2_maxPolygonVertices];
    const int32_t count = polygon->m_count;
    std::copy(polygon->m_vertices, polygon->m_vertices + count, vertices);
    if (Physics_CheckPolygon(vertices, count))
      polygon->Set(vertices, count);
    else
      shape = nullptr;
  }
  if (!shape || !Physics_CheckValue(d.position, L"position.IsValid()") ||
      !Physics_CheckValue(d.angle, L"b2IsValid(angle)") ||
      !Physics_CheckValue(d.linearVelocity, L"linearVelocity.IsValid()") ||
      !Physics_CheckValue(d.angularVelocity, L"b2IsValid(angularVelocity)"))
    return -1;
  b2ParticleGroupDef def;
  def.flags = d.flags;
  def.groupFlags = d.groupFlags;
  def.position = d.position;
  def.angle = d.angle;
  def.linearVelocity = d.linearVelocity;
  def.angularVelocity = d.angularVelocity;
  def.colour = d.colour;
  def.strength = d.strength;
  // The group definition only borrows the shape. The world's definition still owns it, so it must
  // not be replaced before CreateGroup returns.
  def.shape = shape;
  def.destroyAutomatically = d.destroyAutomatically;
  def.userData = d.userData;
  b2ParticleGroup* group = m_particles.CreateGroup(def);
  if (!group) return -1;
  // The slot is looked for only after the group exists, so a failed creation neither takes a slot
  // nor grows the table.
  const int32_t slot = FindFreeGroupSlot();
  m_groupSlots[size_t(slot)] = group;
  return slot;
}

// Every slot number from a caller passes through here. Negative numbers, numbers past the table
// and emptied slots all give null, which the callers treat as no group.
b2ParticleGroup* CPhysicsWorld::GetParticleGroup(int32_t slot) const {
  return slot >= 0 && size_t(slot) < m_groupSlots.size() ? m_groupSlots[size_t(slot)] : nullptr;
}

void CPhysicsWorld::SetParticleGroupFlags(int32_t slot, uint32_t flags) {
  if (b2ParticleGroup* g = GetParticleGroup(slot)) g->SetGroupFlags(flags);
}

uint32_t CPhysicsWorld::GetParticleGroupFlags(int32_t slot) const {
  const b2ParticleGroup* g = GetParticleGroup(slot);
  return g ? g->GroupFlags() : 0;
}

void CPhysicsWorld::ParticleGroupJoin(int32_t a, int32_t b) {
  b2ParticleGroup* ga = GetParticleGroup(a);
  b2ParticleGroup* gb = GetParticleGroup(b);
  // Joining a group to itself is refused, because the slot cleared below would then be the one of
  // the group that remains.
  if (!ga || !gb || ga == gb) return;
  m_particles.JoinGroups(ga, gb);
  // The particle system drops the joined group at the next step, so its slot is emptied at once to
  // keep it from pointing to freed memory. Slot a now stands for the particles of both groups.
  m_groupSlots[size_t(b)] = nullptr;
}

void CPhysicsWorld::DeleteParticleGroup(int32_t slot) {
  b2ParticleGroup* g = GetParticleGroup(slot);
  if (!g) return;
  m_particles.DestroyGroup(g);
  // The group object lives on until the next step, but its slot is free from now on and the next
  // group built may take it.
  m_groupSlots[size_t(slot)] = nullptr;
}

// ---- Group queries ----

namespace {

// A value of the group, or `none` without one.
template <class R>
R OfGroup(const b2ParticleGroup* g, R (b2ParticleGroup::*get)() const, R none) {
  // R is deduced from both the getter and the fallback, so their types must match exactly: a float
  // getter needs 0.0f, and a plain 0 would not compile.
  return g ? (g->*get)() : none;
}

}  // namespace

int32_t CPhysicsWorld::GetParticleGroupCount(int32_t slot) const {
  return OfGroup(GetParticleGroup(slot), &b2ParticleGroup::Count, 0);
}
float CPhysicsWorld::GetParticleGroupMass(int32_t slot) const {
  return OfGroup(GetParticleGroup(slot), &b2ParticleGroup::Mass, 0.0f);
}
float CPhysicsWorld::GetParticleGroupInertia(int32_t slot) const {
  return OfGroup(GetParticleGroup(slot), &b2ParticleGroup::Inertia, 0.0f);
}
// The centre is returned in the physics world's own units. Unlike the particle export, nothing
// here applies InverseScale().
b2Vec2 CPhysicsWorld::GetParticleGroupCentre(int32_t slot) const {
  return OfGroup(GetParticleGroup(slot), &b2ParticleGroup::Centre, b2Vec2(0, 0));
}
b2Vec2 CPhysicsWorld::GetParticleGroupVelocity(int32_t slot) const {
  return OfGroup(GetParticleGroup(slot), &b2ParticleGroup::LinearVelocity, b2Vec2(0, 0));
}
float CPhysicsWorld::GetParticleGroupAngularVelocity(int32_t slot) const {
  return OfGroup(GetParticleGroup(slot), &b2ParticleGroup::AngularVelocity, 0.0f);
}
b2Vec2 CPhysicsWorld::GetParticleGroupPosition(int32_t slot) const {
  const b2ParticleGroup* g = GetParticleGroup(slot);
  return g ? g->Transform().p : b2Vec2(0, 0);
}
float CPhysicsWorld::GetParticleGroupAngle(int32_t slot) const {
  const b2ParticleGroup* g = GetParticleGroup(slot);
  // The transform holds the sine and cosine of the rotation, from which atan2 recovers the angle
  // in radians, between -pi and pi.
  return g ? std::atan2(g->Transform().q.s, g->Transform().q.c) : 0;
}

// ---- Export ----

void CPhysicsWorld::GetParticleData(IBuffer* buffer, uint32_t dataFlags) {
  WriteParticleData(buffer, dataFlags, 0, m_particles.Count());
}

void CPhysicsWorld::GetParticleDataParticle(int32_t index, IBuffer* buffer, uint32_t dataFlags) {
  // The clamped addition keeps the largest index from overflowing. It then fails the range check
  // in WriteParticleData, as a negative index does.
  WriteParticleData(buffer, dataFlags, index, Int32_AddClamped(index, 1));
}

void CPhysicsWorld::GetParticleGroupData(int32_t slot, IBuffer* buffer, uint32_t dataFlags) {
  if (const b2ParticleGroup* g = GetParticleGroup(slot)) WriteParticleData(buffer, dataFlags, g->First(), g->Last());
}

void CPhysicsWorld::WriteParticleData(IBuffer* buffer, uint32_t dataFlags, int32_t first, int32_t end) {
  const int32_t count = m_particles.Count();
  // The whole range must lie inside the particles, or nothing is written. With no particles at
  // all, first >= count turns every call away, and an empty range that passes writes nothing.
  if (!buffer || first < 0 || first >= count || end < first || end > count) return;
  const int64_t position = buffer->Position();
  const float inverse = InverseScale();
  for (int32_t i = first; i < end; ++i) {
    // The bits choose the fields, and the order written is fixed: flags, position, velocity,
    // colour, user data. With dataFlags 31 each particle takes seven values; with 6 it takes four,
    // x and y of the position and then of the velocity. A reader must use the same bits to find
    // its way.
    if (dataFlags & 1) buffer->WriteInt(buffer_u32, m_particles.Flags(i));
    if (dataFlags & 2) {
      buffer->WriteReal(buffer_f32, m_particles.Position(i).x * inverse);
      buffer->WriteReal(buffer_f32, m_particles.Position(i).y * inverse);
    }
    if (dataFlags & 4) {
      buffer->WriteReal(buffer_f32, m_particles.Velocity(i).x * inverse);
      buffer->WriteReal(buffer_f32, m_particles.Velocity(i).y * inverse);
    }
    if (dataFlags & 8) buffer->WriteInt(buffer_u32, m_particles.Colour(i));
    if (dataFlags & 16) buffer->WriteInt(buffer_s32, m_particles.UserData(i));
  }
  // The buffer goes back to where it stood before the first value, so the caller can read the data
  // at once. A second export without moving the position would overwrite the first.
  buffer->Seek(0, position);
}

// ---- Drawing ----

void CPhysicsWorld::DrawParticles(uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame) {
  // With extended false, each particle is drawn in its own colour and the scale, angle and colour
  // passed here are not used.
  DrawParticleQuads(typeMask, category, sprite, frame, false, 1, 1, 0, 0);
}

void CPhysicsWorld::DrawParticlesExt(uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame, float xScale,
                                     float yScale, float angle, int32_t colour, float alpha) {
  const float a = alpha * 255.0f;
  // Alpha is clamped here, unlike in ParticleColour, where it wraps: 1.5 gives 382.5 and so 255.
  // The resulting colour replaces the particles' own.
  const uint32_t byte = a >= 255.0f ? 255u : a > 0.0f ? uint32_t(a) : 0u;  // NaN gives 0
  DrawParticleQuads(typeMask, category, sprite, frame, true, xScale, yScale, angle,
                    (uint32_t(colour) & 0xFFFFFFu) | (byte << 24));
}

void CPhysicsWorld::DrawParticleQuads(uint32_t typeMask, int32_t category, int32_t spriteIndex, int32_t frame,
                                      bool extended, float xScale, float yScale, float angle, uint32_t colour) {
  const CSprite* sprite = Sprite_Exists(spriteIndex) ? Sprite_Data(spriteIndex) : nullptr;
  // A frame outside the sprite's frames wraps round to one of them.
  const KxTPageEntry* entry = sprite ? sprite->GetEntry(frame) : nullptr;
  if (!entry || !GR_Texture_Exists(entry->texturePage)) return;
  const TexturePage* page = GR_Texture_Get_Page(entry->texturePage);
  if (!page) return;
  auto selected = [&](int32_t i) {
    const uint32_t flags = m_particles.Flags(i);
    // A particle without flags is plain water and has no bit that a mask could match, so it is
    // drawn whatever the mask. Both passes below must use this same test, since the first counts
    // the quads that the second writes.
    return (flags == 0 || (flags & typeMask) != 0) && (category == 0 || m_particles.UserData(i) == category);
  };
  const float cw = entry->cropWidth == 0 ? 1.0f : float(entry->cropWidth);
  const float ch = entry->cropHeight == 0 ? 1.0f : float(entry->cropHeight);
  // The offsets put the sprite's origin on the particle. With xOffset 2, xOrigin 16 and cropWidth
  // 20, the quad runs from -14 to 6 around it.
  const float xo = float(entry->xOffset) - float(sprite->xOrigin), yo = float(entry->yOffset) - float(sprite->yOrigin);
  const float uL = float(entry->x) * page->texelWidth, vT = float(entry->y) * page->texelHeight;
  // The texture corners come from the frame's size on the page, while the quad has the crop size,
  // so a frame stored at another size is still drawn at its crop size.
  const float uR = float(entry->x + entry->width) * page->texelWidth;
  const float vB = float(entry->y + entry->height) * page->texelHeight;
  // Corner offsets from a particle: top left, top right, bottom right, bottom left.
  float cx[4] = {xo, xo + cw, xo + cw, xo}, cy[4] = {yo, yo, yo + ch, yo + ch};
  if (extended) {
    const bool turn = std::fabs(angle) >= 0.001f;
    const float c = std::cos(angle), s = std::sin(angle);
    for (int32_t k = 0; k < 4; ++k) {
      // Scaling comes before turning, so the stretch follows the sprite's own axes. With angle pi
      // / 2, the corner (10, 0) goes to (0, -10), which is up where y grows downwards. The offsets
      // are the same for all particles and are worked out once.
      const float x = cx[k] * xScale, y = cy[k] * yScale;
      cx[k] = turn ? x * c + y * s : x;
      cy[k] = turn ? -x * s + y * c : y;
    }
  }
  const float z = GR_D3D_Get_Depth();
  const float inverse = InverseScale();
  const int32_t count = m_particles.Count();
  // The batch takes at most so many quads at once; larger counts go in several reservations.
  constexpr int32_t kQuadsPerReservation = kBatchMaxVertices / 6 - 1;
  // Each round counts selected particles from i until a reservation is full or the particles run
  // out, then writes those between i and j. With a limit of 100 and 250 selected particles, the
  // rounds hold 100, 100 and 50 quads. The limit must be at least 1, or i would never advance.
  for (int32_t i = 0; i < count;) {
    int32_t quads = 0, j = i;
    for (; j < count && quads < kQuadsPerReservation; ++j)
      if (selected(j)) ++quads;
    if (quads > 0) {
      // Exactly six vertices are reserved for each quad counted. The 24 bytes are the stride of
      // Vertex24, three position floats, a colour and two texture floats, and must change with
      // that struct.
      auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, page->texture, 24, quads * 6));
      if (!v) return;
      for (int32_t k = i; k < j; ++k) {
        if (!selected(k)) continue;
        const float px = m_particles.Position(k).x * inverse, py = m_particles.Position(k).y * inverse;
        const uint32_t c = extended ? colour : m_particles.Colour(k);
        const Vertex24 tl{px + cx[0], py + cy[0], z, c, uL, vT}, tr{px + cx[1], py + cy[1], z, c, uR, vT};
        // The quad is written as two triangles, top left, top right, bottom right and then bottom
        // right, bottom left, top left, which share the diagonal and wind the same way.
        const Vertex24 br{px + cx[2], py + cy[2], z, c, uR, vB}, bl{px + cx[3], py + cy[3], z, c, uL, vB};
        *v++ = tl;
        *v++ = tr;
        *v++ = br;
        *v++ = br;
        *v++ = bl;
        *v++ = tl;
      }
    }
    i = j;
  }
}
