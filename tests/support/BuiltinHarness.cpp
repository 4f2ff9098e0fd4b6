/*
 * Runs a builtin by its registered name and gathers its result with the errors and reports raised
 * on the way. The argument-list and real-number forms of call() turn their arguments into RValue
 * pointers and hand them to the pointer form, which makes sure the table is filled, looks up the
 * id and goes through VM_CallBuiltin. For that one step its own capture is installed, and the
 * process-wide resting capture follows it. A BuiltinCall owns its value and releases it on
 * destruction.
 */
#include "support/BuiltinHarness.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "code/Code_Log.h"

BuiltinArg::BuiltinArg(double d) : own_(MakeReal(d)) {}
BuiltinArg::BuiltinArg(int n) : own_(MakeReal(n)) {}
BuiltinArg::BuiltinArg(const char* s) : own_(UndefinedValue()) { RValue_AssignString(&own_, s); }
// own_ stays undefined here; Value() answers ref_ whenever it is set, so the builtin works on the
// test's own value.
BuiltinArg::BuiltinArg(RValue* v) : own_(UndefinedValue()), ref_(v) {}
BuiltinArg::BuiltinArg(const RValue& v) : own_(UndefinedValue()) { RValue_Copy(&own_, &v); }
BuiltinArg::BuiltinArg(const BuiltinArg& other) : own_(UndefinedValue()), ref_(other.ref_) {
  RValue_Copy(&own_, &other.own_);
}
BuiltinArg::~BuiltinArg() { RValue_Release(&own_); }

BuiltinCall::BuiltinCall() : value(UndefinedValue()) {}
BuiltinCall::BuiltinCall(BuiltinCall&& other) noexcept
    : value(other.value), found(other.found), errors(std::move(other.errors)), reports(std::move(other.reports)) {
  // The value was taken over bit for bit, so the source must be emptied or both destructors would
  // release it.
  other.value = UndefinedValue();
}
BuiltinCall::~BuiltinCall() { RValue_Release(&value); }

double BuiltinCall::Real() const {
  uint32_t k = Kind();
  // NaN compares unequal to everything, so an EXPECT_EQ on a result of the wrong kind fails.
  return (k == KIND_REAL || k == KIND_BOOL) ? value.val : std::nan("");
}

std::string BuiltinCall::Text() const {
  if (Kind() == KIND_STRING) return value.str && value.str->text ? value.str->text : "";
  return "<kind " + std::to_string(Kind()) + ">";
}

bool BuiltinCall::Reported(const std::string& fragment) const {
  for (const std::string& r : reports)
    if (r.find(fragment) != std::string::npos) return true;
  return false;
}

std::string BuiltinCall::Describe() const {
  std::string d = "kind " + std::to_string(Kind());
  if (Kind() == KIND_STRING) d += " \"" + Text() + "\"";
  if (Kind() == KIND_REAL || Kind() == KIND_BOOL) {
    char text[64];
    std::snprintf(text, sizeof text, " %.17g", value.val);
    d += text;
  }
  for (const std::string& e : errors) d += "\n  error: " + e;
  for (const std::string& r : reports) d += "\n  report: " + r;
  return d;
}

namespace {
ErrorReportCapture* g_restingCapture = nullptr;
}

void Harness_SetRestingCapture(ErrorReportCapture* capture) { g_restingCapture = capture; }

void Harness_RegisterBuiltins() {
  int32_t id;
  // string_copy stands for the whole set: a table that lacks it is freed and built afresh, with
  // logging silenced meanwhile.
  if (Builtin_Count() > 0 && Builtin_FindId("string_copy", &id)) return;
  Builtin_FreeTable();
  Run_SetLogSink([](const char*) {});
  Builtin_RegisterAll();
  Run_SetLogSink(nullptr);
}

BuiltinCall call(const char* name, const std::vector<RValue*>& args, CInstance* self, CInstance* other) {
  Harness_RegisterBuiltins();
  BuiltinCall out;
  int32_t id = -1;
  out.found = Builtin_FindId(name, &id) && id >= 0 && id < Builtin_Count();
  if (!out.found) {
    // An unknown name counts as an error, so Quiet() is false and Describe() shows the cause.
    out.errors.push_back(std::string("no builtin named ") + name);
    return out;
  }
  ErrorReportCapture capture;
  Error_SetCapture(&capture);
  VM_CallBuiltin(self, other, out.value, int32_t(args.size()), id, const_cast<RValue**>(args.data()));
  // capture is a local, so it must be uninstalled before this function returns.
  Error_SetCapture(g_restingCapture);
  out.errors = capture.messages;
  out.reports = capture.reports;
  return out;
}

BuiltinCall call(const char* name, std::initializer_list<BuiltinArg> args, CInstance* self, CInstance* other) {
  std::vector<RValue*> pointers;
  // The pointers lead into the list's own elements, which live until the caller's full expression
  // ends.
  for (const BuiltinArg& a : args) pointers.push_back(a.Value());
  return call(name, pointers, self, other);
}

BuiltinCall callReals(const char* name, const std::vector<double>& args, CInstance* self, CInstance* other) {
  std::vector<RValue> values;
  for (double d : args) values.push_back(MakeReal(d));
  std::vector<RValue*> pointers;
  // Pointers are taken only once values is complete, because its growth would move the elements.
  for (RValue& v : values) pointers.push_back(&v);
  return call(name, pointers, self, other);
}

::testing::AssertionResult FloatNear(double actual, double expected, int ulps) {
  float a = float(actual), e = float(expected);
  // Equality also covers equal infinities and +0 against -0; two NaNs count as a match.
  if (a == e || (a != a && e != e)) return ::testing::AssertionSuccess();
  int32_t ia, ie;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ie, &e, 4);
  // Map the sign-magnitude bit patterns onto one ordered integer line.
  int64_t la = ia < 0 ? int64_t(INT32_MIN) - ia : ia;
  // Negative floats count down from zero: the smallest negative one maps to -1 and the smallest
  // positive one to 1, two ulps apart. The 64-bit type keeps the difference from overflowing.
  int64_t le = ie < 0 ? int64_t(INT32_MIN) - ie : ie;
  int64_t distance = la > le ? la - le : le - la;
  if (distance <= ulps) return ::testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text, "%.9g is %lld ulps from %.9g (allowed %d)", actual, (long long)distance, expected,
                ulps);
  return ::testing::AssertionFailure() << text;
}
