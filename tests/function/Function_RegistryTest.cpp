// The builtin table against the checked-in list, and the frame every builtin stands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Iospack_Manifest.h"
#include "support/BuiltinHarness.h"
#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "function/Function_Resource.h"
#include "base/Base_GamePath.h"
#include "code/Code_Log.h"
#include "variable/Variable_BuiltIn.h"

namespace {

// One row of the checked-in list, held in file order, which is also id order once the rows of
// other settings are left out.
struct ListedBuiltin {
  std::string name;
  int32_t argCount;
  int32_t flag;
  // Empty when the row stops after its three required fields, meaning the builtin is registered
  // under all settings. Otherwise it is "first-generation", "second-generation" or
  // "external-calls", the words the table test filters on.
  std::string condition;
};

struct ListedTable {
  std::vector<std::string> console;  // the start-up texts in order
  std::vector<ListedBuiltin> builtins;
};

std::string ListPath() { return std::string(QUORRIN_SOURCE_ROOT) + "/runner/function/builtins.list"; }

// Sorts the lines by how they start: blank lines and '#' lines are skipped, "== " lines give
// start-up texts, and the rest are builtin rows. An unreadable file records a failure but still
// returns an empty table, so callers must check for emptiness before relying on it.
ListedTable ReadList() {
  ListedTable table;
  std::ifstream in(ListPath());
  EXPECT_TRUE(in.good()) << "cannot read " << ListPath();
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // "== Step.." is stored as "Step..".
    if (line.rfind("== ", 0) == 0) {
      table.console.push_back(line.substr(3));
      continue;
    }
    std::istringstream fields(line);
    ListedBuiltin b;
    fields >> b.name >> b.argCount >> b.flag;
    // The check must come before the condition is read: a row without a condition makes that next
    // extraction fail, which is normal and must not count as malformed.
    EXPECT_FALSE(fields.fail()) << "malformed line: " << line;
    fields >> b.condition;
    table.builtins.push_back(b);
  }
  return table;
}

// Static storage, because the log sink is a lambda that captures nothing and so cannot reach a
// local of the function that installs it.
std::vector<std::string>& ConsoleLines() {
  static std::vector<std::string> lines;
  return lines;
}

// Registers every family into a fresh table under the given start-up settings.
void RegisterWith(bool secondGeneration, bool externalCallsDisabled) {
  // The flags are put back at the end so that a test's settings do not leak into the next one. The
  // table is not put back: it stays as built under the requested settings, for the caller to
  // inspect.
  bool savedGeneration = SecondGeneration, savedExternal = ExternalCallsDisabled;
  Flags_SetSecondGeneration(secondGeneration);
  Flags_SetExternalCallsDisabled(externalCallsDisabled);
  Builtin_FreeTable();
  // Without this the second of several passes would still hold the first pass's lines, and the
  // exact comparison of the console would fail.
  ConsoleLines().clear();
  Run_SetLogSink([](const char* text) { ConsoleLines().emplace_back(text); });
  Builtin_RegisterAll();
  // Detached at once, so that text logged later by a test is not added to the start-up lines.
  Run_SetLogSink(nullptr);
  Flags_SetSecondGeneration(savedGeneration);
  Flags_SetExternalCallsDisabled(savedExternal);
}

class FunctionRegistry : public ::testing::Test {
 protected:
  // The tests leave the table as their last registration made it. Rebuilding the harness's table
  // lets later tests, such as the FunctionFrame ones below that have no fixture, call builtins by
  // name again.
  void TearDown() override {
    Builtin_FreeTable();
    Harness_RegisterBuiltins();
  }
};

