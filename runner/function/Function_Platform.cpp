// The platform-service builtin family: its registration table (343 rows, in start-up order) and the
// builtins of the services and queries: virtual keys, achievements, cloud files, advertising, the
// system queries, social services, pause and focus, device services, other platforms' tiles and
// stubs, and runner control.
#include "function/Function_Platform.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Base_CommandLine.h"
#include "base/Base_Error.h"
#include "base/Base_Truncate.h"
#include "buffer/Buffer_AsyncList.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Function.h"
#include "code/Code_General.h"
#include "function/Function_Frame.h"
#include "io/IO_VirtualButton.h"
#include "option/Option_Ini.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Hooks.h"
#include "platform/Platform_Timing.h"
#include "run/Run_Form.h"
#include "run/Run_StartUp.h"
#include "scriptobject/JS_Object.h"
#include "steam/Steam_AchievementQueue.h"
#include "steam/Steam_PlatformServices.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Reporting does not end the builtin: HandleSlot, PostArguments, CloudArguments and SlotOk each
// return null or false after it, and the builtins that call them leave on that value. A new check
// has to return after its report in the same way.
void Report(const char* message) { Error_Report(message, false); }

// Several platform queries hand their text straight to this helper, so a null from one of them
// becomes an empty string here and the script still receives a string value.
void SetText(RValue& result, const char* text) { RValue_SetString(&result, text ? text : ""); }

// ---- Virtual keys ----

// A sum of two int32 coordinates held within int32.
int32_t ClampedSum(int32_t a, int32_t b) {
  // The sum is formed in 64 bits because overflow of a signed 32-bit addition is undefined in C++.
  // For a = 2147483647 and b = 1 it is 2147483648, which the next line brings back to INT32_MAX;
  // two large negative values end at INT32_MIN in the same way.
  const int64_t sum = int64_t(a) + int64_t(b);
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}

// Fills a free slot from the five arguments and gives the script a handle to it. The handle is the
// slot index plus one, the form that HandleSlot turns back for the delete, show and hide builtins,
// so the two conversions must change together.
void F_VirtualKeyAdd(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  IO_VirtualButton* b = IO_VirtualButton_FindFree();
  // With no free slot the builtin ends here without writing the result, so the script sees
  // whatever the caller put there beforehand. No error is reported on this path.
  if (!b) return;
  b->x = Arg_GetInt32(args, 0);
  b->y = Arg_GetInt32(args, 1);
  b->width = Arg_GetInt32(args, 2);
  b->height = Arg_GetInt32(args, 3);
  b->key = Arg_GetInt32(args, 4);
  // The far edges are stored beside the size, so code that changes x, y, width or height later has
  // to recompute them. With x = 10 and width = 50, right is 60.
  b->right = ClampedSum(b->x, b->width);
  b->bottom = ClampedSum(b->y, b->height);
  // These fields do not come from the arguments, but they are written as well so that values from
  // an earlier use of the slot do not carry over to the new key.
  b->u = b->v = 0;
  b->button = 0;
  // A plain assignment, not an OR, so the drawn bit starts clear: a new key is in use but not
  // marked as drawn until virtual_key_show sets that bit.
  b->flags = IO_VB_IN_USE;
  // Slot 0 gives handle 1. No slot therefore yields handle 0, which HandleSlot refuses.
  RValue_SetReal(&result, double(b->index) + 1);
}

// The slot of a handle (1 to 128), or null after reporting a bad handle.
IO_VirtualButton* HandleSlot(RValue* args) {
  const int32_t handle = Arg_GetInt32(args, 0);
  // Both ends are tested before the subtraction below, so the index passed on lies between 0 and
  // IO_VIRTUAL_BUTTON_COUNT - 1. A handle of 0 or a negative one is reported, not turned into a
  // negative index.
  if (handle < 1 || handle > IO_VIRTUAL_BUTTON_COUNT) {
    Report("Illegal virtual key handle");
    return nullptr;
  }
  return IO_VirtualButton_Get(handle - 1);
}

// The slot is released through its own index field, which already counts from 0, so the script's
// handle must not be passed here. A bad handle has been reported by HandleSlot and nothing more
// happens.
void F_VirtualKeyDelete(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (IO_VirtualButton* b = HandleSlot(args)) IO_VirtualButton_Delete(b->index);
}
void F_VirtualKeyShow(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (IO_VirtualButton* b = HandleSlot(args)) b->flags |= IO_VB_DRAWN;
}
// Clears the drawn bit and leaves the others, so a hidden key stays in use and keeps its place and
// key code; virtual_key_show can bring it back. The complement is computed as an int, and the cast
// cuts the mask to 16 bits before it is applied.
void F_VirtualKeyHide(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (IO_VirtualButton* b = HandleSlot(args)) b->flags &= uint16_t(~IO_VB_DRAWN);
}

// ---- Achievements and leaderboards ----

void F_AchievementAvailable(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, AchievementQueue_IsEnabled() ? 1 : 0);
}

// The checks of the three posting builtins; true when the post may go to the platform.
bool PostArguments(RValue& result, int32_t argc, RValue* args) {
  // The zero is written before the checks, so it stands on each way out: wrong count, wrong type,
  // service disabled, and also a successful post, because the three callers do not write the
  // result again. A script cannot tell these cases apart by the return value.
  RValue_SetReal(&result, 0);
  if (argc != 2) {
    Report("Illegal argument count");
    return false;
  }
  // The kinds are compared exactly and nothing is converted: the second argument must be
  // KIND_REAL, so a number held under another kind is reported as an illegal type. This is what
  // lets the callers read args[1].val directly.
  if (args[0].Kind() != KIND_STRING || args[1].Kind() != KIND_REAL) {
    Report("Illegal argument type");
    return false;
  }
  // A disabled queue makes the post a silent no-op: the arguments have passed by now, so no error
  // is reported, and the caller returns with the result still 0.
  return AchievementQueue_IsEnabled();
}

// The value is narrowed to a float and passed by address. It lives in this stack frame, so the
// pointer is good only for the length of the platform call. Narrowing also costs precision:
// 16777217 arrives as 16777216, because a float has 24 significant bits.
void F_AchievementPost(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  if (!PostArguments(result, argc, args)) return;
  const float value = float(args[1].val);
  Platform_AchievementPost(Arg_GetText(args, 0), &value);
}
void F_AchievementIncrement(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  if (!PostArguments(result, argc, args)) return;
  const float value = float(args[1].val);
  Platform_AchievementIncrement(Arg_GetText(args, 0), &value);
}
// Unlike the post and increment builtins, a score goes to the platform as a 32-bit integer,
// converted by Double_ToInt32 from the real that PostArguments has accepted.
void F_AchievementPostScore(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  if (!PostArguments(result, argc, args)) return;
  const int32_t value = Double_ToInt32(args[1].val);
  Platform_AchievementPostScore(Arg_GetText(args, 0), &value);
}

// Goes to the platform without the PostArguments checks, so neither the argument kind nor the
// enabled state of the queue is tested here. The result is 0 whatever the platform does.
void F_AchievementEvent(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  DebugConsole->Output("Calling F_Varn_AchievementEvent\n");
  RValue_SetReal(&result, 0);
  Platform_AchievementEvent(Arg_GetText(args, 0));
}

