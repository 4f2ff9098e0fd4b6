// The link to the remote debugger (see Debug_Link.h).
#include "debug/Debug_Link.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "base/Base_RunState.h"
#include "base/Base_Truncate.h"
#include "buffer/Buffer_IBuffer.h"
#include "code/Code_Profiler.h"
#include "debug/Debug_Addresses.h"
#include "debug/Debug_Interpreter.h"
#include "debug/Debug_Protocol.h"
#include "networking/Network_Main.h"
#include "networking/Network_Server.h"
#include "networking/Network_Socket.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Shell.h"
#include "platform/Platform_Thread.h"
#include "platform/Platform_Timing.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

// Keeps the debugger connection's state in one record, g_link, and calls the server's Process from
// three places: the per-frame poll, the loop that holds a paused game, and a helper thread.
// Debug_CreateServer registers two callbacks, one for requests and one for logins and departures,
// and these change the pause, step and ping state that the loops then test. Whatever replaces or
// drops the server stops the helper thread first, because its body reads the same holder. Console
// text, the last message and the frame-rate sum gather here until a reply takes them.
DebugLinkHooks g_DebugLinkHooks;

namespace {

constexpr size_t kOutputCapacity = 32768;
// Stays below the reserved capacity, so an append within this limit does not make the string grow.
constexpr size_t kOutputLimit = 32766;

// The debugger's server and whether it was made; the link holds one while a server exists.
struct DebugServerHolder {
  std::unique_ptr<kxServer> server;
  bool active = false;
};

struct LinkState {
  std::unique_ptr<DebugServerHolder> holder;
  bool connected = false;
  bool waiting = false;  // for the debugger, before the first room
  // A mode of 0 or more is a pending step; it ends the wait in Debug_WaitWhilePaused and stays set
  // until Debug_ClearStepRequest or a disconnect.
  DebugStepRequest step;
  int64_t lastPoll = 0;
  // Summed with frames since the last Debug_TakeFpsMean; paused polls add nothing to either.
  float fpsSum = 0.0f;
  int32_t frames = 0;
  std::string output;
  std::string message;
  Thread* serviceThread = nullptr;
  // The ping: its slot and socket (-1 and null without one), host, port and last time.
  int32_t pingSlot = -1;
  kxSocket* pingSocket = nullptr;
  bool pingActive = false;
  std::string pingHost;
  int32_t pingPort = 0;
  int64_t lastPing = 0;
};
LinkState g_link;

kxServer* Server() { return g_link.holder ? g_link.holder->server.get() : nullptr; }

constexpr int64_t kPingInterval = 500000;  // microseconds
constexpr char kPingText[] = "TLX:Ping";

// The ping's socket while its slot still holds it (the network's shutdown may have freed it).
kxSocket* PingSocket() {
  // Both tests are needed: the used flag tells that the slot is occupied, and the pointer
  // comparison rejects a slot that has since been given to a different socket.
  const NetworkSlot* slot = g_link.pingSlot >= 0 ? Network_Slot(g_link.pingSlot) : nullptr;
  return slot && slot->used && slot->socket == g_link.pingSocket ? g_link.pingSocket : nullptr;
}

// Serves the server once with the breakpoint marks out of the code.
void Serve() {
  // Planting comes last so that entries added or removed by a request served in between are taken
  // into account. The Breakpoints handler brackets its work in the same way, so both hooks must
  // stand being called twice in a row.
  const DebugInterpreterHooks& vm = g_DebugInterpreter;
  if (vm.withdrawBreakpoints) vm.withdrawBreakpoints();
  Server()->Process();
  if (vm.plantBreakpoints) vm.plantBreakpoints();
}

int32_t ServiceBody(Thread* thread) {
  while (!thread->StopRequested()) {
    if (Server()) Server()->Process();
    Thread_Sleep(16);
  }
  return 0;
}

// Gives 0 when the variable can't be read or isn't a real, so such a frame still counts in the
// mean but adds nothing to the sum.
float FpsReal() {
  RValue v{};
  v.kind = KIND_UNDEFINED;
  float out = 0.0f;
  if (Variable_GetGlobal(Variable_BuiltInId(BuiltinVariableId::fps_real), ARRAY_INDEX_NONE, &v) &&
      v.Kind() == KIND_REAL)
    out = float(v.val);
  RValue_Release(&v);
  return out;
}

}  // namespace

void Debug_InitRemoteInterface() {}

