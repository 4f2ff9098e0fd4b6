// The steam builtin family: the game-platform SDK's services for scripts.
#pragma once

// Starts the SDK (Steam_Init), then registers the steam builtins.
void Function_Steam_Register();
