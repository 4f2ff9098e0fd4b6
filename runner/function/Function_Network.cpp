// Network builtins: thin adapters that read their arguments, check the slot and buffer they name
// and call the network layer. Ids are network slots (0 to 63); failures answer -1 or a negative
// code, misuse is reported through the error path.
#include <arpa/inet.h>

#include <cstdio>
#include <string>

#include "base/RValue.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "networking/Network_Main.h"
#include "networking/Network_Reliable.h"
#include "networking/Network_Server.h"
#include "networking/Network_Socket.h"
#include "function/Function_Result.h"

namespace {

// Accepts the kinds that network_connect takes for its socket id and port. A bool counts as a
// number; a string such as "6510" does not, even though its text is numeric.
bool IsNumber(const RValue& v) {
  switch (v.Kind()) {
    case KIND_REAL:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL:
      return true;
    default:
      return false;
  }
}

// A new script socket of the type in a new slot: its index, or -1 after the report.
int32_t MakeSocket(int32_t type, bool descriptorNow) {
  if (type == kSocketBluetooth) Error_Report("Error: Bluetooth not yet implemented", false);
  const int32_t slot = Network_CreateSocket(type, descriptorNow);
  if (slot < 0) Error_Report("Cannot allocate any more sockets", false);
  return slot;
}

void F_network_create_socket(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t type = Arg_GetInt32(args, 0);
  // Only the UDP type asks for its descriptor at once; every other type passes false.
  SetReal(result, MakeSocket(type, type == kSocketUDP));
}

// Asks for the descriptor whatever the type, because Bind needs one straight away. The result
// stays -1 until the bind has worked, so a script never gets the id of a slot that was given up.
void F_network_create_socket_ext(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  const int32_t type = Arg_GetInt32(args, 0);
  const int32_t port = Arg_GetInt32(args, 1);
  const int32_t slot = MakeSocket(type, true);
  if (slot < 0) return;
  sockaddr_in address{};
  // The port and address fields are in network byte order, hence htons and htonl. Port 0 leaves
  // the choice of port to the system.
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  kxSocket* socket = Network_Slot(slot)->socket;
  // The descriptor is tested first so that Bind is not called without one. Either failure gives
  // the slot back; otherwise each failed attempt would use one up.
  if (socket->m_descriptor < 0 || socket->Bind(address) != 0) {
    Network_DestroySocket(slot);
    return;
  }
  SetReal(result, slot);
}

// Serves both server builtins, which differ only in the raw flag handed to kxServer. The limit is
// checked before a slot is taken, so a refused limit leaves nothing to undo, while a failed Init
// has to give the slot back.
void CreateServer(RValue& result, RValue* args, bool raw) {
  SetReal(result, -1);
  const int32_t type = Arg_GetInt32(args, 0);
  const int32_t port = Arg_GetInt32(args, 1);
  const int32_t limit = Arg_GetInt32(args, 2);
  // Together with the test below this lets 1 to kMaxClients through, both ends included.
  if (limit > kxServer::kMaxClients) {
    char message[128];
    std::snprintf(message, sizeof message, "Maximum number of clients for server must be less than %d on this platform",
                  kxServer::kMaxClients);
    Error_Report(message, false);
    return;
  }
  if (limit <= 0) {
    Error_Report("Maximum number of clients for server cannot be less than 1", false);
    return;
  }
  if (type == kSocketBluetooth) Error_Report("Error: Bluetooth not yet implemented", false);
  const int32_t slot = Network_AllocSlot();
  if (slot < 0) {
    Error_Report("Cannot allocate anymore sockets", false);
    return;
  }
  auto* server = new kxServer(raw);
  // The server goes into the slot before Init, so the failure path needs nothing but the slot
  // number.
  Network_Slot(slot)->server = server;
  if (server->Init(type, port, limit, false, false) != 0) {
    Network_DestroySocket(slot);
    return;
  }
  server->SetId(slot);
  SetReal(result, slot);
}

void F_network_create_server(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CreateServer(result, args, false);
}

void F_network_create_server_raw(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CreateServer(result, args, true);
}

// The socket of a slot that holds one, for the connect builtins; null after the report.
kxSocket* ConnectSocket(RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  const NetworkSlot* slot = Network_Slot(id);
  if (!slot || !slot->used || !slot->socket) {
    Error_Report("Illegal socket index", false);
    return nullptr;
  }
  return slot->socket;
}

void F_network_connect(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  SetReal(result, -1);
  // The count is tested before any argument is indexed, and the kinds before ConnectSocket reads
  // the id.
  if (argCount != 3) {
    Error_Report("Illegal argument count", false);
    return;
  }
  if (!IsNumber(args[0]) || args[1].Kind() != KIND_STRING || !IsNumber(args[2])) {
    Error_Report("Illegal argument type", false);
    return;
  }
  kxSocket* socket = ConnectSocket(args);
  if (!socket) return;
  Network_StartupHook();
  SetReal(result, socket->Connect(Arg_GetText(args, 1), Arg_GetInt32(args, 2)));
}

// Has no count or kind checks of its own, and answers 0 instead of -1 when the slot has no socket.
void F_network_connect_raw(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, 0);
  kxSocket* socket = ConnectSocket(args);
  if (!socket) return;
  Network_StartupHook();
  SetReal(result, socket->ConnectRaw(Arg_GetText(args, 1), Arg_GetInt32(args, 2)));
}

