// The path chunk ("PATH"): u32 count, one record offset per slot (0: an empty slot); a record is
// the name offset, kind, closed flag, precision, point count and the points (x, y, speed floats).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Iospack_Writer.h"

namespace iospack {

struct PathControlPoint {
  float x = 0, y = 0, speed = 100;
};

struct Path {
  std::string name;
  int32_t kind = 0;  // 1: smooth curve
  bool closed = false;
  int32_t precision = 4;
  std::vector<PathControlPoint> points;
  // Written in place of the real point count when set (damaged-file fixtures).
  std::optional<int32_t> pointCountOverride;
};

void WritePaths(DataFile& file, const std::vector<std::optional<Path>>& paths);

}  // namespace iospack