// Opened in binary mode so that line endings are not translated; the caller compares the text byte
// for byte with the generated listing.
std::string ReadListText() {
  std::ifstream in(ListPath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(FunctionRegistry, TableMatchesTheCheckedInList) {
  // The checked-in list is the registration tables' own listing, byte for byte...
  const int32_t before = Builtin_Count();
  // The listing must be a pure read. The count taken before it is compared afterwards to show that
  // walking the registration tables added nothing to the live one.
  const std::string generated = Builtin_ListText(Builtin_ListAll());
  EXPECT_EQ(Builtin_Count(), before) << "listing the tables registered builtins";
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole listings; the message
  // says how to regenerate the file instead.
  EXPECT_TRUE(generated == ReadListText())
      << "runner/function/builtins.list differs from the registration tables: run `cmake --build <build folder> "
         "--target builtins_list` to regenerate it, and check the difference";

  // ...and what start-up registers under each setting is that list.
  const ListedTable listed = ReadList();
  ASSERT_FALSE(listed.builtins.empty());
  // All four combinations of the two settings are tried. With the second generation on and
  // external calls off, for example, rows marked "first-generation" or "external-calls" drop out
  // and the others keep their order.
  for (bool second : {false, true}) {
    for (bool noExternal : {false, true}) {
      SCOPED_TRACE(std::string(second ? "second generation" : "first generation") +
                   (noExternal ? ", external calls off" : ", external calls on"));
      RegisterWith(second, noExternal);

      std::vector<std::string> expectedConsole = listed.console;
      // This closing line is not part of the list file. The listed texts were read with getline
      // and carry no newline, while this one does.
      expectedConsole.push_back("Fini\n");
      EXPECT_EQ(ConsoleLines(), expectedConsole);

      // Pointers into the listed rows, which stay unchanged for the whole test. After filtering, a
      // row's position here is the id it should have.
      std::vector<const ListedBuiltin*> expected;
      for (const ListedBuiltin& b : listed.builtins) {
        if (b.condition == "first-generation" && second) continue;
        if (b.condition == "second-generation" && !second) continue;
        if (b.condition == "external-calls" && noExternal) continue;
        expected.push_back(&b);
      }
      // Has to stop the test on a mismatch, since the loop below indexes the expected rows by id
      // and a longer table would run past their end.
      ASSERT_EQ(Builtin_Count(), int32_t(expected.size()));
      for (int32_t id = 0; id < Builtin_Count(); ++id) {
        const char* name = nullptr;
        BuiltinFn fn = nullptr;
        // Starting values other than zero, so that outputs left unwritten cannot pass for a row
        // whose count and flag are 0.
        int32_t argCount = -100, flag = -1;
        Builtin_GetInfo(id, &name, &fn, &argCount, &flag);
        const ListedBuiltin& want = *expected[size_t(id)];
        // Stops at the first wrong name, because one missing or extra row shifts all the ids after
        // it and would bury the cause under follow-on failures.
        ASSERT_EQ(std::string(name), want.name) << "at id " << id;
        EXPECT_EQ(argCount, want.argCount) << want.name;
        EXPECT_EQ(flag, want.flag) << want.name;
        EXPECT_NE(fn, nullptr) << want.name;
      }
    }
  }
}

// The names one registration function hands to the table, in order, the table left alone.
std::vector<std::string> NamesOf(void (*registration)()) {
  std::vector<std::string> names;
  // While a lister is set, the registration function's rows go to it instead of the table. The
  // lambda captures nothing, so the vector travels through the untyped pointer and is cast back
  // inside.
  Builtin_SetLister(
      [](const BuiltinTableEntry& row, void* out) { static_cast<std::vector<std::string>*>(out)->push_back(row.name); },
      &names);
  registration();
  // The lister holds a pointer to the local vector, so it has to be removed before this function
  // returns.
  Builtin_SetLister(nullptr, nullptr);
  return names;
}

// The resource family's and the sound family's registration functions each register their whole
// family, so that the start-up steps call one function apiece.
TEST_F(FunctionRegistry, TheResourceAndSoundFamiliesRegisterThroughOneFunctionEach) {
  const std::vector<std::string> resource = NamesOf(Function_Resource_Register);
  ASSERT_FALSE(resource.empty());
  // Pinning the first name, and for sounds the last one too, catches rows put in front of or
  // behind the family; the names in between are samples from its different parts.
  EXPECT_EQ(resource.front(), "sprite_exists");
  for (const char* name : {"background_exists", "font_add", "path_exists", "path_shift", "sound_exists",
                           "script_execute", "object_exists", "room_exists", "asset_get_type"})
    EXPECT_NE(std::find(resource.begin(), resource.end(), name), resource.end()) << name;
  const std::vector<std::string> sound = NamesOf(Function_Sound_Register);
  ASSERT_FALSE(sound.empty());
  EXPECT_EQ(sound.front(), "sound_play");
  for (const char* name : {"audio_play_sound", "audio_group_load", "audio_create_buffer_sound", "audio_destroy_stream"})
    EXPECT_NE(std::find(sound.begin(), sound.end(), name), sound.end()) << name;
  EXPECT_EQ(sound.back(), "audio_destroy_stream");
}

TEST_F(FunctionRegistry, NoNameIsRegisteredTwice) {
  EXPECT_EQ(Builtin_NamesRegisteredTwice(Builtin_ListAll()), std::vector<std::string>{});

  // A name may come back only under the opposite generation; every other second row is a clash.
  auto row = [](const char* name, BuiltinWhen when) {
    // The leading false marks a builtin row rather than a start-up step. Only the name and the
    // condition vary; the function and the two numbers are fillers.
    return BuiltinListLine{false, {}, {name, Builtin_Zero, 0, 0, when}};
  };
  // The two "by_generation" rows can never be active together, so they are allowed. "plain"
  // clashes because Always overlaps SecondGeneration, and "external" because external calls can be
  // on in the first generation.
  const std::vector<BuiltinListLine> lines = {
      {true, "Step..", {}},
      row("by_generation", BuiltinWhen::FirstGeneration),
      row("by_generation", BuiltinWhen::SecondGeneration),
      row("plain", BuiltinWhen::Always),
      row("external", BuiltinWhen::ExternalCalls),
      row("plain", BuiltinWhen::SecondGeneration),
      row("external", BuiltinWhen::FirstGeneration),
      row("plain", BuiltinWhen::Always),
      row("once", BuiltinWhen::Always),
  };
  // "plain" has three rows but is reported once, so the result names the clashing builtins and
  // does not count their extra rows.
  EXPECT_EQ(Builtin_NamesRegisteredTwice(lines), (std::vector<std::string>{"plain", "external"}));
}

TEST_F(FunctionRegistry, TheGamesCompiledCodeNamesOnlyWhatTheRunnerHas) {
  // The game's manifest keeps its own lists of the builtins and built-in variables its compiled
  // code reaches by id; each name must be one the runner registers.
  const iospack::Manifest game = iospack::ReadManifest(std::string(QUORRIN_SOURCE_ROOT) + "/content/game.manifest");
  // With an empty list the loop below would check nothing and still pass.
  ASSERT_FALSE(game.builtins.empty());
  // Taken from the full listing instead of the live table, so a builtin counts whichever
  // generation or external-call setting it belongs to.
  std::set<std::string> listed;
  for (const BuiltinListLine& line : Builtin_ListAll())
    if (!line.isStep) listed.insert(line.row.name);
  for (const std::string& name : game.builtins) EXPECT_TRUE(listed.count(name)) << name << " is not a builtin";
  // The variable table is set up before the lookups; a found name gives an index of 0 or more.
  Variable_BuiltIn_Init();
  for (const std::string& name : game.builtinVariables)
    EXPECT_GE(Variable_BuiltIn_Find(name.c_str()), 0) << name << " is not a built-in variable";
}

// The builtin names a source file registers: Builtin_Register("name", ...) calls and table rows
// {"name", function, count, ...}.
std::vector<std::string> NamesRegisteredIn(const std::string& text) {
  std::vector<std::string> names;
  // Returns the text from the given position up to the next quote and sets the end just past that
  // quote. If no quote follows, it returns an empty string and leaves the end untouched.
  auto quoted = [&](size_t at, size_t* end) -> std::string {
    size_t close = text.find('"', at);
    if (close == std::string::npos) return {};
    *end = close + 1;
    return text.substr(at, close - at);
  };
  // Line breaks count as blanks too, so a table row wrapped over several lines is still
  // recognised.
  auto skipBlanks = [&](size_t i) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return i;
  };
  // The opening quote is part of the pattern, so only calls with a literal name match; the
  // function's own declaration does not.
  static const std::string kCall = "Builtin_Register(\"";
  for (size_t at = text.find(kCall); at != std::string::npos; at = text.find(kCall, at + 1)) {
    size_t end = 0;
    std::string name = quoted(at + kCall.size(), &end);
    if (!name.empty()) names.push_back(name);
  }
  // Many braces open with a string, so the whole shape is checked: name, comma, identifier, comma,
  // number. {"plain", Builtin_Zero, 0 is accepted, while {"plain", "text", 1 is dropped because
  // its second field does not start like an identifier.
  for (size_t at = text.find("{\""); at != std::string::npos; at = text.find("{\"", at + 1)) {
    size_t i = 0;
    const std::string name = quoted(at + 2, &i);
    if (name.empty() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
      continue;
    i = skipBlanks(i);
    if (i >= text.size() || text[i] != ',') continue;
    i = skipBlanks(i + 1);
    const size_t function = i;
    // Colons and angle brackets are let through so that a qualified or templated function name
    // reads as one token.
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' || text[i] == ':' ||
                               text[i] == '<' || text[i] == '>'))
      ++i;
    // A second field starting with a digit is a plain data row, not a function, and is passed
    // over.
    if (i == function || !(std::isalpha(static_cast<unsigned char>(text[function])) || text[function] == '_')) continue;
    i = skipBlanks(i);
    if (i >= text.size() || text[i] != ',') continue;
    i = skipBlanks(i + 1);
    // An argument count may be negative, so a minus sign before the digit is accepted.
    if (i < text.size() && text[i] == '-') ++i;
    if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) names.push_back(name);
  }
  return names;
}

