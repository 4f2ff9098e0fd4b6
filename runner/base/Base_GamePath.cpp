// The game-data file's path.
#include "base/Base_GamePath.h"

#include <cstdlib>
#include <cstring>

// Must hold null or a malloc block, since Run_SetGamePath frees it.
char* GamePath = nullptr;

void Run_SetGamePath(const char* path) {
  std::free(GamePath);
  GamePath = path ? strdup(path) : nullptr;
}
