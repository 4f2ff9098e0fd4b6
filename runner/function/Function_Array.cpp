// Array builtins: lengths, and reads and writes of elements by combined index (row * 32000 +
// column). They write through the argument value itself, so the caller's array changes.
#include "base/Base_IntegerMath.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_Math.h"

namespace {

// Both tests are needed: a value can have the array kind and a null record, and the callers
// dereference `arr` right after this.
inline bool IsArray(const RValue& v) { return v.Kind() == KIND_ARRAY && v.arr; }

// Copies element `index` into `out` (released first). False, with out real 0 and the bounds
// error filled, when the element lies outside the array.
bool ReadElement(RValue* out, const RValue& array, int32_t index) {
  // The caller must have checked `array` with IsArray, because the record is dereferenced without
  // a test. Index 64003 splits into row 2, column 3.
  int32_t row, column;
  Array_SplitIndex(index, &row, &column);
  const ArrayRecord* record = array.arr;
  // The row is checked before the column because the row's length can only be read from a row that
  // exists.
  if (index != ARRAY_INDEX_NONE && row >= 0 && row < record->rowCount && column >= 0 &&
      column < record->rows[row].length) {
    RValue_Assign(out, &record->rows[row].items[column]);
    return true;
  }
  // Only the failure is recorded here, and no error is raised. array_get turns the record into a
  // runtime error; the other callers in this file go on with the 0.
  g_ArrayBoundsError.flag = true;
  g_ArrayBoundsError.row = row;
  g_ArrayBoundsError.column = column;
  g_ArrayBoundsError.rowCount = record->rowCount;
  // A length of -1 tells that the row itself is missing, as opposed to a row that is too short.
  g_ArrayBoundsError.rowLength = (row >= 0 && row < record->rowCount) ? record->rows[row].length : -1;
  RValue_SetReal(out, 0.0);
  return false;
}

// Row 2, column 3 gives 64003. The column is not limited to the stride, so row 0, column 32001
// means the same as row 1, column 1.
inline int32_t Combined(int32_t row, int32_t column) { return Int32_Add(Int32_Mul(row, ARRAY_ROW_STRIDE), column); }

void F_array_length_1d(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const RValue& a = args[0];
  // Counts row 0 only, whatever the number of rows; a value that is no array, or an array without
  // rows, gives 0.
  RValue_SetReal(&result, IsArray(a) && a.arr->rowCount > 0 ? a.arr->rows[0].length : 0);
}

void F_array_length_2d(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const RValue& a = args[0];
  int32_t row = Arg_GetInt32(args, 1);
  // The order matters: each test protects the next one, and the length below is read only when all
  // hold.
  bool inside = IsArray(a) && row >= 0 && row < a.arr->rowCount;
  RValue_SetReal(&result, inside ? a.arr->rows[row].length : 0);
}

void F_array_height_2d(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // Answers 0 for any argument count other than exactly one.
  RValue_SetReal(&result, argc == 1 && IsArray(args[0]) ? args[0].arr->rowCount : 0);
}

void F_array_get(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // A value that is not an array leaves the result untouched and raises no error.
  if (!IsArray(args[0])) return;
  if (!ReadElement(&result, args[0], Arg_GetInt32(args, 1))) {
    const ArrayBoundsError& e = g_ArrayBoundsError;
    VM_RuntimeError("array_get :: Index [%d,%d] out of range [%d,%d]", e.row, e.column, e.rowCount, e.rowLength);
  }
}

// The checks of the storing builtins; true when the store may go ahead.
bool StoreAllowed(int32_t argc, int32_t expected, RValue* args, const char* name) {
  // The count is tested first so that args[0] is not read from an empty argument list.
  bool array = argc > 0 && args[0].Kind() == KIND_ARRAY;
  if (!array) {
    VM_RuntimeError("%s :: argument 0 is not an array", name);
    return false;
  }
  if (argc != expected || !args[0].arr) {
    VM_RuntimeError("%s :: takes %d arguments", name, expected);
    return false;
  }
  return true;
}

template <bool pre>
void F_array_set(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // Nothing is stored or returned after a failed check. With `pre` the result is the value just
  // stored.
  if (!StoreAllowed(argc, 3, args, "array_set")) return;
  Array_SetValue(&args[0], &args[2], Arg_GetInt32(args, 1));
  if (pre) RValue_Copy(&result, &args[2]);
}

void F_array_set_post(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  if (argc < 3) return;  // no value to store
  int32_t index = Arg_GetInt32(args, 1);
  // The old element must be read before the store overwrites it. If it did not exist yet, the
  // result is 0 and the bounds record is filled, but the store still goes ahead.
  if (IsArray(args[0]))
    ReadElement(&result, args[0], index);
  else
    RValue_GetArrayElement(&result, &args[0], index);  // reports the missing array
  Array_SetValue(&args[0], &args[2], index);
}

void F_array_get_2D(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  if (argc != 3 || !IsArray(args[0])) return;
  // Unlike array_get, an element outside the array raises no runtime error here and simply gives
  // 0.
  ReadElement(&result, args[0], Combined(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

// What a storing builtin leaves in its result: nothing, the new value, or the element as it was
// before the store.
enum class Give { Nothing, Value, Old };

template <Give give>
void F_array_set_2D(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  if (!StoreAllowed(argc, 4, args, "array_set_2d")) return;
  int32_t index = Combined(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
  // Has to stay ahead of Array_SetValue, or the new value would be returned as the old one.
  if (give == Give::Old) ReadElement(&result, args[0], index);
  Array_SetValue(&args[0], &args[3], index);
  if (give == Give::Value) RValue_Copy(&result, &args[3]);
}

// The suffixes follow the increment operators: a "_pre" name gives the value after the store, a
// "_post" name the one before it.
const BuiltinTableEntry kArrayBuiltins[] = {
    {"array_length_1d", F_array_length_1d, 1, 0},
    {"array_length_2d", F_array_length_2d, 2, 0},
    {"array_height_2d", F_array_height_2d, 1, 0},
    {"array_get", F_array_get, 2, 0},
    {"array_set", F_array_set<false>, 3, 0},
    {"array_set_pre", F_array_set<true>, 3, 0},
    {"array_set_post", F_array_set_post, 3, 0},
    {"array_get_2D", F_array_get_2D, 3, 0},
    {"array_set_2D", F_array_set_2D<Give::Nothing>, 4, 0},
    {"array_set_2D_pre", F_array_set_2D<Give::Value>, 4, 0},
    {"array_set_2D_post", F_array_set_2D<Give::Old>, 4, 0},
};

}  // namespace

// The only symbol of this file with external linkage.
void Function_Array_Register() { Builtin_RegisterTable(kArrayBuiltins); }
