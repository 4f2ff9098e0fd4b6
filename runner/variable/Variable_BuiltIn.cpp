// The registration of every built-in variable, per-instance ones first.
#include "variable/Variable_BuiltIn.h"

void Variable_BuiltIn_Init() {
  Variable_BuiltIn_Free();
  Variable_BuiltIn_InitInstance();
  Variable_BuiltIn_InitGlobal();
}
