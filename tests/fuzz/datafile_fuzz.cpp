// libFuzzer target over the whole load of a game-data file: the first pass (Code_Load) and the
// chunk walk with every registered chunk reader, on a writable copy of the input.
#include <cstddef>
#include <cstdint>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "code/Code_Log.h"
#include "graphics/Graphics_TextureChunk.h"

namespace {

void Quiet(const char*) {}
void Nothing(RValue&, CInstance*, CInstance*, int32_t, RValue*) {}
// Touches the first and the last byte the texture maker is given: both must be inside the image.
int32_t FakeTexture(const uint8_t* data, uint32_t length, bool) {
  if (!data || length == 0) return 0;
  return int32_t(data[0] + data[length - 1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    Run_SetLogSink(Quiet);
    Texture_SetCreator(FakeTexture);
    Builtin_Register("alpha", Nothing, 0, 0);
    Builtin_Register("beta", Nothing, 1, 0);
    return true;
  }();
  (void)once;
  ErrorReportCapture capture;
  Error_SetCapture(&capture);
  if (Run_UseImage(data, size)) {
    const GameImage& image = Run_Image();
    Code_Load(image.data, image.length);
    Run_WalkChunks(image);
  }
  Run_ReleaseGameData();
  Error_SetCapture(nullptr);
  return 0;
}
