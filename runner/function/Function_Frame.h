// What every builtin family stands on: the start-up order of the families and the listing of what
// their registration tables register (the checked-in builtins list), the switch between the
// validating and fast variants, and the notice stub.
#pragma once
#include <string>
#include <vector>

#include "code/Code_Function.h"

// Registers every family in the start-up order, printing each family's console text first and
// "Fini\n" at the end. Code_Load runs it once per process.
void Builtin_RegisterAll();

// One line of the full listing of what start-up registers: a start-up step's console text, or a
// registration row (with its condition).
struct BuiltinListLine {
  bool isStep;
  std::string consoleText;  // a step's text
  BuiltinTableEntry row;    // a row's entry
};
// Runs the start-up steps with a lister instead of the table: every step's console text and every
// row any game settings would register, in registration order. The registry is left untouched.
std::vector<BuiltinListLine> Builtin_ListAll();
// The names that two rows give where both rows' conditions can hold in the same game (a name under
// a first-generation row and again under a second-generation one is not twice), each once.
std::vector<std::string> Builtin_NamesRegisteredTwice(const std::vector<BuiltinListLine>& lines);
// The text of the checked-in builtins list, runner/function/builtins.list, for these lines.
std::string Builtin_ListText(const std::vector<BuiltinListLine>& lines);

// Installs the validating (true) or the fast (false) variants of ds_grid_set, ds_grid_get and the
// vertex-builder writers; start-up installs the validating ones.
void Builtin_SelectValidating(bool validating);
bool Builtin_IsValidating();

// The notice stub of a feature of another platform: result real 0 and one console line.
void Builtin_NoticeStub(RValue& result, const char* consoleLine);
// Builtins of settings and queries this platform does not have: one does nothing, one answers real 0.
void Builtin_Nothing(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void Builtin_Zero(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);

// The registration functions of the families built here, in start-up order.
void Function_Game_Register();         // "Game..": motion, collision, instances, rooms, game
void Function_Math_Register();         // "Math..": math, conversions, arrays, random numbers, strings
void Function_Action_Register();       // "Action..": the drag-and-drop actions
void Function_Path_Register();         // paths, which Function_Resource_Register registers
void Function_Input_Register();        // "Interaction..": keyboard, mouse, joystick and io
void Function_Tile_Register();         // "Graphic..": the legacy tiles of the current room
void Function_Particle_Register();     // "Particle..": particle types, systems, emitters and effects
void Function_Dialog_Register();       // "Interaction..": messages, questions and text input
void Function_HighScore_Register();    // "Interaction..": splash, highscores and message settings
void Function_Misc_Register();         // "Misc..": events, alarms, variables by name, game speed, ...
void Function_Sound_Register();        // "Sound..": the two parts below, then buffer sounds, queues, recording
void Function_SoundLegacy_Register();  // legacy sound playback, effects, 3D and CD
void Function_Audio_Register();        // audio playback, emitters, the listener and audio groups
void Function_Gamepad_Register();      // "Gamepad..": gamepads (and the start of the gamepad layer)
void Function_Physics_Register();      // "Physics..": worlds, fixtures, bodies, joints and particles
void Function_Camera_Register();       // "Graphic..", after the graphics family: cameras and views
void Network_RegisterBuiltins();       // "Networking..": sockets and servers (clears the slot table first)
void Function_Shader_Register();       // "Shaders..": the shader builtins and the texture stages
void Layer_RegisterBuiltins();         // "Varn..": room layers, their elements, tilemaps and tiles
