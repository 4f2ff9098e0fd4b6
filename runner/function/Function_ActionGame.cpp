// The alarm, timeline, message, game and resource actions: self's alarms and timeline, pauses,
// messages and videos, ending, restarting, saving and loading the game, and replacing sprites,
// sounds and backgrounds from files.
#include <cmath>
#include <string>

#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "base/Base_IntegerMath.h"
#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Error.h"
#include "function/Function_ActionParts.h"
#include "function/Function_Frame.h"
#include "function/Function_Game.h"
#include "function/Function_HighScore.h"
#include "function/Function_ValueText.h"
#include "graphics/Graphics_Frame.h"
#include "io/IO_Dialog.h"
#include "io/IO_Main.h"
#include "object/Object_Instance.h"
#include "platform/Platform_Timing.h"
#include "room/Room_Command.h"
#include "room/Room_Draw.h"
#include "run/Run_Room.h"
#include "sound/Sound_Main.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

// Carries out script actions that set self's alarms and timeline, interrupt play, or swap a
// resource for a file. A call arrives through the table at the end, whose functions read their
// arguments and then change the instance or call the engine. The alarm and timeline actions do
// nothing without self. The replace actions pass through Replaceable before they touch the old
// resource, then hand its settings on with the new file. Action_SleepMicroseconds serves the sleep
// action, turning milliseconds into whole microseconds, with 0 meaning no sleep.
int64_t Action_SleepMicroseconds(double milliseconds) {
  // Rounds to whole microseconds: 1.5 ms gives 1500, while 0.0004 ms is 0.4 and rounds to 0, so
  // there is no sleep.
  const double microseconds = std::nearbyint(milliseconds * 1000.0);
  // Written as a negated test because a comparison with NaN is false; a plain "<= 0" would let NaN
  // through to the conversion.
  if (!(microseconds > 0)) return 0;  // negative, zero and NaN
  const int64_t whole = Double_ToInt64(microseconds);
  return whole > 0 ? whole : 0;  // beyond the range: the conversion's indefinite value, no sleep
}

