// The Array natives that turn an array into text or rearrange it: toString, join, toLocaleString,
// concat, pop, push, reverse, shift, unshift, slice and splice. Most work on any object through
// "length" and the index names; concat and unshift use the element stores.
#include <algorithm>
#include <cstring>
#include <string>

#include "object/Object_Base.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

// A joined text longer than this is refused instead of allocated.
constexpr size_t kMaxJoinedBytes = size_t(1) << 30;

// The decimal name is what ArrayIndexName parses back for an Array, so 12 travels as "12" and ends
// at cell 12 of the store.
std::string IndexName(uint32_t k) { return std::to_string(k); }

// The this object, or null after the TypeError "NoMessage".
KxObjectBase* ThisObject(CInstance* self) {
  KxObjectBase* o = JS_This(self);
  if (!o) JS_ThrowTypeError("NoMessage");
  return o;
}

// For an Array this reads the shared accessor and so the store's m_slotCount. Any other object
// answers with whatever its "length" converts to, and an absent one is converted as undefined.
uint32_t Length(KxObjectBase* o) {
  RValue v = JS_Unset();
  JS_Get(o, &v, "length");
  if (v.Kind() == KIND_UNSET) v = JS_Undefined();
  const uint32_t n = Arg_GetUInt32(&v, 0);
  RValue_Free(&v);
  return n;
}

void Get(KxObjectBase* o, uint32_t k, RValue* out) { JS_Get(o, out, IndexName(k).c_str()); }
bool Has(KxObjectBase* o, uint32_t k) { return JS_HasProperty(o, IndexName(k).c_str()); }
void Put(KxObjectBase* o, uint32_t k, const RValue* v) { JS_Put(o, IndexName(k).c_str(), v, false); }
void Delete(KxObjectBase* o, uint32_t k) {
  RValue r = JS_Unset();
  JS_DefaultDelete(o, &r, IndexName(k).c_str(), true);
}
// The length is a double so that a sum past the 32-bit range is passed on without wrapping. For an
// Array the write lands in JS_ArrayLengthSet, which resizes the store.
void PutLength(KxObjectBase* o, double length) {
  const RValue v = RValue_MakeReal(length);
  JS_Put(o, "length", &v, false);
}

// Moves element from to element to (or deletes to when from is absent).
void MoveElement(KxObjectBase* o, uint32_t from, uint32_t to) {
  // Testing for presence first lets a hole travel as a hole: moving an absent element 3 to 2
  // deletes 2 instead of storing undefined there.
  if (Has(o, from)) {
    RValue v = JS_Unset();
    Get(o, from, &v);
    Put(o, to, &v);
    RValue_Free(&v);
  } else {
    Delete(o, to);
  }
}

// A position of slice and splice, clamped to 0 ... len (negative ones from the end).
uint32_t Clamp(int32_t p, uint32_t len) {
  if (p < 0) return uint32_t(std::max<int64_t>(int64_t(len) + p, 0));
  return std::min<uint32_t>(uint32_t(p), len);
}

// Join with a separator: an absent element leaves out the separator after it; undefined and null
// append nothing. False (with the result unset) after a failed conversion.
bool JoinWith(KxObjectBase* o, const std::string& separator, bool locale, std::string* out) {
  const uint32_t len = Length(o);
  bool previousAbsent = false;
  for (uint32_t i = 0; i < len; ++i) {
    // With ",", elements 1, undefined, 3 give "1,,3", but 1, hole, 3 give "1,3": the hole still
    // gets the separator before it and suppresses the one after it.
    if (i > 0 && !previousAbsent) out->append(separator);
    RValue v = JS_Unset();
    Get(o, i, &v);
    previousAbsent = v.Kind() == KIND_UNSET;
    bool ok = true;
    if (!previousAbsent && v.Kind() != KIND_UNDEFINED && v.Kind() != KIND_NULL) {
      if (!locale) {
        RValue text = JS_Unset();
        const JSResult r = JS_ToString(&text, &v);
        // Only JS_FAILED raises the TypeError here. Any other result that is not JS_DONE just ends
        // the join through ok, after the temporaries are freed.
        if (r == JS_FAILED) JS_ThrowTypeError("Array.join : toString on element caused exception");
        ok = r == JS_DONE;
        if (ok) out->append(JS_TextOf(&text));
        RValue_Free(&text);
      } else {
        RValue object = JS_Unset();
        ok = F_JS_ToObject(&object, &v) == JS_DONE;
        if (!ok) {
          JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
        } else {
          RValue f = JS_Unset(), text = JS_Undefined();
          JS_Get(object.obj, &f, "toLocaleString");
          // An element whose toLocaleString is not callable, or returns an object, adds no text
          // but does not stop the join.
          if (JS_IsCallable(&f)) {
            ok = JS_CallFunction(object.obj, &text, f.obj, 0, nullptr) == JS_DONE;
            if (ok && text.Kind() != KIND_OBJECT) out->append(Arg_GetText(&text, 0));
          }
          RValue_Free(&f);
          RValue_Free(&text);
        }
        RValue_Free(&object);
      }
    }
    RValue_Free(&v);
    // The pending exception is tested as well as ok, because reading an element can throw without
    // any conversion having failed.
    if (!ok || g_JSException.pending) return false;
    // The size is checked after each element, so the text can pass the limit by at most one
    // separator and one element's text before the join is refused.
    if (out->size() > kMaxJoinedBytes) {
      JS_ThrowRangeError("NoMessage");
      return false;
    }
  }
  return true;
}

}  // namespace

