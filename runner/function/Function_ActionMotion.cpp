// The motion actions: the relative flag, motion and friction, moves towards and onto points, snaps,
// wraps, contacts and bounces, paths and planned steps, and the action names that do nothing.
#include <cstring>

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Action.h"
#include "function/Function_ActionParts.h"
#include "function/Function_Frame.h"
#include "function/Function_Game.h"
#include "motion/Motion_Planner.h"
#include "object/Object_Instance.h"
#include "room/Room_Command.h"
#include "support/Support_Random.h"

// Turns script actions into movement of self. Most functions read their arguments, give up without
// an instance, resolve values against the relative flag, and then call a setter, a room command or
// the motion planner. The flag is shared state set by action_set_relative, so that action has to
// come before the ones it should affect: Action_Point applies it to coordinates and
// Action_Relative to single values. The path and linear step functions are visible outside this
// file, and their script actions are thin wrappers around them.
void F_ActionPath(CInstance* instance, int32_t path, float speed, int32_t endAction, bool absolute) {
  // The flag is inverted on the way, so absolute true reaches StartPath as false.
  if (instance) instance->StartPath(path, speed, 1.0f, 0.0f, !absolute, endAction);
}

// Returns the planner's result, or false when there is no instance. The point is resolved against
// the relative flag first, so callers pass the raw coordinates.
bool F_ActionLinearStep(CInstance* instance, float x, float y, float stepSize, bool all) {
  if (!instance) return false;
  const ActionPoint p = Action_Point(instance, x, y);
  return Motion_LinearStep(instance, p.x, p.y, stepSize, -3, all);
}

