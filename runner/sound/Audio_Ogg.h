// The memory reader through which the Ogg Vorbis decoder reads a sound held in memory.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>

struct AudioMemoryOgg {
  const uint8_t* data;
  uint32_t size;
  uint32_t pos;
};

// Read, seek, close and tell over an AudioMemoryOgg, for ov_open_callbacks.
ov_callbacks AudioOgg_MemoryCallbacks();

struct AudioAsset;
// Opens the decoder over a sound's Ogg data: the file of its resolved path for streamed sounds and
// streams, else its bytes in memory through the reader, which must live as long as the decoder.
// 0, kOggFileNotOpened when the file cannot be opened (or no path is resolved yet), or the
// decoder's error (OV_EREAD when there is nothing in memory to open).
constexpr int kOggFileNotOpened = 1;
int AudioOgg_Open(const AudioAsset* asset, OggVorbis_File* file, AudioMemoryOgg* memory);

// The decoding thread's messages, printed by the main thread's frame: "(n): " and the text, n
// naming the thread or the sync group. Both sides use it under the lock of its owner.
class AudioThreadText {
 public:
  // Adds a formatted line (at most 255 characters, the whole text at most 2047); thread side.
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Prints and empties the text; main thread.
  void Print(int32_t n);

 private:
  char text_[2048] = {};
  size_t length_ = 0;
};
