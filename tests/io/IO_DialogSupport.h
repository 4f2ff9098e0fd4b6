// The events of answered dialog requests, taken from the asynchronous request list as the
// asynchronous event pass would run them.
#pragma once
#include <string>
#include <vector>

#include "IO_TestSupport.h"

struct DialogEvent {
  int32_t eventNumber;
  double id = -1, value = -1, status = -1;
  std::string result;
};

// Runs the completion of every completed dialog request as the asynchronous event pass does (an
// answer may open the next panel, which a hook may answer at once), reading each map.
inline std::vector<DialogEvent> TakeDialogEvents() {
  std::vector<DialogEvent> events;
  for (bool found = true; found;) {
    found = false;
    HTTP_REQ_CONTEXT* previous = nullptr;
    for (HTTP_REQ_CONTEXT* r = AsyncRequestHead; r; previous = r, r = r->next) {
      if (r->state != kAsyncComplete) continue;
      Async_Unlink(previous, r);
      int32_t map = -1;
      DialogEvent e{r->completion(r, r->userData, &map)};
      if (CDS_Map* m = DsMap_Get(map)) {
        MapText(m, "id", &e.id);
        MapText(m, "status", &e.status);
        MapText(m, "value", &e.value);
        e.result = MapText(m, "result", nullptr);
        DsMap_Destroy(map);
      }
      delete r;
      events.push_back(e);
      found = true;
      break;
    }
  }
  return events;
}
