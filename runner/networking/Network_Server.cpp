// The listening side of the network layer (see Network_Server.h).
#include "networking/Network_Server.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "buffer/Buffer_IBuffer.h"
#include "networking/Network_Main.h"
#include "networking/Network_Socket.h"
#include "platform/Platform_Console.h"

namespace {

// Opens a listening TCP or UDP socket and serves it from Process, which polls with a zero timeout.
// A TCP pass disconnects broken clients, accepts at most one new one and then serves the clients
// found ready; for UDP the listening socket itself stands in for every sender. OnPacket checks the
// login where one is awaited and hands on debug requests and data. Event handlers may remove
// clients or retire the server in mid-pass, so null entries in m_clients and the sockets in
// m_doomed are cleared only after it.
bool IsLoginBlock(const uint8_t* bytes, int32_t length) {
  return length >= kLoginBlockLength && Wire_U32(bytes) == kLoginWord0 && Wire_U32(bytes + 4) == kLoginWord1 &&
         Wire_U32(bytes + 8) == uint32_t(kLoginBlockLength);
}

bool IsDebugRequest(const uint8_t* bytes, int32_t length) {
  return length >= int32_t(kDebugRequestHeaderSize) && Wire_U32(bytes) == kDebugMagic &&
         Wire_U32(bytes + 4) == kDebugHeaderWord;
}

// Marks the server busy for as long as it lives; `taken` is false when it already was.
class BusyFlag {
 public:
  // The exchange turns false into true in one step, so only one holder succeeds; a nested flag
  // keeps taken_ false, and its destructor leaves the outer mark alone.
  explicit BusyFlag(std::atomic<bool>& flag) : flag_(flag) {
    bool expected = false;
    taken_ = flag_.compare_exchange_strong(expected, true);
  }
  ~BusyFlag() {
    if (taken_) flag_.store(false);
  }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  bool taken() const { return taken_; }

 private:
  std::atomic<bool>& flag_;
  bool taken_ = false;
};

}  // namespace

kxServer::kxServer(bool raw) : m_raw(raw) { Network_StartupHook(); }

kxServer::~kxServer() {
  m_listener.reset();  // the listening socket closes first
  for (kxSocket* s : m_doomed) delete s;
  // A debugger's clients have no slot and belong to the server alone; other clients stay in their
  // slots as plain sockets.
  if (m_debugger)
    for (kxSocket* s : m_clients) delete s;
}

