// The asynchronous request list: ready-made events keep their order, ids count across every kind
// of record (dialog requests included), a completion below event 60 raises nothing but is still
// cleaned up, a record's header map lives exactly as long as the record, a buffer handed over with
// an event lives until the event has run, and what an event completes waits for the next pass.
#include <gtest/gtest.h>

#include "AsyncEvents.h"
#include "buffer/Buffer_Table.h"
#include "io/IO_Dialog.h"
#include "io/IO_InputQuery.h"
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

TEST_F(AsyncRequestListTest, DialogRequestsTakeOneIdEachFromTheSharedCounter) {
  AsyncRecorder events;
  Dialog_SetAnswerHook([](const DialogPanel&, DialogAnswer* answer) {
    *answer = DialogAnswer{0, "7"};
    return true;
  });
  const int32_t first = Async_NextRequestId();
  const DSMapPair pairs[] = {{"n", 1, nullptr}};
  EXPECT_EQ(CreateAsyncEventWithDSMap(DsMap_CreateFromPairs(1, pairs), 69), first);
  EXPECT_EQ(InputQuery_GetStringAsync("", "Number?", "1"), first + 1);
  EXPECT_EQ(InputQuery_ShowQuestionAsync("", "Sure?"), first + 2);
  const HTTP_REQ_CONTEXT* pending = new HTTP_REQ_CONTEXT(nullptr, 0, QuietCompletion, nullptr, nullptr, false);
  EXPECT_EQ(pending->id, first + 3);
  EXPECT_EQ(Async_NextRequestId(), first + 4);
  for (int pass = 0; pass < 3; ++pass) HandleAsyncEvents();
  std::vector<double> dialogIds;
  for (const AsyncEvent& e : events.Events())
    if (e.number == 63) dialogIds.push_back(e.map.Num("id"));
  EXPECT_EQ(dialogIds, (std::vector<double>{double(first + 1), double(first + 2)}));
  Dialog_SetAnswerHook(nullptr);
  InputQuery_Reset();
}

// A Dialog event that asks again, answered at once as a run without a window answers it: the new
// answer comes in the next pass, so every pass ends.
TEST_F(AsyncRequestListTest, ADialogAskedAgainFromItsEventIsAnsweredInTheNextPass) {
  AsyncRecorder events;
  static int asked;
  asked = 0;
  Dialog_SetAnswerHook([](const DialogPanel&, DialogAnswer* answer) {
    *answer = DialogAnswer{0, ""};
    return true;
  });
  Async_SetEventObserver([](int32_t number, int32_t map) {
    RecordEvent(number, map);
    // Asks again every time, up to a bound that keeps a failing run from spinning for ever.
    if (number == 63 && ++asked < 50) InputQuery_ShowQuestionAsync("", "Again?");
  });
  InputQuery_ShowQuestionAsync("", "Sure?");
  for (int pass = 1; pass <= 3; ++pass) {
    HandleAsyncEvents();
    EXPECT_EQ(events.Events().size(), size_t(pass)) << "one answer per pass";
  }
  Dialog_SetAnswerHook(nullptr);
  InputQuery_Reset();
}

// The same holds for every record that an event of the pass makes: it is delivered in the next
// pass. A record that was in the list when the pass began is delivered in it once complete, even
// when an event of the pass completed it.
TEST_F(AsyncRequestListTest, ARecordMadeDuringAPassWaitsForTheNextOneCompletedInItIsDelivered) {
  AsyncRecorder events;
  static HTTP_REQ_CONTEXT* later;
  later = new HTTP_REQ_CONTEXT(nullptr, 0, QuietCompletion, nullptr, nullptr, true);
  const DSMapPair pairs[] = {{"n", 1, nullptr}};
  CreateAsyncEventWithDSMap(DsMap_CreateFromPairs(1, pairs), 69);
  Async_SetEventObserver([](int32_t number, int32_t map) {
    RecordEvent(number, map);
    if (number != 69) return;
    later->state = kAsyncComplete;  // completed by the event
    later = nullptr;
    const DSMapPair more[] = {{"n", 2, nullptr}};
    CreateAsyncEventWithDSMap(DsMap_CreateFromPairs(1, more), 70);
  });
  HandleAsyncEvents();
  ASSERT_EQ(events.Events().size(), 1u);
  ASSERT_NE(AsyncRequestHead, nullptr);
  EXPECT_EQ(AsyncRequestHead->next, nullptr) << "the completed record went in the same pass";
  HandleAsyncEvents();
  ASSERT_EQ(events.Events().size(), 2u);
  EXPECT_EQ(events.Events()[1].number, 70);
  EXPECT_EQ(AsyncRequestHead, nullptr);
}

