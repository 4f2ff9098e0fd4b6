// Local push notifications and another platform's shell features: names kept, notice stubs.
#pragma once
#include <cstdint>

#include "base/RValue.h"

// One queued notification; the queue is newest first. The text is a memory-manager copy, freed with
// the record.
struct PushEvent {
  PushEvent* next = nullptr;
  uint8_t flag = 0;
  int32_t type = 0;
  char* text = nullptr;
};

// Makes the queue's lock ("PushQMutex") once.
void PushEvent_InitQueue();
// Puts a notification at the head of the queue (flag: its low 8 bits) and notes it on the console.
// Nothing on this platform delivers notifications, so nothing calls it but tests.
void PushEvent_Queue(int32_t flag, int32_t type, const char* text);
const PushEvent* PushEvent_Head();
// The queue's per-frame step, run first by the asynchronous event pass. This platform delivers no
// notifications to the scripts, so it does nothing and queued records stay in the list.
void PushEvent_Process();

// "InitPushFunctions..." on the console, then the four push builtins.
void Function_Push_Register();
// The 33 stubs of the other platform's shell features.
void Function_Win8_Register();
