// The script value: a 16-byte tagged value used by scripts, builtins, variables, data structures
// and the compiled game code, with its reference-counted strings and copy-on-write arrays.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class KxObjectBase;
struct RValue;

// Kinds held in the low 24 bits of the kind word.
enum RValueKind : uint32_t {
  KIND_REAL = 0,
  KIND_STRING = 1,
  KIND_ARRAY = 2,
  KIND_PTR = 3,
  KIND_VEC3 = 4,
  KIND_UNDEFINED = 5,
  KIND_OBJECT = 6,
  KIND_INT32 = 7,
  KIND_VEC4 = 8,
  KIND_MATRIX = 9,
  KIND_INT64 = 10,
  KIND_ACCESSOR = 11,
  KIND_NULL = 12,
  KIND_BOOL = 13,
  KIND_ITERATOR = 14,
  KIND_UNSET = 0x00FFFFFF,
};

// Every kind test masks the kind word; the top 8 bits are marks of the data-structure containers.
constexpr uint32_t KIND_MASK = 0x00FFFFFF;
// Flags bits 0-2: property attributes of a variable slot.
constexpr uint32_t RVALUE_FLAG_ATTRIBUTES = 0x7;
// Flags bit 3 on a KIND_PTR value: the value owns the native object and its release deletes it.
constexpr uint32_t RVALUE_FLAG_OWNS_OBJECT = 0x8;

// An element index is row * 32000 + column; this index means the whole value.
constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;
constexpr int32_t ARRAY_ROW_STRIDE = 32000;

// A native object that a pointer value may own (flags bit 3): releasing the value deletes it.
class COwnedObject {
 public:
  virtual ~COwnedObject() = default;
};

// The shared, immutable text of string values.
struct StringRecord {
  char* text;        // zero-terminated UTF-8 in a memory-manager block; null for a null text
  int32_t refCount;  // number of holders
  int32_t length;    // byte length when made (0 for a null text)
};

// One row of an array: the observable length and its elements. Capacity is the allocated room
// (elements beyond the length are kept zeroed, i.e. KIND_REAL 0 with flags 0): rows grow by half
// again rather than to the exact length, since an array filled one element at a time would otherwise
// be copied whole for every element (only the length is ever seen).
struct ArrayRow {
  int32_t length;
  int32_t capacity;
  RValue* items;
};

// The shared 2-D array behind array values.
struct ArrayRecord {
  int32_t refCount;
  ArrayRow* rows;
  RValue* owner;      // the holder that writes in place while shared; compared only, never read
  int64_t visitMark;  // pass number of the last text conversion that printed it
  int32_t rowCount;
  int32_t rowCapacity;  // allocated rows; rows beyond the count are kept empty
};

struct RValue {
  union {
    double val;
    int32_t v32;
    int64_t v64;
    void* ptr;
    StringRecord* str;
    ArrayRecord* arr;
    KxObjectBase* obj;
  };
  uint32_t flags;
  uint32_t kind;

  uint32_t Kind() const { return kind & KIND_MASK; }
};
static_assert(sizeof(RValue) == 16, "RValue must stay 16 bytes");
static_assert(offsetof(RValue, flags) == 8 && offsetof(RValue, kind) == 12, "RValue layout");

// Kinds 1 to 4 (string, array, pointer, vec3) need a release.
inline bool RValue_NeedsRelease(const RValue* v) { return ((v->kind - 1) & 0x00FFFFFC) == 0; }

// Filled by the engine's element read and store when they refuse an index.
struct ArrayBoundsError {
  bool flag;
  int32_t row;
  int32_t column;
  int32_t rowCount;   // row count of the array, 0 without a record
  int32_t rowLength;  // length of the addressed row, -1 when that row does not exist
};
extern ArrayBoundsError g_ArrayBoundsError;

// ---- Copy, assignment and release ----

// Slow paths of the inline routines below (strings, arrays, owned pointers).
void RValue_ReleaseSlow(RValue* v);
void RValue_CopyRef(RValue* target, const RValue* source);
void RValue_AssignSlow(RValue* target, const RValue* source);

// Copies into storage whose old content is not released.
inline RValue* RValue_Copy(RValue* target, const RValue* source) {
  target->kind = source->kind;
  target->flags = source->flags;
  switch (source->kind & KIND_MASK) {
    case KIND_REAL:
    case KIND_INT64:
    case KIND_BOOL:
    case KIND_PTR:
    case KIND_OBJECT:
    case KIND_ITERATOR:
      target->v64 = source->v64;
      break;
    case KIND_INT32:
      target->v32 = source->v32;
      break;
    case KIND_STRING:
    case KIND_ARRAY:
      RValue_CopyRef(target, source);
      break;
    default:
      break;
  }
  return target;
}

// Drops what the value holds; strings and freed arrays also clear the payload.
inline void RValue_Release(RValue* v) {
  if (RValue_NeedsRelease(v)) RValue_ReleaseSlow(v);
}

