// Room changes, game end, restart, saved games: the kept-room table, StartFirstRoom, StartRoom, EndRoom,
// EndGame and the queued load (the game globals a saved game carries: room/Room_GameGlobals.h).
#pragma once
#include <cstdint>

#include "room/Room_GameGlobals.h"

class CRoom;
class CInstance;
class IBuffer;

// The kept rooms: one slot per room index (the current room and visited persistent rooms).
int32_t Run_KeptRoomCount();
CRoom* Run_KeptRoom(int32_t index);  // null outside the table or for an empty slot

void StartFirstRoom();
void StartRoom(int32_t index, bool gameStart);
void EndRoom(bool gameEnd);
void EndGame();

// Saved games. The format marker is 851.
constexpr int32_t kSaveGameMarker = 851;
bool Game_SaveToBuffer(int32_t bufferIndex);
bool Game_Save(const char* name);
void Game_Load(const char* name);
bool Game_QueueLoadBuffer(int32_t bufferIndex);
// Applies the queued saved game (start of the frame). False when none was queued or the saved game
// was refused; a refused saved game leaves the running game as it was.
bool ProcessQueuedLoad();
// The name of the last game_load (for the pending room change -300); null when none.
const char* Game_RememberedSaveName();
// Forgets the queued load and the remembered name (shutdown).
void Game_ResetLoadState();
