/*
 * Makes trimmed texts and file name parts as new MemoryManager blocks, all through Text_CopyN, so
 * a failed allocation reaches the caller as null. The hash conversion works in place instead,
 * which is possible because its output never outgrows its input.
 */
#include "platform/Platform_Text.h"

#include <cstring>

#include "platform/MemoryManager.h"

char* Text_CopyN(const char* text, unsigned long n) {
  // n + 1 must fit in 32 bits; a larger n would wrap to a block too small for the copy.
  if (n >= 0xFFFFFFFFul) return nullptr;
  auto* copy = static_cast<char*>(MemoryManager::Alloc(uint32_t(n + 1), __FILE__, __LINE__, false));
  if (copy == nullptr) return nullptr;
  if (n) std::memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

int Text_ConvertHashNewlines(char* text) {
  if (text == nullptr) return 0;
  const unsigned char* in = reinterpret_cast<unsigned char*>(text);
  char* out = text;
  int count = 0;
  unsigned char previous = 0;  // the first character has none
  while (*in) {
    unsigned char c = *in;
    if (c == '#') {
      if (previous == '\\') {
        // The backslash was already copied and counted, so it is overwritten: "a\#b#c" becomes a,
        // #, b, carriage return, c, and the count is 5.
        out[-1] = '#';  // the pair becomes one "#", no extra character
      } else {
        *out++ = '\r';
        count++;
      }
      previous = '#';
      in++;
      continue;
    }
    // Copy one character: a lead byte and its continuation bytes.
    *out++ = char(*in++);
    if (c >= 0xC0) {
      // The terminator is no continuation byte, so a sequence cut short by the end of the text
      // stops here.
      for (int k = 0; k < 3 && (*in & 0xC0) == 0x80; k++) *out++ = char(*in++);
    }
    previous = c;
    count++;
  }
  *out = '\0';
  return count;
}

void Text_TrimInto(char** holder, const char* text) {
  char* copy = nullptr;
  if (text != nullptr) {
    auto blank = [](char c) { return static_cast<signed char>(c) < 33; };
    const char* start = text;
    while (*start && blank(*start)) start++;
    // A text of blanks only leaves start at the terminator, so the result is an empty copy, not
    // null.
    const char* end = start + std::strlen(start);
    while (end > start && blank(end[-1])) end--;
    copy = Text_CopyN(start, static_cast<unsigned long>(end - start));
  }
  // The copy is made first, so a holder that points at the text itself stays safe.
  MemoryManager::Free(*holder);
  *holder = copy;
}

namespace {
// The position of the separator, or -1.
long LastSeparator(const char* path) {
  const char* sep = std::strrchr(path, '\\');
  if (sep == nullptr) sep = std::strrchr(path, '/');
  return sep ? long(sep - path) : -1;
}
}  // namespace

char* Filename_Dir(const char* path) {
  if (path == nullptr) path = "";
  long sep = LastSeparator(path);
  return Text_CopyN(path, sep > 0 ? static_cast<unsigned long>(sep) : 0);
}

char* Filename_Name(const char* path) {
  if (path == nullptr) path = "";
  // Without a separator, -1 + 1 is 0 and the name starts at the path itself.
  const char* name = path + LastSeparator(path) + 1;
  return Text_CopyN(name, std::strlen(name));
}

char* Filename_Ext(const char* path) {
  if (path == nullptr) path = "";
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) dot = path + std::strlen(path);
  return Text_CopyN(dot, std::strlen(dot));
}

char* Filename_Drive(const char* path) {
  if (path == nullptr) path = "";
  return Text_CopyN(path, std::strlen(path));
}
