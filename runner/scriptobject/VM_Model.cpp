// The interpreter's paths through the script object model: operator modes 1 and 2, Conv's
// conversions, the model's comparisons, object members (TARGET_MEMBER and TARGET_MEMBER_BY_KEY) and
// calls of function values.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "object/Object_Base.h"
#include "object/Object_VariableNames.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"
#include "variable/Variable_Main.h"

namespace {

// An operand item as a value: plain items already hold theirs; an undefined type reads undefined.
RValue ValueOf(const RValue* item, uint32_t type) {
  // The copy is shallow and is never freed by the callers. They free the stack item itself once
  // the result is ready, so the copy must not be used after that.
  RValue v = *item;
  // Booleans and integers sit in the item's 32-bit field, so they are widened to a double and
  // given a kind the model's functions understand: an int item holding 7 becomes the real 7.0, and
  // a bool item holding 5 becomes 1.0. Items of other types pass through with the kind they carry.
  if (type == VT_BOOL) {
    v.val = item->v32 != 0 ? 1.0 : 0.0;
    v.kind = KIND_BOOL;
  } else if (type == VT_INT) {
    v.val = double(item->v32);
    v.kind = KIND_REAL;
  }
  return v;
}

// Reads a conversion's outcome without a separate failure test: whatever did not end up as a real
// counts as NaN, which then flows through the arithmetic.
double Real(const RValue& v) { return v.Kind() == KIND_REAL ? v.val : NAN; }

// What an operator of the model says about its operands: an unset left or right operand (a
// ReferenceError), and a left or right operand that does not convert to a number (a TypeError), in
// mode 1 and in mode 2.
struct OperatorTexts {
  // Each array is indexed by the value Binary computes from the instruction: 0 for mode 1, 1 for
  // mode 2 and above.
  const char* unsetLeft[2];
  const char* unsetRight[2];
  const char* left[2];
  const char* right[2];
};

// Looks up the error texts by opcode. The result also tells Binary whether it handles the opcode
// at all, so a new binary operator needs a table and a case here as well as a case in Binary's
// arithmetic switch.
const OperatorTexts* TextsOf(uint32_t op) {
  static const OperatorTexts kMul = {
      {"could not find lhs variable on multiply", "could not find lhs variable on multiply"},
      {"could not find lhs variable on multiply", "could not find lhs variable on multiply"},
      {"Could not convert left-hand-side of '*' operator to a number",
       "Could not convert left-hand-side of '*' operator to a number"},
      {"Could not convert right-hand-side of '*' operator to a number",
       "Could not convert right-hand-side of '*' operator to a number"}};
  // Division borrows the conversion texts of kMul. The tables are initialised in the order they
  // stand, so kMul has to stay above this one.
  static const OperatorTexts kDiv = {{"could not find lhs variable on div", "could not find lhs variable on div"},
                                     {"could not find lhs variable on div", "could not find lhs variable on div"},
                                     {kMul.left[0], kMul.left[0]},
                                     {kMul.right[0], kMul.right[0]}};
  // Mod has conversion texts of its own, so it does not depend on kMul.
  static const OperatorTexts kMod = {{"could not find lhs variable on mod", "could not find lhs variable on mod"},
                                     {"could not find lhs variable on mod", "could not find lhs variable on mod"},
                                     {"Could not convert left-hand-side of '%' operator to a number",
                                      "Could not convert left-hand-side of '%' operator to a number"},
                                     {"Could not convert right-hand-side of '%' operator to a number",
                                      "Could not convert right-hand-side of '%' operator to a number"}};
  static const OperatorTexts kAdd = {
      {"could not find variable before '+' operator", "could not find variable before '+'"},
      {"could not find variable after '+' operator", "could not find variable after '+'"},
      {"Could not convert left-hand-side of add operator to a number",
       "Could not convert left-hand-side of add operator to a number # 2"},
      {"Could not convert right-hand-side of add operator to a number",
       "Could not convert right-hand-side of add operator to a number # 2"}};
  static const OperatorTexts kSub = {{"could not find variable before '-'", "could not find variable before '-'"},
                                     {"could not find variable after '-'", "could not find variable after '-'"},
                                     {"Could not convert left-hand-side of subtraction operator to a number",
                                      "Could not convert left-hand-side of subtraction operator to a number"},
                                     {"Could not convert right-hand-side of subtraction operator to a number",
                                      "Could not convert right-hand-side of subtraction operator to a number"}};
  static const OperatorTexts kAnd = {
      {"could not find variable before '&'", "could not find variable before '&'"},
      {"could not find variable after '&'", "could not find variable after '&'"},
      {"DoAdd - could not convert lhs expr to a number", "DoAdd - could not convert lhs expr to a number"},
      {"DoAdd - could not convert rhs expr to a number", "DoAdd - could not convert rhs expr to a number"}};
  static const OperatorTexts kOr = {
      {"could not find variable before '|'", "could not find variable before '|'"},
      {"could not find variable after '|'", "could not find variable after '|'"},
      {"DoOr - could not convert lhs expr to a number", "DoOr - could not convert lhs expr to a number"},
      {"DoOr - could not convert rhs expr to a number", "DoOr - could not convert rhs expr to a number"}};
  static const OperatorTexts kXor = {
      {"could not find variable before '^'", "could not find variable before '^'"},
      {"could not find variable after '^'", "could not find variable after '^'"},
      {"DoXor - could not convert lhs expr to a number", "DoXor - could not convert lhs expr to a number"},
      {"DoXor - could not convert rhs expr to a number", "DoXor - could not convert rhs expr to a number"}};
  // The conversion texts come from kOr, which therefore has to be defined earlier in the function.
  static const OperatorTexts kShl = {{"could not find variable before '<<'", "could not find variable before '<<'"},
                                     {"could not find variable after '<<'", "could not find variable after '<<'"},
                                     {kOr.left[0], kOr.left[0]},
                                     {kOr.right[0], kOr.right[0]}};
  // The two conversion paths of '>>' (modes 1 and 2) carry their number.
  static const OperatorTexts kShr = {
      {"could not find variable before '>>'", "could not find variable before '>>'"},
      {"could not find variable after '>>'", "could not find variable after '>>'"},
      {"DoOr - could not convert lhs expr to a number #1", "DoOr - could not convert lhs expr to a number #2"},
      {"DoOr - could not convert rhs expr to a number #1", "DoOr - could not convert rhs expr to a number #2"}};
  switch (op) {
    case OP_MUL:
      return &kMul;
    case OP_DIV:
      return &kDiv;
    case OP_MOD:
      return &kMod;
    case OP_ADD:
      return &kAdd;
    case OP_SUB:
      return &kSub;
    case OP_AND:
      return &kAnd;
    case OP_OR:
      return &kOr;
    case OP_XOR:
      return &kXor;
    case OP_SHL:
      return &kShl;
    case OP_SHR:
      return &kShr;
    // Null marks an opcode without a table. Binary checks for it before it reads any text and
    // reports an interpreter error instead.
    default:
      return nullptr;
  }
}

// ToNumber of the left and then the right operand; a TypeError with the operator's text for the
// side that does not convert. JS_DONE with the numbers.
JSResult Numbers(const RValue* a, const RValue* b, double* x, double* y, const OperatorTexts& texts, int mode) {
  // Both start unset, so a side that is never converted can still be read and freed below.
  RValue na = JS_Unset(), nb = JS_Unset();
  JSResult r = JS_ToNumber(&na, a);
  // Only JS_FAILED raises the operator's own error. Any other result that is not JS_DONE is passed
  // back to the caller without a second error.
  if (r == JS_FAILED) JS_ThrowTypeError(texts.left[mode]);
  if (r == JS_DONE) {
    // The right side is converted only after the left succeeded. Conversion can run script code in
    // an object, so the order is visible to scripts.
    r = JS_ToNumber(&nb, b);
    if (r == JS_FAILED) JS_ThrowTypeError(texts.right[mode]);
  }
  *x = Real(na);
  *y = Real(nb);
  // The doubles are already copied out, so the converted values can go. The operands a and b
  // remain the caller's.
  RValue_Free(&na);
  RValue_Free(&nb);
  return r;
}

// Reduces a number to 32 bits as the script language does, and returns the bits as signed either
// way. The step through int64_t and uint32_t keeps the bit pattern: 4294967295 taken as unsigned
// comes back as -1, and callers that need the unsigned value cast it back.
int32_t Word32(double d, bool isSigned) {
  RValue v = RValue_MakeReal(d), out = JS_Unset();
  if (isSigned)
    JS_ToInt32(&out, &v);
  else
    JS_ToUint32(&out, &v);
  return int32_t(uint32_t(int64_t(out.val)));
}

// Addition in mode 1: strings join when either primitive is one, numbers add otherwise.
void AddValues(const RValue& left, const RValue& right, const OperatorTexts& texts, RValue* result) {
  // The primitives belong to this function and are freed at its end on every path. When a
  // conversion fails, result is left unset, which Binary later turns into undefined.
  RValue pa = JS_Unset(), pb = JS_Unset();
  JSResult r = F_JS_ToPrimitive(&pa, &left, -1);
  if (r == JS_FAILED) JS_ThrowTypeError("Could not convert left-hand-side of add operator to a primitive");
  if (r == JS_DONE) {
    r = F_JS_ToPrimitive(&pb, &right, -1);
    if (r == JS_FAILED) JS_ThrowTypeError("Could not convert right-hand-side of add operator to a primitive");
  }
  // The test looks at the primitives, not at the original operands, so an object whose primitive
  // is a string also joins. "a" + 1 gives "a1", while true + 1 goes to the numeric branch and
  // gives 2.
  if (r == JS_DONE && (pa.Kind() == KIND_STRING || pb.Kind() == KIND_STRING)) {
    RValue sa = JS_Unset(), sb = JS_Unset();
    JS_ToString(&sa, &pa);
    JS_ToString(&sb, &pb);
    // A conversion that gave no text counts as an empty string, so strlen and memcpy below never
    // get a null pointer.
    const char* a = sa.Kind() == KIND_STRING && sa.str && sa.str->text ? sa.str->text : "";
    const char* b = sb.Kind() == KIND_STRING && sb.str && sb.str->text ? sb.str->text : "";
    const size_t la = std::strlen(a), lb = std::strlen(b);
    // The record is created at its final length and the copies fill exactly la + lb bytes: for
    // "ab" and "c", two bytes at offset 0, then one at offset 2.
    StringRecord* s = VM_NewStringOfLength(la + lb);
    std::memcpy(s->text, a, la);
    std::memcpy(s->text + la, b, lb);
    VM_PutString(result, s);
    // Freed only after the copying, because a and b point into these strings.
    RValue_Free(&sa);
    RValue_Free(&sb);
  } else if (r == JS_DONE) {
    double x = 0, y = 0;
    // Index 0 selects the texts of mode 1, the only mode that reaches this function.
    if (Numbers(&pa, &pb, &x, &y, texts, 0) == JS_DONE) VM_PutReal(result, x + y);
  }
  RValue_Free(&pa);
  RValue_Free(&pb);
}

// A binary operator in mode 1 or 2: left below, right on top; the result replaces both.
RValue* Binary(uint32_t word, RValue* sp, VMFrame* f) {
  const uint32_t op = VM_Opcode(word);
  const int mode = (VM_Mode(word) & 0xF) == 1 ? 0 : 1;  // the texts of mode 1, or of mode 2 and above
  // The first type field of the word describes the top item and the second the one below it, so
  // the right operand is read with Type1 and the left with Type2.
  const RValue right = ValueOf(sp, VM_Type1(word)), left = ValueOf(sp + 1, VM_Type2(word));
  RValue result = JS_Unset();
  const OperatorTexts* texts = TextsOf(op);
  // The checks run in a fixed order: unknown operator, unset right operand, unset left operand. If
  // both operands are unset, the right one is reported.
  if (!texts) {
    VM_Error(f, "the script object model has no mode %u for this operator", VM_Mode(word));
  } else if (right.Kind() == KIND_UNSET) {
    JS_ThrowReferenceError(texts->unsetRight[mode]);
  } else if (left.Kind() == KIND_UNSET) {
    // An unset operand is a ReferenceError, whereas an undefined one passes this test and goes on
    // to the conversions.
    JS_ThrowReferenceError(texts->unsetLeft[mode]);
  } else if (op == OP_ADD && mode == 0) {
    // Only mode 1 can join strings. The strings "2" and "3" give "23" here, but 5 in mode 2, where
    // both are converted to numbers first.
    AddValues(left, right, *texts, &result);
  } else {
    double x = 0, y = 0;
    // If either side fails to convert, the switch is skipped and result stays unset.
    if (Numbers(&left, &right, &x, &y, *texts, mode) == JS_DONE) {
      switch (op) {
        case OP_ADD:
          VM_PutReal(&result, x + y);
          break;
        case OP_SUB:
          VM_PutReal(&result, x - y);
          break;
        case OP_MUL:
          VM_PutReal(&result, x * y);
          break;
        // This is floating-point division, so a zero divisor stops nothing: 1 / 0 gives infinity
        // and 0 / 0 gives NaN.
        case OP_DIV:
          VM_PutReal(&result, x / y);
          break;
        // fmod keeps the sign of the left operand, so -7 % 3 gives -1. A zero right operand gives
        // NaN.
        case OP_MOD:
          VM_PutReal(&result, std::fmod(x, y));
          break;
        // The bit operators work on signed 32-bit words and store the outcome as a real, which
        // holds every such word exactly: -1 & 255 gives 255.
        case OP_AND:
          VM_PutReal(&result, double(Word32(x, true) & Word32(y, true)));
          break;
        case OP_OR:
          VM_PutReal(&result, double(Word32(x, true) | Word32(y, true)));
          break;
        case OP_XOR:
          VM_PutReal(&result, double(Word32(x, true) ^ Word32(y, true)));
          break;
        // The count is masked to 0 to 31, so 1 << 33 shifts by one and gives 2. The left word is
        // shifted as unsigned and then read as signed, so 1 << 31 gives -2147483648.
        case OP_SHL:
          VM_PutReal(&result, double(int32_t(uint32_t(Word32(x, true)) << (uint32_t(Word32(y, false)) & 31))));
          break;
        // Opcodes without a table were refused above, so only OP_SHR arrives here. The left word
        // stays signed and the shift carries its sign: -8 >> 1 gives -4.
        default:  // OP_SHR
          VM_PutReal(&result, double(Word32(x, true) >> (uint32_t(Word32(y, false)) & 31)));
          break;
      }
    }
  }
  // The operands are freed only now because left and right are shallow copies of these items. The
  // stack grows downwards, so dropping one item moves sp up by one and the result takes the left
  // operand's slot.
  RValue_Free(sp);
  RValue_Free(sp + 1);
  sp += 1;
  if (result.Kind() == KIND_UNSET) VM_PutUndefined(&result);
  *sp = result;
  return sp;
}

// Neg and Not in their model modes, and Conv's bits 8 and 9: the operand is replaced.
RValue* Unary(uint32_t word, RValue* sp, VMFrame*) {
  const uint32_t op = VM_Opcode(word);
  // The mode matters only for Not, and for the texts of Neg and Not. In mode 1 Not is logical; in
  // the other modes it is bitwise. Conv is steered by bit 8 of the word instead.
  const bool mode1 = (VM_Mode(word) & 0xF) == 1;
  const RValue operand = ValueOf(sp, VM_Type1(word));
  RValue result;
  VM_PutUndefined(&result);
  if (operand.Kind() == KIND_UNSET) {
    if (op == OP_CONV)
      JS_ThrowReferenceError("could not find lhs variable on conv");
    else if (op == OP_NOT)
      JS_ThrowReferenceError(mode1 ? "could not find lhs variable in logical not"
                                   : "could not find lhs variable in binary not");
    else
      JS_ThrowReferenceError(mode1 ? "could not find lhs variable in unary-"
                                   : "could not find lhs variable in unary - #2");
  } else if ((op == OP_NOT && mode1) || (op == OP_CONV && (word & 0x100))) {
    // The truth value is stored as an integer item, 0 or 1. This path has no failure case.
    const bool b = JS_ToBoolean(&operand);
    if (op == OP_NOT)
      VM_PutInt(&result, b ? 0 : 1);
    else
      VM_PutInt(&result, b ? 1 : 0);
  } else {
    RValue n = JS_Unset();
    // The error is raised, but the code goes on to write a result.
    if (JS_ToNumber(&n, &operand) == JS_FAILED) {
      JS_ThrowTypeError(op == OP_CONV  ? "DoConv - could not convert expr to a number"
                        : op == OP_NOT ? "Unary ~ could not convert expr to a number"
                                       : "Unary - could not convert expr to a number");
    }
    // A value that did not become a real reads as NaN here. Neg and Conv then give NaN, and
    // bitwise Not gives -1, since NaN becomes the word 0. For ordinary input, ~5 gives -6.
    const double d = Real(n);
    if (op == OP_NEG)
      VM_PutReal(&result, -d);
    else if (op == OP_NOT)
      VM_PutReal(&result, double(~Word32(d, true)));
    else
      VM_PutReal(&result, d);
    RValue_Free(&n);
  }
  // The operand goes after its last use, and its slot takes the result, so sp does not move.
  RValue_Free(sp);
  *sp = result;
  return sp;
}

// The model's comparisons (Set kinds 7 to 15): a 4-byte boolean replaces both operands.
RValue* Compare(uint32_t word, RValue* sp, VMFrame* f) {
  // The comparison kind is held in bits 8 to 11 of the instruction word.
  const uint32_t kind = (word >> 8) & 0xF;
  const RValue right = ValueOf(sp, VM_Type1(word)), left = ValueOf(sp + 1, VM_Type2(word));
  bool answer = false;
  if (left.Kind() == KIND_UNSET || right.Kind() == KIND_UNSET) {
    // If both operands are unset, the left one is reported, unlike in Binary, which reports the
    // right one.
    const bool before = left.Kind() == KIND_UNSET;
    if (kind == 13)
      JS_ThrowReferenceError(before ? "could not find variable before 'in'" : "could not find variable after 'in'");
    else if (kind == 14 || kind == 15)
      JS_ThrowReferenceError(before ? "could not find variable before '==='/'!=='"
                                    : "could not find variable after '==='/'!=='");
    else
      JS_ThrowReferenceError("could not find lhs variable on assignment");
  } else if (kind >= 7 && kind <= 10) {
    // All four orderings are built from "less than". Kinds 7 and 8 are < and >, true when the
    // answer is 1; kinds 9 and 10 are <= and >=, true when it is 0. For 5 <= 3 the code asks 3 <
    // 5, gets 1 and answers false.
    RValue outcome = JS_Unset();
    JSResult r = JS_DONE;
    if (kind == 7) r = JS_AbstractRelationalComparison(&outcome, &left, &right, true);
    // Swapping the operands turns > into <. The last argument is false in the swapped calls and
    // true in the others, which tells the comparison that the operand passed second is the left
    // one and is to be converted first.
    if (kind == 8) r = JS_AbstractRelationalComparison(&outcome, &right, &left, false);
    if (kind == 9) r = JS_AbstractRelationalComparison(&outcome, &right, &left, false);
    if (kind == 10) r = JS_AbstractRelationalComparison(&outcome, &left, &right, true);
    // An undefined answer (a NaN took part) is false for every operator.
    if (r == JS_DONE && outcome.Kind() == KIND_REAL)
      answer = (kind == 7 || kind == 8) ? outcome.val == 1.0 : outcome.val == 0.0;
  } else if (kind == 11 || kind == 12) {
    // Kind 12 is equality and kind 11 inequality. If the comparison does not complete, the answer
    // stays false for both, so kind 11 is not simply the negation of kind 12.
    RValue equal = RValue_MakeReal(0);
    if (JS_AbstractEqualityComparison(&equal, &left, &right) == JS_DONE)
      answer = kind == 12 ? equal.val == 1.0 : equal.val != 1.0;
  } else if (kind == 13) {
    // The right side is not converted, so a primitive there is a TypeError even though member
    // access would wrap it.
    if (right.Kind() != KIND_OBJECT || !right.obj) {
      JS_ThrowTypeError("right-hand side of in operator must be an object");
    } else {
      RValue name = JS_Unset();
      if (JS_ToString(&name, &left) != JS_DONE || name.Kind() != KIND_STRING) {
        JS_ThrowTypeError("could not convert left-hand side of in operator to a string");
      } else {
        // The text points into name, which is therefore freed only after the lookup.
        const char* text = name.str && name.str->text ? name.str->text : "";
        // The model's own names are reported as absent even where the object has them.
        answer = !JS_IsInternalName(text) && JS_HasProperty(right.obj, text);
      }
      RValue_Free(&name);
    }
  } else if (kind == 14 || kind == 15) {
    // Strict comparison returns a plain bool and has no failure path, so kind 15 is the exact
    // negation of kind 14.
    const bool equal = JS_StrictEqualityComparison(&left, &right);
    answer = kind == 14 ? equal : !equal;
  } else {
    VM_Error(f, "DoSet :: Execution Error - comparison kind %u", kind);
  }
  RValue_Free(sp);
  RValue_Free(sp + 1);
  sp += 1;
  // The answer is written on the error paths too, as 0, so the stack has the same shape after
  // every comparison.
  VM_PutInt(sp, answer ? 1 : 0);
  return sp;
}

// The single entry for operators in model modes. Opcodes not listed go to Binary, which refuses
// those it has no texts for.
RValue* ModelOperator(uint32_t word, RValue* sp, VMFrame* f) {
  switch (VM_Opcode(word)) {
    case OP_SET:
      return Compare(word, sp, f);
    case OP_NEG:
    case OP_NOT:
    case OP_CONV:
      return Unary(word, sp, f);
    default:
      return Binary(word, sp, f);
  }
}

// The object a member access reads or writes: an object value, or the wrapper of a primitive.
KxObjectBase* Target(VMFrame* f, int32_t id, const RValue* object, RValue* wrapper) {
  // The name is needed only for the error message, and may be null.
  const char* name = Variable_NameOfId(f->codeName, TARGET_SELF, id);
  if (object->Kind() == KIND_UNSET || object->Kind() == KIND_UNDEFINED) {
    // snprintf cuts a long variable name to fit the buffer and still terminates the text.
    char message[256];
    std::snprintf(message, sizeof message, "Variable %s.%s(%d, %d) cannot be resolved.",
                  Variable_TargetName(TARGET_MEMBER), name ? name : "<unknown variable>", id, ARRAY_INDEX_NONE);
    if (object->Kind() == KIND_UNSET)
      JS_ThrowReferenceError(message);
    else
      JS_ThrowTypeError(message);
    return nullptr;
  }
  // The pointer is handed on as it is and can be null, which is why both callers test it before
  // use.
  if (object->Kind() == KIND_OBJECT) return object->obj;
  // The wrapper is left in the caller's variable, because the returned pointer refers to it. The
  // caller frees it after the access.
  if (F_JS_ToObject(wrapper, object) != JS_DONE) {
    JS_ThrowTypeError("unable to convert to object");
    return nullptr;
  }
  return wrapper->obj;
}

// The member's name: the variable's name (TARGET_MEMBER) or the key as text (TARGET_MEMBER_BY_KEY).
bool MemberName(VMFrame* f, int32_t id, const RValue* key, RValue* text, const char** name) {
  // A null key selects access by variable id. An id without a name returns false and raises no
  // error here.
  if (!key) {
    *name = Variable_NameOfId(f->codeName, TARGET_SELF, id);
    return *name != nullptr;
  }
  // The converted key is stored in the caller's text because *name points into it, so text must
  // outlive every use of the name. A numeric key 5 looks up the member "5".
  if (JS_ToString(text, key) != JS_DONE || text->Kind() != KIND_STRING) {
    JS_ThrowTypeError("could not convert array-style access key to a string");
    return false;
  }
  *name = text->str && text->str->text ? text->str->text : "";
  return true;
}

// Reads one member into out. When the target or the name cannot be resolved, out is not written.
void MemberLoad(VMFrame* f, int32_t id, RValue* object, RValue* key, RValue* out) {
  RValue wrapper = JS_Unset(), text = JS_Unset();
  const char* name = nullptr;
  KxObjectBase* o = Target(f, id, object, &wrapper);
  if (o && MemberName(f, id, key, &text, &name)) {
    // The model's own names are out of the scripts' reach.
    RValue found = JS_Unset();
    if (!JS_IsInternalName(name)) JS_Get(o, &found, name);
    // A missing member and one of the model's own names both end here as undefined, without an
    // error.
    if (found.Kind() == KIND_UNSET)
      VM_PutUndefined(out);
    else
      *out = found;  // the read value moves into the item
  }
  // Both are freed after the lookup: o may be the wrapper's object and name may point into text.
  RValue_Free(&wrapper);
  RValue_Free(&text);
}

// Writes a member, or deletes it when value is null. The return value concerns deletion only: it
// is true when the delete reported success, and a write returns false.
bool MemberStore(VMFrame* f, int32_t id, RValue* object, RValue* key, RValue* value) {
  RValue wrapper = JS_Unset(), text = JS_Unset();
  const char* name = nullptr;
  bool removed = false;
  KxObjectBase* o = Target(f, id, object, &wrapper);
  // An unset key is refused here only for a deletion. For a write it goes through the ordinary key
  // conversion in MemberName.
  if (o && !value && key && key->Kind() == KIND_UNSET) {
    JS_ThrowReferenceError("Cannot find variable to delete");
  } else if (o && MemberName(f, id, key, &text, &name) && !JS_IsInternalName(name)) {
    // One of the model's own names never gets this far, so writing or deleting it does nothing and
    // raises no error.
    if (value) {
      JS_Put(o, name, value, false);
    } else {
      RValue r = JS_Unset();
      JS_Delete(o, &r, name, false);
      // Anything but a true boolean counts as not removed, including a delete that left r unset.
      removed = r.Kind() == KIND_BOOL && r.val != 0;
    }
  }
  RValue_Free(&wrapper);
  RValue_Free(&text);
  return removed;
}

// A call of a function value: the function on top, `this` below it, the n arguments below that.
RValue* CallValue(int32_t n, RValue* sp, VMFrame* f) {
  // These are shallow copies for reading. The stack items keep ownership and are freed together at
  // the end.
  RValue function = sp[0], self = sp[1];
  RValue* args = sp + 2;
  RValue result;
  VM_PutUndefined(&result);
  // The refusals go from general to specific, so JS_IsCallable is asked only about an existing
  // object. In each of these cases result stays undefined.
  if (function.Kind() == KIND_UNSET) {
    JS_ThrowReferenceError("Invalid callv target");
  } else if (function.Kind() != KIND_OBJECT || !function.obj) {
    JS_ThrowTypeError("Invalid callv target #2");
  } else if (!JS_IsCallable(&function)) {
    JS_ThrowTypeError("Invalid callv target #1");
  } else {
    // `this` is an object, or is converted to one: undefined and null have no object and are
    // refused. (A pointer value is refused too: any native pointer would be taken for an object.)
    RValue thisObject = JS_Unset();
    // The target is either the object on the stack or the temporary wrapper of a primitive such as
    // the number 5. It stays null if `this` is refused, and the call then depends on VM_Error
    // having stopped the frame.
    KxObjectBase* target = nullptr;
    if (self.Kind() == KIND_OBJECT) {
      target = self.obj;
    } else if (self.Kind() != KIND_UNSET && self.Kind() != KIND_PTR && F_JS_ToObject(&thisObject, &self) == JS_DONE) {
      target = thisObject.obj;
    } else {
      VM_Error(f, "could not convert rvalue of kind=%d to object", int(self.Kind()));
    }
    // The callee runs with the converted `this` as self and this frame's other.
    if (!f->stopped) JS_CallFunctionWithOther(target, f->other, &result, function.obj, n, args);
    // The wrapper is released only after the call, since target may point to it.
    RValue_Free(&thisObject);
  }
  // The callee may have made another frame current. Setting it back here covers every path,
  // including those on which no call was made.
  g_VMCurrentFrame = f;
  // Frees the function, `this` and the n arguments, then leaves one slot for the result. With n =
  // 2, four items are freed, sp moves up by three and the result lands in the slot of the last
  // argument. With n = 0 it takes the slot of `this`.
  for (int32_t i = 0; i < n + 2; ++i) RValue_Free(&sp[i]);
  sp += n + 1;
  *sp = result;
  return sp;
}

}  // namespace

// Connects the model to the interpreter. The four functions are local to this file, so these hooks
// are the only way to reach them.
void VM_InstallModel() {
  g_VMModelOperator = ModelOperator;
  g_VMMemberLoad = MemberLoad;
  g_VMMemberStore = MemberStore;
  g_VMCallValue = CallValue;
}

// Undoes VM_InstallModel by clearing the same four hooks. A hook added to one function has to be
// added to the other as well.
void VM_RemoveModel() {
  g_VMModelOperator = nullptr;
  g_VMMemberLoad = nullptr;
  g_VMMemberStore = nullptr;
  g_VMCallValue = nullptr;
}
