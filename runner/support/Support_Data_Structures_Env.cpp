// Bindings of the data structures to the consoles, the error report, the random generator, the
// digests and the save area.
#include "support/Support_Data_Structures_Env.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Error.h"
#include "platform/Platform_Console.h"
#include "support/Support_Stream.h"

namespace {
void Emit(tagIConsole* console, const char* format, va_list args) {
  char text[2048];
  std::vsnprintf(text, sizeof text, format, args);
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

uint8_t* Stream_ReadWholeFile(const char* name, int64_t* size) {
  int32_t length = 0;
  uint8_t* data = LoadSave_ReadSaveThenBundle(name, &length);
  if (size) *size = data ? length : 0;
  return data;
}

// ---- Interim until the random generator and the digests of the foundation are merged ----

namespace {
uint32_t g_randomState = 0;
}  // namespace

int32_t DS_RandomInt(int32_t n) {
  g_randomState = g_randomState * 1103515245u + 12345u;
  uint32_t m = n < 0 ? uint32_t(0) - uint32_t(n) : uint32_t(n);
  return m ? int32_t((g_randomState >> 1) % m) : 0;
}

uint32_t DS_Crc32Buffer(const void* data, int64_t size) {
  if (!data || size <= 0) return 0xFFFFFFFFu;
  return ~uint32_t(crc32(0, static_cast<const Bytef*>(data), uInt(size)));
}

uint32_t DS_Crc32Text(const char* text) {
  return DS_Crc32Buffer(text, text ? int64_t(std::strlen(text)) : 0);
}
