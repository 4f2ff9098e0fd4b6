// What other families share of the dialog builtins.
#pragma once
#include "base/RValue.h"

// Asks the value's text (every "#" a line break) as a yes/no question under the window's caption,
// then clears the input state; true for yes.
bool Dialog_AskQuestion(RValue* question);
