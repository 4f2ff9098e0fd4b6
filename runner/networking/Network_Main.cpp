// The network slot table, the network events, the per-frame poll and the shutdown (see
// Network_Main.h).
#include "networking/Network_Main.h"

#include <cstring>
#include <vector>

#include "base/Base_CommandLine.h"
#include "networking/Network_Reliable.h"
#include "networking/Network_Server.h"
#include "networking/Network_Socket.h"
#include "support/Support_Data_Structures_Tables.h"

NetworkConfig g_NetworkConfig;

namespace {

NetworkSlot g_slots[kNetworkSlots];
NetworkEventDispatch g_dispatch = nullptr;

// The one event map: its index, and the map it held when made (the script may destroy it).
int32_t g_mapIndex = -1;
const CDS_Map* g_map = nullptr;

bool g_startedUp = false;

int32_t g_pollDepth = 0;
std::vector<kxSocket*> g_retiredSockets;
std::vector<kxServer*> g_retiredServers;

// The event map, emptied (made on first use, and again when the script destroyed it).
CDS_Map* EventMap() {
  CDS_Map* map = DsMap_Get(g_mapIndex);
  if (map && map == g_map) {
    map->Clear();
    return map;
  }
  map = new CDS_Map(8);
  g_mapIndex = g_DsMaps.Allocate(map);
  if (g_mapIndex < 0) {
    delete map;
    map = nullptr;
  }
  g_map = map;
  return map;
}

void Dispatch(bool data) {
  if (g_dispatch && g_map) g_dispatch(g_mapIndex, data);
}

// The address and port an event of the slot names: its server's listening socket, or its socket.
const kxSocket* EventSocket(int32_t slotId) {
  const NetworkSlot* slot = Network_Slot(slotId);
  if (!slot) return nullptr;
  if (slot->server) return slot->server->Listener();
  return slot->socket;
}

void AddSlotAddress(CDS_Map* map, int32_t slotId) {
  const kxSocket* socket = EventSocket(slotId);
  map->AddNamed("ip", 0.0, socket ? socket->m_address : "");
  map->AddNamed("port", socket ? socket->m_port : 0, nullptr);
}

void DeleteRetired() {
  while (!g_retiredSockets.empty() || !g_retiredServers.empty()) {
    std::vector<kxSocket*> sockets;
    std::vector<kxServer*> servers;
    sockets.swap(g_retiredSockets);
    servers.swap(g_retiredServers);
    for (kxSocket* s : sockets) delete s;
    for (kxServer* s : servers) delete s;
  }
}

}  // namespace

const bool& Network_StartedUp = g_startedUp;

void Network_StartupHook() {
  if (g_startedUp) return;
  g_startedUp = true;
}

void Network_ForgetStartup() { g_startedUp = false; }

NetworkSlot* Network_Slot(int32_t index) { return index >= 0 && index < kNetworkSlots ? &g_slots[index] : nullptr; }

int32_t Network_AllocSlot() {
  for (int32_t i = 0; i < kNetworkSlots; ++i) {
    if (!g_slots[i].used) {
      g_slots[i] = NetworkSlot{};
      g_slots[i].used = true;
      return i;
    }
  }
  return -1;
}

int32_t Network_CreateSocket(int32_t type, bool descriptorNow) {
  constexpr int32_t kScriptReceiveBuffer = 65536;
  Network_StartupHook();
  const int32_t slot = Network_AllocSlot();
  if (slot < 0) return -1;
  auto* socket = new kxSocket(-1, type, false);
  socket->SetReceiveBuffer(kScriptReceiveBuffer);
  socket->m_id = slot;
  if (descriptorNow) socket->CreateDescriptor();
  g_slots[slot].socket = socket;
  return slot;
}

void Network_ClearSlots() {
  for (NetworkSlot& slot : g_slots) slot = NetworkSlot{};
}

kxSocket* Network_SlotSocket(int32_t index) {
  const NetworkSlot* slot = Network_Slot(index);
  if (!slot || !slot->used) return nullptr;
  if (slot->server) return slot->server->Listener();
  return slot->socket;
}

int32_t Network_FindSocket(const kxSocket* socket) {
  if (!socket) return -1;
  for (int32_t i = 0; i < kNetworkSlots; ++i)
    if (g_slots[i].used && g_slots[i].socket == socket) return i;
  return -1;
}

void Network_DestroySocket(int32_t index) {
  NetworkSlot* slot = Network_Slot(index);
  if (!slot || !slot->used) return;
  kxServer* server = slot->server;
  kxSocket* socket = slot->socket;
  *slot = NetworkSlot{};
  if (server) {
    // Its clients stay in their slots, now read by the per-frame socket poll.
    for (NetworkSlot& other : g_slots)
      if (other.used && other.accepted && server->HoldsClient(other.socket)) other.accepted = false;
    Network_Retire(server);
  }
  if (socket) {
    for (NetworkSlot& other : g_slots)
      if (other.used && other.server) other.server->RemoveSocket(socket);
    socket->Close();
    socket->m_state = kSocketClosed;
    Network_Retire(socket);
  }
  Rely_DropSlot(index);
}

int32_t Network_FreeSocket(kxSocket* socket) {
  const int32_t index = Network_FindSocket(socket);
  if (index < 0) return -1;
  kxServer* server = g_slots[index].server;
  g_slots[index] = NetworkSlot{};
  Network_Retire(socket);
  if (server) Network_Retire(server);
  Rely_DropSlot(index);
  return index;
}

// ---- Deferred destruction ----

NetworkPollScope::NetworkPollScope() { ++g_pollDepth; }

NetworkPollScope::~NetworkPollScope() {
  if (--g_pollDepth == 0) DeleteRetired();
}

