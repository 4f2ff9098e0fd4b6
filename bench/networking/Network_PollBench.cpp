// The per-frame poll of a network server with 64 clients on 127.0.0.1, all logged in, each sending
// one framed 1 KB packet a frame for 100 frames: the server's poll (readiness, reading, cutting the
// packets, posting each as a data event) against the plainest loop that takes the same bytes off
// the same accepted sockets with poll() and recv(). And a quiet frame's poll, whose allocations
// are counted (there should be none).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchAllocations.h"
#include "networking/Network_Main.h"
#include "networking/Network_Server.h"
#include "networking/Network_Socket.h"
#include "networking/Network_Stream.h"
#include "platform/MemoryManager.h"
#include "services/Services_Install.h"

namespace {

constexpr int kClients = 64;
constexpr int kFrames = 100;
constexpr int kPayload = 1024;

int64_t g_dataEvents = 0;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Reads exactly n bytes from a blocking descriptor; false when it ends first.
bool ReadAll(int fd, uint8_t* out, size_t n, kxServer& server) {
  size_t got = 0;
  for (int tries = 0; got < n && tries < 20000; ++tries) {
    server.Process();
    const ssize_t r = recv(fd, out + got, n - got, MSG_DONTWAIT);
    if (r > 0) got += size_t(r);
    if (r == 0) return false;
    if (r < 0) usleep(100);
  }
  return got == n;
}

// A server of the network layer and its 64 logged-in clients. The server keeps no slot of its
// own, so that every one of the 64 slots can hold a client.
class Rig {
 public:
  Rig() {
    Network_ClearSlots();
    Network_SetEventDispatch([](int32_t, bool data) { g_dataEvents += data ? 1 : 0; });
    if (m_server.Init(kSocketTCP, 0, kClients, false, true) != 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(m_server.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<uint8_t> login;
    PutU32(login, kLoginWord0);
    PutU32(login, kLoginWord1);
    PutU32(login, uint32_t(kLoginBlockLength));
    PutU32(login, 0);
    for (int n = 0; n < kClients; ++n) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      m_clients.push_back(fd);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
      uint8_t greeting[kGreetingLength];
      uint8_t answer[kLoginAnswerLength];
      if (!ReadAll(fd, greeting, sizeof greeting, m_server)) return;
      if (send(fd, login.data(), login.size(), MSG_NOSIGNAL) != ssize_t(login.size())) return;
      if (!ReadAll(fd, answer, sizeof answer, m_server)) return;
    }
    for (int32_t slot = 0; slot < kNetworkSlots; ++slot) {
      const NetworkSlot* s = Network_Slot(slot);
      if (s && s->used && s->accepted && s->socket) m_accepted.push_back(s->socket->m_descriptor);
    }
    PutU32(m_packet, kPacketMagic);
    PutU32(m_packet, kPacketHeaderSize);
    PutU32(m_packet, kPayload);
    m_packet.resize(m_packet.size() + kPayload, 0x5A);
    m_ready = m_accepted.size() == size_t(kClients) && m_server.ClientCount() == kClients;
  }
  ~Rig() {
    for (int fd : m_clients) close(fd);
    Network_Shutdown();
    Services_Install();
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  bool Ready() const { return m_ready; }
  // Every client sends its packet of the frame.
  void Send() const {
    for (int fd : m_clients) send(fd, m_packet.data(), m_packet.size(), MSG_NOSIGNAL);
  }
  void ServerPoll() { m_server.Process(); }
  // The plain loop: poll() over the accepted sockets, recv() from each ready one until it is dry.
  int64_t PlainPoll() {
    m_fds.clear();
    for (int fd : m_accepted) m_fds.push_back(pollfd{fd, POLLIN, 0});
    int64_t bytes = 0;
    if (poll(m_fds.data(), nfds_t(m_fds.size()), 0) <= 0) return 0;
    for (const pollfd& p : m_fds) {
      if (!(p.revents & POLLIN)) continue;
      for (;;) {
        const ssize_t r = recv(p.fd, m_block, sizeof m_block, MSG_DONTWAIT);
        if (r <= 0) break;
        bytes += r;
      }
    }
    return bytes;
  }
  size_t PacketBytes() const { return m_packet.size(); }

 private:
  kxServer m_server{false};
  std::vector<int> m_clients;
  std::vector<int> m_accepted;
  std::vector<uint8_t> m_packet;
  std::vector<pollfd> m_fds;
  uint8_t m_block[65536];
  bool m_ready = false;
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// One iteration: 100 frames through the server's poll, then 100 frames through the plain loop.
// The time is the server's; "ratio" is the server's time over the plain loop's.
void BM_ServerPollAgainstPlainLoop(benchmark::State& state) {
  auto rig = std::make_unique<Rig>();
  if (!rig->Ready()) {
    state.SkipWithError("the 64 clients could not log in");
    return;
  }
  double server = 0, plain = 0;
  int64_t events = 0, plainBytes = 0;
  for (auto _ : state) {
    double serverPart = 0;
    const int64_t before = g_dataEvents;
    for (int frame = 0; frame < kFrames; ++frame) {
      rig->Send();
      const auto t0 = std::chrono::steady_clock::now();
      rig->ServerPoll();
      serverPart += Seconds(t0, std::chrono::steady_clock::now());
    }
    events += g_dataEvents - before;
    for (int frame = 0; frame < kFrames; ++frame) {
      rig->Send();
      const auto t0 = std::chrono::steady_clock::now();
      plainBytes += rig->PlainPoll();
      plain += Seconds(t0, std::chrono::steady_clock::now());
    }
    server += serverPart;
    state.SetIterationTime(serverPart);
  }
  const double iterations = double(state.iterations());
  state.counters["us_per_frame"] = server / iterations / kFrames * 1e6;
  state.counters["plain_us_per_frame"] = plain / iterations / kFrames * 1e6;
  state.counters["ratio"] = plain > 0 ? server / plain : 0;
  // Every packet arrived as one event, and the plain loop took every byte.
  state.counters["events_per_frame"] = double(events) / iterations / kFrames;
  state.counters["plain_packets_per_frame"] = double(plainBytes) / double(rig->PacketBytes()) / iterations / kFrames;
}
BENCHMARK(BM_ServerPollAgainstPlainLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

// A frame without traffic: the server's poll of its 64 quiet clients.
void BM_ServerPollQuietFrame(benchmark::State& state) {
  auto rig = std::make_unique<Rig>();
  if (!rig->Ready()) {
    state.SkipWithError("the 64 clients could not log in");
    return;
  }
  rig->ServerPoll();
  const long news = g_benchNews.load();
  const int64_t blocks = MemoryManager::BlockCount();
  for (auto _ : state) rig->ServerPoll();
  state.counters["allocations_per_frame"] = double(g_benchNews.load() - news) / double(state.iterations());
  state.counters["live_block_change"] = double(MemoryManager::BlockCount() - blocks);
}
BENCHMARK(BM_ServerPollQuietFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
