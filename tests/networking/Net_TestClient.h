// A peer for the network tests on 127.0.0.1: a plain POSIX TCP or UDP socket that speaks the login
// handshake and the packet framing, and reads while pumping the runner's side (which runs on the
// same thread) so that both ends make progress.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "networking/Network_Socket.h"
#include "networking/Network_Stream.h"

namespace nettest {

using Pump = std::function<void()>;
using Bytes = std::vector<uint8_t>;

inline void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

inline Bytes Framed(const std::string& payload) {
  Bytes out;
  PutU32(out, kPacketMagic);
  PutU32(out, kPacketHeaderSize);
  PutU32(out, uint32_t(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

inline Bytes LoginBlock() {
  Bytes out;
  PutU32(out, kLoginWord0);
  PutU32(out, kLoginWord1);
  PutU32(out, uint32_t(kLoginBlockLength));
  PutU32(out, 0);
  return out;
}

inline Bytes LoginAnswer() {
  Bytes out;
  PutU32(out, kLoginAnswerWord0);
  PutU32(out, kLoginAnswerWord1);
  PutU32(out, uint32_t(kLoginAnswerLength));
  return out;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A port on 127.0.0.1 that nothing listens on (bound, then released).
inline int FreePort(int type = SOCK_STREAM) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in a = Loopback(0);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  close(fd);
  return ntohs(a.sin_port);
}

// Runs the pump until the condition holds or about two seconds have passed.
inline bool PumpUntil(const Pump& pump, const std::function<bool()>& done, int milliseconds = 2000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (pump) pump();
    if (done()) return true;
    usleep(500);
  }
  return done();
}

class TestClient {
 public:
  TestClient() = default;
  ~TestClient() { Close(); }
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // A blocking connect to 127.0.0.1 (the listening socket accepts in the kernel's backlog).
  bool Connect(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(port);
    return connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  bool Send(const Bytes& bytes) const {
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  bool Send(const std::string& text) const { return Send(Bytes(text.begin(), text.end())); }
  // Reads exactly n bytes, pumping meanwhile; fewer when the peer closed or time ran out.
  Bytes Receive(size_t n, const Pump& pump, int milliseconds = 2000) {
    Bytes out;
    PumpUntil(
        pump,
        [&] {
          ReadSome(out, n);
          return out.size() >= n || closed_;
        },
        milliseconds);
    return out;
  }
  // Reads the greeting, sends the login block and reads the answer.
  bool Login(const Pump& pump) {
    const Bytes greeting = Receive(size_t(kGreetingLength), pump);
    if (greeting != Bytes(kGreeting, kGreeting + kGreetingLength)) return false;
    if (!Send(LoginBlock())) return false;
    return Receive(size_t(kLoginAnswerLength), pump) == LoginAnswer();
  }
  // True once the peer has closed the connection (all bytes it sent are read and dropped).
  bool WaitClosed(const Pump& pump, int milliseconds = 2000) {
    Bytes sink;
    return PumpUntil(
        pump,
        [&] {
          ReadSome(sink, size_t(1) << 20);
          sink.clear();
          return closed_;
        },
        milliseconds);
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

 private:
  void ReadSome(Bytes& out, size_t n) {
    uint8_t chunk[65536];
    while (out.size() < n && !closed_) {
      const size_t want = std::min(sizeof chunk, n - out.size());
      const ssize_t r = recv(fd_, chunk, want, MSG_DONTWAIT);
      if (r > 0) {
        out.insert(out.end(), chunk, chunk + r);
      } else {
        if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
        return;
      }
    }
  }

  int fd_ = -1;
  bool closed_ = false;
};

// A UDP socket on 127.0.0.1 with a port of its own.
class TestDatagram {
 public:
  TestDatagram() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Loopback(0);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
  }
  ~TestDatagram() { close(fd_); }
  TestDatagram(const TestDatagram&) = delete;
  TestDatagram& operator=(const TestDatagram&) = delete;

  void SendTo(int port, const Bytes& bytes) const {
    sockaddr_in a = Loopback(port);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // The next datagram and the port it came from, or false when none arrives in time.
  bool Receive(Bytes& out, int* fromPort, const Pump& pump, int milliseconds = 2000) {
    return PumpUntil(
        pump,
        [&] {
          uint8_t block[65536];
          sockaddr_in from{};
          socklen_t length = sizeof from;
          const ssize_t r =
              recvfrom(fd_, block, sizeof block, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
          if (r < 0) return false;
          out.assign(block, block + r);
          if (fromPort) *fromPort = ntohs(from.sin_port);
          return true;
        },
        milliseconds);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace nettest
