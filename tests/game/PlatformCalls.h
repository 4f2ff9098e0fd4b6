// Platform services seen from a test: what the console trophy and the achievement services were
// asked, a builtin answered by a recording stand-in, and os_type answering another platform's code.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/RValue.h"
#include "code/Code_Function.h"
#include "object/Object_BuiltInVariables.h"

namespace gametest {

// What the platform services were asked, in order: the console trophy and the achievement service.
inline std::vector<std::string> g_platformCalls;

inline std::string ArgText(const RValue& v) {
  if (v.Kind() == KIND_STRING) return RValue_StringText(&v);
  std::ostringstream s;
  s << RValue_ToReal(const_cast<RValue*>(&v));
  return s.str();
}
inline void RecordTrophy(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  g_platformCalls.push_back("psn_unlock_trophy " + ArgText(args[0]) + " " + ArgText(args[1]));
  RValue_SetReal(&result, -1);
}
// An achievement service that is up, has the statistics and has not set the achievement yet.
inline void ServiceUp(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { RValue_SetReal(&result, 1); }
inline void RecordGet(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  g_platformCalls.push_back("steam_get_achievement " + ArgText(args[0]));
  RValue_SetReal(&result, 0);
}
inline void RecordSet(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  g_platformCalls.push_back("steam_set_achievement " + ArgText(args[0]));
  RValue_SetReal(&result, 1);
}

// A builtin answered by another function while this lives.
class ReplacedBuiltin {
 public:
  ReplacedBuiltin(const char* name, BuiltinFn function) : name_(name) {
    int32_t id = -1, argCount = 0, flag = 0;
    const char* found = nullptr;
    if (!Builtin_FindId(name, &id)) ADD_FAILURE() << "no builtin " << name;
    Builtin_GetInfo(id, &found, &old_, &argCount, &flag);
    Builtin_Replace(name, function);
  }
  ~ReplacedBuiltin() { Builtin_Replace(name_, old_); }

 private:
  const char* name_;
  BuiltinFn old_ = nullptr;
};

// os_type answers another platform's code while this lives, as a port of the runner to that
// platform would answer it.
class PlatformCode {
 public:
  explicit PlatformCode(double code) {
    entry_ = const_cast<BuiltinVariable*>(Variable_BuiltIn_Entry(Variable_BuiltIn_Find("os_type")));
    old_ = entry_->getter;
    code_ = code;
    entry_->getter = [](CInstance*, int32_t, RValue* out) {
      RValue_SetReal(out, code_);
      return true;
    };
  }
  ~PlatformCode() { entry_->getter = old_; }

 private:
  static inline double code_ = 1;
  BuiltinVariable* entry_;
  BuiltinVariableGetter old_;
};

}  // namespace gametest
