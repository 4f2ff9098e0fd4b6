// The bytecode text assembler (see Iospack_Assembler.h and the README).
#include "Iospack_Assembler.h"

#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace iospack {
namespace {

// Instruction word fields.
constexpr uint32_t kOperandFlag = 0x40000000u;
// Packs one instruction word: opcode from bit 24, second type in bits 20-23, first type in bits
// 16-19, and 16 low bits whose use depends on the instruction. For example add.i.v is Word(12, 2,
// 5, 0) = 0x0C520000. The types and the low half are masked, so a negative immediate can't spill
// into the fields above it.
uint32_t Word(uint32_t op, uint32_t t1, uint32_t t2, uint32_t low16) {
  return (op << 24) | ((t2 & 0xF) << 20) | ((t1 & 0xF) << 16) | (low16 & 0xFFFF);
}

// Type suffixes and their four-bit codes. Instruction compares against these numbers directly (5
// for v, 6 for s, 15 for e), so a change here has to be made there too.
const std::map<std::string, uint32_t>& Types() {
  static const std::map<std::string, uint32_t> kTypes = {
      {"d", 0}, {"f", 1}, {"i", 2}, {"l", 3}, {"b", 4}, {"v", 5}, {"s", 6}, {"ds", 7}, {"del", 8}, {"u", 9}, {"e", 15},
  };
  return kTypes;
}

// Mnemonics before the first dot, mapped to the numbers that Instruction switches on. They all fit
// in five bits, which keeps them clear of kOperandFlag at bit 30. The number for break is only a
// case label: its word is built with another top byte.
const std::map<std::string, uint32_t>& Opcodes() {
  static const std::map<std::string, uint32_t> kOps = {
      {"push", 0}, {"pushloc", 1}, {"pushglb", 2}, {"pushbltn", 3}, {"pushi", 4}, {"pop", 5},      {"dup", 6},
      {"conv", 7}, {"mul", 8},     {"div", 9},     {"rem", 10},     {"mod", 11},  {"add", 12},     {"sub", 13},
      {"and", 14}, {"or", 15},     {"xor", 16},    {"neg", 17},     {"not", 18},  {"shl", 19},     {"shr", 20},
      {"set", 21}, {"b", 22},      {"bt", 23},     {"bf", 24},      {"call", 25}, {"pushenv", 26}, {"popenv", 27},
      {"ret", 28}, {"exit", 29},   {"popz", 30},   {"break", 31},
  };
  return kOps;
}

// Names accepted before the dot of a variable reference. A scope that isn't listed here is read as
// a number by Reference.
const std::map<std::string, int32_t>& Scopes() {
  static const std::map<std::string, int32_t> kScopes = {
      {"self", TARGET_SELF},         {"other", TARGET_OTHER},
      {"all", TARGET_ALL},           {"noone", TARGET_NOONE},
      {"global", TARGET_GLOBAL},     {"builtin", TARGET_BUILTIN},
      {"local", TARGET_LOCAL},       {"localself", TARGET_LOCAL_OR_SELF},
      {"member", TARGET_MEMBER},     {"key", TARGET_MEMBER_BY_KEY},
      {"chain", TARGET_SCOPE_CHAIN}, {"enclosing", TARGET_ENCLOSING_LOCALS},
      {"captured", TARGET_CAPTURED}, {"unset", TARGET_UNSET},
  };
  return kScopes;
}

// Kinds for the set instruction, stored in bits 8-15 of its word; a plain number is accepted in
// place of a name.
const std::map<std::string, uint32_t>& Comparisons() {
  static const std::map<std::string, uint32_t> kKinds = {
      {"lt", 1}, {"le", 2}, {"eq", 3}, {"ne", 4}, {"ge", 5}, {"gt", 6},
  };
  return kKinds;
}

// Splits a line into words; a double-quoted text (with \" \\ \n \r \t) is one word, kept with its
// quotes; a ';' outside quotes starts a comment.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::string current;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size()) {
        // The escape is decoded here, so an escaped quote enters the word as a plain quote without
        // ending the text. Any other escaped character stands for itself, which covers the
        // backslash.
        const char e = line[++i];
        current += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
      } else if (c == '"') {
        current += c;
        quoted = false;
      } else {
        current += c;
      }
      continue;
    }
    if (c == ';') break;
    if (c == '"') {
      quoted = true;
      current += c;
      continue;
    }
    // The carriage return counts as a blank, so lines ending in CR LF give the same words as lines
    // ending in LF.
    if (c == ' ' || c == '\t' || c == '\r') {
      // Runs of blanks give no empty words, so later code may look at the first character of a
      // word unchecked. An empty text still counts as a word because its two quotes are kept.
      if (!current.empty()) words.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  if (quoted) throw std::runtime_error("a text without its closing quote");
  if (!current.empty()) words.push_back(current);
  return words;
}

