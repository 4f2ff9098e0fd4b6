// The achievement queue: achievement and score posts that a platform's achievement service has not
// accepted yet, kept across a lost connection and a restart. The frame pass hands the first record
// to the platform, waits for its verdict, drops the record on success and moves it behind the others
// on failure, then waits 600 frames. Every change is written to the cache file in the save area (the
// user's name followed by "achievementcache.dat"): the records from head to tail, each a u32 type
// (little-endian), the name with its terminating NUL and the 32-bit value.
//
// This platform has no achievement service, so the queue is never processed; its file is still read
// at start-up and written back at shutdown. The platform's threads may add records and report
// results: every operation takes the queue's lock itself.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class AchievementQueueState : int32_t { Idle = 0, Posting = 1, Succeeded = 2, Failed = 3, Waiting = 4 };

// The queue keeps at most this many records (2049: a record is added while the count is at most 2048).
constexpr int32_t kAchievementQueueLimit = 2049;
// The longest name a record takes; a post with a longer name is not queued.
constexpr int64_t kAchievementMaxName = 1024;
// The most the cache file holds: a full queue of records of the longest name. A larger file is not
// read (LoadSave_ReadBounded says so and keeps it aside).
constexpr int64_t kAchievementCacheMaxBytes = int64_t(kAchievementQueueLimit) * (kAchievementMaxName + 9);
// Frames between a failed post (or a record of an unknown type) and the next try.
constexpr int32_t kAchievementRetryFrames = 600;

// Empties the queue and resets its state (start-up).
void AchievementQueue_Reset();
// Queues a post (type 1 achievement, 2 and 3 score) with its 4-byte value, and saves the cache.
// Nothing happens when the queue is full or the name is longer than kAchievementMaxName.
void AchievementQueue_Add(uint32_t type, const char* name, const void* value);
// Reads the cache file into an empty queue, then adds the post.
void AchievementQueue_LoadAndAdd(uint32_t type, const char* name, const void* value);
void AchievementQueue_SetEnabled(bool enabled);
bool AchievementQueue_IsEnabled();
// The platform's verdict on the post it received: Succeeded or Failed.
void AchievementQueue_SetResult(AchievementQueueState state);
// One step of the queue; the frame pass runs it once per frame. Nothing while disabled or empty.
void AchievementQueue_Process();

// Writes the cache file from the queue: the records, or an empty file when the queue was emptied.
void AchievementCache_Save();
// Fills an empty queue from the cache file (the first 2049 records), then writes the file back once.
void AchievementCache_Load();
// The cache file's name ("playerachievementcache.dat").
std::string AchievementCache_FileName();

// What tests read: the records from head to tail, the state and the countdown.
struct AchievementRecordView {
  uint32_t type;
  std::string name;
  uint32_t value;
};
std::vector<AchievementRecordView> AchievementQueue_Records();
AchievementQueueState AchievementQueue_State();
int32_t AchievementQueue_Countdown();
// How many times the cache file has been written since the process started.
int32_t AchievementCache_WriteCount();
