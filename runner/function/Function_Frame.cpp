// Registration of the builtin families in their start-up order, and the variant switch.
#include "function/Function_Frame.h"

#include "buffer/Buffer_VertexBuilder.h"
#include "function/Function_Buffer.h"
#include "function/Function_Data_Structures.h"
#include "function/Function_File.h"
#include "function/Function_Graphics.h"
#include "function/Function_Push.h"
#include "function/Function_Resource.h"
#include "function/Function_Matrix.h"
#include "function/Function_Sprite.h"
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
    {"Action..", {nullptr /* drag-and-drop actions */}},
    {"File..", {Function_File_Register}},
    {"Resource..",
     {Function_Sprite_Register, Function_Background_Register, Function_Font_Register, Function_Path_Register,
      Function_Resource_Register}},
    {"Interaction..", {Function_Input_Register, Function_Dialog_Register, Function_HighScore_Register}},
    {"3D..", {Function_3D_Register}},
    {"Particle..", {Function_Particle_Register}},
    {"Misc..", {Function_Misc_Register}},
    {"DS..", {Function_Data_Structures_Register}},
    {"Sound..", {Function_SoundLegacy_Register, Function_Audio_Register, Function_Sound_Register}},
    {"Physics..", {nullptr /* physics */}},
    {"Gamepad..", {Function_Gamepad_Register}},
    {"Buffers..", {Function_Buffer_Register, nullptr /* vertex builder */}},
    {"Networking..", {nullptr /* networking */}},
    {"Shaders..",
     {Function_Shader_Register, VertexFormat_RegisterBuiltins, nullptr /* game platform */, Function_Push_Register}},
    {"Varn..", {nullptr /* platform services */, Function_Win8_Register, Function_Layer_Register}},
};

}  // namespace

void Builtin_RegisterTable(const BuiltinTableEntry* entries, size_t count) {
  for (size_t i = 0; i < count; ++i)
    Builtin_Register(entries[i].name, entries[i].function, entries[i].argCount, entries[i].flag);
}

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
