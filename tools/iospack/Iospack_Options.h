// The options chunk ("OPTN") in its two layouts.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Iospack_Writer.h"

namespace iospack {

struct Options {
  bool flagLayout = true;     // the flag-word layout (first word negative); else word per option
  int32_t layoutVersion = 2;  // flag-word layout only; the runner reads version 2
  bool fullScreen = false;
  bool newAudio = true;
  bool showCursor = true;
  uint32_t windowColour = 0xFFFFFF;
  bool setDisplayMode = false;
  bool errorsFatal = false;
  bool unsetVariableError = false;
  bool collisionTree = false;  // flag-word layout only
  bool flag[21] = {false, false, false, false, false, false, true,  true,  true,  true, true,
                   true,  false, true,  false, false, true,  false, false, false, false};
  int32_t integer[7] = {0, 100, 0, 0, 0, 0, 0};
  std::string text1;                                           // empty: none
  std::vector<std::pair<std::string, std::string>> constants;  // name, value
};

void WriteOptions(DataFile& file, const Options& options);

}  // namespace iospack
