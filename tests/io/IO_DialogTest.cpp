// The runner's panels on the offscreen window: the layout, the pixels of a drawn panel, answers by
// key and by mouse in the loop a script waits in and over the running game, the dialog queue's
// events in order, and the error window's one answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "IO_DialogSupport.h"
#include "code/Code_Error.h"
#include "base/Base_Flags.h"
#include "base/Base_RunState.h"
#include "io/IO_Dialog.h"
#include "option/Option_Ini.h"
#include "io/IO_InputQuery.h"
#include "graphics/Graphics_Window.h"
#include "run/Run_Engine.h"
#include "platform/Platform_Shell.h"
#include "run/Run_State.h"

namespace {

using drawtest::Pixel;

std::vector<DialogPanel>& Shown() {
  static std::vector<DialogPanel> shown;
  return shown;
}
DialogAnswer& NextAnswer() {
  static DialogAnswer answer;
  return answer;
}
bool RecordAndLetPass(const DialogPanel& panel, DialogAnswer*) {
  Shown().push_back(panel);
  return false;
}
bool RecordAndAnswer(const DialogPanel& panel, DialogAnswer* answer) {
  Shown().push_back(panel);
  *answer = NextAnswer();
  return true;
}

// The shell's event loop, scripted: each call runs the next input step.
std::vector<std::function<void()>>& Script() {
  static std::vector<std::function<void()>> steps;
  return steps;
}
size_t g_step = 0;
bool ScriptedPump() {
  if (g_step < Script().size()) Script()[g_step]();
  ++g_step;
  return g_step < 100;  // a loop that never ends is closed
}

class Dialogs : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    IO_Init();
    Shown().clear();
    Script().clear();
    g_step = 0;
    savedShell_ = g_Shell;
    Run_SetGameRunning(true);
  }
  void TearDown() override {
    Dialog_Close();
    TakeDialogEvents();
    InputQuery_Reset();
    Dialog_SetAnswerHook(nullptr);
    g_Shell = savedShell_;
    Run_SetGameRunning(false);
    IO_View_ClearKeys();
    IO_View_MouseButton(0, false);
    IO_End();
    DrawTest::TearDown();
  }
  // The loop a script waits in runs on the scripted shell.
  void UseScriptedShell() {
    g_Shell.hasContext = [] { return true; };
    g_Shell.pumpEvents = ScriptedPump;
    g_Shell.endRender = nullptr;
  }
  static void Frame() {
    IO_View_UpdateEvents();
    IO_Update();
  }
  static void Click(int32_t x, int32_t y) {
    IO_View_MousePosition(x, y);
    IO_View_MouseButton(0, true);
    Frame();
    Dialog_Frame();
    IO_View_MouseButton(0, false);
    Frame();
    Dialog_Frame();
  }
  static void Type(const char* text) {
    for (const char* p = text; *p; ++p) IO_View_AppendChar(*p);
  }
  ShellOps savedShell_;
};

