// The path table and the "PATH" chunk.
#include "path/Path_Main.h"

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "path/Path_Class.h"
#include "sprite/Sprite_ResourceTable.h"

namespace {

ResourceTable<CPath> g_paths;

}  // namespace

float Path_FollowLength(int32_t index) {
  const CPath* p = Path_Data(index);
  return p ? p->GetLength() : -1.0f;
}

void Path_FollowPosition(int32_t index, float t, float* x, float* y, float* speed) {
  if (const CPath* p = Path_Data(index)) {
    p->GetPosition(t, x, y, speed);
  } else {
    *x = *y = 0;
    *speed = 100;
  }
}

void Path_Init() { g_paths.Free(); }

void Path_FreeAll() { g_paths.Free(); }

bool Path_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  g_paths.Free();
  return g_paths.LoadSlots(r, n, [](CPath* p, ChunkReader& record, int32_t) {
    record.Skip(4);  // the name, read by the table
    return p->LoadFromChunk(record);
  });
}

int32_t Path_Count() { return g_paths.count; }

bool Path_Exists(int32_t index) { return g_paths.Data(index) != nullptr; }

CPath* Path_Data(int32_t index) { return g_paths.Data(index); }

const char* Path_GetName(int32_t index) {
  if (!Path_Exists(index)) return "<undefined>";
  return g_paths.names[index] ? g_paths.names[index] : "";
}

int32_t Path_Find(const char* name) { return g_paths.Find(name); }

int32_t Path_Add() { return g_paths.Append(new CPath(), "__newpath%d"); }

bool Path_Delete(int32_t index) { return g_paths.Delete(index); }

int32_t Path_Duplicate(int32_t index) {
  const CPath* source = Path_Data(index);
  if (!source) return -1;
  const int32_t copy = Path_Add();
  g_paths.items[copy]->Assign(source);
  return copy;
}

bool Path_Assign(int32_t target, int32_t source) {
  if (!Path_Exists(source) || target < 0 || target >= g_paths.count) return false;
  if (target == source) {
    Error_Report("ERROR: Can not assign a path to itself!", false);
    return false;
  }
  if (!g_paths.items[target]) g_paths.items[target] = new CPath();
  g_paths.items[target]->Assign(g_paths.items[source]);
  return true;
}

void Path_Draw(int32_t index, float x, float y, bool absolute) {
  if (const CPath* p = Path_Data(index)) p->Draw(x, y, absolute);
}