// What a send builtin sends: the socket of a used slot and the first `size` bytes of an existing
// buffer. A size below 0 or beyond the buffer is refused.
struct Outgoing {
  // Both pointers are borrowed: the socket belongs to its slot and the bytes to their buffer, and
  // nothing here frees them.
  kxSocket* socket = nullptr;
  const uint8_t* bytes = nullptr;
  int32_t size = 0;
};

// The size is read from the argument right after the buffer, so with bufferArg 3 the buffer is
// argument 3 and the size argument 4. The output is written only once every check has passed.
bool TakeBytes(RValue* args, int bufferArg, Outgoing& out) {
  const IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, bufferArg));
  if (!buffer) return false;
  const int32_t size = Arg_GetInt32(args, bufferArg + 1);
  // For a buffer of 64 bytes, 0 and 64 pass while -1 and 65 are refused. Without the upper test a
  // send would read past the end of the data.
  if (size < 0 || size > buffer->Size()) return false;
  out.bytes = buffer->Data();
  out.size = size;
  return true;
}

// Reports nothing itself, so the -1 a caller sets beforehand is the only sign of failure. The
// socket may already be filled in when the bytes are refused, so the output counts only after
// true.
bool Outgoing_From(RValue* args, int bufferArg, Outgoing& out) {
  out.socket = Network_SlotSocket(Arg_GetInt32(args, 0));
  return out.socket && TakeBytes(args, bufferArg, out);
}

void F_network_send_packet(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  Outgoing out;
  if (Outgoing_From(args, 1, out)) SetReal(result, double(out.socket->SendPacket(out.bytes, out.size)));
}

void F_network_send_raw(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  Outgoing out;
  if (Outgoing_From(args, 1, out)) SetReal(result, double(out.socket->Write(out.bytes, out.size)));
}

void F_network_send_broadcast(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  // Outgoing_From looks the buffer up again; this first look is what gives a wrong buffer its
  // report, while a missing socket or a bad size just answers -1.
  if (!Buffer_Get(Arg_GetInt32(args, 2))) {
    Error_Report("Illegal Buffer ID", false);
    return;
  }
  Outgoing out;
  if (!Outgoing_From(args, 2, out)) return;
  Network_StartupHook();
  const int32_t r = out.socket->Broadcast(Arg_GetInt32(args, 1), out.bytes, out.size);
  // Success is answered with the size asked for, not with what Broadcast returned: for 100 bytes
  // any return of 0 or more gives 100. A negative code passes unchanged.
  SetReal(result, r < 0 ? r : out.size);
}

