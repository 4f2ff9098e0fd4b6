// The profiler's call tree, frame totals, debugger data and text report.
#include "code/Code_Profiler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "base/Base_GamePath.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Entry.h"
#include "code/Code_Function.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Hooks.h"
#include "platform/Platform_Timing.h"

// Times nested samples and gathers them in a call tree, beside totals for frames and steps.
// Between FrameBegin and FrameEnd, Push and Pop move a cursor down and up the tree, and StepBegin
// and StepEnd bracket the step. The data leaves as words through DataBytes, which starts the
// totals again, or as text through Report, which changes nothing. The gathered state lives in one
// State object, so Init comes first and Shutdown drops it all. Push and Pop must nest, and the
// time spent in Push is subtracted from the samples around it.
bool Profiler_Sampling = false;

namespace {

// Indexed by marker id, so the order must follow the kMarker enum; an id without an enumerator,
// such as 14, still needs its row or the later names would shift.
const char* const kMarkers[kMarkerCount] = {"HandleCollision",
                                            "Collision_Instance",
                                            "Compute_BoundingBox",
                                            "PreciseCollision",
                                            "HandleStep",
                                            "HandleInstanceMovement",
                                            "PhysicsWorldUpdate",
                                            "UpdateActiveLists",
                                            "HandleAlarm",
                                            "HandleMouse",
                                            "HandleOther",
                                            "ParticleSystem_UpdateAll",
                                            "DrawRoom",
                                            "DrawTheRoom",
                                            "GraphicsFlush",
                                            "SpriteDraw",
                                            "SpriteDrawSimple",
                                            "SoundTick",
                                            "ProcessMessages",
                                            "Mainloop_Process",
                                            "RoomSpeedSync",
                                            "DoAStep",
                                            "RoundTrip",
                                            "ProfileCode",
                                            "TickDebugger",
                                            "Start_Frame",
                                            "End_Frame"};

// The operating systems by their type number (os_type), for the report's first line.
const char* const kOsNames[] = {
    "Win32", "MacOSX", "PSP",    "iOS",  "Android", "Symbian", "Linux", "WindowsPhone", "Tizen",      "Windows8Native",
    "WiiU",  "3DS",    "PSVita", "BB10", "PS4",     "XboxOne", "PS3",   "Xbox360",      "Windows UWP"};

// The range is tested before the cast, so a negative, too large or NaN type gives "?"; 6 gives
// "Linux".
const char* OsName(double type) {
  constexpr int kCount = int(sizeof kOsNames / sizeof kOsNames[0]);
  return type >= 0 && type < kCount ? kOsNames[int(type)] : "?";
}

// An open sample. The node is an index because Push can grow the node vector and move its
// elements; start is clock time less the overhead counted so far.
struct StackEntry {
  uint32_t kind, id;
  int32_t node;
  uint64_t start;
};

struct State {
  uint64_t overhead = 0;
  std::vector<StackEntry> stack;
  std::vector<ProfilerNode> nodes;
  bool made = false, enabled = false, paused = false, frameOpen = false, keepStream = false, dump = false;
  std::string dumpPath;
  uint64_t lastDump = 0;
  int32_t interval = 0;
  int32_t frames = 0;
  uint64_t frameStart = 0;
  // Microseconds. The frame and step totals leave the overhead out; betweenTotal runs from one
  // frame start to the next and includes it.
  uint64_t frameTotal = 0, betweenTotal = 0, stepTotal = 0;
  uint64_t stepStart = 0, stepDuration = 0;
  int32_t current = 0;
  std::vector<uint32_t> stream;
};

State g;
// Kept outside State so that a replaced clock survives Init and Shutdown.
int64_t (*g_clock)() = nullptr;

uint64_t Now() { return uint64_t(g_clock ? g_clock() : Timing_Time()); }

// Leaves just the root, at index 0. The stack goes too, since its entries hold indices into the
// old tree.
void ResetTree() {
  g.nodes.assign(1, ProfilerNode{});
  g.nodes.reserve(128);
  g.stack.clear();
  g.current = 0;
}

// Must follow a change of made, enabled or paused, because the instrumented places read just the
// combined switch.
void UpdateSwitch() { Profiler_Sampling = g.made && g.enabled && !g.paused; }

void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  static_assert(sizeof v == sizeof f);
  std::memcpy(&v, &f, 4);
  PutWord(out, v);
}

