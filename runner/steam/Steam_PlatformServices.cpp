// The platform services' start-up, frame pass, shutdown, pause events, script-callback queue and
// constants.
#include "steam/Steam_PlatformServices.h"

#include <deque>
#include <string>
#include <vector>

#include "base/Base_Error.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Hooks.h"
#include "platform/Platform_Mutex.h"
#include "script/Script_Main.h"
#include "steam/Steam_AchievementQueue.h"

namespace {

// Ties the achievement queue, the platform layer and the running of queued script calls to the
// engine's start, frame and end. Start restores the saved queue before the platform comes up, and
// each tick lets the platform run, steps the queue and turns a pause request into a state that
// scripts can read. Script calls are pushed under a lock as a flat run of values, and
// ScriptCallbackQueue_Run later drains them in order and calls the scripts.
bool PauseRequested = false;
// True from the tick that takes up a request until the next tick, unless a new request has come in
// between.
bool g_paused = false;

// One queued value: a real, or a text. Texts are kept as plain strings so that another thread never
// touches the engine's shared string records; the main thread makes the script values.
struct QueuedValue {
  bool isText = false;
  double number = 0;
  std::string text;
};

struct CallbackQueue {
  // Calls lie end to end with no separators: script index, argument count, then the arguments.
  // Script 5 with 1.5 and "a" is stored as 5, 2, 1.5, "a", so a reader that takes one value too
  // many or too few misreads what follows.
  std::deque<QueuedValue> values;
};
CallbackQueue g_callbacks;

// The lock of the queue ("comspvlcallbacks"), made on first use.
Mutex& CallbackLock() {
  // A function-local static is built on the first call, and the language guarantees that this
  // happens once even when two threads arrive together.
  static Mutex lock("comspvlcallbacks");
  return lock;
}

QueuedValue FromValue(const RValue& v) {
  QueuedValue q;
  if (v.Kind() == KIND_STRING) {
    q.isText = true;
    if (const char* t = RValue_StringText(&v)) q.text = t;
  } else {
    q.number = v.val;
  }
  return q;
}

// The upper bound is 2^31, so the later cast to int32_t stays in range. NaN fails both comparisons
// and is refused along with texts and negative numbers.
bool UsableIndex(const QueuedValue& q) { return !q.isText && q.number >= 0 && q.number < 2147483648.0; }

// Takes the head value; the caller has checked that there is one.
QueuedValue TakeHead() {
  // The value is moved out before the pop, because pop_front destroys the element that front()
  // refers to.
  QueuedValue q = std::move(g_callbacks.values.front());
  g_callbacks.values.pop_front();
  return q;
}

struct Constant {
  const char* name;
  double value;
};

// Values repeat, even within a family: os_win32 and os_windows are both 0, device_ios_ipad and
// device_tablet both 2, so a value does not lead back to one name. The os_llvm_ entries are the
// plain ones plus 65536: os_linux is 6 and os_llvm_linux 65542.
const Constant kConstants[] = {
    {"os_unknown", -1},
    {"os_win32", 0},
    {"os_windows", 0},
    {"os_macosx", 1},
    {"os_psp", 2},
    {"os_ios", 3},
    {"os_android", 4},
    {"os_symbian", 5},
    {"os_linux", 6},
    {"os_winphone", 7},
    {"os_tizen", 8},
    {"os_win8native", 9},
    {"os_wiiu", 10},
    {"os_3ds", 11},
    {"os_psvita", 12},
    {"os_bb10", 13},
    {"os_ps4", 14},
    {"os_xboxone", 15},
    {"os_ps3", 16},
    {"os_xbox360", 17},
    {"os_uwp", 18},
    {"os_amazon", 19},
    {"os_llvm_win32", 65536},
    {"os_llvm_macosx", 65537},
    {"os_llvm_psp", 65538},
    {"os_llvm_ios", 65539},
    {"os_llvm_android", 65540},
    {"os_llvm_symbian", 65541},
    {"os_llvm_linux", 65542},
    {"os_llvm_winphone", 65543},
    {"device_ios_unknown", -1},
    {"device_ios_iphone", 0},
    {"device_ios_iphone_retina", 1},
    {"device_ios_ipad", 2},
    {"device_ios_ipad_retina", 3},
    {"device_ios_iphone5", 4},
    {"device_emulator", 256},
    {"device_tablet", 2},
    {"browser_not_a_browser", -1},
    {"browser_unknown", 0},
    {"browser_ie", 1},
    {"browser_firefox", 2},
    {"browser_chrome", 3},
    {"browser_safari", 4},
    {"browser_safari_mobile", 5},
    {"browser_opera", 6},
    {"browser_android_default", 7},
    {"browser_windows_store", 8},
    {"browser_tizen", 9},
    {"browser_ie_mobile", 10},
    {"of_challenge_win", 0},
    {"of_challenge_lose", 1},
    {"of_challenge_tie", 2},
    {"leaderboard_type_number", 0},
    {"leaderboard_type_time_mins_secs", 1},
    {"achievement_our_info", 1002},
    {"achievement_friends_info", 1003},
    {"achievement_leaderboard_info", 1004},
    {"achievement_achievement_info", 1005},
    {"achievement_pic_loaded", 1006},
    {"achievement_challenge_completed", 1007},
    {"achievement_challenge_completed_by_remote", 1008},
    {"achievement_challenge_received", 1009},
    {"achievement_challenge_list_received", 1010},
    {"achievement_challenge_launched", 1011},
    {"achievement_filter_all_players", 0},
    {"achievement_filter_friends_only", 1},
    {"achievement_filter_favorites_only", 2},
    {"achievement_filter_friends_alt", 3},
    {"achievement_type_achievement_challenge", 0},
    {"achievement_type_achievement_score", 1},
    {"asset_unknown", -1},
    {"asset_object", 0},
    {"asset_sprite", 1},
    {"asset_sound", 2},
    {"asset_room", 3},
    {"asset_background", 4},
    {"asset_path", 5},
    {"asset_script", 6},
    {"asset_font", 7},
    {"asset_timeline", 8},
    {"ds_type_map", 1},
    {"ds_type_list", 2},
    {"ds_type_stack", 3},
    {"ds_type_queue", 4},
    {"ds_type_grid", 5},
    {"ds_type_priority", 6},
    {"fb_login_default", 0},
    {"fb_login_fallback_to_webview", 1},
    {"fb_login_no_fallback_to_webview", 2},
    {"fb_login_forcing_webview", 3},
    {"fb_login_use_system_account", 4},
    {"fb_login_forcing_safari", 5},
};

}  // namespace

