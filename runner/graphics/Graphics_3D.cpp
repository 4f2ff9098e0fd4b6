/*
 * Holds the 2D drawing depth, the cull-bypass flag and the light table as file-local state. Light
 * definitions, enabling, the ambient colour and a reset first change the table and then call
 * GR_Light_Publish, which rewrites the whole light set g_GRLights from it. The lighting flag goes
 * to the render state through GR_D3D_Set_Lighting instead. The 3D mode switch flushes the batch
 * before it touches any flag.
 */
#include "graphics/Graphics_3D.h"

#include <cmath>
#include <cstring>

#include "base/Base_Flags.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_Lights.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_State.h"

namespace {

constexpr float kByteToUnit = 0.003921569f;
constexpr float kDepthLimit = 16000.0f;
constexpr float kDirectionalRange = 1000000.0f;

bool g_cullBypass = false;
float g_depth = 0.0f;
LightTable g_lights = {{}, {}, {}, {}, {}, 0xFFFFFFFFu, false};

// The cast turns a negative index into a huge one (-1 becomes 4294967295), so one comparison
// refuses both ends.
bool InRange(int32_t index) { return uint32_t(index) < uint32_t(kLightCount); }

// Red is the lowest byte: 0x0080FF gives red 1, green about 0.502, blue 0. The top byte is ignored
// and the fourth component is fixed at 1.
void SetColour(int32_t index, int32_t colour) {
  const uint32_t c = uint32_t(colour);
  g_lights.colour[index][0] = float(c & 0xFF) * kByteToUnit;
  g_lights.colour[index][1] = float((c >> 8) & 0xFF) * kByteToUnit;
  g_lights.colour[index][2] = float((c >> 16) & 0xFF) * kByteToUnit;
  g_lights.colour[index][3] = 1.0f;
}

}  // namespace

// Disabled lights are copied too, but only enabled ones enter the mask and the counts: with lights
// 0 and 2 enabled the mask is 5. The mask is one byte, so it has room for eight lights and no
// more.
void GR_Light_Publish() {
  GRLightSet& set = g_GRLights;
  set.enableMask = 0;
  set.directionalCount = set.pointCount = 0;
  for (int32_t i = 0; i < kLightCount; ++i) {
    GRLight& light = set.lights[i];
    light.type = g_lights.kind[i];
    // The table keeps the way towards a directional light; the programs take the way it travels.
    for (int k = 0; k < 3; ++k) light.vector[k] = light.type == 0 ? -g_lights.direction[i][k] : g_lights.position[i][k];
    light.vector[3] = 1.0f;
    light.range = light.type == 0 ? kDirectionalRange : g_lights.position[i][3];
    std::memcpy(light.colour, g_lights.colour[i], sizeof light.colour);
    if (g_lights.enabled[i] != 0.0f) {
      set.enableMask = uint8_t(set.enableMask | (1u << i));
      ++(light.type == 0 ? set.directionalCount : set.pointCount);
    }
  }
  // Unlike a light's colour, the ambient word also passes on its top byte, as the fourth
  // component.
  for (int k = 0; k < 4; ++k) set.ambient[k] = float((g_lights.ambient >> (8 * k)) & 0xFF) * kByteToUnit;
}

float GR_D3D_Get_Depth() { return g_depth; }

void GR_D3D_Set_Depth(float depth) {
  if (!GR_3DMode_IsOn() && !SecondGeneration) {
    g_depth = 0.0f;
    return;
  }
  // NaN fails every comparison, so the clamp below would let it through; it is replaced first.
  if (std::isnan(depth)) depth = -kDepthLimit;
  g_depth = depth < -kDepthLimit ? -kDepthLimit : (depth > kDepthLimit ? kDepthLimit : depth);
}

bool GR_D3D_Set_3D_Mode(bool on) {
  if (on == GR_3DMode_IsOn()) return true;
  // What is already batched belongs to the old mode and must be drawn before the flags change.
  GR_Batch_Flush();
  GR_3DMode_SetFlag(on);
  GR_D3D_Set_Perspective(on);
  GR_D3D_Set_Hidden(on ? 1 : 0);
  return true;
}

bool GR_D3D_Get_Cull_Bypass() { return g_cullBypass; }
void GR_D3D_Set_Cull_Bypass(bool on) { g_cullBypass = on; }

// ---- The light table ----

const LightTable& GR_Light_Table() { return g_lights; }

void GR_Light_Reset() {
  // Zero bytes also mean kind 0 and enabled 0, hence the disabled directional lights.
  std::memset(&g_lights, 0, sizeof g_lights);
  g_lights.ambient = 0xFFFFFFFFu;
  g_lights.lighting = false;
  GR_Light_Publish();
}

// Takes the way the light travels and stores the opposite, at unit length: (0, 0, -2) is kept as
// (0, 0, 1). The enabled flag is left as it was.
bool GR_Light_Define_Direction(int32_t index, float dx, float dy, float dz, int32_t colour) {
  if (!InRange(index)) return false;
  // A zero direction gives components that are not numbers, kept as they are.
  const float r = Matrix_ReciprocalSqrt(dx * dx + dy * dy + dz * dz);
  const float direction[4] = {-dx * r, -dy * r, -dz * r, 1.0f};
  std::memcpy(g_lights.direction[index], direction, sizeof direction);
  std::memset(g_lights.position[index], 0, sizeof g_lights.position[index]);
  SetColour(index, colour);
  g_lights.kind[index] = 0;
  GR_Light_Publish();
  return true;
}

bool GR_Light_Define_Point(int32_t index, float x, float y, float z, float range, int32_t colour) {
  if (!InRange(index)) return false;
  std::memset(g_lights.direction[index], 0, sizeof g_lights.direction[index]);
  // The range travels in the fourth slot, where GR_Light_Publish picks it up.
  const float position[4] = {x, y, z, range};
  std::memcpy(g_lights.position[index], position, sizeof position);
  SetColour(index, colour);
  g_lights.kind[index] = 1;
  GR_Light_Publish();
  return true;
}

bool GR_Light_Enable(int32_t index, bool on) {
  if (!InRange(index)) return false;
  g_lights.enabled[index] = on ? 1.0f : 0.0f;
  GR_Light_Publish();
  return true;
}

void GR_Light_Define_Ambient(int32_t colour) {
  g_lights.ambient = uint32_t(colour);
  GR_Light_Publish();
}

void GR_Light_Set_Lighting(bool on) {
  g_lights.lighting = on;
  GR_D3D_Set_Lighting(on ? 1 : 0);
}

bool GR_Light_Get_Lighting() { return g_lights.lighting; }

bool GR_Light_Get(int32_t index, double out[7]) {
  if (!InRange(index)) return false;
  out[0] = g_lights.enabled[index];
  out[1] = g_lights.kind[index];
  const float* vector = g_lights.kind[index] == 0 ? g_lights.direction[index] : g_lights.position[index];
  for (int k = 0; k < 4; ++k) out[2 + k] = vector[k];
  uint32_t packed = 0;
  for (int k = 0; k < 4; ++k) {
    const float byte = g_lights.colour[index][k] * 255.0f;
    // Converting a NaN, negative or too large float to an unsigned integer is undefined, so such
    // components become 0. A light defined with 0x0000FF reads back as 0xFF0000FF, since its
    // fourth component is 1.
    packed |= (uint32_t(byte >= 0.0f && byte < 256.0f ? byte : 0.0f) & 0xFFu) << (8 * k);
  }
  out[6] = double(packed);
  return true;
}
