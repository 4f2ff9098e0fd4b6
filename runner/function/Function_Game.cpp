// Room and game builtins: room changes, restarting and ending the game, saved games, sleeping;
// and the registration of the whole game family. None of them changes rooms at once: each sets the
// pending room change that the main loop carries out after the frame.
#include "function/Function_Game.h"

#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "room/Room_Command.h"
#include "room/Room_Main.h"
#include "base/Base_RunState.h"
#include "platform/Platform_Timing.h"
#include "run/Run_Room.h"
#include "room/Room_Main.h"
#include "room/Room_Command.h"

namespace {

constexpr int32_t kEndAfterError = -400;

void F_game_end(RValue&, CInstance*, CInstance*, int32_t, RValue*) { F_GameEnd(); }

void F_room_goto(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t room = Arg_GetInt32(args, 0);
  if (!Game_EndAfterErrorPending()) Command_RoomGoto(room);
}

void F_room_previous(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t room = Arg_GetInt32(args, 0);
  bool none = !Room_Exists(room) || room == Room_First();
  RValue_SetReal(&result, none ? -1 : Room_Previous(room));
}

void F_room_next(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t room = Arg_GetInt32(args, 0);
  bool none = !Room_Exists(room) || room == Room_Last();
  RValue_SetReal(&result, none ? -1 : Room_Next(room));
}

void F_game_save(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { Game_Save(Arg_GetString(args, 0)); }
void F_game_load(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { Game_Load(Arg_GetString(args, 0)); }
void F_game_save_buffer(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Game_SaveToBuffer(Arg_GetInt32(args, 0));
}
void F_game_load_buffer(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Game_QueueLoadBuffer(Arg_GetInt32(args, 0));
}

// Room transitions are not supported: both answer -1 without reading their arguments.
void F_transition_none(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { RValue_SetReal(&result, -1); }

void F_sleep(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t ms = Arg_GetInt32(args, 0);
  int32_t micro = int32_t(uint32_t(ms) * 1000u);  // the 32-bit product, widened with its sign
  if (micro > 0) Timing_Sleep(micro);
}

const BuiltinTableEntry kRoomBuiltins[] = {
    {"room_goto", F_room_goto, 1, 0},
    {"room_goto_previous", Builtin_RoomRequest<Command_RoomGotoPrevious>, 0, 0},
    {"room_goto_next", Builtin_RoomRequest<Command_RoomGotoNext>, 0, 0},
    {"room_restart", Builtin_RoomRequest<Command_RoomRestart>, 0, 0},
    {"room_previous", F_room_previous, 1, 0},
    {"room_next", F_room_next, 1, 0},
    {"game_end", F_game_end, 0, 0},
    {"game_restart", Builtin_RoomRequest<Command_GameRestart>, 0, 0},
    {"game_save", F_game_save, 1, 0},
    {"game_load", F_game_load, 1, 0},
    {"game_save_buffer", F_game_save_buffer, 1, 0},
    {"game_load_buffer", F_game_load_buffer, 1, 0},
    {"transition_define", F_transition_none, 2, 1},
    {"transition_exists", F_transition_none, 1, 1},
    {"sleep", F_sleep, 1, 0},
};

}  // namespace

bool Game_EndAfterErrorPending() { return NewRoom == kEndAfterError; }

void F_RoomGotoNext() {
  if (!Game_EndAfterErrorPending()) Command_RoomGotoNext();
}

void F_GameEnd() { Command_GameEnd(); }

void Function_Room_Register() { Builtin_RegisterTable(kRoomBuiltins); }

// The "Game.." family: motion, collision, instances, rooms and the game.
void Function_Game_Register() {
  Function_Motion_Register();
  Function_MotionPlanning_Register();
  Function_Collision_Register();
  Function_Instance_Register();
  Function_Room_Register();
}
