// Arithmetic of values for the compiled game code, and the StringBuilder.
#include "base/RValue_Arith.h"

#include <cstring>

#include "base/Base_IntegerMath.h"
#include "base/Base_Truncate.h"
#include "base/Base_Error.h"
#include "platform/MemoryManager.h"

namespace {

// Looks only at the bits under KIND_MASK, whereas the binary fast paths and RValue_AddAssignReal
// compare the whole kind word.
inline uint32_t KindOf(const RValue* v) { return v->kind & KIND_MASK; }
inline bool IsRealOrBool(uint32_t k) { return k == KIND_REAL || k == KIND_BOOL; }

// The fast form of a real left operand combined with a real: the result keeps the left's flags.
inline RValue RealWithFlags(double d, uint32_t flags) {
  RValue v;
  v.val = d;
  v.flags = flags;
  v.kind = KIND_REAL;
  return v;
}

inline double OperandReal(RValue* o) { return KindOf(o) == KIND_REAL ? o->val : RValue_ToReal(o); }

// "invalid type for <op> lhs=<text> (type=<kind>), rhs=<text> (type=<kind>)".
void InvalidType(const char* op, RValue* lhs, RValue* rhs) {
  // The builders own both texts until this function returns, so the message can point into them.
  // data is null if no room could be reserved.
  StringBuilder left, right;
  StringBuilder_AppendValue(&left, lhs);
  StringBuilder_AppendValue(&right, rhs);
  VM_RuntimeError("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, left.data ? left.data : "",
                  int(KindOf(lhs)), right.data ? right.data : "", int(KindOf(rhs)));
}

// A copy of the left operand as the start of a binary result. The copy leaves this frame by value,
// so it must not be recorded as its array's owner.
inline RValue CopyOf(RValue* a) {
  RValue r;
  r.v64 = 0;
  RValue_Copy(&r, a);
  if (KindOf(&r) == KIND_ARRAY && r.arr && r.arr->owner == &r) r.arr->owner = nullptr;
  return r;
}

void DivideByZero(const char* op) { VM_RuntimeError("integer division by zero in %s", op); }

}  // namespace

namespace {
// The numeric part of a compound assignment: reals and bools by the real operation, 32- and 64-bit
// integers by wrapping integer operations on the operand converted to the value's kind. False for
// other kinds of the value.
template <typename RealOp, typename Int32Op, typename Int64Op>
bool NumericAssign(RValue* v, RValue* o, RealOp realOp, Int32Op int32Op, Int64Op int64Op) {
  // The kind of v alone picks the operation and o is converted to it, so the kind of v does not
  // change: int32 7 plus real 2.0 gives int32 9, real 2.5 plus int32 1 gives real 3.5. Nothing is
  // written when false is returned.
  uint32_t k = KindOf(v);
  if (IsRealOrBool(k))
    v->val = realOp(v->val, OperandReal(o));
  else if (k == KIND_INT32)
    v->v32 = int32Op(v->v32, RValue_ToInt32(o));
  else if (k == KIND_INT64)
    v->v64 = int64Op(v->v64, RValue_ToInt64(o));
  else
    return false;
  return true;
}
}  // namespace

RValue* RValue_AddAssign(RValue* v, RValue* o) {
  if (NumericAssign(
          v, o, [](double a, double b) { return a + b; }, Int32_Add, Int64_Add))
    return v;
  if (KindOf(v) == KIND_STRING && KindOf(o) == KIND_STRING) {
    // The joined text is built before v is assigned, so v and o may be the same value. The block
    // remains this function's to free after the assignment.
    char* joined = String_Concat(RValue_StringText(v), RValue_StringText(o));
    RValue_AssignString(v, joined);
    MEM_FREE(joined);
  } else {
    InvalidType("+=", v, o);
  }
  return v;
}

RValue* RValue_SubAssign(RValue* v, RValue* o) {
  if (!NumericAssign(
          v, o, [](double a, double b) { return a - b; }, Int32_Sub, Int64_Sub))
    InvalidType("-=", v, o);
  return v;
}

RValue* RValue_MulAssign(RValue* v, RValue* o) {
  if (!NumericAssign(
          v, o, [](double a, double b) { return a * b; }, Int32_Mul, Int64_Mul))
    InvalidType("*=", v, o);
  return v;
}

RValue* RValue_DivAssign(RValue* v, RValue* o) {
  uint32_t k = KindOf(v);
  if (IsRealOrBool(k)) {
    // Reals need no zero test: 1.0 / 0 gives infinity and 0.0 / 0 gives NaN by IEEE rules.
    v->val /= OperandReal(o);
  } else if (k == KIND_INT32) {
    int32_t d = RValue_ToInt32(o);
    // The divisor is tested after its conversion to the integer kind, since that is the value
    // divided by. On zero the error is reported and v stays unchanged.
    if (d == 0)
      DivideByZero("/=");
    else
      v->v32 = Int32_Div(v->v32, d);
  } else if (k == KIND_INT64) {
    int64_t d = RValue_ToInt64(o);
    if (d == 0)
      DivideByZero("/=");
    else
      v->v64 = Int64_Div(v->v64, d);
  } else {
    InvalidType("/=", v, o);
  }
  return v;
}

