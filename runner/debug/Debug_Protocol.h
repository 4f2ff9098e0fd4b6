// The debugger's requests and the runner's replies.
//
// Request: u32 0xBE11C0DE, u32 44, u32 total size (header included), u32 command, then the
// command's payload. Reply: u32 0xBE11C0DE, u32 total size, u32 command, then the body. Every
// count and position a request carries is bounded by the bytes it really holds; addresses are
// taken only when the runner sent them.
#pragma once
#include <cstdint>

class IBuffer;
class kxSocket;

enum DebugCommand : uint32_t {
  kDebugStatus = 1,
  kDebugGameStructure = 2,
  kDebugPause = 3,
  kDebugResume = 4,
  kDebugStep = 6,
  kDebugInstances = 7,
  kDebugObjects = 8,
  kDebugBreakpoints = 9,
  kDebugWatches = 10,
  kDebugState = 11,
  kDebugArrays = 12,
  kDebugDataStructures = 13,
  kDebugRestart = 14,
  kDebugKeepAlive = 15,
  kDebugBuffers = 16,
  kDebugSetElement = 17,
  kDebugPixels = 18,
  kDebugBatch = 19,
};

// Carries out one request and writes its reply, when it has one, into the reply buffer from its
// start: the reply's length (0: nothing to send).
int64_t Debug_ProcessRequest(const uint8_t* bytes, int32_t length, IBuffer* reply);
// The debugger server's request handler: the request's reply, if any, is sent to the client in
// one write.
void ProcessDebugPacket(kxSocket* client, IBuffer* reply, const uint8_t* bytes, int32_t length);
// The game-structure reply (command 2) into the buffer from its position.
void Debug_WriteGameStructure(IBuffer* buffer);
