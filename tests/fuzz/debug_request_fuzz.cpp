// Fuzz target: the debugger's requests over arbitrary payloads, every command: counts and
// positions the payload cannot hold, addresses the runner never sent and cut-off values are
// answered without reading outside the request or naming memory the runner did not send.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "debug/Debug_Addresses.h"
#include "debug/Debug_Protocol.h"
#include "networking/Network_Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  // The first byte picks the command (1 to 19, restart excepted); the rest is the payload.
  uint32_t command = uint32_t(data[0] % 20);
  if (command == kDebugRestart) command = kDebugKeepAlive;
  std::vector<uint8_t> request(16 + size - 1);
  Wire_PutU32(request.data(), kDebugMagic);
  Wire_PutU32(request.data() + 4, kDebugHeaderWord);
  Wire_PutU32(request.data() + 8, uint32_t(request.size()));
  Wire_PutU32(request.data() + 12, command);
  std::copy(data + 1, data + size, request.begin() + 16);
  static Buffer_Standard reply(131072, buffer_grow, 1);
  const int64_t length = Debug_ProcessRequest(request.data(), int32_t(request.size()), &reply);
  if (length < 0 || length > reply.Size()) __builtin_trap();
  DebugAddresses_Clear();
  return 0;
}
