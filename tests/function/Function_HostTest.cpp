// Debug output, the host builtins that do nothing here, the push-notification queue and the
// notice stubs of features this platform does not have.
#include <gtest/gtest.h>

#include <string>

#include "function/Function_External.h"
#include "function/Function_Push.h"
#include "graphics/Graphics_Stats.h"
#include "platform/Platform_Console.h"
#include "run/Run_Step.h"
#include "services/Services_Install.h"
#include "support/BuiltinHarness.h"

namespace {

// Runs host builtins by name and checks both what they return and what they print. A
// ConsoleCapture in scope saves the current DebugConsole, redirects debug output into its own
// buffer and puts the saved console back when it ends, so it must be declared before the call
// whose text is checked. The push tests share one queue that none of them empties, so they look
// only at its newest records.
class ConsoleCapture {
 public:
  ConsoleCapture() : saved_(DebugConsole) { Console_SetDebug(&text_); }
  // The body runs before text_ is destroyed, so DebugConsole doesn't keep pointing at a dead
  // buffer.
  ~ConsoleCapture() { Console_SetDebug(saved_); }
  std::string Text() const { return text_.Text(); }

 private:
  tagIConsole* saved_;
  TErrStreamConsole text_;
};

TEST(FunctionHost, ShowDebugMessagePrintsTheValuesTextAndALineEnd) {
  struct Row {
    BuiltinArg value;
    const char* printed;
  } rows[] = {{3, "3\n"}, {0.5, "0.50\n"}, {"hi", "hi\n"}, {UndefinedValue(), "undefined\n"}};
  for (const Row& r : rows) {
    // A new capture for each row starts empty, so the text compared comes from that row alone.
    ConsoleCapture console;
    BuiltinCall c = call("show_debug_message", {r.value});
    EXPECT_EQ(console.Text(), r.printed);
    EXPECT_EQ(c.Kind(), KIND_UNDEFINED);
  }
}

TEST(FunctionHost, DebugEventDumpsTheMemoryTotalOnlyForItsKeyword) {
  {
    ConsoleCapture console;
    call("debug_event", {"DumpMemory"});
    // Only the label is matched, since the total itself varies between runs.
    EXPECT_NE(console.Text().find("Total memory used = "), std::string::npos) << console.Text();
  }
  ConsoleCapture console;
  // A mere prefix of the keyword must not trigger the dump.
  call("debug_event", {"Dump"});
  call("debug_event", {"%s%s%n"});  // logged literally, never used as a format
  EXPECT_EQ(console.Text(), "");
}

TEST(FunctionHost, OverlaySwitchAndInertHostFeatures) {
  // The overlay flags are global, so they are saved here and restored below for later tests.
  uint32_t saved = GR_Debug_Flags();
  call("show_debug_overlay", {1});
  EXPECT_TRUE(GR_Debug_Flags() & kOverlayFps);
  call("show_debug_overlay", {0});
  EXPECT_FALSE(GR_Debug_Flags() & kOverlayFps);
  GR_Debug_SetFlags(saved);
  for (const char* name : {"clipboard_get_text", "clipboard_has_text"}) EXPECT_EQ(call(name).Kind(), KIND_UNDEFINED);
  EXPECT_EQ(call("set_application_title", {"x"}).Kind(), KIND_UNDEFINED);
  EXPECT_EQ(call("window_device").Kind(), KIND_PTR);
}

TEST(FunctionHost, StubsOfMissingFeaturesAnswerAndSaySo) {
  // The arrays behind the initializer_list members live as long as rows does. A Row copied out of
  // this function would refer to dead arguments.
  struct Row {
    const char* name;
    std::initializer_list<BuiltinArg> args;
    double result;
    const char* printed;
  } rows[] = {
      {"push_local_notification",
       {1, 2, "t", "m"},
       0,
       "Push notification functionality not supported on this platform\n"},
      {"push_get_first_local_notification", {0}, -1, ""},
      {"push_cancel_local_notification", {0}, -1, ""},
      {"win8_device_touchscreen_available", {}, 0, "Windows8 functionality not supported\n"},
      {"win8_secondarytile_pin", {1, 2, 3, 4, 5, 6, 7, 8}, 0, "Windows8 functionality not supported\n"},
  };
  for (const Row& r : rows) {
    ConsoleCapture console;
    EXPECT_EQ(call(r.name, r.args).Real(), r.result) << r.name;
    EXPECT_EQ(console.Text(), r.printed) << r.name;
  }
}

TEST(FunctionHost, PushQueueKeepsTheNewestFirst) {
  ConsoleCapture console;
  // The flag keeps only its low eight bits: 0x1FF is read back as 0xFF below.
  PushEvent_Queue(0x1FF, 4, "first");
  PushEvent_Queue(2, 5, "second");
  const PushEvent* head = PushEvent_Head();
  ASSERT_NE(head, nullptr);
  EXPECT_STREQ(head->text, "second");
  ASSERT_NE(head->next, nullptr);
  EXPECT_STREQ(head->next->text, "first");
  EXPECT_EQ(head->next->flag, 0xFF);
  // The log runs in the order of queuing, the reverse of the list.
  EXPECT_EQ(console.Text(), "Queue PushEvent: type=4\nQueue PushEvent: type=5\n");
}

// The asynchronous pass runs the queue's frame step first; this platform delivers nothing, so the
// queued records stay where they were.
TEST(FunctionHost, TheAsynchronousPassRunsThePushStepWhichLeavesTheQueue) {
  // A static can be used by the lambda without a capture, which lets the lambda convert to a plain
  // function pointer. The reset that follows matters when the test is repeated in one process.
  static int steps = 0;
  steps = 0;
  Async_SetPushEventProcess([] { ++steps; });
  HandleAsyncEvents();
  EXPECT_EQ(steps, 1);
  // Replaces the counting step with the installed one, which is why steps is still 1 after the
  // second pass.
  Services_Install();
  ConsoleCapture console;
  PushEvent_Queue(1, 7, "kept");
  const PushEvent* head = PushEvent_Head();
  HandleAsyncEvents();
  PushEvent_Process();
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(PushEvent_Head(), head);
  EXPECT_STREQ(PushEvent_Head()->text, "kept");
}

}  // namespace
