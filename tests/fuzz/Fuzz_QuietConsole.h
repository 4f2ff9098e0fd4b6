// A console that swallows every line: fuzz targets install it so that the readers' complaints about
// damaged input do not flood the run's output.
#pragma once
#include "platform/Platform_Console.h"

class QuietConsole : public tagIConsole {
 public:
  bool Query() override { return true; }
  void Output(const char*, ...) override {}
};
