// Path builtins: existence and names, properties and control points, positions along a path, and
// building and reshaping paths at run time. Each is a thin adapter over the path table and CPath;
// a missing path gives the builtin's own result (or its error) and changes nothing.
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "path/Path_Class.h"
#include "path/Path_Main.h"

namespace {

// The path named by argument 0, or null.
CPath* PathArg(RValue* args) { return Path_Data(Arg_GetInt32(args, 0)); }

void F_path_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Path_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_path_get_name(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetString(&result, Path_GetName(Arg_GetInt32(args, 0)));
}

// A property of the path, or `missing` when there is none.
template <double (*get)(const CPath&), int missing>
void Property(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The getter and the fallback are template arguments, so each property becomes a function of its
  // own with the plain signature the table needs. The fallback is an int because C++ allows no
  // floating-point template arguments before C++20.
  const CPath* p = PathArg(args);
  RValue_SetReal(&result, p ? get(*p) : double(missing));
}
double Length(const CPath& p) { return p.GetLength(); }
double Kind(const CPath& p) { return p.GetKind(); }
// The table gives this one the fallback 0, so a missing path answers the same as an open one,
// where the other properties answer -1.
double Closed(const CPath& p) { return p.GetClosed() ? 1 : 0; }
double Precision(const CPath& p) { return p.GetPrecision(); }
double Number(const CPath& p) { return p.GetNumber(); }

void F_path_get_time(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const CPath* p = PathArg(args);
  const double position = Arg_GetReal(args, 1);
  // The product is rounded to float precision before it goes out as a double: position 0.1 on a
  // path with time 1 gives about 0.1000000015. The position is not limited to 0 to 1 here.
  RValue_SetReal(&result, p ? double(float(position * p->GetTime())) : -1.0);
}

// One field of control point n (of the point (0, 0, 1) for n outside the list); -1 for a missing path.
template <float PathPoint::*field>
void F_path_get_point(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const CPath* p = PathArg(args);
  const int32_t n = Arg_GetInt32(args, 1);
  // The index goes to GetPoint unchecked, since GetPoint itself answers for numbers outside the
  // list. Only the path has to be tested.
  RValue_SetReal(&result, p ? double(p->GetPoint(n).*field) : -1.0);
}

// x, y or speed at a fraction of the length; -1 for a missing path.
template <float (CPath::*at)(float) const>
void F_path_get_position(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const CPath* p = PathArg(args);
  const float t = Arg_GetFloat(args, 1);
  // The member is one of three with the same signature, chosen in the table. The path is tested
  // first because calling a member through null is undefined.
  RValue_SetReal(&result, p ? double((p->*at)(t)) : -1.0);
}

void F_path_set_kind(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CPath* p = PathArg(args);
  // Read before the path is tested, so the argument is converted for a missing path too; the
  // setters below keep this order. A missing path is then ignored without a report.
  const int32_t kind = Arg_GetInt32(args, 1);
  if (p) p->SetKind(kind);
}

void F_path_set_closed(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CPath* p = PathArg(args);
  const bool closed = Arg_GetBool(args, 1);
  if (p) p->SetClosed(closed);
}

void F_path_set_precision(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CPath* p = PathArg(args);
  const int32_t precision = Arg_GetInt32(args, 1);
  if (p) p->SetPrecision(precision);
}

// The result is the id of the new path, which scripts pass as argument 0 to the other builtins.
void F_path_add(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { RValue_SetReal(&result, Path_Add()); }

void F_path_duplicate(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t copy = Path_Duplicate(Arg_GetInt32(args, 0));
  // The negative id is not handed on: the script gets the report and 0.
  if (copy < 0) {
    Error_Report("Trying to duplicate non-existing path.", false);
    RValue_SetReal(&result, 0);
    return;
  }
  RValue_SetReal(&result, copy);
}

void F_path_assign(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t target = Arg_GetInt32(args, 0), source = Arg_GetInt32(args, 1);
  // Path_Assign tells only whether it worked, so every failure gets the same message, whichever of
  // the two paths caused it.
  if (!Path_Assign(target, source)) Error_Report("Error assigning a path.", false);
}

void F_path_append(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // The target is tested first, so with both paths missing only the target is reported. Both ids
  // may name the same path, in which case Append is given the very path it is called on.
  CPath* target = PathArg(args);
  const CPath* source = Path_Data(Arg_GetInt32(args, 1));
  if (!target)
    Error_Report("Appending to non-existing path.", false);
  else if (!source)
    Error_Report("Appending a non-existing path.", false);
  else
    target->Append(source);
}

// Answers 1 for a deleted path and 0 after the report.
void F_path_delete(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!Path_Delete(Arg_GetInt32(args, 0))) {
    Error_Report("Trying to delete non-existing path.", false);
    RValue_SetReal(&result, 0);
    return;
  }
  RValue_SetReal(&result, 1);
}

void F_path_add_point(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CPath* p = PathArg(args);
  float v[3];
  // Arguments 1 to 3 land in v[0] to v[2] as x, y and speed.
  Arg_GetFloats(args, 1, 3, v);
  if (p) p->AddPoint(v[0], v[1], v[2]);
}

// Insert or change point n: (path, n, x, y, speed).
template <void (CPath::*edit)(int32_t, float, float, float)>
void F_path_edit_point(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CPath* p = PathArg(args);
  const int32_t n = Arg_GetInt32(args, 1);
  float v[3];
  // The point index takes argument 1, which moves the three floats to arguments 2 to 4. The index
  // itself gets no range test here.
  Arg_GetFloats(args, 2, 3, v);
  if (p) (p->*edit)(n, v[0], v[1], v[2]);
}

void F_path_delete_point(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CPath* p = PathArg(args);
  const int32_t n = Arg_GetInt32(args, 1);
  if (p) p->DeletePoint(n);
}

// An operation without arguments of its own.
template <void (CPath::*op)()>
void F_path_apply(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // The path is the only argument, so clear, reverse, mirror and flip can share this function.
  if (CPath* p = PathArg(args)) (p->*op)();
}

void F_path_rotate(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CPath* p = PathArg(args);
  const float angle = Arg_GetFloat(args, 1);
  if (p) p->Rotate(angle);
}

// Rescale or shift: (path, x, y).
template <void (CPath::*op)(float, float)>
void F_path_pair(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CPath* p = PathArg(args);
  // For path_rescale the two floats are factors, for path_shift they are distances.
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  if (p) (p->*op)(x, y);
}

// The template arguments in these rows decide which CPath member runs, and a member with another
// signature does not compile there. The functions do not check the argument count, so it must
// cover the highest index read: path_insert_point reads 0 to 4 and has 5.
const BuiltinTableEntry kPathBuiltins[] = {
    {"path_exists", F_path_exists, 1, 0},
    {"path_get_name", F_path_get_name, 1, 0},
    {"path_name", F_path_get_name, 1, 0},
    {"path_get_length", Property<Length, -1>, 1, 0},
    {"path_get_time", F_path_get_time, 2, 0},
    {"path_get_kind", Property<Kind, -1>, 1, 0},
    {"path_get_closed", Property<Closed, 0>, 1, 0},
    {"path_get_precision", Property<Precision, -1>, 1, 0},
    {"path_get_number", Property<Number, -1>, 1, 0},
    {"path_get_point_x", F_path_get_point<&PathPoint::x>, 2, 0},
    {"path_get_point_y", F_path_get_point<&PathPoint::y>, 2, 0},
    {"path_get_point_speed", F_path_get_point<&PathPoint::speed>, 2, 0},
    {"path_get_x", F_path_get_position<&CPath::XPosition>, 2, 0},
    {"path_get_y", F_path_get_position<&CPath::YPosition>, 2, 0},
    {"path_get_speed", F_path_get_position<&CPath::SpeedPosition>, 2, 0},
    {"path_set_kind", F_path_set_kind, 2, 1},
    {"path_set_closed", F_path_set_closed, 2, 1},
    {"path_set_precision", F_path_set_precision, 2, 1},
    {"path_add", F_path_add, 0, 1},
    {"path_duplicate", F_path_duplicate, 1, 1},
    {"path_assign", F_path_assign, 2, 1},
    {"path_append", F_path_append, 2, 1},
    {"path_delete", F_path_delete, 1, 1},
    {"path_add_point", F_path_add_point, 4, 1},
    {"path_insert_point", F_path_edit_point<&CPath::InsertPoint>, 5, 1},
    {"path_change_point", F_path_edit_point<&CPath::ChangePoint>, 5, 1},
    {"path_delete_point", F_path_delete_point, 2, 1},
    {"path_clear_points", F_path_apply<&CPath::Clear>, 1, 1},
    {"path_reverse", F_path_apply<&CPath::Reverse>, 1, 1},
    {"path_mirror", F_path_apply<&CPath::Mirror>, 1, 1},
    {"path_flip", F_path_apply<&CPath::Flip>, 1, 1},
    {"path_rotate", F_path_rotate, 2, 1},
    {"path_rescale", F_path_pair<&CPath::Scale>, 3, 1},
    {"path_shift", F_path_pair<&CPath::Shift>, 3, 1},
};

}  // namespace

void Function_Path_Register() { Builtin_RegisterTable(kPathBuiltins); }
