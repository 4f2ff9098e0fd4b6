// The particle solver of a physics world (see Physics_ParticleSystem.h).
#include "physics/Physics_ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace {

// The lattice a group is filled on, in diameters.
constexpr float kStride = 0.75f;
// Below this weight sum a particle feels no pressure (the weight sum of a particle inside a filled
// lattice).
constexpr float kMinWeight = 1.0f;
constexpr float kPressureStrength = 0.05f;
constexpr float kMaxPressure = 0.25f;  // of the critical pressure
constexpr float kViscousStrength = 0.25f;
constexpr float kPowderStrength = 0.5f;
constexpr float kSpringStrength = 0.25f;
constexpr float kElasticStrength = 0.25f;
constexpr int32_t kColourMixing = 64;  // of 256 per step and pair
// The iterations of a step: enough that gravity moves a particle by a small part of its radius.
constexpr float kIterationRadius = 0.01f;
constexpr int32_t kMaxIterations = 8;
// A group's lattice is searched over at most this many points.
constexpr int64_t kLatticeBudget = 16 * 1024 * 1024;

// The distance from a point to a segment's closest point, and that point.
b2Vec2 ClosestOnSegment(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b) {
  const b2Vec2 e = b - a;
  const float ee = b2Dot(e, e);
  float t = ee > 0 ? b2Dot(p - a, e) / ee : 0;
  t = std::min(1.0f, std::max(0.0f, t));
  return a + t * e;
}

// The outward normal from a closest point, or the fallback when the point lies on it.
b2Vec2 Direction(const b2Vec2& from, const b2Vec2& to, const b2Vec2& fallback, float* length) {
  b2Vec2 d = to - from;
  *length = d.Length();
  if (*length > b2_epsilon) return (1.0f / *length) * d;
  return fallback;
}

// The signed distance from a point to a fixture child's surface (skin included) and the normal that
// points away from the fixture. False for shapes particles do not meet.
bool ShapeDistance(const b2Fixture* fixture, int32_t child, const b2Vec2& p, float* distance, b2Vec2* normal) {
  const b2Transform& xf = fixture->GetBody()->GetTransform();
  const b2Shape* shape = fixture->GetShape();
  float length = 0;
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      const auto* circle = static_cast<const b2CircleShape*>(shape);
      const b2Vec2 c = b2Mul(xf, circle->m_p);
      *normal = Direction(c, p, b2Vec2(0, -1), &length);
      *distance = length - circle->m_radius;
      return true;
    }
    case b2Shape::e_polygon: {
      const auto* polygon = static_cast<const b2PolygonShape*>(shape);
      const b2Vec2 local = b2MulT(xf, p);
      float best = -b2_maxFloat;
      int32_t side = 0;
      for (int32_t i = 0; i < polygon->m_count; ++i) {
        const float s = b2Dot(polygon->m_normals[i], local - polygon->m_vertices[i]);
        if (s > best) {
          best = s;
          side = i;
        }
      }
      if (best <= 0) {
        *distance = best - polygon->m_radius;
        *normal = b2Mul(xf.q, polygon->m_normals[side]);
        return true;
      }
      float nearest = b2_maxFloat;
      b2Vec2 closest = local;
      for (int32_t i = 0; i < polygon->m_count; ++i) {
        const b2Vec2 c =
            ClosestOnSegment(local, polygon->m_vertices[i], polygon->m_vertices[(i + 1) % polygon->m_count]);
        const float d2 = b2DistanceSquared(local, c);
        if (d2 < nearest) {
          nearest = d2;
          closest = c;
        }
      }
      *normal = b2Mul(xf.q, Direction(closest, local, polygon->m_normals[side], &length));
      *distance = length - polygon->m_radius;
      return true;
    }
    case b2Shape::e_edge:
    case b2Shape::e_chain: {
      b2EdgeShape edge;
      if (shape->GetType() == b2Shape::e_chain)
        static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
      else
        edge = *static_cast<const b2EdgeShape*>(shape);
      const b2Vec2 local = b2MulT(xf, p);
      const b2Vec2 c = ClosestOnSegment(local, edge.m_vertex1, edge.m_vertex2);
      b2Vec2 across = edge.m_vertex2 - edge.m_vertex1;
      across = b2Vec2(across.y, -across.x);
      across.Normalize();
      if (b2Dot(across, local - edge.m_vertex1) < 0) across = -across;
      *normal = b2Mul(xf.q, Direction(c, local, across, &length));
      *distance = length - edge.m_radius;
      return true;
    }
    default:
      return false;
  }
}

bool Moves(uint32_t flags) { return (flags & kParticleWall) == 0; }