bool Debug_CreateServer(int32_t port) {
  DebugConsole->Output("Creating Debugger server port:%d\n", port);
  // The new server stays local until Init succeeds; on failure the function returns with g_link
  // untouched, so a server that already exists stays in place.
  auto server = std::make_unique<kxServer>(false);
  if (server->Init(kSocketTCP, port, 1, true, true) != 0) return false;
  DebugServerHooks hooks;
  hooks.request = ProcessDebugPacket;
  hooks.connected = Debug_SetConnected;
  server->SetDebugHooks(hooks);
  // Must come before the holder is replaced, since that destroys the previous server, which the
  // thread may be using.
  Debug_StopServiceThread();
  g_link.holder = std::make_unique<DebugServerHolder>();
  g_link.holder->server = std::move(server);
  g_link.holder->active = true;
  return true;
}

void Debug_DestroyServer() {
  Debug_StopServiceThread();
  Debug_DestroyPingSocket();
  // Breakpoints live only as long as a debugger can see them.
  if (Server() && g_DebugInterpreter.clearBreakpoints) g_DebugInterpreter.clearBreakpoints();
  g_link.holder.reset();
  g_link.connected = false;
  DebugAddresses_Clear();
}

bool Debug_ServerExists() { return Server() != nullptr; }

int32_t Debug_ServerPort() { return Server() ? Server()->Port() : 0; }

void Debug_Poll() {
  if (!Server()) return;
  g_link.lastPoll = Timing_Time();
  // A frame ran since the last poll: objects sent before may be gone.
  if (!DebuggerPaused) DebugAddresses_ForgetObjects();
  // A request served here can pause or resume the game, which is why DebuggerPaused is read afresh
  // after this call.
  Serve();
  if (g_link.waiting && !DebuggerPaused) {
    g_link.waiting = false;
    if (g_DebugLinkHooks.startFirstRoom) g_DebugLinkHooks.startFirstRoom();
    Run_SetDebuggerPaused(false);
  }
  if (g_link.pingActive) Debug_Ping();
  if (DebuggerPaused) return;
  g_link.fpsSum += FpsReal();
  ++g_link.frames;
}

void Debug_SetWaitingForDebugger(bool waiting) { g_link.waiting = waiting; }

bool Debug_IsWaitingForDebugger() { return g_link.waiting; }

// Blocks the caller. A step request still pending on entry ends the wait after a single round, so
// the interpreter has to take the previous one with Debug_ClearStepRequest first.
bool Debug_WaitWhilePaused() {
  if (!Server()) return false;
  Run_SetDebuggerPaused(true);
  bool stepped = false;
  for (;;) {
    g_link.lastPoll = Timing_Time();
    Server()->Process();
    // Tested before the pause flag because Debug_Step clears that flag too; in the other order a
    // step would be reported as a plain resume.
    if (g_link.step.mode >= 0) {
      stepped = true;
      break;
    }
    if (!DebuggerPaused) break;
    // The window keeps answering meanwhile (its pump waits a little); without one, a short sleep.
    if (!g_Shell.pumpEvents || !g_Shell.pumpEvents()) Timing_Sleep(1000);
  }
  DebugAddresses_ForgetObjects();
  return stepped;
}

bool Debug_IsConnected() { return g_link.connected; }

void Debug_SetConnected(bool connected) {
  g_link.connected = connected;
  DebugConsole->Output(connected ? "Debugger connected\n" : "Debugger disconnected\n");
  if (connected) {
    Debug_DestroyPingSocket();
    return;
  }
  if (g_DebugLinkHooks.setPacing) g_DebugLinkHooks.setPacing(true);
  Profiler::SetEnabled(false);
  if (g_DebugInterpreter.clearBreakpoints) g_DebugInterpreter.clearBreakpoints();
  Debug_SetPaused(false);
  // Debug_SetPaused forgets only the line and source, so the mode is reset here; otherwise a step
  // asked for before the disconnect would stay pending.
  g_link.step = DebugStepRequest{};
  DebugAddresses_Clear();
}

void Debug_SetPaused(bool paused) {
  Profiler::SetPaused(paused);
  Run_SetDebuggerPaused(paused);
  g_link.step.line = -1;
  g_link.step.source = nullptr;
}

void Debug_Step(int32_t mode) {
  DebugStepRequest request;
  if (!g_DebugInterpreter.stepOrigin ||
      !g_DebugInterpreter.stepOrigin(&request.line, &request.source, &request.depth)) {
    // The hook may have filled some fields before it failed, so all three are set back to the
    // values that mean no origin.
    request.line = -1;
    request.source = nullptr;
    request.depth = 0;
  }
  request.mode = mode;
  Run_SetDebuggerPaused(false);
  // Replaces the whole request at once. A negative mode leaves no step pending, so the waiting
  // loop then sees only the cleared pause flag and returns false.
  g_link.step = request;
}