void Network_Retire(kxSocket* socket) {
  if (!socket || socket->m_retired) return;
  socket->m_retired = true;
  socket->Close();
  if (g_pollDepth > 0)
    g_retiredSockets.push_back(socket);
  else
    delete socket;
}

void Network_Retire(kxServer* server) {
  if (!server || server->m_retired) return;
  server->m_retired = true;
  if (g_pollDepth > 0)
    g_retiredServers.push_back(server);
  else
    delete server;
}

// ---- Events ----

void Network_SetEventDispatch(NetworkEventDispatch dispatch) { g_dispatch = dispatch; }

int32_t Network_EventMap() { return g_map ? g_mapIndex : -1; }

void Network_PostConnectEvent(int32_t serverId, int32_t socketId, int32_t port, const char* address, bool connected) {
  CDS_Map* map = EventMap();
  if (!map) return;
  map->AddNamed("type", connected ? 1 : 2, nullptr);
  map->AddNamed("id", serverId, nullptr);
  map->AddNamed("socket", socketId, nullptr);
  map->AddNamed("port", port, nullptr);
  map->AddNamed("ip", 0.0, address ? address : "");
  Dispatch(false);
}

void Network_PostConnectResult(int32_t slotId, bool succeeded) {
  CDS_Map* map = EventMap();
  if (!map) return;
  map->AddNamed("type", 4, nullptr);
  map->AddNamed("socket", slotId, nullptr);
  map->AddNamed("id", slotId, nullptr);
  map->AddNamed("succeeded", succeeded ? 1 : 0, nullptr);
  AddSlotAddress(map, slotId);
  Dispatch(false);
}

namespace {

// The map of a data event when the map already holds the entries of one and nothing else: the
// values are set in place, so a stream of packets makes no keys or entries anew. False (nothing
// changed) when the map holds anything else, or a value the map owns as a nested structure.
bool RefillDataMap(CDS_Map* map, int32_t slotId, int32_t bufferIndex, int32_t size) {
  constexpr int32_t kCount = 6;
  static const struct Keys {
    RValue key[kCount] = {};
    Keys() {
      const char* const names[kCount] = {"type", "id", "buffer", "size", "ip", "port"};
      for (int32_t n = 0; n < kCount; ++n) RValue_SetString(&key[n], names[n]);
    }
  } keys;
  if (!map || map->Size() != kCount) return false;
  DSMapEntry* entries[kCount];
  for (int32_t n = 0; n < kCount; ++n) {
    entries[n] = map->Find(&keys.key[n]);
    if (!entries[n] || entries[n]->value.kind != (n == 4 ? KIND_STRING : KIND_REAL)) return false;
  }
  const kxSocket* socket = EventSocket(slotId);
  const char* address = socket ? socket->m_address : "";
  const char* held = RValue_StringText(&entries[4]->value);
  if (!held || std::strcmp(held, address) != 0) {
    RValue text{};
    RValue_SetString(&text, address);
    DS_StoreCopy(&entries[4]->value, &text);
    RValue_Free(&text);
  }
  const double numbers[] = {
      3, double(slotId), double(bufferIndex), double(size), 0, double(socket ? socket->m_port : 0)};
  for (int32_t n = 0; n < kCount; ++n)
    if (n != 4) entries[n]->value.val = numbers[n];
  return true;
}

}  // namespace

void Network_PostDataEvent(int32_t slotId, int32_t bufferIndex, int32_t size) {
  CDS_Map* map = DsMap_Get(g_mapIndex);
  if (map && map == g_map && RefillDataMap(map, slotId, bufferIndex, size)) {
    Dispatch(true);
    return;
  }
  map = EventMap();
  if (!map) return;
  map->AddNamed("type", 3, nullptr);
  map->AddNamed("id", slotId, nullptr);
  map->AddNamed("buffer", bufferIndex, nullptr);
  map->AddNamed("size", size, nullptr);
  AddSlotAddress(map, slotId);
  Dispatch(true);
}

bool Network_Tracing() { return g_CommandLine.networkDebug; }

// ---- Polling ----

void Network_Poll() {
  NetworkPollScope scope;
  for (int32_t i = 0; i < kNetworkSlots; ++i) {
    if (!g_slots[i].used) continue;
    if (kxSocket* socket = g_slots[i].socket) socket->PollConnect();
    // An event of the connect may have changed the slot.
    const NetworkSlot& slot = g_slots[i];
    if (!slot.used) continue;
    if (slot.server) {
      slot.server->Process();
      continue;
    }
    kxSocket* socket = slot.socket;
    if (!socket || slot.accepted || !socket->HasReceiveBuffer() || socket->m_connectPending ||
        socket->m_handshakePending || socket->m_descriptor < 0)
      continue;
    // A client its server let go keeps what it had waiting to send: it goes out as the peer reads.
    if (socket->Backlog() > 0) socket->FlushBacklog();
    if (socket->m_type == kSocketUDP) {
      socket->ProcessDatagrams();
    } else if (socket->ProcessStream(nullptr) == StreamResult::Closed && !socket->m_retired) {
      // The peer closed the connection (or broke it): said once, then the socket is closed.
      socket->Close();
      socket->m_state = kSocketClosed;
      Network_PostConnectEvent(i, i, socket->m_port, socket->m_address, false);
    }
  }
  Rely_Update();
}

void Network_PollServers() {
  NetworkPollScope scope;
  for (int32_t i = 0; i < kNetworkSlots; ++i)
    if (g_slots[i].used && g_slots[i].server) g_slots[i].server->Process();
}

void Network_Shutdown() {
  {
    NetworkPollScope scope;
    for (int32_t i = 0; i < kNetworkSlots; ++i) Network_DestroySocket(i);
  }
  Rely_Reset();
  g_map = nullptr;
  g_mapIndex = -1;
}
