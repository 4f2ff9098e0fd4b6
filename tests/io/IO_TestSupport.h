// A fresh input layer per test, frames of the view's update and the input update, and the
// connection events the gamepad table queued.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/RValue.h"
#include "io/IO_Gamepad.h"
#include "io/IO_Main.h"
#include "io/IO_View.h"
#include "io/IO_VirtualButton.h"
#include "buffer/Buffer_AsyncList.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"
#include "services/Services_Install.h"

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services_Install();
    IO_Init();
  }
  void TearDown() override {
    IO_End();
    Gamepad_SetBackend(nullptr);
    IO_View_ClearKeys();
    IO_View_MouseButton(0, false);
    IO_View_MouseButton(1, false);
  }
  // One frame as the state machine runs it: the view's per-frame update, then the input update.
  static void Frame() {
    IO_View_UpdateEvents();
    IO_Update();
  }
};

// One "gamepad discovered" or "gamepad lost" event taken from the asynchronous request list.
struct PadEvent {
  int32_t eventNumber;
  std::string type;
  double pad;
};

inline std::string MapText(CDS_Map* map, const char* key, double* number) {
  RValue k;
  k.v64 = 0;
  k.flags = 0;
  k.kind = KIND_UNDEFINED;
  RValue_SetString(&k, key);
  DSMapEntry* e = map->Find(&k);
  RValue_Release(&k);
  if (!e) return "<missing>";
  if (e->value.Kind() == KIND_STRING) return RValue_StringText(&e->value);
  if (number) *number = e->value.val;
  return "";
}

// Runs the completion of every queued request (as the asynchronous event pass would), reads its
// map and frees record and map.
inline std::vector<PadEvent> TakePadEvents() {
  std::vector<PadEvent> events;
  while (HTTP_REQ_CONTEXT* r = AsyncRequestHead) {
    Async_Unlink(nullptr, r);
    int32_t map = -1;
    PadEvent e{r->completion ? r->completion(r, r->userData, &map) : -1, "", -2};
    if (CDS_Map* m = DsMap_Get(map)) {
      e.type = MapText(m, "event_type", nullptr);
      MapText(m, "pad_index", &e.pad);
      DsMap_Destroy(map);
    }
    if (r->cleanup) r->cleanup(r);
    delete r;
    events.push_back(e);
  }
  return events;
}
