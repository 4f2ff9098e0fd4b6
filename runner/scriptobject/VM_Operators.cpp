// The operator instructions: the binary family (Mul, Div, Rem, Mod, Add, Sub, And, Or, Xor, Shl,
// Shr), the unary Neg and Not, and Conv. Modes 1 and 2 (the script object model's rules) go to the
// model's operator routine.
#include <cfloat>
#include <cstdarg>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Base_Truncate.h"
#include "scriptobject/VM_Exec.h"

// Executes arithmetic, bitwise and conversion instructions on a value stack that grows downwards:
// sp points at the top item, which is the right operand, and the left one follows at the next
// higher address. The binary handlers forward to Binary, which reads both operands through Read,
// has Compute fill a separate result, releases the operands and then puts the result in the last
// place they left. Neg, Not and Conv do the same with one item, in place. Each handler returns the
// new sp, and when f->stopped is set after the operands were read, the operands are gone and no
// result is pushed.
VMModelOperatorFn g_VMModelOperator = nullptr;

namespace {

// The longest text Mul may make by repetition.
constexpr int64_t kMaxRepeatBytes = int64_t(1) << 28;

using Operand = VMOperand;
// These short names let the operator code and its switch labels stay readable; they are plain
// aliases, so comparing with VMClass directly, as Read does, means the same.
constexpr VMClass C_DOUBLE = VMClass::Double, C_INT = VMClass::Int, C_LONG = VMClass::Long, C_STRING = VMClass::String,
                  C_BOOL = VMClass::Bool, C_NONE = VMClass::None;
using Class = VMClass;

// Reads the operand at an item by the instruction's type; a variable that does not classify reports
// "<name> :<side>: <reason>" (side 1 the right operand) and the operand stays unclassified.
Operand Read(const RValue* item, uint32_t type, VMFrame* f, const char* name, int side, const char* malformed) {
  // Classes that the operators can work with go back as they are; None is among them and leads to
  // an execution error in Compute.
  Operand o = VM_ReadOperand(item, type);
  if (o.cls == VMClass::Double || o.cls == VMClass::Int || o.cls == VMClass::Long || o.cls == VMClass::Bool ||
      o.cls == VMClass::String || o.cls == VMClass::None)
    return o;
  // The text for an unusable operand depends on its class. The caller's own wording applies when
  // the class is none of the three named here.
  const char* reason = o.cls == VMClass::Array       ? "illegal array use"
                       : o.cls == VMClass::Pointer   ? "illegal pointer use"
                       : o.cls == VMClass::Undefined ? "undefined value"
                                                     : malformed;
  // Mul and Not pass a null name, so their message is the bare reason without an operator prefix
  // or side number.
  if (name)
    VM_Error(f, "%s :%d: %s", name, side, reason);
  else
    VM_Error(f, "%s", reason);
  // Forcing the class to None keeps later code from using the payload of an operand that was
  // already reported as bad.
  o.cls = VMClass::None;
  return o;
}

// Integer and bool operands keep their value in l and doubles in d, so the class decides which
// field may be read.
double AsDouble(const Operand& o) { return o.cls == C_DOUBLE ? o.d : double(o.l); }

// Gives a null record or a null text as "", so strlen, memcpy and strcmp can be called on the
// result without a check.
const char* Text(const StringRecord* s) { return s && s->text ? s->text : ""; }

// The binary operators of mode 0.
enum class Op { Mul, Div, Rem, Mod, Add, Sub, And, Or, Xor, Shl, Shr };

// The message texts of one operator. Compute and Binary pick from them, so the wording is kept
// apart from the arithmetic.
struct OpInfo {
  const char* name;
  const char* stringError;  // the text for a string outside the computed pairs
  const char* executionError;
};

// The table is indexed by the value of Op, so its rows must stay in the order of the enum;
// inserting an operator in one place without the other would give messages of the wrong
// instruction. The name of Mul is null, which Read and Binary both handle.
const OpInfo& Info(Op op) {
  static const OpInfo kInfo[] = {
      {nullptr, "DoMul :: Execution Engine - Cannot operate on string type", "DoMul :: Execution Error"},
      {"DoDiv", "DoDiv :: Execution Engine - Cannot operate on string type", "DoDiv :: Execution Error"},
      {"DoRem", "DoRem :: Execution Engine - Cannot operate on string type", "DoRem :: Execution Error"},
      {"DoMod", "DoMod :: Execution Engine - Cannot operate on string type", "DoMod :: Execution Error"},
      {"DoAdd", "DoAdd :: Execution Error", "DoAdd :: Execution Error"},
      {"DoSub", "DoSub :: Execution Engine - Cannot operate on string type", "DoSub:: Execution Error"},
      {"DoAnd", "DoAnd :: Execution Engine - Cannot operate on string type", "DoAnd :: Execution Error"},
      {"DoOr", "DoOr :: Execution Engine - Cannot operate on string type", "DoOr :: Execution Error"},
      {"DoXor", "DoXor :1: Execution Engine - Cannot operate on string type", "DoXor :: Execution Error"},
      {"DoShl", "DoShl :: Execution Engine - Cannot operate on string type", "DoShl :: Execution Error"},
      {"DoShr", "DoShr :1: Execution Engine - Cannot operate on string type", "DoShr :: Execution Error"},
  };
  return kInfo[int(op)];
}

// Integer operations with wrap-around and without traps.
int64_t WrapAdd(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
// Going through uint64_t makes overflow wrap modulo 2^64, where signed overflow would be
// undefined. WrapSub(0, a) also serves as negation and leaves INT64_MIN unchanged.
int64_t WrapSub(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
int64_t WrapMul(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }
// INT64_MIN / -1 does not fit in 64 bits and traps on some processors, so division by -1 becomes a
// wrapping negation. The caller must have ruled out b == 0.
int64_t Quotient64(int64_t a, int64_t b) { return b == -1 ? WrapSub(0, a) : a / b; }
// The remainder by -1 is 0 for every a, and answering it directly avoids the same overflow as in
// Quotient64. Here too b must not be 0.
int64_t Remainder64(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }
// Keeps the low 32 bits: 4294967301 (2^32 + 5) becomes 5, and 2147483648 becomes -2147483648. This
// is how a 64-bit intermediate turns into a wrapped 32-bit result.
int32_t Narrow(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Writes the result of an integer pair: 32-bit for two 32-bit operands, else 64-bit.
void PutInteger(RValue* out, bool wide, int64_t v) {
  // The sum 2147483647 + 1 is 2147483648 as a 64-bit intermediate; two Int operands get
  // -2147483648 from it, while a Long on either side keeps the full value.
  if (wide)
    VM_PutLong(out, v);
  else
    VM_PutInt(out, Narrow(v));
}

// A string repeated n times, or false when the text would be too long.
bool Repeat(RValue* out, const StringRecord* s, double times, VMFrame* f) {
  // The count is converted to an integer before use, so the text is repeated a whole number of
  // times.
  const int32_t n = Double_ToInt32(times);
  const int64_t length = s && s->text ? int64_t(std::strlen(s->text)) : 0;
  // A count below 1 or an empty source gives an empty string and not an error. Leaving here also
  // means that s->text is known to be non-null in the copy loop.
  if (n < 1 || length == 0) {
    VM_PutString(out, VM_NewString("", 0));
    return true;
  }
  // The product is formed in 64 bits from a 32-bit count and checked before the allocation, so a
  // huge count is reported and no memory is requested for it.
  if (length * n > kMaxRepeatBytes) {
    VM_Error(f, "DoMul :: Execution Error - a text of %" PRId64 " bytes is too long", length * int64_t(n));
    return false;
  }
  StringRecord* r = VM_NewStringOfLength(size_t(length * n));
  // Copy i starts at byte length * i: "ab" repeated 3 times is written at offsets 0, 2 and 4 and
  // fills the 6 bytes.
  for (int32_t i = 0; i < n; ++i) std::memcpy(r->text + size_t(length) * size_t(i), s->text, size_t(length));
  VM_PutString(out, r);
  return true;
}

// Computes left op right into out; false (after the report) when the pair is not computed.
// rightVariable: the right operand came from a variable (Div, Rem and Mod name a string there as
// their ":1:" operand).
bool Compute(Op op, const Operand& a, const Operand& b, RValue* out, VMFrame* f, bool rightVariable) {
  const OpInfo& info = Info(op);
  // An operand of class None may already have been reported by Read. The test of f->stopped avoids
  // a second message for the same instruction.
  if (a.cls == C_NONE || b.cls == C_NONE) {
    if (!f->stopped) VM_Error(f, "%s", info.executionError);
    return false;
  }
  // Strings: concatenation and repetition, else the string error.
  if (a.cls == C_STRING || b.cls == C_STRING) {
    // Add concatenates when both sides are strings; a string with a number is an error, with no
    // conversion to text. The left text comes first.
    if (op == Op::Add && a.cls == C_STRING && b.cls == C_STRING) {
      const char* l = Text(a.s);
      const char* r = Text(b.s);
      const size_t ll = std::strlen(l), rl = std::strlen(r);
      StringRecord* s = VM_NewStringOfLength(ll + rl);
      std::memcpy(s->text, l, ll);
      std::memcpy(s->text + ll, r, rl);
      VM_PutString(out, s);
      return true;
    }
    // Repetition takes the count on the left and the string on the right. A Long or Bool count, or
    // a string on the left, falls through to the error below.
    if (op == Op::Mul && b.cls == C_STRING && (a.cls == C_DOUBLE || a.cls == C_INT))
      return Repeat(out, b.s, AsDouble(a), f);
    if (op == Op::Add || op == Op::Mul)
      VM_Error(f, "%s", info.executionError);
    else if ((op == Op::Div || op == Op::Rem || op == Op::Mod) && rightVariable && b.cls == C_STRING)
      VM_Error(f, "%s :1: Execution Engine - Cannot operate on string type", info.name);
    else
      VM_Error(f, "%s", info.stringError);
    return false;
  }
  // Bools: the logical forms of And, Or and Xor; with a double, the bool counts as 0 or 1.
  Class ac = a.cls, bc = b.cls;
  // Bools are settled before the numeric switch. Two bools give an Int of 0 or 1, and a bool with
  // an Int or Long is an execution error for all operators.
  if (ac == C_BOOL || bc == C_BOOL) {
    const bool logical = op == Op::And || op == Op::Or || op == Op::Xor;
    if (logical && ac == C_BOOL && bc == C_BOOL) {
      const bool x = a.l != 0, y = b.l != 0;
      int32_t r = 0;
      if (op == Op::And) r = (a.l == 1 && b.l == 1) ? 1 : 0;
      if (op == Op::Or) r = (a.l == 1 || b.l == 1) ? 1 : 0;
      if (op == Op::Xor) r = x != y ? 1 : 0;
      VM_PutInt(out, r);
      return true;
    }
    // What passes this test is And or Or between a bool and a double. Xor with such a pair is
    // rejected.
    if (!(op == Op::And || op == Op::Or) || !(ac == C_DOUBLE || bc == C_DOUBLE)) {
      VM_Error(f, "%s", info.executionError);
      return false;
    }
    // Treating both sides as doubles sends the pair through the 64-bit bitwise path below: true
    // And 7.0 computes 1 & 7 and gives 1.0.
    ac = bc = C_DOUBLE;
  }
  // Result type for the rest of the function: a double on either side makes it a real, else a Long
  // on either side makes it 64-bit, else it is 32-bit.
  const bool anyDouble = ac == C_DOUBLE || bc == C_DOUBLE;
  const bool wide = ac == C_LONG || bc == C_LONG;
  const double x = a.cls == C_BOOL ? double(a.l) : AsDouble(a);
  const double y = b.cls == C_BOOL ? double(b.l) : AsDouble(b);
  // i and j carry a value for integer operands; where anyDouble is set, the cases work from x and
  // y.
  const int64_t i = a.l, j = b.l;
  switch (op) {
    case Op::Add:
      if (anyDouble)
        VM_PutReal(out, x + y);
      else
        PutInteger(out, wide, WrapAdd(i, j));
      return true;
    case Op::Sub:
      if (anyDouble)
        VM_PutReal(out, x - y);
      else
        PutInteger(out, wide, WrapSub(i, j));
      return true;
    case Op::Mul:
      if (anyDouble)
        VM_PutReal(out, x * y);
      else
        PutInteger(out, wide, WrapMul(i, j));
      return true;
    case Op::Div:
      if (anyDouble) {
        // Real division has no zero check, so x / 0.0 gives an infinity or NaN under IEEE
        // arithmetic, while integer division by zero is reported.
        VM_PutReal(out, x / y);
        return true;
      }
      if (j == 0) {
        VM_Error(f, "DoDiv :: Divide by zero");
        return false;
      }
      if (wide)
        VM_PutLong(out, Quotient64(i, j));
      else
        VM_PutInt(out, Narrow(Quotient64(i, j)));
      return true;
    case Op::Rem: {
      // Both sides become integers before dividing, so 9.0 Rem 4.0 gives 2.0. The zero test comes
      // after the conversion because a nonzero double can turn into 0 there.
      const int64_t p = anyDouble ? Double_ToInt64(x) : i;
      const int64_t q = anyDouble ? Double_ToInt64(y) : j;
      if (q == 0) {
        VM_Error(f, "DoRem :: Divide by zero");
        return false;
      }
      if (anyDouble)
        VM_PutReal(out, double(Quotient64(p, q)));
      else
        PutInteger(out, wide, Quotient64(p, q));
      return true;
    }
    case Op::Mod:
      if (anyDouble) {
        // A real divisor closer to zero than 1e-10 counts as zero, so 0.00000000001 is reported as
        // a division by zero.
        if (std::fabs(y) < 0.0000000001) {
          VM_Error(f, "DoMod :: Divide by zero");
          return false;
        }
        // fmod takes the sign of the left operand, as the integer % does: -7 Mod 3 is -1 in both
        // forms.
        VM_PutReal(out, std::fmod(x, y));
        return true;
      }
      if (j == 0) {
        VM_Error(f, "DoMod :: Divide by zero");
        return false;
      }
      PutInteger(out, wide, Remainder64(i, j));
      return true;
    case Op::And:
    case Op::Or:
    case Op::Xor: {
      // Real operands are combined as 64-bit integers and the outcome is turned back into a real,
      // so 6.0 And 3.0 gives 2.0.
      const int64_t p = anyDouble ? Double_ToInt64(x) : i;
      const int64_t q = anyDouble ? Double_ToInt64(y) : j;
      const int64_t r = op == Op::And ? (p & q) : op == Op::Or ? (p | q) : (p ^ q);
      if (anyDouble)
        VM_PutReal(out, double(r));
      else
        PutInteger(out, wide, r);
      return true;
    }
    case Op::Shl:
    case Op::Shr: {
      if (!anyDouble && !wide) {
        // The masked count stays in 0 to 31, since shifting a 32-bit value by 32 or more is
        // undefined. A count of 33 therefore shifts by 1, and -1 shifts by 31.
        const uint32_t count = uint32_t(j) & 31;
        const int32_t v = Narrow(i);
        // The left shift works on the unsigned pattern, so negative values and lost high bits are
        // well defined; the right shift works on the signed value and keeps the sign, so -8 Shr 1
        // is -4.
        VM_PutInt(out, op == Op::Shl ? int32_t(uint32_t(v) << count) : (v >> count));
        return true;
      }
      const int64_t p = anyDouble ? Double_ToInt64(x) : i;
      // With a Long or a double the value is 64 bits wide and the count is taken modulo 64, so 65
      // shifts by 1.
      const uint32_t count = uint32_t(anyDouble ? Double_ToInt64(y) : j) & 63;
      const int64_t r = op == Op::Shl ? int64_t(uint64_t(p) << count) : (p >> count);
      if (anyDouble)
        VM_PutReal(out, double(r));
      else
        VM_PutLong(out, r);
      return true;
    }
  }
  return false;
}

// Two reals (plain doubles or real values) take a short way through the common operators.
inline bool BothReal(uint32_t word, const RValue* sp) {
  // The types are tested before the items: each accepted type has one item on the stack, so
  // reading sp[0] and sp[1] is then valid for right and left.
  const uint32_t rt = VM_Type1(word), lt = VM_Type2(word);
  return (rt == VT_DOUBLE || rt == VT_VARIABLE) && (lt == VT_DOUBLE || lt == VT_VARIABLE) &&
         sp[0].Kind() == KIND_REAL && sp[1].Kind() == KIND_REAL && !(VM_Mode(word) & 0xF);
}

RValue* Binary(Op op, uint32_t word, RValue* sp, VMFrame* f) {
  if (BothReal(word, sp) && (op == Op::Add || op == Op::Sub || op == Op::Mul)) {
    const double x = sp[1].val, y = sp[0].val;
    // Reals own no memory, so the left item is overwritten and the right one abandoned without a
    // release.
    VM_PutReal(sp + 1, op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
    return sp + 1;
  }
  // Rem has no mode of the script object model: its integer quotient whatever the mode.
  if ((VM_Mode(word) & 0xF) && op != Op::Rem) {
    // The model routine takes over the whole instruction, including the stack position that is
    // returned.
    if (g_VMModelOperator) return g_VMModelOperator(word, sp, f);
    VM_Error(f, "%s :: the script object model is not available", Info(op).name ? Info(op).name : "DoMul");
    return sp;
  }
  const uint32_t rt = VM_Type1(word), lt = VM_Type2(word);
  // An operand's size on the stack depends on its type, and the left item is found by stepping
  // over the right one. A type without an item leaves a default Operand.
  const int32_t rightItems = VM_TypeItems(rt), leftItems = VM_TypeItems(lt);
  RValue* right = sp;
  RValue* left = sp + rightItems;
  const char* name = Info(op).name;
  const char* malformed = op == Op::Mul ? "Variable is malformed" : "Malformed variable";
  Operand b = rightItems ? Read(right, rt, f, name, 1, malformed) : Operand{};
  Operand a = leftItems ? Read(left, lt, f, name, 2, malformed) : Operand{};
  // The result is built outside the stack because its place overlaps the operands, whose strings
  // Compute still reads.
  RValue result;
  VM_PutUndefined(&result);
  const bool ok = !f->stopped && Compute(op, a, b, &result, f, rt == VT_VARIABLE);
  // Releasing comes after Compute and happens on failure too, so the stack is left without the
  // operands either way.
  if (rightItems) RValue_Free(right);
  if (leftItems) RValue_Free(left);
  sp += rightItems + leftItems;
  if (!ok) {
    RValue_Free(&result);
    return sp;
  }
  --sp;
  *sp = result;
  return sp;
}

}  // namespace

RValue* VM_DoMul(uint32_t w, RValue* sp, const uint8_t*, VMFrame* f) { return Binary(Op::Mul, w, sp, f); }
RValue* VM_DoDiv(uint32_t w, RValue* sp, const uint8_t*, VMFrame* f) { return Binary(Op::Div, w, sp, f); }
RValue* VM_DoRem(uint32_t w, RValue* sp, const uint8_t*, VMFrame* f) { return Binary(Op::Rem, w, sp, f); }
RValue* VM_DoMod(uint32_t w, RValue* sp, const uint8_t*, VMFrame* f) { return Binary(Op::Mod, w, sp, f); }
RValue* VM_DoAdd(uint32_t w, RValue* sp, const uint8_t*, VMFrame* f) { return Binary(Op::Add, w, sp, f); }
RValue* VM_DoSub(uint32_t w, RValue* sp, const uint8_t*, VMFrame* f) { return Binary(Op::Sub, w, sp, f); }
RValue* VM_DoAnd(uint32_t w, RValue* sp, const uint8_t*, VMFrame* f) { return Binary(Op::And, w, sp, f); }
RValue* VM_DoOr(uint32_t w, RValue* sp, const uint8_t*, VMFrame* f) { return Binary(Op::Or, w, sp, f); }
RValue* VM_DoXor(uint32_t w, RValue* sp, const uint8_t*, VMFrame* f) { return Binary(Op::Xor, w, sp, f); }
RValue* VM_DoShl(uint32_t w, RValue* sp, const uint8_t*, VMFrame* f) { return Binary(Op::Shl, w, sp, f); }
RValue* VM_DoShr(uint32_t w, RValue* sp, const uint8_t*, VMFrame* f) { return Binary(Op::Shr, w, sp, f); }

// ---- Neg and Not ----

namespace {
// A unary operator in a mode of the script object model goes to the model, and one whose operand
// type takes no item is an execution error: the new stack position then, else null.
RValue* UnaryElsewhere(uint32_t word, RValue* sp, VMFrame* f, const char* name) {
  // A non-null return tells VM_DoNeg and VM_DoNot that the instruction is finished and that this
  // is the position to return.
  if (VM_Mode(word) & 0xF) {
    if (g_VMModelOperator) return g_VMModelOperator(word, sp, f);
    VM_Error(f, "%s :: the script object model is not available", name);
    return sp;
  }
  if (!VM_TypeItems(VM_Type1(word))) {
    VM_Error(f, "%s :: Execution Error", name);
    return sp;
  }
  return nullptr;
}
}  // namespace

RValue* VM_DoNeg(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  if (RValue* handled = UnaryElsewhere(word, sp, f, "DoNeg")) return handled;
  const uint32_t type = VM_Type1(word);
  Operand o = Read(sp, type, f, "DoNeg", 1, "Malformed variable");
  RValue result;
  VM_PutUndefined(&result);
  switch (o.cls) {
    case C_DOUBLE:
      VM_PutReal(&result, -o.d);
      break;
    case C_INT:
    case C_BOOL:
      // Negation wraps: the smallest Int, -2147483648, stays itself. A bool is negated as a
      // number, so true gives the Int -1.
      VM_PutInt(&result, Narrow(WrapSub(0, o.l)));
      break;
    case C_LONG:
      VM_PutLong(&result, WrapSub(0, o.l));
      break;
    case C_STRING:
      VM_Error(f, "DoNeg :: Execution Engine - Cannot operate on string type");
      break;
    default:  // reported by Read
      break;
  }
  // The operand is released before its place is reused. After a failure the item is dropped and no
  // result replaces it.
  RValue_Free(sp);
  if (f->stopped) return sp + 1;
  *sp = result;
  return sp;
}

RValue* VM_DoNot(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  if (RValue* handled = UnaryElsewhere(word, sp, f, "DoNot")) return handled;
  const uint32_t type = VM_Type1(word);
  RValue result;
  VM_PutUndefined(&result);
  // The array test comes before Read because the message for Not carries its own prefix and no
  // side number. For the same reason Read gets a null name and a malformed text that already names
  // DoNot.
  if (type == VT_VARIABLE && sp->Kind() == KIND_ARRAY) {
    VM_Error(f, "DoNot :: illegal array use");
  } else {
    Operand o = Read(sp, type, f, nullptr, 1, "DoNot :: Malformed variable");
    switch (o.cls) {
      case C_BOOL:
        // Not is logical for a bool and a bitwise complement for numbers: true gives 0, the Int 5
        // gives -6, and 5.0 gives -6.0 by way of a 64-bit integer.
        VM_PutInt(&result, o.l == 0 ? 1 : 0);
        break;
      case C_INT:
        VM_PutInt(&result, ~Narrow(o.l));
        break;
      case C_LONG:
        VM_PutLong(&result, ~o.l);
        break;
      case C_DOUBLE:
        VM_PutReal(&result, double(~Double_ToInt64(o.d)));
        break;
      case C_STRING:
        VM_Error(f, "DoNot :: Execution Engine - Cannot operate on string type");
        break;
      default:  // reported by Read
        break;
    }
  }
  RValue_Free(sp);
  if (f->stopped) return sp + 1;
  *sp = result;
  return sp;
}

// ---- Conv ----

namespace {

// The integer at the start of a text, as atoi and atol read it, without overflow.
int64_t TextToLong(const char* text) {
  // Leading white space is skipped and reading stops at the first other character: "12abc" gives
  // 12 and "abc" gives 0. Values beyond 64 bits are clamped to the nearest limit.
  const long long v = std::strtoll(text, nullptr, 10);
  return int64_t(v);
}

float Narrowed(double d) {
  // Converting a finite double outside the range of float is undefined in C++, so 1e39 is turned
  // into infinity explicitly. NaN and infinities pass through the plain cast.
  if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX)) return d > 0 ? HUGE_VALF : -HUGE_VALF;
  return float(d);
}

// The attribute lets the compiler check the arguments against the format string.
StringRecord* Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
StringRecord* Formatted(const char* format, ...) {
  char text[64];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the full length even when the text was cut, and that length is passed on, so
  // a format used here must stay under 64 characters. The longest now is a 64-bit integer with 20.
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return VM_NewString(text, n > 0 ? size_t(n) : 0);
}

}  // namespace

RValue* VM_DoConvIntFast(uint32_t, RValue* sp, const uint8_t*, VMFrame*) {
  // Converts in place: the int is read before the same item is overwritten, and a double holds
  // each 32-bit value exactly.
  VM_PutReal(sp, double(VM_PopInt(sp)));
  return sp;
}

RValue* VM_DoConv(uint32_t word, RValue* sp, const uint8_t*, VMFrame* f) {
  if (word & 0x300) {
    if (g_VMModelOperator) return g_VMModelOperator(word, sp, f);
    VM_Error(f, "DoConv :: the script object model is not available");
    return sp;
  }
  const uint32_t from = VM_Type1(word), to = VM_Type2(word);
  if (!VM_TypeItems(from) || !VM_TypeItems(to)) {
    VM_Error(f, "DoConv :: Execution Error");
    return sp;
  }
  // A plain copy that takes no reference: the item on the stack still owns the string or object
  // until it is released or replaced, so text below stays valid until then.
  RValue source = *sp;
  RValue result;
  VM_PutUndefined(&result);
  Class cls = C_NONE;
  double d = 0;
  int64_t l = 0;
  const char* text = nullptr;
  switch (from) {
    case VT_DOUBLE:
    case VT_FLOAT:
      cls = C_DOUBLE;
      d = source.val;
      break;
    case VT_INT:
      cls = C_INT;
      l = source.v32;
      break;
    case VT_LONG:
      cls = C_LONG;
      l = source.v64;
      break;
    case VT_BOOL:
      cls = C_BOOL;
      l = source.v32;
      break;
    case VT_STRING:
      cls = C_STRING;
      text = Text(VM_ItemString(&source));
      break;
    default: {  // a variable
      const uint32_t kind = source.Kind();
      if (kind == KIND_ARRAY || kind == KIND_PTR) {
        VM_Error(f, "DoConv :1: %s", kind == KIND_ARRAY ? "illegal array use" : "illegal pointer use");
      } else if (kind == KIND_UNSET) {
        VM_ThrowReferenceError(f, "DoConv :1: Could not find variable");
      } else if (kind != KIND_REAL && kind != KIND_BOOL && kind != KIND_STRING && kind != KIND_INT32 &&
                 kind != KIND_INT64 && kind != KIND_UNDEFINED && kind != KIND_NULL) {
        VM_Error(f, "DoConv :1: Malformed variable");
      }
      // A reference error may show as a pending exception and not as a stopped frame, so both are
      // tested before the item is dropped.
      if (f->stopped || VM_ExceptionPending()) {
        RValue_Free(sp);
        return sp + 1;
      }
      switch (to) {
        case VT_DOUBLE:
          VM_PutReal(&result, Arg_GetReal(&source, 0));
          break;
        case VT_FLOAT:
          VM_PutReal(&result, double(Arg_GetFloat(&source, 0)));
          break;
        case VT_INT:
          VM_PutInt(&result, Arg_GetInt32(&source, 0));
          break;
        case VT_LONG:
          VM_PutLong(&result, Arg_GetInt64(&source, 0));
          break;
        case VT_BOOL:
          // A string is true when it is exactly "true", with case counting; undefined and null are
          // false, and other kinds follow Arg_GetBool.
          if (kind == KIND_STRING)
            VM_PutInt(&result, std::strcmp(Text(source.str), "true") == 0 ? 1 : 0);
          else if (kind == KIND_UNDEFINED || kind == KIND_NULL)
            VM_PutInt(&result, 0);
          else
            VM_PutInt(&result, Arg_GetBool(&source, 0) ? 1 : 0);
          break;
        case VT_VARIABLE:
          RValue_Copy(&result, &source);
          break;
        case VT_STRING:
          if (kind == KIND_STRING) {
            // The result shares the string record, so it needs its own reference before
            // RValue_Free(sp) gives up the one held by the stack item.
            if (source.str) ++source.str->refCount;
            VM_PutString(&result, source.str);
          } else {
            VM_PutString(&result, VM_ValueText(&source));
          }
          break;
        default:
          break;
      }
      RValue_Free(sp);
      *sp = result;
      return sp;
    }
  }
  switch (to) {
    case VT_DOUBLE:
    case VT_FLOAT: {
      double v = cls == C_DOUBLE ? d : cls == C_STRING ? std::atof(text) : double(l);
      if (cls == C_BOOL) v = l != 0 ? 1.0 : 0.0;
      // Passing through float drops the extra precision, although the stack still holds the value
      // as a double.
      if (to == VT_FLOAT) v = double(Narrowed(v));
      VM_PutReal(&result, v);
      break;
    }
    case VT_INT:
      if (cls == C_DOUBLE)
        VM_PutInt(&result, Double_ToInt32(d));
      else if (cls == C_STRING)
        VM_PutInt(&result, Narrow(TextToLong(text)));
      else if (cls == C_BOOL)
        VM_PutInt(&result, l != 0 ? 1 : 0);
      else
        VM_PutInt(&result, Narrow(l));
      break;
    case VT_LONG:
      if (cls == C_DOUBLE)
        VM_PutLong(&result, Double_ToInt64(d));
      else if (cls == C_STRING)
        VM_PutLong(&result, TextToLong(text));
      else if (cls == C_BOOL)
        VM_PutLong(&result, l != 0 ? 1 : 0);
      else
        VM_PutLong(&result, l);
      break;
    case VT_BOOL:
      // A double is true above 0.5: 0.5 gives 0 and 0.6 gives 1. The negated test makes NaN true.
      if (cls == C_DOUBLE)
        VM_PutInt(&result, !(d <= 0.5) ? 1 : 0);
      else if (cls == C_STRING)
        VM_PutInt(&result, std::strcmp(text, "true") == 0 ? 1 : 0);
      else
        VM_PutInt(&result, cls == C_BOOL ? (l != 0 ? 1 : 0) : (l > 0 ? 1 : 0));
      break;
    case VT_VARIABLE:
      if (cls == C_DOUBLE) {
        VM_PutReal(&result, d);
      } else if (cls == C_INT) {
        // An Int becomes a real as a variable value, while a Long keeps its 64-bit integer kind.
        VM_PutReal(&result, double(l));
      } else if (cls == C_LONG) {
        VM_PutLong(&result, l);
      } else if (cls == C_BOOL) {
        VM_PutReal(&result, l != 0 ? 1.0 : 0.0);
        // The kind is changed after VM_PutReal, which has set it to real; the payload remains 1.0
        // or 0.0.
        result.kind = KIND_BOOL;
      } else {
        *sp = source;  // the string value takes the record
        // Returns early because the string now belongs to the item, and the release at the end
        // would free it.
        return sp;
      }
      break;
    case VT_STRING:
      if (cls == C_STRING) return sp;
      // %g keeps six significant digits, so 1234567.0 becomes "1.23457e+06".
      if (cls == C_DOUBLE)
        VM_PutString(&result, Formatted("%g", d));
      else if (cls == C_INT)
        VM_PutString(&result, Formatted("%d", int32_t(l)));
      else if (cls == C_LONG)
        VM_PutString(&result, Formatted("%lld", static_cast<long long>(l)));
      else
        VM_PutString(&result, Formatted("%s", l != 0 ? "true" : "false"));
      break;
    default:
      VM_Error(f, "DoConv :: Execution Error");
      break;
  }
  RValue_Free(sp);
  if (f->stopped) return sp + 1;
  *sp = result;
  return sp;
}
