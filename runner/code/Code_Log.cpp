// Console lines and load errors of the game-data loader.
#include "code/Code_Log.h"

#include <cstdarg>
#include <cstdio>

#include "code/Code_Error.h"
#include "platform/Platform_Console.h"

namespace {
// While null, Run_Log writes to the console; a set sink replaces the console rather than adding to
// it.
RunLogSink g_sink = nullptr;
}

void Run_SetLogSink(RunLogSink sink) { g_sink = sink; }

void Run_Log(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 2047 characters and still terminated.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // With neither sink nor console the line is dropped.
  if (g_sink)
    g_sink(text);
  else if (DebugConsole)
    DebugConsole->Output("%s", text);
}

// Goes to Error_Show whether or not a sink is set; the text is cut at 1023 characters.
void Run_LoadError(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Error_Show(text, true);
}

void Run_ShowErrorWindow(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Error_ShowWindow(text);
}