// A grid cell index from a position in cells, clamped to 0 .. last (NaN gives 0).
int32_t Cell(float v, int32_t last) { return !(v > 0) ? 0 : v >= float(last) ? last : int32_t(v); }
int64_t WideCell(float v, int64_t last) { return !(v > 0) ? 0 : v >= float(last) ? last : int64_t(v); }

}  // namespace

// ---- Groups ----

float b2ParticleGroup::Mass() const { return float(Count()) * m_system->ParticleMass(); }

b2Vec2 b2ParticleGroup::Centre() const {
  b2Vec2 sum(0, 0);
  for (int32_t i = m_first; i < m_last; ++i) sum += m_system->Position(i);
  return Count() > 0 ? (1.0f / float(Count())) * sum : sum;
}

b2Vec2 b2ParticleGroup::LinearVelocity() const {
  b2Vec2 sum(0, 0);
  for (int32_t i = m_first; i < m_last; ++i) sum += m_system->Velocity(i);
  return Count() > 0 ? (1.0f / float(Count())) * sum : sum;
}

float b2ParticleGroup::Inertia() const {
  const b2Vec2 c = Centre();
  float sum = 0;
  for (int32_t i = m_first; i < m_last; ++i) sum += b2DistanceSquared(m_system->Position(i), c);
  return sum * m_system->ParticleMass();
}

float b2ParticleGroup::AngularVelocity() const {
  const b2Vec2 c = Centre(), v = LinearVelocity();
  float momentum = 0, inertia = 0;
  for (int32_t i = m_first; i < m_last; ++i) {
    const b2Vec2 r = m_system->Position(i) - c;
    momentum += b2Cross(r, m_system->Velocity(i) - v);
    inertia += b2Dot(r, r);
  }
  return inertia > 0 ? momentum / inertia : 0;
}

// ---- The system ----

b2ParticleSystem::b2ParticleSystem() = default;

b2ParticleSystem::~b2ParticleSystem() {
  for (b2ParticleGroup* g : m_groups) delete g;
}

bool b2ParticleSystem::SetRadius(float radius) {
  if (!(radius > 0) || !std::isfinite(radius)) return false;
  m_radius = radius;
  return true;
}

float b2ParticleSystem::ParticleMass() const {
  const float stride = kStride * 2 * m_radius;
  return m_density * stride * stride;
}

int32_t b2ParticleSystem::Capacity() const {
  return m_maxCount > 0 ? std::min(m_maxCount, kParticleHardLimit) : kParticleHardLimit;
}

int32_t b2ParticleSystem::CreateParticle(const b2ParticleDef& def) {
  if (Count() >= Capacity()) return -1;
  m_flags.push_back(def.flags);
  m_position.push_back(def.position);
  m_velocity.push_back(def.velocity);
  m_colour.push_back(def.colour);
  m_userData.push_back(def.userData);
  m_group.push_back(nullptr);
  if (def.flags & kParticleZombie) m_anyZombie = true;
  return Count() - 1;
}

void b2ParticleSystem::DestroyParticle(int32_t index) {
  if (index < 0 || index >= Count()) return;
  m_flags[size_t(index)] |= kParticleZombie;
  m_anyZombie = true;
}

int32_t b2ParticleSystem::DestroyParticlesInShape(const b2Shape& shape, const b2Transform& transform) {
  int32_t destroyed = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    if ((m_flags[size_t(i)] & kParticleZombie) || !shape.TestPoint(transform, m_position[size_t(i)])) continue;
    DestroyParticle(i);
    ++destroyed;
  }
  return destroyed;
}

