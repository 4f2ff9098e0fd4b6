// One socket of the network layer over POSIX sockets (IPv4 TCP streams and UDP datagrams): the
// client side of the login handshake, the reading of packets from a stream and of datagrams, and
// the sending of framed, unframed, addressed and broadcast data. Everything runs on the main
// thread except a debugger server's sockets, which the debugger's service thread may serve while
// the main thread waits in a modal box.
//
// A client a server accepted never blocks the thread that serves it: what the peer does not take
// at once waits in the socket's send backlog and goes out as the peer reads. A peer that lets more
// than kSendBacklogLimit bytes wait and is sent more is taken to read nothing: the connection is
// broken off (its server closes it at its next poll) with a console line.
#pragma once
#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "networking/Network_Stream.h"

class IBuffer;
class kxServer;

enum SocketType : int32_t { kSocketTCP = 0, kSocketUDP = 1, kSocketBluetooth = 2 };
enum SocketState : int32_t { kSocketIdle = 0, kSocketAwaitingLogin = 1, kSocketConnected = 2, kSocketClosed = 3 };

// The login handshake: the server greets with "TLX-Connect" and its terminator, the client answers
// with its 16-byte login block {word 0, word 1, 16, 0}, the server with {word 0, word 1, 12}.
constexpr char kGreeting[] = "TLX-Connect";
constexpr int32_t kGreetingLength = int32_t(sizeof kGreeting);
constexpr uint32_t kLoginWord0 = 0x7C0A51D3u;
constexpr uint32_t kLoginWord1 = 0x1E6B92F4u;
constexpr uint32_t kLoginAnswerWord0 = 0x3D58E0A7u;
constexpr uint32_t kLoginAnswerWord1 = 0x96C2147Bu;
constexpr int32_t kLoginBlockLength = 16;
constexpr int32_t kLoginAnswerLength = 12;
// The refusal a server sends a client it cannot take.
constexpr char kRefusal[] = "TL:BYE";
// The unsent bytes an accepted client may have waiting when more is sent to it.
constexpr int64_t kSendBacklogLimit = 8 * 1024 * 1024;

// Results of a stream poll.
enum class StreamResult {
  Nothing,  // nothing was waiting
  Read,     // bytes were read (and complete packets delivered)
  Closed,   // the peer closed the connection, an error ended it, or it sent a packet over the cap
  Gone,     // the socket itself was destroyed by a delivery; touch it no more
};

class kxSocket {
 public:
  // A socket over a descriptor (-1: none yet) of a type; with receiveBuffer a 4096-byte buffer.
  kxSocket(int32_t descriptor, int32_t type, bool receiveBuffer);
  ~kxSocket();
  kxSocket(const kxSocket&) = delete;
  kxSocket& operator=(const kxSocket&) = delete;

  // A new receive buffer of that size (bytes held are dropped).
  void SetReceiveBuffer(int32_t size);
  bool HasReceiveBuffer() const { return m_stream != nullptr; }
  // A datagram socket for UDP, else a TCP stream socket; the descriptor or -1.
  int32_t CreateDescriptor();
  // The descriptor of a listening socket with its options; 0 or the first failing step's result.
  int32_t Init();
  int32_t Bind(const sockaddr_in& address);
  int32_t Listen(int32_t backlog);
  // Accepts one waiting connection: its descriptor (the peer's address is stored here), or -1.
  int32_t Accept();
  // Bytes waiting on the descriptor (0 on error).
  int32_t BytesAvailable() const;
  // The system receive and send with the socket's flags (never raising SIGPIPE). On a socket that
  // keeps a send backlog a write never waits: it answers the whole count once the bytes are sent or
  // waiting, -1 when the connection is broken.
  int64_t Read(void* bytes, int64_t count);
  int64_t Write(const void* bytes, int64_t count);
  // Makes writes wait in a send backlog instead of blocking (the descriptor is non-blocking).
  void KeepSendBacklog() { m_keepsBacklog = true; }
  // Bytes waiting to be sent; sends what the peer takes now (false when the connection broke).
  int64_t Backlog() const { return int64_t(m_backlog.size() - m_backlogStart); }
  bool FlushBacklog();
  // The connection failed while sending, or the peer let the backlog grow past its limit: nothing
  // more is read or sent, and the server closes it.
  bool Broken() const { return m_broken; }
  // Receives one datagram; the sender's dotted address (16 bytes) and port.
  int64_t RecvFrom(uint8_t* buffer, int64_t size, int32_t extraFlags, char* addressOut, int32_t* portOut);
  // Shuts down and closes the descriptor (when there is one) and sets it to -1.
  void Close();
  // Applies the receive time-out field as receive and send time-out; 0 or the first failure.
  int32_t SetTimeouts();

