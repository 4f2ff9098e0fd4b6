// Writes the path chunk.
#include "Iospack_Paths.h"

namespace iospack {

// Writes a table of record offsets, then the record of each filled slot, linked by labels.
void WritePaths(DataFile& file, const std::vector<std::optional<Path>>& paths) {
  Blob& b = file.AddChunk(chunk::kPaths);
  std::vector<Label> labels = file.NewLabels(paths.size());
  b.U32(uint32_t(paths.size()));
  for (size_t i = 0; i < paths.size(); ++i) b.Ref(paths[i] ? labels[i] : kNoLabel);
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!paths[i]) continue;
    const Path& p = *paths[i];
    b.Mark(labels[i]);
    b.Text(p.name);
    b.I32(p.kind);
    b.U32(p.closed ? 1 : 0);
    b.I32(p.precision);
    // An override changes this word alone: with 2 points and an override of 5, the count says 5
    // but 24 bytes of points follow.
    b.I32(p.pointCountOverride ? *p.pointCountOverride : int32_t(p.points.size()));
    for (const PathControlPoint& point : p.points) {
      b.F32(point.x);
      b.F32(point.y);
      b.F32(point.speed);
    }
  }
}

}  // namespace iospack