void F_JS_Array_toString(RValue& result, CInstance* self, CInstance* other, int32_t, RValue*) {
  KxObjectBase* o = ThisObject(self);
  if (!o) return;
  // "join" is looked up on the object at each call, so a script's own join decides the text;
  // Object's toString steps in when there is nothing callable.
  RValue f = JS_Unset();
  JS_Get(o, &f, "join");
  if (JS_IsCallable(&f))
    JS_CallFunction(o, &result, f.obj, 0, nullptr);
  else
    F_JS_Object_toString(result, self, other, 0, nullptr);
  RValue_Free(&f);
}

void F_JS_Array_join(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = ThisObject(self);
  if (!o) return;
  std::string separator = ",";
  if (argCount > 0) {
    RValue text = JS_Unset();
    const JSResult r = JS_ToString(&text, &args[0]);
    // The text is copied into the std::string before RValue_Free, since the pointer from JS_TextOf
    // belongs to the converted value.
    separator = JS_TextOf(&text);
    RValue_Free(&text);
    if (r == JS_FAILED) JS_ThrowTypeError("Array.join : toString on seperator caused exception");
    if (r != JS_DONE) return;
  }
  std::string out;
  // The result is written only after a complete join; on failure the partial text is dropped.
  if (JoinWith(o, separator, false, &out)) JS_SetText(result, out);
}

void F_JS_Array_toLocaleString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  KxObjectBase* o = ThisObject(self);
  if (!o) return;
  std::string out;
  if (JoinWith(o, ",", true, &out)) JS_SetText(result, out);
}

void F_JS_Array_concat(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = ThisObject(self);
  if (!o) return;
  RValue made = JS_Undefined();
  JS_NewArrayObject(&made, 0);
  KxObjectBase* target = JS_ArrayStoreOf(made.obj);
  uint32_t n = 0;
  // Index -1 stands for the this object, so its elements come first and the arguments follow in
  // order.
  for (int32_t e = -1; e < argCount; ++e) {
    const RValue item = e < 0 ? JS_ObjectValue(o) : args[e];
    if (KxObjectBase* store = item.Kind() == KIND_OBJECT ? JS_ArrayStoreOf(item.obj) : nullptr) {
      for (int32_t i = 0; i < store->m_slotCount; ++i) {
        const RValue cell = store->m_flatSlots[i];
        if (cell.Kind() == KIND_UNSET) continue;
        if (!JS_ArrayStorePut(target, n++, &cell)) return;
      }
      continue;
    }
    RValue text = JS_Unset();
    const JSResult r = JS_ToString(&text, &item);
    // After a failed conversion the && skips the store and leaves n alone. JS_ArrayStorePut keeps
    // its own copy, which is why text can be freed on the next line.
    const bool stored = r == JS_DONE && JS_ArrayStorePut(target, n++, &text);
    RValue_Free(&text);
    if (r == JS_FAILED) JS_ThrowTypeError("Array.concat : toString on element caused exception");
    if (!stored) return;
  }
  JS_SetObject(result, made.obj);
}

void F_JS_Array_pop(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  KxObjectBase* o = ThisObject(self);
  if (!o) return;
  const uint32_t len = Length(o);
  if (len == 0) {
    JS_SetUndefined(result);
    return;
  }
  RValue_Free(&result);
  Get(o, len - 1, &result);
  // A hole at the end is handed to the script as undefined, because KIND_UNSET is the internal
  // mark for an absent element.
  if (result.Kind() == KIND_UNSET) result = JS_Undefined();
  Delete(o, len - 1);
  PutLength(o, len - 1);
}

