// The timeline table and the "TMLN" chunk.
#include "timeline/TimeLine_Main.h"

#include "code/Code_Error.h"
#include "base/RValue.h"
#include "bytes/Bytes_Reader.h"
#include "support/Support_ResourceTable.h"
#include "timeline/TimeLine_Class.h"

namespace {

// Holds the process-wide table of timelines and builds loading, preparing, lookup, adding and
// deleting on it. Loading fills a local table and swaps it in on success; preparing then walks the
// slots and compiles each timeline's events. The table is made with new and bound to a reference,
// so no destructor runs for it at exit, and TimeLine_Init and TimeLine_Free empty it instead.
ResourceTable<CTimeLine>& g_timelines = *new ResourceTable<CTimeLine>();

}  // namespace

void TimeLine_Init() { g_timelines.Clear(); }
void TimeLine_Free() { g_timelines.Clear(); }

bool TimeLine_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader chunk(image, data, size);
  uint32_t count = chunk.Count(4);
  if (!chunk.Ok()) return false;

  // Read every record before the table changes, so a damaged chunk leaves it as it was.
  ResourceTable<CTimeLine> loaded;
  if (!loaded.LoadSlots(chunk, count, [&image](CTimeLine& timeline, uint32_t offset, int32_t, const char** name) {
        return timeline.LoadFromChunk(image, offset, name);
      }))
    return false;
  g_timelines.Swap(loaded);
  return true;
}

bool TimeLine_Prepare() {
  for (auto slot : g_timelines) {
    // The index has to be set before Compile, which replaces the event number with each moment's
    // time.
    Code_SetEvent(slot.index, EVENT_TYPE_TIMELINE, g_EventContext.number);
    if (!slot.item->Compile()) return false;
  }
  return true;
}

int32_t TimeLine_Count() { return g_timelines.Count(); }

CTimeLine* TimeLine_Data(int32_t index) { return g_timelines.Get(index); }

bool TimeLine_Exists(int32_t index) { return g_timelines.Exists(index); }

const char* TimeLine_GetName(int32_t index) { return g_timelines.Name(index); }

int32_t TimeLine_Find(const char* name) { return g_timelines.Find(name); }

int32_t TimeLine_Add() { return g_timelines.AddNumbered(new CTimeLine(), "__newtimeline%d"); }

bool TimeLine_Delete(int32_t index) { return g_timelines.Delete(index); }
