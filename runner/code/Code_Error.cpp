// Runtime errors: VM_RuntimeError, the report builder, showing and recording an error, and the
// error-window text.
#include "code/Code_Error.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/RValue.h"
#include "base/Base_Flags.h"
#include "base/Base_RunState.h"
#include "platform/Platform_Console.h"

namespace {
bool g_catching = false;
bool g_occurred = false;
std::string g_caughtMessage;  // the message of the last error raised while errors were caught
}  // namespace
// Other code reads these flags through const references, so a change can only come through the
// setters below.
const bool& Error_Catching = g_catching;
const bool& Error_Occurred = g_occurred;
bool code_detail::errorFlag = false;
bool Error_FatalReported = false;
// Holds one reference to the string; null until an error has been shown and again after
// Error_SetCapture.
StringRecord* Error_LastRecord = nullptr;
void Error_SetCatching(bool on) { g_catching = on; }
void Error_SetOccurred(bool occurred) { g_occurred = occurred; }

EventContext code_detail::eventContext;
ErrorPathHooks g_ErrorPathHooks;

namespace {

StackTraceFrame* g_ownHead = nullptr;
// The address of the head variable is kept, not the head itself, so a report reads whichever frame
// is on top when the error occurs.
StackTraceFrame** g_headAddress = &g_ownHead;

BytecodePositionFn g_bytecodePosition = nullptr;
VM_RuntimeErrorHook g_messageHook = nullptr;
ErrorReportCapture* g_capture = nullptr;

constexpr size_t kMessageSize = 1024;
constexpr size_t kHeaderSize = 32 * 1024;  // the header with its terminator fits 32,767 bytes
constexpr size_t kOutputPiece = 8192;
// A chain longer than this is damaged (a frame left linked after its function returned).
constexpr int kMaxTraceFrames = 100000;

const std::string kHashRule(92, '#');
const std::string kDashRule(92, '-');

// Appends printf-style text to a string.
void AppendF(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Formats twice: the first pass only measures, on a copy because a va_list cannot be reused once
// vsnprintf has consumed it; the second writes into the grown string.
void AppendF(std::string& out, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n > 0) {
    size_t at = out.size();
    // One extra byte takes the terminator vsnprintf writes; the last resize drops it again.
    out.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[at], static_cast<size_t>(n) + 1, fmt, args);
    out.resize(at + static_cast<size_t>(n));
  }
  va_end(args);
}

// The message console line of a shown error (recorded instead while a capture is installed).
void ConsoleWrite(const char* text) {
  if (g_capture) {
    g_capture->console += text;
    return;
  }
  MessageConsole->Output("%s", text);
}

// A name of the report's header through its hook; empty without one.
template <class... Args>
const char* Name(const char* (*hook)(Args...), Args... args) {
  const char* name = hook ? hook(args...) : nullptr;
  return name ? name : "";
}

// Appends a text of any length to a console, in pieces: one output takes at most 16,383 characters.
void AppendText(TErrStreamConsole& console, const char* text, size_t length) {
  // A text of 20,000 characters goes out as 8192, 8192 and 3616. The precision bounds each piece,
  // since the text is not terminated at the piece's end.
  for (size_t at = 0; at < length; at += kOutputPiece)
    console.Output("%.*s", int(std::min(kOutputPiece, length - at)), text + at);
}

// The number formed by the decimal digits at the end of a name (0 when there are none).
int32_t TrailingNumber(const char* name) {
  // Scans back over the digits, then reads them forward: a name ending in "_12" gives 12. Reading
  // stops once the value reaches INT32_MAX, so the 64-bit sum cannot overflow; "4294967296" is
  // clamped to 2147483647.
  const char* end = name + std::strlen(name);
  const char* p = end;
  while (p > name && p[-1] >= '0' && p[-1] <= '9') --p;
  int64_t n = 0;
  for (; p < end && n < INT32_MAX; ++p) n = n * 10 + (*p - '0');
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

}  // namespace

void StackTrace_SetHeadAddress(StackTraceFrame** head) { g_headAddress = head ? head : &g_ownHead; }
StackTraceFrame** StackTrace_HeadAddress() { return g_headAddress; }

void Error_ClearFatalReported() { Error_FatalReported = false; }

void Error_SetBytecodePositionSource(BytecodePositionFn source) { g_bytecodePosition = source; }

void VM_SetRuntimeErrorHook(VM_RuntimeErrorHook hook) { g_messageHook = hook; }