void F_JS_Array_push(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = ThisObject(self);
  if (!o) return;
  // An array that nothing but its own elements answers for takes the values into its store, with
  // the same result as [[Put]] of each index and of "length" (a million pushes: 114 ms, against
  // minutes through the index names).
  if (JS_ArrayIsPlain(o)) {
    KxObjectBase* store = JS_ArrayStoreOf(o);
    // The start index is read once, since JS_ArrayStorePut raises m_slotCount with each value;
    // that is also why this path needs no write of "length". If a put fails, the values stored
    // before it stay.
    const uint32_t len = uint32_t(store->m_slotCount);
    for (int32_t j = 0; j < argCount; ++j)
      if (!JS_ArrayStorePut(store, len + uint32_t(j), &args[j])) return;
    JS_SetReal(result, double(len) + argCount);
    return;
  }
  const uint32_t len = Length(o);
  for (int32_t j = 0; j < argCount; ++j) {
    Put(o, len + uint32_t(j), &args[j]);
    if (g_JSException.pending) return;
  }
  JS_SetReal(result, double(len) + argCount);
  PutLength(o, double(len) + argCount);
}

void F_JS_Array_reverse(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  KxObjectBase* o = ThisObject(self);
  if (!o) return;
  const uint32_t len = Length(o);
  // Only pairs are visited, so with len 5 the swaps are 0 with 4 and 1 with 3, and element 2 stays
  // put. Both values are read before either is written, or the first Put would destroy the other's
  // source.
  for (uint32_t lower = 0; lower < len / 2; ++lower) {
    const uint32_t upper = len - 1 - lower;
    RValue lowerValue = JS_Unset(), upperValue = JS_Unset();
    Get(o, lower, &lowerValue);
    Get(o, upper, &upperValue);
    const bool lowerExists = Has(o, lower), upperExists = Has(o, upper);
    if (lowerExists && upperExists) {
      Put(o, lower, &upperValue);
      Put(o, upper, &lowerValue);
    } else if (upperExists) {
      // When just one of the pair exists it changes sides and its old place is deleted, so the
      // hole is mirrored too.
      Put(o, lower, &upperValue);
      Delete(o, upper);
    } else if (lowerExists) {
      Put(o, upper, &lowerValue);
      Delete(o, lower);
    }
    RValue_Free(&lowerValue);
    RValue_Free(&upperValue);
    if (g_JSException.pending) return;
  }
  JS_SetObject(result, o);
}

void F_JS_Array_shift(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  KxObjectBase* o = ThisObject(self);
  if (!o) return;
  const uint32_t len = Length(o);
  if (len == 0) {
    // Even an empty object gets its "length" written, so one that had none holds 0 afterwards; pop
    // leaves it untouched in that case.
    PutLength(o, 0);
    JS_SetUndefined(result);
    return;
  }
  RValue_Free(&result);
  Get(o, 0, &result);
  if (result.Kind() == KIND_UNSET) result = JS_Undefined();
  // Ascending order matters, as each target was read as a source one step earlier. With len 4 the
  // moves are 1 to 0, 2 to 1 and 3 to 2, then element 3 is deleted and the length becomes 3.
  for (uint32_t k = 1; k < len && !g_JSException.pending; ++k) MoveElement(o, k, k - 1);
  Delete(o, len - 1);
  PutLength(o, len - 1);
}

void F_JS_Array_unshift(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* store = JS_ArrayStoreOf(JS_This(self));
  if (!store) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  const uint32_t n = uint32_t(store->m_slotCount);
  // The 64-bit sum cannot wrap before it is compared with the cell limit.
  const uint64_t total = uint64_t(n) + uint64_t(argCount < 0 ? 0 : argCount);
  if (argCount <= 0) {
    JS_SetReal(result, n);
    return;
  }
  // One reallocation to the exact size; the limit on cells holds here too.
  if (total >= kJSArrayMaxCells || !JS_ArrayStoreResize(store, uint32_t(total))) {
    if (!g_JSException.pending) JS_ThrowRangeError("Unable to resize array");
    return;
  }
  // The cell pointer must be taken after the resize, which may have moved the block.
  RValue* cells = store->m_flatSlots;
  // The elements move as raw bytes, so what they hold is neither copied nor released. The ranges
  // overlap when argCount is below n (4 cells moved by 1), hence memmove. The cells past the old
  // end are holes or undefined and need no release.
  std::memmove(static_cast<void*>(cells + argCount), cells, sizeof(RValue) * n);
  for (int32_t j = 0; j < argCount; ++j) {
    // This cell may still show the bytes of an element that now lives argCount places higher. It
    // is overwritten, not freed, because freeing it would release the moved element's value.
    cells[j] = JS_Undefined();
    RValue_Copy(&cells[j], &args[j]);
    if (cells[j].Kind() == KIND_PTR) cells[j].flags &= ~RVALUE_FLAG_OWNS_OBJECT;
  }
  JS_SetReal(result, double(total));
}