RValue* RValue_Increment(RValue* v) {
  uint32_t k = KindOf(v);
  if (IsRealOrBool(k))
    v->val += 1.0;
  else if (k == KIND_INT32)
    v->v32 = Int32_Add(v->v32, 1);
  else if (k == KIND_INT64)
    v->v64 = Int64_Add(v->v64, 1);
  else
    InvalidType("++", v, v);
  return v;
}

RValue* RValue_Decrement(RValue* v) {
  uint32_t k = KindOf(v);
  if (IsRealOrBool(k))
    v->val -= 1.0;
  else if (k == KIND_INT32)
    v->v32 = Int32_Sub(v->v32, 1);
  else if (k == KIND_INT64)
    v->v64 = Int64_Sub(v->v64, 1);
  else
    InvalidType("--", v, v);
  return v;
}

RValue RValue_PostIncrement(RValue* v) {
  // The old value must be copied before the change. If v is not numeric, the increment reports an
  // error and the copy is still returned.
  RValue r = CopyOf(v);
  RValue_Increment(v);
  return r;
}

RValue RValue_PostDecrement(RValue* v) {
  RValue r = CopyOf(v);
  RValue_Decrement(v);
  return r;
}

RValue* RValue_AddAssignReal(RValue* v, double x) {
  switch (v->kind) {
    case KIND_REAL:
    case KIND_BOOL:
      v->val += x;
      break;
    case KIND_INT32:
      // x becomes an integer before the addition, so a fraction in x is settled by the conversion
      // and not by the sum.
      v->v32 = Int32_Add(v->v32, Double_ToInt32(x));
      break;
    case KIND_INT64:
      v->v64 = Int64_Add(v->v64, Double_ToInt64(x));
      break;
    case KIND_STRING:
      VM_RuntimeError("unable to add a number to string");
      break;
    // Undefined values and arrays end here without a message, whereas RValue_AddAssign reports
    // them.
    default:
      break;
  }
  return v;
}

// Every int32 is exact as a double, so this is the same as adding it as a real.
RValue* RValue_AddAssignInt(RValue* v, int32_t n) { return RValue_AddAssignReal(v, n); }

RValue RValue_Add_VV(RValue* a, RValue* b) {
  // Two plain reals need no copy of a. Otherwise the compound assignment works on a copy, so a
  // itself stays unchanged, and an invalid pairing returns that copy after the error.
  if (a->kind == KIND_REAL && b->kind == KIND_REAL) return RealWithFlags(a->val + b->val, a->flags);
  RValue r = CopyOf(a);
  RValue_AddAssign(&r, b);
  return r;
}

RValue RValue_Sub_VV(RValue* a, RValue* b) {
  if (a->kind == KIND_REAL && b->kind == KIND_REAL) return RealWithFlags(a->val - b->val, a->flags);
  RValue r = CopyOf(a);
  RValue_SubAssign(&r, b);
  return r;
}

RValue RValue_Mul_VV(RValue* a, RValue* b) {
  if (a->kind == KIND_REAL && b->kind == KIND_REAL) return RealWithFlags(a->val * b->val, a->flags);
  RValue r = CopyOf(a);
  RValue_MulAssign(&r, b);
  return r;
}

RValue RValue_Div_VV(RValue* a, RValue* b) {
  if (a->kind == KIND_REAL && b->kind == KIND_REAL) return RealWithFlags(a->val / b->val, a->flags);
  RValue r = CopyOf(a);
  RValue_DivAssign(&r, b);
  return r;
}

namespace {
// Copy of the left operand, then a compound assignment with a plain number made a real value.
template <RValue* (*Op)(RValue*, RValue*)>
RValue LeftValueRightNumber(RValue* a, double b) {
  RValue r = CopyOf(a);
  // The number is converted again when a is an integer: int64 10 times 2 turns the 2 into 2.0,
  // then back into 2, and gives int64 20. right holds a plain real, so it needs no release.
  RValue right = RValue_MakeReal(b);
  Op(&r, &right);
  return r;
}

// A number as a real left operand, then a compound assignment with the right value.
template <RValue* (*Op)(RValue*, RValue*)>
RValue LeftNumberRightValue(double a, RValue* b) {
  // The left number fixes the result as a real: 0.5 plus int32 3 gives real 3.5.
  RValue r = RValue_MakeReal(a);
  Op(&r, b);
  return r;
}

// As LeftNumberRightValue, with a copy of the right value (which the conversion may change).
template <RValue* (*Op)(RValue*, RValue*)>
RValue LeftNumberRightCopy(double a, RValue* b) {
  RValue right = CopyOf(b);
  RValue r = LeftNumberRightValue<Op>(a, &right);
  RValue_Release(&right);
  return r;
}
}  // namespace

