// The run-state defaults.
#include "room/Room_RunState.h"

#include "base/RValue.h"
#include "code/Code_Events.h"
#include "code/Code_General.h"
#include "object/Object_Base.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_GameGlobals.h"
#include "object/Object_VariableNames.h"

int32_t RunState_CurrentView = 0;
int32_t RunState_CursorImageIndex = 0;
namespace {
bool g_drawAppSurface = true;
int32_t g_requestedWidth = -1, g_requestedHeight = -1;
bool g_pendingResize = false;
}  // namespace
// Read-only views of the variables above: other code sees each change at once but can write only
// through the setters.
const bool& RunState_DrawAppSurface = g_drawAppSurface;
const int32_t& RunState_RequestedWidth = g_requestedWidth;
const int32_t& RunState_RequestedHeight = g_requestedHeight;
const bool& RunState_PendingResize = g_pendingResize;
void RunState_SetDrawAppSurface(bool draw) { g_drawAppSurface = draw; }
void RunState_SetRequestedSize(int32_t width, int32_t height) {
  g_requestedWidth = width;
  g_requestedHeight = height;
}
void RunState_SetPendingResize(bool pending) { g_pendingResize = pending; }
void* RunState_ViewSurfaceTexture = nullptr;
bool RunState_MainLoopFlags[2] = {false, false};
ScoreState g_Score;

// The event runs only on the step from above zero to zero or below: 3 to 0 runs it, 0 to -1 or the
// starting -1 to 0 does not. The new value is stored first, so handlers read it and a nested call
// compares against it. PerformEventAll does nothing while a room change is pending, and the
// crossing is not repeated later.
void Score_SetLives(int32_t lives) {
  const int32_t before = g_Score.lives;
  g_Score.lives = lives;
  if (before > 0 && lives <= 0) PerformEventAll(EVENT_OTHER, 6);
}

// Same crossing rule as for lives: 100 to -5 runs the event once, and a further drop to -10 does
// not.
void Score_SetHealth(double health) {
  const double before = g_Score.health;
  g_Score.health = health;
  if (before > 0 && health <= 0) PerformEventAll(EVENT_OTHER, 9);
}
namespace {
int32_t g_cursorSprite = -1;
}
const int32_t& g_CursorSprite = g_cursorSprite;
void RunState_SetCursorSprite(int32_t sprite) { g_cursorSprite = sprite; }

// A caption text record (reference count 1), replacing the previous one.
void Score_SetCaption(StringRecord** holder, const char* text) {
  RValue v = {};
  v.kind = KIND_UNDEFINED;
  RValue_SetString(&v, text ? text : "");
  // The old record is let go only after the new one is built, so the text may point into the old
  // caption. The holder takes over the reference that v holds, which is why v is not released
  // here.
  if (*holder) StringRecord_Unref(*holder);
  *holder = v.str;
}

namespace {

// Clearing the holder keeps a second release, or a later Score_SetCaption, from dropping the same
// reference twice.
void DropCaption(StringRecord** holder) {
  if (*holder) StringRecord_Unref(*holder);
  *holder = nullptr;
}

void ResetApplicationSurface() {
  Surface_SetApplication(kNoApplicationSurface);
  Surface_SetApplicationSize(-1, -1);
  g_drawAppSurface = true;
  RunState_SetRequestedSize(-1, -1);
  g_pendingResize = false;
  RunState_ViewSurfaceTexture = nullptr;
}

}  // namespace

void RunState_Init() {
  g_Score.score = 0;
  g_Score.showScore = true;
  g_Score.scoreSetByGame = false;
  // Written directly rather than through Score_SetLives, so a reset from a positive count runs no
  // event; health below is set the same way.
  g_Score.lives = -1;
  g_Score.showLives = false;
  g_Score.health = 100.0;
  g_Score.showHealth = false;
  Score_SetCaption(&g_Score.captionScore, "Score: '");
  Score_SetCaption(&g_Score.captionLives, "Lives: ");
  Score_SetCaption(&g_Score.captionHealth, "Health: ");
  Run_SetTransitionKind(0);
  RunState_CurrentView = 0;
  g_cursorSprite = -1;
  RunState_CursorImageIndex = 0;
  // Only this flag is reset here; roomFrameCounter keeps its value until Game_InitGlobals.
  g_Game.DrawEventsEnabled = true;
  ResetApplicationSurface();
  RunState_MainLoopFlags[0] = RunState_MainLoopFlags[1] = false;
  g_General.gameId = 0;  // game_id until the general-information chunk gives the game's
}

// Score, lives, health and the cursor keep their last values here; RunState_Init sets them again.
void RunState_Release() {
  DropCaption(&g_Score.captionScore);
  DropCaption(&g_Score.captionLives);
  DropCaption(&g_Score.captionHealth);
  ResetApplicationSurface();
  KxObjectBase::Free(Run_GlobalObject);
  Script_SetGlobalObject(nullptr);
  KxObjectBase::DeleteFreeList();
}
