// Every room of the room order is reached from the first room through the game's own room changes.
//
// The room-change graph is read from the game itself: the room order, each room's placed instances
// and the objects' parents and persistence from the game data the build packed, and from the game's
// code in game/ every room change (room_goto, room_goto_next, room_goto_previous and the room
// actions), every instance creation and every call from one function to another. From a room the
// graph follows the room changes of
// - the room's creation code and its instances' creation code;
// - every object the room holds: the instances it places, the objects that the room's code creates
//   and, in turn, those that the code of the objects held creates (an object's code is its own and
//   its ancestors' events, with every function they call);
// - every persistent object made in a room reached before, for the changes whose target does not
//   depend on the room it leaves (next, previous and restart go with the room that makes the object).
// A change counts whatever condition it waits for: the flow tests and play-throughs play those. Next
// and previous follow the room order. A target held in a variable or a parameter takes every value
// the code gives it: the constants and numbers assigned to that global anywhere, to that instance
// variable in the same source file or through another instance, or passed for that parameter; what
// the graph cannot read is printed. A room change that no object's or room's code reaches, or that
// stands outside a function the graph reads (a macro, a lambda kept in a variable), fails the test,
// so that no change of the game escapes the graph. With QUORRIN_ROOM_GRAPH set in the environment
// the test prints every room reached with the rooms, and the code of theirs, that lead to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameHarness.h"
#include "object/Object_Class.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"

namespace {

using gametest::GameHarness;
using Tokens = std::vector<std::string>;

// ---- The game's sources as tokens ----

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifier(const std::string& t) { return !t.empty() && IsIdentStart(t[0]); }
bool IsNumber(const std::string& t) { return !t.empty() && std::isdigit(static_cast<unsigned char>(t[0])); }

// One source file: its tokens outside the preprocessor lines (comments dropped, every string and
// character literal an empty one), its game headers, and its macros (name, and whether the macro's
// text begins a function: opens a brace it leaves open, or ends in a function's head that the
// braces after the macro's use complete).
enum class Macro { kOther, kOpensFunction, kHeadsFunction };

struct SourceFile {
  std::string path;  // under game/
  Tokens tokens;
  std::vector<std::string> includes;
  std::map<std::string, Macro> macros;
  bool macroChangesRoom = false;
};

const char* const kOperators[] = {
    "::", "->", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/=", "&&", "||", "<<", "++", "--"};

void Tokenize(const std::string& text, Tokens* out) {
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else if (c == '"' || c == '\'') {
      const size_t raw = (c == '"' && i > 0 && text[i - 1] == 'R') ? text.find('(', i) : std::string::npos;
      if (raw != std::string::npos) {
        const std::string close = ")" + text.substr(i + 1, raw - i - 1) + "\"";
        const size_t end = text.find(close, raw);
        i = end == std::string::npos ? text.size() : end + close.size();
      } else {
        for (++i; i < text.size() && text[i] != c; ++i)
          if (text[i] == '\\') ++i;
        ++i;
      }
      out->push_back(c == '"' ? "\"\"" : "''");
    } else if (IsIdent(c)) {
      size_t j = i;
      // A number keeps its fraction, exponent and suffix together.
      while (j < text.size() && (IsIdent(text[j]) || (std::isdigit(static_cast<unsigned char>(c)) && text[j] == '.')))
        ++j;
      out->push_back(text.substr(i, j - i));
      i = j;
    } else {
      std::string op(1, c);
      for (const char* two : kOperators)
        if (text.compare(i, 2, two) == 0) op = two;
      out->push_back(op);
      i += op.size();
    }
  }
}

bool ChangesRoom(const std::string& text) {
  for (const char* change : {"room_goto", "room_restart", "_room)", "_room,", "game_restart"})
    if (text.find(change) != std::string::npos) return true;
  return false;
}

// What a macro's text (after its name) does.
Macro MacroOf(const std::string& body) {
  if (std::count(body.begin(), body.end(), '{') > std::count(body.begin(), body.end(), '}'))
    return Macro::kOpensFunction;
  const size_t last = body.find_last_not_of(" \t\n\\");
  return last != std::string::npos && body[last] == ')' ? Macro::kHeadsFunction : Macro::kOther;
}

SourceFile ReadSource(const std::filesystem::path& root, const std::filesystem::path& file) {
  SourceFile source;
  source.path = std::filesystem::relative(file, root).generic_string();
  std::ifstream in(file, std::ios::binary);
  std::string line, code;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] != '#') {
      code += line + '\n';
      continue;
    }
    std::string directive = line;
    while (!directive.empty() && directive.back() == '\\' && std::getline(in, line)) directive += '\n' + line;
    std::istringstream words(directive.substr(first + 1));
    std::string word, name;
    words >> word;
    if (word == "include") {
      words >> name;
      if (name.size() > 2 && name.front() == '"') source.includes.push_back(name.substr(1, name.size() - 2));
    } else if (word == "define") {
      words >> name;
      name = name.substr(0, name.find('('));
      const std::string body = directive.substr(directive.find(name) + name.size());
      source.macros[name] = MacroOf(body);
      source.macroChangesRoom = source.macroChangesRoom || ChangesRoom(body);
    }
    code += '\n';
  }
  Tokenize(code, &source.tokens);
  return source;
}

