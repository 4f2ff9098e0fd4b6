// What the instance collision tests (CInstance::Collision_*) ask of the sprite and skeleton code:
// the pixel-level tests of precise masks. The sprite code installs its functions; until it does,
// a precise test answers as the bounding-box test did.
#pragma once
#include <cstdint>

#include "object/Object_Instance.h"

// CInstance::Collision_Point: whether the point lies in the instance's collision area.
bool Instance_CollisionPoint(CInstance* instance, float x, float y, bool precise);

// A sprite mask placed in the room: sprite, frame, the instance's box, its integer position,
// scales and angle.
struct PlacedMask {
  int32_t sprite;
  int32_t frame;
  InstanceBBox box;
  int32_t x, y;
  float xscale, yscale, angle;
};

// The pixel tests of placed masks over their sprites (false when the mask's sprite is missing): what
// the start-up step installs in the hooks below.
bool Collision_MaskPoint(const PlacedMask& mask, int32_t x, int32_t y);
bool Collision_MaskRectangle(const PlacedMask& mask, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool Collision_MaskEllipse(const PlacedMask& mask, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool Collision_MaskLine(const PlacedMask& mask, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool Collision_MaskMask(const PlacedMask& a, const PlacedMask& b);

struct PreciseCollisionHooks {
  bool (*point)(const PlacedMask& mask, int32_t x, int32_t y) = nullptr;
  bool (*rectangle)(const PlacedMask& mask, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
  bool (*ellipse)(const PlacedMask& mask, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
  bool (*line)(const PlacedMask& mask, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
  bool (*masks)(const PlacedMask& a, const PlacedMask& b) = nullptr;
  // Skeleton instances: the posed skeleton's box in whole pixels (false when it has none), and its
  // tests against shapes in room coordinates, a placed sprite mask and another skeleton.
  bool (*skeletonBox)(CInstance* instance, InstanceBBox* out) = nullptr;
  bool (*skeletonPoint)(CInstance* instance, float x, float y) = nullptr;
  bool (*skeletonRectangle)(CInstance* instance, float x1, float y1, float x2, float y2) = nullptr;
  bool (*skeletonEllipse)(CInstance* instance, float x1, float y1, float x2, float y2) = nullptr;
  bool (*skeletonLine)(CInstance* instance, float x1, float y1, float x2, float y2) = nullptr;
  bool (*skeletonMask)(CInstance* instance, const PlacedMask& other) = nullptr;
  bool (*skeletons)(CInstance* a, CInstance* b) = nullptr;
};
extern PreciseCollisionHooks g_PreciseCollisionHooks;
