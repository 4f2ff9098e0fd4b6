// Arithmetic of values whose kind is known only at run time, as the compiled game code uses it, and
// the growable text buffer that compiled code builds strings with.
#pragma once
#include <cstdint>

#include "base/RValue.h"

// Compound assignments: the value changes in place and keeps its kind.
RValue* RValue_AddAssign(RValue* v, RValue* operand);
RValue* RValue_SubAssign(RValue* v, RValue* operand);
RValue* RValue_MulAssign(RValue* v, RValue* operand);
RValue* RValue_DivAssign(RValue* v, RValue* operand);

// Increment and decrement in place; the post forms return the value from before.
RValue* RValue_Increment(RValue* v);
RValue* RValue_Decrement(RValue* v);
RValue RValue_PostIncrement(RValue* v);
RValue RValue_PostDecrement(RValue* v);

// Adding a plain number in place (the whole kind word is compared; unlisted kinds stay unchanged).
RValue* RValue_AddAssignReal(RValue* v, double x);
RValue* RValue_AddAssignInt(RValue* v, int32_t n);

// Binary operators: a new value that the caller owns and releases. The result has the kind of the
// left operand; a number on the left gives a real.
RValue RValue_Add_VV(RValue* a, RValue* b);
RValue RValue_Sub_VV(RValue* a, RValue* b);
RValue RValue_Mul_VV(RValue* a, RValue* b);
RValue RValue_Div_VV(RValue* a, RValue* b);
RValue RValue_Sub_VI(RValue* a, int32_t b);
RValue RValue_Mul_VI(RValue* a, int32_t b);
RValue RValue_Sub_VF(RValue* a, float b);
RValue RValue_Sub_VD(RValue* a, double b);
RValue RValue_Mul_VD(RValue* a, double b);
RValue RValue_Div_VD(RValue* a, double b);
RValue RValue_Add_IV(int32_t a, RValue* b);
RValue RValue_Sub_IV(int32_t a, RValue* b);
RValue RValue_Mul_IV(int32_t a, RValue* b);
RValue RValue_Add_FV(float a, RValue* b);
RValue RValue_Add_DV(double a, RValue* b);
RValue RValue_Sub_DV(double a, RValue* b);
RValue RValue_Mul_DV(double a, RValue* b);
RValue RValue_Div_DV(double a, RValue* b);
RValue RValue_Add_VI(RValue* a, int32_t b);
RValue RValue_Add_VD(RValue* a, double b);
RValue RValue_Add_VF(RValue* a, float b);

// A growable text in a memory-manager block; a terminating zero follows the text once anything
// was written. The block is freed when the builder goes out of scope.
struct StringBuilder {
  char* data = nullptr;
  int32_t capacity = 0;
  int32_t length = 0;

  StringBuilder() = default;
  StringBuilder(const StringBuilder&) = delete;
  StringBuilder& operator=(const StringBuilder&) = delete;
  ~StringBuilder();
};

// Makes room for n more bytes and returns the write position (null when the text would grow
// beyond 2 GB, reported).
char* StringBuilder_Reserve(StringBuilder* b, int32_t n);
StringBuilder* StringBuilder_AppendText(StringBuilder* b, const char* text);
StringBuilder* StringBuilder_AppendValue(StringBuilder* b, RValue* v);
