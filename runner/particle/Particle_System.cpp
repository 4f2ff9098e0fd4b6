// The particle system table, particle creation, emitters with their regions and distributions, and
// the freeing of every particle table.
#include "particle/Particle_System.h"

#include <algorithm>
#include <cmath>

#include "base/Base_Flags.h"
#include "base/Base_Truncate.h"
#include "particle/Particle_Effect.h"
#include "particle/Particle_Table.h"
#include "platform/Platform_Console.h"
#include "support/Support_Random.h"

namespace {

// Holds the particle systems in one table and serves the calls that name a system by its slot and
// an emitter by its position in that system's list. Direct creation and bursts both end in
// ParticleSystem_Append, which caps the count, makes room and lets Particle_Init fill each entry.
// Creating a system, setting its depth, clearing it and destroying it also keep its layer element
// in step through the installed link. Pointers to particles and emitters aim into vectors, so they
// can go stale when a list grows.
ParticleTable<ParticleSystem> g_systems;
ParticleLayerLink g_layerLink;

constexpr const char* kNoSystem = "part_particles_create :: particle system does not exist!";
constexpr const char* kNoType = "part_particles_create :: particle type does not exist!";

// Gives a system an element on the dynamic layer of its depth in the current room (games with
// layers only).
void PlaceOnLayer(int32_t index, ParticleSystem* s) {
  if (!SecondGeneration || !g_layerLink.add) return;
  // The depth loses its fraction here, so 5.9 and 5.2 both land on the dynamic layer of depth 5.
  s->layerElement = g_layerLink.add(index, Double_ToInt32(double(s->depth)));
}

// Takes a system's element out of the current room.
void TakeOffLayer(ParticleSystem* s) {
  // Resetting the id to -1 makes a second call harmless, and marks the system as one that
  // ParticleSystem_AddLayerElements has to serve.
  if (s->layerElement != -1 && g_layerLink.remove) g_layerLink.remove(s->layerElement);
  s->layerElement = -1;
}

// Shrinking after each clear gives the memory back, which clear() alone would not do. The layer
// element goes too and is not made again here: the system has none until its depth is set or
// ParticleSystem_AddLayerElements runs.
void Reset(ParticleSystem* s) {
  s->particles.clear();
  s->particles.shrink_to_fit();
  s->count = 0;
  s->emitters.clear();
  s->emitters.shrink_to_fit();
  s->oldToNew = true;
  s->depth = 0;
  s->xOffset = s->yOffset = 0;
  s->automaticUpdate = true;
  s->automaticDraw = true;
  TakeOffLayer(s);
}

// The emitter of a system, or null when the index is outside its list (in use or not).
ParticleEmitter* EmitterAt(int32_t system, int32_t emitter) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (!s || emitter < 0 || size_t(emitter) >= s->emitters.size()) return nullptr;
  return &s->emitters[size_t(emitter)];
}

ParticleEmitter* EmitterInUse(int32_t system, int32_t emitter) {
  ParticleEmitter* e = EmitterAt(system, emitter);
  return e && e->inUse ? e : nullptr;
}

}  // namespace

// The list keeps its spare entries and grows at least by 100 entries, doubling so that a stream of
// single creations does not copy the list each time.
void ParticleSystem_Reserve(ParticleSystem* s, int32_t n) {
  // An empty list asked for 1 entry gets 100; full at 100 it goes to 200, then to 400. Doubling
  // 600000 would pass the maximum, so that step stops at 1000000.
  const size_t needed = size_t(s->count) + size_t(std::max(n, 0));
  if (needed <= s->particles.size()) return;
  size_t capacity = std::max(needed, std::max(size_t(s->count) + 100, s->particles.size() * 2));
  capacity = std::min(capacity, size_t(kParticleSystemMaxParticles));
  s->particles.resize(std::max(capacity, needed));
}