// A decimal form of the key: code entry 42 becomes 100042 and marker 21 becomes 600021, while a
// builtin keeps its plain id.
uint32_t PackedKey(uint32_t key) { return (key >> 28) * 100000u + (key & 0x0FFFFFFFu); }

// An unknown id gives "", and so does a marker, which Report names itself.
const char* KeyName(uint32_t key) {
  const uint32_t kind = key >> 28, id = key & 0x0FFFFFFFu;
  if (kind == kProfileBuiltin && int64_t(id) < Builtin_Count()) {
    const char* name = nullptr;
    BuiltinFn fn = nullptr;
    int32_t args = 0;
    int32_t flag = 0;
    Builtin_GetInfo(int32_t(id), &name, &fn, &args, &flag);
    return name ? name : "";
  }
  if (kind == kProfileCode) {
    for (const CCode* code = Code_ListHead(); code; code = code->m_next)
      if (code->m_index == int32_t(id)) return code->m_name ? code->m_name : "";
  }
  return "";
}

// Mode "w" replaces the previous report. The totals are not reset here, so successive reports
// cover a growing span, not one interval each.
void WriteReport() {
  DebugConsole->Output("Dumping profile data to %s\n", g.dumpPath.c_str());
  FILE* f = std::fopen(g.dumpPath.c_str(), "w");
  if (!f) {
    DebugConsole->Output("...FAILED to open file\n");
    return;
  }
  const std::string text = Profiler::Report();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

}  // namespace

