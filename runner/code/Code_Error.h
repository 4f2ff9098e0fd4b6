// Runtime errors of scripts and builtins.
#pragma once

// Reports a fatal runtime error with a printf-like message. When a test hook is installed the
// formatted message goes to the hook and the call returns; otherwise it is printed and the process ends.
void VM_RuntimeError(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Test hook: receives each formatted runtime-error message instead of the fatal report.
using VM_RuntimeErrorHook = void (*)(const char* message);
void VM_SetRuntimeErrorHook(VM_RuntimeErrorHook hook);

// The name of the builtin that the call-by-index routine is running, for messages that name it;
// a fixed text when no builtin call is in progress.
const char* VM_CurrentBuiltinName();
