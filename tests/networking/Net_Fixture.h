// The network tests' fixture: the builtins registered, the network events recorded as they are
// dispatched (their map read at that moment, a data event's buffer copied while it exists), and
// every slot destroyed afterwards.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "buffer/Buffer_Table.h"
#include "networking/Net_TestClient.h"
#include "networking/Network_Main.h"
#include "networking/Network_Reliable.h"
#include "services/Services_Install.h"
#include "support/BuiltinHarness.h"
#include "support/Support_Data_Structures_Tables.h"

namespace nettest {

struct NetEvent {
  std::map<std::string, double> numbers;
  std::string ip;
  std::string data;  // the bytes of a data event's buffer
  bool dataEvent = false;
  int32_t map = -1;

  double operator[](const std::string& key) const {
    auto it = numbers.find(key);
    return it == numbers.end() ? -999 : it->second;
  }
};

inline std::vector<NetEvent>& Events() {
  static std::vector<NetEvent> events;
  return events;
}

inline void RecordEvent(int32_t mapIndex, bool data) {
  NetEvent e;
  e.map = mapIndex;
  e.dataEvent = data;
  CDS_Map* map = DsMap_Get(mapIndex);
  if (!map) return;
  for (const char* key : {"type", "id", "socket", "port", "succeeded", "buffer", "size"}) {
    RValue k{};
    RValue_SetString(&k, key);
    if (const DSMapEntry* entry = map->Find(&k)) e.numbers[key] = entry->value.val;
    RValue_Release(&k);
  }
  RValue k{};
  RValue_SetString(&k, "ip");
  if (const DSMapEntry* entry = map->Find(&k))
    e.ip = RValue_StringText(&entry->value) ? RValue_StringText(&entry->value) : "";
  RValue_Release(&k);
  if (data) {
    if (const IBuffer* b = Buffer_Get(int32_t(e["buffer"])))
      e.data.assign(reinterpret_cast<const char*>(b->Data()), size_t(b->Size()));
  }
  Events().push_back(e);
}

class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Harness_RegisterBuiltins();
    Network_ClearSlots();
    Events().clear();
    Network_SetEventDispatch(RecordEvent);
  }
  void TearDown() override {
    Network_Shutdown();
    Rely_SetClock(nullptr);
    g_NetworkConfig = NetworkConfig{};
    Services_Install();
    Events().clear();
  }

  static void Poll() { Network_Poll(); }
  // Polls until `count` events have been recorded.
  static bool AwaitEvents(size_t count, int milliseconds = 2000) {
    return PumpUntil(
        Poll, [&] { return Events().size() >= count; }, milliseconds);
  }
  static std::vector<NetEvent> EventsOfType(int type) {
    std::vector<NetEvent> out;
    for (const NetEvent& e : Events())
      if (e["type"] == type) out.push_back(e);
    return out;
  }
};

// The real value a builtin call gave (its errors fail the test).
inline double Real(const BuiltinCall& c) { return c.Real(); }

}  // namespace nettest
