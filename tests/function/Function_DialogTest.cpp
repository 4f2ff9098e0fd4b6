// The dialog, splash and highscore builtins called by name: message texts, answers turned into
// results, asynchronous ids and their events, the highscore builtins, and the splash settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "function/Function_HighScore.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_DialogSupport.h"
#include "io/IO_Dialog.h"
#include "io/IO_InputQuery.h"
#include "run/Run_HighScore.h"
#include "run/Run_State.h"
#include "support/BuiltinHarness.h"

namespace {

// Copies of the panels in the order in which the hook received them, kept so that a test can look
// at them after the builtin has returned.
std::vector<DialogPanel> g_shown;
// The reply given to each dialog: the button's index, then the typed text. SetUp does not reset
// it, so a test that depends on the reply sets it before opening a dialog.
DialogAnswer g_answer;

bool Answer(const DialogPanel& panel, DialogAnswer* answer) {
  g_shown.push_back(panel);
  *answer = g_answer;
  return true;
}

class DialogBuiltins : public InputTest {
 protected:
  // Runs once before the first test of the suite; the tests find their builtins by name.
  static void SetUpTestSuite() { Harness_RegisterBuiltins(); }
  void SetUp() override {
    InputTest::SetUp();
    g_shown.clear();
    // From here on Answer replies to the dialogs, so no test waits for a person.
    Dialog_SetAnswerHook(Answer);
    Run_SetGameRunning(true);
  }
  // Events, queries and the hook outlive a single test. They are cleared before the base class is
  // torn down, so the next test does not receive events that this one left untaken.
  void TearDown() override {
    TakeDialogEvents();
    InputQuery_Reset();
    Dialog_SetAnswerHook(nullptr);
    Run_SetGameRunning(false);
    InputTest::TearDown();
  }
};

TEST_F(DialogBuiltins, WaitingDialogsTurnTheirAnswerIntoTheResult) {
  // "#" becomes a carriage return and an escaped one stays "#". Button 0 confirms: show_question
  // gives 1 for it and 0 for button 1, and a get_string closed with button 1 returns an empty
  // text, neither the typed nor the default one. get_integer reads the leading decimal number and
  // keeps its fraction: "-7.5x" is -7.5, "2e3" stops at the e and is 2, and "0x1F" is 0.
  const struct {
    const char* name;
    std::vector<BuiltinArg> args;
    DialogAnswer answer;
    DialogKind kind;
    const char* shownText;
    const char* shownField;
    const char* text;  // a string result, or null for a real one
    // NAN marks a case whose result is not compared; only the panel is checked then.
    double real;
  } cases[] = {
      {"show_message", {5}, {0, ""}, DialogKind::Error, "5", "", nullptr, NAN},
      {"show_message", {"one#two\\#three"}, {0, ""}, DialogKind::Error, "one\rtwo#three", "", nullptr, NAN},
      {"show_question", {"Sure?"}, {0, ""}, DialogKind::Question, "Sure?", "", nullptr, 1},
      {"show_question", {"Sure?"}, {1, ""}, DialogKind::Question, "Sure?", "", nullptr, 0},
      {"get_string", {"Name?", "anon"}, {0, "Ann"}, DialogKind::String, "Name?", "anon", "Ann", 0},
      {"get_string", {"Name?", "anon"}, {1, "Ann"}, DialogKind::String, "Name?", "anon", "", 0},
      {"get_integer", {"How many?", 3}, {0, "12abc"}, DialogKind::String, "How many?", "3", nullptr, 12},
      {"get_integer", {"How many?", 3}, {0, ""}, DialogKind::String, "How many?", "3", nullptr, 0},
      {"get_integer", {"How many?", 3}, {0, "-7.5x"}, DialogKind::String, "How many?", "3", nullptr, -7.5},
      {"get_integer", {"How many?", 3}, {0, "0x1F"}, DialogKind::String, "How many?", "3", nullptr, 0},
      {"get_integer", {"How many?", 3}, {0, "2e3"}, DialogKind::String, "How many?", "3", nullptr, 2},
      {"show_message_ext", {"Pick", "", "", ""}, {0, ""}, DialogKind::Message, "Pick", "", nullptr, 0},
      {"show_message_ext", {"Pick", "A", "B", "C"}, {2, ""}, DialogKind::Message, "Pick", "", nullptr, 0},
  };
  for (const auto& c : cases) {
    g_shown.clear();
    g_answer = c.answer;
    std::vector<RValue*> args;
    // The loop goes by reference, so the values are asked of the elements in c.args, which outlive
    // the call.
    for (const BuiltinArg& a : c.args) args.push_back(a.Value());
    BuiltinCall r = call(c.name, args);
    EXPECT_TRUE(r.Quiet()) << c.name << ": " << r.Describe();
    // Stops the test unless exactly one panel was shown, since the checks below index g_shown[0].
    ASSERT_EQ(g_shown.size(), 1u) << c.name;
    EXPECT_EQ(g_shown[0].kind, c.kind) << c.name;
    EXPECT_EQ(g_shown[0].text, c.shownText) << c.name;
    EXPECT_EQ(g_shown[0].field, c.shownField) << c.name;
    // Matters for show_message_ext with three empty captions: the first button must still get a
    // text.
    EXPECT_FALSE(g_shown[0].buttons[0].empty()) << c.name << ": a button to close it";
    if (c.text) {
      EXPECT_EQ(r.Text(), c.text) << c.name;
    } else if (!std::isnan(c.real)) {
      EXPECT_EQ(r.Real(), c.real) << c.name;
    }
  }
}

TEST_F(DialogBuiltins, AsynchronousDialogsReturnIdsAndAnswerInOrder) {
  // One reply serves the three dialogs: the number reads its text as 42, and the question turns
  // button 0 into "1".
  g_answer = {0, "42"};
  GR_Window_Set_Caption("Caption");
  const double first = call("get_integer_async", {"Number?", 1}).Real();
  const double second = call("show_message_async", {"Done#now"}).Real();
  const double third = call("show_question_async", {"Again?"}).Real();
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  // Taking the events also empties the queue. They come in the order of the calls, and the id is
  // what ties an event to the call that returned it.
  const std::vector<DialogEvent> events = TakeDialogEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].id, first);
  EXPECT_EQ(events[0].result, "42");
  EXPECT_EQ(events[0].value, 42);
  EXPECT_EQ(events[0].status, 1);
  EXPECT_EQ(events[1].id, second);
  EXPECT_EQ(events[1].status, 1);
  EXPECT_EQ(events[2].id, third);
  EXPECT_EQ(events[2].result, "1");
  ASSERT_EQ(g_shown.size(), 3u);
  EXPECT_EQ(g_shown[1].title, "Caption");
  EXPECT_EQ(g_shown[1].text, "Done\rnow");
}

