// The listening side of the network layer: a TCP server that accepts clients up to a limit, greets
// them, checks their login block and reads their packets, or a UDP server that receives datagrams
// on a port. Readiness comes from poll(2), so descriptors of any number take part.
#pragma once
#include <poll.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class IBuffer;
class kxSocket;

// What the debugger link installs on its server: the requests of a logged-in debugger client and
// the changes of its connection. Runs on whichever thread serves the server.
struct DebugServerHooks {
  void (*request)(kxSocket* client, IBuffer* reply, const uint8_t* bytes, int32_t length) = nullptr;
  void (*connected)(bool connected) = nullptr;
};

class kxServer {
 public:
  static constexpr int32_t kMaxClients = 1014;
  static constexpr int32_t kDebugBufferSize = 131072;

  explicit kxServer(bool raw);
  ~kxServer();
  kxServer(const kxServer&) = delete;
  kxServer& operator=(const kxServer&) = delete;

  // Type 0 TCP or 1 UDP on the port (0: any free port), bound to loopback only when asked.
  // 0, or the failing step's result (-1 for a bad type or no descriptor).
  int32_t Init(int32_t type, int32_t port, int32_t clientLimit, bool debugger, bool loopbackOnly);
  // The slot that names the server, also kept by its listening socket.
  void SetId(int32_t id);
  // One poll. A server that is already being served (by another thread, or by an event handler
  // further up the stack) is left alone.
  void Process();
  // Takes the socket out of the client set: true when it was there (the client count drops).
  bool RemoveSocket(kxSocket* socket);
  // One received packet of a client (or a datagram of the listening socket); false when the
  // socket was destroyed by it.
  bool OnPacket(kxSocket* socket, const uint8_t* bytes, int32_t length);

  // The port the listening socket is bound to (the one the system chose for port 0).
  int32_t Port() const;
  kxSocket* Listener() const { return m_listener.get(); }
  int32_t Type() const { return m_type; }
  int32_t ClientCount() const { return m_clientCount; }
  bool HoldsClient(const kxSocket* socket) const;
  void SetDebugHooks(const DebugServerHooks& hooks) { m_debugHooks = hooks; }

  int32_t m_id = -1;
  bool m_retired = false;

 private:
  void ProcessTCP();
  void ProcessUDP();
  void AcceptOne();
  // Sends the refusal to a client and destroys it.
  void Refuse(kxSocket* client);
  // The client's connection ended: close it, tell who needs to know and destroy it.
  void Disconnect(kxSocket* client);
  // Destroys a client this server owns (a debugger client) or whose slot it frees.
  void Destroy(kxSocket* client);

  std::unique_ptr<kxSocket> m_listener;
  std::vector<kxSocket*> m_clients;  // the client set; null entries are compacted after a poll
  std::vector<pollfd> m_fds;         // reused every poll
  std::vector<kxSocket*> m_ready;    // reused every poll
  std::vector<kxSocket*> m_doomed;   // clients without a slot destroyed at the end of the poll
  std::vector<uint8_t> m_datagram;
  DebugServerHooks m_debugHooks;
  bool m_raw = false;
  bool m_debugger = false;
  int32_t m_type = 0;
  int32_t m_clientLimit = kMaxClients;
  int32_t m_clientCount = 0;
  std::atomic<bool> m_busy{false};
};