// Reads a whole word as a signed 64-bit number. Base 0 lets the prefix choose: 0x10 is 16 and 010
// is 8. Trailing characters and values outside the 64-bit range are refused.
int64_t Integer(const std::string& text) {
  size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(text, &used, 0);
  } catch (const std::exception&) {
    // The exceptions of std::stoll are logic errors, which AssembleEntry doesn't catch. Rethrowing
    // as runtime_error is what gets the entry name and line number added to the message.
    throw std::runtime_error("'" + text + "' is not a number");
  }
  if (used != text.size()) throw std::runtime_error("'" + text + "' is not a number");
  return v;
}

// The floating-point counterpart of Integer, with the same demand that the whole word is used and
// the same change of exception type.
double Real(const std::string& text) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    throw std::runtime_error("'" + text + "' is not a number");
  }
  if (used != text.size()) throw std::runtime_error("'" + text + "' is not a number");
  return v;
}

// Assembles one entry in two passes: Line emits words and notes each label use as a fixup, then
// Finish patches them once every label is known. Labels belong to this object, so they can't be
// reached from another entry, while variables, functions and strings go into the shared Code. The
// code and the options are held by reference and must outlive the object.
class Assembler {
 public:
  Assembler(Code& code, size_t entry, const AssemblyOptions& options) : code_(code), entry_(entry), options_(options) {}

  void Line(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    const std::string raw = first == std::string::npos ? std::string() : text.substr(first);
    // Both source forms are recognised before Split runs, because their text may hold semicolons
    // and quotes that Split would treat as a comment or a quoted word.
    if (raw.rfind("#line ", 0) == 0) {
      // A directive counts only after a line feed that is not the text's first byte.
      std::string& source = code_.entries[entry_].source;
      if (source.empty()) source = code_.entries[entry_].name;
      source += "\n" + raw + "\n";
      return;
    }
    if (raw.rfind(".src ", 0) == 0) {
      // A source line: the next instruction's offset maps to its position.
      CodeEntry& e = code_.entries[entry_];
      // The offset is taken before the text is appended, so it points at the start of this source
      // line. With several .src lines in a row only the last one's offset is kept for the next
      // instruction.
      pendingSource_ = int64_t(e.source.size());
      e.source += raw.substr(5) + "\r\n";
      return;
    }
    std::vector<std::string> w = Split(raw);
    if (w.empty()) return;
    if (w[0] == ".word") {
      // Raw words, written as they are (damaged code for tests).
      for (size_t i = 1; i < w.size(); ++i) Emit(uint32_t(Integer(w[i])));
      return;
    }
    // A label has to stand alone on its line. It marks the index of the next word to be emitted,
    // so a label after the last instruction is valid and equals the word count.
    if (w.size() == 1 && w[0].back() == ':') {
      const std::string label = w[0].substr(0, w[0].size() - 1);
      if (!labels_.emplace(label, Words().size()).second) throw std::runtime_error("label " + label + " twice");
      return;
    }
    Instruction(w);
  }

  // Call once, after the last line. Errors carry the line stored in the fixup, since line_ has
  // moved to the end of the text by then.
  void Finish() {
    for (const Fixup& f : fixups_) {
      auto it = labels_.find(f.label);
      if (it == labels_.end()) throw std::runtime_error("line " + std::to_string(f.line) + ": no label " + f.label);
      if (f.offset) {
        // Labels are word indexes and a word is four bytes: a label at word 12 gives 48.
        Words()[f.word] = uint32_t(it->second * 4);
        continue;
      }
      // Distances count words from the branch word itself, not from the one after it. A b at word
      // 10 to a label at word 7 has distance -3, stored in 23 bits as 0x7FFFFD, giving 0x167FFFFD.
      // The mask keeps the opcode and bit 23 and replaces everything below, type bits included.
      const int64_t distance = int64_t(it->second) - int64_t(f.word);
      Words()[f.word] = (Words()[f.word] & 0xFF800000u) | (uint32_t(distance) & 0x007FFFFFu);
    }
  }

