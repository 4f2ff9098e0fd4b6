// Chunks of the script runtime's resources: scripts ("SCPT"), global initialisers ("GLOB") and
// timelines ("TMLN"), and the action list that events and timeline moments share.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Iospack_Writer.h"

namespace iospack {

struct Script {
  std::string name;
  int32_t codeIndex = -1;
};

struct Moment {
  int32_t time = 0;
  int32_t codeIndex = -1;  // -1: a moment without an event record
};

struct Timeline {
  std::string name;
  std::vector<Moment> moments;  // ascending by time
};

// A list chunk: entry i is resource index i; an empty optional leaves the slot empty (offset 0).
void WriteScripts(DataFile& file, const std::vector<std::optional<Script>>& scripts);
void WriteGlobalInitialisers(DataFile& file, const std::vector<int32_t>& codeIndices);
void WriteTimelines(DataFile& file, const std::vector<std::optional<Timeline>>& timelines);

// An action list with one action whose code index is given: u32 count, then the offsets of the
// action records; an action record holds its code index in the word at byte offset 32.
void WriteActionList(DataFile& file, Blob& blob, int32_t codeIndex);

}  // namespace iospack