TEST(DialogLayout, WindowTextAndButtonsFollowTheRenderSize) {
  const DialogRect r = Dialog_WindowRect(800, 480);
  EXPECT_EQ(std::vector<int32_t>({r.x, r.y, r.width, r.height}), std::vector<int32_t>({200, 120, 400, 240}));
  const DialogRect t = Dialog_TextRect(r);
  EXPECT_EQ(std::vector<int32_t>({t.x, t.y, t.width, t.height}), std::vector<int32_t>({230, 170, 340, 140}));
  const struct {
    int32_t count, k, spriteW, spriteH;
    DialogRect expected;
  } cases[] = {
      {1, 0, 0, 0, {300, 320, 200, 20}},
      // Two and three buttons without a sprite share the room between their centres.
      {2, 0, 0, 0, {272, 320, 123, 20}},
      {2, 1, 0, 0, {405, 320, 123, 20}},
      {3, 0, 0, 0, {255, 320, 90, 20}},
      {3, 2, 0, 0, {455, 320, 90, 20}},
      {2, 1, 50, 30, {441, 310, 50, 30}},
  };
  for (const auto& c : cases) {
    const DialogRect b = Dialog_ButtonRect(r, c.count, c.k, c.spriteW, c.spriteH);
    EXPECT_EQ(std::vector<int32_t>({b.x, b.y, b.width, b.height}),
              std::vector<int32_t>({c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
        << c.count << " buttons, button " << c.k;
  }
  // A tiny window still gives every button a width.
  for (int32_t n = 1; n <= 3; ++n) EXPECT_GE(Dialog_ButtonRect(Dialog_WindowRect(8, 8), n, 0, 0, 0).width, 1) << n;
}

// 64 x 64: the panel is (16, 16, 32, 32) and its one button (24, 8, 16, 20). A panel that stands for
// a desktop window takes the window look, its button in the focus colour (Return presses it); the
// in-window message has its own: a grey rectangle, and a button with a black outline whose face is
// dark grey, light blue under the pointer and light grey pressed there.
TEST_F(Dialogs, APanelIsDrawnOverTheGameAndItsButtonFollowsThePointer) {
  using Colour = std::vector<uint8_t>;
  const struct {
    DialogKind kind;
    Colour away, outline, face;
  } looks[] = {
      {DialogKind::Question, {48, 120, 192, 255}, {96, 96, 96, 255}, {224, 224, 224, 255}},
      {DialogKind::Message, {64, 64, 64, 255}, drawtest::kBlack, {128, 128, 128, 255}},
  };
  Dialog_SetAnswerHook(RecordAndLetPass);
  for (const auto& look : looks) {
    DialogPanel panel;
    panel.kind = look.kind;
    panel.buttons[0] = "x";
    Dialog_OpenAsync(panel, [](const DialogPanel&, const DialogAnswer&) {});
    const struct {
      const char* what;
      int32_t x, y;
      bool down;
      Colour button;
    } cases[] = {
        {"away", 60, 60, false, look.away},
        {"over", 30, 20, false, {192, 192, 255, 255}},
        {"pressed over", 30, 20, true, {192, 192, 192, 255}},
    };
    for (const auto& c : cases) {
      GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
      IO_View_MousePosition(c.x, c.y);
      IO_View_MouseButton(0, c.down);
      Frame();
      Dialog_Draw();
      EXPECT_EQ(Pixel(25, 26), c.button) << c.what;
      EXPECT_EQ(Pixel(24, 20), look.outline) << c.what << ": the outline";
      EXPECT_EQ(Pixel(18, 45), look.face) << c.what << ": the panel";
      EXPECT_EQ(Pixel(10, 45), drawtest::kBlack) << c.what << ": outside the panel";
    }
    IO_View_MouseButton(0, false);
    Dialog_Close();
  }
}

// Return does not answer the in-window message; a click does.
TEST_F(Dialogs, TheInWindowMessageAnswersTheMouseOnly) {
  Dialog_SetAnswerHook(RecordAndLetPass);
  DialogPanel panel;
  panel.kind = DialogKind::Message;
  panel.buttons[0] = "x";
  bool answered = false;
  static bool* seen;
  seen = &answered;
  Dialog_OpenAsync(panel, [](const DialogPanel&, const DialogAnswer&) { *seen = true; });
  IO_View_MouseButton(0, false);
  IO_View_MousePosition(60, 60);
  Frame();
  IO_View_KeyDown(13);
  Frame();
  Dialog_Frame();
  IO_View_KeyUp(13);
  Frame();
  EXPECT_TRUE(Dialog_IsOpen()) << "Return does not answer the message";
  EXPECT_FALSE(answered);
  Click(30, 20);
  EXPECT_TRUE(answered);
}

TEST_F(Dialogs, PanelsAScriptWaitsForAnswerByKeyAndByMouse) {
  UseScriptedShell();
  // Typing and Return: the field starts with the default text; Backspace removes a character.
  Script() = {[] {
                Type(
                    "\x7f"
                    "5");
              },
              [] { IO_View_KeyDown(13); }};
  EXPECT_EQ(GetStringM("caption", "How many?", "12"), "15");
  IO_View_KeyUp(13);

  // Escape is "Cancel": no text.
  g_step = 0;
  Script() = {[] { Type("abc"); }, [] { IO_View_KeyDown(27); }};
  EXPECT_EQ(GetStringM("caption", "Name?", ""), "");
  IO_View_KeyUp(27);

  // A press released over "No" (two buttons in 64 x 64: "Yes" at x 23, "No" at x 33, 7 wide).
  g_step = 0;
  Script() = {[] { IO_View_MousePosition(35, 15); }, [] { IO_View_MouseButton(0, true); },
              [] { IO_View_MouseButton(0, false); }};
  EXPECT_FALSE(ShowQuestionM("caption", "Sure?"));
  g_step = 0;
  Script() = {[] { IO_View_MousePosition(25, 15); }, [] { IO_View_MouseButton(0, true); },
              [] { IO_View_MouseButton(0, false); }};
  EXPECT_TRUE(ShowQuestionM("caption", "Sure?"));

  // The in-window message holds the game (the debugger pause) until a button is clicked.
  g_step = 0;
  bool pausedMeanwhile = false;
  Script() = {[&] { pausedMeanwhile = DebuggerPaused && Message_IsInMessageMode(); },
              [] { IO_View_MousePosition(30, 15); }, [] { IO_View_MouseButton(0, true); },
              [] { IO_View_MouseButton(0, false); }};
  EXPECT_EQ(ShowMessageM("Hello", "", "Go", ""), 0);
  EXPECT_TRUE(pausedMeanwhile);
  EXPECT_FALSE(DebuggerPaused);
  EXPECT_FALSE(Message_IsInMessageMode());
  EXPECT_LT(g_step, 10u);
}

// Each step of the in-window message is drawn and shown, the one whose click closes it too.
TEST_F(Dialogs, TheInWindowMessageDrawsTheStepThatClosesIt) {
  UseScriptedShell();
  static int shown;
  shown = 0;
  g_Shell.endRender = [](bool) { ++shown; };
  Script() = {[] { IO_View_MousePosition(30, 20); }, [] { IO_View_MouseButton(0, true); },
              [] { IO_View_MouseButton(0, false); }};
  EXPECT_EQ(ShowMessageM("Hello", "Go", "", ""), 0);
  EXPECT_FALSE(Message_IsInMessageMode());
  EXPECT_EQ(g_step, 3u);
  EXPECT_EQ(shown, 3);
}

TEST_F(Dialogs, AMessageWithoutButtonTextsGetsAnOKButton) {
  Dialog_SetAnswerHook(RecordAndAnswer);
  NextAnswer() = DialogAnswer{};
  EXPECT_EQ(ShowMessageM("Hello", "", "", ""), 0);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].buttons[0], "OK");
  // While the game is quitting nothing is shown.
  Run_SetGameRunning(false);
  EXPECT_EQ(ShowMessageM("late", "A", "", ""), 0);
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(Dialogs, AsynchronousRequestsAnswerOneAtATimeInOrder) {
  Dialog_SetAnswerHook(RecordAndLetPass);
  const int32_t input = InputQuery_GetStringAsync("cap", "Number?", "");
  const int32_t message = InputQuery_ShowMessageAsync("cap", "Note");
  const int32_t question = InputQuery_ShowQuestionAsync("cap", "Again?");
  const int32_t name = InputQuery_GetStringAsync("cap", "Name?", "anon");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].text, "Number?");
  EXPECT_EQ(PendingDialogId, input);

  // Typed "42" and Return.
  Type("42");
  IO_View_KeyDown(13);
  Frame();
  Dialog_Frame();
  IO_View_KeyUp(13);
  std::vector<DialogEvent> events = TakeDialogEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].eventNumber, ev_async_dialog);
  EXPECT_EQ(events[0].id, input);
  EXPECT_EQ(events[0].result, "42");
  EXPECT_EQ(events[0].value, 42);
  EXPECT_EQ(events[0].status, 1);
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[1].kind, DialogKind::Error);
  EXPECT_EQ(Shown()[1].text, "Note");

  // The message window's OK (Return presses it) answers it, so the queue moves on.
  IO_View_KeyDown(13);
  Frame();
  Dialog_Frame();
  IO_View_KeyUp(13);
  events = TakeDialogEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, message);
  EXPECT_EQ(events[0].status, 1);
  ASSERT_EQ(Shown().size(), 3u);
  EXPECT_EQ(Shown()[2].kind, DialogKind::Question);

  // "No" by mouse.
  Click(35, 15);
  events = TakeDialogEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, question);
  EXPECT_EQ(events[0].result, "0");
  EXPECT_EQ(events[0].value, 0);
  EXPECT_EQ(events[0].status, 0);

  // Escape: "Cancel" gives status 0 and an empty result.
  IO_View_KeyDown(27);
  Frame();
  Dialog_Frame();
  IO_View_KeyUp(27);
  events = TakeDialogEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, name);
  EXPECT_EQ(events[0].result, "");
  EXPECT_EQ(events[0].status, 0);
  EXPECT_FALSE(Dialog_IsOpen());
  EXPECT_EQ(PendingDialogId, -1);
}