b2ParticleGroup* b2ParticleSystem::CreateGroup(const b2ParticleGroupDef& def) {
  if (!def.shape) return nullptr;
  auto* g = new b2ParticleGroup(this);
  g->m_first = g->m_last = Count();
  g->m_groupFlags = def.groupFlags;
  g->m_strength = def.strength;
  g->m_destroyAutomatically = def.destroyAutomatically;
  g->m_transform.Set(def.position, def.angle);
  m_groups.push_back(g);

  const float stride = kStride * 2 * m_radius;
  b2Transform identity;
  identity.SetIdentity();
  b2AABB box;
  def.shape->ComputeAABB(&box, identity, 0);
  const double x0 = std::floor(double(box.lowerBound.x) / stride), y0 = std::floor(double(box.lowerBound.y) / stride);
  const double x1 = double(box.upperBound.x) / stride, y1 = double(box.upperBound.y) / stride;
  if (!(x1 - x0 < double(kLatticeBudget)) || !(y1 - y0 < double(kLatticeBudget)) ||
      (x1 - x0 + 1) * (y1 - y0 + 1) > double(kLatticeBudget))
    return g;  // a lattice too large to search stays empty
  // Lattice coordinates of the new particles, for the springs and triads of the group.
  std::unordered_map<uint64_t, int32_t> lattice;
  const bool linked = (def.flags & (kParticleSpring | kParticleElastic)) != 0;
  const int32_t columns = int32_t(x1 - x0) + 1;
  bool full = false;  // the system holds no more: the search ends
  for (int32_t iy = 0; y0 + iy <= y1 && !full; ++iy) {
    for (int32_t ix = 0; ix < columns && !full; ++ix) {
      const b2Vec2 local(float((x0 + ix) * stride), float((y0 + iy) * stride));
      if (!def.shape->TestPoint(identity, local)) continue;
      b2ParticleDef p;
      p.flags = def.flags;
      p.position = b2Mul(g->m_transform, local);
      p.velocity = def.linearVelocity + b2Cross(def.angularVelocity, p.position - def.position);
      p.colour = def.colour;
      p.userData = def.userData;
      const int32_t index = CreateParticle(p);
      full = index < 0;
      if (full) break;
      m_group[size_t(index)] = g;
      if (linked) lattice[(uint64_t(uint32_t(iy)) << 32) | uint32_t(ix)] = index;
    }
  }
  g->m_last = Count();
  if (!linked) return g;
  auto at = [&](int32_t ix, int32_t iy) {
    const auto it = lattice.find((uint64_t(uint32_t(iy)) << 32) | uint32_t(ix));
    return it == lattice.end() ? -1 : it->second;
  };
  for (const auto& [key, index] : lattice) {
    const int32_t ix = int32_t(uint32_t(key)), iy = int32_t(key >> 32);
    const int32_t right = at(ix + 1, iy), down = at(ix, iy + 1), diagonal = at(ix + 1, iy + 1),
                  back = at(ix - 1, iy + 1);
    if (def.flags & kParticleSpring) {
      for (int32_t other : {right, down, diagonal, back}) {
        if (other < 0) continue;
        m_springs.push_back(Spring{index, other, b2Distance(Position(index), Position(other)), def.strength});
      }
    }
    if ((def.flags & kParticleElastic) && right >= 0 && down >= 0) {
      auto triad = [&](int32_t a, int32_t b, int32_t c) {
        const b2Vec2 o = (1.0f / 3.0f) * (Position(a) + Position(b) + Position(c));
        m_triads.push_back(Triad{a, b, c, Position(a) - o, Position(b) - o, Position(c) - o, def.strength});
      };
      triad(index, right, down);
      if (diagonal >= 0) triad(right, diagonal, down);
    }
  }
  return g;
}

void b2ParticleSystem::JoinGroups(b2ParticleGroup* a, b2ParticleGroup* b) {
  if (!a || !b || a == b || a->m_destroyed || b->m_destroyed) return;
  // b's particles move to stand right after a's (where a's range starts, when it has none): the
  // place is the boundary of a group, so every other group stays in one piece.
  const int32_t at = a->Count() > 0 ? a->m_last : a->m_first;
  std::vector<int32_t> order;
  order.reserve(size_t(Count()));
  for (int32_t i = 0; i <= Count(); ++i) {
    if (i == at)
      for (int32_t k = b->m_first; k < b->m_last; ++k) order.push_back(k);
    if (i == Count()) break;
    if (i < b->m_first || i >= b->m_last) order.push_back(i);
  }
  for (int32_t i = b->m_first; i < b->m_last; ++i) m_group[size_t(i)] = a;
  b->m_destroyed = true;
  Reorder(order);
}

void b2ParticleSystem::DestroyGroup(b2ParticleGroup* group) {
  if (!group || group->m_destroyed) return;
  for (int32_t i = group->m_first; i < group->m_last; ++i) DestroyParticle(i);
  group->m_destroyed = true;
}

void b2ParticleSystem::Reorder(const std::vector<int32_t>& order) {
  const size_t n = order.size();
  m_remap.assign(size_t(Count()), -1);
  for (size_t k = 0; k < n; ++k) m_remap[size_t(order[k])] = int32_t(k);
  auto apply = [&](auto& v) {
    auto copy = v;
    v.resize(n);
    for (size_t k = 0; k < n; ++k) v[k] = copy[size_t(order[k])];
  };
  apply(m_flags);
  apply(m_position);
  apply(m_velocity);
  apply(m_colour);
  apply(m_userData);
  apply(m_group);
  // Links follow their particles; a link to a removed particle goes.
  size_t kept = 0;
  for (const Spring& s : m_springs)
    if (m_remap[size_t(s.a)] >= 0 && m_remap[size_t(s.b)] >= 0)
      m_springs[kept++] = Spring{m_remap[size_t(s.a)], m_remap[size_t(s.b)], s.length, s.strength};
  m_springs.resize(kept);
  kept = 0;
  for (const Triad& t : m_triads)
    if (m_remap[size_t(t.a)] >= 0 && m_remap[size_t(t.b)] >= 0 && m_remap[size_t(t.c)] >= 0)
      m_triads[kept++] =
          Triad{m_remap[size_t(t.a)], m_remap[size_t(t.b)], m_remap[size_t(t.c)], t.pa, t.pb, t.pc, t.strength};
  m_triads.resize(kept);
  // Group ranges from their particles; a group without particles keeps an empty range.
  for (b2ParticleGroup* g : m_groups) g->m_first = g->m_last = -1;
  for (int32_t i = 0; i < Count(); ++i) {
    b2ParticleGroup* g = m_group[size_t(i)];
    if (!g) continue;
    if (g->m_first < 0) g->m_first = i;
    g->m_last = i + 1;
  }
  for (b2ParticleGroup* g : m_groups)
    if (g->m_first < 0) g->m_first = g->m_last = 0;
}