// The count comes in as 64 bits and is clamped before it is narrowed. With 999990 live particles,
// a request for 25 answers 10; a negative request answers 0.
int32_t ParticleSystem_Room(const ParticleSystem* s, int64_t n) {
  return int32_t(std::clamp<int64_t>(n, 0, int64_t(kParticleSystemMaxParticles) - s->count));
}

// The type has to exist: Particle_Init does nothing for a missing one, yet the entry would still
// be counted as live. When nothing fits, the result equals the count, so a loop from it to the
// count does no work.
int32_t ParticleSystem_Append(ParticleSystem* s, float x, float y, int32_t type, int32_t n) {
  const int32_t first = s->count;
  n = ParticleSystem_Room(s, n);
  if (n <= 0) return first;
  ParticleSystem_Reserve(s, n);
  for (int32_t i = 0; i < n; ++i) {
    Particle& p = s->particles[size_t(s->count++)];
    // A spare entry may still hold the values of an earlier particle, so it goes back to the
    // defaults before the birth values are set.
    p = Particle{};
    Particle_Init(type, x, y, &p);
  }
  return first;
}

int32_t ParticleSystem_Create() {
  const int32_t index = g_systems.Create();
  PlaceOnLayer(index, g_systems.Get(index));
  return index;
}

ParticleSystem* ParticleSystem_Get(int32_t system) { return g_systems.Get(system); }
bool ParticleSystem_Exists(int32_t system) { return g_systems.Get(system) != nullptr; }
int32_t ParticleSystem_TableLength() { return g_systems.Length(); }
// The effects forget the slot before it is emptied, because the next system created may get the
// same index. The element must go while the record that holds its id still exists.
void ParticleSystem_Destroy(int32_t system) {
  ParticleSystem* s = g_systems.Get(system);
  if (!s) return;
  Effect_ForgetSystem(system);
  TakeOffLayer(s);
  g_systems.Destroy(system);
}

// FreeAll deletes the records without touching the layers, so the elements are taken out first.
// Indices start again from 0 afterwards.
void ParticleSystem_DestroyAll() {
  Effect_ForgetSystem(Effect_BelowSystem());
  Effect_ForgetSystem(Effect_AboveSystem());
  for (int32_t i = 0; i < g_systems.Length(); ++i)
    if (ParticleSystem* s = g_systems.Get(i)) TakeOffLayer(s);
  g_systems.FreeAll();
}

void ParticleSystem_Clear(int32_t system) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) Reset(s);
}

void ParticleSystem_DrawOrder(int32_t system, bool oldToNew) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) s->oldToNew = oldToNew;
}

void ParticleSystem_Depth(int32_t system, float depth) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (!s) return;
  s->depth = depth;
  if (!SecondGeneration) return;
  // The element cannot be moved to another depth through the link, so it is removed and a new one
  // made, even when the depth is unchanged.
  TakeOffLayer(s);
  PlaceOnLayer(system, s);
}

void ParticleSystem_Position(int32_t system, float x, float y) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) {
    s->xOffset = x;
    s->yOffset = y;
  }
}

void ParticleSystem_AutomaticUpdate(int32_t system, bool on) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) s->automaticUpdate = on;
}

void ParticleSystem_AutomaticDraw(int32_t system, bool on) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) s->automaticDraw = on;
}

namespace {

// The system particles of a type are created in; null, with its console message, when the system or
// the type does not exist.
ParticleSystem* CreationTarget(int32_t system, int32_t type) {
  // At most one message is printed, and a missing system is reported ahead of a missing type.
  ParticleSystem* s = ParticleSystem_Get(system);
  if (!s)
    DebugConsole->Output("%s", kNoSystem);
  else if (!ParticleType_Exists(type))
    DebugConsole->Output("%s", kNoType);
  return s && ParticleType_Exists(type) ? s : nullptr;
}

}  // namespace

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number) {
  if (ParticleSystem* s = CreationTarget(system, type)) ParticleSystem_Append(s, x, y, type, number);
}