void PlatformServices_Start() {
  // The order matters: loading fills an empty queue, and the platform gets the switch that enables
  // processing only after the saved records are in place.
  AchievementQueue_Reset();
  AchievementCache_Load();
  Platform_InitServices(AchievementQueue_SetEnabled);
}

void PlatformServices_Tick() {
  // The platform runs first, so a verdict it reports during this call is seen by the queue step of
  // the same frame.
  Platform_Tick();
  AchievementQueue_Process();
  if (PauseRequested) {
    DebugConsole->Output("Pause event has been registered for this frame\n");
    g_paused = true;
    PauseRequested = false;
  } else if (g_paused) {
    DebugConsole->Output("Pause event has been unregistered\n");
    g_paused = false;
  }
}

void PlatformServices_Shutdown() {
  AchievementCache_Save();
  Platform_Shutdown();
}

void PlatformServices_AddConstants() {
  Platform_InitConstants();
  for (const Constant& c : kConstants) Code_Constant_AddReal(c.name, c.value);
}

// This only sets the request; the paused state changes in the next tick. Passing false before that
// tick withdraws a request not yet taken up.
void PlatformServices_SetPauseEvent(bool lost) { PauseRequested = lost; }
bool PlatformServices_IsPaused() { return g_paused; }

// ---- The script-callback queue ----

