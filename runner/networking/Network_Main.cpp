// Networking is not part of this runner: no socket exists, so there is never anything to deliver.
#include "networking/Network_Main.h"

void Network_Poll() {}
