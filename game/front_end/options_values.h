// The values the options screen offers, one table for the screen and for the save controller,
// which holds the options it loads to them.
#pragma once
#include <cstdint>

namespace options {

// The window sizes, all 16:9.
inline constexpr int32_t kResWidths[] = {320, 480, 640, 960, 1280, 1376, 1440, 1600, 1680, 1920, 2560};
inline constexpr int32_t kResHeights[] = {180, 270, 360, 540, 720, 774, 810, 900, 945, 1080, 1440};
inline constexpr int32_t kAaLevels[] = {0, 2, 4, 8};
// The stick dead zones run from 0 to kDeadzoneMax, the volumes from 0 to 1, the difficulty from 1
// to kDifficultyMax.
inline constexpr double kDeadzoneStep = 0.01, kDeadzoneMax = 0.5, kVolumeStep = 0.05;
inline constexpr int32_t kDifficultyMax = 3;

}  // namespace options
