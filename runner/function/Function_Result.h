// Setting a builtin's result, for the builtin families: a real, or a truth as 1 or 0.
#pragma once
#include "base/RValue.h"

inline void SetReal(RValue& result, double value) { RValue_SetReal(&result, value); }
inline void SetTruth(RValue& result, bool truth) { RValue_SetReal(&result, truth ? 1.0 : 0.0); }