RValue RValue_Sub_VI(RValue* a, int32_t b) { return LeftValueRightNumber<RValue_SubAssign>(a, b); }
RValue RValue_Mul_VI(RValue* a, int32_t b) { return LeftValueRightNumber<RValue_MulAssign>(a, b); }
RValue RValue_Sub_VF(RValue* a, float b) { return LeftValueRightNumber<RValue_SubAssign>(a, b); }
RValue RValue_Sub_VD(RValue* a, double b) { return LeftValueRightNumber<RValue_SubAssign>(a, b); }
RValue RValue_Mul_VD(RValue* a, double b) { return LeftValueRightNumber<RValue_MulAssign>(a, b); }
RValue RValue_Div_VD(RValue* a, double b) { return LeftValueRightNumber<RValue_DivAssign>(a, b); }
// The int32 forms leave b untouched by working on a copy, while the float and double forms below
// hand b itself to the operation.
RValue RValue_Add_IV(int32_t a, RValue* b) { return LeftNumberRightCopy<RValue_AddAssign>(a, b); }
RValue RValue_Sub_IV(int32_t a, RValue* b) { return LeftNumberRightCopy<RValue_SubAssign>(a, b); }
RValue RValue_Mul_IV(int32_t a, RValue* b) { return LeftNumberRightCopy<RValue_MulAssign>(a, b); }
RValue RValue_Add_FV(float a, RValue* b) { return LeftNumberRightValue<RValue_AddAssign>(a, b); }
RValue RValue_Add_DV(double a, RValue* b) { return LeftNumberRightValue<RValue_AddAssign>(a, b); }
RValue RValue_Sub_DV(double a, RValue* b) { return LeftNumberRightValue<RValue_SubAssign>(a, b); }
RValue RValue_Mul_DV(double a, RValue* b) { return LeftNumberRightValue<RValue_MulAssign>(a, b); }
RValue RValue_Div_DV(double a, RValue* b) { return LeftNumberRightValue<RValue_DivAssign>(a, b); }

// Adds through RValue_AddAssignInt, not RValue_AddAssign as the other operators would suggest: a
// string on the left gets its own message, and other non-numeric kinds come back as a copy without
// one.
RValue RValue_Add_VI(RValue* a, int32_t b) {
  RValue r = CopyOf(a);
  RValue_AddAssignInt(&r, b);
  return r;
}

RValue RValue_Add_VD(RValue* a, double b) {
  RValue r = CopyOf(a);
  RValue_AddAssignReal(&r, b);
  return r;
}

RValue RValue_Add_VF(RValue* a, float b) { return RValue_Add_VD(a, b); }

// ---- StringBuilder ----

StringBuilder::~StringBuilder() { MEM_FREE(data); }

// Does not change length: the caller writes, then adds what it wrote without the zero. A position
// from an earlier call is invalid once the block has moved.
char* StringBuilder_Reserve(StringBuilder* b, int32_t n) {
  // One byte is held back beyond n. With capacity 9 and length 5 the spare is 9 - 1 - 5 = 3, so n
  // = 3 fits and n = 4 grows.
  if (int64_t(b->capacity) - 1 - b->length >= n) return b->data + b->length;
  // Grows by half: a first n of 6 gives 9, and 9 gives 13. If that is too little, the need itself
  // is enlarged by half: length 5 with n = 100 gives 105 * 3 / 2 = 157. The 64-bit sums cannot
  // overflow before the limit test.
  int64_t capacity = int64_t(b->capacity ? b->capacity : n) * 3 / 2;
  if (capacity < int64_t(b->length) + n) capacity = (int64_t(b->length) + n) * 3 / 2;
  if (capacity > INT32_MAX) {
    VM_RuntimeError("string too long to build");
    return nullptr;
  }
  char* block = static_cast<char*>(MEM_ALLOC(uint32_t(capacity), false));
  if (b->data) {
    std::memcpy(block, b->data, size_t(b->capacity));
    MEM_FREE(b->data);
  }
  b->data = block;
  b->capacity = int32_t(capacity);
  return b->data + b->length;
}

StringBuilder* StringBuilder_AppendText(StringBuilder* b, const char* text) {
  if (!text) return b;
  size_t n = std::strlen(text);
  // Text this long is dropped without a message, since n + 1 must fit an int32.
  if (n >= size_t(INT32_MAX)) return b;
  char* pos = StringBuilder_Reserve(b, int32_t(n + 1));
  if (!pos) return b;
  // The zero is copied but not counted in length, so the next append overwrites it. text must not
  // point into b's own block, which the reserve may have freed.
  std::memcpy(pos, text, n + 1);
  b->length += int32_t(n);
  return b;
}

StringBuilder* StringBuilder_AppendValue(StringBuilder* b, RValue* v) {
  int32_t capacity = 256;
  char* start = static_cast<char*>(MEM_ALLOC(uint32_t(capacity), false));
  start[0] = 0;
  char* pos = start;
  // The conversion gets the addresses of all three, so it may replace the block and move the write
  // position; start has to be read afresh afterwards, for the length and for the free.
  RValue_ToText(&pos, &start, &capacity, v);
  int32_t n = int32_t(pos - start);
  char* out = StringBuilder_Reserve(b, n + 1);
  if (out) {
    std::memcpy(out, start, size_t(n));
    out[n] = 0;
    b->length += n;
  }
  MEM_FREE(start);
  return b;
}