TEST_F(FunctionRegistry, EveryBuiltinTheRunnerWritesIsRegisteredAtStartUp) {
  // A family whose registration is written but never reached from the start-up steps leaves its
  // builtins unreachable from scripts; every name the sources register must be in the table.
  std::set<std::string> registered;
  // Both generations with external calls on give the union of all conditions. Turning external
  // calls off would only take rows away, so that setting is not needed here.
  for (bool second : {false, true}) {
    RegisterWith(second, false);
    for (int32_t id = 0; id < Builtin_Count(); ++id) {
      const char* name = nullptr;
      BuiltinFn fn = nullptr;
      int32_t argCount = 0, flag = 0;
      Builtin_GetInfo(id, &name, &fn, &argCount, &flag);
      registered.insert(name);
    }
  }
  // Counts registrations found in the sources, repeats included, for the check after the loop.
  size_t seen = 0;
  const std::filesystem::path root = std::filesystem::path(QUORRIN_SOURCE_ROOT) / "runner";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& name : NamesRegisteredIn(text.str())) {
      ++seen;
      EXPECT_TRUE(registered.count(name))
          << name << " is written in " << entry.path().filename().string() << " but not registered at start-up";
    }
  }
  // Guards the scanner itself: if it stopped recognising how registrations are written, the loop
  // would check nothing and pass. With 100 registered names, at least 51 registrations must have
  // been found.
  EXPECT_GT(seen, registered.size() / 2) << "the sources' registrations were not found";
}