TEST_F(DialogBuiltins, DialogsThisPlatformLacksAnswerAtOnce) {
  EXPECT_EQ(call("load_info", {"x"}).Real(), 0);
  EXPECT_EQ(call("show_menu", {"a|b", 0}).Real(), 0);
  EXPECT_EQ(call("get_open_filename", {"*.txt", "a.txt"}).Kind(), uint32_t(KIND_STRING));
  EXPECT_EQ(call("get_directory", {""}).Text(), "");
  // None of the four calls above reached the hook.
  EXPECT_TRUE(g_shown.empty());
  // The file dialogs and the splash screens read their arguments: a wrong kind is the getter's error.
  const struct {
    const char* name;
    std::vector<BuiltinArg> args;
    const char* error;
  } reads[] = {
      {"get_open_filename", {"*.txt", 7}, "argument 2 incorrect type (0) expecting a String (KXRS)"},
      {"get_save_filename_ext", {"*.txt", "a.txt", "dir", 7}, "argument 4 incorrect type (0) expecting a String"},
      {"splash_show_image", {7, 0}, "argument 1 incorrect type (0) expecting a String"},
      {"splash_show_text", {"x.txt", UndefinedValue()}, "argument 2 incorrect type (5) expecting a Number (KXRI32)"},
      {"show_image", {"x.png", 0, UndefinedValue()}, "argument 3 incorrect type (5) expecting a Number (KXRI32)"},
      {"show_text", {7, 0, 255, 0}, "argument 1 incorrect type (0) expecting a String"},
  };
  for (const auto& r : reads) {
    std::vector<RValue*> values;
    for (const BuiltinArg& a : r.args) values.push_back(a.Value());
    const BuiltinCall c = call(r.name, values);
    ASSERT_EQ(c.errors.size(), 1u) << r.name << ": " << c.Describe();
    EXPECT_NE(c.errors[0].find(r.error), std::string::npos) << c.errors[0];
  }
  // The splash builtins write to this global even when an argument is wrong or nothing is shown,
  // so the defaults are put back for later tests.
  g_Splash = SplashSettings{};
}