// The message window's close box closes it without an answer: its request stays pending, and the
// pending id keeps it, while a question's close box answers as its last button.
TEST_F(Dialogs, TheMessageWindowsCloseBoxLeavesItsRequestUnanswered) {
  Dialog_SetAnswerHook(RecordAndLetPass);
  const int32_t message = InputQuery_ShowMessageAsync("cap", "Note");
  ASSERT_TRUE(Dialog_IsOpen());
  Dialog_Close();
  EXPECT_FALSE(Dialog_IsOpen());
  EXPECT_TRUE(TakeDialogEvents().empty());
  EXPECT_EQ(PendingDialogId, message);
  InputQuery_Reset();

  const int32_t question = InputQuery_ShowQuestionAsync("cap", "Again?");
  Dialog_Close();
  const std::vector<DialogEvent> events = TakeDialogEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, question);
  EXPECT_EQ(events[0].status, 0);
}

TEST_F(Dialogs, TheErrorWindowShowsTheReportAndItsOneAnswerEndsTheGame) {
  Dialog_SetAnswerHook(RecordAndAnswer);
  GR_Window_Set_Caption("My Game");
  for (const bool fatal : {true, false}) {
    Error_SetCapture(nullptr);
    Shown().clear();
    Run_SetNewRoom(-1);
    NextAnswer() = DialogAnswer{0, ""};
    Error_Show("first line\r\nsecond\tline", fatal);
    ASSERT_EQ(Shown().size(), 1u) << fatal;
    const DialogPanel& p = Shown()[0];
    EXPECT_EQ(p.kind, DialogKind::Error) << fatal;
    EXPECT_EQ(p.title, "My Game") << fatal;
    EXPECT_EQ(p.text, "\r\n" + std::string(43, '_') + "\r\nfirst line\r\nsecond       line") << fatal;
    EXPECT_EQ(p.buttons[0], "OK") << fatal;
    EXPECT_EQ(Dialog_ButtonCount(p), 1) << fatal;
    EXPECT_EQ(NewRoom, -400) << fatal;
  }
  Error_SetCapture(nullptr);
  Run_SetNewRoom(-1);
}

