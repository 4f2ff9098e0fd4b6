// Outside text through the text helpers: Base64 decoding with any size, "#" line breaks,
// trimming and file-name parts. Nothing may read or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/MemoryManager.h"
#include "support/Support_Base64.h"
#include "platform/Platform_Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the output size the decoder is given (callers' size and smaller).
  int choice = data[0];
  std::vector<char> text(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
  text.push_back('\0');
  size_t len = std::strlen(text.data());

  int full = int(3 * len / 4 + 4);
  int outSize = choice < 128 ? full : choice % 8;
  std::vector<uint8_t> out(size_t(outSize > 0 ? outSize : 1));
  Base64Decode(text.data(), outSize, out.data(), (choice & 1) != 0);

  std::vector<char> encoded(4 * len / 3 + 4);
  Base64Encode(text.data(), int(len), encoded.data());
  std::vector<uint8_t> back(len + 4);
  Base64Decode(encoded.data(), int(3 * std::strlen(encoded.data()) / 4 + 4), back.data(), false);
  if (std::memcmp(back.data(), text.data(), len) != 0) __builtin_trap();

  std::vector<char> hashes(text);
  int count = Text_ConvertHashNewlines(hashes.data());
  if (count < 0 || size_t(count) > len || std::strlen(hashes.data()) > len) __builtin_trap();

  char* holder = nullptr;
  Text_TrimInto(&holder, text.data());
  MemoryManager::Free(holder);
  MemoryManager::Free(Filename_Dir(text.data()));
  MemoryManager::Free(Filename_Name(text.data()));
  MemoryManager::Free(Filename_Ext(text.data()));
  return 0;
}
