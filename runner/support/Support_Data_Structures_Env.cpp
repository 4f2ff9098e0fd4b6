// Bindings of the data structures to the consoles, the error report and the save area.
#include "support/Support_Data_Structures_Env.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/Base_Error.h"
#include "platform/Platform_Console.h"
#include "support/Support_Stream.h"

namespace {
// Shared by both output functions, which differ only in the console they pass. Text beyond 2047
// characters is cut, and a null console drops the line.
void Emit(tagIConsole* console, const char* format, va_list args) {
  char text[2048];
  std::vsnprintf(text, sizeof text, format, args);
  // The finished text goes through "%s", so a percent sign in it is not read as a format a second
  // time.
  if (console) console->Output("%s", text);
}
}  // namespace

void DS_ConsoleOutput(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(DebugConsole, format, args);
  va_end(args);
}

void DS_MessageOutput(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(MessageConsole, format, args);
  va_end(args);
}

void DS_ReportError(const char* message, bool fatal) { Error_Report(message, fatal); }

namespace {
StreamFileReader g_fileReader = nullptr;
}  // namespace

void Stream_SetFileReader(StreamFileReader reader) { g_fileReader = reader; }

uint8_t* Stream_ReadWholeFile(const char* name, int64_t* size) {
  int32_t length = 0;
  // Without a reader the result is null with size 0, the same as a failed read. A caller frees the
  // block with MEM_FREE.
  uint8_t* data = g_fileReader ? g_fileReader(name, &length) : nullptr;
  if (size) *size = data ? length : 0;
  return data;
}
