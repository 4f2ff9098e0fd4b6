// The 3D mode switch, the 2D drawing depth, the cull bypass of room drawing, and the light table that
// scripts fill with up to eight directional and point lights and an ambient colour.
#pragma once
#include <cstdint>

// The 2D drawing depth (d3d_set_depth): the z of every 2D vertex. In 3D mode or a second-generation
// game the depth is kept, clamped to -16000..16000 (NaN gives -16000); otherwise it stays 0.
float GR_D3D_Get_Depth();
void GR_D3D_Set_Depth(float depth);
// Switches 3D mode (d3d_start / d3d_end): a change flushes the batch, then sets the perspective flag
// and the hidden-surface flag (depth testing) to the new mode. Always true.
bool GR_D3D_Set_3D_Mode(bool on);
// The cull-bypass flag: while set, sprites are drawn without the view-culling test.
bool GR_D3D_Get_Cull_Bypass();
void GR_D3D_Set_Cull_Bypass(bool on);

// ---- The light table ----

constexpr int32_t kLightCount = 8;

struct LightTable {
  float direction[kLightCount][4];  // directional: the way towards the light, normalised, and 1
  float position[kLightCount][4];   // point: x, y, z, range
  float colour[kLightCount][4];     // red, green, blue (each byte / 255) and 1
  int32_t kind[kLightCount];        // 0 directional, 1 point
  float enabled[kLightCount];       // 1 or 0
  uint32_t ambient;                 // colour word, 0xFFFFFFFF at start
  bool lighting;                    // the lighting flag of scripts
};
const LightTable& GR_Light_Table();
// Hands the table to the light set the programs read (every change does; graphics start-up too).
void GR_Light_Publish();
// Back to the start: every light a disabled black directional light, ambient 0xFFFFFFFF, lighting off.
void GR_Light_Reset();

// Each answers false, changing nothing, for an index outside 0..7.
bool GR_Light_Define_Direction(int32_t index, float dx, float dy, float dz, int32_t colour);
bool GR_Light_Define_Point(int32_t index, float x, float y, float z, float range, int32_t colour);
bool GR_Light_Enable(int32_t index, bool on);
void GR_Light_Define_Ambient(int32_t colour);
// The lighting flag, with the lighting render state.
void GR_Light_Set_Lighting(bool on);
bool GR_Light_Get_Lighting();
// draw_light_get: enabled, kind, the four components of the direction (kind 0) or the position (kind
// 1), and the colour packed again as an unsigned 32-bit number. False for an index outside 0..7.
bool GR_Light_Get(int32_t index, double out[7]);
