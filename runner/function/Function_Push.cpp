// Two families of features this platform does not have, kept so that every name a game calls is
// found: local push notifications (with the queue another platform would fill) and the shell
// features of another operating system, all bound to notice stubs.
#include "function/Function_Push.h"

#include <cstring>
#include <memory>

#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Mutex.h"
#include "code/Code_Log.h"

namespace {

// Gives the push and win8 names harmless answers and keeps a separate linked list of notification
// records. The two register functions hand the tables to Builtin_RegisterTable; the handlers bound
// there either pass a notice text to Builtin_NoticeStub or answer -1, and none of them touches the
// list. Records enter through PushEvent_Queue, which makes the lock if needed and links under it,
// and are read through PushEvent_Head. Nothing here takes a record off the list again, so it grows
// with each call.
struct PushEventQueue {
  // Null until PushEvent_InitQueue runs, so building this global at program start creates no lock.
  std::unique_ptr<Mutex> mutex;
  // The newest record, or null while nothing has been queued.
  PushEvent* head = nullptr;
};
PushEventQueue g_push;

void Push_Stub(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  Builtin_NoticeStub(result, "Push notification functionality not supported on this platform\n");
}

// Shared by the first, next and cancel names: the answer is -1 whatever the arguments are.
void Push_None(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { RValue_SetReal(&result, -1); }

void Win8_Stub(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  Builtin_NoticeStub(result, "Windows8 functionality not supported\n");
}

const BuiltinTableEntry kPushBuiltins[] = {
    {"push_local_notification", Push_Stub, 4, 0},
    {"push_get_first_local_notification", Push_None, 1, 0},
    {"push_get_next_local_notification", Push_None, 1, 0},
    {"push_cancel_local_notification", Push_None, 1, 0},
};

const BuiltinTableEntry kWin8Builtins[] = {
    {"win8_livetile_tile_notification", Win8_Stub, 4, 0},
    {"win8_livetile_tile_clear", Win8_Stub, 0, 0},
    {"win8_livetile_badge_notification", Win8_Stub, 1, 0},
    {"win8_livetile_badge_clear", Win8_Stub, 0, 0},
    {"win8_livetile_queue_enable", Win8_Stub, 1, 0},
    {"win8_appbar_enable", Win8_Stub, 1, 0},
    {"win8_appbar_add_element", Win8_Stub, 6, 0},
    {"win8_appbar_remove_element", Win8_Stub, 1, 0},
    {"win8_share_image", Win8_Stub, 3, 0},
    {"win8_share_screenshot", Win8_Stub, 2, 0},
    {"win8_share_file", Win8_Stub, 3, 0},
    {"win8_share_url", Win8_Stub, 3, 0},
    {"win8_share_text", Win8_Stub, 3, 0},
    {"win8_settingscharm_add_entry", Win8_Stub, 2, 0},
    {"win8_settingscharm_add_html_entry", Win8_Stub, 3, 0},
    {"win8_settingscharm_add_xaml_entry", Win8_Stub, 4, 0},
    {"win8_settingscharm_set_xaml_property", Win8_Stub, 4, 0},
    {"win8_settingscharm_get_xaml_property", Win8_Stub, 3, 0},
    {"win8_settingscharm_remove_entry", Win8_Stub, 1, 0},
    {"win8_search_enable", Win8_Stub, 1, 0},
    {"win8_search_disable", Win8_Stub, 0, 0},
    {"win8_search_add_suggestions", Win8_Stub, 1, 0},
    {"win8_device_touchscreen_available", Win8_Stub, 0, 0},
    {"win8_secondarytile_pin", Win8_Stub, 8, 0},
    {"win8_secondarytile_delete", Win8_Stub, 1, 0},
    {"win8_secondarytile_badge_notification", Win8_Stub, 2, 0},
    {"win8_livetile_notification_begin", Win8_Stub, 1, 0},
    {"win8_livetile_notification_secondary_begin", Win8_Stub, 2, 0},
    {"win8_livetile_notification_expiry", Win8_Stub, 1, 0},
    {"win8_livetile_notification_tag", Win8_Stub, 1, 0},
    {"win8_livetile_notification_text_add", Win8_Stub, 1, 0},
    {"win8_livetile_notification_image_add", Win8_Stub, 1, 0},
    {"win8_livetile_notification_end", Win8_Stub, 0, 0},
};

}  // namespace

// Calling this again keeps the existing mutex; making a new one would destroy a lock that another
// caller may hold.
void PushEvent_InitQueue() {
  if (!g_push.mutex) g_push.mutex = std::make_unique<Mutex>("PushQMutex");
}

void PushEvent_Queue(int32_t flag, int32_t type, const char* text) {
  auto* record = new PushEvent;
  // Keeps the low 8 bits: 257 is stored as 1, and 256 as 0.
  record->flag = uint8_t(flag);
  record->type = type;
  // The record gets its own copy, so the caller may reuse its buffer afterwards. A null text
  // becomes an empty string, so readers need no null test.
  record->text = String_Dup(text ? text : "");
  DebugConsole->Output("Queue PushEvent: type=%d\n", type);
  // Must come before Lock, since the mutex pointer is null if nobody has set up the queue yet.
  PushEvent_InitQueue();
  g_push.mutex->Lock();
  // The old head is saved in next before head is overwritten, or the rest of the list would be
  // lost. Queuing A and then B leaves B -> A.
  record->next = g_push.head;
  g_push.head = record;
  g_push.mutex->Unlock();
}

const PushEvent* PushEvent_Head() { return g_push.head; }

void PushEvent_Process() {}

void Function_Push_Register() {
  Run_Log("InitPushFunctions...");
  Builtin_RegisterTable(kPushBuiltins);
}

void Function_Win8_Register() { Builtin_RegisterTable(kWin8Builtins); }
