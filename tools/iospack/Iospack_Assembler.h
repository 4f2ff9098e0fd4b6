// The assembler of bytecode text: one instruction a line, labels for branch and with targets, and
// names that become the variable and function references the code chunks chain together. The
// README's "Bytecode text" section describes the form.
#pragma once
#include <set>
#include <string>

#include "Iospack_Code.h"

namespace iospack {

struct AssemblyOptions {
  // Variable names that are the runner's built-in variables (x, y, room_speed, ...): their
  // references bind to the built-in variable table instead of a slot.
  std::set<std::string> builtinVariables;
};

// Assembles the text of one code entry and appends the entry to the code: its words, its counts, its
// debug pairs and source text, and every name it uses (a variable gets a slot of its kind the first
// time any entry names it). The code becomes new-format code. Throws std::runtime_error naming the
// line for a malformed line, an unknown mnemonic or label, or an operand out of range. Answers the
// entry's index.
size_t AssembleEntry(Code& code, const std::string& name, const std::string& text, const AssemblyOptions& options = {});

}  // namespace iospack