void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour,
                                          int32_t number) {
  ParticleSystem* s = CreationTarget(system, type);
  if (!s) return;
  const int32_t first = ParticleSystem_Append(s, x, y, type, number);
  // New particles sit at the end of the list, so this range holds just them. In the two- and
  // three-colour modes, Particle_ComputeColour replaces this colour once it is called with a
  // positive age and life.
  for (int32_t i = first; i < s->count; ++i) s->particles[size_t(i)].colour = colour;
}

void ParticleSystem_ClearParticles(int32_t system) {
  // Only the count drops: the entries stay allocated for later particles, and emitters and
  // settings are kept, unlike ParticleSystem_Clear.
  if (ParticleSystem* s = ParticleSystem_Get(system)) s->count = 0;
}

int32_t ParticleSystem_ParticleCount(int32_t system) {
  const ParticleSystem* s = ParticleSystem_Get(system);
  return s ? s->count : 0;
}

// ---- Emitters ----

int32_t ParticleEmitter_Create(int32_t system) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (!s) return -1;
  // The first emitter not in use is reset and handed out again, so an index may name a new emitter
  // after its old one was destroyed.
  for (size_t i = 0; i < s->emitters.size(); ++i) {
    if (!s->emitters[i].inUse) {
      s->emitters[i] = ParticleEmitter();
      return int32_t(i);
    }
  }
  s->emitters.emplace_back();
  return int32_t(s->emitters.size() - 1);
}

void ParticleEmitter_Destroy(int32_t system, int32_t emitter) {
  // The entry stays in the list, because erasing it would shift the indices of the emitters behind
  // it.
  if (ParticleEmitter* e = EmitterAt(system, emitter)) e->inUse = false;
}

void ParticleEmitter_DestroyAll(int32_t system) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) {
    s->emitters.clear();
    s->emitters.shrink_to_fit();
  }
}

bool ParticleEmitter_Exists(int32_t system, int32_t emitter) { return EmitterInUse(system, emitter) != nullptr; }

void ParticleEmitter_Clear(int32_t system, int32_t emitter) {
  // The defaults include inUse = true, so the emitter keeps its index and loses only its region
  // and stream.
  if (ParticleEmitter* e = EmitterInUse(system, emitter)) *e = ParticleEmitter();
}

void ParticleEmitter_Region(int32_t system, int32_t emitter, float xMin, float xMax, float yMin, float yMax,
                            int32_t shape, int32_t distribution) {
  if (ParticleEmitter* e = EmitterInUse(system, emitter)) {
    // The limits need no order: the burst interpolates from min to max, so 10 to 4 at a fraction
    // of 0.5 still gives 7.
    e->xMin = xMin;
    e->xMax = xMax;
    e->yMin = yMin;
    e->yMax = yMax;
    e->shape = shape;
    e->distribution = distribution;
  }
}

void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t number) {
  if (!ParticleSystem_Exists(system)) {
    DebugConsole->Output("%s", "part_emitter_stream :: particle system does not exist!");
    return;
  }
  ParticleEmitter* e = EmitterAt(system, emitter);
  if (!e) {
    DebugConsole->Output("%s", "part_emitter_stream :: specified emitter does not exist");
    return;
  }
  e->streamType = type;
  e->streamNumber = number;
}

