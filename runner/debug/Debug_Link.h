// The link to the remote debugger: its TCP server (on 127.0.0.1 only; the start-up makes none on
// this platform, Debug_CreateServer makes one), the link's state (connected, paused, stepping), the
// per-frame service of the server, the waits that keep serving it while the game stands at a
// breakpoint or behind a modal box, and the console text and last error message kept for the
// debugger.
#pragma once
#include <cstdint>

class IBuffer;

// What the link needs of the areas above it; the start-up step installs them.
struct DebugLinkHooks {
  void (*setPacing)(bool on) = nullptr;  // the main loop's frame-rate sleep
  // Text [index] of the game's string table and its length; false outside it.
  bool (*gameString)(int32_t index, const char** text, uint32_t* length) = nullptr;
  // The debug side file's instance-code names: their entries and the bytes those fill; false
  // without the list. An entry is a u32 length (the text's with its terminator), the text and its
  // terminator, then zero bytes up to the next multiple of 4.
  bool (*instanceCodeNames)(const uint8_t** entries, uint32_t* count, uint32_t* bytes) = nullptr;
  // Starts the first room of the room order as the game's start.
  void (*startFirstRoom)() = nullptr;
};
extern DebugLinkHooks g_DebugLinkHooks;

// Start-up: makes no debugger server on this platform, so no debugger attaches to a game.
void Debug_InitRemoteInterface();
// Makes the debugger server on 127.0.0.1 and the port (0: one the system chooses); true on
// success. One debugger client is taken at a time.
bool Debug_CreateServer(int32_t port);
void Debug_DestroyServer();
// Whether a debugger server exists, and the port it listens on (0 without one).
bool Debug_ServerExists();
int32_t Debug_ServerPort();

// Once a frame from the main loop, after the frame's room change: serves the debugger, and starts
// the first room once a debugger that the game waited for resumes it.
void Debug_Poll();
// Waiting for the debugger: while it is set at game start the first room is not started; the first
// poll that finds the game not paused then starts it. Nothing in the runner sets it.
void Debug_SetWaitingForDebugger(bool waiting);
bool Debug_IsWaitingForDebugger();
// At a breakpoint (the interpreter calls it): serves the debugger until the game is resumed
// (false) or a step is asked for (true).
bool Debug_WaitWhilePaused();

bool Debug_IsConnected();
// A debugger client logged in (true) or left (false): leaving drops every breakpoint, resumes the
// game, switches the frame-rate sleep back on and the profiler off.
void Debug_SetConnected(bool connected);
// Pauses or resumes the game (and the profiler's sampling); forgets the step origin.
void Debug_SetPaused(bool paused);
// Resumes the game until the interpreter reaches the place the step mode asks for.
void Debug_Step(int32_t mode);
// The step the debugger asked for: mode (-1: none) and where the interpreter stood.
struct DebugStepRequest {
  int32_t mode = -1;
  int32_t line = -1;
  const char* source = nullptr;
  int32_t depth = 0;
};
const DebugStepRequest& Debug_StepRequest();
// The interpreter took the step request.
void Debug_ClearStepRequest();

// The thread that serves the debugger while a modal box blocks the main thread. Starting it twice
// makes one thread.
void Debug_StartServiceThread();
void Debug_StopServiceThread();

// The announcement of the runner to a debugger host: the host and port (nothing in the runner
// sets them), a UDP socket made for it only when a host is set, the framed datagram "TLX:Ping"
// sent at most every half second while the link is served, and the socket dropped when a debugger
// logs in or the server goes.
void Debug_SetPingHost(const char* host, int32_t port);
void Debug_CreatePingSocket();
void Debug_DestroyPingSocket();
void Debug_Ping();
bool Debug_PingActive();

// Console text for the debugger: kept up to 32766 bytes since the last status reply; a text that
// would go beyond is dropped whole.
void Debug_AddOutput(const char* text);
// The last error box's text, sent once with the next game state.
void Debug_SetMessage(const char* text);
// Write the kept text or the message as a length-prefixed text and forget it.
void Debug_WriteOutput(IBuffer* buffer);
void Debug_WriteMessage(IBuffer* buffer);

// The fps figure of a status reply: the mean fps_real of the frames since the last one (0 when no
// frame ran), then a new count starts.
int32_t Debug_TakeFpsMean();
// Bytes in use by the game, the debugger's own buffers not counted.
uint32_t Debug_MemoryInUse();
