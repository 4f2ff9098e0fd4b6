// The external-call, debug-output and host builtins of the miscellaneous family.
#pragma once
#include "base/RValue.h"

// Prints the value's text and a line end on the debug console (the core of show_debug_message).
void F_ShowDebugMessage(RValue* value);
// Registers the 21 external-call builtins (only while external calls are allowed), then the
// debug-output and host builtins.
void Function_External_Register();
