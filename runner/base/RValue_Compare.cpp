// Comparison of two values within a tolerance, as searches, sorts and minimum or maximum use it.
#include <cmath>
#include <cstring>

#include "base/Base_Truncate.h"
#include "base/RValue.h"

namespace {

// A difference exactly equal to the tolerance still counts as equal.
inline int32_t Sign(double d, double tolerance) {
  if (std::fabs(d) > tolerance) return d < 0 ? -1 : 1;
  return 0;  // also for a NaN difference
}

// Compares instead of subtracting, since the difference of two int64 values can overflow or not
// fit the int32 result.
template <typename T>
inline int32_t Exact(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

inline bool RealLike(uint32_t k) { return k == KIND_REAL || k == KIND_BOOL; }

}  // namespace

double base_detail::mathEpsilon = 1e-10;

// The tolerance matters only among reals and bools and between a real and an int32; the other
// branches compare exactly.
int32_t RValue_Compare(const RValue* a, const RValue* b, double tolerance) {
  uint32_t ka = a->kind & KIND_MASK, kb = b->kind & KIND_MASK;
  if (RealLike(ka) && RealLike(kb)) return Sign(a->val - b->val, tolerance);
  if ((ka == KIND_REAL && kb == KIND_INT32) || (ka == KIND_INT32 && kb == KIND_REAL)) {
    // Both sides are narrowed to float, so int32 16777217 and real 16777216 both become 16777216
    // and compare equal.
    float fa = ka == KIND_REAL ? float(a->val) : float(a->v32);
    float fb = kb == KIND_REAL ? float(b->val) : float(b->v32);
    float d = fa - fb;
    if (double(std::fabs(d)) > tolerance) return d < 0 ? -1 : 1;
    return 0;
  }
  if ((ka == KIND_INT32 && kb == KIND_BOOL) || (ka == KIND_BOOL && kb == KIND_INT32)) {
    int32_t ia = ka == KIND_INT32 ? a->v32 : Double_ToInt32(a->val);
    int32_t ib = kb == KIND_INT32 ? b->v32 : Double_ToInt32(b->val);
    return Exact(ia, ib);
  }
  if (ka == KIND_INT32 && kb == KIND_INT32) return Exact(a->v32, b->v32);
  if ((ka == KIND_INT64 && (kb == KIND_INT32 || kb == KIND_INT64)) || (ka == KIND_INT32 && kb == KIND_INT64)) {
    int64_t ia = ka == KIND_INT64 ? a->v64 : int64_t(a->v32);
    int64_t ib = kb == KIND_INT64 ? b->v64 : int64_t(b->v32);
    return Exact(ia, ib);
  }
  // The real or bool is converted to int64 first, which keeps large int64 values exact.
  if ((RealLike(ka) && kb == KIND_INT64) || (ka == KIND_INT64 && RealLike(kb))) {
    int64_t ia = ka == KIND_INT64 ? a->v64 : Double_ToInt64(a->val);
    int64_t ib = kb == KIND_INT64 ? b->v64 : Double_ToInt64(b->val);
    return Exact(ia, ib);
  }
  if (ka == KIND_STRING && kb == KIND_STRING) {
    if (!a->str || !b->str) return 1;
    const char* ta = a->str->text ? a->str->text : "";
    const char* tb = b->str->text ? b->str->text : "";
    // A null text reads as empty. strcmp promises only the sign of its result, hence the reduction
    // to -1, 0 or 1.
    int c = std::strcmp(ta, tb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (ka == KIND_PTR && kb == KIND_PTR) {
    auto pa = reinterpret_cast<uintptr_t>(a->ptr), pb = reinterpret_cast<uintptr_t>(b->ptr);
    if (pa == pb) return 0;
    // The order is reversed: address 0x1000 against 0x2000 gives 1.
    return pa < pb ? 1 : -1;
  }
  if (ka == KIND_UNDEFINED && kb == KIND_UNDEFINED) return 0;
  // Pairs left over here never compare equal, not even an array with itself.
  return ka == KIND_REAL ? -1 : 1;
}
