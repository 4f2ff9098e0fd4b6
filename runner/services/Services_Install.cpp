// Installs every service an upper area offers a lower one, grouped by the area that offers it.
#include "services/Services_Install.h"

#include <cmath>

#include "background/Background_Main.h"
#include "base/Base_Flags.h"
#include "base/RValue_ScriptObject.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Bytecode.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "debug/Debug_Link.h"
#include "extension/Extension_Package.h"
#include "font/Font_Main.h"
#include "function/Function_File.h"
#include "function/Function_Frame.h"
#include "function/Function_Game.h"
#include "function/Function_Push.h"
#include "function/Function_Resource.h"
#include "function/Function_Skeleton.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_Stats.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "io/IO_Dialog.h"
#include "io/IO_Main.h"
#include "networking/Network_Main.h"
#include "object/Object_Base.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "object/Object_Services.h"
#include "option/Option_Main.h"
#include "particle/Particle_System.h"
#include "path/Path_Main.h"
#include "physics/Physics_World.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Hooks.h"
#include "room/Collision_Instance.h"
#include "room/Collision_Pass.h"
#include "room/Layer_Core.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "room/Room_Main.h"
#include "room/Room_Ops.h"
#include "room/Room_PhysicsWorld.h"
#include "room/Room_RunState.h"
#include "run/Run_ChunkTable.h"
#include "run/Run_Code.h"
#include "run/Run_DebugFile.h"
#include "run/Run_MainLoop.h"
#include "run/Run_Room.h"
#include "run/Run_RoomOps.h"
#include "run/Run_StartUp.h"
#include "run/Run_Step.h"
#include "script/Script_Main.h"
#include "scriptobject/VM_Main.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_Main.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_Skeleton.h"
#include "steam/Steam_PlatformServices.h"
#include "support/Support_FrameClock.h"
#include "support/Support_Stream.h"
#include "timeline/TimeLine_Class.h"
#include "timeline/TimeLine_Main.h"