void F_network_send_udp(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  Outgoing out;
  if (!Outgoing_From(args, 3, out)) return;
  const int32_t slot = Arg_GetInt32(args, 0);
  const char* host = Arg_GetText(args, 1);
  const int32_t port = Arg_GetInt32(args, 2);
  // The slot needs no null test because Outgoing_From has just found a socket under the same id.
  // Rely_Send is used only if the slot holds no server and its socket has m_reliable set, which
  // network_set_config switches.
  if (!Network_Slot(slot)->server && out.socket->m_reliable)
    SetReal(result, double(Rely_Send(slot, host, port, out.bytes, out.size)));
  else
    SetReal(result, double(out.socket->SendTo(host, port, out.bytes, out.size, true)));
}

// Passes false as the last SendTo argument where network_send_udp passes true, and never goes
// through Rely_Send, even with m_reliable set.
void F_network_send_udp_raw(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  Outgoing out;
  if (!Outgoing_From(args, 3, out)) return;
  SetReal(result, double(out.socket->SendTo(Arg_GetText(args, 1), Arg_GetInt32(args, 2), out.bytes, out.size, false)));
}

void F_network_resolve(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  Network_StartupHook();
  const std::string text = kxSocket::ResolveToText(Arg_GetText(args, 0));
  RValue_SetString(&result, text.c_str());
}

void F_network_destroy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  if (!Network_Slot(id)) {
    Error_Report("Illegal socket index", false);
    return;
  }
  Network_DestroySocket(id);
}

void F_network_set_timeout(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, 0);
  // The socket's stored time-out is what is applied; the two given are read and not used.
  if (kxSocket* socket = Network_SlotSocket(Arg_GetInt32(args, 0))) SetReal(result, socket->SetTimeouts());
}

void F_network_set_config(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Only an unknown option turns this into -1. Options 2 and 3 with a slot that holds no socket
  // are ignored without a report and still answer 0.
  SetReal(result, 0);
  const int32_t option = Arg_GetInt32(args, 0);
  switch (option) {
    case 0:
      g_NetworkConfig.connectTimeoutMs = Arg_GetInt32(args, 1);
      break;
    case 1:
      g_NetworkConfig.nonBlockingConnect = Arg_GetBool(args, 1);
      break;
    case 2:
    case 3: {
      // Here argument 1 is a slot id, not a value: option 2 switches m_reliable on for that socket
      // and option 3 switches it off.
      const NetworkSlot* slot = Network_Slot(Arg_GetInt32(args, 1));
      if (slot && slot->used && slot->socket) slot->socket->m_reliable = option == 2;
      break;
    }
    default:
      Error_Report("network_set_config : unknown parameter", false);
      SetReal(result, -1);
      break;
  }
}

// The third value is the argument count. Apart from network_connect the functions do not check it,
// so it has to cover the highest index read: network_send_udp reads 0 to 4 and is listed with 5.
const BuiltinTableEntry kNetworkBuiltins[] = {
    {"network_create_socket", F_network_create_socket, 1, 0},
    {"network_create_socket_ext", F_network_create_socket_ext, 2, 0},
    {"network_create_server", F_network_create_server, 3, 0},
    {"network_create_server_raw", F_network_create_server_raw, 3, 0},
    {"network_connect", F_network_connect, 3, 0},
    {"network_connect_raw", F_network_connect_raw, 3, 0},
    {"network_send_packet", F_network_send_packet, 3, 0},
    {"network_send_raw", F_network_send_raw, 3, 0},
    {"network_send_broadcast", F_network_send_broadcast, 4, 0},
    {"network_send_udp", F_network_send_udp, 5, 0},
    {"network_send_udp_raw", F_network_send_udp_raw, 5, 0},
    {"network_resolve", F_network_resolve, 1, 0},
    {"network_destroy", F_network_destroy, 1, 0},
    {"network_set_timeout", F_network_set_timeout, 3, 0},
    {"network_set_config", F_network_set_config, 2, 0},
};

}  // namespace

// The slots are cleared before the builtins are registered, so scripts start from an empty table.
// A later second call would clear slots that are in use.
void Network_RegisterBuiltins() {
  Network_ClearSlots();
  Builtin_RegisterTable(kNetworkBuiltins);
}
