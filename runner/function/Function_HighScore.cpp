// Splash, highscore and message-setting builtins. Splash screens, videos among them, and the
// highscore window show nothing on this platform and succeed (their settings are still kept); the
// highscore table itself works (run/Run_HighScore.h) and draw_highscore draws it.
#include "function/Function_HighScore.h"

#include <cstdio>

#include "background/Background_Main.h"
#include "base/Base_IntegerMath.h"
#include "base/Base_Error.h"
#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "font/Font_Text.h"
#include "io/IO_Dialog.h"
#include "io/IO_Main.h"
#include "platform/Platform_Console.h"
#include "run/Run_HighScore.h"
#include "sprite/Sprite_Main.h"
#include "room/Room_RunState.h"
#include "variable/Variable_BuiltIn.h"

// The one set of splash settings, shared by the splash_set builtins and the show_image, show_video
// and show_text builtins. Nothing here puts old values back, so what one call sets holds for the
// splashes after it.
SplashSettings g_Splash;

// The three cores ignore their arguments and report success, so a missing file is not noticed and
// the "not found" messages of their callers do not appear.
bool Splash_ShowVideo(const char*, bool) { return true; }
bool Splash_ShowImage(const char*, int32_t) { return true; }
bool Splash_ShowText(const char*, int32_t) { return true; }

void Splash_ShowVideoOrReport(const char* file, bool loop) {
  // A failure is only reported; the input is cleared after it just as after a success.
  if (!Splash_ShowVideo(file, loop)) Error_Report("Video file not found (or name too long).", false);
  IO_Clear();
}