TEST_F(DialogBuiltins, HighscoreBuiltinsKeepTheTable) {
  // The second string is the name that unfilled places answer with.
  call("highscore_set_strings", {"Best", "Nobody", "Esc"});
  call("highscore_clear");
  EXPECT_EQ(call("highscore_name", {1}).Text(), "Nobody");
  EXPECT_EQ(call("highscore_value", {1}).Real(), 0);
  call("highscore_add", {"first", 5});
  call("highscore_add", {"second", 5});
  // With equal scores the earlier entry keeps the higher place. Places 0 and 11 lie outside the
  // table and give an empty name, not "Nobody" as the unfilled place 3 does.
  const struct {
    int place;
    const char* name;
    double value;
  } places[] = {{1, "first", 5}, {2, "second", 5}, {3, "Nobody", 0}, {0, "", 0}, {11, "", 0}};
  for (const auto& p : places) {
    EXPECT_EQ(call("highscore_name", {p.place}).Text(), p.name) << p.place;
    EXPECT_EQ(call("highscore_value", {p.place}).Real(), p.value) << p.place;
  }
  call("highscore_set_font", {3, 12, 0});  // not a string: nothing changes
  EXPECT_EQ(g_HighScoreSettings.fontName, "Times New Roman");
  // Settings and table are global, so both are reset before another test reads them.
  HighScore_SetSettings(HighScoreSettings{});
  HighScore_Clear();
}

TEST_F(DialogBuiltins, SplashSettingsAreKept) {
  // The second argument sets two opposite flags: 1 means full screen and not the main window, 0
  // the reverse. The show_text call below must overwrite both.
  call("show_image", {"x.png", 1, 0});
  EXPECT_TRUE(g_Splash.fullScreen);
  EXPECT_FALSE(g_Splash.mainWindow);
  call("show_text", {"x.txt", 0, 255, 0});
  EXPECT_FALSE(g_Splash.fullScreen);
  EXPECT_TRUE(g_Splash.mainWindow);
  EXPECT_EQ(g_Splash.colour, 255);
  call("splash_set_size", {320, 200});
  EXPECT_EQ(g_Splash.width, 320);
  EXPECT_EQ(g_Splash.height, 200);
  g_Splash = SplashSettings{};
}

TEST_F(DialogBuiltins, ImageAndTextSplashesShowNothingAndSucceedSilently) {
  EXPECT_TRUE(Splash_ShowImage("x.png", 10));
  EXPECT_TRUE(Splash_ShowText("x.txt", 10));
  // Even a file that cannot be found is not reported as an error.
  for (const char* name : {"splash_show_image", "splash_show_text"})
    EXPECT_TRUE(call(name, {"missing.file", 10}).Quiet()) << name;
}

}  // namespace
