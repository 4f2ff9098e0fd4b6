// What the engine's sides of the peer comparison scenes (bench/peers) share: the median of the frame
// times and the coverage of the picture, printed as benchmark counters that the comparison script
// reads next to the peer engine's figures.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics_api/GraphicsAPI_GL.h"

// The clear colour of the scenes (red 0x40, green 0x30, blue 0x20), as GR_D3D_Clear takes it.
constexpr uint32_t kPeerClearColour = 0xFF203040u;

inline double BenchPeer_Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The share of the finished frame's pixels whose colour is not the clear colour.
inline double BenchPeer_Coverage(int width, int height) {
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g_GL.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  size_t covered = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    covered += pixels[i] != 0x40 || pixels[i + 1] != 0x30 || pixels[i + 2] != 0x20;
  return double(covered) / double(size_t(width) * size_t(height));
}
