// Calling the data-structure builtins by name through the call by index, as compiled code does.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "code/Code_Function.h"
#include "function/Function_Data_Structures.h"
#include "support/DS_TestSupport.h"

// An argument: a real, a string or any prepared value; the call releases it afterwards.
struct DSArg {
  RValue v{};
  DSArg(double d) {
    v.val = d;
    v.kind = KIND_REAL;
  }                                   // NOLINT: implicit on purpose
  DSArg(int d) : DSArg(double(d)) {}  // NOLINT
  DSArg(const char* text) {
    RValue_SetString(&v, text);
    v.flags = 0;
  }                                                        // NOLINT
  DSArg(const std::string& text) : DSArg(text.c_str()) {}  // NOLINT
  explicit DSArg(const RValue& value) { RValue_Copy(&v, &value); }
};

// A builtin's result, released when it goes out of scope.
class DSResult {
 public:
  DSResult() { v_.kind = KIND_UNDEFINED; }
  DSResult(DSResult&& other) noexcept : v_(other.v_) {
    other.v_ = RValue{};
    other.v_.kind = KIND_UNDEFINED;
  }
  DSResult& operator=(DSResult&&) = delete;
  ~DSResult() { DS_FreeSlot(&v_); }
  RValue& value() { return v_; }
  bool Undefined() const { return v_.kind == KIND_UNDEFINED; }
  double Real() const { return v_.kind == KIND_REAL ? v_.val : -12345.0; }
  std::string Text() const { return DSText(&v_); }
  uint32_t Kind() const { return v_.kind; }

 private:
  RValue v_{};
};

class DSBuiltinTest : public DSTest {
 protected:
  static void SetUpTestSuite() {
    int32_t id;
    if (!Builtin_FindId("ds_exists", &id)) Function_Data_Structures_Register();
  }

  DSResult Call(const char* name, std::vector<DSArg> args = {}) {
    int32_t id = -1;
    EXPECT_TRUE(Builtin_FindId(name, &id)) << name;
    std::vector<RValue*> pointers;
    for (DSArg& a : args) pointers.push_back(&a.v);
    DSResult result;
    if (id >= 0) VM_CallBuiltin(nullptr, nullptr, result.value(), int32_t(args.size()), id, pointers.data());
    for (DSArg& a : args) DS_FreeSlot(&a.v);
    return result;
  }

  double Real(const char* name, std::vector<DSArg> args = {}) { return Call(name, std::move(args)).Real(); }
  std::string Text(const char* name, std::vector<DSArg> args = {}) { return Call(name, std::move(args)).Text(); }
  size_t ReportCount() const { return Reports().size(); }
};
