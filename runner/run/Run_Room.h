// Room changes, game end, restart, saved games: the game globals that a saved game carries, the
// kept-room table, StartFirstRoom, StartRoom, EndRoom, EndGame and the queued load.
#pragma once
#include <cstdint>

class CRoom;
class CInstance;
class IBuffer;

// The game globals (score, lives, health and their captions, the cursor sprite, the frame counter
// and the draw-event flag). Captions are owned texts (malloc).
struct GameGlobals {
  int32_t score = 0;
  bool showScore = true;
  bool captionSet = false;
  char* scoreCaption = nullptr;  // "Score: '"
  int32_t lives = -1;
  bool showLives = false;
  char* livesCaption = nullptr;  // "Lives: "
  double health = 100;
  bool showHealth = false;
  char* healthCaption = nullptr;  // "Health: "
  int32_t cursorSprite = -1;
  int32_t roomFrameCounter = 0;
  bool drawEventEnabled = true;
};
extern GameGlobals g_Game;
// The window-visible flag (window_get_visible); the mouse pass runs only while it is set.
extern bool WindowVisible;
// Sets the globals to their start values and makes the three captions.
void Game_InitGlobals();
void Game_FreeGlobals();
// Replaces one caption text with a copy.
void Game_SetCaption(char** caption, const char* text);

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
