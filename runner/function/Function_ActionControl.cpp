// The control, code and score actions: the questions whose answers the compiled code tests, script
// calls and inherited events, and score, lives and health with their drawing and captions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Base_IntegerMath.h"
#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "font/Font_Text.h"
#include "function/Function_ActionParts.h"
#include "function/Function_Dialog.h"
#include "function/Function_Frame.h"
#include "function/Function_Game.h"
#include "function/Function_HighScore.h"
#include "function/Function_ValueText.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
#include "io/IO_Main.h"
#include "object/Object_BuiltInVariables.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "room/Room_Command.h"
#include "room/Room_Draw.h"
#include "room/Room_RunState.h"
#include "run/Run_HighScore.h"
#include "script/Script_Main.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "support/Support_Random.h"
#include "variable/Variable_BuiltIn.h"
#include "function/Function_Result.h"

int32_t Action_DiceRange(double sides) { return Double_ToInt32(std::nearbyint(sides * 1000.0)); }

namespace {

using Args = RValue*;
#define ACTION(name) void name(RValue&, CInstance* self, CInstance*, int32_t, Args a)
#define ACTION_WITH_RESULT(name) void name(RValue& result, CInstance* self, CInstance*, int32_t, Args a)

constexpr int32_t kScriptArguments = 5;

// The comparison of the count questions: 1 less than, 2 greater than, anything else equal.
bool Compare(double left, double right, int32_t operation) {
  if (operation == 1) return left < right;
  if (operation == 2) return left > right;
  return left == right;
}

// ---- Places and counts ----

ACTION_WITH_RESULT(F_action_if_empty) {
  const ActionPoint p = Action_Point(self, Arg_GetFloat(a, 0), Arg_GetFloat(a, 1));
  const bool all = Arg_GetInt32(a, 2) != 0;
  SetTruth(result, all ? Command_PlaceEmpty(self, p.x, p.y) : Command_PlaceFree(self, p.x, p.y));
}

ACTION_WITH_RESULT(F_action_if_collision) {
  const ActionPoint p = Action_Point(self, Arg_GetFloat(a, 0), Arg_GetFloat(a, 1));
  const bool solidOnly = Arg_GetInt32(a, 2) != 0;
  SetTruth(result, solidOnly ? !Command_PlaceFree(self, p.x, p.y) : !Command_PlaceEmpty(self, p.x, p.y));
}

ACTION_WITH_RESULT(F_action_if_object) {
  const int32_t object = Arg_GetInt32(a, 0);
  const ActionPoint p = Action_Point(self, Arg_GetFloat(a, 1), Arg_GetFloat(a, 2));
  SetTruth(result, Command_PlaceMeeting(self, object, p.x, p.y));
}

void F_action_if(RValue& result, CInstance*, CInstance*, int32_t, Args a) { RValue_Copy(&result, &a[0]); }

ACTION_WITH_RESULT(F_action_if_number) {
  const int32_t object = Arg_GetInt32(a, 0);
  const double number = Arg_GetReal(a, 1);
  SetTruth(result, Compare(Command_InstanceNumber(object), number, Arg_GetInt32(a, 2)));
}

void F_action_if_question(RValue& result, CInstance*, CInstance*, int32_t, Args a) {
  SetTruth(result, Dialog_AskQuestion(&a[0]));
}

// One chance in `sides`: a draw below 1001 out of sides x 1000.
void F_action_if_dice(RValue& result, CInstance*, CInstance*, int32_t, Args a) {
  const double sides = Arg_GetReal(a, 0);
  SetTruth(result, !(sides > 1) || Random_Int(Action_DiceRange(sides)) < 1001);
}

// 1 left, 2 right, 3 middle: held or released this frame; any other number: no button down.
void F_action_if_mouse(RValue& result, CInstance*, CInstance*, int32_t, Args a) {
  const int32_t button = Arg_GetInt32(a, 0);
  if (button >= 1 && button <= 3)
    SetTruth(result, IO_ButtonDown(button, 0) || IO_ButtonReleased(button, 0));
  else
    SetTruth(result, IO_MouseButton(0) == 0);
}

// ---- Code ----

// The script runs with copies of the five values as its arguments, through its compiled entry when
// it has one. An error the run raised while errors are caught (it only set the error flag) is
// reported once the run is over.
void F_action_execute_script(RValue& result, CInstance* self, CInstance* other, int32_t argc, Args a) {
  const int32_t script = Arg_GetInt32(a, 0);
  RValue values[kScriptArguments];
  for (int32_t i = 0; i < kScriptArguments; ++i) {
    values[i].v64 = 0;
    values[i].flags = 0;
    values[i].kind = KIND_UNDEFINED;
    if (i + 1 < argc) RValue_Copy(&values[i], &a[i + 1]);
  }
  ArgumentBlock block{kScriptArguments, values};
  const bool raisedBefore = VM_ErrorFlag;
  VM_SetErrorFlag(false);
  Script_CallCompiledEntry(script, self, other, kScriptArguments, &result, &block);
  const bool raised = VM_ErrorFlag;
  VM_SetErrorFlag(raised || raisedBefore);
  if (raised) Error_Report(VM_CaughtErrorMessage(), false);
  // The call releases the copies it hands to a script (leaving them undefined); the copies of a call
  // that ran no script are released here, so each is released once.
  for (RValue& v : values) {
    if (v.Kind() != KIND_UNDEFINED) RValue_Free(&v);
  }
}

void F_action_inherited(RValue&, CInstance* self, CInstance* other, int32_t, Args) {
  PerformInheritedEvent(self, other);
}

// The sign of value 1 - value 2 for two values of one kind: strings by their bytes (when only one
// text is missing, value 1 counts as greater, whichever it is), numbers by their difference, other
// kinds equal when they hold the same payload.
int32_t CompareSameKind(const RValue& v1, const RValue& v2) {
  switch (v1.Kind()) {
    case KIND_STRING: {
      const char* t1 = v1.str ? v1.str->text : nullptr;
      const char* t2 = v2.str ? v2.str->text : nullptr;
      if (v1.str == v2.str || (!t1 && !t2)) return 0;
      if (!t1 || !t2) return 1;
      const int c = std::strcmp(t1, t2);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case KIND_REAL:
    case KIND_BOOL:
    case KIND_INT32:
    case KIND_INT64: {
      const double d = RValue_ToReal(const_cast<RValue*>(&v1)) - RValue_ToReal(const_cast<RValue*>(&v2));
      return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }
    default:
      return v1.v64 == v2.v64 ? 0 : (v1.v64 < v2.v64 ? -1 : 1);
  }
}

// Operation 1 less, 2 greater, 3 not greater, 4 not less, anything else equal.
void F_action_if_variable(RValue& result, CInstance*, CInstance*, int32_t, Args a) {
  const int32_t operation = Arg_GetInt32(a, 2);
  if (a[0].Kind() != a[1].Kind()) {
    Error_Report("Cannot compare arguments.", false);
    SetTruth(result, false);
    return;
  }
  const int32_t c = CompareSameKind(a[0], a[1]);
  switch (operation) {
    case 1:
      SetTruth(result, c < 0);
      return;
    case 2:
      SetTruth(result, c > 0);
      return;
    case 3:
      SetTruth(result, c <= 0);
      return;
    case 4:
      SetTruth(result, c >= 0);
      return;
    default:
      SetTruth(result, c == 0);
  }
}

ACTION(F_action_draw_variable) {
  const ValueText text(&a[0]);
  const ActionPoint p = Action_Point(self, Arg_GetFloat(a, 1), Arg_GetFloat(a, 2));
  GR_Text_Draw(p.x, p.y, text.Text(), -1, -1);
}

// ---- Score, lives and health ----

// A caption (its "#" turned into line breaks) followed by a count, drawn at (x, y).
void DrawCounter(CInstance* self, Args a, int32_t count) {
  const ActionPoint p = Action_Point(self, Arg_GetFloat(a, 0), Arg_GetFloat(a, 1));
  ValueText caption(&a[2]);
  char number[16];
  std::snprintf(number, sizeof number, "%d", count);
  const std::string text = std::string(caption.WithLineBreaks()) + number;
  GR_Text_Draw(p.x, p.y, text.c_str(), -1, -1);
}

ACTION(F_action_set_score) {
  const int32_t value = Arg_GetInt32(a, 0);
  g_Score.score = ActionRelative ? Int32_Add(value, g_Score.score) : value;
}

void F_action_if_score(RValue& result, CInstance*, CInstance*, int32_t, Args a) {
  const double value = Arg_GetReal(a, 0);
  SetTruth(result, Compare(g_Score.score, value, Arg_GetInt32(a, 1)));
}

ACTION(F_action_draw_score) { DrawCounter(self, a, g_Score.score); }

// The highscore table in a 200-pixel box around the room's centre.
void F_action_highscore_show(RValue&, CInstance*, CInstance*, int32_t, Args) {
  int32_t w = 0, h = 0;
  Room_GetCurrentSize(&w, &h);
  w /= 2;
  h /= 2;
  HighScore_Draw(w - 100, h - 100, w + 100, h + 100);
}

void F_action_highscore_clear(RValue&, CInstance*, CInstance*, int32_t, Args) { HighScore_Clear(); }

ACTION(F_action_set_life) {
  const int32_t value = Arg_GetInt32(a, 0);
  Score_SetLives(ActionRelative ? Int32_Add(value, g_Score.lives) : value);
}

void F_action_if_life(RValue& result, CInstance*, CInstance*, int32_t, Args a) {
  const int32_t value = Arg_GetInt32(a, 0);
  SetTruth(result, Compare(g_Score.lives, value, Arg_GetInt32(a, 1)));
}

ACTION(F_action_draw_life) { DrawCounter(self, a, g_Score.lives); }

// Frame 0 of the sprite once per life, side by side. Copies that end before the left edge of what
// the drawing target shows, or start past its right edge, are not drawn: the pixels are those of
// all the copies, and the cost that of the copies in view, however many lives there are and
// wherever the row starts.
ACTION(F_action_draw_life_images) {
  const ActionPoint p = Action_Point(self, Arg_GetFloat(a, 0), Arg_GetFloat(a, 1));
  CSprite* s = Sprite_Data(Arg_GetInt32(a, 2));
  if (!s || g_Score.lives <= 0 || s->width <= 0) return;
  const GRRect shown = GR_D3D_Get_Cull_Rect();
  const double width = double(s->width), left = double(p.x) - double(s->xOrigin);
  if (!std::isfinite(left)) return;  // no copy can be in view
  // The first copy drawn is the last one wholly left of the edge.
  const double hidden = std::floor((double(shown.left) - left) / width) - 1;
  const double first = hidden > 0 ? std::min(hidden, double(g_Score.lives)) : 0;
  for (int32_t i = int32_t(first); i < g_Score.lives; ++i) {
    const double x = double(p.x) + double(i) * width;
    if (x - double(s->xOrigin) > double(shown.right)) break;
    s->Draw(0, float(x), p.y, 1, 1, 0, 0xFFFFFF, 1);
  }
}

ACTION(F_action_set_health) {
  const double value = Arg_GetReal(a, 0);
  Score_SetHealth(ActionRelative ? value + g_Score.health : value);
}

void F_action_if_health(RValue& result, CInstance*, CInstance*, int32_t, Args a) {
  const double value = Arg_GetReal(a, 0);
  SetTruth(result, Compare(g_Score.health, value, Arg_GetInt32(a, 1)));
}

// The health bar's back colours by index (0: no back), and its three bar colours (empty, half,
// full) by index; colours as red + green x 256 + blue x 65536.
constexpr uint32_t kBackColours[17] = {0,        0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080,
                                       0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF,
                                       0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};
struct BarColours {
  uint32_t empty, half, full;
};
BarColours BarColoursOf(int32_t index) {
  if (index == 0) return {0x0000FF, 0x00FFFF, 0x00FF00};
  if (index == 1) return {0x000000, 0x808080, 0xFFFFFF};
  // 2 to 17: one colour of the back table's order, from black on.
  if (index >= 2 && index <= 17) {
    const uint32_t c = kBackColours[index - 1];
    return {c, c, c};
  }
  return {0, 0, 0};
}

ACTION(F_action_draw_health) {
  const ActionPoint p1 = Action_Point(self, Arg_GetFloat(a, 0), Arg_GetFloat(a, 1));
  const ActionPoint p2 = Action_Point(self, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3));
  const int32_t back = Arg_GetInt32(a, 4), bar = Arg_GetInt32(a, 5);
  const bool showBack = Arg_GetBool(a, 4);
  const uint32_t backColour = back >= 0 && back <= 16 ? kBackColours[back] : 0;
  const BarColours c = BarColoursOf(bar);
  GR_Draw_Healthbar(p1.x, p1.y, p2.x, p2.y, float(g_Score.health), backColour, c.empty, c.half, c.full, 0, showBack,
                    true);
}

// Captions and their switches through the built-in variables' own setters.
void SetGlobalBuiltIn(BuiltinVariableId id, RValue* value) {
  Variable_BuiltIn_Set(nullptr, Variable_BuiltInId(id), ARRAY_INDEX_NONE, value);
  RValue_Free(value);
}
void SetSwitch(BuiltinVariableId id, bool on) {
  RValue v = RValue_MakeReal(on ? 1.0 : 0.0);
  SetGlobalBuiltIn(id, &v);
}
void SetCaption(BuiltinVariableId id, const char* text) {
  RValue v = RValue_MakeReal(0);
  RValue_SetString(&v, text ? text : "");
  SetGlobalBuiltIn(id, &v);
}

void F_action_set_caption(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  const bool showScore = Arg_GetBool(a, 0);
  const char* scoreCaption = Arg_GetText(a, 1);
  const bool showLives = Arg_GetBool(a, 2);
  const char* livesCaption = Arg_GetText(a, 3);
  const bool showHealth = Arg_GetBool(a, 4);
  const char* healthCaption = Arg_GetText(a, 5);
  SetSwitch(BuiltinVariableId::show_score, showScore);
  SetCaption(BuiltinVariableId::caption_score, scoreCaption);
  SetSwitch(BuiltinVariableId::show_lives, showLives);
  SetCaption(BuiltinVariableId::caption_lives, livesCaption);
  SetSwitch(BuiltinVariableId::show_health, showHealth);
  SetCaption(BuiltinVariableId::caption_health, healthCaption);
}

#undef ACTION
#undef ACTION_WITH_RESULT

const BuiltinTableEntry kControlActions[] = {
    {"action_if_empty", F_action_if_empty, 3, 0},
    {"action_if_collision", F_action_if_collision, 3, 0},
    {"action_if_object", F_action_if_object, 3, 0},
    {"action_if", F_action_if, 1, 0},
    {"action_if_number", F_action_if_number, 3, 0},
    {"action_if_question", F_action_if_question, 1, 0},
    {"action_if_dice", F_action_if_dice, 1, 0},
    {"action_if_mouse", F_action_if_mouse, 1, 0},
    {"action_if_aligned", F_place_snapped, 2, 0},
    {"action_execute_script", F_action_execute_script, 6, 0},
    {"action_inherited", F_action_inherited, 0, 0},
    {"action_if_variable", F_action_if_variable, 3, 0},
    {"action_draw_variable", F_action_draw_variable, 3, 0},
    {"action_set_score", F_action_set_score, 1, 0},
    {"action_if_score", F_action_if_score, 2, 0},
    {"action_draw_score", F_action_draw_score, 3, 0},
    {"action_highscore_show", F_action_highscore_show, 11, 0},
    {"action_highscore_clear", F_action_highscore_clear, 0, 0},
    {"action_set_life", F_action_set_life, 1, 0},
    {"action_if_life", F_action_if_life, 2, 0},
    {"action_draw_life", F_action_draw_life, 3, 0},
    {"action_draw_life_images", F_action_draw_life_images, 3, 0},
    {"action_set_health", F_action_set_health, 1, 0},
    {"action_if_health", F_action_if_health, 2, 0},
    {"action_draw_health", F_action_draw_health, 6, 0},
    {"action_set_caption", F_action_set_caption, 6, 0},
};

}  // namespace

void Function_ActionControl_Register() { Builtin_RegisterTable(kControlActions); }