const DebugStepRequest& Debug_StepRequest() { return g_link.step; }

void Debug_ClearStepRequest() { g_link.step.mode = -1; }

void Debug_StartServiceThread() {
  // Done even when the thread already runs or fails to start; Debug_StopServiceThread likewise
  // lifts the profiler's pause whether or not there is a thread.
  Profiler::SetPaused(true);
  if (g_link.serviceThread) return;
  Thread* thread = Thread::Create();
  if (!thread->Start(ServiceBody, nullptr)) {
    Thread::StopAndDelete(thread);
    return;
  }
  g_link.serviceThread = thread;
}

void Debug_StopServiceThread() {
  Profiler::SetPaused(false);
  if (!g_link.serviceThread) return;
  Thread::StopAndDelete(g_link.serviceThread);
  g_link.serviceThread = nullptr;
}

void Debug_SetPingHost(const char* host, int32_t port) {
  g_link.pingHost = host ? host : "";
  g_link.pingPort = port;
}

void Debug_CreatePingSocket() {
  if (g_link.pingHost.empty() || PingSocket()) return;
  DebugConsole->Output("DebuggerCreateIPSocket\n");
  g_link.pingSlot = Network_CreateSocket(kSocketUDP, true);
  g_link.pingSocket = g_link.pingSlot >= 0 ? Network_Slot(g_link.pingSlot)->socket : nullptr;
  // Without a slot the ping stays inactive and Debug_Poll doesn't try it.
  g_link.pingActive = g_link.pingSlot >= 0;
  // Zero means nothing sent yet, so the first Debug_Ping goes out without waiting for the
  // interval.
  g_link.lastPing = 0;
}

void Debug_DestroyPingSocket() {
  if (g_link.pingSlot >= 0) {
    DebugConsole->Output("DebuggerDestroyIPSocket %d\n", int(g_link.pingSlot));
    if (PingSocket()) Network_DestroySocket(g_link.pingSlot);
  }
  g_link.pingSlot = -1;
  g_link.pingSocket = nullptr;
  g_link.pingActive = false;
}

void Debug_Ping() {
  const int64_t now = Timing_Time();
  if (g_link.lastPing != 0 && now - g_link.lastPing < kPingInterval) return;
  // Set before the socket is looked up, so a ping that finds no socket also waits out the interval
  // before the next try.
  g_link.lastPing = now;
  DebugConsole->Output("PingIP %s Port:%d\n", g_link.pingHost.c_str(), int(g_link.pingPort));
  kxSocket* socket = PingSocket();
  if (!socket) return;
  const int64_t sent = socket->SendTo(g_link.pingHost.c_str(), g_link.pingPort,
                                      reinterpret_cast<const uint8_t*>(kPingText), int32_t(sizeof kPingText - 1), true);
  DebugConsole->Output("---sent= %d\n", int(sent));
}

bool Debug_PingActive() { return g_link.pingActive; }

void Debug_AddOutput(const char* text) {
  if (!text) return;
  if (g_link.output.capacity() < kOutputCapacity) g_link.output.reserve(kOutputCapacity);
  const std::string_view add(text);
  // With 32760 bytes held, a text of 6 still fits and one of 7 is dropped; a shorter text arriving
  // later can still be kept.
  if (g_link.output.size() + add.size() <= kOutputLimit) g_link.output.append(add);
}

void Debug_SetMessage(const char* text) { g_link.message = text ? text : ""; }

void Debug_WriteOutput(IBuffer* buffer) {
  Debug_WriteString(buffer, g_link.output.c_str());
  g_link.output.clear();
}

void Debug_WriteMessage(IBuffer* buffer) {
  Debug_WriteString(buffer, g_link.message.c_str());
  g_link.message.clear();
}

int32_t Debug_TakeFpsMean() {
  // Without a frame counted there is no mean: 0, not a division by zero.
  const int32_t mean = g_link.frames > 0 ? Double_ToInt32(double(g_link.fpsSum) / g_link.frames) : 0;
  g_link.fpsSum = 0.0f;
  g_link.frames = 0;
  return mean;
}

uint32_t Debug_MemoryInUse() {
  const int64_t inUse = MemoryManager::BytesInUse();
  int64_t own = int64_t(kOutputCapacity);
  if (Server()) own += kxServer::kDebugBufferSize;
  // The full output capacity is subtracted even before it has been reserved, so the difference can
  // fall below zero; the clamp keeps it from turning into a huge unsigned figure.
  return uint32_t(std::max<int64_t>(inUse - own, 0));
}
