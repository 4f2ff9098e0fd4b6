// Room drawing: once per frame DrawRoom renders the current room into the application surface
// (once per visible view, or once for the whole room), runs the draw events that frame it, puts the
// surface into the window (keeping the aspect ratio when the game asks for it), draws the GUI
// events and the cursor sprite. Also the per-frame view following, the application surface's size
// at room start, the GUI transform and the per-step scrolling of room backgrounds.
#pragma once
#include <cstdint>

#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_Matrix.h"

class CRoom;
class CInstance;

void DrawRoom();
// One pass over the current room for a view rectangle: clear, backgrounds, instances and tiles in
// depth order, foreground backgrounds, between the draw begin and draw end events.
void DrawTheRoom(const GRRect& view);
// Performs a draw event (type 8 and a sub-number) for every drawable instance in drawing order.
void Room_DrawEventPass(int32_t type, int32_t subNumber);
// The same; with clearFirst the target is cleared with the window colour just before the first
// instance that has the event performs it. Answers whether that clear happened.
bool Room_DrawEventPassClearing(int32_t type, int32_t subNumber, bool clearFirst);
// Clears the target with the window colour (opaque).
void Room_ClearWithWindowColour();
// Tiles, instances and particle systems of a room without layers, from the back to the front.
void Room_DrawMerged(const GRRect& view);
// An instance's own Draw event, or its sprite.
void Room_DrawInstance(CInstance* instance, bool floorImageIndex);
// View following, the view-to-window mappings and the port scale.
void Room_UpdateViews();
// ---- Cameras of second-generation views ----
// Makes the view's camera active, runs its begin script and applies it; false without a camera.
bool Room_BeginViewCamera(int32_t camera);
// Runs the active camera's end script and makes no camera active.
void Room_EndViewCamera();
// The per-frame update of a view's camera: its update script, or following its target.
void Room_UpdateViewCamera(int32_t camera);
// The screen size for the current room (room size, or the extent of its visible ports).
void UpdateAppSurfaceSize();
// Puts a surface into the window area; with keepAspect letterboxed and centred.
void DrawAppSurface(int32_t surface, float x, float y, float width, float height, bool keepAspect, bool setStates);

// ---- GUI ----
struct GUIMatrices {
  Matrix4 matrix, inverse;
  float scaleX, scaleY, offsetX, offsetY;
};
GUIMatrices GUI_BuildMatrices();
void ApplyGUITransform();
void GUI_Setup();
bool Room_DrawingGUI();
// display_set_gui_size (−1 follows the window) and display_set_gui_maximise.
void Room_SetGUISize(int32_t width, int32_t height);
void Room_SetGUIMaximise(bool on, float scaleX, float scaleY, float offsetX, float offsetY);
// The GUI size the game set; false while the GUI follows the window.
bool Room_GetGUISize(int32_t* width, int32_t* height);
// The GUI width and height settings as they are (-1 follows the window).
void Room_GetGUISettings(int32_t* width, int32_t* height);

// ---- The application surface ----
void Room_SetAppSurfaceEnabled(bool on);
bool Room_AppSurfaceEnabled();

// ---- Per step ----
void Room_ScrollBackgrounds(CRoom* room);

// The current room's size; false without a current room.
bool Room_GetCurrentSize(int32_t* width, int32_t* height);

// Back to the start values (a new game).
void Room_ResetDrawState();
// The GUI settings and the port scale back to their start values (the start of the chunk walk).
void Room_ResetGUIState();