void b2ParticleSystem::RemoveZombies() {
  // A deleted group's particles go with it, also one whose flags were set again since (it would
  // stay in a group that is gone); a joined group has none left.
  bool deletedGroup = false;
  for (const b2ParticleGroup* g : m_groups) deletedGroup = deletedGroup || g->m_destroyed;
  if (m_anyZombie || deletedGroup) {
    m_anyZombie = false;
    std::vector<int32_t>& order = m_sorted;  // scratch
    order.clear();
    for (int32_t i = 0; i < Count(); ++i) {
      const b2ParticleGroup* g = m_group[size_t(i)];
      if (!(m_flags[size_t(i)] & kParticleZombie) && !(g && g->m_destroyed)) order.push_back(i);
    }
    if (int32_t(order.size()) != Count()) Reorder(order);
  }
  // Deleted and joined groups go once their particles are gone or moved.
  size_t kept = 0;
  for (b2ParticleGroup* g : m_groups) {
    if (g->m_destroyed) {
      delete g;
      continue;
    }
    m_groups[kept++] = g;
  }
  m_groups.resize(kept);
}

// ---- Neighbours ----

void b2ParticleSystem::FindPairs() {
  m_pairCount = 0;
  const int32_t n = Count();
  m_gridW = m_gridH = 0;
  m_weight.clear();
  if (n == 0) return;
  const float d = 2 * m_radius, inv = 1.0f / d, d2 = d * d;
  const b2Vec2* p = m_position.data();
  float minX = p[0].x, minY = p[0].y, maxX = minX, maxY = minY;
  for (int32_t i = 1; i < n; ++i) {
    minX = std::min(minX, p[i].x);
    maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y);
    maxY = std::max(maxY, p[i].y);
  }
  const double w = std::floor(double(maxX - minX) * inv) + 1, h = std::floor(double(maxY - minY) * inv) + 1;
  // A pair of particles i and j whose offset (dx, dy) is shorter than a diameter; its weight goes
  // into both particles' sums. The list keeps its room from step to step.
  m_weight.assign(size_t(n), 0.0f);
  float* weight = m_weight.data();
  size_t& count = m_pairCount;
  Pair* out = m_pairs.data();
  auto emit = [&](int32_t i, int32_t j, float dx, float dy, float dd) {
    if (count == m_pairs.size()) {
      m_pairs.resize(std::max<size_t>(64, 2 * count));
      out = m_pairs.data();
    }
    const float dist = std::sqrt(dd);
    const float w = 1 - dist * inv;
    const b2Vec2 normal = dist > 0 ? (1.0f / dist) * b2Vec2(dx, dy) : b2Vec2(1, 0);
    out[count++] = i < j ? Pair{i, j, w, normal} : Pair{j, i, w, -normal};
    weight[i] += w;
    weight[j] += w;
  };
  auto test = [&](int32_t i, int32_t j) {
    const float dx = p[j].x - p[i].x, dy = p[j].y - p[i].y;
    const float dd = dx * dx + dy * dy;
    if (dd < d2) emit(i, j, dx, dy, dd);
  };
  m_originX = minX;
  m_originY = minY;
  m_dense = w * h <= double(4 * n + 64);
  if (m_dense) {
    const int32_t gw = int32_t(w), gh = int32_t(h), cells = gw * gh;
    m_gridW = gw;
    m_gridH = gh;
    m_cellOf.resize(size_t(n));
    m_cellStart.assign(size_t(cells) + 1, 0);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t cx = Cell((p[i].x - minX) * inv, gw - 1);
      const int32_t cy = Cell((p[i].y - minY) * inv, gh - 1);
      const int32_t c = cy * gw + cx;
      m_cellOf[size_t(i)] = c;
      ++m_cellStart[size_t(c) + 1];
    }
    for (int32_t c = 0; c < cells; ++c) m_cellStart[size_t(c) + 1] += m_cellStart[size_t(c)];
    m_sorted.resize(size_t(n));
    {
      // Counting sort into cell order, through a running copy of the starts.
      m_remap.assign(m_cellStart.begin(), m_cellStart.end() - 1);
      for (int32_t i = 0; i < n; ++i) m_sorted[size_t(m_remap[size_t(m_cellOf[size_t(i)])]++)] = i;
    }
    // The positions in cell order: a cell and its right neighbour are one run of them, and the
    // three cells below (left, under, right) another.
    m_sortedPosition.resize(size_t(n));
    for (int32_t k = 0; k < n; ++k) m_sortedPosition[size_t(k)] = p[m_sorted[size_t(k)]];
    const int32_t* start = m_cellStart.data();
    const int32_t* sorted = m_sorted.data();
    const b2Vec2* q = m_sortedPosition.data();
    // A run of candidates for particle k: their distances first (a loop without branches), then
    // the near ones picked out without a branch, then a pair for each of those.
    m_scratchDistance.resize(size_t(n));
    m_scratchIndex.resize(size_t(n));
    float* dd = m_scratchDistance.data();
    int32_t* near = m_scratchIndex.data();
    auto run = [&](int32_t k, int32_t from, int32_t to) {
      const int32_t length = to - from;
      if (length <= 0) return;
      const b2Vec2 pk = q[k];
      const b2Vec2* r = q + from;
      for (int32_t l = 0; l < length; ++l) {
        const float dx = r[l].x - pk.x, dy = r[l].y - pk.y;
        dd[l] = dx * dx + dy * dy;
      }
      int32_t m = 0;
      for (int32_t l = 0; l < length; ++l) {
        near[m] = l;
        m += dd[l] < d2;
      }
      if (count + size_t(m) > m_pairs.size()) {
        m_pairs.resize(std::max(count + size_t(m), 2 * m_pairs.size()));
        out = m_pairs.data();
      }
      const int32_t i = sorted[k];
      for (int32_t t = 0; t < m; ++t) {
        const int32_t l = near[t], j = sorted[from + l];
        const float dist = std::sqrt(dd[l]);
        const float w = 1 - dist * inv;
        // The pair names the lower index first, its normal pointing from that one to the other.
        const float scale = (dist > 0 ? 1.0f / dist : 0.0f) * (i < j ? 1.0f : -1.0f);
        const b2Vec2 normal = dist > 0 ? b2Vec2((r[l].x - pk.x) * scale, (r[l].y - pk.y) * scale) : b2Vec2(1, 0);
        out[count++] = Pair{std::min(i, j), std::max(i, j), w, normal};
        weight[i] += w;
        weight[j] += w;
      }
    };
    for (int32_t cy = 0; cy < gh; ++cy) {
      const int32_t row = cy * gw, below = row + gw;
      for (int32_t cx = 0; cx < gw; ++cx) {
        const int32_t c = row + cx;
        const int32_t sameEnd = start[cx + 1 < gw ? c + 2 : c + 1];
        const int32_t belowFrom = cy + 1 < gh ? start[below + std::max(cx - 1, 0)] : 0;
        const int32_t belowTo = cy + 1 < gh ? start[below + std::min(cx + 1, gw - 1) + 1] : 0;
        for (int32_t k = start[c]; k < start[c + 1]; ++k) {
          run(k, k + 1, sameEnd);
          run(k, belowFrom, belowTo);
        }
      }
    }
    return;
  }
  // Spread thinly: particles sorted by cell, neighbour cells found by binary search.
  m_keys.resize(size_t(n));
  m_sorted.resize(size_t(n));
  auto key = [&](int64_t cx, int64_t cy) { return (uint64_t(cy) << 32) | uint64_t(cx); };
  const bool narrow = w < 4e9 && h < 4e9;
  if (!narrow) {  // beyond any sensible room: every particle is alone
    for (int32_t i = 0; i < n; ++i) {
      m_sorted[size_t(i)] = i;
      m_keys[size_t(i)] = uint64_t(i);
    }
    return;
  }
  // A position that is not a number falls into the first cell, as in the grid above.
  const int64_t lastX = int64_t(w) - 1, lastY = int64_t(h) - 1;
  for (int32_t i = 0; i < n; ++i) {
    m_sorted[size_t(i)] = i;
    m_keys[size_t(i)] = key(WideCell((p[i].x - minX) * inv, lastX), WideCell((p[i].y - minY) * inv, lastY));
  }
  std::sort(m_sorted.begin(), m_sorted.end(),
            [&](int32_t a, int32_t b) { return m_keys[size_t(a)] < m_keys[size_t(b)]; });
  auto runOf = [&](uint64_t k) {
    const auto lo = std::lower_bound(m_sorted.begin(), m_sorted.end(), k,
                                     [&](int32_t a, uint64_t v) { return m_keys[size_t(a)] < v; });
    auto hi = lo;
    while (hi != m_sorted.end() && m_keys[size_t(*hi)] == k) ++hi;
    return std::make_pair(lo, hi);
  };
  for (size_t k = 0; k < size_t(n);) {
    const uint64_t cell = m_keys[size_t(m_sorted[k])];
    size_t end = k;
    while (end < size_t(n) && m_keys[size_t(m_sorted[end])] == cell) ++end;
    const int64_t cx = int64_t(cell & 0xFFFFFFFFu), cy = int64_t(cell >> 32);
    for (size_t a = k; a < end; ++a) {
      const int32_t i = m_sorted[a];
      for (size_t b = a + 1; b < end; ++b) test(i, m_sorted[b]);
      for (const auto& [ox, oy] : {std::pair<int64_t, int64_t>{1, 0}, {-1, 1}, {0, 1}, {1, 1}}) {
        if (cx + ox < 0) continue;
        const auto [lo, hi] = runOf(key(cx + ox, cy + oy));
        for (auto it = lo; it != hi; ++it) test(i, *it);
      }
    }
    k = end;
  }
}

