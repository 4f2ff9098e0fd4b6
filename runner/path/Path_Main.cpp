// The path table and the "PATH" chunk.
#include "path/Path_Main.h"

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "path/Path_Class.h"
#include "support/Support_ResourceTable.h"

namespace {

// Holds the paths in one table that the functions here reach by index. The chunk loader fills it,
// Path_Add appends to it, and the functions that follow or draw a path fetch it through Path_Data
// and cope with a null answer. The table is made with new, so no destructor runs for it at program
// exit; Path_Init and Path_FreeAll empty it instead.
ResourceTable<CPath>& g_paths = *new ResourceTable<CPath>();

}  // namespace

float Path_FollowLength(int32_t index) {
  const CPath* p = Path_Data(index);
  return p ? p->GetLength() : -1.0f;
}

void Path_FollowPosition(int32_t index, float t, float* x, float* y, float* speed) {
  if (const CPath* p = Path_Data(index)) {
    // A missing path gives the same answer as an empty one, so a caller that must tell them apart
    // looks for the negative length of Path_FollowLength.
    p->GetPosition(t, x, y, speed);
  } else {
    *x = *y = 0;
    *speed = 100;
  }
}

void Path_Init() { g_paths.Clear(); }

void Path_FreeAll() { g_paths.Clear(); }

bool Path_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  return g_paths.LoadNamedRecords(r, n, [](CPath& p, ChunkReader& record, int32_t) {
    record.Skip(4);  // the name, read by the table
    return p.LoadFromChunk(record);
  });
}

int32_t Path_Count() { return g_paths.Count(); }

bool Path_Exists(int32_t index) { return g_paths.Exists(index); }

CPath* Path_Data(int32_t index) { return g_paths.Get(index); }

const char* Path_GetName(int32_t index) {
  if (!Path_Exists(index)) return "<undefined>";
  const char* name = g_paths.NameText(index);
  return name ? name : "";
}

int32_t Path_Find(const char* name) { return g_paths.Find(name); }

int32_t Path_Add() { return g_paths.AddNumbered(new CPath(), "__newpath%d"); }

bool Path_Delete(int32_t index) { return g_paths.Delete(index); }

int32_t Path_Duplicate(int32_t index) {
  const CPath* source = Path_Data(index);
  if (!source) return -1;
  const int32_t copy = Path_Add();
  g_paths.Get(copy)->Assign(source);
  return copy;
}

bool Path_Assign(int32_t target, int32_t source) {
  // The source must hold a path, while the target need only be a slot of the table. This test
  // comes first, so assigning an empty slot to itself fails without the error report.
  if (!Path_Exists(source) || !g_paths.InRange(target)) return false;
  if (target == source) {
    Error_Report("ERROR: Can not assign a path to itself!", false);
    return false;
  }
  g_paths.GetOrCreate(target)->Assign(g_paths.Get(source));
  return true;
}

void Path_Draw(int32_t index, float x, float y, bool absolute) {
  if (const CPath* p = Path_Data(index)) p->Draw(x, y, absolute);
}