namespace {

// move_random gives up after this many places; the action one earlier.
constexpr int32_t kMoveRandomAttempts = 99;

using Args = RValue*;
#define ACTION(name) void name(RValue&, CInstance* self, CInstance*, int32_t, Args a)

ACTION(F_action_set_relative) { F_ActionSetRelative(Arg_GetBool(a, 0)); }

// The direction of each position of the nine-character text, a numeric keypad read from the
// bottom row up; the middle (position 4) stops self.
constexpr float kKeypadDirection[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
// The table's entry at this position is a mere filler, since F_action_move returns before looking
// it up; the 0 after it is a real direction, to the right.
constexpr int32_t kKeypadMiddle = 4;

ACTION(F_action_move) {
  const char* directions = Arg_GetString(a, 0);
  const float speed = Arg_GetFloat(a, 1);
  // The length must be exactly 9 because the draw below picks an index from 0 to 8.
  if (!directions || std::strlen(directions) != 9) {
    Error_Report("Wrong argument to action_move().", false);
    return;
  }
  // The search for a '1' is what guarantees that the loop below can end; a text without one would
  // be redrawn for ever.
  if (!self || !std::strchr(directions, '1')) return;
  // Set before the direction is drawn, so the middle position has to set the speed to 0 again.
  self->SetSpeed(Action_Relative(speed, self->i_speed));
  uint32_t k;
  // Redraws until it lands on a '1', which gives each marked position the same chance. "100000001"
  // ends with 0 or 8, so the direction is 225 or 45. The number of random draws varies from call
  // to call.
  do {
    k = Random_Int(9);
  } while (directions[k] != '1');
  if (k == kKeypadMiddle) {
    self->SetDirection(0);
    self->SetSpeed(0);
    return;
  }
  self->SetDirection(kKeypadDirection[k]);
}

ACTION(F_action_set_motion) {
  const float direction = Arg_GetFloat(a, 0), speed = Arg_GetFloat(a, 1);
  if (!self) return;
  // Relative motion is added as a vector, not number by number: speed 3 at direction 0 plus 4 at
  // direction 90 gives a speed of 5.
  if (ActionRelative) {
    self->AddMotion(direction, speed);
    return;
  }
  self->SetDirection(direction);
  self->SetSpeed(speed);
}

ACTION(F_action_set_hspeed) {
  const float v = Arg_GetFloat(a, 0);
  // With the flag set, 2 on a horizontal speed of -5 gives -3; otherwise the speed becomes 2.
  if (self) self->SetHSpeed(Action_Relative(v, self->i_hspeed));
}

ACTION(F_action_set_vspeed) {
  const float v = Arg_GetFloat(a, 0);
  if (self) self->SetVSpeed(Action_Relative(v, self->i_vspeed));
}

// The flag applies to direction and amount alike. The sum of directions is stored without
// wrapping, so 270 plus 90 is kept as 360.
ACTION(F_action_set_gravity) {
  const float direction = Arg_GetFloat(a, 0), amount = Arg_GetFloat(a, 1);
  if (!self) return;
  self->i_gravitydir = Action_Relative(direction, self->i_gravitydir);
  self->i_gravity = Action_Relative(amount, self->i_gravity);
}

ACTION(F_action_set_friction) {
  const float friction = Arg_GetFloat(a, 0);
  if (self) self->i_friction = Action_Relative(friction, self->i_friction);
}

// Only the point follows the relative flag; the speed is passed on as given.
ACTION(F_action_move_point) {
  const float x = Arg_GetFloat(a, 0), y = Arg_GetFloat(a, 1), speed = Arg_GetFloat(a, 2);
  if (!self) return;
  const ActionPoint p = Action_Point(self, x, y);
  Command_MoveTowardsPoint(self, p.x, p.y, speed);
}

// With the flag set this shifts self by x and y; otherwise it places self at that point.
ACTION(F_action_move_to) {
  const float x = Arg_GetFloat(a, 0), y = Arg_GetFloat(a, 1);
  if (!self) return;
  const ActionPoint p = Action_Point(self, x, y);
  self->SetPosition(p.x, p.y);
}

// Ignores the relative flag, as the start position is already absolute.
ACTION(F_action_move_start) {
  if (self) self->SetPosition(self->i_xstart, self->i_ystart);
}

ACTION(F_action_move_random) {
  const int32_t hsnap = Arg_GetInt32(a, 0), vsnap = Arg_GetInt32(a, 1);
  MoveRandom(self, hsnap, vsnap, kMoveRandomAttempts);
}

ACTION(F_action_snap) {
  const float hsnap = Arg_GetFloat(a, 0), vsnap = Arg_GetFloat(a, 1);
  if (self) Command_MoveSnap(self, hsnap, vsnap);
}

// 0 wraps horizontally, 1 vertically, 2 both ways.
ACTION(F_action_wrap) {
  const int32_t direction = Arg_GetInt32(a, 0);
  // Other values, such as 3, set neither axis, though the command is still called.
  if (self) Command_MoveWrap(self, direction == 0 || direction == 2, direction == 1 || direction == 2);
}

ACTION(F_action_reverse_xdir) {
  // Only the horizontal part is negated: a speed of 4 across becomes -4 while the request leaves
  // the vertical part out.
  if (self) self->SetHSpeed(-self->i_hspeed);
}

ACTION(F_action_reverse_ydir) {
  if (self) self->SetVSpeed(-self->i_vspeed);
}

ACTION(F_action_move_contact) {
  const float direction = Arg_GetFloat(a, 0), maximum = Arg_GetFloat(a, 1);
  const bool all = Arg_GetBool(a, 2);
  if (self) Command_MoveContact(self, direction, maximum, all);
}

ACTION(F_action_bounce) {
  const bool advanced = Arg_GetBool(a, 0), all = Arg_GetBool(a, 1);
  if (self) Command_MoveBounce(self, advanced, all);
}

ACTION(F_action_path) {
  const int32_t path = Arg_GetInt32(a, 0);
  const float speed = Arg_GetFloat(a, 1);
  const int32_t end = Arg_GetInt32(a, 2);
  // The last script argument is passed as absolute, which F_ActionPath inverts.
  F_ActionPath(self, path, speed, end, Arg_GetBool(a, 3));
}

ACTION(F_action_path_end) {
  // Ending a path is done by starting path -1 with speed 0.
  if (self) self->StartPath(-1, 0, 1.0f, 0.0f, false, 0);
}

ACTION(F_action_path_position) {
  const float position = Arg_GetFloat(a, 0);
  if (self) self->SetPathPosition(Action_Relative(position, self->i_pathposition));
}

ACTION(F_action_path_speed) {
  const float speed = Arg_GetFloat(a, 0);
  if (self) self->SetPathSpeed(Action_Relative(speed, self->i_pathspeed));
}

ACTION(F_action_linear_step) {
  const float x = Arg_GetFloat(a, 0), y = Arg_GetFloat(a, 1), step = Arg_GetFloat(a, 2);
  // The returned result is dropped, so a script cannot tell from this action whether the step
  // succeeded.
  F_ActionLinearStep(self, x, y, step, Arg_GetBool(a, 3));
}

ACTION(F_action_potential_step) {
  const float x = Arg_GetFloat(a, 0), y = Arg_GetFloat(a, 1), step = Arg_GetFloat(a, 2);
  // Tested as a number above 0, so a negative value counts as false.
  const bool all = Arg_GetInt32(a, 3) > 0;
  if (!self) return;
  // Resolved here because the planner is called directly; the linear step leaves this to
  // F_ActionLinearStep.
  const ActionPoint p = Action_Point(self, x, y);
  Motion_PotentialStep(self, p.x, p.y, step, -3, all);
}

#undef ACTION

// The first number is the argument count, which for the functions above matches what they read.
// The names bound to Builtin_Nothing stay registered, so scripts that use them still find a
// function.
const BuiltinTableEntry kMotionActions[] = {
    {"action_set_relative", F_action_set_relative, 1, 0},
    {"action_move", F_action_move, 2, 0},
    {"action_set_motion", F_action_set_motion, 2, 0},
    {"action_set_hspeed", F_action_set_hspeed, 1, 0},
    {"action_set_vspeed", F_action_set_vspeed, 1, 0},
    {"action_set_gravity", F_action_set_gravity, 2, 0},
    {"action_set_friction", F_action_set_friction, 1, 0},
    {"action_move_point", F_action_move_point, 3, 0},
    {"action_move_to", F_action_move_to, 2, 0},
    {"action_move_start", F_action_move_start, 0, 0},
    {"action_move_random", F_action_move_random, 2, 0},
    {"action_snap", F_action_snap, 2, 0},
    {"action_wrap", F_action_wrap, 1, 0},
    {"action_reverse_xdir", F_action_reverse_xdir, 0, 0},
    {"action_reverse_ydir", F_action_reverse_ydir, 0, 0},
    {"action_move_contact", F_action_move_contact, 3, 0},
    {"action_bounce", F_action_bounce, 2, 0},
    {"action_path", F_action_path, 4, 0},
    {"action_path_end", F_action_path_end, 0, 0},
    {"action_path_position", F_action_path_position, 1, 0},
    {"action_path_speed", F_action_path_speed, 1, 0},
    {"action_linear_step", F_action_linear_step, 4, 0},
    {"action_potential_step", F_action_potential_step, 4, 0},
    // Names of older actions that do nothing.
    {"action_path_old", Builtin_Nothing, 3, 0},
    {"action_draw_font", Builtin_Nothing, 1, 0},
    {"action_draw_font_old", Builtin_Nothing, 6, 0},
    {"action_fill_color", Builtin_Nothing, 1, 0},
    {"action_fill_colour", Builtin_Nothing, 1, 0},
    {"action_line_color", Builtin_Nothing, 1, 0},
    {"action_line_colour", Builtin_Nothing, 1, 0},
    {"action_highscore", Builtin_Nothing, 0, 0},
};

}  // namespace

// Hands the private table to the registry, which is how scripts reach these actions by name.
void Function_ActionMotion_Register() { Builtin_RegisterTable(kMotionActions); }