  // Set by the caller before each call of Line, counting from 1; Branch and the push of a label
  // copy it into their fixups.
  int32_t line_ = 0;

 private:
  struct Fixup {
    size_t word;
    std::string label;
    int32_t line;
    bool offset = false;  // the word becomes the label's byte offset (else a branch distance)
  };

  // Looked up through the index each time rather than kept as a reference, which would depend on
  // the list of entries not moving.
  std::vector<uint32_t>& Words() { return code_.entries[entry_].words; }

  uint32_t Type(const std::string& name) {
    auto it = Types().find(name);
    if (it == Types().end()) throw std::runtime_error("unknown type ." + name);
    return it->second;
  }

  // `n` counts the instruction word itself, so an instruction with one operand passes 2.
  void Need(const std::vector<std::string>& w, size_t n) {
    if (w.size() != n) throw std::runtime_error(w[0] + " takes " + std::to_string(n - 1) + " operand(s)");
  }

  // Emits a word (and its operand words); notes the debug pair of a pending source line.
  size_t Emit(uint32_t word, std::initializer_list<uint32_t> operand = {}) {
    // The flag marks a word that is followed by operand words: push.i 5 becomes 0x40020000, 5.
    if (operand.size()) word |= kOperandFlag;
    const size_t at = Words().size();
    // Only the first word after a .src line gets a pair: its byte offset in the code, then the
    // offset in the source text. The returned index is that of the instruction word, so an operand
    // lies at the index plus one.
    if (pendingSource_ >= 0) {
      code_.entries[entry_].debugPairs.push_back(uint32_t(at * 4));
      code_.entries[entry_].debugPairs.push_back(uint32_t(pendingSource_));
      pendingSource_ = -1;
    }
    Words().push_back(word);
    for (uint32_t o : operand) Words().push_back(o);
    return at;
  }

  // Labels behind and ahead are treated alike: the word goes out with distance 0 and Finish fills
  // it in.
  void Branch(uint32_t word, const std::string& label) {
    const size_t at = Emit(word);
    fixups_.push_back({at, label, line_});
  }

  // The variable record of a name in a slot space (TARGET_SELF for instance variables, TARGET_GLOBAL,
  // TARGET_LOCAL, TARGET_BUILTIN).
  VariableName& Variable(const std::string& name, int32_t space) {
    // Name and space together identify a variable, so global.x and self.x are two records with
    // separate ids. Callers use the returned reference at once, before another new name is
    // appended to the list.
    for (VariableName& v : code_.variables)
      if (v.name == name && v.scope == space) return v;
    VariableName v;
    v.name = name;
    v.scope = space;
    if (space == TARGET_BUILTIN) {
      // Built-in variables share this one id; the other spaces number theirs from counters in
      // Code, in order of first use.
      v.id = TARGET_BUILTIN;
    } else if (space == TARGET_GLOBAL) {
      v.id = code_.globalCount++;
    } else if (space == TARGET_LOCAL) {
      v.id = code_.localCount++;
      // Local slots are numbered across the whole Code, not per entry, so a new local raises the
      // count of every entry, including those assembled earlier.
      for (CodeEntry& e : code_.entries) e.locals = uint16_t(code_.localCount);
    } else {
      v.id = code_.instanceCount++;
    }
    code_.variables.push_back(v);
    return code_.variables.back();
  }

  // A listed built-in name wins over whatever scope was written. Scopes such as other, member or a
  // scope taken from the stack fall through to the instance variables.
  int32_t SpaceOf(const std::string& name, int32_t scope) {
    if (options_.builtinVariables.count(name)) return TARGET_BUILTIN;
    if (scope == TARGET_GLOBAL) return TARGET_GLOBAL;
    if (scope == TARGET_LOCAL || scope == TARGET_LOCAL_OR_SELF || scope == TARGET_ENCLOSING_LOCALS) return TARGET_LOCAL;
    return TARGET_SELF;
  }

