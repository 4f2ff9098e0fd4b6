// Reliable UDP (see Network_Reliable.h).
#include "networking/Network_Reliable.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "networking/Network_Main.h"
#include "networking/Network_Socket.h"
#include "networking/Network_Stream.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Digest.h"
#include "platform/Platform_Timing.h"

namespace {

// Builds, keeps and repeats numbered packets on the way out and filters datagrams on the way in,
// all on one shared state, g_rely. SendKept puts each outgoing packet on the pending list, and an
// acknowledgement that names its number takes it off. Rely_NoteReceived stores new numbers in the
// sender's ring, which Acknowledge turns into one packet that is itself kept by SendKept.
// Rely_Update has to run regularly: without it a partly filled ring stays unacknowledged and no
// lost packet goes again.
constexpr uint8_t kRelyUnreliable = RelyPacketHeader::kUnreliable, kRelyData = RelyPacketHeader::kData,
                  kRelyAck = RelyPacketHeader::kAck;
constexpr int32_t kShortHeader = RelyPacketHeader::kShortSize;
constexpr int32_t kHeader = RelyPacketHeader::kSize;
constexpr int32_t kRingSize = RelyPeer::kRingSize;

// Holds the finished packet and its own copy of the address, so a resend repeats the same bytes
// and needs nothing from the caller.
struct RelyPending {
  uint32_t number = 0;
  std::vector<uint8_t> packet;
  std::string address;
  int32_t port = 0;
  int32_t slot = -1;
  int64_t lastSend = 0;
};

struct RelyState {
  // One counter serves all slots and destinations, so pending packets have different numbers until
  // its 32 bits wrap. It starts at 1 because a new peer's ring is filled with zeros, which a later
  // 0 would match as a duplicate.
  uint32_t sequence = 1;
  float ackSendTime = 1.0f;
  float resendTime = 3.0f;
  std::vector<std::unique_ptr<RelyPeer>> peers;  // in order of first contact
  std::list<RelyPending> pending;                // in order of last sending
  int64_t (*clock)() = nullptr;
};
RelyState g_rely;

int64_t Now() { return g_rely.clock ? g_rely.clock() : Timing_Time(); }

double SecondsSince(int64_t then) { return double(Now() - then) / 1000000.0; }

// A packet of a type with a fresh sequence number and the payload, its CRC filled in.
std::vector<uint8_t> MakePacket(uint8_t type, uint32_t number, const uint8_t* payload, int32_t size) {
  std::vector<uint8_t> packet(size_t(kHeader) + size_t(std::max(size, 0)), 0);
  RelyPacketHeader header;
  header.type = type;
  header.sequence = number;
  // The CRC covers everything from byte 4 on, so type and number must be in place before it is
  // computed; the second Write then adds it in bytes 0 to 3. A 5-byte payload makes a 17-byte
  // packet with 13 bytes under the CRC.
  header.Write(packet.data());
  if (size > 0) std::copy(payload, payload + size, packet.begin() + kHeader);
  header.crc = Crc32_Buffer(packet.data() + 4, int(packet.size()) - 4);
  header.Write(packet.data());
  return packet;
}

// Sends a whole datagram unframed from the slot's socket (as network_send_udp_raw does).
int64_t SendRaw(int32_t slot, const std::string& address, int32_t port, const std::vector<uint8_t>& packet) {
  kxSocket* socket = Network_SlotSocket(slot);
  if (!socket) return -1;
  return socket->SendTo(address.c_str(), port, packet.data(), int32_t(packet.size()), false);
}

RelyPeer* FindPeer(int32_t slot, const char* address, int32_t port) {
  for (const auto& peer : g_rely.peers)
    if (peer->slot == slot && peer->port == port && peer->address == address) return peer.get();
  return nullptr;
}

// Sends the peer one acknowledgement of every number awaiting it and starts its interval again.
void Acknowledge(RelyPeer& peer) {
  const int32_t list = Rely_BuildAckList(peer);
  if (list >= 0) {
    // The numbers are copied into a packet, so the list buffer can be freed at once. That packet
    // stays pending whatever the send gave, so the numbers need not be listed again.
    Rely_SendAck(peer.slot, peer.address.c_str(), peer.port, list);
    Buffer_Free(list);
  }
  peer.acknowledged = peer.write;
  peer.lastAck = Now();
}

}  // namespace

