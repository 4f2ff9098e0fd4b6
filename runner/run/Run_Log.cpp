// Console lines and load errors of the game-data loader.
#include "run/Run_Log.h"

#include <cstdarg>
#include <cstdio>

namespace {
RunLogSink g_sink = nullptr;
}

void Run_SetLogSink(RunLogSink sink) { g_sink = sink; }

void Run_Log(const char* format, ...) {
  // Longer output is cut to 2047 characters and the terminator. The sink gets a pointer to this
  // stack buffer, so it must copy what it wants to keep.
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (g_sink) g_sink(text, false);
  else std::fputs(text, stdout);
}

void Run_LoadError(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The sink gets the bare text with the error flag set; the prefix and the line break belong to
  // the console form only.
  if (g_sink) g_sink(text, true);
  else std::printf("ERROR!!! :: %s\n", text);
}

void Run_ShowErrorWindow(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (g_sink) g_sink(text, true);
  else std::fprintf(stderr, "%s\n", text);
}

void Run_RequestGameEnd() {}