void F_AchievementLogin(RValue&, CInstance*, CInstance*, int32_t, RValue*) { Platform_AchievementLogin(); }
void F_AchievementLogout(RValue&, CInstance*, CInstance*, int32_t, RValue*) { Platform_AchievementLogout(); }
void F_AchievementReset(RValue&, CInstance*, CInstance*, int32_t, RValue*) { Platform_AchievementReset(); }
void F_AchievementShowAchievements(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  Platform_AchievementShowAchievements();
}
void F_AchievementShowLeaderboards(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  Platform_AchievementShowLeaderboards();
}
void F_AchievementLoadFriends(RValue&, CInstance*, CInstance*, int32_t, RValue*) { Platform_AchievementLoadFriends(); }
void F_AchievementGetChallenges(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  Platform_AchievementGetChallenges();
}
// The table row declares two arguments, and the third is read only when argc shows that it is
// there; otherwise the platform gets 0. The argc test must stay ahead of the read, which would go
// past the end of the arguments without it.
void F_AchievementShow(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  const int32_t type = Arg_GetInt32(args, 0);
  const char* name = Arg_GetText(args, 1);
  Platform_AchievementShow(type, name, argc > 2 ? Arg_GetInt32(args, 2) : 0);
}
void F_AchievementGetPic(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Platform_AchievementGetPic(Arg_GetText(args, 0));
}
void F_AchievementGetInfo(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, 0);
  Platform_AchievementGetInfo(Arg_GetText(args, 0));
}
// The result is a plain 0, not a request id, so it tells the script nothing about the load. The
// name is read first and the three numbers after it, in the order of the script's arguments.
void F_AchievementLoadLeaderboard(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, 0);
  const char* name = Arg_GetText(args, 0);
  const int32_t start = Arg_GetInt32(args, 1), end = Arg_GetInt32(args, 2), filter = Arg_GetInt32(args, 3);
  Platform_AchievementLoadLeaderboard(name, start, end, filter);
}
void F_AchievementLoadProgress(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, 0);
  Platform_AchievementLoadProgress();
}
// The arguments are read into locals one after another because C++ does not fix the order in which
// the arguments of a call are evaluated. With a single read left inside the call, the five are
// still taken from first to last, and so are any complaints about them.
void F_AchievementSendChallenge(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, 0);
  const char* to = Arg_GetText(args, 0);
  const char* id = Arg_GetText(args, 1);
  const int32_t score = Arg_GetInt32(args, 2), type = Arg_GetInt32(args, 3);
  Platform_AchievementSendChallenge(to, id, score, type, Arg_GetText(args, 4));
}
void F_AchievementShowChallengeNotifications(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t a = Arg_GetInt32(args, 0), b = Arg_GetInt32(args, 1), c = Arg_GetInt32(args, 2);
  Platform_AchievementShowChallengeNotifications(a, b, c);
}
// Also answers Varn_OF_IsOnline, so a change to the value returned here reaches both names.
void F_AchievementLoginStatus(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Platform_AchievementLoginStatus());
}

// ---- Cloud files ----

// The checks of the two saving builtins: two string arguments.
bool CloudArguments(int32_t argc, RValue* args) {
  // The count is tested before the kinds, so args[1] is not touched when the script passed fewer
  // than two values. This function does not set the result; both callers set it to 0 before they
  // call.
  if (argc != 2) {
    Report("Illegal argument count");
    return false;
  }
  if (args[0].Kind() != KIND_STRING || args[1].Kind() != KIND_STRING) {
    Report("Illegal argument type");
    return false;
  }
  return true;
}

// Loads the named file and sends its contents as text, with the second argument beside it. The
// script gets 0 if a check, the lookup or the read fails, and otherwise the request id, which
// Cloud_OnComplete later puts in the "id" entry of its map so that the script can match the answer
// to this call.
void F_CloudFileSave(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  RValue_SetReal(&result, 0);
  if (!CloudArguments(argc, args)) return;
  const char* name = Arg_GetText(args, 0);
  const std::string path = LoadSave_ExistingPath(name);
  // An empty path is how the lookup says that the file was not found. The message prints the
  // script's own name for it, as there is no path to show; the read failure below can print the
  // full path.
  if (path.empty()) {
    DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
    return;
  }
  int32_t length = 0;
  uint8_t* data = LoadSave_ReadPath(path, &length);
  if (!data) {
    DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    return;
  }
  // The copy takes its size from the reader, not from a terminator in the block, and std::string
  // adds the closing NUL that c_str() promises. Once it is made, the loaded block is no longer
  // needed.
  std::string text(reinterpret_cast<const char*>(data), size_t(length));
  // The block from LoadSave_ReadPath belongs to this function and has to be freed here, after the
  // copy and before the function ends. The early return above had no block to free.
  MEM_FREE(data);
  // The id is put in the result before the platform call starts, so the script's value does not
  // depend on what that call does. The cloud builtins share this order, and it should be kept when
  // one of them changes.
  RValue_SetReal(&result, Async_NextRequestId());
  Platform_CloudSave(text.c_str(), Arg_GetText(args, 1), Cloud_OnComplete);
}

// The same request as cloud_file_save, but the first argument is the data itself, so there is no
// file step that can fail: once the arguments pass, the script receives a request id and the
// outcome arrives through Cloud_OnComplete.
void F_CloudStringSave(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  RValue_SetReal(&result, 0);
  if (!CloudArguments(argc, args)) return;
  RValue_SetReal(&result, Async_NextRequestId());
  Platform_CloudSave(Arg_GetText(args, 0), Arg_GetText(args, 1), Cloud_OnComplete);
}

// Takes no arguments and has no check, so it returns a request id on each call. It shares its
// completion with the two saves, and the id is what tells their answers apart.
void F_CloudSynchronise(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Async_NextRequestId());
  Platform_CloudSynchronise(Cloud_OnComplete);
}

// ---- Advertising, clickables and ratings ----

// The advertising slot rule: 0 to 4, else the error and false.
bool SlotOk(int32_t slot) {
  // Both ends count: 0 and 4 pass, while -1 and 5 are reported. The ads builtins that take a slot
  // from the script ask here before they call the platform.
  if (slot >= 0 && slot <= 4) return true;
  Report("Illegal advertising slot number");
  return false;
}

