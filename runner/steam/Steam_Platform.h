// The game-platform SDK as the frame and the end of the game reach it. The SDK is not part of this
// runner yet: there are no callbacks to run and nothing to shut down.
#pragma once

// The SDK's per-frame pass (callbacks, pending stores), after the network poll.
void Steam_ProcessCallbacks();
// The SDK's part of the engine's end.
void Steam_Shutdown();