// After each complete record the walk starts again at the head, so a download in progress ahead of
// it reports its progress, and has its per-frame work done, once more in that pass.
TEST_F(AsyncRequestListTest, AfterEachCompleteRecordTheWalkStartsAgainAtTheHead) {
  AsyncRecorder events;
  static int frames;
  frames = 0;
  const DSMapPair pairs[] = {{"n", 1, nullptr}};
  CreateAsyncEventWithDSMap(DsMap_CreateFromPairs(1, pairs), 69);
  auto* download = new HTTP_REQ_CONTEXT("http://host/y", 0, QuietCompletion, nullptr, nullptr, false);
  ASSERT_EQ(AsyncRequestHead, download) << "the newest record stands at the head";
  download->state = kAsyncInProgress;
  download->perFrame = [](HTTP_REQ_CONTEXT*) { ++frames; };
  HandleAsyncEvents();
  ASSERT_EQ(events.Events().size(), 3u);
  EXPECT_EQ(events.Events()[0].number, 62);
  EXPECT_EQ(events.Events()[1].number, 69);
  EXPECT_EQ(events.Events()[2].number, 62);
  EXPECT_EQ(frames, 2);
  download->state = kAsyncComplete;
  HandleAsyncEvents();
  EXPECT_EQ(AsyncRequestHead, nullptr);
}

TEST_F(AsyncRequestListTest, ABufferHandedOverWithAnEventLivesUntilTheEventHasRun) {
  AsyncRecorder events;
  static int32_t buffer;
  static bool seen;
  buffer = Buffer_Create(16, 0, 1);
  seen = false;
  Async_SetEventObserver([](int32_t number, int32_t map) {
    RecordEvent(number, map);
    seen = Buffer_Get(buffer) != nullptr;
  });
  const DSMapPair pairs[] = {{"buffer_id", double(buffer), nullptr}};
  CreateAsyncEventWithDSMapAndBuffer(DsMap_CreateFromPairs(1, pairs), buffer, 73);
  HandleAsyncEvents();
  EXPECT_TRUE(seen);
  EXPECT_EQ(Buffer_Get(buffer), nullptr);
  // A record that never runs frees its buffer with itself.
  const int32_t unread = Buffer_Create(16, 0, 1);
  CreateAsyncEventWithDSMapAndBuffer(DsMap_CreateFromPairs(1, pairs), unread, 73);
  Async_ClearRequests();
  EXPECT_EQ(Buffer_Get(unread), nullptr);
}

// Clearing the list (the end of a game) runs no event but each record's cleanup, and destroys the
// maps that would have been handed over: none is left for a later game to be given.
TEST_F(AsyncRequestListTest, ClearingTheListCleansUpEachRecordAndDestroysItsMap) {
  AsyncRecorder events;
  static int cleaned;
  cleaned = 0;
  const DSMapPair pairs[] = {{"group_id", 1, nullptr}};
  const int32_t map = DsMap_CreateFromPairs(1, pairs);
  CreateAsyncEventWithDSMap(map, 72);
  new HTTP_REQ_CONTEXT(
      nullptr, 0, nullptr, [](HTTP_REQ_CONTEXT*) { ++cleaned; }, nullptr, true);
  ASSERT_NE(DsMap_Get(map), nullptr);
  Async_ClearRequests();
  EXPECT_EQ(AsyncRequestHead, nullptr);
  EXPECT_EQ(cleaned, 1);
  EXPECT_EQ(DsMap_Get(map), nullptr);
  HandleAsyncEvents();
  EXPECT_TRUE(events.Events().empty());
}

}  // namespace