TEST_F(Dialogs, TheDebugWindowLeavesTheInWindowMessageAloneAndTheAboutWindowShowsTheVersion) {
  UseScriptedShell();
  struct Seen {
    bool singleStep, pausedAfterRun;
  } seen{};
  Script() = {[&] {
                DebugWindow_Pause();
                DebugWindow_SingleStep();
                seen.singleStep = Engine_SingleStep;
                DebugWindow_Run();
                seen.pausedAfterRun = DebuggerPaused;
              },
              [] { IO_View_KeyDown(13); }};
  ShowMessageM("Hold", "OK", "", "");
  IO_View_KeyUp(13);
  EXPECT_FALSE(seen.singleStep);
  EXPECT_FALSE(seen.pausedAfterRun);
  DebugWindow_SingleStep();
  EXPECT_TRUE(DebuggerPaused);
  EXPECT_TRUE(Engine_SingleStep);
  Engine_SetSingleStep(false);
  DebugWindow_Run();
  EXPECT_FALSE(DebuggerPaused);

  AboutInfo info;
  info.gameName = "Quest";
  info.major = 2;
  info.minor = 5;
  EXPECT_EQ(About_Text(info).find("Quest\rVersion 2.5.0 (2.5.0)\r"), 0u) << About_Text(info);
  Dialog_SetAnswerHook(RecordAndAnswer);
  g_About = info;
  ShowAboutWindow();
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].text, About_Text(info));
  g_About = AboutInfo{};
}

// The debug window the shell opens stays over the game: each button does its work, Tab moves the
// focus, Return presses the focused button, Escape closes the window and lets a paused game go on.
TEST_F(Dialogs, TheDebugWindowRunsPausesStepsAndQuitsTheGame) {
  DebugWindow_Show();
  ASSERT_TRUE(DebugWindow_IsOpen());
  EXPECT_EQ(DebugWindow_Focus(), kDebugRun);
  const std::vector<std::string> labels = {"Run", "Pause", "Step", "Quit", "OK"};
  for (int32_t b = 0; b < kDebugButtonCount; ++b) EXPECT_EQ(DebugWindow_Label(b), labels[size_t(b)]);

  struct Case {
    int32_t button;
    bool paused, singleStep, open, quit;
  };
  for (const Case c : {Case{kDebugPause, true, false, true, false}, Case{kDebugStep, true, true, true, false},
                       Case{kDebugRun, false, false, true, false}, Case{kDebugOK, false, false, false, false}}) {
    SCOPED_TRACE(c.button);
    DebugWindow_Show();
    DebugWindow_Press(c.button);
    EXPECT_EQ(DebuggerPaused, c.paused);
    EXPECT_EQ(Engine_SingleStep, c.singleStep);
    EXPECT_EQ(DebugWindow_IsOpen(), c.open);
    Engine_SetSingleStep(false);
  }
  // Pause, then close: the game is not left held without the window.
  DebugWindow_Show();
  DebugWindow_Press(kDebugPause);
  DebugWindow_Close();
  EXPECT_FALSE(DebuggerPaused);
  // Quit asks the engine to terminate and closes the window.
  DebugWindow_Show();
  DebugWindow_Press(kDebugQuit);
  EXPECT_TRUE(Engine_QuitRequested);
  EXPECT_FALSE(DebugWindow_IsOpen());
  Engine_SetQuitRequested(false);
}

