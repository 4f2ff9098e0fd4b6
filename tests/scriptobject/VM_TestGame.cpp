// A game whose code is bytecode text (see VM_TestGame.h).
#include "VM_TestGame.h"

#include <cmath>

#include "code/Code_Entry.h"
#include "code/Code_Function.h"
#include "code/Code_Log.h"
#include "object/Object_BuiltInVariables.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "script/Script_Main.h"
#include "scriptobject/VM_Exec.h"
#include "services/Services_Install.h"
#include "support/BuiltinHarness.h"
#include "support/Support_GameData.h"
#include "variable/Variable_BuiltIn.h"

namespace vmtest {

// Sets up process-wide state that the destructor puts back, so only one TestGame should be alive
// at a time: a second one would take over the error capture, and whichever goes first would switch
// it off for both.
TestGame::TestGame() : game(testsupport::MinimalGame(15)) {
  Code_SetCompiledCodeMode(false);  // its code entries carry bytecode
  Services_Install();
  Harness_RegisterBuiltins();
  // The table outlives a single TestGame, so later tests in the same process find it filled.
  if (Variable_BuiltIn_Count() == 0) Variable_BuiltIn_Init();
  // Entry hands these options to the assembler, so the names have to be in place before any code
  // is added.
  for (int32_t i = 0; i < Variable_BuiltIn_Count(); ++i)
    if (const char* name = Variable_BuiltIn_Name(i)) options.builtinVariables.insert(name);
  Error_SetCapture(&capture_);
  Run_SetLogSink([](const char*) {});
}

TestGame::~TestGame() {
  if (loaded_) {
    Script_Free();
    Run_ReleaseGameData();
  }
  // A step budget set by one test must not limit the next.
  VM_SetStepBudget(0);
  Run_SetLogSink(nullptr);
  Error_SetCapture(nullptr);
  Code_SetCompiledCodeMode(true);
}

// Has to come before Load, which builds the file from the entries gathered so far.
int32_t TestGame::Entry(const std::string& name, const std::string& text) {
  return int32_t(iospack::AssembleEntry(game.code, name, text, options));
}

// The entry must have been added already; otherwise Index answers -1 and that is stored as the
// script's code.
void TestGame::Script(const std::string& name, const std::string& entry) {
  game.scripts.push_back(iospack::Script{name, Index(entry)});
}

int32_t TestGame::Index(const std::string& entry) const {
  for (size_t i = 0; i < game.code.entries.size(); ++i)
    if (game.code.entries[i].name == entry) return int32_t(i);
  return -1;
}

bool TestGame::Load() {
  Code_SetBuiltinRegistration(nullptr);  // the builtins are registered already
  const bool ok = testsupport::LoadGameBytes(iospack::BuildGame(game)) && Script_Prepare();
  // Set even after a failure, so that the destructor also releases what a partial load left
  // behind.
  loaded_ = true;
  return ok && capture_.reports.empty();
}

RValue TestGame::Run(const std::string& entry, CInstance* self, const std::vector<RValue>& args) {
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  // An entry that leaves nothing is thus answered as undefined.
  result.kind = KIND_UNDEFINED;
  CCode code(Index(entry), 0);
  std::vector<RValue> values(args);
  VM_ExecuteCode(&code, self, self, &result, nullptr, int32_t(values.size()), values.data(), nullptr);
  return result;
}

double TestGame::Real(const std::string& entry, CInstance* self, const std::vector<RValue>& args) {
  RValue v = Run(entry, self, args);
  const uint32_t kind = v.Kind();
  double d = NAN;
  if (kind == KIND_REAL || kind == KIND_BOOL) d = v.val;
  if (kind == KIND_INT32) d = v.v32;
  if (kind == KIND_INT64) d = double(v.v64);
  RValue_Free(&v);
  return d;
}

void TestGame::ClearErrors() {
  // Detached while the struct is replaced, then attached again to the same member.
  Error_SetCapture(nullptr);
  capture_ = ErrorReportCapture{};
  Error_SetCapture(&capture_);
}

RValue Real(double d) { return RValue_MakeReal(d); }

RValue Text(const char* text) {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = KIND_UNDEFINED;
  RValue_SetString(&v, text);
  return v;
}

std::string TextOf(const RValue& v) {
  if (v.Kind() != KIND_STRING) return "";
  const char* t = RValue_StringText(&v);
  return t ? t : "";
}

}  // namespace vmtest