namespace {

// The room side of room changes, as start-up, the main loop and the frame step reach it.
void InstallRoomOps() {
  // Starts from an empty table so that an entry not set below has its default value instead of one
  // left from before.
  g_RoomOps = RoomOps{};
  g_RoomOps.count = Room_Count;
  g_RoomOps.name = Room_GetName;
  g_RoomOps.prepare = Room_Prepare;
  g_RoomOps.makeLive = Room_MakeLive;
  g_RoomOps.destroy = Room_Destroy;
  g_RoomOps.createdCount = Room_CreatedCount;
  g_RoomOps.createdId = Room_CreatedId;
  g_RoomOps.freeCreated = Room_FreeCreated;
  g_RoomOps.creationCode = Room_CreationCode;
  g_RoomOps.setCurrent = Room_SetCurrent;
  g_RoomOps.removeMarked = Room_RemoveMarked;
  // The (de)activation builtins list the instances whose flag they changed.
  g_RoomOps.activationsPending = [] { return PendingActivations.count > 0; };
  // The list is cleared after the room has worked through it, and also when there is no room;
  // otherwise activationsPending would go on reporting work.
  g_RoomOps.processActivations = [](CRoom* room) {
    if (room) room->ProcessActivations();
    PendingActivations.Clear();
  };
  g_RoomOps.saveState = Room_SaveState;
  g_RoomOps.loadState = Room_LoadState;
  g_RoomOps.lastTileId = Room_GetLastTileId;
  g_RoomOps.setLastTileId = Room_SetLastTileId;
  g_RoomOps.handleCollision = HandleCollision;
  g_RoomOps.scrollBackgrounds = Room_ScrollBackgrounds;
  g_RoomOps.layersUpdate = Layer_UpdateAll;
  g_RoomOps.layersBuild = Layer_StartRoom;
  g_RoomOps.layersEnd = Layer_EndRoom;
  // The camera manager keeps one script instance for the room's run, so the room argument is
  // dropped. It must be paired with cameraRoomEnd, which frees that instance.
  g_RoomOps.cameraRoomStart = [](CRoom*) { g_CameraManager.CreateScriptInstance(); };
  g_RoomOps.cameraRoomEnd = [] { g_CameraManager.FreeScriptInstance(); };
  g_RoomOps.updateAppSurfaceSize = UpdateAppSurfaceSize;
}

// The built-in variables keyboard_*, mouse_button, mouse_lastbutton, mouse_x and mouse_y.
void InstallInputHooks() {
  // The input functions take a device number while the built-in variables have none, so these
  // wrappers fix it at device 0 for reading and writing alike.
  g_InputHooks.mouseButton = [] { return IO_MouseButton(0); };
  g_InputHooks.setMouseButton = [](int32_t v) { IO_SetMouseButton(v, 0); };
  g_InputHooks.mouseLastButton = [] { return IO_MouseLastButton(0); };
  g_InputHooks.setMouseLastButton = [](int32_t v) { IO_SetMouseLastButton(v, 0); };
  g_InputHooks.currentKey = IO_GetCurrentKey;
  g_InputHooks.setCurrentKey = IO_SetCurrentKey;
  g_InputHooks.lastKey = IO_GetLastKey;
  g_InputHooks.setLastKey = IO_SetLastKey;
  // Widened to the integer type of the hook; the setter needs no wrapper.
  g_InputHooks.lastChar = [] { return int32_t(IO_GetLastChar()); };
  g_InputHooks.setLastChar = IO_SetLastChar;
  g_InputHooks.typedText = IO_GetTypedText;
  g_InputHooks.setTypedText = IO_SetTypedText;
  // The pointer of device 0 through the views.
  g_InputHooks.mouseRoomX = [] { return float(GR_Window_Views_Mouse_Get_X(0)); };
  g_InputHooks.mouseRoomY = [] { return float(GR_Window_Views_Mouse_Get_Y(0)); };
}

// The size the debug overlay maps the mouse into: the room's, or its first view's port when views
// are on and that view is visible.
bool OverlayRoomSize(int32_t* width, int32_t* height) {
  // Without a running room the outputs are left untouched, so the caller must look at the result
  // before using them.
  if (!Run_Room) return false;
  // Both conditions are needed. A 2000 by 1000 room whose visible first view has a 640 by 480 port
  // gives 640 by 480 with views on, and 2000 by 1000 with views off.
  const bool port = Run_Room->viewsEnabled && Run_Room->views[0].visible;
  *width = port ? Run_Room->views[0].wport : Run_Room->width;
  *height = port ? Run_Room->views[0].hport : Run_Room->height;
  return true;
}

// The platform hooks' window size and OpenGL strings (the shell adds the window system's answers).
void InstallPlatformHost() {
  g_PlatformHost.windowWidth = GR_Window_Get_Width;
  g_PlatformHost.windowHeight = GR_Window_Get_Height;
  g_PlatformHost.glString = [](int32_t which) -> const char* {
    // The device strings are asked for only once graphics are available; until then callers get
    // null. After that 0 selects the vendor, 1 the renderer and other values the version.
    if (!Graphics_Available) return nullptr;
    return which == 0 ? GRDevice_Vendor() : which == 1 ? GRDevice_Renderer() : GRDevice_Version();
  };
}

}  // namespace