  // A host as an IPv4 address ("localhost" is 127.0.0.1, dotted text is read directly, any other
  // name asks the resolver for IPv4 results only). False with the resolver's error as a positive code.
  static bool ResolveAddress(const char* host, sockaddr_in* out, int32_t* error);
  // The dotted form of a host; empty when it cannot be resolved.
  static std::string ResolveToText(const char* host);

  // Connect without handshake: 0 connected (or, non-blocking, left to PollConnect); -1 cannot be
  // started or ended in an error; -5 time-out; -6 wait failure; the resolver's error.
  int32_t ConnectRaw(const char* host, int32_t port);
  // Connect with the login handshake: 0 connected (or left to the poll); -1 handshake failed;
  // otherwise the result of ConnectRaw.
  int32_t Connect(const char* host, int32_t port);
  // One step of the non-blocking handshake: 2 connected, 1 continue, 0 failed.
  int32_t HandshakeStep();
  // Once a frame while a connect or handshake is pending: finishes it and posts the result.
  void PollConnect();
  // Reads what is waiting and delivers each complete packet: to the server's OnPacket when a
  // server is given, else as a data event of the socket's slot.
  StreamResult ProcessStream(kxServer* server);
  // Posts every waiting datagram (through the reliable layer on a reliable socket).
  void ProcessDatagrams();
  // Posts one data event with the bytes; a datagram that carries a packet header whose length
  // matches posts its payload only.
  void PostData(int32_t length, const uint8_t* bytes);
  // Sends the bytes as one framed packet: the result of the write (header included).
  int64_t SendPacket(const uint8_t* bytes, int32_t length);
  // Sends one datagram to a host (framed or not): the bytes sent, header included, a negative
  // result of SendToAddress, or -1 when the host cannot be resolved.
  int64_t SendTo(const char* host, int32_t port, const uint8_t* bytes, int32_t length, bool framed);
  // 0 sent; -2 send failed; -3 fewer bytes sent than given; the resolver's (positive) error.
  int32_t SendToAddress(const char* host, int32_t port, const uint8_t* bytes, int32_t length);
  // 0 sent; -1 no broadcast socket; -3 send failed; -4 fewer bytes sent.
  int32_t Broadcast(int32_t port, const uint8_t* bytes, int32_t length);

  // Sets the peer address text from the stored peer address.
  void TakePeerAddressText();
  void SetPeer(const char* address, int32_t port);

  int32_t m_descriptor = -1;
  int32_t m_broadcastDescriptor = -1;
  int32_t m_type = kSocketTCP;
  int32_t m_ioFlags = 0;
  sockaddr_in m_peerAddress{};
  int32_t m_state = kSocketIdle;
  bool m_debugger = false;
  bool m_connectPending = false;
  bool m_handshakeOnPoll = false;
  bool m_handshakePending = false;
  bool m_reliable = false;
  int32_t m_handshakeState = 0;
  int64_t m_handshakeStart = 0;
  int64_t m_connectStart = 0;
  std::unique_ptr<IBuffer> m_replyBuffer;  // debugger sockets and UDP listening sockets only
  int32_t m_id = -1;                       // the network slot naming the socket (-1: none)
  char m_address[16] = "";
  int32_t m_port = 0;
  int32_t m_receiveTimeout = 120;
  int32_t m_sendTimeout = 120;
  // Deferred destruction: a socket destroyed while the layer is polling is only marked.
  bool m_retired = false;

 private:
  // Reads up to `count` bytes into the start of the receive buffer (the handshake's reads).
  int32_t ReadAvailable(int32_t count, uint8_t* into);
  // Waits up to five seconds for exactly `count` bytes (polling every server meanwhile).
  bool WaitForBytes(int32_t count, uint8_t* into);
  // The send buffer with room for n bytes.
  uint8_t* SendBuffer(int64_t n);

  // Marks the connection broken with a console line saying why.
  void Break(const char* why);

  std::vector<uint8_t> m_backlog;  // bytes not yet sent, from m_backlogStart on
  size_t m_backlogStart = 0;
  bool m_keepsBacklog = false;
  bool m_broken = false;
  std::unique_ptr<PacketStream> m_stream;  // the receive buffer
  std::unique_ptr<uint8_t[]> m_datagram;   // datagram receive block (UDP)
  int32_t m_datagramCapacity = 0;
  std::unique_ptr<uint8_t[]> m_send;
  int64_t m_sendCapacity = 0;
};

// Prints "%08x :: " lines of 16 bytes (hexadecimal, then the characters) on the debug console.
void Network_HexDump(const uint8_t* bytes, int32_t length);
