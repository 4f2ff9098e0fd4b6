// The object chunk ("OBJT"): object records with their flags, sprite, depth, parent, mask, physics
// settings and events.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Iospack_Writer.h"

namespace iospack {

struct ObjectEvent {
  int32_t type = 0;       // event type 0 to 11
  int32_t subNumber = 0;  // e.g. the alarm number, the step kind, the other object of a collision
  int32_t codeIndex = 0;  // the code entry that runs it
};

struct Object {
  std::string name;
  int32_t sprite = -1;
  bool visible = true;
  bool solid = false;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent = -1;
  int32_t mask = -1;
  // Physics (format version 6 and later; friction, awake and kinematic from version 9).
  bool usesPhysics = false;
  bool sensor = false;
  int32_t shape = 0;
  float density = 0.5f, restitution = 0.1f;
  int32_t group = 0;
  float linearDamping = 0.1f, angularDamping = 0.1f;
  float friction = 0.2f;
  bool awake = true, kinematic = false;
  std::vector<std::pair<float, float>> shapePoints;
  std::vector<ObjectEvent> events;
};

// Entry i is object index i; an empty optional leaves the index empty. `version` is the format
// version of the general-information chunk, which decides the physics fields.
void WriteObjects(DataFile& file, const std::vector<std::optional<Object>>& objects, uint8_t version);

}  // namespace iospack
