// The legacy sound system is not part of this runner: the game's sounds are audio assets, and no
// legacy sound has a name to find.
#include "code/Code_Neighbours.h"

int32_t Sound_Find(const char*) { return -1; }
