// The typed cores of the drag-and-drop action builtins that compiled game code calls directly.
#pragma once
#include <cstdint>

class CInstance;

// Sets the flag that makes the position-like arguments of the following actions offsets from self.
void F_ActionSetRelative(bool flag);
// path_start on the instance with scale 1, orientation 0 and relative = not absolute.
void F_ActionPath(CInstance* instance, int32_t path, float speed, int32_t endAction, bool absolute);
// One step of the instance towards (x, y) (relative to its position when the flag is set) that
// avoids solid instances, or all instances with `all`; true when it has reached the point.
bool F_ActionLinearStep(CInstance* instance, float x, float y, float stepSize, bool all);
// instance_destroy: the Destroy event once, then the instance is marked for removal.
void F_ActionKillObject(CInstance* instance);
// room_goto_next.
void F_ActionNextRoom();
