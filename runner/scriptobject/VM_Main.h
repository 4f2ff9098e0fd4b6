// The script object model's machine as start-up and the frame step drive it. It is not part of this
// runner (see VM_Main.cpp).
#pragma once

void VM_Init();
// Collects the garbage of the script object model; roots null: the runner's own roots.
void VM_CollectGarbage(void* roots);
