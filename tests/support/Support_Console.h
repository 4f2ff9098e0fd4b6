// Captures what the engine prints on its console while it lives.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Platform_Console.h"

// Captures may nest: each puts back the console it found, so they must end in the reverse order of
// their making.
class ConsoleCapture : public tagIConsole {
 public:
  ConsoleCapture() : previous_(DebugConsole) { Console_SetDebug(this); }
  ~ConsoleCapture() override { Console_SetDebug(previous_); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  bool Query() override { return true; }
  void Output(const char* format, ...) override {
    // A formatted line is cut at 1023 characters, since vsnprintf keeps the last byte for the
    // terminator.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    text_ += line;
  }
  const std::string& Text() const { return text_; }
  bool Has(const std::string& s) const { return text_.find(s) != std::string::npos; }
  // How often the text holds the part.
  int32_t Count(const std::string& part) const {
    int32_t n = 0;
    // The search resumes one character after each hit, so overlapping hits count: "aa" is found
    // twice in "aaa".
    for (size_t at = text_.find(part); at != std::string::npos; at = text_.find(part, at + 1)) ++n;
    return n;
  }
  void Clear() { text_.clear(); }

 private:
  tagIConsole* previous_;
  std::string text_;
};
