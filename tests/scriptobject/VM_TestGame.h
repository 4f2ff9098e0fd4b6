// A game whose code is bytecode text: the entries are assembled with the authoring library, the
// file is built and loaded the way start-up loads it (first pass, chunk walk, scripts prepared), and
// entries run through the interpreter with the runtime errors captured.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Iospack_Assembler.h"
#include "Iospack_Game.h"
#include "base/RValue.h"
#include "code/Code_Error.h"

class CInstance;

namespace vmtest {

class TestGame {
 public:
  TestGame();
  ~TestGame();
  TestGame(const TestGame&) = delete;
  TestGame& operator=(const TestGame&) = delete;

  // Adds an entry of bytecode text; answers its code index.
  int32_t Entry(const std::string& name, const std::string& text);
  // Adds a script whose body is the named entry (in order: script n is the n-th added).
  void Script(const std::string& name, const std::string& entry);
  // Builds and loads the game; false (with the load errors in Errors()) when the load failed.
  bool Load();
  // Runs an entry with self and other, and real or text arguments; answers what it left.
  RValue Run(const std::string& entry, CInstance* self = nullptr, const std::vector<RValue>& args = {});
  // The same as a real (NaN when the result is no number).
  double Real(const std::string& entry, CInstance* self = nullptr, const std::vector<RValue>& args = {});

  int32_t Index(const std::string& entry) const;
  const ErrorReportCapture& Capture() const { return capture_; }
  // The runtime error messages so far (VM_Error and VM_RuntimeError), and the load reports.
  const std::vector<std::string>& Messages() const { return capture_.messages; }
  const std::vector<std::string>& Reports() const { return capture_.reports; }
  void ClearErrors();

  iospack::Game game;
  iospack::AssemblyOptions options;

 private:
  ErrorReportCapture capture_;
  bool loaded_ = false;
};

// A real value and a string value for argument lists.
RValue Real(double d);
RValue Text(const char* text);
// The text of a string value ("" for other kinds).
std::string TextOf(const RValue& v);

}  // namespace vmtest