// Runs straight through, either assigning entries of global hook tables or filling a link and
// handing it to the area that wants it. The lambdas capture nothing, so they read the running
// room, options and other globals when they are called, not at installation. Services used while
// code is loaded or prepared must be in place before that begins.
void Services_Install() {
  // Files, buffers and the save area.
  Stream_SetFileReader([](const char* name, int32_t* length) { return LoadSave_ReadSaveThenBundle(name, length); });

  // Code, scripts and resources.
  Code_Constant_SetPlatformConstants(PlatformServices_AddConstants);
  // This table is filled in several places further down as the areas come up, so it must not be
  // reset as a whole between them.
  g_ErrorPathHooks.eventName = Event_GetName;
  g_ErrorPathHooks.objectName = Object_GetName;
  g_ScriptObjectServices.allocObject = KxObjectBase_AllocScriptObject;
  // The operations are fetched now and passed on, unlike the hooks around it, which hand over
  // functions to be called later.
  TimeLine_SetEventOps(Event_TimelineOps());
  g_SpriteHooks.get = Sprite_GetInfo;
  g_SpriteHooks.backgroundSize = Background_Size;
  // Instances of skeleton sprites keep a state of their own; its image indices advance at the
  // running room's speed.
  g_SpriteHooks.skeletonCreate = [](int32_t sprite) -> void* { return Skeleton_StateCreate(sprite); };
  // The sprite side sees the state only as an untyped pointer. The casts here and in the two hooks
  // below rely on it having come from skeletonCreate or skeletonCopy.
  g_SpriteHooks.skeletonCopy = [](const void* state) -> void* {
    return Skeleton_StateCopy(static_cast<const CSkeletonInstance*>(state));
  };
  // Ends the life of a state made by skeletonCreate or skeletonCopy; a copy is handed out
  // separately and needs its own call.
  g_SpriteHooks.skeletonDestroy = [](void* state) { Skeleton_StateDestroy(static_cast<CSkeletonInstance*>(state)); };
  g_SpriteHooks.skeletonFrameCount = [](void* state) {
    return Skeleton_StateFrameCount(static_cast<const CSkeletonInstance*>(state));
  };
  // Second-generation games count them at the game clock's rate in whole frames a second.
  Sprite_SetSkeletonFrameRate([] {
    // The fraction is dropped, not rounded, so a clock rate of 59.94 counts as 59.
    if (SecondGeneration) return float(std::trunc(GameClock.GetFps()));
    // Falls back to 30 when no room is running, so the rate can be asked for before the first room
    // starts.
    return Run_Room ? float(Run_Room->speed) : 30.0f;
  });
  g_PathHooks.length = Path_FollowLength;
  g_PathHooks.position = Path_FollowPosition;
  // The link is a local that is complete before it is passed on, so the builtin side never sees it
  // half filled.
  CallableLinks callables;
  callables.findScript = Script_Find;
  callables.findExtension = Extension_FindFunctionId;
  callables.extensionArgCount = Extension_GetArgCount;
  callables.callExtension = Extension_CallFunction;
  Builtin_InstallCallables(callables);
  g_ErrorPathHooks.timelineName = TimeLine_GetName;
  g_BytecodeHooks.source = Code_GetBytecode;
  // VM_PrepareBuffer resolves the text ids of string pushes through this hook and refuses them
  // while it is unset, so it has to be installed before any such code is prepared.
  g_BytecodeHooks.string = Code_GetString;
  VM_InstallHooks();
  // Read at each error, so a value the options receive after installation still counts.
  g_ErrorPathHooks.allErrorsFatal = [] { return g_GameOptions.errorsFatal; };

  // Graphics and drawing.
  InstallPlatformHost();
  // Wrapped in a function because the current view changes while drawing; storing its value here
  // would freeze it.
  g_DisplayHooks.viewCurrent = [] { return RunState_CurrentView; };
  g_DisplayHooks.applicationSurface = [] { return RunState_ApplicationSurface; };
  g_DisplayHooks.fpsReal = [] { return GR_Stats_Get().currentFps; };
  g_DisplayHooks.windowWidth = [] { return GR_Window_Get_Width(); };
  g_DisplayHooks.windowHeight = [] { return GR_Window_Get_Height(); };
  // Camera code gets its script instance through this pair without building one itself. What
  // create makes with new has to come back through destroy, which deletes it.
  CameraScriptInstanceLink cameraScripts;
  cameraScripts.create = [] { return new CInstance(0.0f, 0.0f, 0, -1, false); };
  cameraScripts.destroy = [](CInstance* instance) { delete instance; };
  Camera_InstallScriptInstanceLink(cameraScripts);
  GR_Debug_SetRoomSizeSource(OverlayRoomSize);
  // Reduces the marker to a yes or no, so the debug side does not depend on its value.
  GR_Debug_SetLoaderMarkerSource([] { return Object_SpriteMarker != 0; });
  // The result tells the surface code whether the GUI projection was set up again. Outside GUI
  // drawing nothing is touched and it gets false, so it can restore its usual state.
  GR_Surface_Install_GUI_Restore([] {
    if (!Room_DrawingGUI()) return false;
    GUI_Setup();
    return true;
  });
  GRWindowRoomInputLink roomInput;
  roomInput.roomSize = Room_GetCurrentSize;
  // With no room, no view counts as visible. The view number goes straight to the array, so it
  // must name an existing view.
  roomInput.viewVisible = [](int32_t view) { return Run_Room && Run_Room->views[view].visible; };
  roomInput.mouseX = IO_MouseX;
  roomInput.mouseY = IO_MouseY;
  GR_Window_Install_Room_Input(roomInput);

  // Instances, rooms and built-in variables.
  g_PreciseCollisionHooks.point = Collision_MaskPoint;
  g_PreciseCollisionHooks.rectangle = Collision_MaskRectangle;
  g_PreciseCollisionHooks.ellipse = Collision_MaskEllipse;
  g_PreciseCollisionHooks.line = Collision_MaskLine;
  g_PreciseCollisionHooks.masks = Collision_MaskMask;
  // From here on the hooks answer for skeleton sprites, with the same shapes as the mask tests
  // above; a shape added to one group usually needs its partner in the other.
  g_PreciseCollisionHooks.skeletonBox = Skeleton_InstanceBox;
  g_PreciseCollisionHooks.skeletonPoint = Skeleton_InstancePoint;
  g_PreciseCollisionHooks.skeletonRectangle = Skeleton_InstanceRectangle;
  g_PreciseCollisionHooks.skeletonEllipse = Skeleton_InstanceEllipse;
  g_PreciseCollisionHooks.skeletonLine = Skeleton_InstanceLine;
  g_PreciseCollisionHooks.skeletonMask = Skeleton_InstanceMask;
  g_PreciseCollisionHooks.skeletons = Skeleton_Instances;
  // An instance's own skeleton drawing poses its state and performs its Animation Update event.
  g_SkeletonInstanceLink.state = Skeleton_InstanceState;
  g_SkeletonInstanceLink.animationUpdate = Skeleton_InstanceAnimationUpdate;
  Collision_Install();
  Layer_InstallHooks();
  // A particle system's element sits on the dynamic layer of its depth in the running room.
  ParticleLayerLink particleLayers;
  // The element gets its system before it joins the layer, so the layer never holds one without a
  // system. It goes to the room running at the time of the call, and the result of the insertion
  // is passed back to the particle side.
  particleLayers.add = [](int32_t system, int32_t depth) {
    CLayerParticleSystemElement* element = Layer_NewParticleSystemElement();
    element->system = system;
    return Layer_AddParticleSystem(Run_Room, depth, element, true, true);
  };
  // Looks the element up in the running room, so it has to be removed while the room that holds it
  // is still current.
  particleLayers.remove = [](int32_t element) { Layer_RemoveElement(Run_Room, element, true); };
  ParticleSystem_InstallLayerLink(particleLayers);
  // Clears the whole table before filling it, so an entry of g_RoomOps set ahead of this call
  // would be lost.
  InstallRoomOps();
  g_RunningRoomHooks.persistent = Room_IsPersistent;
  g_RunningRoomHooks.physicsWorld = Room_PhysicsWorldOf;
  g_RunningRoomHooks.relinkActive = Room_RelinkActive;
  // Rooms create, copy and destroy their physics worlds through these entries, so all of them must
  // come from the same implementation.
  g_PhysicsWorldHooks.create = PhysicsWorld_Create;
  g_PhysicsWorldHooks.copy = PhysicsWorld_Copy;
  g_PhysicsWorldHooks.setGravity = PhysicsWorld_SetGravity;
  g_PhysicsWorldHooks.destroy = PhysicsWorld_Destroy;
  Physics_InstallHooks();
  InstallInputHooks();

  // The frame, start-up and the builtin families.
  g_ErrorPathHooks.clearInput = IO_Clear;
  g_ErrorPathHooks.showWindow = ShowErrorWindowM;
  g_ErrorPathHooks.askWindow = ErrorWindow_Ask;
  g_ErrorPathHooks.debuggerConnected = Debug_IsConnected;
  g_ErrorPathHooks.debuggerStartService = Debug_StartServiceThread;
  g_ErrorPathHooks.debuggerStopService = Debug_StopServiceThread;
  // The error path ends the game through the same function as the builtin, so both take one route
  // out.
  g_ErrorPathHooks.gameEnd = F_GameEnd;
  Network_SetEventDispatch(PerformNetworkEvent);
  g_DebugLinkHooks.setPacing = [](bool on) { Mainloop_SetPacing(on); };
  g_DebugLinkHooks.gameString = Code_GetString;
  // Hands out pointers into the debug file's own records without copying, so they are valid only
  // as long as those records stay loaded. The three outputs are written even when the result is
  // false, which means there are no records.
  g_DebugLinkHooks.instanceCodeNames = [](const uint8_t** entries, uint32_t* count, uint32_t* bytes) {
    const DebugRecords& names = g_DebugFile.Debug_InstanceCodeNames;
    *entries = names.records;
    *count = names.count;
    *bytes = names.bytes;
    return names.records != nullptr;
  };
  // The first room is looked up when the debugger asks for the start, not now, when rooms need not
  // be loaded yet.
  g_DebugLinkHooks.startFirstRoom = [] { StartRoom(Room_First(), true); };
  g_ErrorPathHooks.debuggerMessage = Debug_SetMessage;
  Console_SetOutputReceiver(Debug_AddOutput);
  // Only the function is handed over here; the builtins are registered when the code area calls
  // it.
  Code_SetBuiltinRegistration(Builtin_RegisterAll);
  Run_SetResourceNamesReset(Asset_ForgetNames);
  // Lets the file builtins do their work at the end of a game without the run code having to know
  // them.
  Run_SetGameEndHook(Function_File_GameEnd);
  Async_SetPushEventProcess(PushEvent_Process);
}