  // Emits an instruction whose operand is a variable reference "SCOPE.NAME" or "SCOPE.NAME[]";
  // NAME "#n" writes the id n itself, SCOPE "stack" takes the scope from the stack.
  void Reference(uint32_t word, const std::string& ref, int32_t forcedSpace) {
    // The first dot ends the scope, so the name itself may hold further dots.
    const size_t dot = ref.find('.');
    if (dot == std::string::npos) throw std::runtime_error("a variable reference is SCOPE.NAME: " + ref);
    const std::string scopeText = ref.substr(0, dot);
    std::string name = ref.substr(dot + 1);
    bool index = false;
    if (name.size() > 2 && name.compare(name.size() - 2, 2, "[]") == 0) {
      index = true;
      name.resize(name.size() - 2);
    }
    // Bit 31 is set for a reference without [] and bit 29 when the scope sits in the instruction
    // word. So self.x gives 0xA0000000, self.x[] 0x20000000, stack.x 0x80000000 and stack.x[] 0.
    uint32_t operand = index ? 0 : 0x80000000u;
    int32_t scope = 0;
    if (scopeText != "stack") {
      auto it = Scopes().find(scopeText);
      scope = it != Scopes().end() ? it->second : int32_t(Integer(scopeText));
      if (scope < -32768 || scope > 32767) throw std::runtime_error("scope " + scopeText + " out of range");
      operand |= 0x20000000u;
      // The scope takes the whole low half of the word as a signed 16-bit value, hence the range
      // check above.
      word = (word & 0xFFFF0000u) | (uint32_t(scope) & 0xFFFF);
    }
    if (name.empty()) throw std::runtime_error("a variable reference without a name: " + ref);
    if (name[0] == '#') {
      // A numeric id goes straight into the low 28 bits: self.#5 gives 0xA0000005. No variable
      // record is made and no use is noted.
      operand |= uint32_t(Integer(name.substr(1))) & 0x0FFFFFFFu;
      Emit(word, {operand});
      return;
    }
    // A `forcedSpace` of 0 leaves the choice to SpaceOf.
    const int32_t space = forcedSpace ? forcedSpace : SpaceOf(name, scope);
    const size_t at = Emit(word, {operand});
    // For a named variable the id bits stay 0 in the operand; the use list records the entry and
    // the index of the instruction word, not of the operand.
    Variable(name, space).uses.push_back(CodeUse{uint32_t(entry_), uint32_t(at)});
    if (space == TARGET_LOCAL) NoteLocal(name);
  }

  // Lists each local once, with its slot, under the name of the entry that uses it. Records are
  // found by name, so entries with equal names share one.
  void NoteLocal(const std::string& name) {
    const std::string& codeName = code_.entries[entry_].name;
    CodeLocals* locals = nullptr;
    for (CodeLocals& c : code_.codeLocals)
      if (c.codeName == codeName) locals = &c;
    if (!locals) {
      code_.codeLocals.push_back(CodeLocals{codeName, {}});
      locals = &code_.codeLocals.back();
    }
    const int32_t slot = Variable(name, TARGET_LOCAL).id;
    for (auto& [i, n] : locals->locals)
      if (n == name) return;
    locals->locals.emplace_back(slot, name);
  }

