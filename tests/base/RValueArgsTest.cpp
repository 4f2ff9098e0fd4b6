/*
 * Checks how the builtin argument getters turn values of many kinds into a number, truth value,
 * text or pointer. A test builds its values with the Make helpers or StrValue, hands their address
 * and a zero-based index to a getter, and compares the result. Where messages matter, an
 * ErrorCapture lives across the calls and is read afterwards. Two tests swap hooks in the global
 * g_ScriptObjectServices table; they copy the table first and put it back at the end, because it
 * outlives the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ValueTestSupport.h"
#include "base/RValue_ScriptObject.h"

TEST(ArgGetters, NumbersByKind) {
  // Index 3 holds 2^33 - 1. A double stores that exactly, so the real getter returns it unrounded,
  // while a 32-bit reading sees only one bits.
  RValue args[] = {MakeReal(2.9), MakeBool(1),         MakeInt32(-3),  MakeInt64(0x1FFFFFFFFLL),
                   MakeReal(NAN), MakeReal(-INFINITY), MakeReal(1e10), MakeReal(-1)};
  EXPECT_EQ(Arg_GetReal(args, 0), 2.9);
  EXPECT_EQ(Arg_GetReal(args, 2), -3);
  EXPECT_EQ(Arg_GetReal(args, 3), double(0x1FFFFFFFFLL));
  EXPECT_EQ(Arg_GetFloat(args, 0), 2.9f);
  // The float getter turns NaN and infinity into 0 and merely narrows a finite real.
  EXPECT_EQ(Arg_GetFloat(args, 4), 0.0f);
  EXPECT_EQ(Arg_GetFloat(args, 5), 0.0f);
  EXPECT_EQ(Arg_GetInt32(args, 0), 2);
  EXPECT_EQ(Arg_GetInt32(args, 3), -1);  // low 32 bits
  EXPECT_EQ(Arg_GetInt32(args, 4), 0);
  EXPECT_EQ(Arg_GetInt32(args, 5), 0);
  // A real too large for int32 gives INT32_MIN here, unlike the int64 at index 3, which keeps its
  // low bits. The unsigned getter does keep the low bits of 1e10: 10000000000 - 2 * 4294967296 =
  // 1410065408.
  EXPECT_EQ(Arg_GetInt32(args, 6), INT32_MIN);
  EXPECT_EQ(Arg_GetUInt32(args, 6), uint32_t(10000000000LL));
  EXPECT_EQ(Arg_GetUInt32(args, 7), 0xFFFFFFFFu);
  EXPECT_EQ(Arg_GetUInt32(args, 4), 0u);
  EXPECT_EQ(Arg_GetInt64(args, 6), 10000000000LL);
  EXPECT_EQ(Arg_GetInt64(args, 2), -3);
  EXPECT_EQ(Arg_GetInt64(args, 5), 0);
  // A number takes the same 32-bit reading as in Arg_GetInt32, so 2^33 - 1 comes back as -1
  // although the result type is wide enough for a pointer.
  EXPECT_EQ(Arg_GetPtrOrInt(args, 0), 2);
  EXPECT_EQ(Arg_GetPtrOrInt(args, 3), -1);
}

TEST(ArgGetters, BoolRules) {
  // The kind decides the rule. A real must exceed 0.5, yet NaN counts as true; a bool payload of
  // 0.25 is already true, and its NaN is false; a negative integer is false.
  struct Case {
    RValue v;
    bool result;
  } cases[] = {{MakeReal(0.5), false}, {MakeReal(0.51), true}, {MakeReal(NAN), true},
               {MakeBool(NAN), false}, {MakeBool(0.25), true}, {MakeBool(0), false},
               {MakeInt32(1), true},   {MakeInt32(-1), false}, {MakeInt64(2), true}};
  for (Case& c : cases) EXPECT_EQ(Arg_GetBool(&c.v, 0), c.result);
}

TEST(ArgGetters, StringsReadAsEcmaScriptNumbers) {
  StrValue blanks(" 42 "), hex("0x1F"), inf("-Infinity"), junk("12abc"), empty("  "), exp("1.5e3");
  EXPECT_EQ(Arg_GetInt32(&blanks.v, 0), 42);
  EXPECT_EQ(RValue_ToInt32(&blanks.v), 42);
  EXPECT_EQ(Arg_GetReal(&hex.v, 0), 31);
  EXPECT_EQ(Arg_GetReal(&inf.v, 0), -INFINITY);
  EXPECT_TRUE(std::isnan(Arg_GetReal(&junk.v, 0)));
  EXPECT_EQ(Arg_GetInt32(&junk.v, 0), 0);  // NaN gives 0
  EXPECT_EQ(Arg_GetReal(&empty.v, 0), 0);
  EXPECT_EQ(Arg_GetInt64(&exp.v, 0), 1500);
  // The C library's strtod would accept "inf", "nan" and "0x1p3" and stop early in "1e" or
  // "1.2.3". Here one bad character makes the whole text NaN.
  const char* invalid[] = {"1e", "0x", "+0x10", "inf", "nan", "1.2.3", ".", "0x1p3", "- 1"};
  for (const char* text : invalid) EXPECT_TRUE(std::isnan(String_ToNumberECMA(text))) << text;
  // The literal is split because a hex escape swallows the hex digits that follow it: without the
  // break, A0 and 7 would form one escape too large for a char.
  EXPECT_EQ(String_ToNumberECMA("\xC2\xA0"
                                "7\xE2\x80\xA8"),
            7);  // no-break space, line separator
  EXPECT_EQ(String_ToNumberECMA(".5"), 0.5);
  EXPECT_EQ(String_ToNumberECMA("5."), 5);
}

TEST(ArgGetters, StringArgumentIsReadWhateverTheOtherArgumentsHold) {
  StrValue s("42");
  RValue args[3] = {MakeKind(KIND_UNSET), MakeKind(KIND_VEC3), s.v};
  ErrorCapture errors;
  EXPECT_EQ(Arg_GetReal(args, 2), 42);
  EXPECT_TRUE(errors.messages().empty());
}

TEST(ArgGetters, InstalledNumberConversionServesStringsAndObjects) {
  ScriptObjectServices saved = g_ScriptObjectServices;
  // The hook ignores its input and answers 8, so reading 8 shows that the getter went through it.
  g_ScriptObjectServices.toNumber = [](RValue* out, RValue*) {
    out->val = 8;
    out->kind = KIND_REAL;
  };
  RValue obj = MakeKind(KIND_OBJECT);
  EXPECT_EQ(Arg_GetReal(&obj, 0), 8);
  EXPECT_EQ(Arg_GetInt32(&obj, 0), 8);
  g_ScriptObjectServices = saved;
}

TEST(ArgGetters, StringAndPointer) {
  StrValue s("abc");
  int x;
  RValue p = MakeKind(KIND_PTR);
  p.ptr = &x;
  RValue obj = MakeKind(KIND_OBJECT), noRecord = MakeKind(KIND_STRING), noText = MakeKind(KIND_UNDEFINED);
  noRecord.str = nullptr;
  // Assigning a null text is the second way to get a string value without text. The value is a
  // plain RValue, so it is freed by hand below.
  RValue_AssignString(&noText, nullptr);
  ErrorCapture errors;
  EXPECT_STREQ(Arg_GetString(&s.v, 0), "abc");
  // No text is null: a string without a record or text, and an object value.
  EXPECT_EQ(Arg_GetString(&noRecord, 0), nullptr);
  EXPECT_EQ(Arg_GetString(&noText, 0), nullptr);
  EXPECT_EQ(Arg_GetString(&obj, 0), nullptr);
  // A builtin that works on a text reads no text as the empty text.
  EXPECT_STREQ(Arg_GetText(&noRecord, 0), "");
  EXPECT_STREQ(Arg_GetText(&obj, 0), "");
  EXPECT_STREQ(Arg_GetText(&s.v, 0), "abc");
  RValue_Free(&noText);
  EXPECT_EQ(Arg_GetPointer(&p, 0), &x);
  EXPECT_EQ(Arg_GetPtrOrInt(&p, 0), reinterpret_cast<intptr_t>(&x));
  EXPECT_TRUE(errors.messages().empty());
}

// A script object read as a string argument has no text and gives no message, whatever its
// "toString" method would answer.
TEST(ArgGetters, ScriptObjectsReadAsNoTextWithoutAMessage) {
  ScriptObjectServices saved = g_ScriptObjectServices;
  // The hooks are set so that a "toString" lookup would succeed and yield "struct". A null result
  // therefore shows that Arg_GetString does not convert the object.
  g_ScriptObjectServices.markVisited = [](KxObjectBase*, int64_t, int64_t) { return true; };
  g_ScriptObjectServices.getProperty = [](KxObjectBase*, RValue* out, const char*) { out->kind = KIND_REAL; };
  g_ScriptObjectServices.isCallable = [](RValue*) { return true; };
  g_ScriptObjectServices.callValue = [](KxObjectBase*, RValue* result, RValue*, int, RValue*) {
    RValue_AssignString(result, "struct");
  };
  alignas(16) unsigned char storage[64] = {};
  RValue object = MakeKind(KIND_OBJECT);
  object.obj = reinterpret_cast<KxObjectBase*>(storage);
  ErrorCapture errors;
  EXPECT_EQ(Arg_GetString(&object, 0), nullptr);
  EXPECT_TRUE(errors.messages().empty());
  g_ScriptObjectServices = saved;
}

TEST(ArgGetters, ErrorTextsNameTheBuiltinAndTheArgument) {
  RValue args[] = {MakeKind(KIND_UNDEFINED), MakeKind(KIND_PTR), MakeBool(1), MakeReal(1)};
  // Arg_GetReal reads numeric strings, but the float and bool getters refuse even "1" as a wrong
  // type.
  StrValue s("1");
  const std::string name = VM_CurrentBuiltinName();
  ErrorCapture errors;
  // The message counts arguments from 1, so index 0 is "argument 1", and the bracketed number is
  // the value's kind: 0 real, 1 string, 3 pointer, 5 undefined, 13 bool. After reporting, a getter
  // still returns a fixed result: 0, false or null, and -1 from Arg_GetPtrOrInt.
  struct Case {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] { EXPECT_EQ(Arg_GetReal(args, 0), 0); }, " argument 1 incorrect type (5) expecting a Number (KXRR)"},
      {[&] { EXPECT_EQ(Arg_GetReal(args, 1), 0); }, " argument 2 incorrect type (3) expecting a Number (KXRR)"},
      {[&] { EXPECT_EQ(Arg_GetFloat(&s.v, 0), 0); }, " argument 1 incorrect type (1) expecting a Number (KXRF)"},
      {[&] { EXPECT_EQ(Arg_GetInt32(args, 1), 0); }, " argument 2 incorrect type (3) expecting a Number (KXRI32)"},
      {[&] { EXPECT_EQ(Arg_GetUInt32(args, 0), 0u); }, " argument 1 incorrect type (5) expecting a Number (KXRU32)"},
      {[&] { EXPECT_EQ(Arg_GetInt64(args, 1), 0); }, " argument 2 incorrect type expecting a Number"},
      {[&] { EXPECT_FALSE(Arg_GetBool(&s.v, 0)); }, " argument 1 incorrect type (1) expecting a Number (KXRB)"},
      {[&] { EXPECT_EQ(Arg_GetPtrOrInt(args, 2), -1); },
       " argument 3 incorrect type (13) expecting a Number or Pointer"},
      {[&] { EXPECT_EQ(Arg_GetPointer(args, 3), nullptr); }, " argument 4 incorrect type expecting a Pointer"},
      {[&] { EXPECT_EQ(Arg_GetString(args, 3), nullptr); }, " argument 4 incorrect type (0) expecting a String (KXRS)"},
  };
  for (Case& c : cases) {
    // Clearing first makes the size check count this call's messages alone. The ASSERT then ends
    // the test before last() is asked for a message that was never given.
    errors.clear();
    c.call();
    ASSERT_EQ(errors.messages().size(), 1u) << c.message;
    EXPECT_EQ(errors.last(), name + c.message);
  }
}
