// Particle systems and their emitters: the global system table, the particle list of each system
// (live particles first, oldest first, by value), emitters with their regions, bursts and streams,
// the update step, drawing, the depth queries of the room drawing, and the shape textures.
#pragma once
#include <cstdint>
#include <vector>

#include "particle/Particle_Type.h"

struct TextureRecord;

// The most particles one system holds; creation, spawning, bursts and streams beyond it make
// nothing, so that a huge count or a spawning loop cannot take all memory.
constexpr int32_t kParticleSystemMaxParticles = 1000000;

struct ParticleEmitter {
  bool inUse = true;
  int32_t streamNumber = 0;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  int32_t distribution = kDistributionLinear;
  int32_t shape = kEmitterRectangle;
  int32_t streamType = 0;
};

struct ParticleSystem {
  // Live particles in entries 0 .. count - 1, oldest first; the entries past the count are spare
  // storage reused by later particles.
  std::vector<Particle> particles;
  int32_t count = 0;
  std::vector<ParticleEmitter> emitters;
  bool oldToNew = true;
  float depth = 0;
  float xOffset = 0, yOffset = 0;
  bool automaticUpdate = true;
  bool automaticDraw = true;
  int32_t layerElement = -1;
};

// ---- The system table ----
int32_t ParticleSystem_Create();
void ParticleSystem_Destroy(int32_t system);
bool ParticleSystem_Exists(int32_t system);
// The system of an index, or null for a negative, out-of-range or empty index.
ParticleSystem* ParticleSystem_Get(int32_t system);
int32_t ParticleSystem_TableLength();
// Clears and frees every system and empties the table.
void ParticleSystem_DestroyAll();

// ---- Settings and particles (an index that names no system is ignored) ----
// Removes all particles and emitters and restores the defaults.
void ParticleSystem_Clear(int32_t system);
void ParticleSystem_DrawOrder(int32_t system, bool oldToNew);
void ParticleSystem_Depth(int32_t system, float depth);
void ParticleSystem_Position(int32_t system, float x, float y);
void ParticleSystem_AutomaticUpdate(int32_t system, bool on);
void ParticleSystem_AutomaticDraw(int32_t system, bool on);
// Appends number particles of the type at (x, y); a bad system or type prints its console message.
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number);
// The same, each new particle taking the colour.
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour,
                                          int32_t number);
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleSystem_ParticleCount(int32_t system);

// ---- Emitters ----
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_Region(int32_t system, int32_t emitter, float xMin, float xMax, float yMin, float yMax,
                            int32_t shape, int32_t distribution);
// Emits number particles over the region now (a negative -n: one with chance 1 in n).
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);
// Sets the stream; a bad system or emitter index prints its console message.
void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t number);
// A real between low and high drawn by an emitter distribution.
double Particle_RandomByDistribution(double low, double high, int32_t distribution);

// ---- Update and drawing ----
// One step of a system: ageing, death and step spawning, motion, appearance, then the streams.
void ParticleSystem_Update(int32_t system);
// Draws a system now, whatever its automatic-draw flag.
void ParticleSystem_Draw(int32_t system);
// Draws a system when its automatic draw is on (a layer element's turn).
void ParticleSystem_DrawOne(int32_t system);
// The shape texture of a shape (null before the textures are made or for a shape outside 0..13).
TextureRecord* Particle_ShapeTexture(int32_t shape);

// ---- The particle list (the update and the effects use these) ----
// How many of n particles still fit in a system (0 .. the room left under the maximum).
int32_t ParticleSystem_Room(const ParticleSystem* s, int64_t n);
// Makes the list hold at least count + n entries (n already within the room left).
void ParticleSystem_Reserve(ParticleSystem* s, int32_t n);
// Appends up to n particles of an existing type at (x, y); answers the index of the first one.
int32_t ParticleSystem_Append(ParticleSystem* s, float x, float y, int32_t type, int32_t n);

// ---- Lifetime ----
// Frees every type and system (start-up, before the game data is read).
void Particle_FreeAll();

// ---- Layer elements (games with layers) ----
// In games with layers each system owns one particle-system element of the current room's layers
// (its `layerElement`), on a dynamic layer of its depth truncated to an integer: it is made when the
// system is created or its depth is set, removed when the system is cleared or destroyed, and at
// room end; room start gives every system without one a new element. The layers sit above the
// particles, so start-up installs this link; until it does (and for a null member) systems get no
// element.
struct ParticleLayerLink {
  // Puts an element for the system on the dynamic layer of the depth in the current room; its id,
  // or -1 (no current room).
  int32_t (*add)(int32_t system, int32_t depth) = nullptr;
  // Removes the element of an id from the current room (nothing when it has none).
  void (*remove)(int32_t element) = nullptr;
};
void ParticleSystem_InstallLayerLink(const ParticleLayerLink& link);
// Room end: every system's element goes from the current room.
void ParticleSystem_RemoveLayerElements();
// Room start, once the new room's layers exist: every system without an element gets one.
void ParticleSystem_AddLayerElements();

// ---- The frame and the game ----
// The frame's particle pass: every system that updates automatically.
void ParticleSystem_UpdateAll();
// The shape textures, made at graphics start-up; everything freed at game end.
void Particle_CreateTextures();
void Particle_Shutdown();

// ---- Systems drawn automatically among the instances of a room ----
// The highest depth of an automatically drawn system, and the next one below a depth; -1000000000
// when none. DrawAtDepth draws every such system within 0.01 of the depth.
float ParticleSystem_MaxDepth();
float ParticleSystem_NextDepthBelow(float depth);
void ParticleSystem_DrawAtDepth(float depth);
