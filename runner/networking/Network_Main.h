// The network layer as scripts and the frame see it: the table of 64 network slots that name
// sockets and servers, the network events (Other event 68 with async_load), the layer's settings,
// the per-frame poll and the shutdown.
#pragma once
#include <cstdint>

class kxSocket;
class kxServer;

constexpr int32_t kNetworkSlots = 64;

struct NetworkSlot {
  bool used = false;
  bool accepted = false;  // the socket was accepted by a server, whose poll reads it
  kxSocket* socket = nullptr;
  kxServer* server = nullptr;
};

// The slot at an index, or null outside 0 to 63.
NetworkSlot* Network_Slot(int32_t index);
// The lowest free slot becomes used (accepted false, nothing in it): its index, or -1.
int32_t Network_AllocSlot();
// A new script socket of the type in the lowest free slot, with its descriptor made at once when
// asked: the slot's index, or -1 when every slot is used.
int32_t Network_CreateSocket(int32_t type, bool descriptorNow);
// Frees a used slot and destroys what it holds (see Network_Main.cpp).
void Network_DestroySocket(int32_t index);
// Frees the slot that holds the socket and destroys the socket and the slot's server: the index,
// or -1 when no slot holds it (nothing is destroyed then).
int32_t Network_FreeSocket(kxSocket* socket);
// The index of the used slot that holds the socket, or -1.
int32_t Network_FindSocket(const kxSocket* socket);
// The socket a script names by slot: the slot's socket, or its server's listening socket; null
// for a free or out-of-range slot.
kxSocket* Network_SlotSocket(int32_t index);
// Clears every slot without destroying anything (start-up, before the builtins are registered).
void Network_ClearSlots();

// Runs once, before the first socket or server is made (the creation builtins, the servers, the
// connects, resolve and broadcast call it); this platform's sockets need nothing done first.
void Network_StartupHook();
// Whether the start-up hook has run; forgetting it lets a test see the next call.
extern const bool& Network_StartedUp;
void Network_ForgetStartup();

// ---- Events ----

// Performs Other event 68 for the instances with async_load set to the map: connect, disconnect
// and connection results as instance events, data as asynchronous events. Installed by the
// start-up step; without it events are built and dropped.
using NetworkEventDispatch = void (*)(int32_t map, bool data);
void Network_SetEventDispatch(NetworkEventDispatch dispatch);
// The one map of the network events (-1 before the first event).
int32_t Network_EventMap();

void Network_PostConnectEvent(int32_t serverId, int32_t socketId, int32_t port, const char* address, bool connected);
void Network_PostConnectResult(int32_t slotId, bool succeeded);
void Network_PostDataEvent(int32_t slotId, int32_t bufferIndex, int32_t size);

// ---- Settings ----

struct NetworkConfig {
  int32_t connectTimeoutMs = 50000;
  bool nonBlockingConnect = false;
};
extern NetworkConfig g_NetworkConfig;
// "-networkdebug": received and written bytes are dumped on the console.
bool Network_Tracing();

// ---- Polling ----

// Once a frame: every socket and server in slot order, then the reliable layer's timers.
void Network_Poll();
// Every server of the slot table (a blocking connect keeps them answering while it waits).
void Network_PollServers();
// Destroys every slot in index order (the end of the game).
void Network_Shutdown();

// Destruction while the layer polls is deferred: a socket or server that an event handler
// destroys is closed and taken out of its slot at once, and deleted when the outermost poll ends.
class NetworkPollScope {
 public:
  NetworkPollScope();
  ~NetworkPollScope();
  NetworkPollScope(const NetworkPollScope&) = delete;
  NetworkPollScope& operator=(const NetworkPollScope&) = delete;
};
void Network_Retire(kxSocket* socket);
void Network_Retire(kxServer* server);