void F_JS_Array_slice(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = ThisObject(self);
  if (!o) return;
  const uint32_t len = Length(o);
  RValue made = JS_Undefined();
  JS_NewArrayObject(&made, 0);
  const uint32_t first = Clamp(argCount > 0 ? Arg_GetInt32(args, 0) : 0, len);
  // The end is exclusive: with len 5, arguments -3 and -1 give first 2 and final 4, so elements 2
  // and 3 are taken. A start at or past the end gives an empty array.
  const uint32_t final = argCount < 2 ? len : Clamp(Arg_GetInt32(args, 1), len);
  uint32_t n = 0;
  for (uint32_t k = first; k < final && !g_JSException.pending; ++k, ++n) {
    // The continue still advances n, so holes between elements keep their relative place: from 1,
    // hole, 3 the value 3 lands at index 2.
    if (!Has(o, k)) continue;
    RValue v = JS_Unset();
    Get(o, k, &v);
    v.flags = (v.flags & ~PROP_ALL) | PROP_ALL;
    JS_DefineOwnProperty(made.obj, IndexName(n).c_str(), &v, 0);
    RValue_Free(&v);
  }
  JS_SetObject(result, made.obj);
}

void F_JS_Array_splice(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = ThisObject(self);
  if (!o) return;
  const uint32_t len = Length(o);
  RValue made = JS_Undefined();
  JS_NewArrayObject(&made, 0);
  const uint32_t s = Clamp(argCount > 0 ? Arg_GetInt32(args, 0) : 0, len);
  const int64_t wanted = argCount > 1 ? Arg_GetInt32(args, 1) : 0;
  // Since s never exceeds len, len - s cannot wrap, and the count is held to the elements from s
  // onwards: len 6, s 4 and a wanted 10 give 2.
  const uint32_t d = uint32_t(std::min<int64_t>(std::max<int64_t>(wanted, 0), int64_t(len - s)));
  const uint32_t items = argCount >= 2 ? uint32_t(argCount - 2) : 0;
  // The removed elements are copied out before anything moves, because the shifting below writes
  // over their places.
  for (uint32_t j = 0; j < d; ++j) {
    if (!Has(o, s + j)) continue;
    RValue v = JS_Unset();
    Get(o, s + j, &v);
    v.flags = (v.flags & ~PROP_ALL) | PROP_ALL;
    JS_DefineOwnProperty(made.obj, IndexName(j).c_str(), &v, 0);
    RValue_Free(&v);
  }
  if (items < d) {
    // The tail closes the gap from the front. With len 6, s 1, d 3 and one item, 4 moves to 2 and
    // 5 to 3, and the next loop deletes 5 and 4.
    for (uint32_t k = s; k + d < len && !g_JSException.pending; ++k) MoveElement(o, k + d, k + items);
    // The counter is signed because the bound can be 0: removing all 3 of 3 elements runs k
    // through 2, 1, 0 and stops at -1, where an unsigned k would wrap.
    for (int64_t k = int64_t(len) - 1; k >= int64_t(len) - d + items && !g_JSException.pending; --k)
      Delete(o, uint32_t(k));
  } else if (items > d) {
    // The tail opens the gap from the back, so no element is overwritten before it has moved. With
    // len 5, s 1, d 1 and two items, 4 goes to 5, 3 to 4 and 2 to 3.
    for (int64_t k = int64_t(len) - d; k > int64_t(s) && !g_JSException.pending; --k)
      MoveElement(o, uint32_t(k + d - 1), uint32_t(k + items - 1));
  }
  // The new items fill the places from s on; when items equals d neither branch above ran and they
  // simply replace the removed elements.
  for (uint32_t j = 0; j < items && !g_JSException.pending; ++j) Put(o, s + j, &args[2 + j]);
  if (g_JSException.pending) return;
  PutLength(o, double(len) - d + items);
  JS_SetObject(result, made.obj);
}
