// The debugger's requests and the runner's replies.
//
// Request: u32 0xBE11C0DE, u32 44, u32 total size (header included), u32 command, then the
// command's payload. Reply: u32 0xBE11C0DE, u32 total size, u32 command, then the body. Every
// count and position a request carries is bounded by the bytes it really holds; addresses are
// taken only when the runner sent them.
#pragma once
#include <cstdint>

#include "networking/Network_Stream.h"

class IBuffer;
class kxSocket;

// The frame of the debugger's packets: a request is {magic, 44, total size, command} (16 bytes),
// a reply {magic, total size, command} (12 bytes); the command's payload or the reply's body
// follows.
struct DebugPacketHeader {
  uint32_t magic = kDebugMagic;
  uint32_t headerWord = kDebugHeaderWord;  // requests only
  uint32_t size = 0;
  uint32_t command = 0;

  // The header of a request (16 bytes must be there).
  static DebugPacketHeader ReadRequest(const uint8_t* bytes) {
    return {Wire_U32(bytes), Wire_U32(bytes + 4), Wire_U32(bytes + 8), Wire_U32(bytes + 12)};
  }
  // A reply's three words at the buffer's position.
  void WriteReply(IBuffer* reply) const;
};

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
// Sends the bytes to the debugger client in one write (nothing without a client).
void Debug_Send(kxSocket* client, const uint8_t* bytes, int64_t size);
// The debugger server's request handler: the request's reply, if any, is sent to the client in
// one write.
void ProcessDebugPacket(kxSocket* client, IBuffer* reply, const uint8_t* bytes, int32_t length);
// The game-structure reply (command 2), written into the reply buffer from its position and sent
// to the client in one write (with a client): its size.
int64_t Debug_SendGameStructure(kxSocket* client, IBuffer* reply);
// Its sections, each at the buffer's position.
void Debug_WriteCodeSection(IBuffer* buffer);
void Debug_WriteObjectSection(IBuffer* buffer);
void Debug_WriteScriptSection(IBuffer* buffer);
void Debug_WriteNameSection(IBuffer* buffer);
void Debug_WriteRoomCodeSection(IBuffer* buffer);
void Debug_WriteTimelineSection(IBuffer* buffer);
