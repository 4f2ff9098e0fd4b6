// The debug side file: read whole, its chunks walked, three record lists kept.
#include "run/Run_DebugFile.h"

#include <vector>

#include "bytes/Bytes_ChunkFormat.h"
#include "platform/MemoryManager.h"
#include "run/Run_Form.h"
#include "code/Code_Log.h"

DebugFileState g_DebugFile;

namespace {
GameImage g_debugImage;
}

void Run_ReleaseDebugFile() {
  MEM_FREE(g_debugImage.data);
  g_debugImage = GameImage{};
  g_DebugFile = DebugFileState{};
}

void Run_LoadDebugFile(const char* name) {
  Run_ReleaseDebugFile();
  if (!Run_ReadFile(name, &g_debugImage)) return;  // absent, or not a readable file
  // The first four bytes are not tested; the size field must match.
  std::vector<ChunkLocation> chunks;
  if (!Run_ScanFrame(g_debugImage, &chunks)) return;
  for (const ChunkLocation& c : chunks) {
    Run_Log("Process Chunk: %s   %d\n", Run_TagText(c.tag).c_str(), int(c.size));
    if (c.size < 4) continue;
    DebugRecords* kept = nullptr;
    if (c.tag == ChunkTag(chunk::kDebugInfo))
      kept = &g_DebugFile.debugInfo;
    else if (c.tag == ChunkTag(chunk::kInstanceNames))
      kept = &g_DebugFile.Debug_InstanceCodeNames;
    else if (c.tag == ChunkTag(chunk::kDebugScripts))
      kept = &g_DebugFile.scripts;
    if (!kept) continue;
    bool ok = true;
    kept->count = g_debugImage.U32(c.data, &ok);
    kept->records = g_debugImage.data + c.data + 4;
    kept->bytes = c.size - 4;
  }
}