namespace Profiler {

void Init(const char* dumpPath, int32_t intervalSeconds) {
  g = State{};
  g.made = true;
  ResetTree();
  g.stack.reserve(10);
  g.stream.reserve(32768);
  if (dumpPath) {
    g.dump = true;
    // Zero or less turns the timed reports off; DumpIfEnabled still writes one.
    g.interval = intervalSeconds;
    g.dumpPath = dumpPath;
    if (g.dumpPath.find('/') == std::string::npos) g.dumpPath = LoadSave_SavePath(dumpPath);
    g.enabled = true;
  } else {
    g.keepStream = true;
  }
  UpdateSwitch();
}

void FrameBegin() {
  UpdateSwitch();
  if (!Profiler_Sampling) {
    // Without a start time, the first frame after a pause adds no gap to betweenTotal.
    g.frameStart = 0;
    return;
  }
  g.frameOpen = true;
  // Start times on the stack are relative to the old overhead, so the stack has to be emptied when
  // the count restarts.
  g.overhead = 0;
  g.stack.clear();
  g.current = 0;
  const uint64_t t = Now();
  if (g.frameStart) g.betweenTotal += t - g.frameStart;
  g.frameStart = t;
}

uint64_t OwnTime() { return g.frameOpen ? g.overhead : 0; }

// Moves the cursor to the current node's child with this key, adding it on first use. The same key
// under another parent is a separate node.
void Push(uint32_t kind, uint32_t id) {
  if (!g.made) return;
  const uint64_t t0 = Now();
  // The id is cut to 28 bits: marker 21 of kind 6 becomes 0x60000015.
  const uint32_t key = (kind << 28) | (id & 0x0FFFFFFFu);
  int32_t found = -1, last = -1;
  for (int32_t n = g.nodes[size_t(g.current)].firstChild; n >= 0; n = g.nodes[size_t(n)].nextSibling) {
    if (g.nodes[size_t(n)].key == key) {
      found = n;
      break;
    }
    // After a failed search this is the end of the sibling chain, where the new node is linked.
    last = n;
  }
  if (found < 0) {
    ProfilerNode node;
    node.key = key;
    g.nodes.push_back(node);
    found = int32_t(g.nodes.size() - 1);
    if (last >= 0)
      g.nodes[size_t(last)].nextSibling = found;
    else
      g.nodes[size_t(g.current)].firstChild = found;
  }
  g.current = found;
  g.stack.push_back({kind, id, found, 0});
  const uint64_t t1 = Now();
  // The overhead must grow before start is taken. With 10 counted so far, t0 = 1000 and t1 = 1004,
  // it becomes 14 and start is 990.
  g.overhead += t1 - t0;
  g.stack.back().start = t1 - g.overhead;
}

void Pop() {
  // Nothing is open any more when FrameBegin, DataBytes or Shutdown emptied the stack under a
  // running sample.
  if (g.stack.empty()) return;
  const StackEntry e = g.stack.back();
  g.stack.pop_back();
  // Continuing the example in Push: at clock 1050, with nested pushes having raised the overhead
  // to 20, this gives 1050 - 20 - 990 = 40. The time of child samples stays included.
  const uint64_t elapsed = Now() - g.overhead - e.start;
  ProfilerNode& node = g.nodes[size_t(e.node)];
  node.calls++;
  node.time += elapsed;
  node.frameTime += uint32_t(elapsed);
  g.current = g.stack.empty() ? 0 : g.stack.back().node;
}

void StepBegin() {
  // Taken before the Push, whose cost enters the overhead and so cancels out in StepEnd.
  g.stepStart = Now() - g.overhead;
  g.stepDuration = 0;
  Push(kProfileMarker, kMarkerDoAStep);
}

void StepEnd() {
  Pop();
  g.stepDuration = Now() - g.overhead - g.stepStart;
  g.stepTotal += g.stepDuration;
}

void FrameEnd() {
  // Closed even if sampling went off during the frame, so that DataBytes can answer; such a frame
  // is not counted.
  g.frameOpen = false;
  if (!Profiler_Sampling) return;
  g.frames++;
  const uint64_t duration = Now() - g.frameStart - g.overhead;
  g.frameTotal += duration;
  if (g.keepStream) {
    // A frame record is the frame time, the step time and the node count, then three words per
    // node if there is more than the root.
    g.stream.push_back(uint32_t(duration));
    g.stream.push_back(uint32_t(g.stepDuration));
    g.stream.push_back(uint32_t(g.nodes.size()));
    if (g.nodes.size() > 1)
      for (ProfilerNode& n : g.nodes) {
        g.stream.push_back(PackedKey(n.key));
        g.stream.push_back(n.frameTime);
        n.frameTime = 0;
        // Two indices share a word, sibling high and child low: sibling 3 with no child (-1) gives
        // 0x0003FFFF.
        g.stream.push_back(uint32_t(n.nextSibling) * 65536u + (uint32_t(n.firstChild) & 0xFFFFu));
      }
  }
  if (g.dump && g.interval > 0) {
    const uint64_t now = Now();
    // The first frame end just starts the timer; the first report follows once the interval has
    // passed.
    if (g.lastDump == 0)
      g.lastDump = now;
    else if (now - g.lastDump > uint64_t(g.interval) * 1000000u) {
      WriteReport();
      g.lastDump = now;
    }
  }
}

void SetEnabled(bool on) {
  g.enabled = on;
  UpdateSwitch();
}

void SetPaused(bool paused) {
  g.paused = paused;
  UpdateSwitch();
}

std::vector<uint8_t> DataBytes() {
  std::vector<uint8_t> out;
  // Nothing is reset on this path, so the gathered data waits for a later request.
  if (g.frameOpen || g.frames == 0) {
    PutWord(out, 0);
    return out;
  }
  PutWord(out, uint32_t(g.frames));
  PutFloat(out, float(double(g.frameTotal) * 0.001));
  PutFloat(out, float(double(g.stepTotal) * 0.001));
  PutFloat(out, float(double(g.betweenTotal) * 0.001));
  PutWord(out, uint32_t(g.nodes.size()));
  // A tree of just the root is sent as count 1 with no node words after it.
  if (g.nodes.size() > 1)
    for (const ProfilerNode& n : g.nodes) {
      PutWord(out, PackedKey(n.key));
      PutWord(out, uint32_t(n.calls));
      PutWord(out, uint32_t(n.time));
      PutWord(out, uint32_t(n.firstChild));
      PutWord(out, uint32_t(n.nextSibling));
    }
  if (g.keepStream) {
    // Announces the frame records. Their number is not written again, as it equals the frame count
    // at the start.
    PutWord(out, 1);
    for (uint32_t w : g.stream) PutWord(out, w);
    g.stream.clear();
  } else {
    PutWord(out, 0);
  }
  g.frames = 0;
  g.frameTotal = g.stepTotal = g.betweenTotal = 0;
  ResetTree();
  return out;
}

void WriteData(IBuffer* buffer) {
  // Runs before the null test, so a null buffer also resets the totals.
  const std::vector<uint8_t> bytes = DataBytes();
  if (buffer) buffer->WriteBytes(bytes.data(), 1, int64_t(bytes.size()));
}

// Sums the nodes by key, so a function called from three places gets one line. Times include
// nested samples, so the lines can add up to more than the frame total.
std::string Report() {
  std::map<uint32_t, ProfilerNode> merged;
  // Skips the root, whose zero key would read as builtin 0.
  for (size_t i = 1; i < g.nodes.size(); ++i) {
    ProfilerNode& m = merged[g.nodes[i].key];
    m.key = g.nodes[i].key;
    m.calls += g.nodes[i].calls;
    m.time += g.nodes[i].time;
  }
  std::vector<ProfilerNode> lines;
  for (const auto& [key, node] : merged) lines.push_back(node);
  // The map delivers the lines in key order, and a stable sort keeps that order between equal
  // times.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const ProfilerNode& a, const ProfilerNode& b) { return a.time > b.time; });
  const double frames = g.frames > 0 ? double(g.frames) : 1.0;
  std::string out;
  char line[1024];
  auto add = [&](int) {
    out += line;
    out += '\n';
  };
  std::snprintf(line, sizeof line - 2, "%s (%s)", GamePath ? GamePath : "", OsName(Platform_GetOSType()));
  add(0);
  std::snprintf(line, sizeof line - 2, "%-30s %d", "Frame Count:", g.frames);
  add(0);
  std::snprintf(line, sizeof line - 2, "%-30s %d", "Frame total ms:", int32_t(g.frameTotal / 1000));
  add(0);
  std::snprintf(line, sizeof line - 2, "%-30s %.2f", "Average frame time(ms):", double(g.frameTotal) * 0.001 / frames);
  add(0);
  std::snprintf(line, sizeof line - 2, "%-30s %.2f", "Average step time(ms):", double(g.stepTotal) * 0.001 / frames);
  add(0);
  out += '\n';
  std::snprintf(line, sizeof line - 2, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
  add(0);
  for (const ProfilerNode& n : lines) {
    std::string name;
    if ((n.key >> 28) == kProfileMarker) {
      name = "[";
      name += MarkerName(n.key & 0x0FFFFFFFu);
      name += ']';
    } else {
      name = KeyName(n.key);
    }
    std::snprintf(line, sizeof line - 2, "%-50s %-12.3f %-12.3f %.3f", name.c_str(), double(n.time) * 0.001 / frames,
                  n.calls ? double(n.time) / double(n.calls) * 0.001 : 0.0, double(n.calls) / frames);
    add(0);
  }
  return out;
}

// Has to run before Shutdown, which drops the path and the totals.
void DumpIfEnabled() {
  if (g.made && g.dump && !g.dumpPath.empty()) WriteReport();
}

void Shutdown() {
  g = State{};
  UpdateSwitch();
}

// A live reference: a later Push may add nodes and move the elements.
const std::vector<ProfilerNode>& Nodes() { return g.nodes; }
int32_t FrameCount() { return g.frames; }
const char* MarkerName(uint32_t id) { return id < uint32_t(kMarkerCount) ? kMarkers[id] : ""; }
void SetClock(int64_t (*clock)()) { g_clock = clock; }

}  // namespace Profiler