TEST_F(FunctionRegistry, VariantSwitchLeavesTheStartUpFunctionsInPlace) {
  RegisterWith(false, false);
  // Function pointers by id, taken straight after registration, for comparison once the switch has
  // gone both ways.
  std::vector<BuiltinFn> before;
  for (int32_t id = 0; id < Builtin_Count(); ++id) {
    const char* name;
    BuiltinFn fn;
    int32_t count, flag;
    Builtin_GetInfo(id, &name, &fn, &count, &flag);
    before.push_back(fn);
  }
  EXPECT_TRUE(Builtin_IsValidating());
  Builtin_SelectValidating(false);  // pvl_release_mode(true)
  EXPECT_FALSE(Builtin_IsValidating());
  Builtin_SelectValidating(true);  // pvl_release_mode(false)
  EXPECT_TRUE(Builtin_IsValidating());
  for (int32_t id = 0; id < Builtin_Count(); ++id) {
    const char* name;
    BuiltinFn fn;
    int32_t count, flag;
    Builtin_GetInfo(id, &name, &fn, &count, &flag);
    EXPECT_EQ(fn, before[size_t(id)]) << name;
  }
}

TEST(FunctionFrame, ABuiltinThatReturnsNothingLeavesTheResultUndefined) {
  BuiltinCall c = call("math_set_epsilon", {1e-10});
  EXPECT_EQ(c.Kind(), KIND_UNDEFINED);
  // Checked as well, so that an undefined result caused by a reported error does not pass.
  EXPECT_TRUE(c.Quiet());
}

TEST(FunctionFrame, AWrongArgumentKindNamesTheBuiltinAndTheArgument) {
  BuiltinCall c = call("string_copy", {"hello", 2, UndefinedValue()});
  // Must stop on a mismatch, since the next line reads the first error. Arguments are numbered
  // from 1 in the message: the undefined value at index 2 is argument 3.
  ASSERT_EQ(c.errors.size(), 1u);
  EXPECT_EQ(c.errors[0], "string_copy argument 3 incorrect type (5) expecting a Number (KXRI32)");
  EXPECT_EQ(c.Text(), "");  // the count read as 0
}

TEST(FunctionFrame, NoticeStubGivesRealZero) {
  // Starts as undefined, so the real kind checked below can only have come from the stub.
  RValue result = UndefinedValue();
  Builtin_NoticeStub(result, "");
  EXPECT_EQ(result.Kind(), KIND_REAL);
  EXPECT_EQ(result.val, 0.0);
}

}  // namespace
