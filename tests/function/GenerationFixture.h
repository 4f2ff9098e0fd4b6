// A drawing fixture whose builtin table holds the names of one game generation (second by default),
// and small helpers for array values.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "function/Function_GraphicsRest.h"
#include "base/Base_GamePath.h"
#include "code/Code_Log.h"
#include "support/BuiltinHarness.h"

// An array value of the test (one row of reals), released with it.
struct ArrayValue {
  RValue value{};
  explicit ArrayValue(const std::vector<double>& values) {
    value.kind = KIND_REAL;
    CreateRealArray(&value, int32_t(values.size()), values.data());
  }
  ~ArrayValue() { RValue_Free(&value); }
  ArrayValue(const ArrayValue&) = delete;
  ArrayValue& operator=(const ArrayValue&) = delete;
  RValue* operator&() { return &value; }
};

// The first row of an array result as reals (empty for any other kind).
inline std::vector<double> Elements(const BuiltinCall& r) {
  std::vector<double> out;
  if (r.value.Kind() != KIND_ARRAY || !r.value.arr || r.value.arr->rowCount < 1) return out;
  const ArrayRow& row = r.value.arr->rows[0];
  for (int i = 0; i < row.length; ++i) out.push_back(row.items[i].val);
  return out;
}

class GenerationTest : public DrawTest {
 protected:
  void Register(bool second) {
    Flags_SetSecondGeneration(second);
    Builtin_FreeTable();
    Run_SetLogSink([](const char*) {});
    Builtin_RegisterAll();
    Run_SetLogSink(nullptr);
  }
  void SetUp() override {
    DrawTest::SetUp();
    Register(true);
  }
  void TearDown() override {
    Register(false);
    DrawTest::TearDown();
  }
};