// The older form has no slot argument that the script can choose: it uses slot 0, which is inside
// the range, so SlotOk is not needed. Its row declares five arguments, of which the first two are
// read here.
void F_VarnEnableAds(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1);
  Platform_AdsEnable(x, y, 0);
}
void F_AdsEnable(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1), slot = Arg_GetInt32(args, 2);
  if (SlotOk(slot)) Platform_AdsEnable(x, y, slot);
}
// Serves two rows with different counts. Varn_DisableAds passes no arguments, so argc is tested
// before args[0] is read and slot 0 is used, the same slot that Varn_EnableAds fills; ads_disable
// passes its slot.
void F_AdsDisable(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  const int32_t slot = argc > 0 ? Arg_GetInt32(args, 0) : 0;
  if (SlotOk(slot)) Platform_AdsDisable(slot);
}
// The slot is the last argument but is read and checked first, so a bad slot ends the call before
// the position is looked at.
void F_AdsMove(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t slot = Arg_GetInt32(args, 2);
  if (!SlotOk(slot)) return;
  Platform_AdsMove(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), slot);
}
// A slot outside the range is reported and the result is left unwritten, so no width is made up
// for it. The height builtin below does the same.
void F_AdsDisplayWidth(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t slot = Arg_GetInt32(args, 0);
  if (SlotOk(slot)) RValue_SetReal(&result, Platform_AdsDisplayWidth(slot));
}
void F_AdsDisplayHeight(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t slot = Arg_GetInt32(args, 0);
  if (SlotOk(slot)) RValue_SetReal(&result, Platform_AdsDisplayHeight(slot));
}
void F_AdsEvent(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { Platform_AdsEvent(Arg_GetText(args, 0)); }
void F_AdsEventPreload(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Platform_AdsEventPreload(Arg_GetText(args, 0));
}
void F_AdsSetup(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { Platform_AdsSetup(Arg_GetText(args, 0)); }
// Registered under both Varn_LeaveRating and shop_leave_rating. The three locals are still in use
// when the fourth text is read, so the code relies on earlier Arg_GetText pointers remaining valid
// across later reads.
void F_LeaveRating(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* a = Arg_GetText(args, 0);
  const char* b = Arg_GetText(args, 1);
  const char* c = Arg_GetText(args, 2);
  Platform_LeaveRating(a, b, c, Arg_GetText(args, 3));
}

// ---- System queries ----

void F_GetTimer(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, double(Timing_Time()));
}
void F_GetPlatform(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Platform_GetOSType());
}
void F_GetDevice(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Platform_GetDevice());
}
void F_GetCPUDetails(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Platform_GetCPUDetails());
}
void F_OsGetConfig(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetText(result, g_General.Game_ConfigName.c_str());
}
// The number returned is the index of a ds_map that Platform_GetInfoMap builds anew for this call,
// not a cached one, so a script that asks repeatedly gets a further map each time.
void F_OsGetInfo(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Platform_GetInfoMap());
}
void F_OsGetLanguage(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetText(result, Platform_GetLanguage());
}
void F_OsGetRegion(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { SetText(result, Platform_GetRegion()); }
void F_CodeIsCompiled(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { RValue_SetReal(&result, 1); }
void F_OsIsNetworkConnected(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Platform_IsNetworkConnected() ? 1 : 0);
}
void F_OsIsPaused(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, PlatformServices_IsPaused() ? 1 : 0);
}
// A constant answer: neither the window nor the pause state is consulted, so this stays true even
// while os_is_paused reports a pause.
void F_WindowHasFocus(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { RValue_SetReal(&result, 1); }
void F_OsPowersaveEnable(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Platform_PowerSaveEnable(Arg_GetBool(args, 0));
}
// A positive argument locks the screen to the orientation it has now; zero or a negative one goes
// back to the set the game's options allow. The result is 0 in both cases.
void F_OsLockOrientation(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, 0);
  if (Arg_GetInt32(args, 0) > 0) {
    const int32_t o = Platform_GetOrientation();
    // Turns the current orientation into four flags of which at most one is true, in the order
    // landscape, portrait, flipped landscape, flipped portrait used by the other branch.
    // Orientation 1 gives false, true, false, false, so portrait alone stays allowed. A value
    // outside 0 to 3 would pass four false flags.
    Platform_SetOrientations(o == 0, o == 1, o == 2, o == 3);
  } else {
    // Unlocking does not restore a remembered state: the four flags are read from the options
    // again, so nothing has to be saved when the lock is taken and repeated locks or unlocks do no
    // harm to each other.
    Platform_SetOrientations(g_MacOptions.orientLandscape, g_MacOptions.orientPortrait,
                             g_MacOptions.orientLandscapeFlipped, g_MacOptions.orientPortraitFlipped);
  }
}

// ---- Social services ----

void F_OFStartDashboard(RValue&, CInstance*, CInstance*, int32_t, RValue*) { Platform_OFStartDashboard(); }
void F_OFMapAchievement(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* a = Arg_GetText(args, 0);
  Platform_OFMapAchievement(a, Arg_GetText(args, 1));
}
// The third value is read only when exactly three arguments came, and is 1 otherwise. Both rows
// that use this function declare three, so the default serves a call that arrives with another
// count.
void F_OFMapLeaderboard(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  const char* a = Arg_GetText(args, 0);
  const char* b = Arg_GetText(args, 1);
  Platform_OFMapLeaderboard(a, b, argc == 3 ? Arg_GetInt32(args, 2) : 1);
}
void F_OFSendChallenge(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* a = Arg_GetText(args, 0);
  const char* b = Arg_GetText(args, 1);
  Platform_OFSendChallenge(a, b, Arg_GetText(args, 2));
}
void F_OFSendSocial(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* a = Arg_GetText(args, 0);
  const char* b = Arg_GetText(args, 1);
  Platform_OFSendSocial(a, b, Arg_GetText(args, 2));
}
void F_OFSendInvite(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Platform_OFSendInvite(Arg_GetText(args, 0));
}
void F_OFSetURL(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { Platform_OFSetURL(Arg_GetText(args, 0)); }
// Hands the platform's text to SetText, so a null answer reaches the script as an empty string.
// The Facebook status, user id and access token builtins below work in the same way.
void F_OFAcceptChallenge(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetText(result, Platform_OFAcceptChallenge());
}
void F_OFSendResult(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t outcome = Arg_GetInt32(args, 0);
  Platform_OFSendChallengeResult(outcome, Arg_GetText(args, 1));
}

void F_FacebookInit(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Platform_FacebookInit());
}
void F_FacebookLogout(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Platform_FacebookLogout());
}
void F_FacebookLogin(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t a = Arg_GetInt32(args, 0), b = Arg_GetInt32(args, 1);
  RValue_SetReal(&result, Platform_FacebookLogin(a, b));
}
void F_FacebookGraphRequest(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* path = Arg_GetText(args, 0);
  const char* method = Arg_GetText(args, 1);
  const int32_t a = Arg_GetInt32(args, 2), b = Arg_GetInt32(args, 3);
  RValue_SetReal(&result, Platform_FacebookGraphRequest(path, method, a, b));
}
void F_FacebookDialog(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* dialog = Arg_GetText(args, 0);
  const int32_t a = Arg_GetInt32(args, 1), b = Arg_GetInt32(args, 2);
  RValue_SetReal(&result, Platform_FacebookDialog(dialog, a, b));
}
// Gathers seven texts in script order and passes them as one array. The array is on the stack, and
// its size, the loop bound and the 7 in the table row must agree, since nothing here compares them
// with argc.
void F_FacebookPostMessage(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* texts[7];
  for (int i = 0; i < 7; ++i) texts[i] = Arg_GetText(args, i);
  RValue_SetReal(&result, Platform_FacebookPostMessage(texts));
}
// The first four arguments are texts and the fifth, at index 4, is a number, which makes up the
// five in the table row. The loop must stop at 4 so that the number is not read as text.
void F_FacebookSendInvite(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* texts[4];
  for (int i = 0; i < 4; ++i) texts[i] = Arg_GetText(args, i);
  RValue_SetReal(&result, Platform_FacebookSendInvite(texts, Arg_GetInt32(args, 4)));
}
void F_FacebookStatus(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetText(result, Platform_FacebookStatus());
}
void F_FacebookUserId(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetText(result, Platform_FacebookUserId());
}
void F_FacebookAccessToken(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetText(result, Platform_FacebookAccessToken());
}

