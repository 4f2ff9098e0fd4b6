// The light set that the lit default programs read. The 3D light builtins keep it (enable mask, counts,
// each light's vector, range, colour and type, the ambient colour); the program selection only reads it.
#pragma once
#include <cstdint>

constexpr int kMaxLights = 8;

struct GRLight {
  float vector[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // direction (x, y, z, 0) or position (x, y, z, 1)
  float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float range = 0.0f;
  int32_t type = 0;  // 0 directional, 1 point
};

struct GRLightSet {
  uint8_t enableMask = 0;
  int32_t directionalCount = 0;  // enabled directional lights
  int32_t pointCount = 0;        // enabled point lights
  float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  GRLight lights[kMaxLights];
};

extern GRLightSet g_GRLights;