TEST_F(Dialogs, TheDebugWindowTakesItsKeysFromTheGame) {
  DebugWindow_Show();
  // Tab twice to Step, Return presses it; the game sees none of the three presses.
  for (int i = 0; i < 2; ++i) {
    IO_View_KeyDown(9);
    DebugWindow_TakeInput();
    IO_View_KeyUp(9);
  }
  IO_View_KeyDown(13);
  DebugWindow_TakeInput();
  Frame();
  EXPECT_FALSE(IO_KeyPressed(13));
  EXPECT_FALSE(IO_KeyPressed(9));
  IO_View_KeyUp(13);
  DebugWindow_Frame();
  EXPECT_EQ(DebugWindow_Focus(), kDebugStep);
  EXPECT_TRUE(DebuggerPaused);
  EXPECT_TRUE(Engine_SingleStep);
  Engine_SetSingleStep(false);
  // Shift+Tab goes back to Pause; Escape closes the window, and the game runs again.
  IO_View_KeyDown(16);
  IO_View_KeyDown(9);
  DebugWindow_TakeInput();
  IO_View_KeyUp(9);
  IO_View_KeyUp(16);
  DebugWindow_Frame();
  EXPECT_EQ(DebugWindow_Focus(), kDebugPause);
  IO_View_KeyDown(27);
  DebugWindow_TakeInput();
  IO_View_KeyUp(27);
  DebugWindow_Frame();
  EXPECT_FALSE(DebugWindow_IsOpen());
  EXPECT_FALSE(DebuggerPaused);
}

// The window is drawn over the game, and while the game holds each frame still shows the window
// over the game's last picture and asks to be presented. (Its texts and buttons are read from a
// real window by the X-display suite.)
TEST_F(Dialogs, TheDebugWindowIsShownWhileTheGameHolds) {
  GR_Window_Report_Size(drawtest::kSize, drawtest::kSize);
  GR_D3D_Clear(0xFF0000FFu, 1.0f, 0, kClearColour | kClearDepthStencil);  // the game's picture: red
  DebugWindow_Show();
  DebugWindow_Frame();
  const std::vector<uint8_t> face = {224, 224, 224, 255};
  EXPECT_EQ(Pixel(18, 46), face) << "the window's face";
  EXPECT_EQ(Pixel(2, 2), drawtest::kRed) << "the game around the window";

  DebugWindow_Press(kDebugPause);
  DebugWindow_Frame();  // the frame that paused keeps the game's picture
  GR_D3D_Clear(0xFF00FF00u, 1.0f, 0, kClearColour | kClearDepthStencil);
  Run_SetPresentRequested(false);
  DebugWindow_PausedFrame();
  EXPECT_TRUE(PresentRequested) << "a frame of a held game with the window open is presented";
  EXPECT_EQ(Pixel(2, 2), drawtest::kRed) << "the game's last picture";
  EXPECT_EQ(Pixel(18, 46), face);
  // Run from the keyboard while held: the game goes on.
  IO_View_KeyDown(13);
  DebugWindow_PausedFrame();
  IO_View_KeyUp(13);
  EXPECT_FALSE(DebuggerPaused);
  DebugWindow_Close();
  Run_SetPresentRequested(false);
}

// The about window of the running game takes the name, versions and copyright of "options.ini"
// (quotes dropped as the window layer drops them), the window caption without a name, and
// version 1.0.0 where the keys are missing.
TEST_F(Dialogs, TheAboutWindowTakesTheOptionsFileVersionKeys) {
  const MacOptions saved = g_MacOptions;
  GR_Window_Set_Caption("Caption");
  g_MacOptions = MacOptions{};
  AboutInfo info = About_FromOptions();
  EXPECT_EQ(About_Text(info).find("Caption\rVersion 1.0.0 (1.0.0)\r"), 0u) << About_Text(info);
  g_MacOptions.displayName = "\"Quorrin\"";
  g_MacOptions.majorVersion = 2;
  g_MacOptions.minorVersion = 5;
  g_MacOptions.copyright = "(c) Somebody";
  info = About_FromOptions();
  EXPECT_EQ(About_Text(info), "Quorrin\rVersion 2.5.0 (2.5.0)\r(c) Somebody");
  g_MacOptions = saved;
}

}  // namespace
