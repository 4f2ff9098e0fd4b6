// The profiler's call tree for nested scripts, the frame totals and the debugger data, the merged
// report with the game file's name, code entries and passes sampled where the engine runs them,
// and the sampling switch while paused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Base_GamePath.h"
#include "code/Code_Bytecode.h"
#include "code/Code_Entry.h"
#include "code/Code_Profiler.h"
#include "run/Run_Step.h"

namespace {

int64_t g_now = 0;
int64_t Clock() { return g_now; }

class ProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000;
    Profiler::SetClock(Clock);
  }
  void TearDown() override {
    Profiler::Shutdown();
    Profiler::SetClock(nullptr);
  }
  // One sample lasting `micros`, with `inside` run within it.
  template <typename F>
  static void Sample(uint32_t kind, uint32_t id, int64_t micros, F inside) {
    Profiler::Push(kind, id);
    g_now += micros;
    inside();
    Profiler::Pop();
  }
  static void Sample(uint32_t kind, uint32_t id, int64_t micros) {
    Sample(kind, id, micros, [] {});
  }

  // Frame: script 5 calls builtin 7; script 6 calls script 5, which calls builtin 7.
  static void NestedScriptsFrame() {
    Profiler::FrameBegin();
    Profiler::StepBegin();
    Sample(kProfileCode, 5, 10, [] { Sample(kProfileBuiltin, 7, 3); });
    Sample(kProfileCode, 6, 20, [] { Sample(kProfileCode, 5, 4, [] { Sample(kProfileBuiltin, 7, 2); }); });
    Profiler::StepEnd();
    g_now += 100;
    Profiler::FrameEnd();
  }
};

uint32_t Word(const std::vector<uint8_t>& b, size_t i) {
  uint32_t w;
  std::memcpy(&w, b.data() + 4 * i, 4);
  return w;
}
float FloatWord(const std::vector<uint8_t>& b, size_t i) {
  float f;
  std::memcpy(&f, b.data() + 4 * i, 4);
  return f;
}

TEST_F(ProfilerTest, NestedScriptsMakeOneNodePerParentAndKey) {
  Profiler::Init(nullptr, 0);
  Profiler::SetEnabled(true);
  NestedScriptsFrame();
  const std::vector<ProfilerNode>& nodes = Profiler::Nodes();
  // The tree as (key, calls, time, parent path), in array order.
  struct Expected {
    uint32_t kind, id;
    uint64_t calls, time;
    int32_t firstChild, nextSibling;
  };
  const Expected expected[] = {
      {0, 0, 0, 0, 1, -1},                 // root
      {kProfileMarker, 21, 1, 39, 2, -1},  // DoAStep
      {kProfileCode, 5, 1, 13, 3, 4},      // script 5 (with its builtin)
      {kProfileBuiltin, 7, 1, 3, -1, -1},  //   builtin 7
      {kProfileCode, 6, 1, 26, 5, -1},     // script 6
      {kProfileCode, 5, 1, 6, 6, -1},      //   script 5 again: a node of its own
      {kProfileBuiltin, 7, 1, 2, -1, -1},  //     builtin 7 again
  };
  ASSERT_EQ(nodes.size(), std::size(expected));
  for (size_t i = 1; i < nodes.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(nodes[i].key, e.kind << 28 | e.id) << i;
    EXPECT_EQ(nodes[i].calls, e.calls) << i;
    EXPECT_EQ(nodes[i].time, e.time) << i;
    EXPECT_EQ(nodes[i].firstChild, e.firstChild) << i;
    EXPECT_EQ(nodes[i].nextSibling, e.nextSibling) << i;
  }
}

TEST_F(ProfilerTest, TheDebuggerGetsTheFramesSinceItsLastRequest) {
  Profiler::Init(nullptr, 0);
  Profiler::SetEnabled(true);
  NestedScriptsFrame();
  NestedScriptsFrame();
  const std::vector<uint8_t> data = Profiler::DataBytes();
  EXPECT_EQ(Word(data, 0), 2u);                          // frames
  EXPECT_FLOAT_EQ(FloatWord(data, 1), 0.278f);           // frame time: 2 x 139 µs
  EXPECT_FLOAT_EQ(FloatWord(data, 2), 0.078f);           // step time: 2 x 39 µs
  EXPECT_EQ(Word(data, 4), 7u);                          // nodes
  EXPECT_EQ(Word(data, 5 + 5 * 1), 6u * 100000u + 21u);  // DoAStep as kind x 100000 + id
  EXPECT_EQ(Word(data, 5 + 5 * 3 + 1), 2u);              // builtin 7 under script 5: two calls
  EXPECT_EQ(Word(data, 5 + 5 * 7), 1u);                  // the frame stream follows
  EXPECT_EQ(Word(data, 5 + 5 * 7 + 3), 7u);              // first frame: its node count
  // Right after, nothing has ended since: a single 0.
  EXPECT_EQ(Profiler::DataBytes(), std::vector<uint8_t>(4, 0));
}