namespace {

// The broad-phase walk of the fixtures near the particles.
struct ProxyQuery {
  const b2BroadPhase* broadPhase;
  std::function<void(b2Fixture*, int32_t)> visit;
  bool QueryCallback(int32_t proxyId) {
    auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
    if (!proxy->fixture->IsSensor()) visit(proxy->fixture, proxy->childIndex);
    return true;
  }
};

}  // namespace

void b2ParticleSystem::FindContacts(b2World* world) {
  m_contacts.clear();
  const int32_t n = Count();
  if (!world || n == 0) return;
  const float d = 2 * m_radius, inv = 1.0f / d;
  const b2BroadPhase& broadPhase = world->GetContactManager().m_broadPhase;
  auto consider = [&](b2Fixture* fixture, int32_t child, int32_t i) {
    float distance;
    b2Vec2 normal;
    if (!ShapeDistance(fixture, child, m_position[size_t(i)], &distance, &normal) || distance >= d) return;
    m_contacts.push_back(Contact{i, 1 - std::max(distance, 0.0f) * inv, distance, normal, fixture->GetBody()});
  };
  if (m_dense && m_gridW > 0) {
    b2AABB all;
    all.lowerBound = b2Vec2(m_originX - d, m_originY - d);
    all.upperBound = b2Vec2(m_originX + float(m_gridW + 1) * d, m_originY + float(m_gridH + 1) * d);
    ProxyQuery query{&broadPhase, [&](b2Fixture* fixture, int32_t child) {
                       const b2AABB& box = fixture->GetAABB(child);
                       const int32_t x0 = Cell((box.lowerBound.x - d - m_originX) * inv, m_gridW - 1);
                       const int32_t y0 = Cell((box.lowerBound.y - d - m_originY) * inv, m_gridH - 1);
                       const int32_t x1 = Cell((box.upperBound.x + d - m_originX) * inv, m_gridW - 1);
                       const int32_t y1 = Cell((box.upperBound.y + d - m_originY) * inv, m_gridH - 1);
                       for (int32_t cy = y0; cy <= y1; ++cy)
                         for (int32_t cx = x0; cx <= x1; ++cx) {
                           const int32_t c = cy * m_gridW + cx;
                           for (int32_t k = m_cellStart[size_t(c)]; k < m_cellStart[size_t(c) + 1]; ++k)
                             consider(fixture, child, m_sorted[size_t(k)]);
                         }
                     }};
    broadPhase.Query(&query, all);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    b2AABB box;
    box.lowerBound = m_position[size_t(i)] - b2Vec2(d, d);
    box.upperBound = m_position[size_t(i)] + b2Vec2(d, d);
    ProxyQuery query{&broadPhase, [&](b2Fixture* fixture, int32_t child) { consider(fixture, child, i); }};
    broadPhase.Query(&query, box);
  }
}

