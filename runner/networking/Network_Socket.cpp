// One socket of the network layer over POSIX sockets (see Network_Socket.h).
#include "networking/Network_Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "networking/Network_Main.h"
#include "networking/Network_Reliable.h"
#include "networking/Network_Server.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Timing.h"

namespace {

// A script socket's receive buffer, and the block datagrams are received into (the largest
// datagram IPv4 carries fits).
constexpr int32_t kAcceptedBufferSize = 4096;
constexpr int32_t kDatagramBlock = 65536;
// How long a blocking connect waits for each answer of the handshake.
constexpr int64_t kHandshakeWait = 5000000;
// Bytes one stream poll reads at most, and datagrams one poll receives at most, so that a peer
// that keeps sending cannot hold the frame.
constexpr int64_t kReadPerPoll = 8 * 1024 * 1024;
constexpr int32_t kDatagramsPerPoll = 4096;

int64_t ConnectTimeoutMicroseconds() { return int64_t(std::max(g_NetworkConfig.connectTimeoutMs, 0)) * 1000; }

// Waits up to the milliseconds for the events on one descriptor: the returned events, 0 when the
// time ran out, -1 on a wait error.
int WaitFor(int descriptor, short events, int milliseconds) {
  pollfd p{descriptor, events, 0};
  for (;;) {
    const int r = poll(&p, 1, milliseconds);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    return r == 0 ? 0 : p.revents;
  }
}

int PendingError(int descriptor) {
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

void WriteLoginBlock(uint8_t* out) {
  Wire_PutU32(out, kLoginWord0);
  Wire_PutU32(out + 4, kLoginWord1);
  Wire_PutU32(out + 8, uint32_t(kLoginBlockLength));
  Wire_PutU32(out + 12, 0);
}

bool IsLoginAnswer(const uint8_t* bytes) {
  return Wire_U32(bytes) == kLoginAnswerWord0 && Wire_U32(bytes + 4) == kLoginAnswerWord1 &&
         Wire_U32(bytes + 8) == uint32_t(kLoginAnswerLength);
}

}  // namespace

kxSocket::kxSocket(int32_t descriptor, int32_t type, bool receiveBuffer) : m_descriptor(descriptor), m_type(type) {
  if (receiveBuffer) SetReceiveBuffer(kAcceptedBufferSize);
}

kxSocket::~kxSocket() {
  Close();
  if (m_broadcastDescriptor >= 0) ::close(m_broadcastDescriptor);
}

void kxSocket::SetReceiveBuffer(int32_t size) { m_stream = std::make_unique<PacketStream>(size); }

int32_t kxSocket::CreateDescriptor() {
  const bool udp = m_type == kSocketUDP;
  m_descriptor = ::socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, udp ? IPPROTO_UDP : IPPROTO_TCP);
  return m_descriptor;
}

