// Runs the asynchronous event pass in tests and records every event it performs with a copy of
// its async_load map (and of the response-header map that an HTTP event names).
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "run/Run_Async.h"
#include "run/Run_Step.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

// A copy of a map's entries: strings as texts, 64-bit integers as such, every other value as a
// number (a nested list also as the copies of the maps it holds).
struct MapCopy {
  std::map<std::string, std::string> text;
  std::map<std::string, double> number;
  std::map<std::string, int64_t> int64;
  std::map<std::string, std::vector<MapCopy>> lists;
  bool Has(const std::string& key) const { return text.count(key) || number.count(key) || int64.count(key); }
  size_t Size() const { return text.size() + number.size() + int64.size(); }
  int64_t Int64(const std::string& key) const {
    auto it = int64.find(key);
    return it == int64.end() ? -12345 : it->second;
  }
  double Num(const std::string& key) const {
    auto it = number.find(key);
    return it == number.end() ? -12345 : it->second;
  }
  std::string Text(const std::string& key) const {
    auto it = text.find(key);
    return it == text.end() ? "<none>" : it->second;
  }
};

inline MapCopy CopyMap(int32_t index) {
  MapCopy copy;
  CDS_Map* map = DsMap_Get(index);
  if (!map) return copy;
  for (BucketHash::Node* n = map->Hash().First(); n; n = map->Hash().Next(n)) {
    auto* e = static_cast<DSMapEntry*>(n->element);
    const std::string key = e->key.Kind() == KIND_STRING ? RValue_StringText(&e->key) : "<number key>";
    if (e->value.Kind() == KIND_STRING) {
      const char* t = RValue_StringText(&e->value);
      copy.text[key] = t ? t : "";
    } else if (e->value.Kind() == KIND_INT64) {
      copy.int64[key] = e->value.v64;
    } else {
      copy.number[key] = e->value.val;
      if ((e->value.kind & ~KIND_MASK) == DS_MARK_LIST)
        if (CDS_List* list = DsList_Get(int32_t(e->value.val)))
          for (int32_t k = 0; k < list->Size(); ++k)
            copy.lists[key].push_back(CopyMap(int32_t(list->GetValue(k)->val)));
    }
  }
  return copy;
}

struct AsyncEvent {
  int32_t number;
  MapCopy map;
  MapCopy headers;  // the map named by "response_headers", when there is one
};

inline std::vector<AsyncEvent>& RecordedEvents() {
  static std::vector<AsyncEvent> events;
  return events;
}

inline void RecordEvent(int32_t number, int32_t map) {
  AsyncEvent e{number, CopyMap(map), {}};
  if (e.map.number.count("response_headers")) e.headers = CopyMap(int32_t(e.map.number["response_headers"]));
  RecordedEvents().push_back(e);
}

// Observes the pass for the lifetime of the object; the list starts empty.
class AsyncRecorder {
 public:
  AsyncRecorder() {
    RecordedEvents().clear();
    Async_SetEventObserver(RecordEvent);
  }
  ~AsyncRecorder() {
    Async_SetEventObserver(nullptr);
    Async_ClearRequests();
    RecordedEvents().clear();
  }
  const std::vector<AsyncEvent>& Events() const { return RecordedEvents(); }
  // The last event of the request that is no progress report ("status" 1), or null.
  const AsyncEvent* Final(int32_t id) const {
    for (auto it = RecordedEvents().rbegin(); it != RecordedEvents().rend(); ++it)
      if (it->map.Num("id") == id && !(it->number == 62 && it->map.Num("status") == 1)) return &*it;
    return nullptr;
  }
  // Runs passes until every id has its final event or the time runs out (10 s); false then.
  bool RunUntilDone(const std::vector<int32_t>& ids, double seconds = 10) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      HandleAsyncEvents();
      bool done = true;
      for (int32_t id : ids) done = done && Final(id);
      if (done) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};
