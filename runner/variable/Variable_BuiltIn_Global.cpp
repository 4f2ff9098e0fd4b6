// The global block of the built-in variable table (ids 84 to 207): the current script call's
// arguments, the current room with its backgrounds and views, score, lives and health, the game's
// identity and folders, input, time, the event being run and a few constants.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "support/Support_Date.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "platform/Platform_FileSystem.h"
#include "platform/Platform_Hooks.h"
#include "platform/Platform_Locations.h"
#include "platform/Platform_Timing.h"
#include "code/Code_General.h"
#include "base/Base_Flags.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "room/Room_Command.h"
#include "object/Object_Services.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "script/Script_Main.h"
#include "room/Room_RunState.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Convert.h"
#include "support/Support_FrameClock.h"
#include "support/Support_UTF8.h"

namespace {
// Answers script reads and writes of the global built-in variables through getters and setters
// that share one signature. A getter puts its result into the caller's RValue; a setter converts
// the given value and, in most cases, returns false when its target is missing. The .inc list
// joins names to these functions in id order, and the rows are registered in two steps, the
// platform's last. Much of the state lives elsewhere (the current room, the score record, the hook
// tables), so functions that need a room or a hook test for it first.
int32_t g_fps = 0;
}
// Other code sees the counter through this read-only reference; writing goes through
// Variable_SetFps.
const int32_t& Run_Fps = g_fps;
void Variable_SetFps(int32_t fps) { g_fps = fps; }

