// The CD drive of the CD builtins and the CD actions. There is no drive on this platform: the
// drive is reported present, it never plays, and the commands do nothing.
#pragma once
#include <cstdint>

#include "function/Function_Result.h"

class CInstance;

void CD_Play();
void CD_Stop();
void CD_Pause();
void CD_Resume();
bool CD_Present();
bool CD_Playing();

// The builtins over them (the CD builtins and the CD actions share them): a command leaves the
// result undefined, a query answers real 1 or 0.
template <void (*Command)()>
void F_cd_command(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  Command();
}
template <bool (*Query)()>
void F_cd_query(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetTruth(result, Query());
}
