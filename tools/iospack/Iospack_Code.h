// The code chunks: code entries ("CODE"), variable references ("VARI") and function references
// ("FUNC"), in the old format (format version up to 14) or the new one (above 14).
//
// A compiled game's code entries carry only their names (no instructions): entry i is the code
// table's entry i. Entries with instructions serve the bytecode tests; the references of a
// variable or function name are chained through the operand words of its instructions.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Iospack_Writer.h"

namespace iospack {

struct CodeEntry {
  std::string name;
  std::vector<uint32_t> words;       // instruction words, each followed by its operand words
  uint16_t locals = 0;               // new format: low half of the third word
  uint16_t arguments = 0;            // new format: high half
  uint32_t notWalked = 0;            // new format: the fifth word (non-zero: instructions not walked)
  std::vector<uint32_t> debugPairs;  // {code offset, source position} pairs for the debug file
  std::string source;                // the generated source text the positions index
};

// One reference to a name: the instruction word (by index in its entry's words); the operand word
// that follows it is patched with the name's id at load.
struct CodeUse {
  uint32_t entry = 0;
  uint32_t word = 0;
};

struct VariableName {
  std::string name;
  int32_t scope = TARGET_SELF;  // new format: TARGET_SELF (instance), TARGET_GLOBAL, TARGET_BUILTIN, ...
  int32_t id = 0;               // new format: the slot number (TARGET_BUILTIN marks a built-in)
  std::vector<CodeUse> uses;
};

struct FunctionName {
  std::string name;
  std::vector<CodeUse> uses;
};

// The local variables of one code entry (new function chunk format).
struct CodeLocals {
  std::string codeName;
  std::vector<std::pair<int32_t, std::string>> locals;  // index, name
};

struct Code {
  bool newFormat = false;
  std::vector<CodeEntry> entries;
  int32_t globalCount = 0;    // new variable chunk header
  int32_t instanceCount = 0;  // 0 reads as 2
  int32_t localCount = 0;
  std::vector<VariableName> variables;
  std::vector<FunctionName> functions;
  std::vector<CodeLocals> codeLocals;
  // The string constants of the bytecode: a Push of text i reads entry i of the string pool, so
  // these texts open the pool in this order.
  std::vector<std::string> strings;
};

// Where the code chunk put the instructions, for the reference chains of VARI and FUNC.
struct CodeLayout {
  Label chunkStart = kNoLabel;
  std::vector<size_t> instructions;  // blob position of each entry's first instruction word
};

CodeLayout WriteCode(DataFile& file, const Code& code);
void WriteVariables(DataFile& file, const Code& code, const CodeLayout& layout);
void WriteFunctions(DataFile& file, const Code& code, const CodeLayout& layout);

struct DebugFile;
// The debug side file's debug information for the code: per code entry in order, a count n, n words
// of debug pairs, the source text's length and the text with its terminator, padded to 4 bytes.
void AddCodeDebugInfo(DebugFile& debug, const Code& code);

}  // namespace iospack