namespace {

void F_splash_set_caption(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // A null text is stored as an empty caption, so the null pointer never reaches the assignment.
  const char* s = Arg_GetString(args, 0);
  g_Splash.caption = s ? s : "";
}

// The flag is a template argument, not a function argument, so each flag gets a plain function
// with the builtin signature that fits in the table. A new on-off setting needs only a field and a
// table row.
template <bool SplashSettings::*flag>
void F_splash_flag(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  g_Splash.*flag = Arg_GetBool(args, 0);
}

void F_splash_set_size(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  g_Splash.width = Arg_GetInt32(args, 0);
  g_Splash.height = Arg_GetInt32(args, 1);
}

void F_splash_set_color(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  g_Splash.colour = Arg_GetInt32(args, 0);
}
void F_splash_set_scale(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  g_Splash.scale = Arg_GetReal(args, 0);
}

// The image and text splashes (file, delay): the splash core, its "not found" report when it fails,
// then the input is cleared.
using SplashCore = bool (*)(const char* file, int32_t delay);
// The argument positions are passed in because the builtins place the delay differently:
// splash_show_image has it at 1, show_image at 2 behind the full-screen flag, and show_text at 3
// behind the flag and the colour.
void ShowSplash(RValue* args, int fileArg, int delayArg, SplashCore core, const char* failure) {
  const char* file = Arg_GetText(args, fileArg);
  const int32_t delay = Arg_GetInt32(args, delayArg);
  if (!core(file, delay)) Error_Report(failure, false);
  IO_Clear();
}
void ShowImage(RValue* args, int fileArg, int delayArg) {
  ShowSplash(args, fileArg, delayArg, Splash_ShowImage, "Image file not found.");
}
void ShowText(RValue* args, int fileArg, int delayArg) {
  ShowSplash(args, fileArg, delayArg, Splash_ShowText, "Text file not found.");
}

void F_splash_show_image(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { ShowImage(args, 0, 1); }
void F_splash_show_text(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { ShowText(args, 0, 1); }

void F_splash_show_video(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Splash_ShowVideoOrReport(Arg_GetText(args, 0), Arg_GetBool(args, 1));
}

// show_image, show_video and show_text all carry the full-screen flag at position 1. Here the two
// window fields are always set to opposite values, whereas splash_set_fullscreen and
// splash_set_main each change one and leave the other.
void SetSplashWindow(RValue* args) {
  g_Splash.fullScreen = Arg_GetBool(args, 1);
  g_Splash.mainWindow = !g_Splash.fullScreen;
}

void F_show_image(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // The settings are written before the show call, because the core receives only the file and the
  // delay and could learn of them only through g_Splash.
  SetSplashWindow(args);
  ShowImage(args, 0, 2);
}

void F_show_video(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  SetSplashWindow(args);
  // The loop flag is at 2 here, not at 1 as in splash_show_video, since the full-screen flag comes
  // between.
  Splash_ShowVideoOrReport(Arg_GetText(args, 0), Arg_GetBool(args, 2));
}

void F_show_text(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  SetSplashWindow(args);
  // This replaces the colour that splash_set_color stored, and it stays replaced after the text
  // has been shown.
  g_Splash.colour = Arg_GetInt32(args, 2);
  ShowText(args, 0, 3);
}

void F_highscore_show(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Arg_GetInt32(args, 0);
  HighScore_Show();
  IO_Clear();
}

void F_highscore_show_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Works on a copy of the current settings and hands it back whole, so the fields this call has
  // no argument for, such as the caption and the backgroundColour, keep their values. The setters
  // below follow the same pattern; starting from an empty struct would wipe what the others had
  // set.
  HighScoreSettings s = g_HighScoreSettings;
  s.background = Arg_GetInt32(args, 1);
  s.border = Arg_GetBool(args, 2);
  s.newColour = Arg_GetInt32(args, 3);
  s.otherColour = Arg_GetInt32(args, 4);
  const char* font = Arg_GetString(args, 5);
  s.fontName = font ? font : "";
  s.fontSize = Arg_GetInt32(args, 6);
  // The settings must be in place before HighScore_Show, which takes no arguments. They also
  // remain in force afterwards, so a later highscore_show uses them.
  HighScore_SetSettings(s);
  HighScore_Show();
  IO_Clear();
}

void F_highscore_set_strings(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* caption = Arg_GetString(args, 0);
  const char* nobody = Arg_GetString(args, 1);
  const char* escape = Arg_GetString(args, 2);
  // The three texts are read first and null ones become empty, so each call replaces all three;
  // none can be left out to keep its old value.
  HighScoreSettings settings = g_HighScoreSettings;
  settings.caption = caption ? caption : "";
  settings.nobody = nobody ? nobody : "";
  settings.escape = escape ? escape : "";
  HighScore_SetSettings(settings);
}

void F_highscore_set_colors(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  HighScoreSettings settings = g_HighScoreSettings;
  // backgroundColour is a different field from background, which highscore_set_background and
  // highscore_show_ext write, so setting one does not disturb the other.
  settings.backgroundColour = Arg_GetInt32(args, 0);
  settings.newColour = Arg_GetInt32(args, 1);
  settings.otherColour = Arg_GetInt32(args, 2);
  HighScore_SetSettings(settings);
}

void F_highscore_set_font(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // A first argument that is not a text leaves the settings entirely alone, the size included.
  // Without this test a number passed as the name could still change the size.
  if (args[0].Kind() != KIND_STRING) return;
  const char* font = Arg_GetString(args, 0);
  HighScoreSettings settings = g_HighScoreSettings;
  settings.fontName = font ? font : "";
  settings.fontSize = Arg_GetInt32(args, 1);
  HighScore_SetSettings(settings);
}

void F_highscore_set_border(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  HighScoreSettings settings = g_HighScoreSettings;
  settings.border = Arg_GetBool(args, 0);
  HighScore_SetSettings(settings);
}

void F_highscore_set_background(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  HighScoreSettings settings = g_HighScoreSettings;
  settings.background = Arg_GetInt32(args, 0);
  HighScore_SetSettings(settings);
}

void F_highscore_clear(RValue&, CInstance*, CInstance*, int32_t, RValue*) { HighScore_Clear(); }

void F_highscore_add(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* name = Arg_GetString(args, 0);
  // A null name is entered as an empty one.
  HighScore_Add(name ? name : "", Arg_GetInt32(args, 1));
}

void F_highscore_add_current(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  // Enters the current score under a fixed name, since no player is asked for one. Unlike
  // highscore_add, it also clears the input.
  HighScore_Add("DEFAULT", g_Score.score);
  IO_Clear();
}

void F_highscore_value(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The place is passed on as given; HighScore_Draw counts places from 1, so 1 is the first row it
  // draws.
  RValue_SetReal(&result, HighScore_Value(Arg_GetInt32(args, 0)));
}

void F_highscore_name(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetString(&result, HighScore_Name(Arg_GetInt32(args, 0)));
}

void F_draw_highscore(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t x1 = Arg_GetInt32(args, 0), y1 = Arg_GetInt32(args, 1);
  const int32_t x2 = Arg_GetInt32(args, 2), y2 = Arg_GetInt32(args, 3);
  HighScore_Draw(x1, y1, x2, y2);
}

void F_message_background(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  MessageSetBackgroundM(Background_Data(Arg_GetInt32(args, 0)));
}

void F_message_button(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t sprite = Arg_GetInt32(args, 0);
  // An index that names no sprite leaves the button sprite as it was.
  if (Sprite_Exists(sprite)) MessageSetButtonSpriteM(Sprite_Data(sprite));
}

// The line is a template argument so that each unsupported message builtin gets its own plain
// function for the table. A string literal cannot be a template argument, which is why the texts
// below are named arrays.
template <const char* kLine>
void F_message_stub(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  // The text goes through %s and is not used as the format itself, so a percent sign in a line
  // would be printed unchanged.
  DebugConsole->Output("%s", kLine);
}

constexpr char kAlpha[] = "message_alpha(alpha) not impleneted\n";
constexpr char kTextFont[] = "message_text_font(name,size,color,style) not impleneted\n";
constexpr char kButtonFont[] = "message_button_font(name,size,color,style) not impleneted\n";
constexpr char kInputFont[] = "message_input_font(name,size,color,style) not impleneted\n";
constexpr char kMouseColor[] = "message_mouse_color(col) not impleneted\n";
constexpr char kInputColor[] = "message_input_color(col) not impleneted\n";
constexpr char kPosition[] = "message_position(x,y) not impleneted\n";
constexpr char kSize[] = "message_size(w,h)not impleneted\n";
constexpr char kCaption[] = "message_caption(show,str) not impleneted\n";

// The splash flag rows differ only in the field they name, and the F_message_stub rows only in the
// line they print. Those stubs read no arguments; their rows still give the count that scripts
// pass.
const BuiltinTableEntry kHighScoreBuiltins[] = {
    {"splash_set_caption", F_splash_set_caption, 1, 1},
    {"splash_set_fullscreen", F_splash_flag<&SplashSettings::fullScreen>, 1, 1},
    {"splash_set_border", F_splash_flag<&SplashSettings::border>, 1, 1},
    {"splash_set_size", F_splash_set_size, 2, 1},
    {"splash_set_adapt", F_splash_flag<&SplashSettings::adapt>, 1, 1},
    {"splash_set_top", F_splash_flag<&SplashSettings::top>, 1, 1},
    {"splash_set_color", F_splash_set_color, 1, 1},
    {"splash_set_main", F_splash_flag<&SplashSettings::mainWindow>, 1, 1},
    {"splash_set_scale", F_splash_set_scale, 1, 1},
    {"splash_set_cursor", F_splash_flag<&SplashSettings::cursor>, 1, 1},
    {"splash_set_interrupt", F_splash_flag<&SplashSettings::interrupt>, 1, 1},
    {"splash_set_stop_key", F_splash_flag<&SplashSettings::stopKey>, 1, 1},
    {"splash_set_stop_mouse", F_splash_flag<&SplashSettings::stopMouse>, 1, 1},
    {"splash_show_video", F_splash_show_video, 2, 1},
    {"splash_show_image", F_splash_show_image, 2, 1},
    {"splash_show_text", F_splash_show_text, 2, 1},
    {"show_image", F_show_image, 3, 1},
    {"show_video", F_show_video, 3, 1},
    {"show_text", F_show_text, 4, 1},
    {"highscore_show", F_highscore_show, 1, 0},
    {"highscore_show_ext", F_highscore_show_ext, 7, 0},
    {"highscore_set_strings", F_highscore_set_strings, 3, 0},
    {"highscore_set_colors", F_highscore_set_colors, 3, 0},
    {"highscore_set_font", F_highscore_set_font, 3, 0},
    {"highscore_set_border", F_highscore_set_border, 1, 0},
    {"highscore_set_background", F_highscore_set_background, 1, 0},
    {"highscore_clear", F_highscore_clear, 0, 0},
    {"highscore_add", F_highscore_add, 2, 0},
    {"highscore_add_current", F_highscore_add_current, 0, 0},
    {"highscore_value", F_highscore_value, 1, 0},
    {"highscore_name", F_highscore_name, 1, 0},
    {"draw_highscore", F_draw_highscore, 4, 0},
    {"message_background", F_message_background, 1, 0},
    {"message_alpha", F_message_stub<kAlpha>, 1, 0},
    {"message_button", F_message_button, 1, 0},
    {"message_text_font", F_message_stub<kTextFont>, 4, 0},
    {"message_button_font", F_message_stub<kButtonFont>, 4, 0},
    {"message_input_font", F_message_stub<kInputFont>, 4, 0},
    {"message_mouse_color", F_message_stub<kMouseColor>, 1, 0},
    {"message_input_color", F_message_stub<kInputColor>, 1, 0},
    {"message_position", F_message_stub<kPosition>, 2, 0},
    {"message_size", F_message_stub<kSize>, 2, 0},
    {"message_caption", F_message_stub<kCaption>, 2, 0},
};

}  // namespace

// Draws the table into the box from (x1, y1) to (x2, y2): names start at the left edge, scores end
// at the right one, one row for each place.
void HighScore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // A row is a tenth of the box height, with the fraction dropped: from 100 to 325 the step is 22
  // and the rows start at 100, 122, 144 and so on. The 10 is written separately from
  // kHighScorePlaces, so a change to the number of places has to be matched here. With y2 above y1
  // the step is negative and the rows climb.
  const int32_t step = Int32_Sub(y2, y1) / 10;
  int32_t y = y1;
  for (int32_t place = 1; place <= kHighScorePlaces; ++place) {
    GR_Text_Draw(float(x1), float(y), HighScore_Name(place), -1, -1);
    // Ample room: the longest 32-bit number, -2147483648, takes 11 characters and the terminator.
    char score[32];
    std::snprintf(score, sizeof score, "%d", HighScore_Value(place));
    // The start is x2 less the width of the text, so with x2 at 300 and a score 40 wide it begins
    // at 260. Measuring and drawing must use the same -1 arguments, or the right edges would not
    // line up.
    GR_Text_Draw(float(Int32_Sub(x2, GR_Text_Width(score, -1, -1))), float(y), score, -1, -1);
    y = Int32_Add(y, step);
  }
}

void Function_HighScore_Register() { Builtin_RegisterTable(kHighScoreBuiltins); }
