// Writes the debug side file.
#include "Iospack_DebugFile.h"

#include "Iospack_Game.h"
#include "Iospack_Writer.h"

namespace iospack {

std::vector<uint8_t> BuildDebugFile(const DebugFile& d) {
  DataFile file;
  // Puts the count in front of records that are already serialised; the bytes go in unchanged, so
  // the count must agree with them.
  auto chunk = [&](const char* tag, uint32_t count, const std::vector<uint8_t>& records) {
    Blob& b = file.AddChunk(tag);
    b.U32(count);
    b.Raw(records.data(), records.size());
  };
  chunk(chunk::kDebugInfo, d.debugInfoCount, d.debugInfo);
  chunk(chunk::kInstanceNames, d.instanceNameCount, d.instanceNames);
  chunk(chunk::kDebugScripts, d.scriptCount, d.scripts);
  return file.Build();
}

void AddInstanceCodeName(DebugFile& debug, const std::string& name) {
  ByteWriter w;
  // Unlike the source length in AddCodeDebugInfo, this length includes the terminator. "abc"
  // stores 4 and takes 8 bytes in all; "abcd" stores 5 and takes 12.
  w.U32(uint32_t(name.size() + 1));
  w.Raw(name.data(), name.size());
  do w.U8(0);
  while (w.Size() % 4 != 0);
  const std::vector<uint8_t>& entry = w.Bytes();
  debug.instanceNames.insert(debug.instanceNames.end(), entry.begin(), entry.end());
  ++debug.instanceNameCount;
}

void AddInstanceCodeNames(DebugFile& debug, const Game& game) {
  const std::vector<CodeEntry>& entries = game.code.entries;
  for (const std::optional<Room>& room : game.rooms) {
    if (!room) continue;
    for (const RoomInstance& instance : room->instances) {
      // The sign is tested before the cast, which would turn -1 into a huge index. Instances that
      // share creation code each add the name again.
      if (instance.id < 0 || instance.creationCode < 0 || size_t(instance.creationCode) >= entries.size()) continue;
      AddInstanceCodeName(debug, entries[size_t(instance.creationCode)].name);
    }
  }
}

DebugFile GameDebugFile(const Game& game) {
  DebugFile debug;
  AddInstanceCodeNames(debug, game);
  // One entry with words is enough: AddCodeDebugInfo covers the whole code table itself, so the
  // loop stops after the first.
  for (const CodeEntry& e : game.code.entries)
    if (!e.words.empty()) {
      AddCodeDebugInfo(debug, game.code);
      break;
    }
  return debug;
}

}  // namespace iospack
