// Services of other areas that room drawing calls: the drawing depth and 3D mode and particle
// systems. Until an owning area lands,
// Room_DrawNeighbours.cpp gives each a weak interim definition that answers as a game without that
// service would (depth ignored, no particle systems); the owner's ordinary
// definition replaces it at link time and the owner then deletes the interim one.
#pragma once
#include <cstdint>

class CRoom;
struct GRRect;

// ---- 3D mode and depth ----
void GR_D3D_Set_Depth(float depth);
// Switches 3D mode with its state changes (d3d_start / d3d_end).
void GR_D3D_Set_3D_Mode(bool on);

// ---- Particle systems drawn automatically ----
// The highest depth of an automatically drawn particle system, and the next one below a depth;
// −1000000000 when none; every such system within 0.01 of a depth drawn (runner/particle).
float ParticleSystem_MaxDepth();
float ParticleSystem_NextDepthBelow(float depth);
void ParticleSystem_DrawAtDepth(float depth);