namespace {

using Args = RValue*;
#define ACTION(name) void name(RValue&, CInstance* self, CInstance*, int32_t, Args a)

// ---- Alarms and timelines ----

// Relative to an alarm that runs (0 or more); a stopped alarm (-1) is set, not counted down from.
ACTION(F_action_set_alarm) {
  int32_t steps = Arg_GetInt32(a, 0);
  const int32_t alarm = Arg_GetInt32(a, 1);
  // The range check has to precede GetAlarm, which is given the script's number as it is.
  if (!self || alarm < 0 || alarm >= INSTANCE_ALARM_COUNT) return;
  const int32_t current = self->GetAlarm(alarm);
  // With the flag set and 10 steps left, 5 gives 15. For an alarm at -1 the same call gives 5, not
  // 4.
  if (ActionRelative && current >= 0) steps = Int32_Add(steps, current);
  self->SetAlarm(alarm, steps);
}

// Position is taken as absolute even when the relative flag is set, and the timeline runs at once.
// Speed and looping keep their earlier values.
ACTION(F_action_set_timeline) {
  const int32_t timeline = Arg_GetInt32(a, 0);
  const float position = Arg_GetFloat(a, 1);
  if (!self) return;
  self->i_timelineindex = timeline;
  self->i_timelineposition = position;
  self->i_timelinerunning = true;
}

ACTION(F_action_set_timeline_position) {
  const float position = Arg_GetFloat(a, 0);
  // With the flag set, 5 moves a timeline at 10 to 15; otherwise it goes to 5.
  if (self) self->i_timelineposition = Action_Relative(position, self->i_timelineposition);
}

ACTION(F_action_set_timeline_speed) {
  const float speed = Arg_GetFloat(a, 0);
  if (self) self->i_timelinespeed = Action_Relative(speed, self->i_timelinespeed);
}

// Start 0 runs the timeline at once; loop 1 makes it loop.
ACTION(F_action_timeline_set) {
  const int32_t timeline = Arg_GetInt32(a, 0);
  const float position = Arg_GetFloat(a, 1);
  const int32_t start = Arg_GetInt32(a, 2), loop = Arg_GetInt32(a, 3);
  if (!self) return;
  self->i_timelineindex = timeline;
  self->i_timelineposition = position;
  // A start value other than 0 also stops a timeline that was running, since the flag is assigned
  // either way.
  self->i_timelinerunning = start == 0;
  self->i_timelineloop = loop == 1;
}

// Leaves index and position alone, so a paused timeline goes on from where it was.
ACTION(F_action_timeline_start) {
  if (self) self->i_timelinerunning = true;
}

ACTION(F_action_timeline_pause) {
  if (self) self->i_timelinerunning = false;
}

// Differs from pause in returning to position 0, so a later start begins there.
ACTION(F_action_timeline_stop) {
  if (!self) return;
  self->i_timelinerunning = false;
  self->i_timelineposition = 0;
}

// ---- Pauses, messages and videos ----

// With redraw the room is drawn and shown first.
ACTION(F_action_sleep) {
  const double milliseconds = Arg_GetReal(a, 0);
  // The redraw happens even when the time given leads to no sleep. The finished frame shows the
  // room during the pause, and a new one is started so that later drawing has a frame to go to.
  if (Arg_GetBool(a, 1)) {
    DrawRoom();
    GR_D3D_Finish_Frame(true);
    GR_D3D_Start_Frame();
  }
  const int64_t microseconds = Action_SleepMicroseconds(milliseconds);
  if (microseconds > 0) Timing_Sleep(microseconds);
}

ACTION(F_action_message) {
  // Held in a local string so that the pointer from c_str() stays valid while the message is
  // shown.
  const std::string text = Builtin_MessageText(&a[0]);
  ShowMessageM(text.c_str(), "OK", "", "");
  // Cleared after the message, so the key or click that closed it does not also act in the game.
  IO_Clear();
}

// Shows nothing; the input state is all it clears.
ACTION(F_action_show_info) { IO_Clear(); }

// The video player keeps the window flags; then the video (none on this platform, which succeeds).
ACTION(F_action_show_video) {
  const char* file = Arg_GetText(a, 0);
  g_Splash.fullScreen = Arg_GetBool(a, 1);
  // The two flags are kept opposite: a video is either full screen or in the main window.
  g_Splash.mainWindow = !g_Splash.fullScreen;
  Splash_ShowVideoOrReport(file, Arg_GetBool(a, 2));
}

// ---- The game ----

ACTION(F_action_end_game) { F_GameEnd(); }
ACTION(F_action_save_game) { Game_Save(Arg_GetString(a, 0)); }
ACTION(F_action_load_game) { Game_Load(Arg_GetString(a, 0)); }

// ---- Resources replaced from files, keeping their settings ----

// The resource exists and the file too; otherwise the report.
bool Replaceable(bool exists, const char* file) {
  // Checked before the file, so a call that is wrong in both ways gives one report.
  if (!exists) {
    Error_Report("Trying to replace non-existing resource.", false);
    return false;
  }
  if (!file || !File_Exists(file)) {
    Error_Report("File does not exist.", false);
    return false;
  }
  return true;
}

ACTION(F_action_replace_sprite) {
  const int32_t index = Arg_GetInt32(a, 0);
  const char* file = Arg_GetText(a, 1);
  const int32_t frames = Arg_GetInt32(a, 2);
  // This check has to come before Sprite_Data, whose result is used below without a null test.
  if (!Replaceable(Sprite_Exists(index), file)) return;
  const CSprite* s = Sprite_Data(index);
  Sprite_Replace(index, file, frames, s->precise, s->transparent, s->smooth, s->preload, s->xOrigin, s->yOrigin);
}

ACTION(F_action_replace_sound) {
  const int32_t index = Arg_GetInt32(a, 0);
  const char* file = Arg_GetText(a, 1);
  if (!Replaceable(Sound_Exists(index), file)) return;
  // Kind and preload come from the sound being replaced, because the script supplies only the
  // file.
  const CSound* s = Sound_Data(index);
  Sound_Replace(index, file, s->kind, s->preload);
}

ACTION(F_action_replace_background) {
  const int32_t index = Arg_GetInt32(a, 0);
  const char* file = Arg_GetText(a, 1);
  if (!Replaceable(Background_Exists(index), file)) return;
  const CBackground* b = Background_Data(index);
  // Transparency, smoothing and preload are carried over from the old background in the same way.
  Background_Replace(index, file, b->GetTransparent(), b->GetSmooth(), b->GetPreload());
}

#undef ACTION

// The first number is the argument count, which for the functions above equals the arguments they
// read. Restarting needs no function of its own here, as the Builtin_RoomRequest template wraps
// the command.
const BuiltinTableEntry kGameActions[] = {
    {"action_set_alarm", F_action_set_alarm, 2, 0},
    {"action_sleep", F_action_sleep, 2, 0},
    {"action_set_timeline", F_action_set_timeline, 2, 0},
    {"action_set_timeline_position", F_action_set_timeline_position, 1, 0},
    {"action_set_timeline_speed", F_action_set_timeline_speed, 1, 0},
    {"action_timeline_set", F_action_timeline_set, 4, 0},
    {"action_timeline_start", F_action_timeline_start, 0, 0},
    {"action_timeline_pause", F_action_timeline_pause, 0, 0},
    {"action_timeline_stop", F_action_timeline_stop, 0, 0},
    {"action_message", F_action_message, 1, 0},
    {"action_show_info", F_action_show_info, 0, 0},
    {"action_show_video", F_action_show_video, 3, 1},
    {"action_end_game", F_action_end_game, 0, 0},
    {"action_restart_game", Builtin_RoomRequest<Command_GameRestart>, 0, 0},
    {"action_save_game", F_action_save_game, 1, 0},
    {"action_load_game", F_action_load_game, 1, 0},
    {"action_replace_sprite", F_action_replace_sprite, 3, 1},
    {"action_replace_sound", F_action_replace_sound, 2, 1},
    {"action_replace_background", F_action_replace_background, 2, 1},
};

}  // namespace

// Makes the private table's names available to scripts; without this call none of these actions is
// registered.
void Function_ActionGame_Register() { Builtin_RegisterTable(kGameActions); }
