// The light set that the lit default programs and the engine inputs of game shaders read. The light
// table of the 3D builtins keeps it (enable mask, counts, each light's vector, range, colour and type,
// the ambient colour); the program selection only reads it.
#pragma once
#include <cstdint>

constexpr int kMaxLights = 8;

struct GRLight {
  // Directional: the way the light travels (x, y, z, 1), which the lit programs light against the
  // negated normal; point: the position (x, y, z, 1).
  float vector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float range = 0.0f;  // a point light's range; 1,000,000 for a directional light
  int32_t type = 0;    // 0 directional, 1 point
};

struct GRLightSet {
  uint8_t enableMask = 0;
  int32_t directionalCount = 0;  // enabled directional lights
  int32_t pointCount = 0;        // enabled point lights
  float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  GRLight lights[kMaxLights];
};

extern GRLightSet g_GRLights;