// Releases the value when needed and makes it KIND_UNDEFINED with flags 0 and payload 0.
inline void RValue_Free(RValue* v) {
  if (RValue_NeedsRelease(v)) RValue_ReleaseSlow(v);
  v->v64 = 0;
  v->flags = 0;
  v->kind = KIND_UNDEFINED;
}

// Releases the target (unless it is the source) and copies the source into it. A source that lives
// inside what the target holds (a = a[0]) stays valid: it is copied before the release.
inline RValue* RValue_Assign(RValue* target, const RValue* source) {
  if (target == source) return target;
  if (RValue_NeedsRelease(target)) {
    RValue_AssignSlow(target, source);
    return target;
  }
  return RValue_Copy(target, source);
}

// Exit handler of a compiled unit's scratch value.
void RValue_ReleaseStatic(RValue* v);

// Drop one reference of a string record; at zero the text and the record are freed.
void StringRecord_Unref(StringRecord* record);
void StringRecord_Release(StringRecord* record);

// ---- Plain values ----

// A real value, for building arguments.
inline RValue RValue_MakeReal(double d) {
  RValue v;
  v.val = d;
  v.flags = 0;
  v.kind = KIND_REAL;
  return v;
}

inline void RValue_SetReal(RValue* v, double d) {
  RValue_Release(v);
  v->val = d;
  v->flags = 0;
  v->kind = KIND_REAL;
}

// ---- Strings ----

char* String_Dup(const char* text);
char* String_Concat(const char* a, const char* b);
int String_BoundedLength(const char* bytes, int n);
// A string value's text; null for a null record or text.
inline const char* RValue_StringText(const RValue* v) { return v->str ? v->str->text : nullptr; }

void RValue_SetString(RValue* v, const char* text);
void RValue_AssignString(RValue* v, const char* text);
void RValue_AssignLiteral(RValue* v, const char* text);
void RValue_SetStringFromRecord(RValue* v, const StringRecord* record);

// ---- Objects ----

void RValue_SetNewObject(RValue* v);

// ---- Arrays ----

ArrayRecord* ArrayRecord_Create(RValue* owner);
ArrayRecord* ArrayRecord_Copy(const ArrayRecord* record, RValue* owner);
RValue* RValue_ArrayReadSlot(RValue* v, int32_t index);
bool RValue_GetArrayElement(RValue* out, RValue* v, int32_t index);
RValue* RValue_ArrayWriteSlot(RValue* v, int32_t index);
void Array_SetValue(RValue* arrayValue, const RValue* source, int32_t index);
void RValue_SetIndexed(RValue* variable, const RValue* source, int32_t index);

// Splits an element index by truncating division (both parts take the index's sign).
inline void Array_SplitIndex(int32_t index, int32_t* row, int32_t* column) {
  *row = index / ARRAY_ROW_STRIDE;
  *column = index % ARRAY_ROW_STRIDE;
}

// ---- Conversions ----

double RValue_ToReal(RValue* v);
int32_t RValue_ToInt32(RValue* v);
int64_t RValue_ToInt64(RValue* v);
intptr_t RValue_ToPointer(RValue* v);
bool RValue_ToBool(RValue* v);
uint32_t RValue_ToHash(RValue* v);
// Appends the value's text to a growable memory-manager block (write position, block start and
// capacity are updated in place).
void RValue_ToText(char** pos, char** start, int32_t* capacity, RValue* v);

// ---- Builtin argument getters ----

double Arg_GetReal(RValue* args, int i);
float Arg_GetFloat(RValue* args, int i);
int32_t Arg_GetInt32(RValue* args, int i);
uint32_t Arg_GetUInt32(RValue* args, int i);
int64_t Arg_GetInt64(RValue* args, int i);
bool Arg_GetBool(RValue* args, int i);
intptr_t Arg_GetPtrOrInt(RValue* args, int i);
void* Arg_GetPointer(RValue* args, int i);
// The argument's text: a string's text (null for a string without a record or text); a script
// object gives null without a message; any other kind is reported and gives null.
const char* Arg_GetString(RValue* args, int i);
// Arg_GetString for a builtin that works on a text: no text reads as the empty text, so reading an
// argument never hands the builtin a null.
inline const char* Arg_GetText(RValue* args, int i) {
  const char* text = Arg_GetString(args, i);
  return text ? text : "";
}
// Arg_GetFloat of `count` arguments from `first` on, into out[0 .. count - 1].
inline void Arg_GetFloats(RValue* args, int first, int count, float* out) {
  for (int i = 0; i < count; ++i) out[i] = Arg_GetFloat(args, first + i);
}

// ---- Comparison with a tolerance ----

int32_t RValue_Compare(const RValue* a, const RValue* b, double tolerance);
// The tolerance within which the runtime and the compiled code call two reals equal (1e-10 at
// start; math_set_epsilon and math_get_epsilon write and read it). Inline: the interpreter reads it
// at every comparison of reals.
namespace base_detail {
extern double mathEpsilon;
}
inline const double& Math_Epsilon = base_detail::mathEpsilon;
inline void Math_SetEpsilon(double epsilon) { base_detail::mathEpsilon = epsilon; }
