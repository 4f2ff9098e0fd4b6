// The memory reader through which the Ogg Vorbis decoder reads a sound held in memory.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>

struct AudioMemoryOgg {
  const uint8_t* data;
  uint32_t size;
  uint32_t pos;
};

// Read, seek, close and tell over an AudioMemoryOgg, for ov_open_callbacks.
ov_callbacks AudioOgg_MemoryCallbacks();
