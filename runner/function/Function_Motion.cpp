// Motion builtins: they move the calling instance (self) to a random free place, onto a grid,
// towards a point, into or out of contact, bounce it, wrap it around the room, and set its motion
// vector or its path. The motion setters keep direction, speed, hspeed and vspeed consistent.
#include <cmath>

#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "function/Function_Game.h"
#include "room/Room_Command.h"
#include "room/Room_Main.h"
#include "object/Object_Instance.h"
#include "object/Object_Services.h"
#include "support/Support_Random.h"
#include "room/Room_Command.h"

namespace {

// Turns script arguments into position changes of the calling instance. Random placement and
// wrapping compute the new position here, from the size RoomSize gives, and hand it to
// SetPosition; the other moves pass their arguments on to the room commands or to the instance's
// own setters. Handlers that use self directly test it for null first, while those built on a room
// command pass it through unchecked. Arguments are converted before that test, so a bad argument
// is met the same way with or without an instance.
constexpr int32_t kRandomAttempts = 100;

// The room's size (0 by 0 without a room).
void RoomSize(float* width, float* height) {
  *width = Run_Room ? float(Run_Room->width) : 0;
  *height = Run_Room ? float(Run_Room->height) : 0;
}

// A draw in 0..size-1; a size of 0 or less draws nothing and gives 0.
inline float Draw(int32_t size) { return size > 0 ? float(Random_Int(size)) : 0.0f; }

}  // namespace

// Tries random positions until one is free and takes the first that is. When every attempt hits
// something, or attempts is 0 or less, the instance stays where it was and the caller gets no sign
// of it.
void MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap, int32_t attempts) {
  if (!self) return;
  float w, h;
  RoomSize(&w, &h);
  int32_t xStart = 0, yStart = 0;
  // Without a sprite or mask the origin itself is drawn over the whole room, from 0 to size - 1 on
  // each axis.
  int32_t xSize = int32_t(w), ySize = int32_t(h);
  SpriteInfo info{};
  if (Sprite_Info(self->i_spriteindex, &info) || Sprite_Info(self->i_maskindex, &info)) {
    // The box must be brought up to date before its edges are read, since the range below is built
    // from the distance between the position and those edges.
    self->EnsureBoundingBox();
    const InstanceBBox& b = self->i_bbox;
    // Positions past the 32-bit range convert as the processor converts them, and the sizes
    // between them wrap as its subtraction does.
    xStart = Double_ToInt32(std::nearbyint(self->i_x - float(b.left)));
    // The range keeps the bounding box, not the origin, inside the room. With a room 640 wide, x
    // 100, left 92 and right 108, xStart is 8 and xEnd is 640 + 100 - 108 = 632, so the size is
    // 624 and x is drawn from 8 to 631. A box wider than the room gives a size below 0, and Draw
    // then pins x to xStart.
    const int32_t xEnd = Double_ToInt32(std::nearbyint(w + self->i_x - float(b.right)));
    yStart = Double_ToInt32(std::nearbyint(self->i_y - float(b.top)));
    const int32_t yEnd = Double_ToInt32(std::nearbyint(h + self->i_y - float(b.bottom)));
    xSize = int32_t(uint32_t(xEnd) - uint32_t(xStart));
    ySize = int32_t(uint32_t(yEnd) - uint32_t(yStart));
  }
  for (int32_t attempt = 0; attempt < attempts; ++attempt) {
    float x = float(xStart) + Draw(xSize);
    float y = float(yStart) + Draw(ySize);
    // Snapping rounds down to a multiple of the step, also below zero: with a step of 32, 75
    // becomes 64 and -5 becomes -32. It comes before the free test, so the place tested is the
    // place taken. A step of 0 or less leaves the axis unsnapped and avoids a division by zero.
    if (hsnap > 0) x = float(hsnap) * std::floor(x / float(hsnap));
    if (vsnap > 0) y = float(vsnap) * std::floor(y / float(vsnap));
    if (Command_PlaceFree(self, x, y)) {
      self->SetPosition(x, y);
      return;
    }
  }
}

namespace {

void F_move_random(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  int32_t hsnap = Arg_GetInt32(args, 0), vsnap = Arg_GetInt32(args, 1);
  MoveRandom(self, hsnap, vsnap, kRandomAttempts);
}

void F_move_snap(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  float hsnap = Arg_GetFloat(args, 0), vsnap = Arg_GetFloat(args, 1);
  Command_MoveSnap(self, hsnap, vsnap);
}

void F_move_towards_point(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), speed = Arg_GetFloat(args, 2);
  Command_MoveTowardsPoint(self, x, y, speed);
}