// Only the pointer is stored, so the capture must outlive its installation. Null removes it.
void Error_SetCapture(ErrorReportCapture* capture) {
  g_capture = capture;
  g_catching = false;
  code_detail::errorFlag = false;
  Error_FatalReported = false;
  g_occurred = false;
  if (Error_LastRecord) StringRecord_Unref(Error_LastRecord);
  Error_LastRecord = nullptr;
}

// Works on the text of a recorded report. A negative index picks the newest report; an index past
// the end, or no reports at all, gives an empty list. Each line runs from the marker up to, but
// without, its newline.
std::vector<std::string> ErrorReportCapture::CalledFrom(int report) const {
  std::vector<std::string> lines;
  if (reports.empty()) return lines;
  size_t i = report < 0 ? reports.size() - 1 : static_cast<size_t>(report);
  if (i >= reports.size()) return lines;
  const std::string& text = reports[i];
  const std::string marker = "called from - ";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
  }
  return lines;
}

// Callers must be ready for this to return: it does so while errors are caught, with a message
// hook, in a child game and under a capture. The message is cut to 1023 characters.
void VM_RuntimeError(const char* fmt, ...) {
  char message[kMessageSize];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(message, sizeof message, fmt, args);
  va_end(args);
  if (g_catching) {
    code_detail::errorFlag = true;
    g_caughtMessage = message;
    return;
  }
  Error_RaiseFatal(message, 1);
}

// The pointer is good only until the next caught error replaces the string.
const char* VM_CaughtErrorMessage() { return g_caughtMessage.c_str(); }

// A message hook takes precedence over everything else, including the capture. Otherwise the
// report comes first, because std::exit does not return.
void Error_RaiseFatal(const char* message, int exitStatus) {
  if (g_messageHook) {
    g_messageHook(message);
    return;
  }
  if (g_capture) g_capture->messages.emplace_back(message);

  Error_Report(message, true);

  if (ChildGame) {
    // A captured child game still calls its gameEnd hook; the capture only counts the request.
    if (g_capture) ++g_capture->gameEndRequests;
    if (g_ErrorPathHooks.gameEnd) g_ErrorPathHooks.gameEnd();
    return;
  }
  if (g_capture) {
    g_capture->exitStatus = exitStatus;
    return;
  }
  std::exit(exitStatus);
}

void Error_Report(const char* message, bool fatal) {
  if (!message) message = "";
  const char* prefix = fatal ? "FATAL " : "";

  // Actions count from 0, so action 0 is reported as number 1. Bytecode whose directive starts
  // with "pvl_Object_" takes the number from the end of that directive instead.
  int32_t actionNumber = g_EventContext.action + 1;
  BytecodePosition position;
  bool bytecode = g_bytecodePosition && g_bytecodePosition(&position);
  if (bytecode && position.hasDebugTable && position.directiveName &&
      std::strncmp(position.directiveName, "pvl_Object_", 10) == 0)
    actionNumber = TrailingNumber(position.directiveName);

  // The trace and the report are collected in error-stream consoles.
  TErrStreamConsole trace;
  trace.Output("%s\n", kDashRule.c_str());
  int frames = 0;
  for (StackTraceFrame* frame = *g_headAddress; frame && frames < kMaxTraceFrames; frame = frame->previous, ++frames) {
    const char* name = frame->name ? frame->name : "";
    if (frame->line < 0)
      trace.Output("called from - %s\n", name);
    else
      trace.Output("called from - %s (line %d)\n", name, frame->line);
  }

  std::string header;
  // The event type picks the header's layout. Shader errors always say FATAL and carry no action
  // number, whatever the fatal argument is.
  if (g_EventContext.type == EVENT_TYPE_TIMELINE) {
    AppendF(header, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", prefix, actionNumber,
            g_EventContext.number,
            g_ErrorPathHooks.timelineName ? g_ErrorPathHooks.timelineName(g_EventContext.object) : "<undefined>",
            message);
  } else if (g_EventContext.type == EVENT_TYPE_SHADER) {
    header = g_EventContext.fragmentShader ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                           : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
    header += g_EventContext.shaderName ? g_EventContext.shaderName : "";
    header += "\n\n\n";
    header += message;
    header += "\n";
  } else {
    AppendF(header, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix, actionNumber,
            Name(g_ErrorPathHooks.eventName, g_EventContext.type, g_EventContext.number),
            Name(g_ErrorPathHooks.objectName, g_EventContext.object), message);
  }
  // Bounds the header at 32,767 characters, cutting the end of a long message; the position and
  // trace are added afterwards and stay whole.
  if (header.size() > kHeaderSize - 1) header.resize(kHeaderSize - 1);

  TErrStreamConsole report;
  report.Output("%s\n", kHashRule.c_str());
  AppendText(report, header.c_str(), header.size());
  report.Output("\n");
  if (bytecode) {
    const char* codeName = position.codeName ? position.codeName : "";
    if (position.hasDebugTable)
      report.Output(" at %s (line %d) - %s\n", position.directiveName ? position.directiveName : codeName,
                    position.line, position.sourceText ? position.sourceText : "");
    else
      report.Output("at %s\n", codeName);
  }
  report.Output("%s\n", kHashRule.c_str());
  AppendText(report, trace.Text(), std::strlen(trace.Text()));

  if (!Error_FatalReported) Error_Show(report.Text(), fatal);
}

