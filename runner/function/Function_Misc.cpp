// Event, alarm, variable-by-name and game-speed builtins of the miscellaneous family, and the
// registration of the family.
#include "base/Base_IntegerMath.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Date.h"
#include "function/Function_External.h"
#include "function/Function_Frame.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "support/Support_FrameClock.h"
#include "variable/Variable_Main.h"

namespace {

constexpr int32_t kIndexLimit = 32000;

void F_event_inherited(RValue&, CInstance* self, CInstance* other, int32_t, RValue*) {
  PerformInheritedEvent(self, other);
}

void F_event_perform(RValue&, CInstance* self, CInstance* other, int32_t, RValue* args) {
  int32_t type = Arg_GetInt32(args, 0);
  PerformInstanceEvent(self, other, type, Arg_GetInt32(args, 1));
}

// User event n is the Other event n + 10; a number past the last sub-number names no event.
void F_event_user(RValue&, CInstance* self, CInstance* other, int32_t, RValue* args) {
  const int64_t number = int64_t(Arg_GetInt32(args, 0)) + 10;
  if (number <= INT32_MAX) PerformInstanceEvent(self, other, EVENT_OTHER, int32_t(number));
}

void F_event_perform_object(RValue&, CInstance* self, CInstance* other, int32_t, RValue* args) {
  int32_t object = Arg_GetInt32(args, 0);
  int32_t type = Arg_GetInt32(args, 1);
  PerformEvent(self, other, object, type, Arg_GetInt32(args, 2));
}

void F_alarm_set(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  int32_t index = Arg_GetInt32(args, 0);
  int32_t value = Arg_GetInt32(args, 1);
  if (self) self->SetAlarm(index, value);
}

void F_alarm_get(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  int32_t index = Arg_GetInt32(args, 0);
  RValue_SetReal(&result, self ? self->GetAlarm(index) : -1);
}

// ---- Variables by name ----

int32_t IdOf(RValue* args) {
  const char* name = Arg_GetString(args, 0);
  return Variable_IdForName(name ? name : "");
}

// The element index of the array forms, or false after the report of an index above the limit.
bool ElementIndex(RValue* args, int32_t first, bool twoDimensions, int32_t* index) {
  int32_t i = Arg_GetInt32(args, first);
  int32_t j = twoDimensions ? Arg_GetInt32(args, first + 1) : 0;
  if (i >= kIndexLimit || j >= kIndexLimit) {
    Error_Report("Array index >= 32000", false);
    return false;
  }
  *index = twoDimensions ? Int32_Add(Int32_Mul(i, kIndexLimit), j) : i;  // negative ones pass on
  return true;
}

// Reads and writes of one scope: the globals, or self's variables.
struct GlobalScope {
  static bool Get(CInstance*, int32_t id, int32_t index, RValue* out) { return Variable_GetGlobal(id, index, out); }
  static bool Set(CInstance*, int32_t id, int32_t index, RValue* v) { return Variable_SetGlobal(id, index, v); }
};
struct LocalScope {
  static bool Get(CInstance* self, int32_t id, int32_t index, RValue* out) {
    return Variable_GetValue(self, id, index, out);
  }
  static bool Set(CInstance* self, int32_t id, int32_t index, RValue* v) {
    return Variable_SetValue(self, id, index, v);
  }
};

template <typename Scope>
void F_variable_exists(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  RValue scratch;
  scratch.v64 = 0;
  scratch.flags = 0;
  scratch.kind = KIND_UNDEFINED;
  // A variable the store makes on demand reads as unset: it does not exist yet.
  bool found = Scope::Get(self, IdOf(args), ARRAY_INDEX_NONE, &scratch) && scratch.Kind() != KIND_UNSET;
  RValue_Release(&scratch);
  RValue_SetReal(&result, found ? 1 : 0);
}

// Elements: 0 a plain read or write (the whole value: element 0 would be an error for a variable
// that holds no array, and a write there would make it one), 1 the array form, 2 the two-dimensional
// form.
template <typename Scope, int dimensions>
void F_variable_get(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  int32_t index = ARRAY_INDEX_NONE;
  if (dimensions > 0 && !ElementIndex(args, 1, dimensions == 2, &index)) return;
  Scope::Get(self, IdOf(args), index, &result);
}

template <typename Scope, int dimensions>
void F_variable_set(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  int32_t index = ARRAY_INDEX_NONE;
  if (dimensions > 0 && !ElementIndex(args, 1, dimensions == 2, &index)) return;
  Scope::Set(self, IdOf(args), index, &args[1 + dimensions]);
}

// ---- Game speed ----

void F_game_set_speed(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  double value = Arg_GetReal(args, 0);
  int32_t type = Arg_GetInt32(args, 1);
  if (!(value >= 0)) {
    Error_Show("game_set_speed() - game time can't run backwards", false);
    return;
  }
  double rate;
  if (value == 0)
    rate = 0;
  else if (type == 0)
    rate = value;
  else if (type == 1)
    rate = 1000000.0 / value;
  else
    return;
  GameClock.SetFps(rate);
}

void F_game_get_speed(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t type = Arg_GetInt32(args, 0);
  double speed = 0;
  if (GameClock.fps > 0) {
    double r = GameClock.GetFps();
    speed = type == 0 ? r : 1000000.0 / r;
  }
  RValue_SetReal(&result, speed);
}

const BuiltinTableEntry kEventVariableSpeedBuiltins[] = {
    {"event_inherited", F_event_inherited, 0, 0},
    {"event_perform", F_event_perform, 2, 0},
    {"event_user", F_event_user, 1, 0},
    {"event_perform_object", F_event_perform_object, 3, 0},
    {"alarm_set", F_alarm_set, 2, 0},
    {"alarm_get", F_alarm_get, 1, 0},
    {"variable_global_exists", F_variable_exists<GlobalScope>, 1, 0},
    {"variable_global_get", F_variable_get<GlobalScope, 0>, 1, 0},
    {"variable_global_array_get", F_variable_get<GlobalScope, 1>, 2, 0},
    {"variable_global_array2_get", F_variable_get<GlobalScope, 2>, 3, 0},
    {"variable_global_set", F_variable_set<GlobalScope, 0>, 2, 0},
    {"variable_global_array_set", F_variable_set<GlobalScope, 1>, 3, 0},
    {"variable_global_array2_set", F_variable_set<GlobalScope, 2>, 4, 0},
    {"variable_local_exists", F_variable_exists<LocalScope>, 1, 0},
    {"variable_local_get", F_variable_get<LocalScope, 0>, 1, 0},
    {"variable_local_array_get", F_variable_get<LocalScope, 1>, 2, 0},
    {"variable_local_array2_get", F_variable_get<LocalScope, 2>, 3, 0},
    {"variable_local_set", F_variable_set<LocalScope, 0>, 2, 0},
    {"variable_local_array_set", F_variable_set<LocalScope, 1>, 3, 0},
    {"variable_local_array2_set", F_variable_set<LocalScope, 2>, 4, 0},
    {"game_set_speed", F_game_set_speed, 2, 1},
    {"game_get_speed", F_game_get_speed, 1, 1},
};

}  // namespace

// The "Misc.." family: events, alarms, variables by name and game speed, then external calls,
// debug output and the host, then the dates.
void Function_Misc_Register() {
  Builtin_RegisterTable(kEventVariableSpeedBuiltins);
  Function_External_Register();
  Function_Date_Register();
}