// ---- The step ----

void b2ParticleSystem::Step(b2World* world, float dt) {
  RemoveZombies();
  if (!(dt > 0) || Count() == 0) return;
  const b2Vec2 g = world ? m_gravityScale * world->GetGravity() : b2Vec2(0, 0);
  // Small particles under strong gravity take several iterations a step, so that no iteration
  // moves a particle by much of its radius under gravity alone.
  const float needed = std::ceil(std::sqrt(g.Length() / (kIterationRadius * m_radius)) * dt);
  const int32_t iterations = needed >= float(kMaxIterations) ? kMaxIterations : needed > 1 ? int32_t(needed) : 1;
  const float h = dt / float(iterations);
  for (int32_t k = 0; k < iterations; ++k) {
    for (int32_t i = 0; i < Count(); ++i)
      if (Moves(m_flags[size_t(i)])) m_velocity[size_t(i)] += h * g;
    FindPairs();
    FindContacts(world);
    Solve(h);
  }
}

void b2ParticleSystem::Solve(float dt) {
  const int32_t n = Count();
  const float d = 2 * m_radius, inverseDt = 1.0f / dt;
  const float criticalVelocity = d * inverseDt;
  const float criticalPressure = m_density * criticalVelocity * criticalVelocity;
  const float pressurePerWeight = kPressureStrength * criticalPressure;
  const float maxPressure = kMaxPressure * criticalPressure;
  const float velocityPerPressure = dt / (m_density * d);
  const float particleMass = ParticleMass();
  b2Vec2* v = m_velocity.data();
  const b2Vec2* p = m_position.data();
  const uint32_t* flags = m_flags.data();

  // Pressures from the weight sums the pairs left (FindPairs).
  float* weight = m_weight.data();
  uint32_t anyFlags = 0;
  for (int32_t i = 0; i < n; ++i) anyFlags |= flags[i];
  for (int32_t i = 0; i < n; ++i) {
    const float h = pressurePerWeight * std::max(0.0f, weight[i] - kMinWeight);
    weight[i] = std::min(h, maxPressure);  // from here on the pressure
  }
  const float* pressure = weight;

  // A change of relative velocity shared by the two particles of a pair (walls take none).
  auto share = [&](int32_t a, int32_t b, const b2Vec2& dv) {
    const bool ma = Moves(flags[a]), mb = Moves(flags[b]);
    if (ma && mb) {
      v[a] -= dv;
      v[b] += dv;
    } else if (ma) {
      v[a] -= 2.0f * dv;
    } else if (mb) {
      v[b] += 2.0f * dv;
    }
  };
  // The contacts' normal velocity changes, given back to dynamic bodies at the end.
  m_accumulation.assign(m_contacts.size(), b2Vec2(0, 0));
  for (size_t k = 0; k < m_contacts.size(); ++k) {
    const Contact& c = m_contacts[k];
    if (!Moves(flags[c.index])) continue;
    b2Vec2 dv = (velocityPerPressure * pressure[c.index] * c.weight) * c.normal;
    // Damping of the approach towards the fixture.
    const float approach = b2Dot(v[c.index] - c.body->GetLinearVelocityFromWorldPoint(p[c.index]), c.normal);
    if (approach < 0) dv -= (std::min(m_damping * c.weight, 1.0f) * approach) * c.normal;
    v[c.index] += dv;
    m_accumulation[k] += dv;
  }
  // Plain water feels pressure and damping alone; other kinds more.
  const bool plain = !(anyFlags & (kParticleWall | kParticlePowder | kParticleViscous | kParticleColourMixing));
  for (const Pair& pair : Pairs()) {
    const b2Vec2 va = v[pair.a], vb = v[pair.b];
    b2Vec2 dv = (velocityPerPressure * (pressure[pair.a] + pressure[pair.b]) * pair.weight) * pair.normal;
    const float approach = b2Dot(vb - va, pair.normal);
    if (approach < 0) dv -= (0.5f * std::min(m_damping * pair.weight, 0.5f) * approach) * pair.normal;
    if (plain) {
      v[pair.a] = va - dv;
      v[pair.b] = vb + dv;
      continue;
    }
    const uint32_t both = flags[pair.a] | flags[pair.b];
    if (both & kParticlePowder && pair.weight > 1 - kStride)
      dv += (0.5f * kPowderStrength * criticalVelocity * (pair.weight - (1 - kStride))) * pair.normal;
    if (both & kParticleViscous) dv -= (0.5f * kViscousStrength * pair.weight) * (v[pair.b] - v[pair.a]);
    share(pair.a, pair.b, dv);
    if ((flags[pair.a] & flags[pair.b]) & kParticleColourMixing) {
      uint32_t& ca = m_colour[size_t(pair.a)];
      uint32_t& cb = m_colour[size_t(pair.b)];
      uint32_t na = 0, nb = 0;
      for (int32_t shift = 0; shift < 32; shift += 8) {
        const int32_t x = int32_t((ca >> shift) & 255), y = int32_t((cb >> shift) & 255);
        const int32_t m = (y - x) * kColourMixing / 256;
        na |= uint32_t(x + m) << shift;
        nb |= uint32_t(y - m) << shift;
      }
      ca = na;
      cb = nb;
    }
  }
  for (const Spring& s : m_springs) {
    const b2Vec2 pa = p[s.a] + dt * v[s.a], pb = p[s.b] + dt * v[s.b];
    b2Vec2 dp = pb - pa;
    const float length = dp.Length();
    if (length <= 0) continue;
    const float strength = kSpringStrength * s.strength;
    share(s.a, s.b, (0.5f * strength * (s.length - length) / length * inverseDt) * dp);
  }
  for (const Triad& t : m_triads) {
    const b2Vec2 qa = p[t.a] + dt * v[t.a], qb = p[t.b] + dt * v[t.b], qc = p[t.c] + dt * v[t.c];
    const b2Vec2 o = (1.0f / 3.0f) * (qa + qb + qc);
    const float s = b2Cross(t.pa, qa - o) + b2Cross(t.pb, qb - o) + b2Cross(t.pc, qc - o);
    const float c = b2Dot(t.pa, qa - o) + b2Dot(t.pb, qb - o) + b2Dot(t.pc, qc - o);
    const float r = std::sqrt(s * s + c * c);
    if (r <= 0) continue;
    b2Rot rot;
    rot.s = s / r;
    rot.c = c / r;
    const float strength = kElasticStrength * t.strength * inverseDt;
    if (Moves(flags[t.a])) v[t.a] += strength * (o + b2Mul(rot, t.pa) - qa);
    if (Moves(flags[t.b])) v[t.b] += strength * (o + b2Mul(rot, t.pb) - qb);
    if (Moves(flags[t.c])) v[t.c] += strength * (o + b2Mul(rot, t.pc) - qc);
  }
  // Walls stand; nothing moves more than a diameter a step.
  const float limit2 = criticalVelocity * criticalVelocity;
  for (int32_t i = 0; i < n; ++i) {
    if (!Moves(flags[i])) {
      v[i].SetZero();
      continue;
    }
    const float s2 = b2Dot(v[i], v[i]);
    if (s2 > limit2) v[i] *= criticalVelocity / std::sqrt(s2);
  }
  // No particle ends a step closer to a fixture than its radius: the approach along the contact
  // normal is cut (and a particle already closer is eased out).
  for (size_t k = 0; k < m_contacts.size(); ++k) {
    const Contact& c = m_contacts[k];
    if (!Moves(flags[c.index])) continue;
    const b2Vec2 bodyVelocity = c.body->GetLinearVelocityFromWorldPoint(p[c.index]);
    const float normalSpeed = b2Dot(v[c.index] - bodyVelocity, c.normal);
    float least = (m_radius - c.distance) * inverseDt;
    if (c.distance < m_radius) least *= 0.2f;
    if (normalSpeed < least) {
      const b2Vec2 dv = (least - normalSpeed) * c.normal;
      v[c.index] += dv;
      m_accumulation[k] += dv;
    }
  }
  SolveRigid(dt);
  for (size_t k = 0; k < m_contacts.size(); ++k) {
    const Contact& c = m_contacts[k];
    if (c.body->GetType() != b2_dynamicBody) continue;
    const b2Vec2 impulse = -particleMass * m_accumulation[k];
    if (impulse.x != 0 || impulse.y != 0) c.body->ApplyLinearImpulse(impulse, p[c.index], true);
  }
  for (int32_t i = 0; i < n; ++i) m_position[size_t(i)] += dt * v[i];
  for (b2ParticleGroup* g : m_groups) {
    if (g->m_destroyed || !(g->m_groupFlags & kParticleGroupRigid) || g->Count() == 0) continue;
    // The transform follows the group's motion about its centre.
    const b2Vec2 c = g->Centre();
    const float w = g->AngularVelocity() * dt;
    b2Rot turn(w);
    g->m_transform.p = c + b2Mul(turn, g->m_transform.p - (c - dt * g->LinearVelocity()));
    g->m_transform.q.Set(g->m_transform.q.GetAngle() + w);
  }
}

void b2ParticleSystem::SolveRigid(float dt) {
  b2Vec2* v = m_velocity.data();
  for (b2ParticleGroup* g : m_groups) {
    if (g->m_destroyed || !(g->m_groupFlags & kParticleGroupRigid) || g->Count() == 0) continue;
    // Every particle moves as the group does over the step: its centre along the mean velocity,
    // turned about it by the angular velocity.
    const b2Vec2 c = g->Centre(), lv = g->LinearVelocity();
    const b2Rot turn(g->AngularVelocity() * dt);
    const float inverseDt = 1.0f / dt;
    for (int32_t i = g->m_first; i < g->m_last; ++i) {
      if (!Moves(m_flags[size_t(i)])) continue;
      const b2Vec2& p = m_position[size_t(i)];
      v[i] = inverseDt * (c + dt * lv + b2Mul(turn, p - c) - p);
    }
  }
}
