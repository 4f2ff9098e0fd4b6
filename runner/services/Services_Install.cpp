// Installs every service an upper area offers a lower one, grouped by the area that offers it.
#include "services/Services_Install.h"

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "extension/Extension_Package.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Stats.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Main.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "option/Option_Main.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "script/Script_Main.h"
#include "timeline/TimeLine_Main.h"

namespace {

// The size the debug overlay maps the mouse into: the room's, or its first view's port when views
// are on and that view is visible.
bool OverlayRoomSize(int32_t* width, int32_t* height) {
  if (!Run_Room) return false;
  const bool port = Run_Room->viewsEnabled && Run_Room->views[0].visible;
  *width = port ? Run_Room->views[0].wport : Run_Room->width;
  *height = port ? Run_Room->views[0].hport : Run_Room->height;
  return true;
}

}  // namespace

void Services_Install() {
  // Code, scripts and resources.
  CallableLinks callables;
  callables.findScript = Script_Find;
  callables.findExtension = Extension_FindFunctionId;
  callables.extensionArgCount = Extension_GetArgCount;
  callables.callExtension = Extension_CallFunction;
  Builtin_InstallCallables(callables);
  ErrorReportLinks errorLinks;
  errorLinks.timelineName = TimeLine_GetName;
  errorLinks.allErrorsFatal = [] { return g_GameOptions.errorsFatal; };
  Error_InstallReportLinks(errorLinks);

  // Graphics and drawing.
  CameraScriptInstanceLink cameraScripts;
  cameraScripts.create = [] { return new CInstance(0.0f, 0.0f, 0, -1, false); };
  cameraScripts.destroy = [](CInstance* instance) { delete instance; };
  Camera_InstallScriptInstanceLink(cameraScripts);
  GR_Debug_SetRoomSizeSource(OverlayRoomSize);
  GR_Surface_Install_GUI_Restore([] {
    if (!Room_DrawingGUI()) return false;
    GUI_Setup();
    return true;
  });
  GRWindowRoomInputLink roomInput;
  roomInput.roomSize = Room_GetCurrentSize;
  roomInput.mouseX = IO_MouseX;
  roomInput.mouseY = IO_MouseY;
  GR_Window_Install_Room_Input(roomInput);

  // Instances, rooms and built-in variables.

  // The frame, start-up and the builtin families.
}
