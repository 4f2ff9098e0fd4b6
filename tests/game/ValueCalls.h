// Builtins and game scripts called with values of any kind (texts, arrays), as game code calls them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameHarness.h"
#include "code/Code_Function.h"
#include "facade/Game_Facade.h"

namespace gametest {

inline std::vector<RValue*> Pointers(std::vector<pvl::Value>& args) {
  std::vector<RValue*> pointers;
  for (pvl::Value& a : args) pointers.push_back(&a.Raw());
  return pointers;
}

// A builtin by name with self and other the instance given.
inline pvl::Value CallBuiltin(CInstance* self, const char* name, std::vector<pvl::Value> args) {
  int32_t id = -1;
  EXPECT_TRUE(Builtin_FindId(name, &id)) << name;
  std::vector<RValue*> pointers = Pointers(args);
  pvl::Value result;
  if (id >= 0) VM_CallBuiltin(self, self, result.Raw(), int32_t(pointers.size()), id, pointers.data());
  return result;
}

// A script of the game with self and other the instance given.
inline pvl::Value CallScript(GameHarness::Script script, CInstance* self, std::vector<pvl::Value> args) {
  std::vector<RValue*> pointers = Pointers(args);
  pvl::Value result;
  script(self, self, result.Raw(), int32_t(pointers.size()), pointers.data());
  return result;
}

}  // namespace gametest