// Once a fatal error has been shown, later calls do nothing until Error_ClearFatalReported or
// Error_SetCapture resets the flag.
void Error_Show(const char* text, bool fatal) {
  if (Error_FatalReported) return;
  if (g_ErrorPathHooks.allErrorsFatal && g_ErrorPathHooks.allErrorsFatal()) fatal = true;
  // A box that is shown turns a non-fatal error fatal, as Error_ShowBox answers true. Headless or
  // with errors hidden, the error stays as fatal as it came in.
  if (!CommandLine_Headless && Error_ShowErrors) {
    if (fatal)
      Error_ShowBox(text, false);
    else
      fatal = Error_ShowBox(text, true);
  }
  if (g_ErrorPathHooks.clearInput) g_ErrorPathHooks.clearInput();

  if (Error_LastRecord) StringRecord_Unref(Error_LastRecord);
  RValue holder = {};
  holder.kind = KIND_UNDEFINED;
  RValue_SetString(&holder, text);
  // The holder is not freed: its reference passes to Error_LastRecord, which gives it up when the
  // next error is shown.
  Error_LastRecord = holder.str;
  if (g_capture) g_capture->reports.emplace_back(text ? text : "");

  if (!g_catching) {
    std::string line;
    AppendF(line, "ERROR!!! :: %s\n", text ? text : "");
    ConsoleWrite(line.c_str());
  }
  g_occurred = true;

  // Set only after the window, record and console line, so the fatal error itself is fully
  // reported before the flag silences later ones.
  if (fatal) {
    Error_FatalReported = true;
    Run_SetNewRoom(-400);
    if (g_capture) g_capture->pendingRoom = -400;
  }
}

// Rebuilds the text for the window: breaks become "\r\n" and a tab becomes seven spaces.
bool Error_ShowBox(const char* text, bool abortAllowed) {
  if (!text) text = "";
  const std::string rule(43, '_');
  std::string window = "\r\n" + rule + "\r\n";
  std::string line;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == '\r' || c == '\n') {
      window += line;
      window += "\r\n";
      line.clear();
      // Two adjacent break characters count as one break, so "\r\n" is not doubled. The header's
      // "\n\n\n" likewise comes out as two breaks. Looking ahead reads at most the terminator.
      if (p[1] == '\r' || p[1] == '\n') ++p;
    } else if (c == '\t') {
      line.append(7, ' ');
    } else {
      line += c;
    }
  }
  // Adds the last line, which has no break after it.
  window += line;

  if (g_capture) {
    g_capture->windows.emplace_back(window);
    return true;
  }
  // A connected debugger is given the text and kept served while the window blocks the main
  // thread; the text is withdrawn once the window has closed.
  const ErrorPathHooks& h = g_ErrorPathHooks;
  // Asked once, so that the start and stop calls stay paired even if the connection changes while
  // the window is open.
  const bool debugger = h.debuggerConnected && h.debuggerConnected();
  if (debugger && h.debuggerMessage) h.debuggerMessage(window.c_str());
  if (debugger && h.debuggerStartService) h.debuggerStartService();
  if (h.askWindow) h.askWindow(window.c_str(), abortAllowed);
  if (debugger && h.debuggerStopService) h.debuggerStopService();
  if (debugger && h.debuggerMessage) h.debuggerMessage(nullptr);
  return true;  // the window's only answer ends the game
}

// Leaves the error state alone: no record, no console line and no room change.
void Error_ShowWindow(const char* message) {
  if (g_capture) {
    g_capture->windows.emplace_back(message ? message : "");
    return;
  }
  if (g_ErrorPathHooks.showWindow) g_ErrorPathHooks.showWindow(message);
}
