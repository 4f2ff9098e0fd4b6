// Fuzz target: "hiscore.dat" images of any shape. Reading stays inside the image; a file that is
// used writes back to an image that reads the same table again (an entry without a name is
// written with score 0).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "run/Run_HighScore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HighScore_Clear();
  if (!HighScore_LoadBytes(data, size)) return 0;
  const std::string image = HighScore_Bytes();
  std::string names[kHighScorePlaces];
  int32_t scores[kHighScorePlaces];
  for (int32_t r = 1; r <= kHighScorePlaces; ++r) {
    names[r - 1] = HighScore_Name(r);
    scores[r - 1] = HighScore_Value(r);
  }
  HighScore_Clear();
  if (!HighScore_LoadBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size())) __builtin_trap();
  for (int32_t r = 1; r <= kHighScorePlaces; ++r)
    if (names[r - 1] != HighScore_Name(r) || (!names[r - 1].empty() && scores[r - 1] != HighScore_Value(r)))
      __builtin_trap();
  return 0;
}