  void Instruction(const std::vector<std::string>& w) {
    std::vector<std::string> parts;
    {
      std::stringstream ss(w[0]);
      std::string p;
      while (std::getline(ss, p, '.')) parts.push_back(p);
    }
    auto op = Opcodes().find(parts[0]);
    if (op == Opcodes().end()) throw std::runtime_error("unknown instruction " + w[0]);
    const uint32_t opcode = op->second;
    // A missing suffix counts as type 0, so a plain push takes a double.
    uint32_t t1 = parts.size() > 1 ? Type(parts[1]) : 0;
    uint32_t t2 = parts.size() > 2 ? Type(parts[2]) : 0;
    uint32_t mode = 0;
    std::vector<std::string> args(w.begin() + 1, w.end());
    // "mode=N" sets bits 8-15 on any instruction.
    for (auto it = args.begin(); it != args.end();) {
      // These words are removed before the operands are counted, so Need doesn't see them. A
      // quoted text starting with mode= is left alone, since its word begins with the quote.
      if (it->rfind("mode=", 0) == 0) {
        mode = uint32_t(Integer(it->substr(5))) & 0xFF;
        it = args.erase(it);
      } else {
        ++it;
      }
    }
    std::vector<std::string> full{w[0]};
    full.insert(full.end(), args.begin(), args.end());
    const uint32_t base = Word(opcode, t1, t2, mode << 8);
    switch (opcode) {
      case 0: {  // push
        if (t1 == 5) {
          Need(full, 2);
          Reference(base, args[0], 0);
        } else if (t1 == 0 || t1 == 3) {
          Need(full, 2);
          double d = 0;
          int64_t l = 0;
          uint64_t bits = 0;
          if (t1 == 0) {
            d = Real(args[0]);
            std::memcpy(&bits, &d, 8);
          } else {
            l = Integer(args[0]);
            std::memcpy(&bits, &l, 8);
          }
          // The low half comes first: push.d 1.0 becomes 0x40000000, 0x00000000, 0x3FF00000.
          Emit(base, {uint32_t(bits), uint32_t(bits >> 32)});
        } else if (t1 == 1) {
          Need(full, 2);
          const float f = float(Real(args[0]));
          uint32_t bits;
          std::memcpy(&bits, &f, 4);
          Emit(base, {bits});
        } else if ((t1 == 2 || t1 == 4) && args.size() == 1 && args[0].size() > 1 && args[0][0] == '@') {
          // The byte offset of a label (a try handler's catch or finally position).
          const size_t at = Emit(base, {0});
          // The fixup names the operand word, one after the instruction, which Finish replaces
          // whole.
          fixups_.push_back({at + 1, args[0].substr(1), line_, true});
        } else if (t1 == 2 || t1 == 4) {
          Need(full, 2);
          Emit(base, {uint32_t(Integer(args[0]))});
        } else if (t1 == 6) {
          Need(full, 2);
          if (args[0].size() < 2 || args[0].front() != '"' || args[0].back() != '"')
            throw std::runtime_error("push.s takes a quoted text");
          const std::string text = args[0].substr(1, args[0].size() - 2);
          size_t index = 0;
          while (index < code_.strings.size() && code_.strings[index] != text) ++index;
          if (index == code_.strings.size()) code_.strings.push_back(text);
          Emit(base, {uint32_t(index)});
        } else if (t1 == 15) {
          Need(full, 2);
          // This type carries its value in the low 16 bits and has no operand word: push.e -1 is
          // 0x000FFFFF.
          Emit((base & 0xFFFF0000u) | (uint32_t(Integer(args[0])) & 0xFFFF));
        } else {
          Need(full, 2);
          Emit(base, {uint32_t(Integer(args[0]))});
        }
        return;
      }
      case 1:
      case 2:
      case 3: {
        Need(full, 2);
        // The mnemonic decides the space, so pushloc makes a local even of a name listed as
        // built-in. The first type is always v here, whatever suffix was written.
        const int32_t space = opcode == 1 ? TARGET_LOCAL : opcode == 2 ? TARGET_GLOBAL : TARGET_BUILTIN;
        const uint32_t word = Word(opcode, 5, t2, mode << 8);
        Reference(word, std::string(opcode == 1 ? "local." : opcode == 2 ? "global." : "builtin.") + args[0], space);
        return;
      }
      case 4:
        Need(full, 2);
        Emit((base & 0xFFFF0000u) | (uint32_t(Integer(args[0])) & 0xFFFF));
        return;
      case 5:  // pop
        if (t1 == 15) {
          Need(full, 3);
          // The first operand goes to the low byte and the second to bits 8-15: pop.e.v 5 1 is
          // 0x055F0105.
          Emit((base & 0xFFFF0000u) | (uint32_t(Integer(args[1])) & 0xFF) << 8 | (uint32_t(Integer(args[0])) & 0xFF));
        } else {
          Need(full, 2);
          Reference(base, args[0], 0);
        }
        return;
      case 6:  // dup: N | pick N | swap TOP BELOW
        if (!args.empty() && args[0] == "pick") {
          Need(full, 3);
          Emit((base & 0xFFFF0000u) | 0x8000u | (uint32_t(Integer(args[1])) & 0xFF));
        } else if (!args.empty() && args[0] == "swap") {
          Need(full, 4);
          // Each count has four bits: dup.v swap 1 2 is 0x06050112.
          Emit((base & 0xFFFF0000u) | 0x100u | (uint32_t(Integer(args[1])) & 0xF) << 4 |
               (uint32_t(Integer(args[2])) & 0xF));
        } else {
          Need(full, 2);
          Emit(base | (uint32_t(Integer(args[0])) & 0xFF));
        }
        return;
      case 21: {  // set.T1.T2 KIND
        Need(full, 2);
        auto it = Comparisons().find(args[0]);
        const uint32_t kind = it != Comparisons().end() ? it->second : uint32_t(Integer(args[0]));
        // Only bits 8-15 are replaced: set.i.i lt is 0x15220100.
        Emit((base & 0xFFFF00FFu) | (kind & 0xFF) << 8);
        return;
      }
      case 22:
      case 23:
      case 24:
        Need(full, 2);
        Branch(base, args[0]);
        return;
      case 25: {  // call.i NAME ARGC | call.v ARGC
        // The v form has no name and so no operand word; call.v 2 is 0x19050002.
        if (t1 == 5) {
          Need(full, 2);
          Emit(Word(25, 5, 0, uint32_t(Integer(args[0]))));
          return;
        }
        Need(full, 3);
        const uint32_t word = Word(25, 2, 0, uint32_t(Integer(args[1])));
        // A number after # is written as the function operand itself, without a function record.
        if (args[0][0] == '#') {
          Emit(word, {uint32_t(Integer(args[0].substr(1)))});
          return;
        }
        // The operand stays 0 and the use is listed under the function's name, as for variables:
        // call.i foo 2 emits 0x59020002, 0. The record is created at the first use.
        const size_t at = Emit(word, {0});
        FunctionName* f = nullptr;
        for (FunctionName& n : code_.functions)
          if (n.name == args[0]) f = &n;
        if (!f) {
          code_.functions.push_back(FunctionName{args[0], {}});
          f = &code_.functions.back();
        }
        f->uses.push_back(CodeUse{uint32_t(entry_), uint32_t(at)});
        return;
      }
      case 26:  // pushenv LABEL | pushenv.obj LABEL
        Need(full, 2);
        Branch(parts.size() > 1 && parts[1] == "obj" ? (Word(26, 0, 0, 0) | 0x00800000u) : Word(26, 0, 0, 0), args[0]);
        return;
      case 27:  // popenv LABEL | popenv break
        Need(full, 2);
        // The word break is tested before labels, so popenv can't target a label of that name.
        // This form needs no fixup: its word is 0x1BF00000.
        if (args[0] == "break")
          Emit(Word(27, 0, 15, 0) | 0x00F00000u);
        else
          Branch(Word(27, 0, 0, 0), args[0]);
        return;
      case 31:  // break.T IMMEDIATE: a word with the top byte 0xFF
        Need(full, 2);
        // The top byte already has the bit of kOperandFlag set although no operand word follows:
        // break.e -1 is 0xFF0FFFFF.
        Emit(0xFF000000u | (t1 & 0xF) << 16 | (uint32_t(Integer(args[0])) & 0xFFFF));
        return;
      default:  // operators, ret, exit, popz, conv, neg, not
        Need(full, 1);
        Emit(base);
        return;
    }
  }

  Code& code_;
  size_t entry_;
  const AssemblyOptions& options_;
  std::map<std::string, size_t> labels_;
  std::vector<Fixup> fixups_;
  int64_t pendingSource_ = -1;
};

}  // namespace

// Appends a new entry to `code` and returns its index. Ids, strings and functions from earlier
// calls are reused, so entries that refer to each other's names must go into the same Code. A
// runtime_error carries the entry name and line; what was added up to then stays in `code`.
size_t AssembleEntry(Code& code, const std::string& name, const std::string& text, const AssemblyOptions& options) {
  code.newFormat = true;
  CodeEntry entry;
  entry.name = name;
  // Starts from the locals known so far; Variable raises it along with all the others when a new
  // one appears.
  entry.locals = uint16_t(code.localCount);
  code.entries.push_back(entry);
  const size_t index = code.entries.size() - 1;
  Assembler a(code, index, options);
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    ++a.line_;
    try {
      a.Line(line);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(name + " line " + std::to_string(a.line_) + ": " + e.what());
    }
  }
  try {
    a.Finish();
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(name + ": " + e.what());
  }
  return index;
}

}  // namespace iospack