void ScriptCallbackQueue_Push(int32_t script, int32_t argCount, const RValue* args) {
  // A bad count or a missing argument array still queues the call, but with no arguments.
  if (argCount < 0 || (argCount > 0 && !args)) argCount = 0;
  // One hold covers the index, the count and every argument; otherwise values pushed by another
  // thread could land in the middle of this call.
  MutexLock hold(CallbackLock());
  QueuedValue index, count;
  index.number = script;
  count.number = argCount;
  g_callbacks.values.push_back(index);
  g_callbacks.values.push_back(count);
  for (int32_t k = 0; k < argCount; ++k) g_callbacks.values.push_back(FromValue(args[k]));
}

void ScriptCallbackQueue_PushValues(int32_t count, const RValue* values) {
  MutexLock hold(CallbackLock());
  // No index or count is added here, so the values themselves must follow the layout that
  // ScriptCallbackQueue_Run reads.
  for (int32_t k = 0; values && k < count; ++k) g_callbacks.values.push_back(FromValue(values[k]));
}

void ScriptCallbackQueue_Run() {
  MutexLock hold(CallbackLock());
  // Until the queue is empty: a call that a running script pushes (the lock is recursive) runs in
  // this pass too.
  while (!g_callbacks.values.empty()) {
    const QueuedValue head = TakeHead();
    // Only this one value is dropped and the next is tried as an index. With "a", 5, 0 queued, the
    // text is skipped and script 5 runs without arguments.
    if (!UsableIndex(head)) continue;
    const int32_t script = int32_t(head.number);
    int32_t n = 0;
    if (!g_callbacks.values.empty()) {
      const QueuedValue count = TakeHead();
      const double left = double(g_callbacks.values.size());
      const double wanted = count.isText ? 0 : count.number;
      // The count is cut to what is really queued, so TakeHead never meets an empty queue: a count
      // of 5 with 2 values left gives 2. A text, a negative number or NaN gives 0. The comparison
      // is made in doubles, before the cast, so a huge count cannot overflow.
      n = wanted > 0 ? (wanted < left ? int32_t(wanted) : int32_t(left)) : 0;
    }
    std::vector<RValue> args(static_cast<size_t>(n));
    for (RValue& a : args) {
      const QueuedValue q = TakeHead();
      a.v64 = 0;
      a.flags = 0;
      a.kind = KIND_UNDEFINED;
      if (q.isText)
        RValue_SetString(&a, q.text.c_str());
      else
        RValue_SetReal(&a, q.number);
    }
    // The arguments have already left the queue, so dropping the call keeps the next head at the
    // start of the next call.
    if (!Script_Exists(script)) {
      DebugConsole->Output("Script callback: no script %d, call dropped\n", script);
      for (RValue& a : args) RValue_Free(&a);
      continue;
    }
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.kind = KIND_UNDEFINED;
    // The block points into the vector's storage, so args must keep its size and stay alive until
    // the call returns.
    ArgumentBlock block{n, args.data()};
    // An error the run raised while errors are caught only set the runtime-error flag: its message
    // is reported once the run is over (any other error was reported where it was raised).
    const bool raisedBefore = VM_ErrorFlag;
    // Cleared so that the flag read after the call tells of this call alone. The earlier state is
    // merged back afterwards: if it was set and this script runs without error, it ends up set
    // again but nothing is reported.
    VM_SetErrorFlag(false);
    Script_Call(script, nullptr, nullptr, n, &result, &block);
    const bool raised = VM_ErrorFlag;
    VM_SetErrorFlag(raised || raisedBefore);
    if (raised) Error_Report(VM_CaughtErrorMessage(), false);
    for (RValue& a : args) RValue_Free(&a);
    RValue_Free(&result);
  }
}

int32_t ScriptCallbackQueue_Size() {
  MutexLock hold(CallbackLock());
  // Counts values, not calls: one call with two arguments adds 4.
  return int32_t(g_callbacks.values.size());
}

void ScriptCallbackQueue_Clear() {
  MutexLock hold(CallbackLock());
  // A script may call this while the queue is being run: its own arguments were taken out
  // beforehand, and the loop then ends on the empty queue.
  g_callbacks.values.clear();
}
