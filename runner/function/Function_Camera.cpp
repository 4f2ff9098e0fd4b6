// Camera and view builtins. Every camera_* builtin answers -1 unless it has something else to say; a
// camera id with no camera (never made, or destroyed) does nothing. The view_* builtins read and
// write the current room's eight views; a view number outside 0..7 addresses view 0.
#include <cmath>
#include <cstdio>

#include "base/Base_Truncate.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_Matrix.h"
#include "graphics/Graphics_Camera.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"

namespace {

// Script arguments are checked, resolved to a CCamera through g_CameraManager or to a RoomView
// through Run_Room, and then fields or matrices are read or written. The checked camera builtins
// store -1 in the result before anything else, so an early return leaves a valid answer. Setters
// and getters that differ just in name and field are templates over constexpr descriptors, and the
// table at the end binds script names to the instantiations. The view builtins check neither count
// nor kind, and leave the result untouched when there is no current room.
#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args)

// Returns nothing, so a builtin can write "return ArgumentError(...)" and leave with the -1
// already in its result. A text longer than the buffer is cut by snprintf, not overrun.
void ArgumentError(const char* builtin, const char* problem) {
  char message[160];
  std::snprintf(message, sizeof message, "%s() - %s", builtin, problem);
  Error_Show(message, true);
}

// Only KIND_REAL passes: a number held under another kind is refused here even if it could be
// converted. No arguments at all counts as a pass, so the count has to be checked separately.
bool AllReals(int32_t argc, RValue* args) {
  for (int32_t i = 0; i < argc; ++i)
    if (args[i].Kind() != KIND_REAL) return false;
  return true;
}

// The count and kind checks of a builtin that takes `count` reals; false after the message.
bool CheckReals(const char* name, int32_t argc, RValue* args, int32_t count, const char* typeProblem) {
  // The comma operator shows the message first and then yields false. The count comes before the
  // kinds, so a call wrong in both ways gets the count message.
  if (argc != count) return ArgumentError(name, "wrong number of arguments"), false;
  if (!AllReals(argc, args)) return ArgumentError(name, typeProblem), false;
  return true;
}

// Null when the manager has no camera under the id, so each caller tests the pointer before using
// it. args[0] must exist, which is why the count checks run first.
CCamera* CameraArg(RValue* args) { return g_CameraManager.GetCamera(Arg_GetInt32(args, 0)); }

BUILTIN(F_CameraCreate) {
  (void)args;
  RValue_SetReal(&result, -1.0);
  if (argc != 0) return Error_Show("camera_create() - doesn't take any arguments", true);
  RValue_SetReal(&result, g_CameraManager.CreateCamera()->GetID());
}

// Takes four required arguments and up to six optional ones. Arguments past the tenth are still
// checked for their kind but otherwise ignored.
BUILTIN(F_CameraCreateView) {
  RValue_SetReal(&result, -1.0);
  if (argc < 4) return Error_Show("camera_create_view() - must have at least 4 arguments", true);
  if (!AllReals(argc, args)) return Error_Show("camera_create_view() - parameters must be numbers", true);
  // The camera is made only after both checks, so a refused call leaves no new camera behind in
  // the manager.
  CCamera* camera = g_CameraManager.CreateCamera();
  camera->viewX = Arg_GetFloat(args, 0);
  camera->viewY = Arg_GetFloat(args, 1);
  camera->viewWidth = Arg_GetFloat(args, 2);
  camera->viewHeight = Arg_GetFloat(args, 3);
  // Optional arguments are positional: a script that wants to give a target has to give an angle
  // too. With five arguments the angle is taken, the target and both speeds become -1 and both
  // borders become 0.
  camera->angle = argc > 4 ? Arg_GetFloat(args, 4) : 0.0f;
  camera->target = argc > 5 ? Arg_GetInt32(args, 5) : -1;
  camera->speedX = argc > 6 ? Arg_GetFloat(args, 6) : -1.0f;
  camera->speedY = argc > 7 ? Arg_GetFloat(args, 7) : -1.0f;
  camera->borderX = argc > 8 ? Arg_GetFloat(args, 8) : 0.0f;
  camera->borderY = argc > 9 ? Arg_GetFloat(args, 9) : 0.0f;
  // The fields hold the corner of the view, while this call is given its centre: x 100 with width
  // 640 passes 420. It comes after the fields are filled, since the centre is worked out from
  // them.
  camera->Build2DView(camera->viewX + camera->viewWidth * 0.5f, camera->viewY + camera->viewHeight * 0.5f);
  RValue_SetReal(&result, camera->GetID());
}

// The answer is -1 on success as well, so a script cannot tell from it whether the id named a
// camera.
BUILTIN(F_CameraDestroy) {
  RValue_SetReal(&result, -1.0);
  if (!CheckReals("camera_destroy", argc, args, 1, "parameter wrong type")) return;
  g_CameraManager.DestroyCamera(Arg_GetInt32(args, 0));
}

BUILTIN(F_CameraApply) {
  RValue_SetReal(&result, -1.0);
  if (!CheckReals("camera_apply", argc, args, 1, "parameter wrong type")) return;
  if (const CCamera* camera = CameraArg(args)) camera->Apply();
}

// Unlike its neighbours it needs no -1 stored beforehand, since the conditional covers both cases:
// the active camera's id, or -1 when none is active.
BUILTIN(F_CameraGetActive) {
  (void)argc, (void)args;
  const CCamera* active = g_CameraManager.GetActiveCamera();
  RValue_SetReal(&result, active ? active->GetID() : -1);
}

BUILTIN(F_CameraGetDefault) {
  (void)argc, (void)args;
  // The default is kept as a bare id, so it is looked up again here. The id is answered only while
  // the manager still finds a camera under it, and otherwise -1.
  RValue_SetReal(&result, g_CameraManager.GetCamera(Camera_GetDefault()) ? Camera_GetDefault() : -1);
}

// The result is not written on any path. An id without a camera leaves the former default in
// force, so -1 cannot be used to clear it.
BUILTIN(F_CameraSetDefault) {
  (void)result, (void)argc;
  const int32_t id = Arg_GetInt32(args, 0);
  if (g_CameraManager.GetCamera(id)) Camera_SetDefault(id);
}

// One body serves both matrices: true selects the view matrix, false the projection matrix, and
// the flag also picks the name shown in messages.
template <bool View>
BUILTIN(F_CameraSetMatrix) {
  const char* name = View ? "camera_set_view_mat" : "camera_set_proj_mat";
  RValue_SetReal(&result, -1.0);
  if (argc != 2) return ArgumentError(name, "wrong number of arguments");
  if (args[0].Kind() != KIND_REAL || args[1].Kind() != KIND_ARRAY) return ArgumentError(name, "parameter wrong type");
  char message[160];
  // A value can be of array kind and still carry a null pointer, so this is tested before
  // Arg_GetMatrix is handed the value.
  if (!args[1].arr) {
    std::snprintf(message, sizeof message, "%s() - array invalid (has it been created properly?)", name);
    return Error_Report(message, true);
  }
  Matrix4 m;
  if (!Arg_GetMatrix(&args[1], &m)) {
    std::snprintf(message, sizeof message, "%s() - must be 16 entries in array", name);
    return Error_Report(message, true);
  }
  // Looked up after the array has been read, so a bad array is reported even when the camera id is
  // unknown.
  CCamera* camera = CameraArg(args);
  if (!camera) return;
  if (View)
    camera->SetViewMat(m);
  else
    camera->SetProjMat(m);
}

// On success the -1 is replaced by a newly made matrix array. A script therefore gets a real for
// an unknown camera and an array for a known one.
template <bool View>
BUILTIN(F_CameraGetMatrix) {
  const char* name = View ? "camera_get_view_mat" : "camera_get_proj_mat";
  RValue_SetReal(&result, -1.0);
  if (!CheckReals(name, argc, args, 1, "parameter has wrong type")) return;
  if (const CCamera* camera = CameraArg(args))
    CreateMatrixArray(&result, View ? camera->GetViewMat() : camera->GetProjMat());
}

// ---- Plain fields ----

struct FloatField {
  const char* name;
  float CCamera::*field;
  bool dirties;
};

// A setter of one or two float fields: (camera, value[, value]).
struct PairSetter {
  const char* name;
  // Also sets the expected argument count, which is this number plus one for the camera id.
  int32_t values;  // 1 or 2
  float CCamera::*first;
  float CCamera::*second;  // the same as first for one value
  // Whether a write must be followed by SetViewDirty(true). Position, size and angle ask for it;
  // speed and border do not.
  bool dirties;
};

// The descriptor is a template argument, so every setter becomes a function of its own with the
// plain builtin signature that the table needs. This works only for descriptors with static
// storage, such as the constants below.
template <const PairSetter& S>
BUILTIN(F_CameraSetPair) {
  RValue_SetReal(&result, -1.0);
  if (!CheckReals(S.name, argc, args, S.values + 1, "parameter has wrong type")) return;
  CCamera* camera = CameraArg(args);
  if (!camera) return;
  camera->*S.first = Arg_GetFloat(args, 1);
  // A one-value setter was called with exactly two arguments, so args[2] does not exist and must
  // not be read.
  if (S.values == 2) camera->*S.second = Arg_GetFloat(args, 2);
  if (S.dirties) camera->SetViewDirty(true);
}

constexpr PairSetter kSetPos = {"camera_set_view_pos", 2, &CCamera::viewX, &CCamera::viewY, true};
constexpr PairSetter kSetSize = {"camera_set_view_size", 2, &CCamera::viewWidth, &CCamera::viewHeight, true};
constexpr PairSetter kSetSpeed = {"camera_set_view_speed", 2, &CCamera::speedX, &CCamera::speedY, false};
constexpr PairSetter kSetBorder = {"camera_set_view_border", 2, &CCamera::borderX, &CCamera::borderY, false};
// The second pointer merely repeats the first; with one value it is not used.
constexpr PairSetter kSetAngle = {"camera_set_view_angle", 1, &CCamera::angle, &CCamera::angle, true};

// The integer counterpart of PairSetter: always one value, so always two arguments, and no dirty
// mark after the write.
struct IntSetter {
  const char* name;
  int32_t CCamera::*field;
  const char* typeProblem;
};

template <const IntSetter& S>
BUILTIN(F_CameraSetInt) {
  RValue_SetReal(&result, -1.0);
  if (!CheckReals(S.name, argc, args, 2, S.typeProblem)) return;
  if (CCamera* camera = CameraArg(args)) camera->*S.field = Arg_GetInt32(args, 1);
}

constexpr IntSetter kSetUpdate = {"camera_set_update_script", &CCamera::updateScript, "parameter wrong type"};
constexpr IntSetter kSetBegin = {"camera_set_begin_script", &CCamera::beginScript, "parameter wrong type"};
constexpr IntSetter kSetEnd = {"camera_set_end_script", &CCamera::endScript, "parameter wrong type"};
constexpr IntSetter kSetTarget = {"camera_set_view_target", &CCamera::target, "parameter wrong type"};

// Exactly one of the two member pointers is set and isFloat tells which. The macros below fill all
// three together so that they cannot disagree.
struct Getter {
  const char* name;
  bool isFloat;  // which of the two fields is read
  float CCamera::*floatField;
  int32_t CCamera::*intField;
};

template <const Getter& G>
BUILTIN(F_CameraGet) {
  RValue_SetReal(&result, -1.0);
  if (!CheckReals(G.name, argc, args, 1, "parameter wrong type")) return;
  const CCamera* camera = CameraArg(args);
  if (!camera) return;
  // Only the chosen member pointer is applied; going through the null one would be undefined. Both
  // arms are cast to double to give the conditional one type.
  RValue_SetReal(&result, G.isFloat ? double(camera->*G.floatField) : double(camera->*G.intField));
}

#define FLOAT_GETTER(id, name, field) constexpr Getter id = {name, true, &CCamera::field, nullptr};
#define INT_GETTER(id, name, field) constexpr Getter id = {name, false, nullptr, &CCamera::field};
INT_GETTER(kGetUpdate, "camera_get_update_script", updateScript)
INT_GETTER(kGetBegin, "camera_get_begin_script", beginScript)
INT_GETTER(kGetEnd, "camera_get_end_script", endScript)
INT_GETTER(kGetTarget, "camera_get_view_target", target)
FLOAT_GETTER(kGetX, "camera_get_view_x", viewX)
FLOAT_GETTER(kGetY, "camera_get_view_y", viewY)
FLOAT_GETTER(kGetWidth, "camera_get_view_width", viewWidth)
FLOAT_GETTER(kGetHeight, "camera_get_view_height", viewHeight)
FLOAT_GETTER(kGetSpeedX, "camera_get_view_speed_x", speedX)
FLOAT_GETTER(kGetSpeedY, "camera_get_view_speed_y", speedY)
FLOAT_GETTER(kGetBorderX, "camera_get_view_border_x", borderX)
FLOAT_GETTER(kGetBorderY, "camera_get_view_border_y", borderY)
FLOAT_GETTER(kGetAngle, "camera_get_view_angle", angle)

// ---- Views of the current room ----

RoomView* ViewArg(RValue* args) {
  CRoom* room = Run_Room;
  if (!room) return nullptr;
  // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295, fails the test
  // and falls back to view 0, while 7 stays 7.
  const uint32_t index = uint32_t(Arg_GetInt32(args, 0));
  return &room->views[index < 8 ? index : 0];
}

// kVisible stands apart: it is held as a truth value, whereas the other six name int32_t fields
// that IntField can point at.
enum ViewField { kVisible, kXPort, kYPort, kWPort, kHPort, kSurface, kCamera };

// Null for kVisible, so both callers handle that field themselves before they dereference the
// pointer.
int32_t* IntField(RoomView* v, ViewField f) {
  switch (f) {
    case kXPort:
      return &v->xport;
    case kYPort:
      return &v->yport;
    case kWPort:
      return &v->wport;
    case kHPort:
      return &v->hport;
    case kSurface:
      return &v->surfaceId;
    case kCamera:
      return &v->camera;
    default:
      return nullptr;
  }
}

template <ViewField F>
BUILTIN(F_ViewGet) {
  (void)argc;
  RoomView* v = ViewArg(args);
  if (!v) return;
  RValue_SetReal(&result, F == kVisible ? (v->visible ? 1.0 : 0.0) : double(*IntField(v, F)));
}

template <ViewField F>
BUILTIN(F_ViewSet) {
  (void)result, (void)argc;
  RoomView* v = ViewArg(args);
  if (!v) return;
  // Rounds to the nearest integer, with ties going to even in the default rounding mode: 2.5
  // becomes 2 and 3.5 becomes 4. For visibility this means 0.4 hides the view and 0.6 shows it;
  // negative values hide it.
  const int32_t value = Double_ToInt32(std::nearbyint(Arg_GetReal(args, 1)));
  if (F == kVisible)
    v->visible = value > 0;
  else
    *IntField(v, F) = value;
}

// The number after each function is its argument count, camera id or view number included. For
// camera_create_view it is the minimum, since the body accepts more.
const BuiltinTableEntry kCameraBuiltins[] = {
    {"camera_create", F_CameraCreate, 0, 1},
    {"camera_create_view", F_CameraCreateView, 4, 1},
    {"camera_destroy", F_CameraDestroy, 1, 1},
    {"camera_apply", F_CameraApply, 1, 1},
    {"camera_get_active", F_CameraGetActive, 0, 1},
    {"camera_get_default", F_CameraGetDefault, 0, 1},
    {"camera_set_default", F_CameraSetDefault, 1, 1},
    {"camera_set_view_mat", F_CameraSetMatrix<true>, 2, 1},
    {"camera_set_proj_mat", F_CameraSetMatrix<false>, 2, 1},
    {"camera_set_update_script", F_CameraSetInt<kSetUpdate>, 2, 1},
    {"camera_set_begin_script", F_CameraSetInt<kSetBegin>, 2, 1},
    {"camera_set_end_script", F_CameraSetInt<kSetEnd>, 2, 1},
    {"camera_set_view_pos", F_CameraSetPair<kSetPos>, 3, 1},
    {"camera_set_view_size", F_CameraSetPair<kSetSize>, 3, 1},
    {"camera_set_view_speed", F_CameraSetPair<kSetSpeed>, 3, 1},
    {"camera_set_view_border", F_CameraSetPair<kSetBorder>, 3, 1},
    {"camera_set_view_angle", F_CameraSetPair<kSetAngle>, 2, 1},
    {"camera_set_view_target", F_CameraSetInt<kSetTarget>, 2, 1},
    {"camera_get_view_mat", F_CameraGetMatrix<true>, 1, 1},
    {"camera_get_proj_mat", F_CameraGetMatrix<false>, 1, 1},
    {"camera_get_update_script", F_CameraGet<kGetUpdate>, 1, 1},
    {"camera_get_begin_script", F_CameraGet<kGetBegin>, 1, 1},
    {"camera_get_end_script", F_CameraGet<kGetEnd>, 1, 1},
    {"camera_get_view_x", F_CameraGet<kGetX>, 1, 1},
    {"camera_get_view_y", F_CameraGet<kGetY>, 1, 1},
    {"camera_get_view_width", F_CameraGet<kGetWidth>, 1, 1},
    {"camera_get_view_height", F_CameraGet<kGetHeight>, 1, 1},
    {"camera_get_view_speed_x", F_CameraGet<kGetSpeedX>, 1, 1},
    {"camera_get_view_speed_y", F_CameraGet<kGetSpeedY>, 1, 1},
    {"camera_get_view_border_x", F_CameraGet<kGetBorderX>, 1, 1},
    {"camera_get_view_border_y", F_CameraGet<kGetBorderY>, 1, 1},
    {"camera_get_view_angle", F_CameraGet<kGetAngle>, 1, 1},
    {"camera_get_view_target", F_CameraGet<kGetTarget>, 1, 1},
    {"view_get_camera", F_ViewGet<kCamera>, 1, 1},
    {"view_get_visible", F_ViewGet<kVisible>, 1, 1},
    {"view_get_xport", F_ViewGet<kXPort>, 1, 1},
    {"view_get_yport", F_ViewGet<kYPort>, 1, 1},
    {"view_get_wport", F_ViewGet<kWPort>, 1, 1},
    {"view_get_hport", F_ViewGet<kHPort>, 1, 1},
    {"view_get_surface_id", F_ViewGet<kSurface>, 1, 1},
    {"view_set_camera", F_ViewSet<kCamera>, 2, 1},
    {"view_set_visible", F_ViewSet<kVisible>, 2, 1},
    {"view_set_xport", F_ViewSet<kXPort>, 2, 1},
    {"view_set_yport", F_ViewSet<kYPort>, 2, 1},
    {"view_set_wport", F_ViewSet<kWPort>, 2, 1},
    {"view_set_hport", F_ViewSet<kHPort>, 2, 1},
    {"view_set_surface_id", F_ViewSet<kSurface>, 2, 1},
};

}  // namespace

void Function_Camera_Register() { Builtin_RegisterTable(kCameraBuiltins); }
