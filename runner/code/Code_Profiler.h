// The profiler: per frame, the time spent in the engine's passes (markers), in each code entry and
// in each builtin, as a call tree whose nodes are (parent, key) pairs. It runs for the remote
// debugger, which switches it on and asks for the data after each frame, or, with
// "-profiledump", on its own from the first frame, writing a text report every few seconds and at
// the game's end. The time spent in the profiler itself is taken out of every sample.
//
// Every instrumented place tests the one sampling switch first:
//   if (Profiler_Sampling) Profiler::Push(kind, id); ... if (Profiler_Sampling) Profiler::Pop();
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class IBuffer;

enum : uint32_t { kProfileBuiltin = 0, kProfileCode = 1, kProfileMarker = 6 };
// The engine's passes and phases that are sampled (ids of kind 6; MarkerName gives their names).
enum : uint32_t {
  kMarkerHandleCollision = 0,
  kMarkerCollisionInstance = 1,
  kMarkerComputeBoundingBox = 2,
  kMarkerPreciseCollision = 3,
  kMarkerHandleStep = 4,
  kMarkerHandleInstanceMovement = 5,
  kMarkerPhysicsWorldUpdate = 6,
  kMarkerUpdateActiveLists = 7,
  kMarkerHandleAlarm = 8,
  kMarkerHandleMouse = 9,
  kMarkerHandleOther = 10,
  kMarkerParticleUpdate = 11,
  kMarkerDrawRoom = 12,
  kMarkerDrawTheRoom = 13,
  kMarkerSpriteDraw = 15,
  kMarkerSpriteDrawSimple = 16,
  kMarkerSoundTick = 17,
  kMarkerRoomSpeedSync = 20,
  kMarkerDoAStep = 21,
  kMarkerTickDebugger = 24,
  kMarkerStartFrame = 25,
  kMarkerEndFrame = 26,
  kMarkerCount = 27,
};

// On while the profiler is enabled and not paused; only the main thread sets it.
extern bool Profiler_Sampling;

struct ProfilerNode {
  uint32_t key = 0;  // kind << 28 | id
  uint64_t calls = 0;
  uint64_t time = 0;  // microseconds since the last report
  int32_t firstChild = -1;
  int32_t nextSibling = -1;
  uint32_t frameTime = 0;
};

namespace Profiler {

// dumpPath null: debugger mode (the frame stream is kept, the debugger switches sampling on);
// else dump mode from the first frame, a report every `interval` seconds (a path without a folder
// goes into the save area).
void Init(const char* dumpPath, int32_t intervalSeconds);
void FrameBegin();
void FrameEnd();
void StepBegin();
void StepEnd();
void Push(uint32_t kind, uint32_t id);
void Pop();
void SetEnabled(bool on);
void SetPaused(bool paused);
// The debugger's request: the frames since the last request (see the node and stream layout in
// Code_Profiler.cpp); then every total starts again.
void WriteData(IBuffer* buffer);
// The same words as plain bytes (little-endian), for callers without a buffer.
std::vector<uint8_t> DataBytes();
// The report text of dump mode.
std::string Report();
void DumpIfEnabled();
void Shutdown();

// The time the profiler itself took in the open frame so far (microseconds; 0 outside a frame).
uint64_t OwnTime();
// The call tree as it stands (node 0 is the root).
const std::vector<ProfilerNode>& Nodes();
int32_t FrameCount();
// The name of a marker id ("" outside the table).
const char* MarkerName(uint32_t id);
// Replaces the microsecond clock (tests); null restores Timing_Time.
void SetClock(int64_t (*clock)());

}  // namespace Profiler

// One sample for as long as it lives (a pass, a code entry), taken when sampling is on at its start.
class ProfileSample {
 public:
  ProfileSample(uint32_t kind, uint32_t id) : on_(Profiler_Sampling) {
    if (on_) Profiler::Push(kind, id);
  }
  ~ProfileSample() {
    if (on_) Profiler::Pop();
  }
  ProfileSample(const ProfileSample&) = delete;
  ProfileSample& operator=(const ProfileSample&) = delete;

 private:
  bool on_;
};
