// Calls builtins by name the way compiled code does, and captures the error reports they make.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_Buffer.h"
#include "function/Function_File.h"
#include "platform/MemoryManager.h"

// A script value built for a call; strings are released when the holder goes.
struct Arg {
  RValue v;
  Arg(double d) {
    v.val = d;
    v.flags = 0;
    v.kind = KIND_REAL;
  }                               // NOLINT
  Arg(int n) : Arg(double(n)) {}  // NOLINT
  Arg(const char* s) {
    v.v64 = 0;
    v.flags = 0;
    v.kind = KIND_UNDEFINED;
    RValue_AssignString(&v, s);
  }  // NOLINT
  static Arg Undefined() {
    Arg a(0.0);
    a.v.kind = KIND_UNDEFINED;
    return a;
  }
  Arg(const Arg& o) {
    v.kind = KIND_UNDEFINED;
    v.flags = 0;
    v.v64 = 0;
    RValue_Assign(&v, &o.v);
  }
  ~Arg() { RValue_Release(&v); }
};

// The result of one call.
struct Result {
  RValue v;
  Result() {
    v.v64 = 0;
    v.flags = 0;
    v.kind = KIND_UNDEFINED;
  }
  ~Result() { RValue_Release(&v); }
  Result(const Result& o) {
    v.kind = KIND_UNDEFINED;
    v.flags = 0;
    v.v64 = 0;
    RValue_Assign(&v, &o.v);
  }
  Result& operator=(const Result&) = delete;
  double Real() const { return v.Kind() == KIND_REAL || v.Kind() == KIND_BOOL ? v.val : -999999; }
  std::string Text() const { return v.Kind() == KIND_STRING && v.str && v.str->text ? v.str->text : "<not a string>"; }
  bool Undefined() const { return v.Kind() == KIND_UNDEFINED; }
};

class BuiltinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool registered = [] {
      Function_Buffer_Register();
      Function_File_Register();
      return true;
    }();
    (void)registered;
  }
  void SetUp() override { Error_SetCapture(&capture_); }
  void TearDown() override { Error_SetCapture(nullptr); }

  Result Call(const char* name, std::initializer_list<Arg> args = {}) {
    int32_t id = -1;
    EXPECT_TRUE(Builtin_FindId(name, &id)) << name;
    std::vector<RValue*> ptrs;
    for (const Arg& a : args) ptrs.push_back(const_cast<RValue*>(&a.v));
    Result r;
    VM_CallBuiltin(nullptr, nullptr, r.v, int32_t(ptrs.size()), id, ptrs.data());
    return r;
  }
  // The message of the last error report (empty when none), and clears the record.
  std::string TakeError() {
    std::string last;
    if (!capture_.reports.empty()) last = capture_.reports.back();
    if (!capture_.messages.empty() && last.empty()) last = capture_.messages.back();
    Error_SetCapture(nullptr);
    capture_ = ErrorReportCapture();
    Error_SetCapture(&capture_);
    return last;
  }
  bool ErrorContains(const char* text) {
    std::string e = TakeError();
    return e.find(text) != std::string::npos;
  }

  ErrorReportCapture capture_;
};
