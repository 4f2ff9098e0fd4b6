// Reliable UDP: the datagrams that network_send_udp sends through a reliable socket carry a CRC
// and a sequence number, receivers acknowledge what they got, and unacknowledged packets are sent
// again; acknowledgements are packets of their own, kept, resent and acknowledged like data. Received datagrams of a
// reliable socket pass through here before they are posted: damaged packets, acknowledgements and duplicates are
// consumed. Timers run once a frame from the network poll. Main thread only.
//
// Datagram: u32 CRC-32 of every byte after it, u8 type (0 unreliable, 1 reliable data,
// 2 acknowledgement), three zero bytes, then for types 1 and 2 the u32 sequence number; the
// payload follows at 12 (types 1, 2) or 8 (type 0). An acknowledgement's payload lists the
// sequence numbers it acknowledges.
#pragma once
#include <cstdint>
#include <string>

// The header in front of a reliable datagram's payload.
struct RelyPacketHeader {
  enum : uint8_t { kUnreliable = 0, kData = 1, kAck = 2 };
  static constexpr int32_t kShortSize = 8;  // type 0: CRC and type only
  static constexpr int32_t kSize = 12;      // types 1 and 2: with the sequence number
  uint32_t crc = 0;
  uint8_t type = kUnreliable;
  uint32_t sequence = 0;

  // The header of a datagram of `length` bytes (at least kShortSize); the sequence number only
  // when the datagram holds one.
  static RelyPacketHeader Read(const uint8_t* datagram, int32_t length);
  // Writes the CRC word, the type with its three zero bytes and, for types 1 and 2, the number.
  void Write(uint8_t* datagram) const;
};

// One sender a reliable socket received from: a ring of the last 255 numbers it sent (data and
// acknowledgements alike; the duplicate test compares with all of them), of which those from the
// acknowledged index up to the write index (modulo 255) await acknowledgement.
struct RelyPeer {
  static constexpr int32_t kRingSize = 255;
  std::string address;
  int32_t port = 0;
  int32_t slot = -1;
  uint32_t ring[kRingSize] = {};
  uint8_t acknowledged = 0;
  uint8_t write = 0;
  int64_t lastAck = 0;
  // How many numbers await acknowledgement.
  int32_t Awaiting() const { return (int32_t(write) - int32_t(acknowledged) + kRingSize) % kRingSize; }
};

// The payload of a received datagram that is to be posted (it points into the datagram).
struct RelyPayload {
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
};

// Sends the bytes as a reliable packet from the slot's socket to the host and port and keeps it
// until it is acknowledged: the payload bytes sent, or a negative code (-4: none of the payload went).
int64_t Rely_Send(int32_t slotId, const char* host, int32_t port, const uint8_t* bytes, int32_t size);
// Filters one received datagram: true with the payload to post, false when it was consumed.
bool Rely_Receive(int32_t slotId, const uint8_t* datagram, int32_t length, const char* address, int32_t port,
                  RelyPayload* out);
// A new buffer (fast, alignment 1) of the peer's numbers awaiting acknowledgement, 4 bytes each,
// or -1 when none await.
int32_t Rely_BuildAckList(const RelyPeer& peer);
// Sends one acknowledgement listing the numbers of a list buffer: it takes the next sequence number
// and is kept until acknowledged, resent like a data packet. The send result.
int64_t Rely_SendAck(int32_t slotId, const char* address, int32_t port, int32_t listBuffer);
// Records the number of a received data packet or acknowledgement for its peer, to be acknowledged:
// false for a duplicate (which is not acknowledged again) or for a sender beyond the peer limit.
bool Rely_NoteReceived(int32_t slotId, const char* address, int32_t port, uint32_t number);
// The per-frame timers: due acknowledgements, then at most one resend.
void Rely_Update();
// Forgets the peers and pending packets of a slot that is being freed: the slot, used again, names
// another socket, which must neither resend the old packets nor take the old peers' numbers.
void Rely_DropSlot(int32_t slotId);
// Sets "resend_time" (at most 30) or "ack_send_time" (at most 10) in seconds, keys in any case.
void Rely_SetConfig(const char* key, const char* value);
// Forgets everything and starts the sequence at 1 again (end of the game).
void Rely_Reset();
// Replaces the microsecond clock (tests); null restores Timing_Time.
void Rely_SetClock(int64_t (*clock)());

// How many senders are remembered at most; datagrams of further senders are discarded.
constexpr int32_t kRelyMaxPeers = 1024;
// Numbers awaiting acknowledgement when the ring is full: they are acknowledged at once.
constexpr int32_t kRelyAckBatch = RelyPeer::kRingSize - 1;
// The sequence number the next packet takes, and the packets awaiting acknowledgement (tests).
uint32_t Rely_NextSequence();
int32_t Rely_PendingCount();
int32_t Rely_PeerCount();
const RelyPeer* Rely_Peer(int32_t index);