TEST_F(ProfilerTest, TheReportMergesAKeyReachedFromSeveralParents) {
  Profiler::Init("/nonexistent-folder/profile.txt", 0);
  NestedScriptsFrame();
  const std::string report = Profiler::Report();
  EXPECT_NE(report.find("Frame Count:" + std::string(19, ' ') + "1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("[DoAStep]"), std::string::npos) << report;
  // Script 5 once, merged: 2 calls, 19 µs.
  size_t lines = 0;
  for (size_t at = 0; (at = report.find("0.019 ", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 1u) << report;
  Profiler::DumpIfEnabled();  // an unwritable file is reported and skipped
}

void SevenMicroseconds(CInstance*, CInstance*) { g_now += 7; }

// A compiled code entry runs as one native call without a sample of its own; the passes of the frame
// are sampled where the engine runs them.
TEST_F(ProfilerTest, PassesAreSampledACompiledEntryIsNotAndTheReportNamesTheGameFile) {
  static const CodeTableEntry table[] = {{"pvl_Object_obj_a_Step_0", SevenMicroseconds}};
  Code_SetCompiledTable(table, 1);
  {
    CCode code(0, 0);
    Run_SetGamePath("/games/quorrin.ios");
    Profiler::Init("/nonexistent-folder/profile.txt", 0);
    Profiler::FrameBegin();
    Code_Execute(nullptr, nullptr, &code, nullptr, 0);
    HandleOther();  // a pass of the frame (without a room it ends at once)
    Profiler::FrameEnd();
    const std::string report = Profiler::Report();
    EXPECT_EQ(report.substr(0, report.find('\n')), "/games/quorrin.ios (MacOSX)") << report;
    EXPECT_EQ(report.find("pvl_Object_obj_a_Step_0"), std::string::npos) << report;
    EXPECT_NE(report.find("[HandleOther]"), std::string::npos) << report;
    for (const ProfilerNode& node : Profiler::Nodes()) EXPECT_NE(node.key >> 28, kProfileCode);
  }
  Run_SetGamePath(nullptr);
  Code_SetCompiledTable(nullptr, 0);
}

// A code entry that runs bytecode is one sample of its own, not a sample inside another of itself.
const uint8_t kOneWord[4] = {0, 0, 0, 0};
bool OneWordOfBytecode(int32_t index, CodeBytecode* out) {
  if (index != 0) return false;
  out->name = "bytecode_entry";
  out->words = kOneWord;
  out->size = 4;
  return true;
}
void NineMicrosecondsOfBytecode(CCode*, CInstance*, CInstance*, RValue*, bool) { g_now += 9; }

TEST_F(ProfilerTest, ABytecodeEntryIsSampledOnce) {
  const BytecodeHooks saved = g_BytecodeHooks;
  g_BytecodeHooks.source = OneWordOfBytecode;
  g_BytecodeHooks.execute = NineMicrosecondsOfBytecode;
  Code_SetCompiledCodeMode(false);  // a game whose code is bytecode
  {
    CCode code(0, 0);
    ASSERT_NE(code.m_code, nullptr);
    Profiler::Init(nullptr, 0);
    Profiler::SetEnabled(true);
    Profiler::FrameBegin();
    Code_Execute(nullptr, nullptr, &code, nullptr, 0);
    Profiler::FrameEnd();
    const std::vector<ProfilerNode>& nodes = Profiler::Nodes();
    ASSERT_EQ(nodes.size(), 2u);  // the root and the entry
    EXPECT_EQ(nodes[1].key, kProfileCode << 28 | 0u);
    EXPECT_EQ(nodes[1].calls, 1u);
    EXPECT_EQ(nodes[1].time, 9u);
    EXPECT_EQ(nodes[1].firstChild, -1);
  }
  Code_SetCompiledCodeMode(true);
  g_BytecodeHooks = saved;
}

TEST_F(ProfilerTest, APausedProfilerCountsNoFrames) {
  Profiler::Init(nullptr, 0);
  Profiler::SetEnabled(true);
  Profiler::SetPaused(true);
  EXPECT_FALSE(Profiler_Sampling);
  Profiler::FrameBegin();
  EXPECT_FALSE(Profiler_Sampling);
  Profiler::FrameEnd();
  EXPECT_EQ(Profiler::FrameCount(), 0);
  Profiler::SetPaused(false);
  NestedScriptsFrame();
  EXPECT_EQ(Profiler::FrameCount(), 1);
  Profiler::SetEnabled(false);
  EXPECT_FALSE(Profiler_Sampling);
}

}  // namespace