RelyPacketHeader RelyPacketHeader::Read(const uint8_t* datagram, int32_t length) {
  RelyPacketHeader h;
  h.crc = Wire_U32(datagram);
  h.type = datagram[4];
  // Length alone decides, so for an unreliable datagram of 12 bytes or more this picks up payload
  // bytes; Rely_Receive uses the number for types 1 and 2 only.
  if (length >= kSize) h.sequence = Wire_U32(datagram + 8);
  return h;
}

void RelyPacketHeader::Write(uint8_t* datagram) const {
  Wire_PutU32(datagram, crc);
  datagram[4] = type;
  datagram[5] = datagram[6] = datagram[7] = 0;
  if (type != kUnreliable) Wire_PutU32(datagram + 8, sequence);
}

int32_t Rely_BuildAckList(const RelyPeer& peer) {
  const int32_t count = peer.Awaiting();
  if (count == 0) return -1;
  const int32_t index = Buffer_Create(count * 4, buffer_fast, 1);
  IBuffer* list = Buffer_Get(index);
  if (!list) return -1;
  // Starts at the oldest waiting number and wraps at the ring's end. With acknowledged at 250 and
  // write at 3, Awaiting gives (3 - 250 + 255) % 255 = 8: entries 250 to 254, then 0 to 2.
  for (int32_t k = 0; k < count; ++k)
    Wire_PutU32(list->Data() + size_t(k) * 4, peer.ring[(int32_t(peer.acknowledged) + k) % kRingSize]);
  return index;
}

namespace {

// Sends a packet of a type with the next sequence number and keeps it until it is acknowledged,
// whatever the send gave (a failed send goes again after the resend time): the send result.
int64_t SendKept(uint8_t type, int32_t slot, const char* address, int32_t port, const uint8_t* payload, int32_t size) {
  RelyPending record;
  record.number = g_rely.sequence++;
  record.packet = MakePacket(type, record.number, payload, size);
  record.address = address ? address : "";
  record.port = port;
  record.slot = slot;
  const int64_t r = SendRaw(slot, record.address, port, record.packet);
  record.lastSend = Now();
  // Appending right after the time stamp keeps the list in order of last sending, which lets
  // Rely_Update look at the front alone.
  g_rely.pending.push_back(std::move(record));
  return r;
}

}  // namespace

int64_t Rely_SendAck(int32_t slotId, const char* address, int32_t port, int32_t listBuffer) {
  // Kept like a data packet: sent again until the peer acknowledges it.
  const IBuffer* list = Buffer_Get(listBuffer);
  return SendKept(kRelyAck, slotId, address, port, list ? list->Data() : nullptr, list ? list->Size() : 0);
}

int64_t Rely_Send(int32_t slotId, const char* host, int32_t port, const uint8_t* bytes, int32_t size) {
  const int64_t r = SendKept(kRelyData, slotId, host, port, bytes, size);
  if (r < 0) return r;
  // The socket's count includes the header: 17 bytes sent for a 5-byte payload give 5. A negative
  // result does not withdraw the packet, which is already pending.
  if (r <= kHeader) return -4;
  return r - kHeader;
}

bool Rely_NoteReceived(int32_t slotId, const char* address, int32_t port, uint32_t number) {
  RelyPeer* peer = FindPeer(slotId, address, port);
  if (peer) {
    if (std::find(std::begin(peer->ring), std::end(peer->ring), number) != std::end(peer->ring)) {
      DebugConsole->Output("Already received packet %d from %s:%d\n", int(number), address, port);
      return false;
    }
  } else {
    if (int32_t(g_rely.peers.size()) >= kRelyMaxPeers) {
      DebugConsole->Output("RELY: too many peers, discarding packet from %s:%d\n", address, port);
      return false;
    }
    auto made = std::make_unique<RelyPeer>();
    made->address = address;
    made->port = port;
    made->slot = slotId;
    made->lastAck = Now();
    peer = made.get();
    g_rely.peers.push_back(std::move(made));
  }
  peer->ring[peer->write] = number;
  // At most 254 numbers can wait: one more would bring write round to acknowledged, and Awaiting
  // would read 0 as if none did.
  peer->write = uint8_t((peer->write + 1) % kRingSize);
  // A full ring is acknowledged at once.
  if (peer->Awaiting() == kRelyAckBatch) Acknowledge(*peer);
  return true;
}

