// The date builtins over the date-time values of the support code.
#pragma once

#include "support/Support_Date.h"

// Registers the date builtins (part of the "Misc.." family).
void Function_Date_Register();