namespace {

char* g_workingDirectory = nullptr;

// The constant true lets a getter store its number and report success in a single return
// statement.
bool Real(RValue* out, double d) {
  RValue_SetReal(out, d);
  return true;
}

// Null text becomes an empty string here, whereas NoText stores a string value that holds no text.
bool Text(RValue* out, const char* text) {
  RValue_AssignString(out, text ? text : "");
  return true;
}

// A background or view number outside 0 to 7 (read unsigned) picks number 0.
inline int32_t Pick8(int32_t index) { return static_cast<uint32_t>(index) > 7u ? 0 : index; }

// ---- Arguments ----

bool GV_ArgumentRelative(CInstance*, int32_t, RValue* out) { return Real(out, ArgumentRelative_Get() ? 1.0 : 0.0); }

bool GV_Argument(CInstance*, int32_t index, RValue* out) {
  if (index < 0 || index >= g_ArgumentCount) {
    // The access is reported, then the result is cleared the same way GV_Undefined does it. The
    // getter still answers true, so the read itself counts as handled.
    Error_Report("illegal access of argument, argument is not provided to script", true);
    RValue_Free(out);
    return true;
  }
  RValue_Assign(out, &g_ArgumentValues[index]);
  return true;
}

// Writes argument n as a whole; n outside 0 to 15 uses 0. A position the current call was not given
// has no value to write into: nothing is stored.
bool SV_Argument(CInstance*, int32_t index, RValue* value) {
  // The cast turns a negative index into a large number, so one comparison covers both ends: -1
  // becomes 4294967295, which is above 15, and picks 0.
  const int32_t n = static_cast<uint32_t>(index) > 15u ? 0 : index;
  // Tested after the index was replaced: with two arguments given, index 20 writes argument 0,
  // while index 5 stores nothing.
  if (n >= g_ArgumentCount) return false;
  RValue_SetIndexed(&g_ArgumentValues[n], value, ARRAY_INDEX_NONE);
  return true;
}

// K, the argument's number, is fixed at compile time, which leaves index free to select an element
// when the argument is an array. A missing argument reads as undefined without the error report
// that GV_Argument makes.
template <int K>
bool GV_ArgumentK(CInstance*, int32_t index, RValue* out) {
  if (g_ArgumentCount > K) return RValue_GetArrayElement(out, &g_ArgumentValues[K], index);
  RValue_Free(out);
  return true;
}

template <int K>
bool SV_ArgumentK(CInstance*, int32_t index, RValue* value) {
  // Values from g_ArgumentCount on do not belong to the current call, so a write to such an
  // argument is refused before g_ArgumentValues is touched.
  if (g_ArgumentCount <= K) return false;
  RValue_SetIndexed(&g_ArgumentValues[K], value, index);
  return true;
}

bool GV_ArgumentCount(CInstance*, int32_t, RValue* out) { return Real(out, g_ArgumentCount); }

// ---- Constants ----

bool GV_DebugMode(CInstance*, int32_t, RValue* out) { return Real(out, (g_General.flagsByte & 1) ? 0.0 : 1.0); }
bool GV_PointerInvalid(CInstance*, int32_t, RValue* out) {
  // What the result held before has to be released first; once the payload is overwritten, the
  // reference to it would be lost.
  RValue_Release(out);
  out->v64 = 0;
  out->ptr = reinterpret_cast<void*>(intptr_t(-1));
  out->flags = 0;
  out->kind = KIND_PTR;
  return true;
}
bool GV_PointerNull(CInstance*, int32_t, RValue* out) {
  RValue_Release(out);
  // The zeroed 64-bit payload is the null pointer itself, so no separate store to ptr is needed.
  out->v64 = 0;
  out->flags = 0;
  out->kind = KIND_PTR;
  return true;
}
bool GV_Undefined(CInstance*, int32_t, RValue* out) {
  RValue_Free(out);
  return true;
}
bool GV_Null(CInstance*, int32_t, RValue* out) {
  // The free comes first because it needs the old kind to know what the value held; the new kind
  // is set on the emptied value.
  RValue_Free(out);
  out->kind = KIND_NULL;
  return true;
}
bool GV_SecureMode(CInstance*, int32_t, RValue* out) { return Real(out, 0.0); }

// ---- Room and transition ----

bool GV_Room(CInstance*, int32_t, RValue* out) { return Real(out, Run_RoomIndex); }
// The value is converted to a number (its payload bits are not a number for strings, integers or
// pointers).
bool SV_Room(CInstance*, int32_t, RValue* value) {
  // Assigning the variable issues a room change command and does not write Run_RoomIndex, which is
  // what GV_Room reads.
  Command_RoomGoto(Nearest(value));
  return true;
}
bool GV_RoomFirst(CInstance*, int32_t, RValue* out) { return Real(out, Room_First()); }
bool GV_RoomLast(CInstance*, int32_t, RValue* out) { return Real(out, Room_Last()); }
bool GV_TransitionKind(CInstance*, int32_t, RValue* out) { return Real(out, Run_TransitionKind); }
bool SV_TransitionKind(CInstance*, int32_t, RValue* value) {
  Run_SetTransitionKind(Nearest(value));
  DebugConsole->Output(
      "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
  Run_SetTransitionKind(0);
  return true;
}
bool GV_TransitionSteps(CInstance*, int32_t, RValue* out) { return Real(out, 0.0); }
bool SV_TransitionSteps(CInstance*, int32_t, RValue*) { return true; }

// Room fields. Without a current room the getters read 0 and the setters store nothing.
// The room's size, read through its typed core.
#define ROOM_INT(getter, setter, field, core)                                 \
  bool getter(CInstance*, int32_t, RValue* out) { return Real(out, core()); } \
  bool setter(CInstance*, int32_t, RValue* v) {                               \
    const int32_t n = Nearest(v);                                             \
    if (!Run_Room) return false;                                              \
    Run_Room->field = n;                                                      \
    return true;                                                              \
  }
// Defines an on/off pair for a room field. A converted number above 0 sets the flag, so 1 and 5
// set it while 0 and -1 clear it. The value is converted before the room is tested, so the
// conversion takes place even when nothing can be stored.
#define ROOM_FLAG(getter, setter, field)                                                                       \
  bool getter(CInstance*, int32_t, RValue* out) { return Real(out, Run_Room && Run_Room->field ? 1.0 : 0.0); } \
  bool setter(CInstance*, int32_t, RValue* v) {                                                                \
    const bool f = Nearest(v) > 0;                                                                             \
    if (!Run_Room) return false;                                                                               \
    Run_Room->field = f;                                                                                       \
    return true;                                                                                               \
  }
// Each line defines two functions. The width and height getters go through the typed reads at the
// end of the file, so scripts and engine code get the same answer.
ROOM_INT(GV_RoomWidth, SV_RoomWidth, width, Variable_RoomWidth)
ROOM_INT(GV_RoomHeight, SV_RoomHeight, height, Variable_RoomHeight)
ROOM_FLAG(GV_RoomPersistent, SV_RoomPersistent, persistent)
ROOM_FLAG(GV_BackgroundShowColour, SV_BackgroundShowColour, showColour)
ROOM_FLAG(GV_ViewEnabled, SV_ViewEnabled, viewsEnabled)

bool GV_BackgroundColour(CInstance*, int32_t, RValue* out) { return Real(out, Run_Room ? Run_Room->colour : 0); }
bool SV_BackgroundColour(CInstance*, int32_t, RValue* v) {
  const int32_t n = Nearest(v);
  if (!Run_Room) return false;
  // The cast keeps the 32 bits as they are: -1 becomes 4294967295 (0xFFFFFFFF).
  Run_Room->colour = static_cast<uint32_t>(n);
  return true;
}

bool GV_RoomCaption(CInstance*, int32_t, RValue* out) { return Text(out, Run_Room ? Run_Room->caption : nullptr); }
bool SV_RoomCaption(CInstance*, int32_t, RValue* value) {
  if (!Run_Room) return false;
  // The room owns its caption, so the old text is freed and the new one is a private copy. A value
  // that is not a string leaves null behind, which GV_RoomCaption reads as an empty text.
  MemoryManager::Free(Run_Room->caption);
  Run_Room->caption = value->Kind() == KIND_STRING ? String_Dup(RValue_StringText(value)) : nullptr;
  return true;
}

bool GV_RoomSpeed(CInstance*, int32_t, RValue* out) { return Real(out, Variable_RoomSpeed()); }
bool SV_RoomSpeed(CInstance*, int32_t, RValue* value) {
  const double x = RValue_ToReal(value);
  // The rounded number is used for this test alone; x itself is passed on below. A refused value
  // leaves the old speed in place.
  if (NearestOf(x) <= 0) {
    Error_Report("Trying to set the room speed to a value <= 0.", false);
    return false;
  }
  // This choice between the clock and the room has to match the one in Variable_RoomSpeed, or a
  // script would not read back the speed it has set.
  if (SecondGeneration) {
    GameClock.SetFps(x);
  } else if (Run_Room) {
    Run_Room->speed = Double_ToInt32(x);
  }
  return true;
}

// ---- Score, lives and health ----

bool GV_Score(CInstance*, int32_t, RValue* out) { return Real(out, g_Score.score); }
bool SV_Score(CInstance*, int32_t, RValue* v) {
  g_Score.score = Nearest(v);
  return true;
}
bool GV_Lives(CInstance*, int32_t, RValue* out) { return Real(out, g_Score.lives); }
bool SV_Lives(CInstance*, int32_t, RValue* v) {
  // Lives and health go through setter functions while the score is a plain store. Writing the
  // field directly here would bypass whatever Score_SetLives does besides storing.
  Score_SetLives(Nearest(v));
  return true;
}
bool GV_Health(CInstance*, int32_t, RValue* out) { return Real(out, g_Score.health); }
bool SV_Health(CInstance*, int32_t, RValue* v) {
  Score_SetHealth(RValue_ToReal(v));
  return true;
}
bool GV_ShowScore(CInstance*, int32_t, RValue* out) { return Real(out, g_Score.showScore ? 1.0 : 0.0); }
bool SV_ShowScore(CInstance*, int32_t, RValue* v) {
  g_Score.showScore = Nearest(v) > 0;
  // Marks that the game itself has chosen whether the score shows. The setters for lives and
  // health keep no such mark.
  g_Score.scoreSetByGame = true;
  return true;
}
bool GV_ShowLives(CInstance*, int32_t, RValue* out) { return Real(out, g_Score.showLives ? 1.0 : 0.0); }
bool SV_ShowLives(CInstance*, int32_t, RValue* v) {
  g_Score.showLives = Nearest(v) > 0;
  return true;
}
bool GV_ShowHealth(CInstance*, int32_t, RValue* out) { return Real(out, g_Score.showHealth ? 1.0 : 0.0); }
bool SV_ShowHealth(CInstance*, int32_t, RValue* v) {
  g_Score.showHealth = Nearest(v) > 0;
  return true;
}

// A caption or error text read as a new string value (empty when there is no text yet).
bool GetRecord(RValue* out, const StringRecord* record) {
  if (record) {
    RValue_SetStringFromRecord(out, record);
  } else {
    RValue_AssignString(out, "");
  }
  return true;
}

// Makes a caption or error text from a value: a string value's record is shared; any other value is
// converted to its text first. The old record loses its reference.
void SetRecord(StringRecord** holder, RValue* value) {
  StringRecord* record;
  if (value->Kind() == KIND_STRING && value->str) {
    record = value->str;
    // The new reference is counted before the old one is dropped below. When the holder is
    // assigned the record it already has, a count of 2 (holder and value) goes to 3 and back to 2;
    // the reverse order could free a record that is still wanted.
    record->refCount++;
  } else {
    RValue text;
    // The local value gets a defined, undefined-kind state by hand, so that RValue_AssignString
    // does not take leftover bits for an old string to release.
    text.v64 = 0;
    text.flags = 0;
    text.kind = KIND_UNDEFINED;
    // Reached for a string value whose record pointer is null: it becomes a real empty record, so
    // the holder ends up with a record in either case.
    if (value->Kind() == KIND_STRING) {
      RValue_AssignString(&text, "");
    } else {
      int32_t capacity = 64;
      char* start = static_cast<char*>(MemoryManager::Alloc(uint32_t(capacity), __FILE__, __LINE__, true));
      char* pos = start;
      // The cursor, buffer start and capacity go in by address, so the conversion can move to a
      // larger block when 64 bytes are too few. From here on the block has to be reached through
      // start, which is also the pointer to free.
      RValue_ToText(&pos, &start, &capacity, value);
      *pos = '\0';
      RValue_AssignString(&text, start);
      MemoryManager::Free(start);
    }
    record = text.str;  // the value's reference passes to the holder
  }
  // The holder is null until a first text is set, so there may be no old record to release.
  if (*holder) StringRecord_Unref(*holder);
  *holder = record;
}

bool GV_CaptionScore(CInstance*, int32_t, RValue* out) { return GetRecord(out, g_Score.captionScore); }
bool SV_CaptionScore(CInstance*, int32_t, RValue* v) {
  SetRecord(&g_Score.captionScore, v);
  return true;
}
bool GV_CaptionLives(CInstance*, int32_t, RValue* out) { return GetRecord(out, g_Score.captionLives); }
bool SV_CaptionLives(CInstance*, int32_t, RValue* v) {
  SetRecord(&g_Score.captionLives, v);
  return true;
}
bool GV_CaptionHealth(CInstance*, int32_t, RValue* out) { return GetRecord(out, g_Score.captionHealth); }
bool SV_CaptionHealth(CInstance*, int32_t, RValue* v) {
  SetRecord(&g_Score.captionHealth, v);
  return true;
}

// ---- Game identity and folders ----

bool GV_GameId(CInstance*, int32_t, RValue* out) { return Real(out, g_General.gameId); }
// A string value without text (a record holding no text, length 0).
bool NoText(RValue* out) {
  RValue_AssignString(out, nullptr);
  return true;
}

bool GV_GameGuid(CInstance*, int32_t, RValue* out) { return NoText(out); }
bool GV_GameDisplayName(CInstance*, int32_t, RValue* out) { return Text(out, g_General.displayName.c_str()); }
bool GV_GameProjectName(CInstance*, int32_t, RValue* out) { return Text(out, g_General.projectName.c_str()); }
bool GV_GameSaveId(CInstance*, int32_t, RValue* out) { return Text(out, GetSaveDirectoryM()); }
bool GV_WorkingDirectory(CInstance*, int32_t, RValue* out) { return Text(out, Variable_WorkingDirectory()); }
bool GV_TempDirectory(CInstance*, int32_t, RValue* out) {
  // No temporary directory is set on this platform: then the value is a string without text.
  char* dir = TempDirectory_Get();
  if (dir)
    Text(out, dir);
  else
    NoText(out);
  // The block belongs to this function, so it is released once its text is in the result. This
  // line is reached on both paths, with a null pointer on the second.
  MemoryManager::Free(dir);
  return true;
}
bool GV_ProgramDirectory(CInstance*, int32_t, RValue* out) {
  const char* exe = GetExecutablePathM();
  if (!exe) return Text(out, "");
  // The path is cut by writing a terminator into it, so the work is done on a copy and the stored
  // executable path stays whole.
  char* path = String_Dup(exe);
  // The directory of the executable, without one trailing separator: only "/" separates the parts
  // of a path on this system ("\\" is an ordinary character of a file name).
  char* slash = std::strrchr(path, '/');
  // "/opt/game/runner" gives "/opt/game". Both "/runner" and a bare "runner" give an empty text.
  if (slash)
    *slash = '\0';
  else
    path[0] = '\0';
  Text(out, path);
  MemoryManager::Free(path);
  return true;
}

// ---- Instances ----

bool GV_InstanceCount(CInstance*, int32_t, RValue* out) { return Real(out, Run_Room ? Run_Room->active.count : 0); }
bool GV_InstanceId(CInstance*, int32_t index, RValue* out) {
  // This is the answer when there is no room, when the index is outside the active list and when
  // the list ends early.
  double id = -4;
  if (Run_Room && index >= 0 && index < Run_Room->active.count) {
    CInstance* i = Run_Room->active.first;
    // The active instances form a linked list, so reading number k takes k steps from the first,
    // and a script loop over all of them costs quadratic time. The test of i guards against a list
    // shorter than its count.
    for (int32_t k = 0; i && k < index; ++k) i = i->m_next;
    if (i) id = i->i_id;
  }
  return Real(out, id);
}

// ---- Backgrounds ----

RoomBackground* Background(int32_t index) { return Run_Room ? &Run_Room->backgrounds[Pick8(index)] : nullptr; }

// Defines an on/off pair for one field of a numbered background. Background() replaces a number
// outside 0 to 7, so index 9 both reads and writes background 0. Without a room the getter answers
// 0 and the setter returns false.
#define BACKGROUND_FLAG(getter, setter, field)          \
  bool getter(CInstance*, int32_t index, RValue* out) { \
    RoomBackground* b = Background(index);              \
    return Real(out, b && b->field ? 1.0 : 0.0);        \
  }                                                     \
  bool setter(CInstance*, int32_t index, RValue* v) {   \
    const bool f = Nearest(v) > 0;                      \
    RoomBackground* b = Background(index);              \
    if (!b) return false;                               \
    b->field = f;                                       \
    return true;                                        \
  }
#define BACKGROUND_FLOAT(getter, setter, field)         \
  bool getter(CInstance*, int32_t index, RValue* out) { \
    RoomBackground* b = Background(index);              \
    return Real(out, b ? b->field : 0.0f);              \
  }                                                     \
  bool setter(CInstance*, int32_t index, RValue* v) {   \
    const float f = FloatStore(v);                      \
    RoomBackground* b = Background(index);              \
    if (!b) return false;                               \
    b->field = f;                                       \
    return true;                                        \
  }
// As the float pair, but the value becomes a whole number before it is stored, so a fraction does
// not survive a write.
#define BACKGROUND_INT(getter, setter, field)           \
  bool getter(CInstance*, int32_t index, RValue* out) { \
    RoomBackground* b = Background(index);              \
    return Real(out, b ? b->field : 0);                 \
  }                                                     \
  bool setter(CInstance*, int32_t index, RValue* v) {   \
    const int32_t n = Nearest(v);                       \
    RoomBackground* b = Background(index);              \
    if (!b) return false;                               \
    b->field = n;                                       \
    return true;                                        \
  }
// The last argument names the member of RoomBackground that the generated pair works on.
BACKGROUND_FLAG(GV_BackgroundVisible, SV_BackgroundVisible, visible)
BACKGROUND_FLAG(GV_BackgroundForeground, SV_BackgroundForeground, foreground)
BACKGROUND_INT(GV_BackgroundIndex, SV_BackgroundIndex, index)
BACKGROUND_FLOAT(GV_BackgroundX, SV_BackgroundX, x)
BACKGROUND_FLOAT(GV_BackgroundY, SV_BackgroundY, y)
BACKGROUND_FLAG(GV_BackgroundHTiled, SV_BackgroundHTiled, htiled)
BACKGROUND_FLAG(GV_BackgroundVTiled, SV_BackgroundVTiled, vtiled)
BACKGROUND_FLOAT(GV_BackgroundXScale, SV_BackgroundXScale, xscale)
BACKGROUND_FLOAT(GV_BackgroundYScale, SV_BackgroundYScale, yscale)
BACKGROUND_FLOAT(GV_BackgroundHSpeed, SV_BackgroundHSpeed, hspeed)
BACKGROUND_FLOAT(GV_BackgroundVSpeed, SV_BackgroundVSpeed, vspeed)
BACKGROUND_INT(GV_BackgroundBlend, SV_BackgroundBlend, blend)
BACKGROUND_FLOAT(GV_BackgroundAlpha, SV_BackgroundAlpha, alpha)

bool BackgroundSize(int32_t index, bool height, RValue* out) {
  RoomBackground* b = Background(index);
  int32_t w = 0, h = 0;
  // The room holds no size, so the sprite hook is asked about the image assigned to this
  // background. The order of the tests matters: b is checked before b->index is read, and the hook
  // before it is called. Any failure reads as 0.
  if (!b || !g_SpriteHooks.backgroundSize || !g_SpriteHooks.backgroundSize(b->index, &w, &h)) return Real(out, 0.0);
  return Real(out, height ? h : w);
}
bool GV_BackgroundWidth(CInstance*, int32_t index, RValue* out) { return BackgroundSize(index, false, out); }
bool GV_BackgroundHeight(CInstance*, int32_t index, RValue* out) { return BackgroundSize(index, true, out); }

// ---- Views ----

RoomView* View(int32_t index) { return Run_Room ? &Run_Room->views[Pick8(index)] : nullptr; }

// Kept apart from the getter because VIEW_FLOAT and VIEW_AREA share this setter and differ in how
// they read.
#define VIEW_FLOAT_SETTER(setter, field)              \
  bool setter(CInstance*, int32_t index, RValue* v) { \
    const float f = FloatStore(v);                    \
    RoomView* w = View(index);                        \
    if (!w) return false;                             \
    w->field = f;                                     \
    return true;                                      \
  }
#define VIEW_FLOAT(getter, setter, field)               \
  bool getter(CInstance*, int32_t index, RValue* out) { \
    RoomView* w = View(index);                          \
    return Real(out, w ? w->field : 0.0f);              \
  }                                                     \
  VIEW_FLOAT_SETTER(setter, field)
// The four of the view's area, read through Variable_ViewArea.
#define VIEW_AREA(getter, setter, field)                                                                    \
  bool getter(CInstance*, int32_t index, RValue* out) { return Real(out, Variable_ViewArea(index).field); } \
  VIEW_FLOAT_SETTER(setter, field)
// The view counterpart of BACKGROUND_INT: View() picks view 0 for a number outside 0 to 7, and a
// missing room makes the setter return false.
#define VIEW_INT(getter, setter, field)                 \
  bool getter(CInstance*, int32_t index, RValue* out) { \
    RoomView* w = View(index);                          \
    return Real(out, w ? w->field : 0);                 \
  }                                                     \
  bool setter(CInstance*, int32_t index, RValue* v) {   \
    const int32_t n = Nearest(v);                       \
    RoomView* w = View(index);                          \
    if (!w) return false;                               \
    w->field = n;                                       \
    return true;                                        \
  }
bool GV_ViewCurrent(CInstance*, int32_t, RValue* out) {
  // The view being drawn is known to the display code, not to the room, so the answer is 0 until
  // that hook is installed.
  return Real(out, g_DisplayHooks.viewCurrent ? g_DisplayHooks.viewCurrent() : 0);
}
bool GV_ViewVisible(CInstance*, int32_t index, RValue* out) {
  RoomView* w = View(index);
  return Real(out, w && w->visible ? 1.0 : 0.0);
}
bool SV_ViewVisible(CInstance*, int32_t index, RValue* v) {
  // Follows the rule of the other flags: a converted number above 0 means visible.
  const bool f = Nearest(v) > 0;
  RoomView* w = View(index);
  if (!w) return false;
  w->visible = f;
  return true;
}
// Reading one of these four fetches the whole area through Variable_ViewArea and takes one member,
// so scripts and the typed readers agree on it. A write goes straight to the field of the view.
VIEW_AREA(GV_ViewXView, SV_ViewXView, xview)
VIEW_AREA(GV_ViewYView, SV_ViewYView, yview)
VIEW_AREA(GV_ViewWView, SV_ViewWView, wview)
VIEW_AREA(GV_ViewHView, SV_ViewHView, hview)
VIEW_INT(GV_ViewXPort, SV_ViewXPort, xport)
VIEW_INT(GV_ViewYPort, SV_ViewYPort, yport)
VIEW_INT(GV_ViewWPort, SV_ViewWPort, wport)
VIEW_INT(GV_ViewHPort, SV_ViewHPort, hport)
VIEW_FLOAT(GV_ViewAngle, SV_ViewAngle, angle)
VIEW_INT(GV_ViewHBorder, SV_ViewHBorder, hborder)
VIEW_INT(GV_ViewVBorder, SV_ViewVBorder, vborder)
VIEW_INT(GV_ViewHSpeed, SV_ViewHSpeed, hspeed)
VIEW_INT(GV_ViewVSpeed, SV_ViewVSpeed, vspeed)
VIEW_INT(GV_ViewObject, SV_ViewObject, object)
VIEW_INT(GV_ViewSurfaceId, SV_ViewSurfaceId, surfaceId)
VIEW_INT(GV_ViewCamera, SV_ViewCamera, camera)

// ---- Input ----

#define INPUT_INT(getter, setter, get, set)                                                                      \
  bool getter(CInstance*, int32_t, RValue* out) { return Real(out, g_InputHooks.get ? g_InputHooks.get() : 0); } \
  bool setter(CInstance*, int32_t, RValue* v) {                                                                  \
    const int32_t n = Nearest(v);                                                                                \
    if (!g_InputHooks.set) return false;                                                                         \
    g_InputHooks.set(n);                                                                                         \
    return true;                                                                                                 \
  }
bool GV_MouseX(CInstance*, int32_t, RValue* out) {
  // The input code supplies the position through a hook; before it is installed the coordinate
  // reads as 0.
  return Real(out, g_InputHooks.mouseRoomX ? g_InputHooks.mouseRoomX() : 0);
}
bool GV_MouseY(CInstance*, int32_t, RValue* out) {
  return Real(out, g_InputHooks.mouseRoomY ? g_InputHooks.mouseRoomY() : 0);
}
// The last two arguments are the names of the hooks to read and to write. Each hook is tested on
// its own, so a variable can be readable while a write to it returns false.
INPUT_INT(GV_MouseButton, SV_MouseButton, mouseButton, setMouseButton)
INPUT_INT(GV_MouseLastButton, SV_MouseLastButton, mouseLastButton, setMouseLastButton)
INPUT_INT(GV_KeyboardKey, SV_KeyboardKey, currentKey, setCurrentKey)
INPUT_INT(GV_KeyboardLastKey, SV_KeyboardLastKey, lastKey, setLastKey)

// The last character as UTF-8; a code beyond Unicode (or negative) gives the empty text.
bool GV_KeyboardLastChar(CInstance*, int32_t, RValue* out) {
  char buf[8];
  const int32_t c = g_InputHooks.lastChar ? g_InputHooks.lastChar() : 0;
  // The encoder returns the number of bytes written, which is also where the terminator goes: code
  // 233 writes two bytes and the zero lands in buf[2]. A negative code turns into a number above
  // the Unicode limit, so nothing is written and buf[0] gets the zero. Four bytes and a terminator
  // fit the buffer.
  buf[UTF8_EncodeCodePoint(static_cast<uint32_t>(c), buf, kUTF8LastUnicode)] = 0;
  return Text(out, buf);
}
bool SV_KeyboardLastChar(CInstance*, int32_t, RValue* v) {
  const char* text = v->Kind() == KIND_STRING ? RValue_StringText(v) : nullptr;
  if (!text || !g_InputHooks.setLastChar) return false;
  // The first byte of the text is handed on as a number from 0 to 255; the cast keeps bytes above
  // 127 from turning negative. "A" gives 65.
  g_InputHooks.setLastChar(static_cast<uint8_t>(text[0]));
  return true;
}
bool GV_KeyboardString(CInstance*, int32_t, RValue* out) {
  return Text(out, g_InputHooks.typedText ? g_InputHooks.typedText() : "");
}
bool SV_KeyboardString(CInstance*, int32_t, RValue* v) {
  if (!g_InputHooks.setTypedText) return false;
  // A value that is not a string reaches the hook as null and is not converted to text, unlike the
  // captions set through SetRecord.
  g_InputHooks.setTypedText(v->Kind() == KIND_STRING ? RValue_StringText(v) : nullptr);
  return true;
}
bool GV_CursorSprite(CInstance*, int32_t, RValue* out) { return Real(out, g_CursorSprite); }
bool SV_CursorSprite(CInstance*, int32_t, RValue* v) {
  RunState_SetCursorSprite(Nearest(v));
  return true;
}

// ---- Frame rate, time and the event being run ----

bool GV_Fps(CInstance*, int32_t, RValue* out) { return Real(out, g_fps); }
bool GV_FpsReal(CInstance*, int32_t, RValue* out) {
  return Real(out, g_DisplayHooks.fpsReal ? g_DisplayHooks.fpsReal() : 0);
}
bool GV_CurrentTime(CInstance*, int32_t, RValue* out) { return Real(out, static_cast<double>(Timing_Time() / 1000)); }

// Every date and time getter takes the clock anew. Two reads in one script can therefore fall on
// either side of a change: the hour at 10:59:59 and the minute a second later give 10 and 0.
struct tm Now() {
  struct tm t {};
  Date_GetCurrentTime(&t);
  return t;
}
// The C library counts years from 1900 and months from 0, so a tm_year of 124 reads as 2024 and a
// tm_mon of 0 as month 1.
bool GV_CurrentYear(CInstance*, int32_t, RValue* out) { return Real(out, Now().tm_year + 1900); }
bool GV_CurrentMonth(CInstance*, int32_t, RValue* out) { return Real(out, Now().tm_mon + 1); }
bool GV_CurrentDay(CInstance*, int32_t, RValue* out) { return Real(out, Now().tm_mday); }
// Passed on in the C library's numbering, 0 for Sunday to 6 for Saturday.
bool GV_CurrentWeekday(CInstance*, int32_t, RValue* out) { return Real(out, Now().tm_wday); }
bool GV_CurrentHour(CInstance*, int32_t, RValue* out) { return Real(out, Now().tm_hour); }
bool GV_CurrentMinute(CInstance*, int32_t, RValue* out) { return Real(out, Now().tm_min); }
bool GV_CurrentSecond(CInstance*, int32_t, RValue* out) { return Real(out, Now().tm_sec); }

bool GV_EventType(CInstance*, int32_t, RValue* out) { return Real(out, g_EventContext.type); }
bool GV_EventNumber(CInstance*, int32_t, RValue* out) { return Real(out, g_EventContext.number); }
bool GV_EventObject(CInstance*, int32_t, RValue* out) { return Real(out, g_EventContext.object); }
bool GV_EventAction(CInstance*, int32_t, RValue* out) { return Real(out, g_EventContext.action); }

// ---- Errors and the application surface ----

bool GV_ErrorOccurred(CInstance*, int32_t, RValue* out) { return Real(out, Error_Occurred ? 1.0 : 0.0); }
bool SV_ErrorOccurred(CInstance*, int32_t, RValue* v) {
  // Converted to a number, as the room setter is; a NaN counts as true.
  const double d = RValue_ToReal(v);
  // Comparisons with a NaN are false, so the first test alone would clear the flag for it; the
  // second is needed to set it. 0.4 and -1 clear the flag, 0.5 sets it.
  Error_SetOccurred(d >= 0.5 || std::isnan(d));
  return true;
}
bool GV_ErrorLast(CInstance*, int32_t, RValue* out) { return GetRecord(out, Error_LastRecord); }
bool SV_ErrorLast(CInstance*, int32_t, RValue* v) {
  // Works as for the captions: a string value's record is shared, and the previous error text
  // loses one reference.
  SetRecord(&Error_LastRecord, v);
  return true;
}
bool GV_ApplicationSurface(CInstance*, int32_t, RValue* out) {
  return Real(out, g_DisplayHooks.applicationSurface ? g_DisplayHooks.applicationSurface() : -17899859);
}

// ---- Platform ----

// The platform's answers (os_type stays 1, the value the game's code compares with).
bool GV_OsType(CInstance*, int32_t, RValue* out) { return Real(out, Platform_GetOSType()); }
bool GV_OsDevice(CInstance*, int32_t, RValue* out) { return Real(out, Platform_GetDevice()); }
bool GV_OsVersion(CInstance*, int32_t, RValue* out) { return Real(out, Platform_GetOSVersion()); }
bool GV_OsBrowser(CInstance*, int32_t, RValue* out) { return Real(out, -1.0); }
bool GV_BrowserWidth(CInstance*, int32_t, RValue* out) { return Real(out, Platform_GetWindowWidth()); }
bool GV_BrowserHeight(CInstance*, int32_t, RValue* out) { return Real(out, Platform_GetWindowHeight()); }

}  // namespace

// ---- Working directory ----

const char* Variable_WorkingDirectory() { return g_workingDirectory ? g_workingDirectory : ""; }

namespace {

// The folder of the game-data path, with its final separator ("" for a path without one).
void MakeWorkingDirectory(const char* gamePath) {
  const char* path = gamePath ? gamePath : "";
  // The backslash is tried when the path has no "/" at all, so in a path that mixes both the last
  // "/" decides.
  const char* sep = std::strrchr(path, '/');
  if (!sep) sep = std::strrchr(path, '\\');
  if (!sep) {
    // An allocated empty text, not null, marks the directory as made, so
    // Variable_InitWorkingDirectory does not work it out again.
    g_workingDirectory = String_Dup("");
    return;
  }
  // The 1 keeps the separator. In "games/one/data.win" the last "/" is at offset 9, so n is 10,
  // the text is "games/one/" and the block takes 11 bytes.
  const size_t n = static_cast<size_t>(sep - path) + 1;
  g_workingDirectory = static_cast<char*>(MemoryManager::Alloc(uint32_t(n + 1), __FILE__, __LINE__, false));
  std::memcpy(g_workingDirectory, path, n);
  g_workingDirectory[n] = '\0';
  const char* hashes = "#########################################################################\n";
  DebugConsole->Output("%s", hashes);
  // The path is passed as an argument and not as the format, so a percent sign in a folder name
  // prints as it is.
  DebugConsole->Output("####!!!!$$$$$$ pwd - %s\n", g_workingDirectory);
  DebugConsole->Output("%s", hashes);
}

// The rows of the list, registered in order: a row's place is its id.
const BuiltinVariableEntry kGlobalVariables[] = {
#define BUILTIN_VARIABLE(name, getter, setter) {#name, getter, setter},
#include "variable/Variable_BuiltIn_Global.inc"
#undef BUILTIN_VARIABLE
};
// Stops the build when the rows of this table and the ids of the enum differ in number, since a
// row's id comes from its place and not from its name.
static_assert(BUILTIN_INSTANCE_COUNT + std::size(kGlobalVariables) == BUILTIN_VARIABLE_COUNT);

}  // namespace

// Made once per process; the file layer resolves working-directory names against it.
void Variable_InitWorkingDirectory(const char* gamePath) {
  // A later call with another path keeps the first directory. The line below still runs each time,
  // so the file layer is handed the text again.
  if (!g_workingDirectory) MakeWorkingDirectory(gamePath);
  LoadSave_SetWorkingDirectory(g_workingDirectory);
}

void Variable_FreeWorkingDirectory() {
  MemoryManager::Free(g_workingDirectory);
  // Back to null, so that Variable_WorkingDirectory answers an empty text and a later
  // initialisation makes the directory anew.
  g_workingDirectory = nullptr;
}

namespace {
// The platform's six read-only variables close the table, from os_type on.
constexpr size_t kPlatformVariables = 6;
// With ids 84 to 207 the table has 124 rows, so the platform's part starts at row 118, which is id
// 202.
constexpr size_t kFirstPlatformVariable = std::size(kGlobalVariables) - kPlatformVariables;
// These two checks pin both ends of the platform's part. A row added behind browser_height or a
// changed order at either end fails here, where it would otherwise register rows in the wrong
// step.
static_assert(int32_t(BuiltinVariableId::os_type) == BUILTIN_INSTANCE_COUNT + int32_t(kFirstPlatformVariable));
static_assert(int32_t(BuiltinVariableId::browser_height) == BUILTIN_VARIABLE_COUNT - 1);
}  // namespace

void PlatformServices_AddVariables() {
  // Has to run after the rows before it are registered, because the ids follow the order of
  // registration.
  Variable_RegisterBuiltInTable(kGlobalVariables + kFirstPlatformVariable, kPlatformVariables);
}

void Variable_BuiltIn_InitGlobal() {
  // Expects the per-instance block to be in the table already; Variable_BuiltIn_Init calls the two
  // in that order. The first call leaves out the last six rows, which the second one adds, so no
  // row is registered twice.
  Variable_RegisterBuiltInTable(kGlobalVariables, kFirstPlatformVariable);
  PlatformServices_AddVariables();
}

// ---- Typed reads ----

double Variable_RoomSpeed() {
  // The clock answers without a room, while the other branch reads the room's own speed and gives
  // 0 when there is none.
  if (SecondGeneration) return GameClock.GetFps();
  return Run_Room ? Run_Room->speed : 0;
}

// The GV_RoomWidth getter calls this too, so the answer of 0 without a room is decided in one
// place.
double Variable_RoomWidth() { return Run_Room ? Run_Room->width : 0; }
double Variable_RoomHeight() { return Run_Room ? Run_Room->height : 0; }

ViewArea Variable_ViewArea(int32_t index) {
  const RoomView* w = View(index);
  // View() gives null for a missing room and for nothing else, since a bad index has become 0 by
  // then. The empty ViewArea is all zeros through its member defaults.
  if (!w) return ViewArea{};
  return ViewArea{w->xview, w->yview, w->wview, w->hview};
}
