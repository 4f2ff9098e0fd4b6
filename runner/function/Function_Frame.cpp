// Registration of the builtin families in their start-up order, and the variant switch.
#include "function/Function_Frame.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "function/Function_Buffer.h"
#include "function/Function_Data_Structures.h"
#include "function/Function_File.h"
#include "function/Function_Graphics.h"
#include "function/Function_Push.h"
#include "function/Function_Resource.h"
#include "function/Function_Matrix.h"
#include "function/Function_Platform.h"
#include "function/Function_Steam.h"
#include "function/Function_VertexBuilder.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"
#include "platform/Platform_Console.h"
#include "run/Run_HighScore.h"
#include "code/Code_Log.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

bool g_validating = true;

using RegisterFn = void (*)();

// One start-up step: the console text, then the families registered after it, in order. A null
// function is a family that is not part of the program yet; its place in the order is kept here
// so that adding it is a matter of naming its registration function.
struct FamilyStep {
  const char* consoleText;
  RegisterFn families[5];
};

const FamilyStep kStartUp[] = {
    {"HighScore..", {HighScore_Init}},  // the highscore table is loaded from the save area, no names
    {"Game..", {Function_Game_Register}},
    {"Math..", {Function_Math_Register}},
    {"Graphic..", {Function_Graphics_Register, Function_Camera_Register, Function_Tile_Register}},
    {"Action..", {Function_Action_Register}},
    {"File..", {Function_File_Register}},
    {"Resource..", {Function_Resource_Register}},
    {"Interaction..", {Function_Input_Register, Function_Dialog_Register, Function_HighScore_Register}},
    {"3D..", {D3D_RegisterBuiltins}},
    {"Particle..", {Function_Particle_Register}},
    {"Misc..", {Function_Misc_Register}},
    {"DS..", {Function_Data_Structures_Register}},
    {"Sound..", {Function_Sound_Register}},
    {"Physics..", {Function_Physics_Register}},
    {"Gamepad..", {Function_Gamepad_Register}},
    {"Buffers..", {Function_Buffer_Register, Function_VertexBuilder_Register}},
    {"Networking..", {Network_RegisterBuiltins}},
    {"Shaders..",
     {Function_Shader_Register, VertexFormat_RegisterBuiltins, Function_Steam_Register, Function_Push_Register}},
    // The platform services register the script object model's operator builtins after their rows.
    {"Varn..", {PlatformServices_Init, Function_Win8_Register, Layer_RegisterBuiltins}},
};

}  // namespace

void Builtin_RegisterAll() {
  for (const FamilyStep& step : kStartUp) {
    Run_Log("%s", step.consoleText);
    for (RegisterFn family : step.families)
      if (family) family();
  }
  Run_Log("Fini\n");
}

void Builtin_SelectValidating(bool validating) {
  g_validating = validating;
  DsGrid_SelectAccessors(validating);
  VertexBuilder_SelectWriters(validating);
}

bool Builtin_IsValidating() { return g_validating; }

void Builtin_NoticeStub(RValue& result, const char* consoleLine) {
  RValue_SetReal(&result, 0.0);
  DebugConsole->Output("%s", consoleLine);
}

void Builtin_Nothing(RValue&, CInstance*, CInstance*, int32_t, RValue*) {}

void Builtin_Zero(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { RValue_SetReal(&result, 0.0); }

namespace {

std::vector<BuiltinListLine>* g_listing = nullptr;

void ListRow(const BuiltinTableEntry& row, void*) { g_listing->push_back({false, {}, row}); }

void ListStep(const char* text) { g_listing->push_back({true, text, {}}); }

const char* ConditionName(BuiltinWhen when) {
  switch (when) {
    case BuiltinWhen::Always:
      return "";
    case BuiltinWhen::FirstGeneration:
      return "first-generation";
    case BuiltinWhen::SecondGeneration:
      return "second-generation";
    case BuiltinWhen::ExternalCalls:
      return "external-calls";
  }
  return "";
}

// Whether two conditions can hold in the same game.
bool CanHoldTogether(BuiltinWhen a, BuiltinWhen b) {
  return !((a == BuiltinWhen::FirstGeneration && b == BuiltinWhen::SecondGeneration) ||
           (a == BuiltinWhen::SecondGeneration && b == BuiltinWhen::FirstGeneration));
}

const char kListHeader[] =
    "# Every builtin in registration order, as Builtin_RegisterAll fills the table: one builtin per line,\n"
    "# \"name argument-count flag\" (-1: any number of arguments), optionally followed by a condition:\n"
    "#   first-generation  registered only when the game's major version is 1 or less\n"
    "#   second-generation registered only when the game's major version is above 1\n"
    "#   external-calls    registered only when external calls are allowed\n"
    "# A line \"== Text\" is a start-up step: its console text, printed before the names that follow it.\n"
    "# Generated from the families' registration tables: do not edit; rewrite it with\n"
    "#   cmake --build <build folder> --target builtins_list\n"
    "# The test FunctionRegistry.TableMatchesTheCheckedInList compares this list with the live table.\n"
    "\n";

}  // namespace

std::vector<BuiltinListLine> Builtin_ListAll() {
  std::vector<BuiltinListLine> lines;
  g_listing = &lines;
  Builtin_SetLister(ListRow, nullptr);
  Run_SetLogSink(ListStep);
  Builtin_RegisterAll();
  Run_SetLogSink(nullptr);
  Builtin_SetLister(nullptr, nullptr);
  g_listing = nullptr;
  // The closing "Fini" is printed after every family; it is not a step of its own.
  if (!lines.empty() && lines.back().isStep && lines.back().consoleText == "Fini\n") lines.pop_back();
  return lines;
}

std::vector<std::string> Builtin_NamesRegisteredTwice(const std::vector<BuiltinListLine>& lines) {
  std::map<std::string, std::vector<BuiltinWhen>> seen;
  std::vector<std::string> twice;
  for (const BuiltinListLine& line : lines) {
    if (line.isStep || !line.row.name) continue;
    std::vector<BuiltinWhen>& conditions = seen[line.row.name];
    bool clash = false;
    for (BuiltinWhen earlier : conditions) clash = clash || CanHoldTogether(earlier, line.row.when);
    if (clash && std::find(twice.begin(), twice.end(), line.row.name) == twice.end()) twice.push_back(line.row.name);
    conditions.push_back(line.row.when);
  }
  return twice;
}

std::string Builtin_ListText(const std::vector<BuiltinListLine>& lines) {
  std::ostringstream text;
  text << kListHeader;
  for (const BuiltinListLine& line : lines) {
    if (line.isStep) {
      text << "== " << line.consoleText << '\n';
      continue;
    }
    text << (line.row.name ? line.row.name : "") << ' ' << line.row.argCount << ' ' << int(line.row.flag);
    if (line.row.when != BuiltinWhen::Always) text << ' ' << ConditionName(line.row.when);
    text << '\n';
  }
  return text.str();
}
