// Fixture and value helpers of the data-structure tests: error reports and console lines are
// captured, the tolerance starts at its default and every structure is freed afterwards.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

// A value that releases what it holds when it goes out of scope.
struct DSValue {
  RValue v{};
  DSValue() { v.kind = KIND_UNDEFINED; }
  explicit DSValue(double d) {
    v.val = d;
    v.kind = KIND_REAL;
  }
  explicit DSValue(const char* text) {
    RValue_SetString(&v, text);
    v.flags = 0;
  }
  ~DSValue() { DS_FreeSlot(&v); }
  DSValue(const DSValue&) = delete;
  DSValue& operator=(const DSValue&) = delete;
  RValue* operator&() { return &v; }
  const RValue* operator&() const { return &v; }
};

inline RValue DSReal(double d) {
  RValue v{};
  v.val = d;
  v.kind = KIND_REAL;
  return v;
}

inline RValue DSKind(uint32_t kind, int64_t payload = 0) {
  RValue v{};
  v.v64 = payload;
  v.kind = kind;
  return v;
}

// The text of a string value, "" for none; "<kind N>" for other kinds.
inline std::string DSText(const RValue* v) {
  if (!v) return "<null>";
  if ((v->kind & KIND_MASK) != KIND_STRING) return "<kind " + std::to_string(v->kind) + ">";
  const char* t = RValue_StringText(v);
  return t ? t : "";
}

// Takes a text block that a WriteToString made and frees it.
inline std::string DSTake(char* text) {
  std::string s = text ? text : "";
  MEM_FREE(text);
  return s;
}

class DSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Error_SetCapture(&errors_);
    savedDebug_ = DebugConsole;
    savedMessage_ = MessageConsole;
    Console_SetDebug(&console_);
    Console_SetMessage(&console_);
    DS_SetPrecision(1e-8);
    DsGrid_SelectAccessors(true);
  }
  void TearDown() override {
    DS_FreeAll();
    DS_SetPrecision(1e-8);
    DsGrid_SelectAccessors(true);
    Console_SetDebug(savedDebug_);
    Console_SetMessage(savedMessage_);
    Error_SetCapture(nullptr);
  }
  std::string Console() const { return console_.Text(); }
  // The error reports shown since the last check. A shown report ends the game, and the error path
  // then shows nothing more, so each check starts the capture afresh.
  const std::vector<std::string>& Reports() const { return errors_.reports; }
  bool Reported(const std::string& message) {
    bool found = false;
    for (const std::string& r : errors_.reports) found = found || r.find(message) != std::string::npos;
    Error_SetCapture(nullptr);
    errors_ = ErrorReportCapture();
    Error_SetCapture(&errors_);
    return found;
  }

  ErrorReportCapture errors_;
  TErrStreamConsole console_;
  tagIConsole* savedDebug_ = nullptr;
  tagIConsole* savedMessage_ = nullptr;
};