bool Rely_Receive(int32_t slotId, const uint8_t* datagram, int32_t length, const char* address, int32_t port,
                  RelyPayload* out) {
  // Byte 4 is read only when the datagram has at least 8 bytes; the 0xFF for a shorter one matches
  // no type.
  const uint8_t type = length >= kShortHeader ? datagram[4] : 0xFF;
  if (length < kShortHeader || ((type == kRelyData || type == kRelyAck) && length < kHeader)) {
    DebugConsole->Output("RELY: malformed packet from %s:%d (too short).  discarding!\n", address, port);
    return false;
  }
  const RelyPacketHeader header = RelyPacketHeader::Read(datagram, length);
  if (Crc32_Buffer(datagram + 4, length - 4) != header.crc) {
    DebugConsole->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
    return false;
  }
  switch (type) {
    case kRelyAck:
      // An acknowledgement is noted (and acknowledged in turn) like a data packet; a new one takes
      // the packets it names out of the pending list, a duplicate does nothing more.
      if (!Rely_NoteReceived(slotId, address, port, header.sequence)) return false;
      // A 20-byte acknowledgement names two numbers, at 12 and 16; a tail under 4 bytes is
      // ignored. A number no longer pending, for instance after Rely_DropSlot, is passed over.
      for (int32_t at = kHeader; at + 4 <= length; at += 4) {
        const uint32_t number = Wire_U32(datagram + at);
        auto it = std::find_if(g_rely.pending.begin(), g_rely.pending.end(),
                               [&](const RelyPending& p) { return p.number == number; });
        if (it != g_rely.pending.end()) g_rely.pending.erase(it);
      }
      return false;
    case kRelyData:
      if (!Rely_NoteReceived(slotId, address, port, header.sequence)) return false;
      out->bytes = datagram + kHeader;
      out->length = length - kHeader;
      return true;
    case kRelyUnreliable:
      out->bytes = datagram + kShortHeader;
      out->length = length - kShortHeader;
      return true;
    default:
      DebugConsole->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address, port);
      return false;
  }
}

void Rely_Update() {
  for (const auto& peer : g_rely.peers)
    if (SecondsSince(peer->lastAck) > double(g_rely.ackSendTime) && peer->Awaiting() > 0) Acknowledge(*peer);
  if (g_rely.pending.empty()) return;
  // The front was sent longest ago, so if it is not due, no other is. Three overdue packets take
  // three calls.
  RelyPending& first = g_rely.pending.front();
  if (SecondsSince(first.lastSend) <= double(g_rely.resendTime)) return;
  SendRaw(first.slot, first.address, first.port, first.packet);
  first.lastSend = Now();
  // Relinks the node without copying the packet. At the back it lets the next oldest have its
  // turn, even if this destination stays silent.
  g_rely.pending.splice(g_rely.pending.end(), g_rely.pending, g_rely.pending.begin());
}

void Rely_DropSlot(int32_t slotId) {
  std::erase_if(g_rely.peers, [&](const std::unique_ptr<RelyPeer>& p) { return p->slot == slotId; });
  g_rely.pending.remove_if([&](const RelyPending& p) { return p.slot == slotId; });
}

void Rely_SetConfig(const char* key, const char* value) {
  if (!key || !value) return;
  const float seconds = std::strtof(value, nullptr);
  // A value above the limit is ignored, not clamped: resend_time 45 leaves the current time as it
  // is.
  if (strcasecmp(key, "resend_time") == 0 && seconds <= 30.0f) g_rely.resendTime = seconds;
  if (strcasecmp(key, "ack_send_time") == 0 && seconds <= 10.0f) g_rely.ackSendTime = seconds;
}

// Both timers return to their defaults, but a clock set with Rely_SetClock stays.
void Rely_Reset() {
  g_rely.peers.clear();
  g_rely.pending.clear();
  g_rely.sequence = 1;
  g_rely.ackSendTime = 1.0f;
  g_rely.resendTime = 3.0f;
}

void Rely_SetClock(int64_t (*clock)()) { g_rely.clock = clock; }

uint32_t Rely_NextSequence() { return g_rely.sequence; }
int32_t Rely_PendingCount() { return int32_t(g_rely.pending.size()); }
int32_t Rely_PeerCount() { return int32_t(g_rely.peers.size()); }
const RelyPeer* Rely_Peer(int32_t index) {
  return index >= 0 && index < int32_t(g_rely.peers.size()) ? g_rely.peers[size_t(index)].get() : nullptr;
}
