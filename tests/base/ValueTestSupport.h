// Helpers for the value tests: capture runtime-error messages and build values.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "platform/MemoryManager.h"

// Installs a runtime-error hook that records the messages; restores the previous state on exit.
class ErrorCapture {
 public:
  ErrorCapture() {
    Messages().clear();
    VM_SetRuntimeErrorHook([](const char* m) { Messages().emplace_back(m); });
  }
  ~ErrorCapture() { VM_SetRuntimeErrorHook(nullptr); }
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
  const std::vector<std::string>& messages() const { return Messages(); }
  std::string last() const { return Messages().empty() ? std::string() : Messages().back(); }
  void clear() { Messages().clear(); }
};

// A value that releases what it holds when it goes out of scope.
struct ScopedValue {
  RValue v;
  ScopedValue() {
    v.v64 = 0;
    v.flags = 0;
    v.kind = KIND_UNDEFINED;
  }
  ~ScopedValue() { RValue_Release(&v); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  RValue* operator->() { return &v; }
  RValue* operator&() { return &v; }
};

// A string value that releases its record when it goes out of scope.
struct StrValue : ScopedValue {
  explicit StrValue(const char* text) { RValue_AssignString(&v, text); }
};

inline RValue MakeReal(double d) {
  RValue v;
  v.val = d;
  v.flags = 0;
  v.kind = KIND_REAL;
  return v;
}
inline RValue MakeInt32(int32_t n) {
  RValue v;
  v.v64 = 0;
  v.v32 = n;
  v.flags = 0;
  v.kind = KIND_INT32;
  return v;
}
inline RValue MakeInt64(int64_t n) {
  RValue v;
  v.v64 = n;
  v.flags = 0;
  v.kind = KIND_INT64;
  return v;
}
inline RValue MakeBool(double d) {
  RValue v;
  v.val = d;
  v.flags = 0;
  v.kind = KIND_BOOL;
  return v;
}
inline RValue MakeKind(uint32_t kind) {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = kind;
  return v;
}

// The text form of a value, through a small block that the conversion has to grow.
inline std::string ValueText(RValue* v) {
  int32_t capacity = 4;
  char* start = static_cast<char*>(MEM_ALLOC(uint32_t(capacity), false));
  start[0] = 0;
  char* pos = start;
  RValue_ToText(&pos, &start, &capacity, v);
  EXPECT_EQ(*pos, 0);
  std::string s(start, size_t(pos - start));
  MEM_FREE(start);
  return s;
}