double Particle_RandomByDistribution(double low, double high, int32_t distribution) {
  const double span = high - low;
  // Written as a negated test so that a NaN span also answers low, as an empty or reversed range
  // does.
  if (!(span > 0.0)) return low;
  if (distribution != kDistributionGaussian && distribution != kDistributionInverseGaussian)
    return low + span * Random_Real(1.0);
  double d;
  // Rejection sampling of a bell curve cut off at -3 and 3: a candidate near 0 is nearly always
  // kept, one near 3 only about once in 90 tries.
  do {
    d = (Random_Real(1.0) - 0.5) * 6.0;
  } while (!(std::exp(-d * d / 2.0) > Random_Real(1.0)));
  // The six units of d are stretched over the span. For 0 to 60, d = 1 gives 40 with the Gaussian;
  // the inverse swaps the halves, so d = 1 gives 10 and d = -1 gives 50, gathering values at both
  // ends.
  const double c = span / 6.0;
  if (distribution == kDistributionGaussian) return low + c * (d + 3.0);
  return d < 0.0 ? low + c * (d + 6.0) : low + c * d;
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number) {
  const ParticleEmitter* e = EmitterInUse(system, emitter);
  if (!e) return;
  ParticleSystem* s = ParticleSystem_Get(system);
  int64_t n = number;
  if (n < 0) {
    if (Random_Int(number) != 0) return;  // one with chance 1 in -number (2^31 for the lowest int)
    n = 1;
  }
  // A count past what the system holds would only print messages or make nothing: capped.
  n = ParticleSystem_Room(s, n);
  // Growing once here spares the list from growing in the middle of the loop.
  if (ParticleType_Exists(type)) ParticleSystem_Reserve(s, int32_t(n));
  const ParticleEmitter region = *e;  // the creation below may not move it, but keep a copy anyway
  // Only accepted points count, so a diamond or ellipse still gets its full number; rejected ones
  // are drawn again.
  for (int64_t made = 0; made < n;) {
    double u = Particle_RandomByDistribution(0.0, 1.0, region.distribution);
    double v = Particle_RandomByDistribution(0.0, 1.0, region.distribution);
    // With both coordinates pushed to the ends, points would gather in the corners. Making one of
    // them uniform spreads them along the edges instead. A line uses u alone and needs no such
    // step.
    if (region.distribution == kDistributionInverseGaussian && region.shape != kEmitterLine) {
      const double r = Random_Real(1.0);
      const double w = Random_Real(1.0);
      if (r >= 0.5)
        v = w;
      else
        u = w;
    }
    // Shapes are tested in the unit square, and the region's limits stretch them later. The point
    // (0.9, 0.9) gives 0.8 for the diamond, over 0.5, and 0.32 for the ellipse, over 0.25, so both
    // drop it.
    if (region.shape == kEmitterDiamond && std::fabs(u - 0.5) + std::fabs(v - 0.5) > 0.5) continue;
    if (region.shape == kEmitterEllipse && (u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) > 0.25) continue;
    const double x = region.xMin + (double(region.xMax) - region.xMin) * u;
    // A line takes u for both axes, which keeps its points on the diagonal from (xMin, yMin) to
    // (xMax, yMax).
    const double y = region.yMin + (double(region.yMax) - region.yMin) * (region.shape == kEmitterLine ? u : v);
    ParticleSystem_CreateParticles(system, float(x), float(y), type, 1);
    ++made;
  }
}

// ---- Lifetime ----

void Particle_FreeAll() {
  // The effects hold type indices, which name nothing once the table is empty and could later name
  // other types, so they must be forgotten along with it.
  ParticleType_FreeAll();
  Effect_ForgetTypes();
  ParticleSystem_DestroyAll();
}

// ---- Layer elements ----
// Systems and their particles persist across rooms; their layer elements belong to one room.

void ParticleSystem_InstallLayerLink(const ParticleLayerLink& link) { g_layerLink = link; }

// Has to run while the old room is still current, since the link removes elements from the current
// room only.
void ParticleSystem_RemoveLayerElements() {
  if (!SecondGeneration) return;
  for (int32_t i = 0; i < g_systems.Length(); ++i)
    if (ParticleSystem* s = g_systems.Get(i)) TakeOffLayer(s);
}

void ParticleSystem_AddLayerElements() {
  if (!SecondGeneration) return;
  // Systems that already have an element are passed over, so none gets a second one.
  for (int32_t i = 0; i < g_systems.Length(); ++i)
    if (ParticleSystem* s = g_systems.Get(i); s && s->layerElement == -1) PlaceOnLayer(i, s);
}
