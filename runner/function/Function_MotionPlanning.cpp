// Motion-planning builtins: one step of the straight-line or potential-field planner for self,
// whole routes recorded into a path by those planners, and the grid planner with its cell grids.
// They check path indices and resolve targets; the planners and grids do the rest.
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_Game.h"
#include "motion/Motion_Grid.h"
#include "motion/Motion_Planner.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "path/Path_Main.h"

namespace {

// Adapts script calls to the planners and the grid functions. Templates carry the variants: the
// planner function or grid operation is a template argument, and flags choose between testing
// against everything and against one object, so the table at the end fixes the behaviour of each
// name at compile time. Step and route builtins return 1 or 0 as a real, and 0 without a calling
// instance. Routes are written into a path that must already exist; when TargetPath finds none,
// the handler returns with the result unwritten.
constexpr int32_t kAllInstances = -3;

// The path of a path builtin; null, after the report, when the index holds none.
CPath* TargetPath(int32_t index) {
  CPath* path = Path_Data(index);
  if (!path) Error_Report("Trying to assign to a non-existing path.", false);
  return path;
}

using StepFn = bool (*)(CInstance*, float, float, float, int32_t, bool);

// (x, y, step size, check all) against -3, or (x, y, step size, object) against the object.
template <StepFn step, bool againstObject>
void F_mp_step(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  float v[3];
  Arg_GetFloats(args, 0, 3, v);
  // The fourth argument has two meanings. In the object forms it is the target, and the check-all
  // flag is forced to true; in the plain forms it is that flag, and the target is fixed at -3.
  const int32_t object = againstObject ? Arg_GetInt32(args, 3) : kAllInstances;
  const bool all = againstObject || Arg_GetBool(args, 3);
  // The null test short-circuits, so the planner is not called without an instance.
  RValue_SetReal(&result, self && step(self, v[0], v[1], v[2], object, all) ? 1 : 0);
}

void F_mp_potential_settings(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float v[3];
  Arg_GetFloats(args, 0, 3, v);
  Motion_PotentialSettings(v[0], v[1], v[2], Arg_GetBool(args, 3));
}

// (path, x, y, step size, check all or object) for the straight-line route, with a factor after
// the step size for the potential-field route.
template <bool potential, bool againstObject>
void F_mp_path(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  // The count of floats also locates the last argument. The straight-line form reads floats from
  // arguments 1 to 3 and the flag or object from 4; the potential-field form reads 1 to 4 and then
  // 5. These match the counts of 5 and 6 in the table, so a change here must be made there too.
  constexpr int kFloats = potential ? 4 : 3;
  const int32_t index = Arg_GetInt32(args, 0);
  // Sized for the longer form; the straight-line call leaves v[3] at 0 and does not pass it on.
  float v[4] = {};
  Arg_GetFloats(args, 1, kFloats, v);
  const int32_t object = againstObject ? Arg_GetInt32(args, kFloats + 1) : kAllInstances;
  const bool all = againstObject || Arg_GetBool(args, kFloats + 1);
  CPath* path = TargetPath(index);
  if (!path) return;
  bool reached = false;
  if (self)
    reached = potential ? Motion_PotentialPath(self, path, v[0], v[1], v[2], v[3], object, all)
                        : Motion_LinearPath(self, path, v[0], v[1], v[2], object, all);
  RValue_SetReal(&result, reached ? 1 : 0);
}

// Integer arguments from `first` on.
template <int N>
void Ints(RValue* args, int first, int32_t (&out)[N]) {
  // N comes from the size of the caller's array, so int32_t v[6] reads six arguments. Resizing an
  // array changes how many are read, and the table's count must still cover them.
  for (int i = 0; i < N; ++i) out[i] = Arg_GetInt32(args, first + i);
}

void F_mp_grid_create(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t v[6];
  Ints(args, 0, v);
  // The grid's index goes back to the script as a real, which holds any 32-bit integer exactly.
  RValue_SetReal(&result, Motion_Grid_Create(v[0], v[1], v[2], v[3], v[4], v[5]));
}

// Shared by the operations that take just a grid index: destroy, clear all and draw.
template <void (*op)(int32_t)>
void F_mp_grid_apply(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  op(Arg_GetInt32(args, 0));
}

template <void (*op)(int32_t, int32_t, int32_t)>
void F_mp_grid_cell(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t v[3];
  Ints(args, 0, v);
  op(v[0], v[1], v[2]);
}

void F_mp_grid_get_cell(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t v[3];
  Ints(args, 0, v);
  RValue_SetReal(&result, Motion_Grid_GetCell(v[0], v[1], v[2]));
}

template <void (*op)(int32_t, int32_t, int32_t, int32_t, int32_t)>
void F_mp_grid_rectangle(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t v[5];
  Ints(args, 0, v);
  op(v[0], v[1], v[2], v[3], v[4]);
}

void F_mp_grid_add_instances(RValue&, CInstance* self, CInstance* other, int32_t, RValue* args) {
  const int32_t grid = Arg_GetInt32(args, 0), target = Arg_GetInt32(args, 1);
  const bool precise = Arg_GetBool(args, 2);
  // The target is sorted by value, and the order of the tests matters: -3 stands for every
  // instance in the room's active list, -1 for self, -2 for other, 100000 and up for an instance
  // id, and whatever is left for an object index. So 100005 looks up one instance, while 5 looks
  // up object 5.
  if (target == kAllInstances) {
    // Without a room there is no active list to walk, and the grid stays as it is.
    if (Run_Room)
      for (CInstance* i = Run_Room->active.first; i; i = i->m_next) Motion_Grid_AddInstance(grid, i, precise);
  } else if (target == -1 || target == -2) {
    Motion_Grid_AddInstance(grid, target == -1 ? self : other, precise);
  } else if (target >= 100000) {
    CInstance* i = Instance_Find(target);
    // An id that matches nothing, or an instance that is not eligible, adds nothing.
    if (i && i->IsEligible()) Motion_Grid_AddInstance(grid, i, precise);
  } else if (CObjectTL* object = Object_Data(target)) {
    // The walk ends at the first node without an instance as well as at the end of the list. An
    // index that names no object fails the test above and adds nothing.
    for (ObjectInstanceNode* n = object->m_allInstances.first; n && n->instance; n = n->next)
      Motion_Grid_AddInstance(grid, n->instance, precise);
  }
}

void F_mp_grid_path(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t v[6];
  Ints(args, 0, v);
  const bool diagonals = Arg_GetBool(args, 6);
  // The path index is the second argument, after the grid; the grid index is passed on unchecked,
  // as in the other grid builtins.
  CPath* path = TargetPath(v[1]);
  if (!path) return;
  RValue_SetReal(&result, Motion_Grid_Path(v[0], path, v[2], v[3], v[4], v[5], diagonals) ? 1 : 0);
}

void F_mp_grid_to_ds_grid(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t grid = Arg_GetInt32(args, 0), dsGrid = Arg_GetInt32(args, 1);
  Motion_Grid_ToDsGrid(grid, dsGrid);
}

// The third column is the argument count, and it must be one more than the highest argument index
// the handler reads: mp_grid_path reads six integers and the diagonals flag at index 6, so it is
// 7.
const BuiltinTableEntry kMotionPlanningBuiltins[] = {
    {"mp_linear_step", F_mp_step<Motion_LinearStep, false>, 4, 0},
    {"mp_linear_step_object", F_mp_step<Motion_LinearStep, true>, 4, 0},
    {"mp_potential_step", F_mp_step<Motion_PotentialStep, false>, 4, 0},
    {"mp_potential_step_object", F_mp_step<Motion_PotentialStep, true>, 4, 0},
    {"mp_potential_settings", F_mp_potential_settings, 4, 0},
    {"mp_linear_path", F_mp_path<false, false>, 5, 1},
    {"mp_linear_path_object", F_mp_path<false, true>, 5, 1},
    {"mp_potential_path", F_mp_path<true, false>, 6, 1},
    {"mp_potential_path_object", F_mp_path<true, true>, 6, 1},
    {"mp_grid_create", F_mp_grid_create, 6, 1},
    {"mp_grid_destroy", F_mp_grid_apply<Motion_Grid_Destroy>, 1, 1},
    {"mp_grid_clear_all", F_mp_grid_apply<Motion_Grid_ClearAll>, 1, 1},
    {"mp_grid_clear_cell", F_mp_grid_cell<Motion_Grid_ClearCell>, 3, 1},
    {"mp_grid_add_cell", F_mp_grid_cell<Motion_Grid_AddCell>, 3, 1},
    {"mp_grid_get_cell", F_mp_grid_get_cell, 3, 1},
    {"mp_grid_clear_rectangle", F_mp_grid_rectangle<Motion_Grid_ClearRectangle>, 5, 1},
    {"mp_grid_add_rectangle", F_mp_grid_rectangle<Motion_Grid_AddRectangle>, 5, 1},
    {"mp_grid_add_instances", F_mp_grid_add_instances, 3, 1},
    {"mp_grid_path", F_mp_grid_path, 7, 1},
    {"mp_grid_draw", F_mp_grid_apply<Motion_Grid_Draw>, 1, 1},
    {"mp_grid_to_ds_grid", F_mp_grid_to_ds_grid, 2, 1},
};

}  // namespace

void Function_MotionPlanning_Register() { Builtin_RegisterTable(kMotionPlanningBuiltins); }
