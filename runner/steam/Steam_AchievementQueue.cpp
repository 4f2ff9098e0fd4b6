// The achievement queue and its cache file.
#include "steam/Steam_AchievementQueue.h"

#include <cstdio>
#include <cstring>

#include "buffer/Buffer_SaveArea.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Hooks.h"
#include "platform/Platform_Mutex.h"

namespace {

// One allocation per record: the record, then its name.
struct AchievementRecord {
  AchievementRecord* next;
  AchievementRecord* previous;
  uint32_t type;
  char* name;  // the text behind the record
  uint32_t value;
};

struct AchievementQueue {
  AchievementRecord* head = nullptr;
  AchievementRecord* tail = nullptr;
  int32_t count = 0;
  bool dirty = false;
  bool enabled = false;
  AchievementQueueState state = AchievementQueueState::Idle;
  AchievementRecord* current = nullptr;
  int32_t countdown = 0;
};
AchievementQueue g_queue;
int32_t g_writes = 0;

// The lock of the queue ("comsachievementcache"), made on first use so that a platform thread can
// never find it missing.
Mutex& QueueLock() {
  static Mutex lock("comsachievementcache");
  return lock;
}

AchievementRecord* MakeRecord(uint32_t type, const char* name, uint32_t value) {
  const size_t n = std::strlen(name);
  auto* r = static_cast<AchievementRecord*>(MEM_ALLOC(uint32_t(sizeof(AchievementRecord) + n + 1), true));
  if (!r) return nullptr;
  r->type = type;
  r->name = reinterpret_cast<char*>(r + 1);
  std::memcpy(r->name, name, n + 1);
  r->value = value;
  return r;
}

void AchievementQueue_Append(AchievementRecord* r) {
  r->next = nullptr;
  r->previous = g_queue.tail;
  if (g_queue.tail)
    g_queue.tail->next = r;
  else
    g_queue.head = r;
  g_queue.tail = r;
  ++g_queue.count;
  g_queue.dirty = true;
}

void AchievementQueue_Unlink(AchievementRecord* r) {
  if (r->previous)
    r->previous->next = r->next;
  else
    g_queue.head = r->next;
  if (r->next)
    r->next->previous = r->previous;
  else
    g_queue.tail = r->previous;
  r->next = r->previous = nullptr;
  --g_queue.count;
  g_queue.dirty = true;
}

void AchievementQueue_Remove(AchievementRecord* r) {
  AchievementQueue_Unlink(r);
  if (g_queue.current == r) g_queue.current = nullptr;
  MEM_FREE(r);
  AchievementCache_Save();
}

void PutLE32(uint8_t* at, uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = uint8_t(v >> (8 * k));
}

uint32_t GetLE32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

uint32_t ValueBits(const void* value) {
  uint32_t bits = 0;
  if (value) std::memcpy(&bits, value, 4);
  return bits;
}

// Reads the file into the queue without saving; answers whether a record was read.
bool LoadRecords() {
  const std::string file = AchievementCache_FileName();
  int32_t length = 0;
  uint8_t* data = LoadSave_ReadBounded(file.c_str(), &length, kAchievementCacheMaxBytes, true);
  if (!data) return false;
  bool any = false;
  int64_t at = 0;
  while (at < length) {
    if (length - at < 4) break;
    const uint32_t type = GetLE32(data + at);
    const uint8_t* name = data + at + 4;
    const void* end = std::memchr(name, 0, size_t(length - at - 4));
    if (!end) break;
    const int64_t n = static_cast<const uint8_t*>(end) - name;
    if (length - at - 4 - n - 1 < 4) break;
    const uint32_t value = GetLE32(name + n + 1);
    at += n + 9;
    if (g_queue.count >= kAchievementQueueLimit) continue;
    if (AchievementRecord* r = MakeRecord(type, reinterpret_cast<const char*>(name), value)) {
      AchievementQueue_Append(r);
      any = true;
    }
  }
  MEM_FREE(data);
  return any;
}

}  // namespace

std::string AchievementCache_FileName() {
  char name[256];
  std::snprintf(name, sizeof name, "%s%s", Platform_GetUserName(), "achievementcache.dat");
  return name;
}

void AchievementQueue_Reset() {
  MutexLock hold(QueueLock());
  for (AchievementRecord* r = g_queue.head; r;) {
    AchievementRecord* next = r->next;
    MEM_FREE(r);
    r = next;
  }
  const bool enabled = g_queue.enabled;
  g_queue = AchievementQueue{};
  g_queue.enabled = enabled;
}