int32_t kxSocket::Init() {
  if (m_type != kSocketTCP && m_type != kSocketUDP) return -1;
  m_descriptor = ::socket(AF_INET, (m_type == kSocketUDP ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
  if (m_descriptor == -1) return -1;
  int on = 1;
  // A server started again at once must be able to take its port back from the old connections.
  setsockopt(m_descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // No-delay fails on a datagram socket, which therefore skips the remaining steps.
  int32_t r = setsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (r != 0) return r;
  const linger off{0, 0};
  r = setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &off, sizeof off);
  if (r != 0) return r;
  const int flags = fcntl(m_descriptor, F_GETFL, 0);
  if (flags < 0 || fcntl(m_descriptor, F_SETFL, flags | O_NONBLOCK) != 0)
    DebugConsole->Output("Error: Can't put sopcket into ASYNC mode\n");
  return SetTimeouts();
}

int32_t kxSocket::Bind(const sockaddr_in& address) {
  const int32_t r = ::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  if (r != 0) DebugConsole->Output("Error: Socket %d Can't bind port %d -- %d\n", m_descriptor, r, errno);
  return r;
}

int32_t kxSocket::Listen(int32_t backlog) {
  const int32_t r = ::listen(m_descriptor, backlog);
  if (r != 0) DebugConsole->Output("Error: Can't listen to socket\n");
  return r;
}

int32_t kxSocket::Accept() {
  socklen_t length = sizeof m_peerAddress;
  // The client never blocks the thread that serves it (see KeepSendBacklog).
  return ::accept4(m_descriptor, reinterpret_cast<sockaddr*>(&m_peerAddress), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
}

int32_t kxSocket::BytesAvailable() const {
  int available = 0;
  if (m_descriptor < 0 || ioctl(m_descriptor, FIONREAD, &available) != 0) return 0;
  return available;
}

int64_t kxSocket::Read(void* bytes, int64_t count) {
  return ::recv(m_descriptor, bytes, size_t(count), m_ioFlags | MSG_DONTWAIT);
}

int64_t kxSocket::Write(const void* bytes, int64_t count) {
  if (m_descriptor < 0) return -1;
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (m_keepsBacklog) {
    if (m_broken || !FlushBacklog()) return -1;
    if (count <= 0) return 0;
    int64_t sent = 0;
    while (Backlog() == 0 && sent < count) {
      const ssize_t r = ::send(m_descriptor, p + sent, size_t(count - sent), m_ioFlags | MSG_NOSIGNAL | MSG_DONTWAIT);
      if (r > 0) {
        sent += r;
        continue;
      }
      if (r < 0 && errno == EINTR) continue;
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      Break("the connection failed while sending");
      return -1;
    }
    if (sent == count) return count;
    if (Backlog() > kSendBacklogLimit) {
      char why[96];
      std::snprintf(why, sizeof why, "it reads nothing of what is sent (%lld bytes wait unsent)",
                    static_cast<long long>(Backlog()));
      Break(why);
      return -1;
    }
    m_backlog.insert(m_backlog.end(), p + sent, p + count);
    return count;
  }
  int64_t sent = 0;
  while (sent < count) {
    const ssize_t r = ::send(m_descriptor, p + sent, size_t(count - sent), m_ioFlags | MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return sent > 0 ? sent : -1;
    sent += r;
  }
  return sent;
}

bool kxSocket::FlushBacklog() {
  if (m_broken) return false;
  while (Backlog() > 0) {
    const ssize_t r = ::send(m_descriptor, m_backlog.data() + m_backlogStart, size_t(Backlog()),
                             m_ioFlags | MSG_NOSIGNAL | MSG_DONTWAIT);
    if (r > 0) {
      m_backlogStart += size_t(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Break("the connection failed while sending");
    return false;
  }
  // The bytes sent leave the block once they are most of it (or all of it).
  if (m_backlogStart == m_backlog.size()) {
    m_backlog.clear();
    m_backlogStart = 0;
    if (m_backlog.capacity() > size_t(kSendBacklogLimit)) m_backlog.shrink_to_fit();
  } else if (m_backlogStart > m_backlog.size() / 2) {
    m_backlog.erase(m_backlog.begin(), m_backlog.begin() + std::ptrdiff_t(m_backlogStart));
    m_backlogStart = 0;
  }
  return true;
}

void kxSocket::Break(const char* why) {
  if (m_broken) return;
  m_broken = true;
  DebugConsole->Output("Client(%d) %s: %s; the connection is closed\n", m_id, m_address, why);
  m_backlog.clear();
  m_backlog.shrink_to_fit();
  m_backlogStart = 0;
}

int64_t kxSocket::RecvFrom(uint8_t* buffer, int64_t size, int32_t extraFlags, char* addressOut, int32_t* portOut) {
  sockaddr_in from{};
  socklen_t length = sizeof from;
  const ssize_t r = ::recvfrom(m_descriptor, buffer, size_t(size), m_ioFlags | extraFlags | MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &length);
  if (r >= 0) {
    if (addressOut) inet_ntop(AF_INET, &from.sin_addr, addressOut, 16);
    if (portOut) *portOut = ntohs(from.sin_port);
  }
  return r;
}

void kxSocket::Close() {
  if (m_descriptor == -1) return;
  ::shutdown(m_descriptor, SHUT_RDWR);
  ::close(m_descriptor);
  m_descriptor = -1;
}

int32_t kxSocket::SetTimeouts() {
  const timeval t{m_receiveTimeout, 0};
  int32_t r = setsockopt(m_descriptor, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  if (r != 0) return r;
  r = setsockopt(m_descriptor, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
  return r;
}

bool kxSocket::ResolveAddress(const char* host, sockaddr_in* out, int32_t* error) {
  *out = sockaddr_in{};
  out->sin_family = AF_INET;
  *error = 0;
  // The resolver's codes are passed on as positive numbers (this C library's are negative), so that
  // none of them reads as one of this layer's own negative results (-5 time-out, -6 wait failure).
  if (!host) {
    *error = -EAI_NONAME;
    return false;
  }
  if (std::strcmp(host, "localhost") == 0) host = "127.0.0.1";
  if (inet_pton(AF_INET, host, &out->sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* results = nullptr;
  const int r = getaddrinfo(host, nullptr, &hints, &results);
  if (r != 0) {
    *error = r < 0 ? -r : r;
    return false;
  }
  bool found = false;
  for (const addrinfo* a = results; a; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr && a->ai_addrlen >= socklen_t(sizeof(sockaddr_in))) {
      out->sin_addr = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
      found = true;
      break;
    }
  }
  freeaddrinfo(results);
  if (!found) *error = -EAI_NONAME;
  return found;
}

std::string kxSocket::ResolveToText(const char* host) {
  sockaddr_in address;
  int32_t error = 0;
  if (!ResolveAddress(host, &address, &error)) return std::string();
  char text[16];
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return text;
}

void kxSocket::TakePeerAddressText() { inet_ntop(AF_INET, &m_peerAddress.sin_addr, m_address, sizeof m_address); }

void kxSocket::SetPeer(const char* address, int32_t port) {
  std::snprintf(m_address, sizeof m_address, "%s", address ? address : "");
  m_port = port;
}

// ---- Connecting ----

int32_t kxSocket::ConnectRaw(const char* host, int32_t port) {
  sockaddr_in address;
  int32_t error = 0;
  if (!ResolveAddress(host, &address, &error)) return error;
  address.sin_port = htons(uint16_t(port));
  std::snprintf(m_address, sizeof m_address, "%s", inet_ntoa(address.sin_addr));
  m_port = port;
  if (m_descriptor == -1) {
    m_descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_descriptor == -1) return -1;
  }
  const int flags = fcntl(m_descriptor, F_GETFL, 0);
  fcntl(m_descriptor, F_SETFL, flags | O_NONBLOCK);
  if (::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
      errno != EINPROGRESS) {
    DebugConsole->Output("socket error connecting %d\n", errno);
    Close();
    return -1;
  }
  if (m_stream) m_stream->Reset();
  if (g_NetworkConfig.nonBlockingConnect) {
    m_connectPending = true;
    m_connectStart = Timing_Time();
    return 0;
  }
  const int ready = WaitFor(m_descriptor, POLLOUT, std::max(g_NetworkConfig.connectTimeoutMs, 0));
  if (ready == 0) {
    DebugConsole->Output("Socket timeout connecting\n");
    Close();
    return -5;
  }
  if (ready < 0) {
    DebugConsole->Output("Socket error selecting %d\n", errno);
    Close();
    return -6;
  }
  // Writable with an error pending (refused, unreachable) is a failed connect.
  if (const int pending = PendingError(m_descriptor)) {
    DebugConsole->Output("socket error connecting %d\n", pending);
    Close();
    return -1;
  }
  fcntl(m_descriptor, F_SETFL, flags);
  m_state = kSocketConnected;
  return 0;
}

int32_t kxSocket::Connect(const char* host, int32_t port) {
  const int32_t r = ConnectRaw(host, port);
  if (r != 0) return r;
  if (g_NetworkConfig.nonBlockingConnect) {
    m_handshakeOnPoll = true;
    return 0;
  }
  uint8_t bytes[kGreetingLength];
  if (WaitForBytes(kGreetingLength, bytes) && std::memcmp(bytes, kGreeting, size_t(kGreetingLength)) == 0) {
    uint8_t login[kLoginBlockLength];
    WriteLoginBlock(login);
    if (Write(login, kLoginBlockLength) == kLoginBlockLength && WaitForBytes(kLoginAnswerLength, bytes) &&
        IsLoginAnswer(bytes)) {
      DebugConsole->Output("Socket Connected.\n");
      m_state = kSocketConnected;
      return 0;
    }
  }
  Close();
  m_state = kSocketIdle;
  return -1;
}

bool kxSocket::WaitForBytes(int32_t count, uint8_t* into) {
  const int64_t start = Timing_Time();
  int32_t got = 0;
  while (Timing_Time() - start <= kHandshakeWait) {
    const int64_t r = Read(into + got, count - got);
    if (r > 0) {
      got += int32_t(r);
      if (got == count) return true;
      continue;
    }
    if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
    // A server of this game must be able to greet meanwhile.
    Network_PollServers();
    WaitFor(m_descriptor, POLLIN, 1);
  }
  return false;
}

int32_t kxSocket::ReadAvailable(int32_t count, uint8_t* into) {
  const int64_t r = Read(into, count);
  return r > 0 ? int32_t(r) : 0;
}

int32_t kxSocket::HandshakeStep() {
  const int64_t now = Timing_Time();
  const bool expired = now - m_handshakeStart > ConnectTimeoutMicroseconds();
  switch (m_handshakeState) {
    case 0:
      m_handshakeStart = now;
      DebugConsole->Output("handshake start %lld\n", static_cast<long long>(now));
      m_handshakeState = 1;
      return 1;
    case 1: {
      const int32_t available = BytesAvailable();
      DebugConsole->Output("handshake wait1 peek %d\n", available);
      if (available == 0 && expired) {
        DebugConsole->Output("handshake wait1 time_expired %lld %lld\n", static_cast<long long>(m_handshakeStart),
                             static_cast<long long>(now));
        Close();
        return 0;
      }
      if (available < kGreetingLength && !expired) {
        DebugConsole->Output("handshake wait1 %d < %d\n", available, kGreetingLength);
        return 1;
      }
      if (available != kGreetingLength) {
        Close();
        return 0;
      }
      uint8_t bytes[kGreetingLength];
      const int32_t read = ReadAvailable(kGreetingLength, bytes);
      DebugConsole->Output("handshake wait1 read %d\n", read);
      if (read == kGreetingLength && std::memcmp(bytes, kGreeting, size_t(kGreetingLength)) == 0) {
        uint8_t login[kLoginBlockLength];
        WriteLoginBlock(login);
        Write(login, kLoginBlockLength);
        m_handshakeStart = now;
        m_handshakeState = 3;
        return 1;
      }
      Close();
      return 0;
    }
    case 3: {
      const int32_t available = BytesAvailable();
      DebugConsole->Output("handshake wait2 peek %d\n", available);
      // A server that never completes its answer fails the handshake once the time is up.
      if (expired && available != kLoginAnswerLength) {
        Close();
        return 0;
      }
      if (available != kLoginAnswerLength) return 1;
      uint8_t bytes[kLoginAnswerLength];
      if (ReadAvailable(kLoginAnswerLength, bytes) == kLoginAnswerLength && IsLoginAnswer(bytes)) {
        DebugConsole->Output("Socket Connected.\n");
        return 2;
      }
      Close();
      return 0;
    }
    default:
      return 1;
  }
}

void kxSocket::PollConnect() {
  if (m_connectPending) {
    const int ready = m_descriptor >= 0 ? WaitFor(m_descriptor, POLLOUT, 0) : -1;
    if (ready > 0) {
      m_connectStart = 0;
      m_connectPending = false;
      if (const int pending = PendingError(m_descriptor)) {
        // Refused or unreachable: the connect failed, and says so once.
        DebugConsole->Output("socket error connecting %d\n", pending);
        Close();
        Network_PostConnectResult(m_id, false);
        return;
      }
      if (m_handshakeOnPoll) {
        m_handshakeOnPoll = false;
        m_handshakeState = 0;
        m_handshakePending = true;
      } else {
        m_state = kSocketConnected;
        Network_PostConnectResult(m_id, true);
        return;
      }
    } else if (ready < 0 || Timing_Time() - m_connectStart > ConnectTimeoutMicroseconds()) {
      m_connectStart = 0;
      m_connectPending = false;
      m_handshakeOnPoll = false;
      Close();
      Network_PostConnectResult(m_id, false);
      return;
    }
  }
  if (m_handshakePending) {
    const int32_t r = HandshakeStep();
    if (r == 1) return;
    m_handshakePending = false;
    if (r == 2) m_state = kSocketConnected;
    Network_PostConnectResult(m_id, r == 2);
  }
}

// ---- Receiving ----

StreamResult kxSocket::ProcessStream(kxServer* server) {
  if (!m_stream || m_descriptor < 0) return StreamResult::Nothing;
  if (m_broken) return StreamResult::Closed;
  // A connection broken by a delivery takes no more packets: what its peer sent after goes unread.
  auto deliver = [&](const uint8_t* bytes, int32_t length) {
    if (server) {
      if (!server->OnPacket(this, bytes, length)) return false;
    } else {
      PostData(length, bytes);
    }
    return !m_retired && !m_broken;
  };
  auto stopped = [&] { return m_retired ? StreamResult::Gone : StreamResult::Closed; };
  auto refused = [&] {
    DebugConsole->Output(
        "Client(%d) %s announced a packet of %lld bytes, outside %lld to %lld; the connection is "
        "closed\n",
        m_id, m_address, static_cast<long long>(m_stream->RefusedLength()),
        static_cast<long long>(m_stream->RefusedMinimum()), static_cast<long long>(kMaxPacketBytes));
    return StreamResult::Closed;
  };
  bool read = false;
  bool ended = false;
  bool drained = false;
  int64_t total = 0;
  while (total < kReadPerPoll) {
    int32_t room = 0;
    uint8_t* into = m_stream->Room(&room);
    if (!into) {
      // One unframed packet fills the largest receive buffer: it goes as it is.
      const PacketStream::CutResult cut = m_stream->Cut(false, deliver);
      if (cut == PacketStream::CutResult::Stopped) return stopped();
      continue;
    }
    const ssize_t r = ::recv(m_descriptor, into, size_t(room), m_ioFlags | MSG_DONTWAIT);
    if (r > 0) {
      m_stream->Added(int32_t(r));
      read = true;
      total += r;
      const PacketStream::CutResult cut = m_stream->Cut(false, deliver);
      if (cut == PacketStream::CutResult::Stopped) return stopped();
      if (cut == PacketStream::CutResult::TooLong) return refused();
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    drained = true;
    ended = r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  if (drained) {
    const PacketStream::CutResult cut = m_stream->Cut(true, deliver);
    if (cut == PacketStream::CutResult::Stopped) return stopped();
    if (cut == PacketStream::CutResult::TooLong) return refused();
  }
  if (ended) return StreamResult::Closed;
  return read ? StreamResult::Read : StreamResult::Nothing;
}

void kxSocket::ProcessDatagrams() {
  if (m_descriptor < 0) return;
  if (!m_datagram) {
    m_datagram.reset(new uint8_t[kDatagramBlock]);
    m_datagramCapacity = kDatagramBlock;
  }
  for (int32_t n = 0; n < kDatagramsPerPoll; ++n) {
    char address[16] = "";
    int32_t port = 0;
    const int64_t r = RecvFrom(m_datagram.get(), m_datagramCapacity, 0, address, &port);
    if (r <= 0) return;
    SetPeer(address, port);
    if (m_reliable) {
      RelyPayload payload;
      if (!Rely_Receive(m_id, m_datagram.get(), int32_t(r), address, port, &payload)) continue;
      PostData(payload.length, payload.bytes);
    } else {
      PostData(int32_t(r), m_datagram.get());
    }
    if (m_retired) return;
  }
}

void kxSocket::PostData(int32_t length, const uint8_t* bytes) {
  if (Network_Tracing()) {
    DebugConsole->Output("RCV : ");
    Network_HexDump(bytes, length);
  }
  // A packet header counts only when the length it gives is that of the bytes after it.
  if (length >= int32_t(kPacketHeaderSize) && NetworkPacketHeader::Read(bytes).Framed() &&
      NetworkPacketHeader::Read(bytes).payloadLength == uint32_t(length) - kPacketHeaderSize) {
    bytes += kPacketHeaderSize;
    length -= int32_t(kPacketHeaderSize);
  }
  // The event's buffer lies over the received bytes, which stay put until the event has run (the
  // socket, if the event destroys it, is deleted only when the poll ends); a resize copies them.
  const int32_t index = Buffer_CreateFromMemory(const_cast<uint8_t*>(bytes), length, false);
  IBuffer* buffer = Buffer_Get(index);
  if (!buffer) return;
  Network_PostDataEvent(m_id, index, length);
  // The buffer lives only while the event runs (unless the event deleted it already).
  if (Buffer_Get(index) == buffer) Buffer_Free(index);
}

// ---- Sending ----

uint8_t* kxSocket::SendBuffer(int64_t n) {
  if (n > m_sendCapacity) {
    m_send.reset(new uint8_t[size_t(n)]);
    m_sendCapacity = n;
  }
  return m_send.get();
}

int64_t kxSocket::SendPacket(const uint8_t* bytes, int32_t length) {
  if (Network_Tracing()) {
    DebugConsole->Output("WRI : ");
    Network_HexDump(bytes, length);
  }
  const int64_t total = int64_t(length) + kPacketHeaderSize;
  uint8_t* out = SendBuffer(total);
  NetworkPacketHeader{kPacketMagic, kPacketHeaderSize, uint32_t(length)}.Write(out);
  if (length > 0) std::memcpy(out + kPacketHeaderSize, bytes, size_t(length));
  return Write(out, total);
}

int64_t kxSocket::SendTo(const char* host, int32_t port, const uint8_t* bytes, int32_t length, bool framed) {
  const int64_t header = framed ? kPacketHeaderSize : 0;
  const int64_t total = int64_t(length) + header;
  uint8_t* out = SendBuffer(std::max<int64_t>(total, 1));
  if (framed) NetworkPacketHeader{kPacketMagic, kPacketHeaderSize, uint32_t(length)}.Write(out);
  if (length > 0) std::memcpy(out + header, bytes, size_t(length));
  const int32_t r = SendToAddress(host, port, out, int32_t(total));
  // A host that cannot be resolved (a positive resolver code) sent nothing: -1, not the byte count.
  if (r > 0) return -1;
  return r < 0 ? r : total;
}

int32_t kxSocket::SendToAddress(const char* host, int32_t port, const uint8_t* bytes, int32_t length) {
  sockaddr_in address;
  int32_t error = 0;
  if (!ResolveAddress(host, &address, &error)) return error;
  address.sin_port = htons(uint16_t(port));
  const ssize_t r = ::sendto(m_descriptor, bytes, size_t(length), m_ioFlags | MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&address), sizeof address);
  if (r < 0) return -2;
  if (r < length) return -3;
  return 0;
}

int32_t kxSocket::Broadcast(int32_t port, const uint8_t* bytes, int32_t length) {
  if (m_broadcastDescriptor < 0) {
    m_broadcastDescriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_broadcastDescriptor < 0) return -1;
    int on = 1;
    if (setsockopt(m_broadcastDescriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
      DebugConsole->Output("Error setting SO_BROADCAST\n");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  const ssize_t r = ::sendto(m_broadcastDescriptor, bytes, size_t(length), MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&address), sizeof address);
  if (r < 0) return -3;
  if (r < length) return -4;
  return 0;
}

void Network_HexDump(const uint8_t* bytes, int32_t length) {
  for (int32_t line = 0; line < length; line += 16) {
    const int32_t n = std::min(16, length - line);
    char text[16 * 3 * 2 + 32];
    int used = std::snprintf(text, sizeof text, "%08x :: ", unsigned(line));
    for (int32_t i = 0; i < n; ++i)
      used += std::snprintf(text + used, sizeof text - size_t(used), " %02x", bytes[line + i]);
    used += std::snprintf(text + used, sizeof text - size_t(used), "\t");
    for (int32_t i = 0; i < n; ++i) {
      const int c = bytes[line + i];
      const bool shown = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      used += std::snprintf(text + used, sizeof text - size_t(used), " %c", shown ? c : '.');
    }
    DebugConsole->Output("%s\n", text);
  }
}
