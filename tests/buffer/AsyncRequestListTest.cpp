// The asynchronous request list: ready-made events keep their order, ids count across every kind
// of record, a completion below event 60 raises nothing but is still cleaned up, and a record's
// header map lives exactly as long as the record.
#include <gtest/gtest.h>

#include "AsyncEvents.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

int g_cleanups = 0;

int32_t QuietCompletion(HTTP_REQ_CONTEXT*, void*, int32_t* map) {
  *map = DsMap_Create();
  return 59;
}

void CountCleanup(HTTP_REQ_CONTEXT*) { ++g_cleanups; }

class AsyncRequestListTest : public ::testing::Test {
 protected:
  void TearDown() override { DS_FreeAll(); }
};

TEST_F(AsyncRequestListTest, ReadyMadeEventsFireInOrderWithConsecutiveIds) {
  AsyncRecorder events;
  const int32_t first = Async_NextRequestId();
  const DSMapPair a[] = {{"n", 1, nullptr}};
  const DSMapPair b[] = {{"n", 2, nullptr}};
  EXPECT_EQ(CreateAsyncEventWithDSMap(DsMap_CreateFromPairs(1, a), 69), first);
  auto* other = new HTTP_REQ_CONTEXT(nullptr, 0, QuietCompletion, CountCleanup, nullptr, false);
  EXPECT_EQ(other->id, first + 1);
  EXPECT_EQ(CreateAsyncEventWithDSMap(DsMap_CreateFromPairs(1, b), 75), first + 2);
  const int32_t headers = other->headerMap;
  EXPECT_NE(DsMap_Get(headers), nullptr);
  other->state = kAsyncComplete;
  g_cleanups = 0;
  HandleAsyncEvents();
  ASSERT_EQ(events.Events().size(), 2u);
  EXPECT_EQ(events.Events()[0].number, 69);
  EXPECT_EQ(events.Events()[0].map.Num("n"), 1);
  EXPECT_EQ(events.Events()[1].number, 75);
  EXPECT_EQ(events.Events()[1].map.Num("n"), 2);
  EXPECT_EQ(g_cleanups, 1);
  EXPECT_EQ(AsyncRequestHead, nullptr);
  // Every map of the pass is gone: the events' maps, the quiet completion's and the header map.
  int32_t live = 0;
  for (int32_t i = 0; i < g_DsMaps.used; ++i) live += g_DsMaps.slots[i] != nullptr;
  EXPECT_EQ(live, 0);
}

TEST_F(AsyncRequestListTest, ArrivingRecordReportsProgressEachPass) {
  AsyncRecorder events;
  auto* r = new HTTP_REQ_CONTEXT("http://host/x", 0, QuietCompletion, nullptr, nullptr, false);
  r->state = kAsyncInProgress;
  r->received = 10;
  r->expectedLength = 40;
  HandleAsyncEvents();
  HandleAsyncEvents();
  ASSERT_EQ(events.Events().size(), 2u);
  for (const AsyncEvent& e : events.Events()) {
    EXPECT_EQ(e.number, 62);
    EXPECT_EQ(e.map.Num("status"), 1);
    EXPECT_EQ(e.map.Text("url"), "http://host/x");
    EXPECT_EQ(e.map.Num("contentLength"), 40);
    EXPECT_EQ(e.map.Num("sizeDownloaded"), 10);
  }
}

}  // namespace
