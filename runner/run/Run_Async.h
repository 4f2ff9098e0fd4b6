// The asynchronous event pass: once per frame it walks the request list (buffer/Buffer_AsyncList.h)
// and turns finished requests into Other events 60 to 75 with async_load naming their map.
#pragma once
#include <cstdint>

#include "buffer/Buffer_AsyncList.h"

// Receives every event the pass performs (its number and the async_load map) just before the
// instances get it; null removes the observer. For tests.
using AsyncEventObserver = void (*)(int32_t eventNumber, int32_t map);
void Async_SetEventObserver(AsyncEventObserver observer);
