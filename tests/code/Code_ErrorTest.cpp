/*
 * Turns runtime errors into reports and checks every output: report text, console line, last-error
 * record, window, and the request that ends the game. The fixture attaches an ErrorReportCapture,
 * so a fatal error leaves its traces there and the test runs on. A report's text is drawn from
 * globals that a test sets first: the event context, the frame chain behind StackTrace_HeadAddress
 * and the bytecode position source. These globals outlive a test, so SetUp gives them known
 * values. Two tests work without the capture: one swaps in window and debugger hooks, the other
 * lets a child process exit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "base/Base_Flags.h"
#include "base/Base_RunState.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "option/Option_Main.h"
#include "services/Services_Install.h"
#include "timeline/TimeLine_Main.h"

namespace {

// The hashes frame the header and message; one dashed line follows and stays even when the frame
// chain is empty.
const std::string kHashes(92, '#');
const std::string kDashes(92, '-');

class ErrorReport : public ::testing::Test {
 protected:
  void SetUp() override {
    Services_Install();
    Error_SetCapture(&capture);
    Code_SetEventContext(EventContext());
    // -1 means no room change is pending, which tells a report that ends nothing from one that
    // requests -400 or -100.
    Run_SetNewRoom(-1);
    Flags_SetChildGame(false);
    CommandLine_SetHeadless(false);
    Error_SetShowErrors(true);
    g_GameOptions.errorsFatal = false;
    *StackTrace_HeadAddress() = nullptr;
  }
  // The capture is a member of the fixture and chained frames are locals of a test, so both
  // pointers are withdrawn before anything could follow them to a dead object.
  void TearDown() override {
    *StackTrace_HeadAddress() = nullptr;
    Error_SetBytecodePositionSource(nullptr);
    Error_SetCapture(nullptr);
    TimeLine_Free();
    Run_SetNewRoom(-1);
    Flags_SetChildGame(false);
  }
  // The header of an event error as the report builds it.
  static std::string EventHeader(const std::string& prefix, int action, int type, int number, int object,
                                 const std::string& message) {
    return prefix + "ERROR in\naction number " + std::to_string(action) + "\nof " + Event_GetName(type, number) +
           "\nfor object " + Object_GetName(object) + ":\n\n\n" + message;
  }
  // messages holds the bare formatted texts and reports the full ones; an error that comes after a
  // fatal one adds to the first but not to the second. An exitStatus of -1 means no exit was
  // requested.
  ErrorReportCapture capture;
};

// A compiled function's frame on the chain, as the compiled code keeps it.
struct Frame {
  StackTraceFrame frame;
  // Links itself in as the new head, and the destructor puts the previous head back, so frames
  // must die in reverse order, as locals of one scope do. The chain holds this object's address,
  // so it must not move while linked.
  Frame(const char* name, int32_t line) {
    frame.previous = *StackTrace_HeadAddress();
    frame.name = name;
    frame.line = line;
    *StackTrace_HeadAddress() = &frame;
  }
  ~Frame() { *StackTrace_HeadAddress() = frame.previous; }
};

TEST_F(ErrorReport, AnErrorInAScriptCalledFromAStepEventListsTheScriptFirst) {
  Code_SetEvent(3, 3, 0);
  Frame step("pvl_Object_obj_player_Step_0", 12);
  Frame script("pvl_Script_player_movement", 4);
  // A line of -1 prints no "(line n)" after the name; 0 is still printed as a line.
  Frame builtin("instance_create", -1);
  VM_RuntimeError("Bad value %d", 7);

  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0], "Bad value 7");
  ASSERT_EQ(capture.reports.size(), 1u);
  const std::string expected = kHashes + "\n" + EventHeader("FATAL ", 1, 3, 0, 3, "Bad value 7") + "\n" + kHashes +
                               "\n" + kDashes + "\n" + "called from - instance_create\n" +
                               "called from - pvl_Script_player_movement (line 4)\n" +
                               "called from - pvl_Object_obj_player_Step_0 (line 12)\n";
  EXPECT_EQ(capture.reports[0], expected);
  EXPECT_EQ(capture.CalledFrom(), (std::vector<std::string>{"called from - instance_create",
                                                            "called from - pvl_Script_player_movement (line 4)",
                                                            "called from - pvl_Object_obj_player_Step_0 (line 12)"}));

  // Shown, recorded and fatal: console line, error_last, window, room -400, exit status 1.
  EXPECT_EQ(capture.console, "ERROR!!! :: " + expected + "\n");
  ASSERT_NE(Error_LastRecord, nullptr);
  EXPECT_EQ(std::string(Error_LastRecord->text), expected);
  // The length counts the characters without the terminating null.
  EXPECT_EQ(Error_LastRecord->length, int32_t(expected.size()));
  EXPECT_TRUE(Error_Occurred);
  EXPECT_EQ(capture.windows.size(), 1u);
  EXPECT_EQ(capture.pendingRoom, -400);
  EXPECT_EQ(NewRoom, -400);
  EXPECT_EQ(capture.exitStatus, 1);
}

TEST_F(ErrorReport, HeadersForTimelineMomentsAndShaders) {
  int32_t timeline = TimeLine_Add();
  // Moment 45 prints as it is, but action 2 prints as "action number 3": the context counts
  // actions from 0, the report from 1.
  Code_SetEventContext({timeline, EVENT_TYPE_TIMELINE, 45, 2});
  Error_Report("moment failed", false);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.reports[0], kHashes +
                                    "\nERROR in\naction number 3\nat time step45\nof time line __newtimeline0:\n\n\n" +
                                    "moment failed\n" + kHashes + "\n" + kDashes + "\n");

  struct Case {
    bool fragment;
    const char* header;
  };
  for (const Case& c : {Case{true, "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nbad\n"},
                        Case{false, "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nbad\n"}}) {
    // A fatal report silences those after it, so without this the second shader case would produce
    // no report.
    Error_ClearFatalReported();
    capture.reports.clear();
    // The copy still carries the time line, moment and action from above; none of them may show up
    // in a shader header.
    EventContext shader = g_EventContext;
    shader.type = EVENT_TYPE_SHADER;
    shader.shaderName = "sh_glow";
    shader.fragmentShader = c.fragment;
    Code_SetEventContext(shader);
    Error_Report("bad", true);
    ASSERT_EQ(capture.reports.size(), 1u);
    // The header text already ends in a newline and another is added, so a shader report has a
    // blank line before the closing hashes that event reports lack.
    EXPECT_EQ(capture.reports[0], kHashes + "\n" + c.header + "\n" + kHashes + "\n" + kDashes + "\n");
  }
}

TEST_F(ErrorReport, BytecodePositionIsPrintedAndNamesTheAction) {
  Error_SetBytecodePositionSource([](BytecodePosition* p) {
    p->codeName = "pvl_Object_obj_a_Step_0";
    p->hasDebugTable = true;
    // The ending _17 supplies the header's action number, in place of the 1 that the fresh event
    // context would give.
    p->directiveName = "pvl_Object_obj_a_Step_0_17";
    p->line = 9;
    p->sourceText = "x = y / 0;";
    return true;
  });
  Error_Report("division", true);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.reports[0], kHashes + "\n" + EventHeader("FATAL ", 17, 0, 0, 0, "division") + "\n" +
                                    " at pvl_Object_obj_a_Step_0_17 (line 9) - x = y / 0;\n" + kHashes + "\n" +
                                    kDashes + "\n");

  Error_ClearFatalReported();
  // Only the code name is filled in here. The position line then has no line number or source
  // text, and it starts without the leading space seen in the report above.
  Error_SetBytecodePositionSource([](BytecodePosition* p) {
    p->codeName = "pvl_Script_s";
    return true;
  });
  Error_Report("plain", true);
  ASSERT_EQ(capture.reports.size(), 2u);
  EXPECT_NE(capture.reports[1].find("\nat pvl_Script_s\n" + kHashes), std::string::npos);
}

TEST_F(ErrorReport, AfterTheFirstFatalErrorNothingMoreIsShown) {
  VM_RuntimeError("first");
  VM_RuntimeError("second");
  // The second error is still formatted and noted as a message, but it adds no report and leaves
  // Error_LastRecord on the first.
  EXPECT_EQ(capture.messages.size(), 2u);
  EXPECT_EQ(capture.reports.size(), 1u);
  EXPECT_NE(std::string(Error_LastRecord->text).find("first"), std::string::npos);
}

TEST_F(ErrorReport, AChildGameRequestsItsEndInsteadOfExitingAndReportsOnce) {
  Flags_SetChildGame(true);
  VM_RuntimeError("in child");
  EXPECT_EQ(capture.exitStatus, -1);
  EXPECT_EQ(capture.gameEndRequests, 1);
  EXPECT_EQ(NewRoom, -100);
  VM_RuntimeError("while the end is pending");
  EXPECT_EQ(capture.reports.size(), 1u);
}

TEST_F(ErrorReport, CaughtErrorsShowNothingAndRaiseTheCaughtFlag) {
  Error_SetCatching(true);
  VM_RuntimeError("watch expression");
  EXPECT_TRUE(VM_ErrorFlag);
  EXPECT_TRUE(capture.reports.empty());
  EXPECT_TRUE(capture.console.empty());
  EXPECT_EQ(capture.exitStatus, -1);
  EXPECT_FALSE(Error_Occurred);
  // Neither SetUp nor TearDown resets this switch, so the test does it itself; EXPECT checks let
  // it get here even after a failure.
  Error_SetCatching(false);
}

TEST_F(ErrorReport, WhoSeesTheWindowAndWhenAnErrorBecomesFatal) {
  struct Case {
    bool headless, showErrors, optionFatal, fatal;
    size_t windows;
    int32_t pendingRoom;
  };
  const Case cases[] = {
      {false, true, false, false, 1, -400},  // the window's only answer ends the game
      {false, true, false, true, 1, -400},
      {false, false, false, true, 0, -400},  // -noerrors: console only, still fatal
      {true, true, false, false, 0, -1},     // headless: a non-fatal report stays non-fatal
      {true, true, true, false, 0, -400},    // the game option makes every error fatal
  };
  for (const Case& c : cases) {
    Error_SetCapture(&capture);
    // Empties the capture in place, so the address already handed to Error_SetCapture stays valid.
    capture = ErrorReportCapture();
    Run_SetNewRoom(-1);
    CommandLine_SetHeadless(c.headless);
    Error_SetShowErrors(c.showErrors);
    g_GameOptions.errorsFatal = c.optionFatal;
    Error_Report("msg", c.fatal);
    EXPECT_EQ(capture.windows.size(), c.windows);
    EXPECT_EQ(capture.pendingRoom, c.pendingRoom);
    EXPECT_EQ(NewRoom, c.pendingRoom);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(capture.console.rfind("ERROR!!! :: ", 0), 0u);
  }
}

TEST_F(ErrorReport, WindowTextJoinsLineEndsAndExpandsTabs) {
  const std::string rule = "\r\n" + std::string(43, '_') + "\r\n";
  struct Case {
    const char* message;
    std::string window;
  };
  // A lone \n becomes \r\n and the pair \n\n becomes a single \r\n, while two existing \r\n pairs
  // both stay. A tab becomes seven spaces, and an empty message still shows the rule.
  const Case cases[] = {
      {"one line", rule + "one line"},     {"a\n\nb", rule + "a\r\nb"}, {"a\r\nb\n", rule + "a\r\nb\r\n"},
      {"a\r\n\r\nb", rule + "a\r\n\r\nb"}, {"\tx", rule + "       x"},  {"", rule},
  };
  for (const Case& c : cases) {
    capture.windows.clear();
    EXPECT_TRUE(Error_ShowBox(c.message, true));
    ASSERT_EQ(capture.windows.size(), 1u);
    EXPECT_EQ(capture.windows[0], c.window) << c.message;
  }
  // Many tabs grow the text well past twice its length.
  std::string tabs(500, '\t');
  capture.windows.clear();
  Error_ShowBox(tabs.c_str(), true);
  // 500 tabs at seven spaces each make 3500 characters, none of them cut.
  EXPECT_EQ(capture.windows[0], rule + std::string(3500, ' '));
}

// What the error window and a debugger see of one box: the debugger gets the text and is served
// only while it is connected and the window is open; the text is withdrawn when the window closes.
std::vector<std::string> g_boxEvents;
// Kept at namespace scope like g_boxEvents, because the hooks are lambdas without captures and
// can't reach a test's locals.
bool g_debuggerConnected = false;
TEST_F(ErrorReport, AConnectedDebuggerSeesTheBoxTextOnlyWhileTheWindowIsOpen) {
  const ErrorPathHooks saved = g_ErrorPathHooks;
  g_ErrorPathHooks.debuggerConnected = [] { return g_debuggerConnected; };
  g_ErrorPathHooks.debuggerMessage = [](const char* text) {
    g_boxEvents.push_back(text ? std::string("text:") + text : std::string("withdrawn"));
  };
  g_ErrorPathHooks.debuggerStartService = [] { g_boxEvents.push_back("serve"); };
  g_ErrorPathHooks.debuggerStopService = [] { g_boxEvents.push_back("stop"); };
  g_ErrorPathHooks.askWindow = [](const char*, bool) {
    g_boxEvents.push_back("window");
    return false;  // whatever the window says, the box ends the game
  };
  // With a capture attached the box text lands in capture.windows; detaching it sends the box
  // through the hooks set above.
  Error_SetCapture(nullptr);
  const std::string text = "\r\n" + std::string(43, '_') + "\r\nboom";
  struct Case {
    bool connected;
    std::vector<std::string> events;
  };
  // Comparing whole vectors checks the order too: the text is handed over before service starts,
  // and service stops before the text is withdrawn.
  const Case cases[] = {
      {false, {"window"}},
      {true, {"text:" + text, "serve", "window", "stop", "withdrawn"}},
  };
  for (const Case& c : cases) {
    g_boxEvents.clear();
    g_debuggerConnected = c.connected;
    EXPECT_TRUE(Error_ShowBox("boom", true));
    EXPECT_EQ(g_boxEvents, c.events) << c.connected;
  }
  g_ErrorPathHooks = saved;
  Error_SetCapture(&capture);
}

TEST_F(ErrorReport, LongMessagesAreCutAt1023Characters) {
  std::string longText(5000, 'x');
  VM_RuntimeError("%s", longText.c_str());
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0], std::string(1023, 'x'));
}

// A report far longer than one console output (deep recursion) keeps every "called from" line.
TEST_F(ErrorReport, ADeepChainKeepsEveryFrameOfTheTrace) {
  // Sized once, since the frames point at each other and growth would move them. 800 lines of
  // about 72 characters make a trace of some 57,000.
  std::vector<StackTraceFrame> frames(800);
  StackTraceFrame* head = nullptr;
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i] = StackTraceFrame{head, "pvl_Script_scr_walk_the_long_corridor_of_depth", int32_t(i)};
    head = &frames[i];
  }
  *StackTrace_HeadAddress() = head;
  Error_Report("too deep", true);
  const std::vector<std::string> lines = capture.CalledFrom();
  ASSERT_EQ(lines.size(), frames.size());
  EXPECT_EQ(lines.front(), "called from - pvl_Script_scr_walk_the_long_corridor_of_depth (line 799)");
  EXPECT_EQ(lines.back(), "called from - pvl_Script_scr_walk_the_long_corridor_of_depth (line 0)");
}

TEST_F(ErrorReport, ACompiledCodeHeadAddressReplacesTheRunnersOwn) {
  StackTraceFrame* gameHead = nullptr;
  // The report must read the head through this address at the time of the error, because gameHead
  // is set only afterwards.
  StackTrace_SetHeadAddress(&gameHead);
  StackTraceFrame frame{nullptr, "pvl_Room_room_intro_Create", 2};
  gameHead = &frame;
  Error_Report("in room code", true);
  EXPECT_EQ(capture.CalledFrom(), (std::vector<std::string>{"called from - pvl_Room_room_intro_Create (line 2)"}));
  // Null brings the runner's own head back. TearDown writes through the current address, which
  // must not be this local by then.
  StackTrace_SetHeadAddress(nullptr);
}

TEST(ErrorReportExit, TheRealPathEndsTheProcessWithStatusOne) {
  // The block runs in a child process, so neither the exit nor the headless setting reaches the
  // other tests.
  EXPECT_EXIT(
      {
        CommandLine_SetHeadless(true);
        VM_RuntimeError("fatal %s", "now");
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
