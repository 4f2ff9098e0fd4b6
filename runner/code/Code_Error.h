// Runtime errors and the error report. Every error a script causes at run time goes through one
// path: a report text (header naming the event and object, the message, the bytecode position
// when bytecode runs, and the stack trace of the compiled functions) goes to the console and,
// unless headless or "-noerrors", to the error window; every reported error is fatal.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/Base_Error.h"

struct StringRecord;

// One frame of the chain that the compiled functions keep: on entry a function stores the current
// head as its previous, its name and line 0, and becomes the head; before each statement it stores
// the statement's line; when it returns it puts its previous back as the head.
struct StackTraceFrame {
  StackTraceFrame* previous;
  const char* name;  // the function's code name, e.g. "pvl_Script_player_movement"
  int32_t line;      // current line in the script text; negative: printed without a line
};

// The variable that holds the head of the chain. The compiled code owns it and hands over its
// address at load; until then (and after a null address) the runner's own variable serves.
void StackTrace_SetHeadAddress(StackTraceFrame** head);
StackTraceFrame** StackTrace_HeadAddress();

// ---- Error state (process-wide); "-headless" (CommandLine_Headless) keeps the window closed ----
extern const bool& Error_Catching;      // the debugger evaluates: errors only raise VM_ErrorFlag
extern bool Error_FatalReported;        // a fatal error was shown: nothing more is shown
extern const bool& Error_Occurred;      // set by every shown error (built-in variable error_occurred)
extern StringRecord* Error_LastRecord;  // text of the last shown error (built-in variable error_last)
void Error_SetCatching(bool on);
// The runtime's error flag: an error was raised while Error_Catching was on (inline: every event
// run clears it).
namespace code_detail {
extern bool errorFlag;
}
inline const bool& VM_ErrorFlag = code_detail::errorFlag;
inline void VM_SetErrorFlag(bool raised) { code_detail::errorFlag = raised; }
// The message of the last error raised while errors were caught ("" before the first).
const char* VM_CaughtErrorMessage();
void Error_SetOccurred(bool occurred);

// The game-change step clears the fatal-reported flag so that the next game reports again.
void Error_ClearFatalReported();

// ---- The event being run, set by event dispatch, timelines and shader compilation ----
constexpr int32_t EVENT_TYPE_TIMELINE = 100000;  // object = timeline index, number = moment time
constexpr int32_t EVENT_TYPE_SHADER = -1;        // shader compilation

struct EventContext {
  int32_t object = 0;  // object index (timeline index for a moment)
  int32_t type = 0;    // event type
  int32_t number = 0;  // event sub-number (moment time for a moment)
  int32_t action = 0;  // action index; the report numbers actions from 1
  const char* shaderName = nullptr;
  bool fragmentShader = false;
};
// Reads as a variable; event dispatch, timelines, cameras and layer scripts set it through these
// (inline: every event dispatch sets it twice). Only they touch the code area's own record.
namespace code_detail {
extern EventContext eventContext;
}
inline const EventContext& g_EventContext = code_detail::eventContext;
// Sets the object, type and number; keeps the action and shader fields.
inline void Code_SetEvent(int32_t object, int32_t type, int32_t number) {
  code_detail::eventContext.object = object;
  code_detail::eventContext.type = type;
  code_detail::eventContext.number = number;
}
inline void Code_SetEventObject(int32_t object) { code_detail::eventContext.object = object; }
inline void Code_SetEventNumber(int32_t number) { code_detail::eventContext.number = number; }
inline void Code_SetEventContext(const EventContext& context) { code_detail::eventContext = context; }

// ---- The interpreter's position, when bytecode is running ----
struct BytecodePosition {
  const char* codeName = nullptr;       // the running code's name
  bool hasDebugTable = false;           // the remaining fields are valid only with a debug table
  const char* directiveName = nullptr;  // the "#line" directive governing the line, or null
  int32_t line = 0;                     // source line number
  const char* sourceText = nullptr;     // text of that source line
};
// The interpreter installs a source that answers false while no bytecode runs.
using BytecodePositionFn = bool (*)(BytecodePosition* position);
void Error_SetBytecodePositionSource(BytecodePositionFn source);

// ---- What the error path asks of the areas above it ----

// The names in a report's header, the error windows, the input state, the end of a child game and
// the debugger link. The start-up step installs them; without them the names are empty, no window
// opens and the rest does nothing.
struct ErrorPathHooks {
  const char* (*eventName)(int32_t type, int32_t subNumber) = nullptr;
  const char* (*objectName)(int32_t objectIndex) = nullptr;
  void (*showWindow)(const char* message) = nullptr;  // blocks until the window is closed
  // The window of an error report, open until it is closed (its answer is not read: every
  // reported error ends the game).
  bool (*askWindow)(const char* message, bool abortAllowed) = nullptr;
  void (*clearInput)() = nullptr;
  void (*gameEnd)() = nullptr;  // requests the end of the game (pending room change -100)
  bool (*debuggerConnected)() = nullptr;
  void (*debuggerStartService)() = nullptr;  // serves the debugger while a window blocks the main thread
  void (*debuggerStopService)() = nullptr;
  // The text of the open error box for a connected debugger; null withdraws it.
  void (*debuggerMessage)(const char* text) = nullptr;
  // The name of a timeline for the header of an error in one of its moments ("<undefined>" without
  // it), and whether the game's options make every shown error fatal (only errors reported as fatal
  // are, without it).
  const char* (*timelineName)(int32_t index) = nullptr;
  bool (*allErrorsFatal)() = nullptr;
};
extern ErrorPathHooks g_ErrorPathHooks;

// ---- Reporting ----

// (VM_RuntimeError: base/Base_Error.h.)

// The fatal end of VM_RuntimeError and of the interpreter's error: the message is reported, then a
// child game requests its end and returns, any other game ends the process with the status.
void Error_RaiseFatal(const char* message, int exitStatus);

// Shows and records an error: window, input reset, error_last, console line, pending room -400.
void Error_Show(const char* text, bool fatal);
// Shows the text in the error window and answers true: the window's one answer ends the game.
bool Error_ShowBox(const char* text, bool abortAllowed);

// Shows a message in the error window (ShowErrorWindowM); while a capture is installed the text
// is recorded instead. Engine warnings that are not runtime errors use it directly.
void Error_ShowWindow(const char* message);

// ---- Test hooks ----

// Receives each formatted VM_RuntimeError message instead of the report; the call then returns.
using VM_RuntimeErrorHook = void (*)(const char* message);
void VM_SetRuntimeErrorHook(VM_RuntimeErrorHook hook);

// While installed, the error path records what it would show and does instead of ending the
// process or opening the window. Installing or removing it clears the error state.
struct ErrorReportCapture {
  std::vector<std::string> messages;  // every VM_RuntimeError message, caught ones included
  std::vector<std::string> reports;   // every text that Error_Show showed
  std::vector<std::string> windows;   // every error-window text, the window not opened
  std::string console;                // what the error path wrote to the message console
  int32_t pendingRoom = -1;           // the room change a fatal error asked for (-400)
  int32_t exitStatus = -1;            // the status the process would have ended with
  int32_t gameEndRequests = 0;        // game ends requested instead of exiting (child game)

  // The "called from" lines of report i (the last one by default), in order.
  std::vector<std::string> CalledFrom(int report = -1) const;
};
void Error_SetCapture(ErrorReportCapture* capture);
