// Interim runtime-error path: formats the message and hands it to the test hook, or prints it and exits.
#include "code/Code_Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
VM_RuntimeErrorHook g_hook = nullptr;
}

void VM_SetRuntimeErrorHook(VM_RuntimeErrorHook hook) { g_hook = hook; }

void VM_RuntimeError(const char* fmt, ...) {
  char message[4096];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(message, sizeof message, fmt, args);
  va_end(args);
  if (g_hook) {
    g_hook(message);
    return;
  }
  std::fprintf(stdout, "ERROR!!! :: %s\n", message);
  std::fflush(stdout);
  std::exit(1);
}

const char* VM_CurrentBuiltinName() { return "<no builtin>"; }
