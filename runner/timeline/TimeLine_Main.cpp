// The timeline table and the "TMLN" chunk.
#include "timeline/TimeLine_Main.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "code/Code_Error.h"
#include "base/RValue.h"
#include "platform/MemoryManager.h"
#include "bytes/Bytes_Reader.h"
#include "timeline/TimeLine_Class.h"

namespace {

struct TimeLineSlot {
  CTimeLine* timeline;  // null for an empty slot
  const char* name;     // inside the image, or an owned copy for timelines made at run time
  bool ownsName;
};

std::vector<TimeLineSlot> g_slots;

void DestroySlot(TimeLineSlot& slot) {
  delete slot.timeline;
  if (slot.ownsName) MEM_FREE(const_cast<char*>(slot.name));
  slot = TimeLineSlot{nullptr, nullptr, false};
}

void ClearTable() {
  for (TimeLineSlot& slot : g_slots) DestroySlot(slot);
  g_slots.clear();
  g_slots.shrink_to_fit();
}

}  // namespace

void TimeLine_Init() { ClearTable(); }
void TimeLine_Free() { ClearTable(); }

bool TimeLine_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader chunk(image, data, size);
  uint32_t count = chunk.Count(4);
  if (!chunk.Ok()) return false;

  // Read every record before the table changes, so a damaged chunk leaves it as it was.
  std::vector<TimeLineSlot> loaded;
  loaded.reserve(count);
  bool ok = true;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = chunk.U32();
    TimeLineSlot slot{nullptr, nullptr, false};
    if (offset != 0) {
      slot.timeline = new CTimeLine();
      ok = slot.timeline->LoadFromChunk(image, offset, &slot.name);
    }
    loaded.push_back(slot);
    if (!ok) break;
  }
  if (!ok || !chunk.Ok()) {
    for (TimeLineSlot& slot : loaded) DestroySlot(slot);
    return false;
  }
  ClearTable();
  g_slots = std::move(loaded);
  return true;
}

bool TimeLine_Prepare() {
  for (size_t i = 0; i < g_slots.size(); ++i) {
    if (!g_slots[i].timeline) continue;
    g_EventContext.object = static_cast<int32_t>(i);
    g_EventContext.type = EVENT_TYPE_TIMELINE;
    if (!g_slots[i].timeline->Compile()) return false;
  }
  return true;
}

int32_t TimeLine_Count() { return static_cast<int32_t>(g_slots.size()); }

CTimeLine* TimeLine_Data(int32_t index) {
  if (index < 0 || index >= TimeLine_Count()) return nullptr;
  return g_slots[static_cast<size_t>(index)].timeline;
}

bool TimeLine_Exists(int32_t index) { return TimeLine_Data(index) != nullptr; }

const char* TimeLine_GetName(int32_t index) {
  if (!TimeLine_Data(index)) return "<undefined>";
  const char* name = g_slots[static_cast<size_t>(index)].name;
  return name ? name : "<undefined>";
}

int32_t TimeLine_Find(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < g_slots.size(); ++i) {
    const TimeLineSlot& slot = g_slots[i];
    if (slot.timeline && slot.name && std::strcmp(slot.name, name) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TimeLine_Add() {
  int32_t index = TimeLine_Count();
  char name[32];
  std::snprintf(name, sizeof name, "__newtimeline%d", index);
  g_slots.push_back(TimeLineSlot{new CTimeLine(), String_Dup(name), true});
  return index;
}

bool TimeLine_Delete(int32_t index) {
  if (!TimeLine_Data(index)) return false;
  DestroySlot(g_slots[static_cast<size_t>(index)]);
  return true;
}
