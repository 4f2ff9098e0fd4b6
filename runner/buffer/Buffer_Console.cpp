// Console lines of the file layer.
#include "buffer/Buffer_Console.h"

#include <cstdarg>
#include <cstdio>

void Buffer_ConsolePrintf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stdout, format, ap);
  va_end(ap);
  std::fflush(stdout);
}