void AchievementQueue_Add(uint32_t type, const char* name, const void* value) {
  // (A name of any length would let the cache grow past what its read takes.)
  if (!name || int64_t(std::strlen(name)) > kAchievementMaxName) return;
  MutexLock hold(QueueLock());
  if (g_queue.count >= kAchievementQueueLimit) return;
  AchievementRecord* r = MakeRecord(type, name, ValueBits(value));
  if (!r) return;
  AchievementQueue_Append(r);
  AchievementCache_Save();
}

void AchievementQueue_LoadAndAdd(uint32_t type, const char* name, const void* value) {
  MutexLock hold(QueueLock());
  AchievementCache_Load();
  AchievementQueue_Add(type, name, value);
}

void AchievementQueue_SetEnabled(bool enabled) {
  MutexLock hold(QueueLock());
  g_queue.enabled = enabled;
}

bool AchievementQueue_IsEnabled() {
  MutexLock hold(QueueLock());
  return g_queue.enabled;
}

void AchievementQueue_SetResult(AchievementQueueState state) {
  MutexLock hold(QueueLock());
  g_queue.state = state;
}

void AchievementQueue_Process() {
  MutexLock hold(QueueLock());
  if (!g_queue.enabled || g_queue.count <= 0) return;
  switch (g_queue.state) {
    case AchievementQueueState::Idle: {
      AchievementRecord* r = g_queue.head;
      g_queue.current = r;
      g_queue.state = AchievementQueueState::Posting;
      if (r->type == 2 || r->type == 3) {
        float score;
        std::memcpy(&score, &r->value, 4);
        Platform_PostQueuedScore(int32_t(r->type), r->name, score);
      } else if (r->type == 1) {
        Platform_PostQueuedAchievement(1, r->name, int32_t(r->value));
      } else {
        AchievementQueue_Remove(r);
        g_queue.countdown = kAchievementRetryFrames;
        g_queue.state = AchievementQueueState::Waiting;
      }
      break;
    }
    case AchievementQueueState::Posting:
      break;
    case AchievementQueueState::Succeeded:
      if (g_queue.current) AchievementQueue_Remove(g_queue.current);
      g_queue.state = AchievementQueueState::Idle;
      break;
    case AchievementQueueState::Failed:
      g_queue.countdown = kAchievementRetryFrames;
      g_queue.state = AchievementQueueState::Waiting;
      if (AchievementRecord* r = g_queue.current) {
        AchievementQueue_Unlink(r);
        AchievementQueue_Append(r);
        AchievementCache_Save();
      }
      g_queue.current = nullptr;
      break;
    case AchievementQueueState::Waiting:
      if (g_queue.countdown > 0)
        --g_queue.countdown;
      else
        g_queue.state = AchievementQueueState::Idle;
      break;
  }
}

void AchievementCache_Save() {
  MutexLock hold(QueueLock());
  // Without a user name there is no file: the queue works in memory only.
  if (!*Platform_GetUserName()) {
    g_queue.dirty = false;
    return;
  }
  int64_t total = 0;
  for (const AchievementRecord* r = g_queue.head; r; r = r->next) total += int64_t(std::strlen(r->name)) + 9;
  const std::string file = AchievementCache_FileName();
  if (total > 0) {
    std::vector<uint8_t> bytes(static_cast<size_t>(total));
    uint8_t* at = bytes.data();
    for (const AchievementRecord* r = g_queue.head; r; r = r->next) {
      const size_t n = std::strlen(r->name);
      PutLE32(at, r->type);
      std::memcpy(at + 4, r->name, n + 1);
      PutLE32(at + 4 + n + 1, r->value);
      at += n + 9;
    }
    LoadSave_WriteFile(file.c_str(), bytes.data(), total);
    ++g_writes;
  } else if (LoadSave_SaveFileExists(file.c_str())) {
    // An emptied queue empties its file, so that records already posted are not queued again.
    LoadSave_WriteFile(file.c_str(), "", 0);
    ++g_writes;
  }
  g_queue.dirty = false;
}

void AchievementCache_Load() {
  MutexLock hold(QueueLock());
  if (g_queue.count > 0 || !*Platform_GetUserName()) return;
  // Written back once, after the whole read: a write after each record read would leave the file
  // holding only the records read so far until the read ends (and cost a synced write a record).
  if (LoadRecords()) AchievementCache_Save();
}

std::vector<AchievementRecordView> AchievementQueue_Records() {
  MutexLock hold(QueueLock());
  std::vector<AchievementRecordView> out;
  for (const AchievementRecord* r = g_queue.head; r; r = r->next) out.push_back({r->type, r->name, r->value});
  return out;
}

AchievementQueueState AchievementQueue_State() {
  MutexLock hold(QueueLock());
  return g_queue.state;
}

int32_t AchievementQueue_Countdown() {
  MutexLock hold(QueueLock());
  return g_queue.countdown;
}

int32_t AchievementCache_WriteCount() {
  MutexLock hold(QueueLock());
  return g_writes;
}
