// The script object model is not part of this runner: there is no machine to start and no garbage.
#include "scriptobject/VM_Main.h"

void VM_Init() {}
void VM_CollectGarbage(void*) {}
