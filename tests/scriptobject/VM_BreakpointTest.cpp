// A debugger on 127.0.0.1 sets a breakpoint in assembled bytecode: the script pauses there, a step
// stops at the next source line, and resuming lets the script finish with its own result.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Iospack_DebugFile.h"
#include "Iospack_Writer.h"
#include "VM_TestGame.h"
#include "base/Base_RunState.h"
#include "debug/Debug_Link.h"
#include "debug/Debug_Protocol.h"
#include "debug/Debug_TestReader.h"
#include "run/Run_DebugFile.h"
#include "scriptobject/VM_Debug.h"
#include "scriptobject/VM_Exec.h"
#include "support/Support_TempFolder.h"

namespace {

using debugtest::Bytes;
using debugtest::DebugClient;
using debugtest::Reader;
using debugtest::Request;
using debugtest::Words;
using nettest::operator+;

const nettest::Pump kPoll = [] { Debug_Poll(); };

// The code address of the script from the game-structure reply.
uint64_t ScriptAddress(Reader r, const std::string& name) {
  r.Skip(12 + 12);
  r.U32();  // CODE
  for (uint32_t n = r.U32(); n > 0; --n) {
    r.U32();
    r.Text();
    r.Skip((r.U32() + 3) / 4 * 4);
  }
  r.U32();  // OBJ_
  EXPECT_EQ(r.U32(), 0u);
  r.U32();  // SCRT
  for (uint32_t n = r.U32(); n > 0; --n) {
    const uint64_t address = r.S32() >= 0 ? r.U64() : 0;
    if (r.Text() == name) return address;
  }
  return 0;
}

// Whether the status reply says the game is paused.
bool Paused(DebugClient& client) {
  if (!client.Send(Request(kDebugStatus, Words({0, 0})))) return false;
  Reader r(client.Reply(nullptr, 200));
  r.Skip(12);
  return r.U32() == 1;
}

TEST(DebuggerBreakpoint, PausesAtTheBreakpointStepsToTheNextLineAndResumes) {
  vmtest::TestGame game;
  game.Entry("scr_probe", R"(
#line scr_probe 1
.src first;
      push.d 1
      popz.d
.src second;
      push.d 2
      popz.d
.src third;
      push.d 3
      ret.d
  )");
  game.Script("scr_probe", "scr_probe");
  iospack::DebugFile debug;
  iospack::AddCodeDebugInfo(debug, game.game.code);
  TempFolder folder("quorrin-vm-break-");
  const std::string path = folder.Path() + "/game.kxdebug";
  iospack::WriteFile(path, iospack::BuildDebugFile(debug));
  Run_LoadDebugFile(path.c_str());
  ASSERT_TRUE(game.Load());

  // Run once without a debugger; later runs check their code again while breakpoints stand in it.
  EXPECT_EQ(game.Real("scr_probe"), 3);
  ASSERT_TRUE(Debug_CreateServer(0));
  DebugClient client;
  ASSERT_TRUE(client.Connect(Debug_ServerPort()));
  ASSERT_TRUE(client.Login(kPoll));
  ASSERT_TRUE(client.Send(Request(kDebugGameStructure)));
  const uint64_t address = ScriptAddress(Reader(client.Reply(kPoll)), "scr_probe");
  ASSERT_NE(address, 0u);
  // The second line starts after push.d (12 bytes) and popz.d (4 bytes). A word inside an
  // instruction's operand is no place for a breakpoint and is ignored.
  Bytes marks = Words({2});
  debugtest::PutU64(marks, address + 16);
  nettest::PutU32(marks, 1);
  debugtest::PutU64(marks, address + 4);
  nettest::PutU32(marks, 1);
  ASSERT_TRUE(client.Send(Request(kDebugBreakpoints, marks) + Request(kDebugKeepAlive)));
  ASSERT_EQ(client.Reply(kPoll).size(), 16u);

  // The debugger side runs on its own thread while the script stands still on this one.
  std::vector<int32_t> pausedAt;
  std::atomic<bool> done{false};
  std::thread debugger([&] {
    for (int stop = 0; stop < 2; ++stop) {
      bool paused = false;
      for (int tries = 0; tries < 500 && !paused; ++tries) {
        paused = Paused(client);
        if (!paused) usleep(2000);
      }
      if (!paused) break;
      pausedAt.push_back(g_VMCurrentFrame ? g_VMCurrentFrame->currentOffset : -1);
      client.Send(stop == 0 ? Request(kDebugStep, Words({0})) : Request(kDebugResume));
    }
    done = true;
  });
  const double result = game.Real("scr_probe");
  debugger.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(pausedAt, (std::vector<int32_t>{16, 32}));
  EXPECT_FALSE(DebuggerPaused);

  // The breakpoint stays: the next run pauses again until the debugger leaves, which resumes it.
  std::thread leaver([&] {
    for (int tries = 0; tries < 500 && !Paused(client); ++tries) usleep(2000);
    client.Close();
  });
  EXPECT_EQ(game.Real("scr_probe"), 3);
  leaver.join();
  EXPECT_TRUE(game.Reports().empty());
  Debug_DestroyServer();
  Run_ReleaseDebugFile();
}

// A break word the code holds itself pauses like a planted one and then goes on with the next
// instruction; it must not break again and again on the same word.
TEST(DebuggerBreakpoint, TheCodesOwnBreakWordRunsThroughOnce) {
  vmtest::TestGame game;
  game.Entry("scr_own_break", R"(
      push.d 4
      break.e 0
      ret.d
  )");
  game.Script("scr_own_break", "scr_own_break");
  ASSERT_TRUE(game.Load());
  EXPECT_EQ(game.Real("scr_own_break"), 4);
  EXPECT_TRUE(game.Reports().empty());
}

// The table: an address is held once, at most 255 are held, removing an address that is absent
// changes nothing, and the words go back when they are withdrawn or the link clears the table.
TEST(DebuggerBreakpoint, TheTableHoldsEachAddressOnceAndAtMost255) {
  VM_ClearBreakpoints();
  std::vector<uint32_t> words(257);
  for (uint32_t n = 0; n < words.size(); ++n) words[n] = n;
  const auto planted = [&] {
    std::vector<uint32_t> at;
    for (uint32_t n = 0; n < words.size(); ++n)
      if (words[n] == 0xFFFF0000u) at.push_back(n);
    return at;
  };
  for (uint32_t n = 0; n < 256; ++n) VM_AddBreakpoint(&words[n]);
  VM_AddBreakpoint(&words[0]);
  VM_PlantBreakpoints();
  EXPECT_EQ(planted().size(), 255u);
  EXPECT_EQ(words[255], 255u) << "the 256th address finds no entry";
  VM_WithdrawBreakpoints();
  for (uint32_t n = 0; n < words.size(); ++n) ASSERT_EQ(words[n], n);

  VM_RemoveBreakpoint(&words[256]);
  VM_RemoveBreakpoint(&words[0]);
  EXPECT_EQ(words[0], 0u);
  VM_PlantBreakpoints();
  std::vector<uint32_t> at = planted();
  EXPECT_EQ(at.size(), 254u);
  EXPECT_EQ(at.front(), 1u) << "address 0 had one entry, now removed";

  VM_DebugClearBreakpoints();
  for (uint32_t n = 0; n < words.size(); ++n) ASSERT_EQ(words[n], n);
  VM_PlantBreakpoints();
  EXPECT_TRUE(planted().empty());
  VM_AddBreakpoint(&words[7]);
  VM_PlantBreakpoints();
  EXPECT_EQ(planted(), std::vector<uint32_t>{7});
  VM_WithdrawBreakpoints();
  VM_ClearBreakpoints();
}

}  // namespace