// ---- Functions ----

struct Function {
  std::string file, name;
  std::string space;  // the nearest named namespace it is defined in ("code" for the code entries)
  Tokens params;
  Tokens body;
};

// Where a token list's bracket that opens at `open` closes (the index of the closing token), or the
// end.
size_t Matching(const Tokens& t, size_t open) {
  int32_t depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (t[i] == "(" || t[i] == "[" || t[i] == "{") ++depth;
    if (t[i] == ")" || t[i] == "]" || t[i] == "}") --depth;
    if (depth == 0) return i;
  }
  return t.size();
}

// The top-level pieces of t[begin, end) between the separators.
std::vector<Tokens> Split(const Tokens& t, size_t begin, size_t end, const std::string& separator) {
  std::vector<Tokens> pieces(1);
  for (size_t i = begin; i < end; ++i) {
    if (t[i] == "(" || t[i] == "[" || t[i] == "{") {
      const size_t close = std::min(Matching(t, i), end - 1);
      pieces.back().insert(pieces.back().end(), t.begin() + i, t.begin() + close + 1);
      i = close;
    } else if (t[i] == separator) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(t[i]);
    }
  }
  return pieces;
}

// The names a parameter list declares: the last identifier of each parameter before its default.
Tokens ParamNames(const Tokens& t, size_t open) {
  Tokens names;
  for (const Tokens& param : Split(t, open + 1, Matching(t, open), ",")) {
    std::string name;
    for (const std::string& token : param) {
      if (token == "=") break;
      if (IsIdentifier(token)) name = token;
    }
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

// A room change: to the room an expression names, or relative to the room it is made in.
enum class Change { kGoto, kNext, kPrevious, kRestart };
struct RoomChange {
  Change kind;
  Tokens target;  // kGoto: the expression
};

bool IsRoomChange(const std::string& name, Change* kind) {
  if (name == "room_goto")
    *kind = Change::kGoto;
  else if (name == "room_goto_next" || name == "action_next_room")
    *kind = Change::kNext;
  else if (name == "room_goto_previous" || name == "action_previous_room")
    *kind = Change::kPrevious;
  else if (name == "room_restart" || name == "action_current_room")
    *kind = Change::kRestart;
  else
    return false;
  return true;
}

// The top-level declarations of one file: its functions (those a function-opening macro begins
// among them), and its constants (`constexpr` numbers and arrays of numbers at namespace scope).
// Anything that changes the room outside a function is reported.
class FileReader {
 public:
  FileReader(const SourceFile& file, const std::map<std::string, Macro>& macros, std::vector<Function>* functions,
             std::map<std::string, std::vector<double>>* constants, std::vector<std::string>* strays)
      : file_(file), t_(file.tokens), macros_(macros), functions_(functions), constants_(constants), strays_(strays) {}

  void Read() {
    Tokens header;
    for (size_t i = 0; i < t_.size(); ++i) {
      const std::string& token = t_[i];
      const auto macro = macros_.find(token);
      if (macro != macros_.end() && i + 1 < t_.size() && t_[i + 1] == "(") {
        const size_t close = Matching(t_, i + 1);
        const bool heads = macro->second == Macro::kHeadsFunction && close + 1 < t_.size() && t_[close + 1] == "{";
        if (macro->second == Macro::kOpensFunction || heads) {
          // A function that the macro's text begins, named by its first argument.
          const size_t open = heads ? close + 1 : close;
          const size_t end = BodyEnd(open + 1, 1);
          Add(i + 2 < close ? t_[i + 2] : "", {}, open + 1, end, true);
          i = end;
        } else {
          i = close;
        }
        header.clear();
        continue;
      }
      if (token == ";") {
        Declaration(header);
        header.clear();
      } else if (token == "{") {
        i = Open(header, i);
        header.clear();
      } else if (token == "}") {  // the end of a namespace or a type
        if (!scopes_.empty()) scopes_.pop_back();
      } else {
        header.push_back(token);
      }
    }
  }

 private:
  // The index of the token that closes a body which opened before `from` with `depth` braces open.
  size_t BodyEnd(size_t from, int32_t depth) const {
    for (size_t i = from; i < t_.size(); ++i) {
      if (t_[i] == "{") ++depth;
      if (t_[i] == "}" && --depth == 0) return i;
    }
    return t_.size();
  }

  // A brace at declaration level: a namespace or a type goes on reading declarations inside; a
  // function body is taken whole; any other brace (an initializer) is part of its declaration.
  size_t Open(Tokens& header, size_t at) {
    const std::string first = header.empty() ? "" : header.front();
    if (first == "namespace" || first == "extern") {
      scopes_.push_back(first == "namespace" && header.size() > 1 && IsIdentifier(header[1]) ? header[1] : "");
      return at;
    }
    for (const char* kind : {"struct", "class", "union", "enum"})
      if (std::find(header.begin(), header.end(), kind) != header.end() &&
          std::find(header.begin(), header.end(), "(") == header.end()) {
        scopes_.push_back("");
        return at;
      }
    if (header.empty()) {
      scopes_.push_back("");
      return at;
    }
    size_t paren = 0;
    for (; paren < header.size() && header[paren] != "(" && header[paren] != "="; ++paren) {}
    const bool function = paren < header.size() && header[paren] == "(" && paren > 0 && IsIdentifier(header[paren - 1]);
    const size_t close = BodyEnd(at + 1, 1);
    if (!function) {
      // An initializer: the declaration goes on to its semicolon with the braces' numbers.
      Change kind;
      for (size_t i = at + 1; i < close; ++i)
        if (IsRoomChange(t_[i], &kind) || t_[i] == "instance_create") strays_->push_back(file_.path);
      header.insert(header.end(), t_.begin() + at, t_.begin() + close + 1);
      Declaration(header);
      return close;
    }
    const bool entry = paren > 2 && header[paren - 2] == "::" && header[paren - 3] == "code";
    Add(header[paren - 1], ParamNames(header, paren), at, close, entry);
    return close;
  }

  // A function from its body's opening to its closing brace; a code entry is in namespace `code`.
  void Add(const std::string& name, Tokens params, size_t open, size_t close, bool entry) {
    Function f;
    f.file = file_.path;
    f.name = name;
    if (entry) {
      f.space = "code";
    } else {
      for (const std::string& scope : scopes_)
        if (!scope.empty()) f.space = scope;
    }
    f.params = std::move(params);
    f.body.assign(t_.begin() + open, t_.begin() + std::min(close + 1, t_.size()));
    functions_->push_back(std::move(f));
  }

  // `constexpr` numbers, and arrays of them, declared at namespace scope.
  void Declaration(const Tokens& d) {
    if (std::find(d.begin(), d.end(), "constexpr") == d.end()) return;
    size_t start = 0;
    while (start < d.size() && (d[start] != "constexpr")) ++start;
    for (const Tokens& declarator : Split(d, start + 1, d.size(), ",")) {
      size_t eq = 0;
      while (eq < declarator.size() && declarator[eq] != "=" && declarator[eq] != "{" && declarator[eq] != "[") ++eq;
      if (eq == 0 || eq >= declarator.size() || !IsIdentifier(declarator[eq - 1])) continue;
      std::vector<double> values;
      double sign = 1;
      for (size_t i = eq; i < declarator.size(); ++i) {
        if (declarator[i] == "-") sign = -1;
        if (IsNumber(declarator[i])) values.push_back(sign * std::atof(declarator[i].c_str()));
        if (declarator[i] != "-") sign = 1;
      }
      const bool array = declarator[eq] == "[";
      if (!values.empty() && (array || values.size() == 1)) (*constants_)[declarator[eq - 1]] = values;
    }
  }

  const SourceFile& file_;
  const Tokens& t_;
  const std::map<std::string, Macro>& macros_;
  std::vector<Function>* functions_;
  std::map<std::string, std::vector<double>>* constants_;
  std::vector<std::string>* strays_;
  std::vector<std::string> scopes_;  // the namespaces and types open at declaration level
};

// ---- What a function does ----

const char* const kNotCalls[] = {"if",     "for",   "while",    "switch",       "return",
                                 "sizeof", "catch", "decltype", "static_assert"};

// A call: the function's name, the namespace it is qualified with, and its arguments.
struct Call {
  std::string name, space;
  std::vector<Tokens> args;
};

// One function's room changes, calls (and references through `code::`), creations, assignments
// and local values.
struct Facts {
  std::vector<RoomChange> changes;
  std::vector<Call> calls;
  std::vector<Tokens> statements;  // the body between semicolons
  // (variable kind "iv" or "gv", variable, value expression, written through another instance)
  struct Assignment {
    std::string kind, variable;
    Tokens value;
    bool throughOther;
  };
  std::vector<Assignment> assignments;
  std::map<std::string, Tokens> locals;
};

Tokens Until(const Tokens& t, size_t from, const std::string& stop) {
  Tokens out;
  for (size_t i = from; i < t.size() && t[i] != stop; ++i) {
    if (t[i] == "(" || t[i] == "[" || t[i] == "{") {
      const size_t close = Matching(t, i);
      out.insert(out.end(), t.begin() + i, t.begin() + std::min(close + 1, t.size()));
      i = close;
      continue;
    }
    if (t[i] == ")" || t[i] == "]" || t[i] == "}") break;
    out.push_back(t[i]);
  }
  return out;
}

Facts Read(const Function& f) {
  Facts facts;
  const Tokens& b = f.body;
  Tokens statement;
  for (size_t i = 0; i < b.size(); ++i) {
    const std::string& t = b[i];
    if (t == ";") {
      facts.statements.push_back(statement);
      statement.clear();
      continue;
    }
    statement.push_back(t);
    const std::string before = i > 0 ? b[i - 1] : "";
    Change kind;
    if (before == "::" && i > 1 && b[i - 2] == "fn" && IsRoomChange(t, &kind)) {
      RoomChange change{kind, {}};
      if (kind == Change::kGoto && i + 2 < b.size() && b[i + 1] == "," && b[i + 2] == "{")
        change.target.assign(b.begin() + i + 3, b.begin() + Matching(b, i + 2));
      facts.changes.push_back(change);
    }
    if (!IsIdentifier(t) || before == "." || before == "->") continue;
    const std::string space = before == "::" && i > 1 ? b[i - 2] : "";
    if (space == "code") {
      facts.calls.push_back({t, space, {}});
    } else if (i + 1 < b.size() && b[i + 1] == "(" &&
               std::find(std::begin(kNotCalls), std::end(kNotCalls), t) == std::end(kNotCalls)) {
      Call call{t, space, {}};
      for (Tokens& arg : Split(b, i + 2, Matching(b, i + 1), ",")) call.args.push_back(std::move(arg));
      facts.calls.push_back(std::move(call));
    }
    // c[iv::name] = value, c[iv::name][k] = value; c.of(x, iv::name) = value.
    if ((t == "iv" || t == "gv") && i + 3 < b.size() && b[i + 1] == "::") {
      size_t at = i + 3;
      const bool other = b[at] == ")";
      if (b[at] == "]" || other) {
        ++at;
        if (at < b.size() && b[at] == "[") at = Matching(b, at) + 1;
        if (at < b.size() && b[at] == "=") facts.assignments.push_back({t, b[i + 2], Until(b, at + 1, ";"), other});
      }
    }
    // Value name = value; auto name = value.
    if (i + 2 < b.size() && b[i + 1] == "=" && (before == "Value" || before == "auto"))
      facts.locals[t] = Until(b, i + 2, ";");
  }
  return facts;
}

// ---- The graph ----

constexpr int32_t kFirst = -10, kSelf = -11;  // targets: the first room of the order, the room itself

class RoomGraph {
 public:
  explicit RoomGraph(const std::filesystem::path& gameDir) {
    std::vector<SourceFile> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(gameDir)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(ReadSource(gameDir, entry.path()));
    }
    std::map<std::string, Macro> macros;
    for (const SourceFile& file : files) {
      macros.insert(file.macros.begin(), file.macros.end());
      if (file.macroChangesRoom) problems_.push_back("a macro of " + file.path + " changes the room");
      includes_[file.path] = file.includes;
    }
    std::vector<std::string> strays;
    for (const SourceFile& file : files) FileReader(file, macros, &functions_, &constants_[file.path], &strays).Read();
    for (const std::string& file : strays)
      problems_.push_back("a room change or creation outside a function in " + file);
    facts_.reserve(functions_.size());
    for (size_t k = 0; k < functions_.size(); ++k) {
      facts_.push_back(Read(functions_[k]));
      byName_[functions_[k].name].push_back(k);
    }
    callees_.resize(functions_.size());
    for (size_t k = 0; k < functions_.size(); ++k)
      for (const Call& call : facts_[k].calls)
        for (size_t callee : Resolve(functions_[k].file, call)) callees_[k].insert(callee);
    for (size_t k = 0; k < functions_.size(); ++k)
      for (const Facts::Assignment& a : facts_[k].assignments) assignments_[a.kind + "::" + a.variable].push_back(k);
    creates_.resize(functions_.size());
    for (size_t k = 0; k < functions_.size(); ++k) creates_[k] = Creations(k);
    ReadTheGame();
    std::set<size_t> run;
    for (const auto& [name, entries] : entries_)
      for (size_t k : entries) Reach(k, &run);
    for (size_t k = 0; k < functions_.size(); ++k)
      if (!facts_[k].changes.empty() && !run.count(k))
        problems_.push_back(functions_[k].file + ": " + functions_[k].name +
                            " changes the room, but no object or room runs it");
  }

  // The rooms the walk reaches, with the objects (or room code) whose changes lead to each.
  std::map<int32_t, std::set<std::string>> Walk() {
    std::map<int32_t, std::set<std::string>> reached;
    std::deque<int32_t> queue;
    auto reach = [&](int32_t room, const std::string& from, const std::string& by) {
      if (room < 0 || !Room_Exists(room)) return;
      const bool fresh = reached.find(room) == reached.end();
      reached[room].insert(from + " (" + by + ")");
      if (fresh) queue.push_back(room);
    };
    const int32_t first = Room_First();
    reached[first];
    queue.push_back(first);
    std::set<int32_t> travellers, travellersDone;
    while (!queue.empty()) {
      const int32_t room = queue.front();
      queue.pop_front();
      const std::string name = Room_GetName(room);
      for (const auto& [target, by] : Exits(room, RoomCode(name), true)) reach(target, name, by);
      for (int32_t object : Holds(room))
        for (const auto& [target, by] : Exits(room, Code(object), true)) reach(target, name, by);
      for (int32_t object : Holds(room))
        if (persistent_.count(object)) travellers.insert(object);
      for (int32_t object : travellers) {
        if (travellersDone.count(object)) continue;
        travellersDone.insert(object);
        for (const auto& [target, by] : Exits(room, Code(object), false))
          reach(target, std::string(Object_GetName(object)) + " wherever it goes", by);
      }
    }
    return reached;
  }

  // The room changes the graph cannot place: outside a function, or in one that no object's or
  // room's code reaches.
  const std::vector<std::string>& Problems() const { return problems_; }
  // The targets it cannot read (printed by Walk's caller).
  const std::set<std::string>& Unread() const { return unread_; }

 private:
  // The functions a call from a file reaches: a code entry by its name; otherwise those of the
  // call's namespace when it names one, the file's own first, else those of the game headers it
  // includes (and their sources).
  std::vector<size_t> Resolve(const std::string& file, const Call& call) const {
    const std::string& name = call.name;
    const auto found = byName_.find(name);
    if (found == byName_.end()) return {};
    if (call.space == "code") return found->second;
    std::vector<size_t> own, included;
    const std::set<std::string>& headers = HeaderClosure(file);
    for (size_t k : found->second) {
      if (!call.space.empty() && functions_[k].space != call.space) continue;
      const std::string& in = functions_[k].file;
      if (in == file) own.push_back(k);
      std::string stem = in.substr(0, in.rfind('.'));
      for (const std::string& header : headers)
        if (header == in || header.substr(0, header.rfind('.')) == stem) included.push_back(k);
    }
    if (!own.empty()) return own;
    return included;
  }

  const std::set<std::string>& HeaderClosure(const std::string& file) const {
    const auto memo = closures_.find(file);
    if (memo != closures_.end()) return memo->second;
    std::set<std::string>& out = closures_[file];
    std::vector<std::string> todo{file};
    while (!todo.empty()) {
      const std::string at = todo.back();
      todo.pop_back();
      const auto inc = includes_.find(at);
      if (inc == includes_.end()) continue;
      for (const std::string& header : inc->second)
        if (includes_.count(header) && out.insert(header).second) todo.push_back(header);
    }
    return out;
  }

  void Reach(size_t k, std::set<size_t>* seen) const {
    if (!seen->insert(k).second) return;
    for (size_t callee : callees_[k]) Reach(callee, seen);
  }

  bool CreatesAnything(size_t k) const {
    std::set<size_t> seen;
    Reach(k, &seen);
    for (size_t s : seen)
      for (const Tokens& st : facts_[s].statements)
        if (std::find(st.begin(), st.end(), "instance_create") != st.end()) return true;
    return false;
  }

  // The objects a function creates itself: those named in a statement that creates an instance,
  // directly or through a function it calls, except those it only looks at.
  std::set<std::string> Creations(size_t k) {
    std::set<std::string> out;
    std::set<std::string> creating;
    for (size_t callee : callees_[k])
      if (creatingMemo_.count(callee) ? creatingMemo_[callee] : (creatingMemo_[callee] = CreatesAnything(callee)))
        creating.insert(functions_[callee].name);
    for (const Tokens& st : facts_[k].statements) {
      bool creates = std::find(st.begin(), st.end(), "instance_create") != st.end();
      for (size_t i = 0; i + 1 < st.size() && !creates; ++i) creates = st[i + 1] == "(" && creating.count(st[i]);
      if (!creates) continue;
      for (size_t i = 2; i < st.size(); ++i) {
        if (st[i - 1] != "::" || st[i - 2] != "obj") continue;
        const std::string look = i >= 4 ? st[i - 3] + st[i - 4] : "";
        if (look == "(with" || look == "(of" || look == "{,") continue;
        out.insert(st[i]);
      }
      // An object given by its index: the third value of instance_create.
      for (size_t i = 0; i + 3 < st.size(); ++i) {
        if (st[i] != "instance_create" || st[i + 1] != "," || st[i + 2] != "{") continue;
        const std::vector<Tokens> args = Split(st, i + 3, Matching(st, i + 2), ",");
        if (args.size() != 3 || args[2].size() != 1) continue;
        std::set<int32_t> index;
        if (IsNumber(args[2][0])) index.insert(int32_t(std::atof(args[2][0].c_str())));
        Constant(functions_[k].file, args[2][0], &index);
        for (int32_t object : index)
          if (object >= 0 && object < Object_Count() && Object_Data(object) && Object_Data(object)->m_name)
            out.insert(Object_Data(object)->m_name);
      }
    }
    return out;
  }

  void ReadTheGame() {
    for (int32_t o = 0; o < Object_Count(); ++o) {
      const CObjectTL* object = Object_Data(o);
      if (!object || !object->m_name) continue;
      objects_[object->m_name] = o;
      if (object->m_flags & OBJECT_FLAG_PERSISTENT) persistent_.insert(o);
    }
    static const char* const kEvents[] = {"Create", "Destroy", "Alarm", "Step",     "Collision",  "Keyboard",
                                          "Mouse",  "Other",   "Draw",  "KeyPress", "KeyRelease", "Trigger"};
    for (size_t k = 0; k < functions_.size(); ++k) {
      const std::string& name = functions_[k].name;
      if (name.rfind("pvl_Object_", 0) == 0) {
        // The object is the longest object name the event name begins with.
        std::string rest = name.substr(11), best;
        for (const auto& [object, index] : objects_)
          if (rest.rfind(object + "_", 0) == 0 && object.size() > best.size()) {
            const std::string event = rest.substr(object.size() + 1);
            for (const char* e : kEvents)
              if (event.rfind(std::string(e) + "_", 0) == 0) best = object;
          }
        if (!best.empty()) entries_["object " + best].push_back(k);
      } else if (name.rfind("pvl_RoomCC_", 0) == 0 || name.rfind("pvl_Room_", 0) == 0) {
        for (int32_t r = 0; r < Room_Count(); ++r) {
          if (!Room_Exists(r)) continue;
          const std::string room = Room_GetName(r);
          if (name == "pvl_Room_" + room + "_Create" || name.rfind("pvl_RoomCC_" + room + "_", 0) == 0)
            entries_["room " + room].push_back(k);
        }
      }
    }
  }

  // The functions an object's instances run: its own events and its ancestors', with their callees.
  std::set<size_t> Code(int32_t object) const {
    std::set<size_t> seen;
    for (const CObjectTL* o = Object_Data(object); o;
         o = o->m_parentIndex >= 0 ? Object_Data(o->m_parentIndex) : nullptr) {
      const auto found = entries_.find(std::string("object ") + o->m_name);
      if (found != entries_.end())
        for (size_t k : found->second) Reach(k, &seen);
      if (o->m_parentIndex == o->m_index) break;
    }
    return seen;
  }
  std::set<size_t> RoomCode(const std::string& room) const {
    std::set<size_t> seen;
    const auto found = entries_.find("room " + room);
    if (found != entries_.end())
      for (size_t k : found->second) Reach(k, &seen);
    return seen;
  }

  // The objects a room holds: those it places and what the room's code and their code create.
  std::set<int32_t> Holds(int32_t room) {
    const auto memo = holds_.find(room);
    if (memo != holds_.end()) return memo->second;
    std::set<int32_t> held;
    std::vector<int32_t> todo;
    auto hold = [&](int32_t object) {
      if (object >= 0 && Object_Data(object) && held.insert(object).second) todo.push_back(object);
    };
    const CRoom* data = Room_Data(room);
    if (data && data->roomTemplate)
      for (int32_t i = 0; i < data->roomTemplate->instanceCount; ++i) hold(data->roomTemplate->instances[i].object);
    auto createdBy = [&](const std::set<size_t>& code) {
      for (size_t k : code)
        for (const std::string& name : creates_[k]) {
          const auto found = objects_.find(name);
          if (found != objects_.end()) hold(found->second);
        }
    };
    createdBy(RoomCode(Room_GetName(room)));
    while (!todo.empty()) {
      const int32_t object = todo.back();
      todo.pop_back();
      createdBy(Code(object));
    }
    return holds_[room] = held;
  }

  // The rooms that the room changes of some code lead to from a room: (target, what leads there).
  std::vector<std::pair<int32_t, std::string>> Exits(int32_t room, const std::set<size_t>& code, bool relative) {
    std::vector<std::pair<int32_t, std::string>> out;
    for (size_t k : code) {
      const std::string by = functions_[k].name;
      for (const RoomChange& change : facts_[k].changes) {
        if (change.kind == Change::kNext && relative) out.emplace_back(Room_Next(room), by);
        if (change.kind == Change::kPrevious && relative) out.emplace_back(Room_Previous(room), by);
        if (change.kind != Change::kGoto) continue;
        std::set<std::string> visited;
        std::set<int32_t> targets;
        Targets(k, change.target, 0, &visited, &targets);
        if (targets.empty()) unread_.insert(functions_[k].file + ": " + by + " goes to " + Text(change.target));
        for (int32_t target : targets) {
          if (target == kFirst)
            out.emplace_back(Room_First(), by);
          else if (target != kSelf)
            out.emplace_back(target, by);
        }
      }
    }
    return out;
  }

  // The rooms an expression of a function can name.
  void Targets(size_t k, const Tokens& e, int32_t depth, std::set<std::string>* visited, std::set<int32_t>* out) {
    if (depth > 8) return;
    // Of a choice, the two results (not what the condition compares).
    const std::vector<Tokens> question = Split(e, 0, e.size(), "?");
    if (question.size() > 1) {
      Tokens rest;
      for (size_t p = 1; p < question.size(); ++p) {
        if (p > 1) rest.push_back("?");
        rest.insert(rest.end(), question[p].begin(), question[p].end());
      }
      for (const Tokens& branch : Split(rest, 0, rest.size(), ":")) Targets(k, branch, depth + 1, visited, out);
      return;
    }
    const Function& f = functions_[k];
    for (size_t i = 0; i < e.size(); ++i) {
      const std::string& t = e[i];
      const std::string before = i > 0 ? e[i - 1] : "", scope = i > 1 ? e[i - 2] : "";
      if (t == "[" && (before == "]" || before == ")")) {  // an element's position is not a room
        i = Matching(e, i);
        continue;
      }
      if (IsNumber(t) && before != "::") {
        out->insert(int32_t(std::atof(t.c_str())));
      } else if (before == "::" && scope == "bv") {
        if (t == "room_first") out->insert(kFirst);
        if (t == "room") out->insert(kSelf);
      } else if (before == "::" && (scope == "iv" || scope == "gv")) {
        if (!visited->insert(scope + t + f.file).second) continue;
        for (size_t a : assignments_[scope + "::" + t])
          for (const Facts::Assignment& as : facts_[a].assignments)
            if (as.kind == scope && as.variable == t &&
                (scope == "gv" || as.throughOther || functions_[a].file == f.file))
              Targets(a, as.value, depth + 1, visited, out);
      } else if (IsIdentifier(t) && before != "::" && before != "." && before != "->") {
        Constant(f.file, t, out);
        const auto param = std::find(f.params.begin(), f.params.end(), t);
        if (param != f.params.end() && visited->insert("param " + f.name + t).second) {
          const size_t index = size_t(param - f.params.begin());
          for (size_t caller = 0; caller < functions_.size(); ++caller) {
            if (!callees_[caller].count(k)) continue;
            for (const Call& call : facts_[caller].calls)
              if (call.name == f.name && index < call.args.size())
                Targets(caller, call.args[index], depth + 1, visited, out);
          }
        }
        const auto local = facts_[k].locals.find(t);
        if (local != facts_[k].locals.end() && visited->insert("local " + f.name + t).second)
          Targets(k, local->second, depth + 1, visited, out);
      }
    }
  }

  void Constant(const std::string& file, const std::string& name, std::set<int32_t>* out) {
    std::set<std::string> files = HeaderClosure(file);
    files.insert(file);
    for (const std::string& in : files) {
      const auto found = constants_[in].find(name);
      if (found == constants_[in].end()) continue;
      for (double v : found->second) out->insert(int32_t(v));
      return;
    }
  }

  static std::string Text(const Tokens& e) {
    std::string text;
    for (const std::string& t : e) text += t;
    return text;
  }

  std::vector<Function> functions_;
  std::vector<Facts> facts_;
  std::map<std::string, std::vector<size_t>> byName_;
  std::vector<std::set<size_t>> callees_;
  std::vector<std::set<std::string>> creates_;
  std::map<size_t, bool> creatingMemo_;
  std::map<std::string, std::vector<size_t>> assignments_;
  std::map<std::string, std::map<std::string, std::vector<double>>> constants_;
  std::map<std::string, std::vector<std::string>> includes_;
  mutable std::map<std::string, std::set<std::string>> closures_;
  std::map<std::string, std::vector<size_t>> entries_;  // "object <name>" / "room <name>" -> code entries
  std::map<std::string, int32_t> objects_;
  std::set<int32_t> persistent_;
  std::map<int32_t, std::set<int32_t>> holds_;
  std::set<std::string> unread_;
  std::vector<std::string> problems_;
};

TEST(RoomOrder, EveryRoomIsReachedFromTheStart) {
  GameHarness& game = GameHarness::Get();
  ASSERT_TRUE(game.Start("room_start"));
  RoomGraph graph(QUORRIN_GAME_DIR);
  for (const std::string& problem : graph.Problems()) ADD_FAILURE() << problem;
  const std::map<int32_t, std::set<std::string>> reached = graph.Walk();

  std::vector<int32_t> order;
  for (int32_t room = Room_First(); room >= 0; room = room == Room_Last() ? -1 : Room_Next(room)) order.push_back(room);
  std::vector<std::string> unreached;
  for (int32_t room : order)
    if (!reached.count(room)) unreached.push_back(Room_GetName(room));
  std::printf("%d of %d rooms reached from %s\n", int32_t(order.size() - unreached.size()), int32_t(order.size()),
              Room_GetName(Room_First()));
  for (const std::string& room : unreached) std::printf("  not reached: %s\n", room.c_str());
  for (const std::string& unread : graph.Unread())
    std::printf("  a target the graph cannot read: %s\n", unread.c_str());
  if (std::getenv("QUORRIN_ROOM_GRAPH"))
    for (const auto& [room, from] : reached) {
      std::printf("%d %s <-", room, Room_GetName(room));
      for (const std::string& f : from) std::printf(" [%s]", f.c_str());
      std::printf("\n");
    }
  for (const std::string& room : unreached) ADD_FAILURE() << room << " is not reached from the first room";
}

}  // namespace
