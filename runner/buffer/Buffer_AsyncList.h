// The asynchronous request list: every result that reaches the scripts later than the call that
// asked for it (HTTP transfers, asynchronous buffer saves and loads, dialogs, ready-made results of
// the audio, gamepad and platform services) is one record in one global list, which the
// asynchronous event pass (run/Run_Async.h) walks once per frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HTTP_REQ_CONTEXT;
class LoadSaveWriter;
using AsyncCompletionFn = int32_t (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex);
using AsyncRecordFn = void (*)(HTTP_REQ_CONTEXT* record);

enum : int32_t { kAsyncQueued = 1, kAsyncInProgress = 3, kAsyncComplete = 7 };

// The Other event sub-numbers of the asynchronous results. The pass performs 60..75; the socket
// code performs ev_async_networking itself.
enum : int32_t {
  ev_async_image_loaded = 60,
  ev_async_sound_loaded = 61,
  ev_async_http = 62,
  ev_async_dialog = 63,
  ev_async_cloud = 67,
  ev_async_networking = 68,
  ev_async_steam = 69,
  ev_async_social = 70,
  ev_async_push = 71,
  ev_async_save_load = 72,
  ev_async_audio_recording = 73,
  ev_async_audio_playback = 74,
  ev_async_system = 75
};

struct HTTP_REQ_CONTEXT {
  // An unlinked record: id from the counter, status 200, a new empty header map, no data.
  HTTP_REQ_CONTEXT();
  // A record linked into the list: at the tail when append is set and the list is not empty,
  // else at the head. A capacity above 0 reserves that many bytes for the received data.
  HTTP_REQ_CONTEXT(const char* url, int32_t capacity, AsyncCompletionFn completion, AsyncRecordFn cleanup,
                   void* userData, bool append);
  // Frees the data and destroys the header map.
  virtual ~HTTP_REQ_CONTEXT();
  HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
  HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

  HTTP_REQ_CONTEXT* next = nullptr;
  bool active = true;
  int32_t state = kAsyncQueued;
  AsyncCompletionFn completion = nullptr;
  AsyncRecordFn cleanup = nullptr;
  AsyncRecordFn perFrame = nullptr;
  void* userData = nullptr;
  std::string url;
  int32_t id = 0;
  int32_t httpStatus = 200;
  int32_t headerMap = -1;
  // The received bytes; they grow as they arrive (unless a file takes them).
  std::vector<uint8_t> data;
  // Owned, when set: the received bytes go to this file instead of `data`.
  LoadSaveWriter* file = nullptr;
  int32_t received = 0;
  int32_t expectedLength = -1;
  // Set when the transfer ended in a failure (no connection, time-out, cut short).
  bool failed = false;
  // The last pass that found the record in the list when it began: only such a pass delivers it,
  // so a record made by what a pass runs waits for the next pass.
  uint64_t deliverPass = 0;
};

// The head of the request list; records are deleted by the pass after their completion.
extern HTTP_REQ_CONTEXT* const& AsyncRequestHead;
// Puts a record at the head of the list.
void Async_PushFront(HTTP_REQ_CONTEXT* record);
// Takes a record out of the list; previous is the record before it (null at the head).
void Async_Unlink(HTTP_REQ_CONTEXT* previous, HTTP_REQ_CONTEXT* record);
// The id the next record will get (ids count from 0 across every kind of record).
int32_t Async_NextRequestId();
// Takes the id of a request that is not a record of the list (a platform request answered
// through its own service): the same counter.
int32_t Async_TakeRequestId();
// Raised once at the start of every asynchronous event pass, by Async_NextPass (which answers the
// raised count).
extern const uint64_t& Async_PassCount;
uint64_t Async_NextPass();

// Queues an already completed record at the tail of the list whose completion hands the map to
// the Other event of that number (as async_load) in the next pass; the map is destroyed after the
// event. Returns the record's id.
int32_t CreateAsyncEventWithDSMap(int32_t map, int32_t eventNumber);
// The same with an engine buffer handed over as well: it is freed after the event (or with the
// record when the event never runs).
int32_t CreateAsyncEventWithDSMapAndBuffer(int32_t map, int32_t buffer, int32_t eventNumber);

// Unlinks and deletes every record without running them, each with its cleanup and the map it
// holds (end of the game, tests).
void Async_ClearRequests();
// The request ids count from 0 again (a new game in the same process, once the list is cleared).
void Async_ResetRequestIds();
