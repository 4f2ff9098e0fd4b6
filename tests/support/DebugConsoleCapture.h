// Captures the engine's debug console while it lives.
#pragma once
#include <string>

#include "platform/Platform_Console.h"

// Puts its own text console in place as the debug console when built and the earlier one back when
// destroyed, so nested captures must end in reverse order of their creation.
class DebugConsoleCapture {
 public:
  DebugConsoleCapture() : saved_(DebugConsole) { Console_SetDebug(&text_); }
  ~DebugConsoleCapture() { Console_SetDebug(saved_); }
  DebugConsoleCapture(const DebugConsoleCapture&) = delete;
  DebugConsoleCapture& operator=(const DebugConsoleCapture&) = delete;
  std::string Text() const { return text_.Text(); }
  bool Has(const std::string& part) const { return Text().find(part) != std::string::npos; }

 private:
  tagIConsole* saved_;
  TErrStreamConsole text_;
};
