// The runtime error that values, builtins and the engine raise. The error path (code/Code_Error.h)
// defines it: it builds the report with the running event and the stack trace, shows it and ends
// the game.
#pragma once

// The printf-style runtime error of the compiled code and of the engine: reports the message as
// fatal, then ends the process with status 1 (a child game instead requests its end and returns).
void VM_RuntimeError(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The name of the builtin that the call by index is running, for messages that name it.
const char* VM_CurrentBuiltinName();

// Builds the report text for a message and shows it, unless a fatal error was shown already.
void Error_Report(const char* message, bool fatal);
