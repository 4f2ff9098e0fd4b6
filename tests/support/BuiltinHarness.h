// Calls builtins by name the way the compiled code does (through VM_CallBuiltin) and captures the
// runtime errors and error reports they raise, so that tests can state a builtin's behaviour as a
// table of {arguments, expected value or error}.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/RValue.h"
#include "base/ValueTestSupport.h"

class CInstance;

// One argument: a number, a text, or a value of the test passed bit for bit (so that a builtin
// that writes through its argument, as the array builtins do, changes the test's value).
class BuiltinArg {
 public:
  BuiltinArg(double d);         // NOLINT: numbers convert implicitly in argument lists
  BuiltinArg(int n);            // NOLINT
  BuiltinArg(const char* s);    // NOLINT
  BuiltinArg(RValue* v);        // NOLINT: the test's own value
  BuiltinArg(const RValue& v);  // NOLINT: a copy of a plain value (kind and payload as given)
  BuiltinArg(const BuiltinArg& other);
  BuiltinArg& operator=(const BuiltinArg&) = delete;
  ~BuiltinArg();

  RValue* Value() const { return ref_ ? ref_ : const_cast<RValue*>(&own_); }

 private:
  RValue own_;
  RValue* ref_ = nullptr;
};

// What one call gave: the result value (released with the object) and what was reported.
struct BuiltinCall {
  RValue value;
  bool found = false;                // the name was registered
  std::vector<std::string> errors;   // VM_RuntimeError messages
  std::vector<std::string> reports;  // texts the error path showed (Error_Report and Error_Show)

  BuiltinCall();
  BuiltinCall(BuiltinCall&& other) noexcept;
  BuiltinCall(const BuiltinCall&) = delete;
  BuiltinCall& operator=(const BuiltinCall&) = delete;
  ~BuiltinCall();

  uint32_t Kind() const { return value.Kind(); }
  double Real() const;                               // the payload of a real or bool result (NaN for other kinds)
  std::string Text() const;                          // the text of a string result ("<kind N>" for other kinds)
  bool Reported(const std::string& fragment) const;  // a shown report contains the fragment
  bool Quiet() const { return errors.empty() && reports.empty(); }
  std::string Describe() const;  // value and reports, for failure messages
};

struct ErrorReportCapture;
// The capture a fixture keeps installed between calls: call() puts it back after each call (it
// installs its own capture for the call itself). Null by default.
void Harness_SetRestingCapture(ErrorReportCapture* capture);

// Registers every builtin family once (a fresh table) when the table does not hold them.
void Harness_RegisterBuiltins();

// Calls the builtin of that name with the arguments, self and other.
BuiltinCall call(const char* name, std::initializer_list<BuiltinArg> args = {}, CInstance* self = nullptr,
                 CInstance* other = nullptr);
// The same with an argument list built at run time.
BuiltinCall call(const char* name, const std::vector<RValue*>& args, CInstance* self = nullptr,
                 CInstance* other = nullptr);

// Calls with real arguments only.
BuiltinCall callReals(const char* name, const std::vector<double>& args, CInstance* self = nullptr,
                      CInstance* other = nullptr);

// An undefined value for argument lists (the other makers are those of ValueTestSupport.h).
inline RValue UndefinedValue() { return MakeKind(KIND_UNDEFINED); }

// A single-precision result within `ulps` units in the last place of the expected float.
::testing::AssertionResult FloatNear(double actual, double expected, int ulps = 2);