void F_move_contact(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  float direction = Arg_GetFloat(args, 0);
  if (!self) return;
  // The current place decides the direction of work: a free instance moves up to contact, one
  // already overlapping moves out of it. Both calls use the fixed distance -1 and the false flag
  // that the solid variants use.
  if (Command_PlaceFree(self, self->i_x, self->i_y))
    Command_MoveContact(self, direction, -1, false);
  else
    Command_MoveOutside(self, direction, -1, false);
}

template <bool all>
void F_move_contact_with(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  float direction = Arg_GetFloat(args, 0), distance = Arg_GetFloat(args, 1);
  Command_MoveContact(self, direction, distance, all);
}

template <bool all>
void F_move_outside_with(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  float direction = Arg_GetFloat(args, 0), distance = Arg_GetFloat(args, 1);
  Command_MoveOutside(self, direction, distance, all);
}

template <bool all>
void F_move_bounce(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  Command_MoveBounce(self, Arg_GetBool(args, 0), all);
}

void F_move_wrap(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  bool horizontal = Arg_GetBool(args, 0), vertical = Arg_GetBool(args, 1);
  float m = Arg_GetFloat(args, 2);
  if (!self) return;
  float w, h;
  RoomSize(&w, &h);
  float x = self->i_x, y = self->i_y;
  if (horizontal) {
    // The margin m lets the instance go fully out of view before it reappears on the far side.
    // With w 640 and m 16, x -20 becomes 652 and x 660 becomes -12, while -16 and 656 stay put.
    // One call shifts by a single span of w + 2m, so an instance much further out needs several
    // calls.
    if (x < -m) x = x + w + 2 * m;
    if (x > w + m) x = x - w - 2 * m;
  }
  if (vertical) {
    if (y < -m) y = y + h + 2 * m;
    if (y > h + m) y = y - h - 2 * m;
  }
  self->SetPosition(x, y);
}

void F_motion_set(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  float direction = Arg_GetFloat(args, 0), speed = Arg_GetFloat(args, 1);
  if (!self) return;
  // Direction goes first, so SetSpeed runs with the new direction already in place.
  self->SetDirection(direction);
  self->SetSpeed(speed);
}

void F_motion_add(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  float direction = Arg_GetFloat(args, 0), speed = Arg_GetFloat(args, 1);
  if (self) self->AddMotion(direction, speed);
}

void F_path_start(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  int32_t path = Arg_GetInt32(args, 0);
  float speed = Arg_GetFloat(args, 1);
  int32_t end = Arg_GetInt32(args, 2);
  bool absolute = Arg_GetBool(args, 3);
  // The script passes an absolute flag but StartPath takes the opposite, hence the negation. The
  // end action also moves from third argument to last.
  if (self) self->StartPath(path, speed, 1.0f, 0.0f, !absolute, end);
}

void F_path_end(RValue&, CInstance* self, CInstance*, int32_t, RValue*) {
  // A path is ended through StartPath too, with -1 in place of a path index and speed 0.
  if (self) self->StartPath(-1, 0, 1.0f, 0.0f, false, 0);
}

const BuiltinTableEntry kMotionBuiltins[] = {
    {"move_random", F_move_random, 2, 0},
    {"move_snap", F_move_snap, 2, 0},
    {"move_towards_point", F_move_towards_point, 3, 0},
    {"move_contact", F_move_contact, 1, 0},
    {"move_contact_solid", F_move_contact_with<false>, 2, 0},
    {"move_contact_all", F_move_contact_with<true>, 2, 0},
    {"move_outside_solid", F_move_outside_with<false>, 2, 0},
    {"move_outside_all", F_move_outside_with<true>, 2, 0},
    {"move_bounce", F_move_bounce<false>, 1, 0},
    {"move_bounce_solid", F_move_bounce<false>, 1, 0},
    {"move_bounce_all", F_move_bounce<true>, 1, 0},
    {"move_wrap", F_move_wrap, 3, 0},
    {"motion_set", F_motion_set, 2, 0},
    {"motion_add", F_motion_add, 2, 0},
    {"path_start", F_path_start, 4, 0},
    {"path_end", F_path_end, 0, 0},
};

}  // namespace

void Function_Motion_Register() { Builtin_RegisterTable(kMotionBuiltins); }
