// What the instance code reads of a sprite: its box, size, origin, frame count, mask kind and name.
#pragma once
#include <cstdint>

struct SpriteInfo {
  int32_t left, top, right, bottom;  // bounding rectangle in pixels
  int32_t width, height;
  int32_t xorigin, yorigin;
  int32_t frameCount;
  bool precise;  // precise collision mask
  int32_t kind;  // 2: skeleton sprite
  const char* name;
};