int32_t kxServer::Init(int32_t type, int32_t port, int32_t clientLimit, bool debugger, bool loopbackOnly) {
  m_clientLimit = clientLimit;
  m_type = type;
  m_debugger = debugger;
  if (type != kSocketTCP && type != kSocketUDP) return -1;
  // Stays local until bind and listen have succeeded; an early return destroys it and m_listener
  // is not touched.
  auto listener = std::make_unique<kxSocket>(-1, type, false);
  listener->m_debugger = debugger;
  listener->Init();
  if (listener->m_descriptor == -1) {
    DebugConsole->Output("Error: Can't open main server socket\n");
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
  int32_t r = listener->Bind(address);
  if (r != 0) {
    DebugConsole->Output("cannot bind port ");
    return r;
  }
  if (type == kSocketUDP) {
    listener->m_replyBuffer = std::make_unique<Buffer_Standard>(kDebugBufferSize, buffer_grow, 1);
  } else {
    r = listener->Listen(5);
    if (r != 0) {
      DebugConsole->Output("cannot listen on selected port");
      return r;
    }
  }
  m_listener = std::move(listener);
  // Port reads the bound port through m_listener, so the move comes first. If port 0 was asked
  // for, this is the number the system chose.
  m_listener->m_port = Port();
  return 0;
}

void kxServer::SetId(int32_t id) {
  m_id = id;
  if (m_listener) m_listener->m_id = id;
}

int32_t kxServer::Port() const {
  if (!m_listener || m_listener->m_descriptor < 0) return 0;
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(m_listener->m_descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

bool kxServer::HoldsClient(const kxSocket* socket) const {
  return socket && std::find(m_clients.begin(), m_clients.end(), socket) != m_clients.end();
}

bool kxServer::RemoveSocket(kxSocket* socket) {
  auto it = std::find(m_clients.begin(), m_clients.end(), socket);
  if (!socket || it == m_clients.end()) return false;
  *it = nullptr;  // compacted after the poll that may be walking the set
  // The count drops at once, so a limit test later in the same pass already sees the free place.
  --m_clientCount;
  return true;
}

void kxServer::Process() {
  if (!m_listener || m_retired) return;
  // Network_PollServers can call in again while a handler waits in a blocking connect. That call
  // ends here, because the outer one is still using m_fds, m_ready and m_doomed.
  BusyFlag busy(m_busy);
  if (!busy.taken()) return;
  if (m_type == kSocketTCP)
    ProcessTCP();
  else
    ProcessUDP();
  std::erase(m_clients, nullptr);
  for (kxSocket* s : m_doomed) delete s;
  m_doomed.clear();
}

void kxServer::ProcessTCP() {
  // Clients broken off since the last poll (by a send outside it) are closed first.
  m_ready.clear();
  for (kxSocket* client : m_clients)
    if (client && client->Broken()) m_ready.push_back(client);
  for (kxSocket* client : m_ready)
    if (!client->m_retired && HoldsClient(client)) Disconnect(client);
  if (m_retired) return;
  m_fds.clear();
  m_ready.clear();
  m_fds.push_back(pollfd{m_listener->m_descriptor, POLLIN, 0});
  // Writability is asked for only with a backlog; otherwise a socket with room to send would
  // report ready on every pass.
  for (kxSocket* client : m_clients)
    if (client) m_fds.push_back(pollfd{client->m_descriptor, short(POLLIN | (client->Backlog() > 0 ? POLLOUT : 0)), 0});
  int ready = 0;
  do {
    ready = poll(m_fds.data(), m_fds.size(), 0);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return;
  // What is ready is settled before anything is handled: handlers may change the set.
  const bool accept = m_fds[0].revents != 0;
  size_t at = 1;
  for (kxSocket* client : m_clients) {
    if (!client) continue;
    // Null clients have no entry in m_fds, so the index advances only for real ones: clients A,
    // null, B have entries 1 and 2, after the listener at 0. Errors and hang-ups set revents
    // unasked, so a lost client is served too.
    if (m_fds[at++].revents != 0) m_ready.push_back(client);
  }
  if (accept) AcceptOne();
  for (kxSocket* client : m_ready) {
    // An earlier client's handler may have retired the server or removed a client further on in
    // m_ready, so both are tested again each time.
    if (m_retired) return;
    if (client->m_retired || !HoldsClient(client)) continue;
    // What waits to be sent goes first, as far as the peer takes it.
    if (client->Backlog() > 0 && !client->FlushBacklog()) {
      Disconnect(client);
      continue;
    }
    const StreamResult r = client->ProcessStream(this);
    if (r == StreamResult::Closed) Disconnect(client);
  }
}

void kxServer::AcceptOne() {
  const int32_t descriptor = m_listener->Accept();
  if (descriptor < 0) return;
  auto* client = new kxSocket(descriptor, m_type, true);
  client->KeepSendBacklog();
  client->m_peerAddress = m_listener->m_peerAddress;
  // Tested before a slot is taken. With a limit of 2, a third client is accepted only to be sent
  // the refusal.
  if (m_clientCount >= m_clientLimit) {
    Refuse(client);
    return;
  }
  if (m_debugger) {
    client->m_debugger = true;
    client->m_id = -1;
  } else {
    const int32_t slot = Network_AllocSlot();
    if (slot < 0) {
      Refuse(client);
      return;
    }
    NetworkSlot* s = Network_Slot(slot);
    s->accepted = true;
    s->socket = client;
    client->m_id = slot;
  }
  ++m_clientCount;
  m_clients.push_back(client);
  client->TakePeerAddressText();
  DebugConsole->Output("Client(%d) Connected: %s\n", client->m_id, client->m_address);
  client->m_port = m_listener->m_port;
  // A raw client counts as connected without a login and gets its event below; the others get
  // theirs from OnPacket.
  if (!m_raw) {
    client->m_state = kSocketAwaitingLogin;
    if (client->Write(kGreeting, kGreetingLength) < kGreetingLength) {
      RemoveSocket(client);
      DebugConsole->Output("send error");
    }
  }
  if (m_debugger) client->m_replyBuffer = std::make_unique<Buffer_Standard>(kDebugBufferSize, buffer_grow, 1);
  if (m_raw) {
    client->m_state = kSocketConnected;
    // Posted last, because the handler may destroy the client or the server; neither is touched
    // here afterwards.
    Network_PostConnectEvent(m_id, client->m_id, client->m_port, client->m_address, true);
  }
}

void kxServer::Refuse(kxSocket* client) {
  client->TakePeerAddressText();
  DebugConsole->Output("Client Refused: %s\n", client->m_address);
  if (client->Write(kRefusal, int64_t(sizeof kRefusal - 1)) < int64_t(sizeof kRefusal - 1))
    DebugConsole->Output("send error");
  // It was never put in a slot or in m_clients, so it needs no deferred deletion as in Destroy.
  delete client;
}

void kxServer::Destroy(kxSocket* client) {
  client->Close();
  if (Network_FindSocket(client) >= 0) {
    Network_FreeSocket(client);
  } else {
    // Without a slot the client may still be in use further up the call chain, so it waits in
    // m_doomed until Process ends.
    client->m_retired = true;
    m_doomed.push_back(client);
  }
}

void kxServer::Disconnect(kxSocket* client) {
  DebugConsole->Output("Client(%d) Disconnected: %s\n", client->m_id, client->m_address);
  // State, port, address and slot are taken before Destroy, which may free the client and empties
  // its slot; the event below needs them.
  const int32_t state = client->m_state;
  const int32_t port = client->m_port;
  const bool debugger = client->m_debugger;
  char address[sizeof client->m_address];
  std::memcpy(address, client->m_address, sizeof address);
  if (debugger && m_debugHooks.connected && state >= kSocketConnected) m_debugHooks.connected(false);
  RemoveSocket(client);
  client->m_state = kSocketClosed;
  const int32_t slot = Network_FindSocket(client);
  Destroy(client);
  // Only a client that had reached the connected state is reported, so one that breaks off during
  // its login causes no disconnect event.
  if (!debugger && slot >= 0 && state >= kSocketConnected) Network_PostConnectEvent(m_id, slot, port, address, false);
}

void kxServer::ProcessUDP() {
  m_fds.clear();
  m_fds.push_back(pollfd{m_listener->m_descriptor, POLLIN, 0});
  int ready = 0;
  do {
    ready = poll(m_fds.data(), 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return;
  if (m_datagram.empty()) m_datagram.resize(65536);
  // The cap ends the pass after 4096 datagrams, even if more keep arriving.
  for (int32_t n = 0; n < 4096 && !m_retired; ++n) {
    char address[16] = "";
    int32_t port = 0;
    const int64_t r = m_listener->RecvFrom(m_datagram.data(), int64_t(m_datagram.size()), 0, address, &port);
    if (r <= 0) return;
    // All senders share this socket, so the sender is recorded before its packet is handled; the
    // next datagram overwrites it.
    m_listener->SetPeer(address, port);
    OnPacket(m_listener.get(), m_datagram.data(), int32_t(r));
  }
}

// False means that the socket was destroyed or retired, so the caller must stop using it.
bool kxServer::OnPacket(kxSocket* socket, const uint8_t* bytes, int32_t length) {
  if (socket->m_state == kSocketAwaitingLogin) {
    if (!IsLoginBlock(bytes, length)) {
      DebugConsole->Output("ERROR: login failed\n");
      RemoveSocket(socket);
      Destroy(socket);
      return false;
    }
    uint8_t answer[kLoginAnswerLength];
    Wire_PutU32(answer, kLoginAnswerWord0);
    Wire_PutU32(answer + 4, kLoginAnswerWord1);
    Wire_PutU32(answer + 8, uint32_t(kLoginAnswerLength));
    socket->Write(answer, kLoginAnswerLength);
    // Set before the hook or event runs, so a handler already finds the socket connected.
    socket->m_state = kSocketConnected;
    if (socket->m_debugger) {
      if (m_debugHooks.connected) m_debugHooks.connected(true);
    } else {
      Network_PostConnectEvent(m_id, socket->m_id, socket->m_port, socket->m_address, true);
    }
    return !socket->m_retired;
  }
  if (socket->m_state != kSocketConnected && m_type == kSocketTCP) return true;
  if (socket->m_debugger && IsDebugRequest(bytes, length)) {
    if (socket->m_replyBuffer) socket->m_replyBuffer->Seek(0, 0);
    if (m_debugHooks.request) m_debugHooks.request(socket, socket->m_replyBuffer.get(), bytes, length);
    return true;
  }
  socket->PostData(length, bytes);
  return !socket->m_retired;
}
