// The engine start, start-up phases one and two, PrepareGame, Run_Start, the shutdown and the game
// change that lets one game start another and return.
#pragma once
#include <cstdint>

// The engine start (state 5): banner, command line text, memory manager, parsing, engine
// initialisation and start-up phase one. False when phase one failed (the process then ends with
// status 1).
bool Engine_Start(int argc, const char* const* argv);
void Engine_Initialise();

// One start-up step: phase one the first time, phase two afterwards. False when a step failed.
bool Run_StartUpStep();
bool Run_StartUpPhaseOne();
bool Run_StartUpPhaseTwo();
bool PrepareGame();
void Run_Start();
// The shutdown after a game has ended (or when the application quits).
void Runner_Shutdown();
// What the builtin families do when the game ends (files written back and closed), in the shutdown;
// the services step installs it. Null: nothing.
void Run_SetGameEndHook(void (*gameEnd)());

// The game change (kxr_player_run): the step of the shutdown that replaces the command line text.
void GameChange_Request(const char* game, const char* exitGame);
bool GameChange_Pending();
void Runner_BuildGameChange();
void GameChange_Clear();

// The console banner of the engine start.
extern const char kEngineBanner[];

// Frees what the engine start keeps (process end).
void Engine_Release();