// ---- Other platforms' tiles and stubs ----

constexpr const char* kWinphoneNotice = "Windows Phone functionality not supported on this platform\n";

void F_WinphoneNotice(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  DebugConsole->Output("%s", kWinphoneNotice);
}
void F_WinphoneWideContent(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  Builtin_NoticeStub(result, kWinphoneNotice);
}
// The row gives -1 where others give a count, and the range of one to nine file names is checked
// here instead. The argc test comes first in the condition, so args[0] is not read when the script
// passed nothing.
void F_WinphoneCycleImages(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  RValue_SetReal(&result, 0);
  if (argc >= 1 && argc <= 9 && args[0].Kind() == KIND_STRING) {
    DebugConsole->Output("%s", kWinphoneNotice);
    return;
  }
  DebugConsole->Output(
      "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
  Report("Illegal argument count");
}

// The twelve tile builtins of one string argument, by name and argument word.
struct TileBuiltin {
  const char* name;
  const char* argument;
};
// The position in this array is the template argument of F_WinphoneTile in the registration table:
// entry 4, winphone_tile_front_image, goes with F_WinphoneTile<4>. Inserting or moving an entry
// shifts the later ones, and their rows would then print another builtin's name, so new entries
// belong at the end.
const TileBuiltin kTiles[] = {
    {"winphone_tile_title", "title"},
    {"winphone_tile_back_title", "title"},
    {"winphone_tile_back_content", "content"},
    {"winphone_tile_back_content_wide", "content"},
    {"winphone_tile_front_image", "filename"},
    {"winphone_tile_front_image_small", "filename"},
    {"winphone_tile_front_image_wide", "filename"},
    {"winphone_tile_back_image", "filename"},
    {"winphone_tile_back_image_wide", "filename"},
    {"winphone_tile_icon_image", "filename"},
    {"winphone_tile_small_icon_image", "filename"},
    {"winphone_tile_small_background_image", "filename"},
};

// A builtin receives no hint of the name it was called by, so the index K is compiled in and each
// tile row gets its own function. K is used only to word the error, and it must be below the
// number of entries in kTiles, as nothing checks it.
template <int K>
void F_WinphoneTile(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  RValue_SetReal(&result, 0);
  // The test on argc stands first, so args[0] is examined only when it exists. Wrong arguments
  // produce a console line with the expected form but no error report, unlike
  // winphone_tile_cycle_images; the result is 0 either way.
  if (argc == 1 && args[0].Kind() == KIND_STRING)
    DebugConsole->Output("%s", kWinphoneNotice);
  else
    DebugConsole->Output("incorrect arguments to %s( %s )\n", kTiles[K].name, kTiles[K].argument);
}

// Used for builtins whose answer must be text, such as extension_stubfunc_string, so that a script
// joining or comparing the value meets a string and not a number.
void F_EmptyString(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { SetText(result, ""); }
void F_ImmersionPlayEffect(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Platform_ImmersionPlayEffect(Arg_GetInt32(args, 0));
}
void F_ImmersionStop(RValue&, CInstance*, CInstance*, int32_t, RValue*) { Platform_ImmersionStop(); }
// One body for the console services in the table: it reads no arguments, so it can serve rows with
// different argument counts, and it returns -1 where Builtin_Zero would return 0.
void ConsoleStub(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { RValue_SetReal(&result, -1); }

// ---- Runner control ----

void F_ReleaseMode(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Below 0.5 (a NaN too) keeps validation on.
  Builtin_SelectValidating(!(Arg_GetReal(args, 0) >= 0.5));
}

// Picks the file to run from the save area or the game's bundle and asks for a change to it,
// passing along the path of the first game. The function only makes the request and returns
// nothing to the script.
void F_KxrPlayerRun(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* game = Arg_GetText(args, 0);
  Arg_GetText(args, 1);
  // The save area wins when both places hold the file. When neither does, the second half of the
  // test is true and the save path is still chosen; only a file found in the bundle alone selects
  // the bundle path.
  const bool saved = LoadSave_SaveFileExists(game) || !LoadSave_BundleFileExists(game);
  const std::string path = saved ? LoadSave_SavePath(game) : LoadSave_BundlePath(game);
  // If no path could be formed, the request is not made and the current game simply carries on,
  // with no message from here.
  if (path.empty()) return;
  // The path is a local string, so the pointer from c_str() is good only until this function
  // returns.
  GameChange_Request(path.c_str(), Runner_FirstGamePath());
}

void F_KxrPlayerLaunchArgs(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetText(result, g_CommandLine.Runner_LaunchArgs);
}

// Each row holds the script name, the function, the argument count and a further flag. Several
// names may share one function, as the Varn_ names do with their newer forms, so an edit to a
// function must suit all its rows. The count may exceed what the function reads: ads_setup
// declares two and F_AdsSetup reads one. Where functions do read by position without testing argc,
// lowering the count would let them read past the arguments given.
const BuiltinTableEntry kPlatformBuiltins[] = {
    {"Varn_AddVirtualKey", F_VirtualKeyAdd, 5, 0},
    {"Varn_DeleteVirtualKey", F_VirtualKeyDelete, 1, 0},
    {"Varn_ShowVirtualKey", F_VirtualKeyShow, 1, 0},
    {"Varn_HideVirtualKey", F_VirtualKeyHide, 1, 0},
    {"virtual_key_add", F_VirtualKeyAdd, 5, 0},
    {"virtual_key_delete", F_VirtualKeyDelete, 1, 0},
    {"virtual_key_show", F_VirtualKeyShow, 1, 0},
    {"virtual_key_hide", F_VirtualKeyHide, 1, 0},
    {"Varn_LoginAchievements", F_AchievementLogin, 0, 0},
    {"Varn_LogoutAchievements", F_AchievementLogout, 0, 0},
    {"Varn_PostAchievement", F_AchievementPost, 2, 0},
    {"Varn_PostScore", F_AchievementPostScore, 2, 0},
    {"Varn_AchievementsAvailable", F_AchievementAvailable, 0, 0},
    {"achievement_available", F_AchievementAvailable, 0, 0},
    {"achievement_post_score", F_AchievementPostScore, 2, 0},
    {"achievement_post", F_AchievementPost, 2, 0},
    {"achievement_increment", F_AchievementIncrement, 2, 0},
    {"achievement_event", F_AchievementEvent, 1, 0},
    {"achievement_login", F_AchievementLogin, 0, 0},
    {"achievement_logout", F_AchievementLogout, 0, 0},
    {"achievement_reset", F_AchievementReset, 0, 0},
    {"achievement_show_achievements", F_AchievementShowAchievements, 0, 0},
    {"achievement_show", F_AchievementShow, 2, 0},
    {"achievement_show_leaderboards", F_AchievementShowLeaderboards, 0, 0},
    {"achievement_load_friends", F_AchievementLoadFriends, 0, 0},
    {"achievement_load_leaderboard", F_AchievementLoadLeaderboard, 4, 0},
    {"achievement_get_pic", F_AchievementGetPic, 1, 0},
    {"achievement_get_info", F_AchievementGetInfo, 1, 0},
    {"achievement_load_progress", F_AchievementLoadProgress, 0, 0},
    {"achievement_send_challenge", F_AchievementSendChallenge, 5, 0},
    {"achievement_get_challenges", F_AchievementGetChallenges, 0, 0},
    {"achievement_show_challenge_notifications", F_AchievementShowChallengeNotifications, 3, 0},
    {"cloud_file_save", F_CloudFileSave, 2, 1},
    {"cloud_string_save", F_CloudStringSave, 2, 1},
    {"cloud_synchronise", F_CloudSynchronise, 0, 1},
    {"Varn_OpenURL", F_UrlOpen, 1, 0},
    {"Varn_OpenURL_ext", F_UrlOpenExt, 2, 0},
    {"Varn_OpenURL_full", F_UrlOpenExt, 3, 0},
    {"url_open", F_UrlOpen, 1, 0},
    {"url_open_ext", F_UrlOpenExt, 2, 0},
    {"url_open_full", F_UrlOpenExt, 3, 0},
    {"url_get_domain", F_UrlGetDomain, 1, 0},
    {"Varn_EnableAds", F_VarnEnableAds, 5, 0},
    {"Varn_DisableAds", F_AdsDisable, 0, 0},
    {"Varn_LeaveRating", F_LeaveRating, 4, 0},
    {"ads_enable", F_AdsEnable, 3, 0},
    {"ads_disable", F_AdsDisable, 1, 0},
    {"ads_event", F_AdsEvent, 1, 0},
    {"ads_event_preload", F_AdsEventPreload, 1, 0},
    {"ads_get_display_width", F_AdsDisplayWidth, 1, 0},
    {"ads_get_display_height", F_AdsDisplayHeight, 1, 0},
    {"ads_move", F_AdsMove, 3, 0},
    {"ads_interstitial_available", Builtin_Zero, 0, 0},
    {"ads_interstitial_display", Builtin_Zero, 0, 0},
    {"ads_engagement_available", Builtin_Zero, 1, 0},
    {"ads_engagement_launch", Builtin_Nothing, 1, 0},
    {"ads_engagement_active", Builtin_Zero, 1, 0},
    {"ads_setup", F_AdsSetup, 2, 0},
    {"ads_set_reward_callback", Builtin_Nothing, 1, 0},
    {"clickable_add", Builtin_Nothing, 6, 0},
    {"clickable_add_ext", Builtin_Nothing, 8, 0},
    {"clickable_change", Builtin_Nothing, 4, 0},
    {"clickable_change_ext", Builtin_Nothing, 5, 0},
    {"clickable_delete", Builtin_Nothing, 1, 0},
    {"clickable_exists", Builtin_Nothing, 1, 0},
    {"clickable_set_style", Builtin_Nothing, 2, 0},
    {"shop_leave_rating", F_LeaveRating, 4, 0},
    {"Varn_GetTimer", F_GetTimer, 0, 0},
    {"Varn_GetPlatform", F_GetPlatform, 0, 0},
    {"Varn_GetDevice", F_GetDevice, 0, 0},
    {"Varn_GetCPUDetails", F_GetCPUDetails, 0, 0},
    {"Varn_GetConfig", F_OsGetConfig, 0, 0},
    {"get_timer", F_GetTimer, 0, 0},
    {"os_get_config", F_OsGetConfig, 0, 0},
    {"os_get_info", F_OsGetInfo, 0, 0},
    {"os_get_language", F_OsGetLanguage, 0, 0},
    {"os_get_region", F_OsGetRegion, 0, 0},
    {"code_is_compiled", F_CodeIsCompiled, 0, 0},
    {"display_get_dpi_x", F_DisplayGetDpiX, 0, 0},
    {"display_get_dpi_y", F_DisplayGetDpiY, 0, 0},
    {"display_set_gui_size", F_DisplaySetGuiSize, 2, 0},
    {"display_get_gui_width", F_DisplayGetGuiWidth, 0, 0},
    {"display_get_gui_height", F_DisplayGetGuiHeight, 0, 0},
    {"display_set_gui_maximise", F_DisplaySetGuiMaximise, 2, 0},
    {"Varn_OF_StartDashboard", F_OFStartDashboard, 0, 0},
    {"Varn_OF_AddAchievement", F_OFMapAchievement, 2, 0},
    {"Varn_OF_AddLeaderboard", F_OFMapLeaderboard, 3, 0},
    {"Varn_OF_SendChallenge", F_OFSendChallenge, 3, 0},
    {"Varn_OF_SendInvite", F_OFSendInvite, 1, 0},
    {"Varn_OF_SendSocial", F_OFSendSocial, 3, 0},
    {"Varn_OF_SetURL", F_OFSetURL, 1, 0},
    {"Varn_OF_AcceptChallenge", F_OFAcceptChallenge, 0, 0},
    {"Varn_OF_IsOnline", F_AchievementLoginStatus, 0, 0},
    {"Varn_OF_SendChallengeResult", F_OFSendResult, 2, 0},
    {"openfeint_start", F_OFStartDashboard, 0, 0},
    {"achievement_map_achievement", F_OFMapAchievement, 2, 0},
    {"achievement_map_leaderboard", F_OFMapLeaderboard, 3, 0},
    {"openfeint_send_challenge", F_OFSendChallenge, 3, 0},
    {"openfeint_send_invite", F_OFSendInvite, 1, 0},
    {"openfeint_send_social", F_OFSendSocial, 3, 0},
    {"openfeint_set_url", F_OFSetURL, 1, 0},
    {"openfeint_accept_challenge", F_OFAcceptChallenge, 0, 0},
    {"achievement_login_status", F_AchievementLoginStatus, 0, 0},
    {"openfeint_send_result", F_OFSendResult, 2, 0},
    {"Varn_MouseCheckButton", F_DeviceMouseCheckButton, 2, 0},
    {"Varn_MouseCheckButtonPressed", F_DeviceMouseCheckButtonPressed, 2, 0},
    {"Varn_MouseCheckButtonReleased", F_DeviceMouseCheckButtonReleased, 2, 0},
    {"Varn_MouseX", F_DeviceMouseX, 1, 0},
    {"Varn_MouseY", F_DeviceMouseY, 1, 0},
    {"Varn_MouseXRaw", F_DeviceMouseRawX, 1, 0},
    {"Varn_MouseYRaw", F_DeviceMouseRawY, 1, 0},
    {"Varn_GetTiltX", Builtin_Zero, 0, 0},
    {"Varn_GetTiltY", Builtin_Zero, 0, 0},
    {"Varn_GetTiltZ", Builtin_Zero, 0, 0},
    {"Varn_IsKeypadOpen", Builtin_Zero, 0, 0},
    {"device_mouse_check_button", F_DeviceMouseCheckButton, 2, 0},
    {"device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed, 2, 0},
    {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2, 0},
    {"device_mouse_x", F_DeviceMouseX, 1, 0},
    {"device_mouse_y", F_DeviceMouseY, 1, 0},
    {"device_mouse_raw_x", F_DeviceMouseRawX, 1, 0},
    {"device_mouse_raw_y", F_DeviceMouseRawY, 1, 0},
    {"device_mouse_x_to_gui", F_DeviceMouseXToGui, 1, 0},
    {"device_mouse_y_to_gui", F_DeviceMouseYToGui, 1, 0},
    {"device_get_tilt_x", Builtin_Zero, 0, 0},
    {"device_get_tilt_y", Builtin_Zero, 0, 0},
    {"device_get_tilt_z", Builtin_Zero, 0, 0},
    {"device_is_keypad_open", Builtin_Zero, 0, 0},
    {"facebook_init", F_FacebookInit, 0, 0},
    {"facebook_login", F_FacebookLogin, 2, 0},
    {"facebook_status", F_FacebookStatus, 0, 0},
    {"facebook_graph_request", F_FacebookGraphRequest, 4, 0},
    {"facebook_dialog", F_FacebookDialog, 3, 0},
    {"facebook_logout", F_FacebookLogout, 0, 0},
    {"facebook_user_id", F_FacebookUserId, 0, 0},
    {"facebook_accesstoken", F_FacebookAccessToken, 0, 0},
    {"facebook_launch_offerwall", Builtin_Zero, 1, 0},
    {"facebook_post_message", F_FacebookPostMessage, 7, 0},
    {"facebook_send_invite", F_FacebookSendInvite, 5, 0},
    {"facebook_check_permission", Builtin_Zero, 1, 0},
    {"facebook_request_read_permissions", Builtin_Zero, 1, 0},
    {"facebook_request_publish_permissions", Builtin_Zero, 1, 0},
    {"Varn_OSPauseEvent", F_OsIsPaused, 0, 0},
    {"os_is_paused", F_OsIsPaused, 0, 0},
    {"window_has_focus", F_WindowHasFocus, 0, 0},
    {"base64_encode", F_Base64Encode, 1, 0},
    {"base64_decode", F_Base64Decode, 1, 0},
    {"md5_string_unicode", F_Md5StringUnicode, 1, 0},
    {"md5_string_utf8", F_Md5StringUtf8, 1, 0},
    {"md5_file", F_Md5File, 1, 0},
    {"sha1_string_unicode", F_Sha1StringUnicode, 1, 0},
    {"sha1_string_utf8", F_Sha1StringUtf8, 1, 0},
    {"sha1_file", F_Sha1File, 1, 0},
    {"os_is_network_connected", F_OsIsNetworkConnected, 0, 0},
    {"os_powersave_enable", F_OsPowersaveEnable, 1, 0},
    {"os_lock_orientation", F_OsLockOrientation, 1, 0},
    {"analytics_event", F_AnalyticsEvent, 1, 0},
    {"analytics_event_ext", F_AnalyticsEventExt, -1, 0},
    {"winphone_tile_title", F_WinphoneTile<0>, 1, 0},
    {"winphone_tile_count", F_WinphoneNotice, 1, 0},
    {"winphone_tile_back_title", F_WinphoneTile<1>, 1, 0},
    {"winphone_tile_back_content", F_WinphoneTile<2>, 1, 0},
    {"winphone_tile_back_content_wide", F_WinphoneTile<3>, 1, 0},
    {"winphone_tile_front_image", F_WinphoneTile<4>, 1, 0},
    {"winphone_tile_front_image_small", F_WinphoneTile<5>, 1, 0},
    {"winphone_tile_front_image_wide", F_WinphoneTile<6>, 1, 0},
    {"winphone_tile_back_image", F_WinphoneTile<7>, 1, 0},
    {"winphone_tile_back_image_wide", F_WinphoneTile<8>, 1, 0},
    {"winphone_tile_background_color", F_WinphoneNotice, 1, 0},
    {"winphone_tile_background_colour", F_WinphoneNotice, 1, 0},
    {"winphone_tile_icon_image", F_WinphoneTile<9>, 1, 0},
    {"winphone_tile_small_icon_image", F_WinphoneTile<10>, 1, 0},
    {"winphone_tile_wide_content", F_WinphoneWideContent, 2, 0},
    {"winphone_tile_cycle_images", F_WinphoneCycleImages, -1, 0},
    {"winphone_tile_small_background_image", F_WinphoneTile<11>, 1, 0},
    {"quillfenLogin", F_EmptyString, 2, 0},
    {"quillfenSave", F_EmptyString, 2, 0},
    {"quillfenLoad", F_EmptyString, 1, 0},
    {"quillfenIsLoggedIn", F_EmptyString, 0, 0},
    {"quillfenIsLoaded", F_EmptyString, 0, 0},
    {"immersion_play_effect", F_ImmersionPlayEffect, 1, 0},
    {"immersion_stop", F_ImmersionStop, 0, 0},
    {"pvl_release_mode", F_ReleaseMode, 1, 1},
    {"application_surface_draw_enable", F_AppSurfaceDrawEnable, 1, 1},
    {"application_get_position", F_AppGetPosition, 0, 0},
    {"application_surface_enable", F_AppSurfaceEnable, 1, 1},
    {"application_surface_is_enabled", F_AppSurfaceIsEnabled, 0, 1},
    {"kxr_player_run", F_KxrPlayerRun, 4, 0},
    {"kxr_player_restarted", Builtin_Zero, 0, 0},
    {"kxr_player_launch_args", F_KxrPlayerLaunchArgs, 0, 0},
    {"extension_stubfunc_real", Builtin_Zero, 0, 0},
    {"extension_stubfunc_string", F_EmptyString, 0, 0},
    {"ps4_share_screenshot_enable", ConsoleStub, 1, 1},
    {"ps4_share_video_enable", ConsoleStub, 1, 1},
    {"xboxone_get_user_count", ConsoleStub, 0, 1},
    {"xboxone_get_user", ConsoleStub, 1, 1},
    {"xboxone_get_activating_user", ConsoleStub, 1, 1},
    {"xboxone_user_is_active", ConsoleStub, 1, 1},
    {"xboxone_user_is_guest", ConsoleStub, 1, 1},
    {"xboxone_user_is_signed_in", ConsoleStub, 1, 1},
    {"xboxone_user_is_remote", ConsoleStub, 1, 1},
    {"xboxone_gamedisplayname_for_user", ConsoleStub, 1, 1},
    {"xboxone_appdisplayname_for_user", ConsoleStub, 1, 1},
    {"xboxone_user_id_for_user", ConsoleStub, 1, 1},
    {"xboxone_agegroup_for_user", ConsoleStub, 1, 1},
    {"xboxone_gamerscore_for_user", ConsoleStub, 1, 1},
    {"xboxone_reputation_for_user", ConsoleStub, 1, 1},
    {"xboxone_user_for_pad", ConsoleStub, 1, 1},
    {"xboxone_pad_count_for_user", ConsoleStub, 1, 1},
    {"xboxone_pad_for_user", ConsoleStub, 2, 1},
    {"xboxone_sponsor_for_user", ConsoleStub, 2, 1},
    {"xboxone_show_account_picker", ConsoleStub, 2, 1},
    {"xboxone_sprite_add_from_gamerpicture", ConsoleStub, 4, 1},
    {"xboxone_show_profile_card_for_user", ConsoleStub, 2, 1},
    {"xboxone_generate_player_session_id", ConsoleStub, 0, 1},
    {"xboxone_set_savedata_user", ConsoleStub, 1, 1},
    {"xboxone_get_savedata_user", ConsoleStub, 0, 1},
    {"xboxone_get_file_error", ConsoleStub, 0, 1},
    {"xboxone_was_terminated", ConsoleStub, 0, 1},
    {"xboxone_is_suspending", ConsoleStub, 0, 1},
    {"xboxone_is_constrained", ConsoleStub, 0, 1},
    {"xboxone_suspend", ConsoleStub, 0, 1},
    {"xboxone_show_help", ConsoleStub, 1, 1},
    {"xboxone_check_privilege", ConsoleStub, 3, 1},
    {"xboxone_fire_event", ConsoleStub, -1, 1},
    {"xboxone_get_stats_for_user", ConsoleStub, -1, 1},
    {"xboxone_stats_setup", ConsoleStub, 2, 1},
    {"xboxone_set_rich_presence", ConsoleStub, 3, 1},
    {"xboxone_matchmaking_create", ConsoleStub, 4, 1},
    {"xboxone_matchmaking_find", ConsoleStub, 3, 1},
    {"xboxone_matchmaking_start", ConsoleStub, 1, 1},
    {"xboxone_matchmaking_stop", ConsoleStub, 1, 1},
    {"xboxone_matchmaking_session_get_users", ConsoleStub, 1, 1},
    {"xboxone_matchmaking_session_leave", ConsoleStub, 1, 1},
    {"xboxone_matchmaking_send_invites", ConsoleStub, 3, 1},
    {"xboxone_matchmaking_set_joinable_session", ConsoleStub, 2, 1},
    {"xboxone_matchmaking_join_invite", ConsoleStub, 4, 1},
    {"xboxone_chat_add_user_to_channel", ConsoleStub, 2, 1},
    {"xboxone_chat_remove_user_from_channel", ConsoleStub, 2, 1},
    {"xboxone_chat_set_muted", ConsoleStub, 1, 1},
    {"xboxone_set_service_configuration_id", ConsoleStub, 1, 1},
    {"xboxone_read_player_leaderboard", ConsoleStub, 4, 1},
    {"xboxlive_get_user_count", ConsoleStub, 0, 1},
    {"xboxlive_get_user", ConsoleStub, 1, 1},
    {"xboxlive_get_activating_user", ConsoleStub, 1, 1},
    {"xboxlive_user_is_active", ConsoleStub, 1, 1},
    {"xboxlive_user_is_guest", ConsoleStub, 1, 1},
    {"xboxlive_user_is_signed_in", ConsoleStub, 1, 1},
    {"xboxlive_user_is_remote", ConsoleStub, 1, 1},
    {"xboxlive_gamedisplayname_for_user", ConsoleStub, 1, 1},
    {"xboxlive_appdisplayname_for_user", ConsoleStub, 1, 1},
    {"xboxlive_user_id_for_user", ConsoleStub, 1, 1},
    {"xboxlive_agegroup_for_user", ConsoleStub, 1, 1},
    {"xboxlive_gamerscore_for_user", ConsoleStub, 1, 1},
    {"xboxlive_reputation_for_user", ConsoleStub, 1, 1},
    {"xboxlive_user_for_pad", ConsoleStub, 1, 1},
    {"xboxlive_pad_count_for_user", ConsoleStub, 1, 1},
    {"xboxlive_pad_for_user", ConsoleStub, 2, 1},
    {"xboxlive_sponsor_for_user", ConsoleStub, 2, 1},
    {"xboxlive_show_account_picker", ConsoleStub, 2, 1},
    {"xboxlive_sprite_add_from_gamerpicture", ConsoleStub, 4, 1},
    {"xboxlive_show_profile_card_for_user", ConsoleStub, 2, 1},
    {"xboxlive_generate_player_session_id", ConsoleStub, 0, 1},
    {"xboxlive_read_player_leaderboard", ConsoleStub, 4, 1},
    {"xboxlive_set_savedata_user", ConsoleStub, 1, 1},
    {"xboxlive_get_savedata_user", ConsoleStub, 0, 1},
    {"xboxlive_get_file_error", ConsoleStub, 0, 1},
    {"uwp_was_terminated", ConsoleStub, 0, 1},
    {"uwp_is_suspending", ConsoleStub, 0, 1},
    {"uwp_is_constrained", ConsoleStub, 0, 1},
    {"uwp_suspend", ConsoleStub, 0, 1},
    {"uwp_show_help", ConsoleStub, 1, 1},
    {"uwp_check_privilege", ConsoleStub, 3, 1},
    {"xboxlive_fire_event", ConsoleStub, -1, 1},
    {"xboxlive_get_stats_for_user", ConsoleStub, -1, 1},
    {"xboxlive_stats_setup", ConsoleStub, 2, 1},
    {"xboxlive_set_rich_presence", ConsoleStub, 3, 1},
    {"xboxlive_matchmaking_create", ConsoleStub, 4, 1},
    {"xboxlive_matchmaking_find", ConsoleStub, 3, 1},
    {"xboxlive_matchmaking_start", ConsoleStub, 1, 1},
    {"xboxlive_matchmaking_stop", ConsoleStub, 1, 1},
    {"xboxlive_matchmaking_session_get_users", ConsoleStub, 1, 1},
    {"xboxlive_matchmaking_session_leave", ConsoleStub, 1, 1},
    {"xboxlive_matchmaking_send_invites", ConsoleStub, 3, 1},
    {"xboxlive_matchmaking_set_joinable_session", ConsoleStub, 2, 1},
    {"xboxlive_matchmaking_join_invite", ConsoleStub, 4, 1},
    {"xboxlive_chat_add_user_to_channel", ConsoleStub, 2, 1},
    {"xboxlive_chat_remove_user_from_channel", ConsoleStub, 2, 1},
    {"xboxlive_chat_set_muted", ConsoleStub, 2, 1},
    {"xboxlive_set_service_configuration_id", ConsoleStub, 1, 1},
    {"psn_get_leaderboard_score_range", ConsoleStub, 4, 1},
    {"psn_default_user_name", ConsoleStub, 0, 1},
    {"psn_name_for_pad", ConsoleStub, 1, 1},
    {"psn_unlock_trophy", ConsoleStub, 2, 1},
    {"psn_init_np_libs", ConsoleStub, 3, 1},
    {"psn_exit_np_libs", ConsoleStub, 0, 1},
    {"psn_get_leaderboard_score", ConsoleStub, 2, 1},
    {"psn_post_leaderboard_score", ConsoleStub, 3, 1},
    {"psn_post_leaderboard_score_comment", ConsoleStub, 4, 1},
    {"psn_check_np_availability", ConsoleStub, 2, 1},
    {"psn_tick_error_dialog", ConsoleStub, 0, 1},
    {"psn_get_friends_scores", ConsoleStub, 4, 1},
    {"psn_name_for_user", ConsoleStub, 1, 1},
    {"psn_default_user", ConsoleStub, 0, 1},
    {"psn_user_for_pad", ConsoleStub, 1, 1},
    {"matchmaking_reset_create_params", ConsoleStub, 0, 1},
    {"matchmaking_add_create_param", ConsoleStub, 2, 1},
    {"matchmaking_session_create", ConsoleStub, 2, 1},
    {"matchmaking_session_get_users", ConsoleStub, 1, 1},
    {"matchmaking_session_get_owner", ConsoleStub, 1, 1},
    {"matchmaking_session_set_closed", ConsoleStub, 1, 1},
    {"matchmaking_session_set_open", ConsoleStub, 1, 1},
    {"matchmaking_reset_find_params", ConsoleStub, 0, 1},
    {"matchmaking_add_find_param", ConsoleStub, 3, 1},
    {"matchmaking_session_find", ConsoleStub, 0, 1},
    {"matchmaking_session_join", ConsoleStub, 1, 1},
    {"matchmaking_session_leave", ConsoleStub, 1, 1},
    {"matchmaking_session_update", ConsoleStub, 1, 1},
    {"matchmaking_start", ConsoleStub, 2, 1},
    {"matchmaking_stop", ConsoleStub, 0, 1},
    {"matchmaking_send_invites", ConsoleStub, 3, 1},
    {"matchmaking_tick_invites", ConsoleStub, 0, 1},
    {"matchmaking_join_invite", ConsoleStub, 1, 1},
    {"psn_set_content_restriction", ConsoleStub, 1, 1},
    {"psn_load_modules", ConsoleStub, 0, 1},
    {"psn_get_avatar_url", ConsoleStub, 1, 1},
    {"psn_get_tus_data", ConsoleStub, 2, 1},
    {"psn_set_tus_data", ConsoleStub, 4, 1},
    {"psn_get_tus_variable", ConsoleStub, 2, 1},
    {"psn_set_tus_variable", ConsoleStub, 3, 1},
    {"psn_delete_tus_data", ConsoleStub, 2, 1},
    {"psn_content_restriction_add", ConsoleStub, 2, 1},
    {"psn_net_check", ConsoleStub, 1, 1},
    {"psn_setup_trophies", ConsoleStub, 0, 1},
    {"psn_tick", ConsoleStub, 0, 1},
    {"psn_init_trophy", ConsoleStub, 1, 1},
    {"psn_np_status", ConsoleStub, 1, 1},
    {"psn_show_error_dialog", ConsoleStub, 1, 1},
    {"psn_check_free_space", ConsoleStub, 2, 1},
    {"video_open", ConsoleStub, 1, 1},
    {"video_close", ConsoleStub, 0, 1},
    {"video_draw", ConsoleStub, 0, 1},
    {"video_set_volume", ConsoleStub, 1, 1},
};

}  // namespace

// The completion a platform's cloud hook gives its request: the map of the five pairs for Other
// event 67. Status below 0: the data is the error text; above 0: the result text; 0: two texts, the
// description and the result.
int32_t Cloud_OnComplete(HTTP_REQ_CONTEXT* record, void*, int32_t* mapIndex) {
  // The received count is signed and may be 0 or negative, so it is tested before the cast; a
  // negative value turned into size_t would become a huge length. The next line then holds it to
  // the bytes really stored: 10 received with 4 in the buffer gives 4.
  size_t length = record->received > 0 ? size_t(record->received) : 0;
  if (length > record->data.size()) length = record->data.size();
  // Two NUL bytes behind the data end both texts even when the data holds none.
  std::string data(record->data.begin(), record->data.begin() + std::ptrdiff_t(length));
  // From here on the data can be read as C strings. It may hold NUL bytes of its own, which is why
  // the code below works with c_str() and offsets and not with the full size.
  data.append(2, '\0');
  // The sign of the status decides which of the three strings are filled. The others stay empty,
  // yet the map still gets its five keys, so a script can look up the same names after any
  // outcome.
  const int32_t status = record->httpStatus;
  std::string error, resultText, description;
  if (status < 0) {
    error = data.c_str();
  } else if (status > 0) {
    resultText = data.c_str();
  } else {
    // The description ends at the first NUL and the result starts one byte after it. The bytes
    // "ok", NUL, "data" give "ok" and "data". With "ok" alone, the added NULs put the result's
    // start, offset 3, on a NUL, so it is empty; with no data at all both texts are empty.
    description = data.c_str();
    resultText = data.c_str() + description.size() + 1;
  }
  // An empty text becomes a null pointer, the same form that the number pairs for id and status
  // use, with 0 as its number. The returned pointer refers into the string passed in, so the three
  // strings have to outlive the pairs; passing a temporary would leave a dangling pointer.
  auto text = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
  // The order and names of the pairs are what scripts see, and the count of 5 in the call below is
  // written by hand, so a pair added here needs that number changed too.
  const DSMapPair pairs[] = {{"id", double(record->id), nullptr},
                             {"errorString", 0, text(error)},
                             {"resultString", 0, text(resultText)},
                             {"status", double(status), nullptr},
                             {"description", 0, text(description)}};
  *mapIndex = DsMap_CreateFromPairs(5, pairs);
  // The return value names the event to raise, while the map goes back through mapIndex, so the
  // caller needs both to deliver the answer.
  return ev_async_cloud;
}

// Builds a fresh map on each call and returns its index. It starts from zero pairs and the strings
// are added one at a time, so the three keys are present even when the host can supply no text.
int32_t Platform_GetInfoMap() {
  const int32_t map = DsMap_CreateFromPairs(0, nullptr);
  // The position of a key is also the number passed to the host's glString hook, so 0 asks for the
  // vendor, 1 for the renderer and 2 for the version. Reordering the keys without the hook would
  // put the texts under the wrong names.
  const char* const keys[] = {"gl_vendor_string", "gl_renderer_string", "gl_version_string"};
  for (int32_t k = 0; k < 3; ++k) {
    // The hook is optional. When the host has not set it, or when it returns null, the text
    // written below is empty; the null must not reach the %s conversion, where it would be
    // undefined behaviour.
    const char* s = g_PlatformHost.glString ? g_PlatformHost.glString(k) : nullptr;
    char text[2048];
    // The precision of 2047 leaves one byte of the 2048 for the terminator, so a longer driver
    // string is cut and still ends properly. It also stops the reading of the source after 2047
    // bytes.
    std::snprintf(text, sizeof text, "%.*s", 2047, s ? s : "");
    DsMap_AddString(map, keys[k], text);
  }
  return map;
}

// The order here is fixed: the services start first, then this family's rows are registered, and
// the operator builtins come last. Moving the last call ahead of the table would change the order
// in which the builtins are registered.
void PlatformServices_Init() {
  PlatformServices_Start();
  Builtin_RegisterTable(kPlatformBuiltins);
  // The script object model's operator builtins follow the family's rows.
  JS_RegisterOperatorBuiltins();
}
