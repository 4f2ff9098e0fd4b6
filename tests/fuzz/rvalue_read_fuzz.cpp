// Reads the saved form of a value from arbitrary bytes, writes it back and reads it again.
#include <cstddef>
#include <cstdint>

#include "base/RValue.h"
#include "buffer/Buffer_IBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Buffer_Standard in(int32_t(size), buffer_fixed, 1);
  in.WriteBytes(data, 1, int64_t(size));
  in.Seek(0, 0);
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = KIND_UNDEFINED;
  bool ok = RValue_ReadFromBuffer(&v, &in);
  if (ok) {
    Buffer_Standard out(16, buffer_grow, 1);
    RValue_WriteToBuffer(&v, &out);
    out.Seek(0, 0);
    RValue again;
    again.v64 = 0;
    again.flags = 0;
    again.kind = KIND_UNDEFINED;
    if (!RValue_ReadFromBuffer(&again, &out)) __builtin_trap();
    RValue_Release(&again);
  }
  RValue_Release(&v);
  return 0;
}
