// Writes the script, global-initialiser and timeline chunks.
#include "Iospack_Resources.h"

namespace iospack {

// Writes chunks that tie resources to code entries by index. Scripts and timelines use an offset
// table whose empty slots keep their place, so resource indices do not shift, while global
// initialisers are a plain counted array. Timeline moments with code end in the one-action list
// written here, which the object chunk uses as well.
void WriteActionList(DataFile& file, Blob& b, int32_t codeIndex) {
  Label action = file.NewLabel();
  b.U32(1);
  b.Ref(action);
  b.Mark(action);
  // The action record: only the code index at byte offset 32 is read.
  b.Zeros(32);
  // The index sits between 32 and 4 zero bytes, making the record 40 bytes long.
  b.I32(codeIndex);
  b.Zeros(4);
}

void WriteScripts(DataFile& file, const std::vector<std::optional<Script>>& scripts) {
  Blob& b = file.AddChunk(chunk::kScripts);
  std::vector<Label> labels = file.NewLabels(scripts.size());
  b.U32(uint32_t(scripts.size()));
  for (size_t i = 0; i < scripts.size(); ++i) b.Ref(scripts[i] ? labels[i] : kNoLabel);
  for (size_t i = 0; i < scripts.size(); ++i) {
    if (!scripts[i]) continue;
    b.Mark(labels[i]);
    b.Text(scripts[i]->name);
    b.I32(scripts[i]->codeIndex);
  }
}

void WriteGlobalInitialisers(DataFile& file, const std::vector<int32_t>& codeIndices) {
  Blob& b = file.AddChunk(chunk::kGlobalInits);
  b.U32(uint32_t(codeIndices.size()));
  for (int32_t c : codeIndices) b.I32(c);
}

void WriteTimelines(DataFile& file, const std::vector<std::optional<Timeline>>& timelines) {
  Blob& b = file.AddChunk(chunk::kTimelines);
  std::vector<Label> labels = file.NewLabels(timelines.size());
  b.U32(uint32_t(timelines.size()));
  for (size_t i = 0; i < timelines.size(); ++i) b.Ref(timelines[i] ? labels[i] : kNoLabel);
  for (size_t i = 0; i < timelines.size(); ++i) {
    if (!timelines[i]) continue;
    const Timeline& t = *timelines[i];
    b.Mark(labels[i]);
    b.Text(t.name);
    b.U32(uint32_t(t.moments.size()));
    // The time/offset pairs must stay contiguous, so the event records wait for a second loop. A
    // moment with a negative code index gets kNoLabel in its pair, and its label is never marked.
    std::vector<Label> events = file.NewLabels(t.moments.size());
    for (size_t m = 0; m < t.moments.size(); ++m) {
      b.I32(t.moments[m].time);
      b.Ref(t.moments[m].codeIndex >= 0 ? events[m] : kNoLabel);
    }
    for (size_t m = 0; m < t.moments.size(); ++m) {
      if (t.moments[m].codeIndex < 0) continue;
      b.Mark(events[m]);
      WriteActionList(file, b, t.moments[m].codeIndex);
    }
  }
}

}  // namespace iospack
