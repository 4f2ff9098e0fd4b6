// A debugger on 127.0.0.1 stops a script called from another at a breakpoint and reads the paused
// frame (its code, pc, locals and call stack), then evaluates watches of assembled bytecode in that
// frame: values, builtin calls fixed up by name, the frame's locals, and code that fails, runs away
// or is damaged, each answered "Unable to evaluate" while the game goes on untouched. And the names
// the game structure gives the rooms' instance creation code, from the debug side file.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Iospack_Assembler.h"
#include "Iospack_DebugFile.h"
#include "Iospack_Writer.h"
#include "VM_TestGame.h"
#include "base/Base_RunState.h"
#include "buffer/Buffer_IBuffer.h"
#include "debug/Debug_Link.h"
#include "debug/Debug_Protocol.h"
#include "debug/Debug_TestReader.h"
#include "object/Object_BuiltInVariables.h"
#include "run/Run_DebugFile.h"
#include "support/Support_TempFolder.h"

namespace {

using debugtest::Bytes;
using debugtest::DebugClient;
using debugtest::Reader;
using debugtest::Request;
using debugtest::Words;
using nettest::operator+;

const nettest::Pump kPoll = [] { Debug_Poll(); };

// What the game-structure reply tells of the code: each entry's bytecode by name, and each
// script's code address.
struct Structure {
  std::map<std::string, Bytes> code;
  std::map<std::string, uint64_t> scripts;
};

Structure ReadStructure(Reader r) {
  Structure s;
  r.Skip(12 + 12);
  r.U32();  // CODE
  for (uint32_t n = r.U32(); n > 0; --n) {
    r.U32();
    const std::string name = r.Text();
    const uint32_t size = r.U32();
    Bytes words = r.Raw(size);
    r.Skip((size + 3) / 4 * 4 - size);
    s.code[name] = words;
  }
  r.U32();  // OBJ_
  EXPECT_EQ(r.U32(), 0u);
  r.U32();  // SCRT
  for (uint32_t n = r.U32(); n > 0; --n) {
    const uint64_t address = r.S32() >= 0 ? r.U64() : 0;
    s.scripts[r.Text()] = address;
  }
  return s;
}

// Watch code assembled on its own: its words, its texts (its string table) and its calls by name.
struct WatchCode {
  Bytes words;
  std::vector<std::string> strings;
  std::vector<std::pair<std::string, std::vector<uint32_t>>> calls;      // name, instruction positions
  std::vector<std::pair<std::string, std::vector<uint32_t>>> variables;  // the same for variables
};

WatchCode Assemble(const std::string& text) {
  iospack::Code code;
  code.newFormat = true;
  iospack::AssembleEntry(code, "watch", text);
  WatchCode w;
  for (uint32_t word : code.entries[0].words) nettest::PutU32(w.words, word);
  w.strings = code.strings;
  for (const iospack::FunctionName& f : code.functions) {
    std::vector<uint32_t> positions;
    for (const iospack::CodeUse& use : f.uses) positions.push_back(use.word * 4);
    w.calls.emplace_back(f.name, positions);
  }
  for (const iospack::VariableName& v : code.variables) {
    std::vector<uint32_t> positions;
    for (const iospack::CodeUse& use : v.uses) positions.push_back(use.word * 4);
    w.variables.emplace_back(v.name, positions);
  }
  return w;
}

// One watch of a request, as the debugger writes it.
Bytes Watch(uint32_t id, const WatchCode& w) {
  Bytes out = Words({id});
  debugtest::PutText(out, "w" + std::to_string(id));
  nettest::PutU32(out, uint32_t(w.words.size()));
  out.insert(out.end(), w.words.begin(), w.words.end());
  for (const auto* fixUps : {&w.variables, &w.calls}) {
    nettest::PutU32(out, uint32_t(fixUps->size()));
    for (const auto& [name, positions] : *fixUps) {
      debugtest::PutText(out, name);
      nettest::PutU32(out, uint32_t(positions.size()));
      for (uint32_t p : positions) nettest::PutU32(out, p);
    }
  }
  nettest::PutU32(out, uint32_t(w.strings.size()));
  for (const std::string& s : w.strings) debugtest::PutText(out, s);
  nettest::PutU32(out, 0);  // markers
  return out;
}

// Asks for the watches; their values by id (a text, or the real as text).
std::vector<std::string> Evaluate(DebugClient& client, const nettest::Pump& pump,
                                  const std::vector<WatchCode>& watches) {
  Bytes payload = Words({uint32_t(watches.size())});
  for (size_t n = 0; n < watches.size(); ++n) payload = payload + Watch(uint32_t(n + 1), watches[n]);
  std::vector<std::string> out;
  if (!client.Send(Request(kDebugWatches, payload))) return out;
  Reader r(client.Reply(pump));
  r.Skip(12);
  for (uint32_t n = r.U32(); n > 0; --n) {
    r.U32();
    const Reader::Value v = r.ReadValue();
    out.push_back((v.kind & 0x0FFFFFFF) == KIND_STRING ? v.text : std::to_string(v.real));
  }
  return out;
}

bool Paused(DebugClient& client) {
  if (!client.Send(Request(kDebugStatus, Words({0, 0})))) return false;
  Reader r(client.Reply(nullptr, 200));
  r.Skip(12);
  return r.U32() == 1;
}

// The values of a locals block.
std::vector<double> Locals(Reader& r) {
  std::vector<double> values;
  for (uint32_t n = r.U32(); n > 0; --n) {
    const int32_t id = r.S32();
    EXPECT_GE(id, 200000);
    values.push_back(r.ReadValue().real);
  }
  return values;
}

TEST(DebuggerWatch, ThePausedFrameShowsItsCallStackAndWatchesRunInIt) {
  vmtest::TestGame game;
  game.Entry("scr_outer", R"(
      push.d 5
      pop.v.d local.keep
      push.d 7
      conv.d.v
      call.i scr_inner 1
      ret.v
  )");
  game.Entry("scr_inner", R"(
      push.d 2
      pop.v.d local.twice
      push.v local.twice
      push.v self.argument0
      add.v.v
      ret.v
  )");
  // Code of the game that a watch takes as it stands: it reads the paused frame's local.
  game.Entry("watch_twice", R"(
      push.v local.twice
      push.d 10
      mul.d.v
      ret.v
  )");
  game.Script("scr_outer", "scr_outer");
  game.Script("scr_inner", "scr_inner");
  game.Script("watch_twice", "watch_twice");
  ASSERT_TRUE(game.Load());
  ASSERT_TRUE(Debug_CreateServer(0));
  DebugClient client;
  ASSERT_TRUE(client.Connect(Debug_ServerPort()));
  ASSERT_TRUE(client.Login(kPoll));
  ASSERT_TRUE(client.Send(Request(kDebugGameStructure)));
  const Structure structure = ReadStructure(Reader(client.Reply(kPoll)));
  ASSERT_EQ(structure.scripts.count("scr_outer") + structure.scripts.count("scr_inner"), 2u);
  ASSERT_EQ(structure.code.count("watch_twice"), 1u);
  const uint64_t outer = structure.scripts.at("scr_outer"), inner = structure.scripts.at("scr_inner");
  ASSERT_NE(inner, 0u);
  // The breakpoint: after push.d (12 bytes) and pop.v.d (8 bytes) of the inner script.
  Bytes marks = Words({1});
  debugtest::PutU64(marks, inner + 20);
  nettest::PutU32(marks, 1);
  ASSERT_TRUE(client.Send(Request(kDebugBreakpoints, marks) + Request(kDebugKeepAlive)));
  ASSERT_EQ(client.Reply(kPoll).size(), 16u);

  WatchCode local;
  local.words = structure.code.at("watch_twice");
  const std::vector<WatchCode> watches = {
      Assemble("push.s \"four\"\nconv.s.v\ncall.i string_length 1\nret.v"),
      local,
      Assemble("push.i 1\npush.i 0\ndiv.i.i\nret.i"),  // an error
      Assemble("top:\nb top"),                         // never ends
      WatchCode{},                                     // no code at all
      // A variable fixed up by name reads that variable, as the game's own code does.
      Assemble("pushbltn.v room_caption\nret.v"),
  };
  WatchCode noTable = Assemble("push.s \"a\"\nconv.s.v\nret.v");
  noTable.strings.clear();  // a text outside the watch's string table: refused before it runs

  Bytes state;
  std::vector<std::string> values;
  std::atomic<bool> done{false};
  std::thread debugger([&] {
    bool paused = false;
    for (int tries = 0; tries < 500 && !paused; ++tries) {
      paused = Paused(client);
      if (!paused) usleep(2000);
    }
    if (paused && client.Send(Request(kDebugState, Words({16 | 32 | 64})))) state = client.Reply(nullptr);
    if (paused) {
      std::vector<WatchCode> all = watches;
      all.push_back(noTable);
      values = Evaluate(client, nullptr, all);
    }
    client.Send(Request(kDebugResume));
    done = true;
  });
  const double result = game.Real("scr_outer", nullptr, {vmtest::Real(3)});
  debugger.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(result, 9);
  EXPECT_FALSE(DebuggerPaused);
  EXPECT_TRUE(game.Messages().empty()) << game.Messages()[0];
  EXPECT_TRUE(game.Reports().empty());

  const std::string unable = "Unable to evaluate";
  RValue caption{};
  Variable_BuiltIn_Get(nullptr, Variable_BuiltIn_Find("room_caption"), ARRAY_INDEX_NONE, &caption);
  ASSERT_EQ(caption.Kind(), KIND_STRING);
  EXPECT_EQ(values, (std::vector<std::string>{std::to_string(4.0), std::to_string(20.0), unable, unable, unable,
                                              RValue_StringText(&caption), unable}));
  RValue_Free(&caption);

  // The paused frame: the inner script at the breakpoint, its local, no self instance, then its
  // argument and the one call record of the outer script with the outer's argument; every record
  // shows the locals of the paused frame (the inner script's), not those of its caller.
  Reader r(state);
  r.Skip(12);
  EXPECT_EQ(r.U32(), 1u);  // paused
  r.U32();
  EXPECT_EQ(r.U64(), 0u);
  EXPECT_EQ(r.U64(), inner);
  EXPECT_EQ(r.U32(), 20u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(Locals(r), (std::vector<double>{2}));
  EXPECT_EQ(r.U32(), 0u);  // no self instance
  ASSERT_EQ(r.U32(), 1u);  // the inner script's argument
  EXPECT_EQ(r.ReadValue().real, 7);
  ASSERT_EQ(r.U32(), 1u);  // one call record
  EXPECT_EQ(r.U64(), outer);
  EXPECT_EQ(r.U32(), 44u);  // the outer script goes on after its call
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);
  ASSERT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.ReadValue().real, 3);
  EXPECT_EQ(Locals(r), (std::vector<double>{2}));
  EXPECT_FALSE(r.Failed());

  // Between frames no frame is paused: the state starts with its marker and a watch runs on its own.
  ASSERT_TRUE(client.Send(Request(kDebugState, Words({64}))));
  Reader running(client.Reply(kPoll));
  running.Skip(12);
  EXPECT_EQ(running.U32(), 0u);
  ASSERT_TRUE(client.Send(Request(kDebugPause)));
  EXPECT_TRUE(nettest::PumpUntil(kPoll, [] { return DebuggerPaused; }));
  ASSERT_TRUE(client.Send(Request(kDebugState, Words({64}))));
  Reader between(client.Reply(kPoll));
  between.Skip(12 + 4 + 4 + 8);
  EXPECT_EQ(between.U64(), ~uint64_t(0));
  EXPECT_EQ(Evaluate(client, kPoll, {watches[0]}), (std::vector<std::string>{std::to_string(4.0)}));
  client.Close();
  Debug_DestroyServer();
}

// The room-code section of the game structure: what each room's instances with creation code are
// called, by the names of the debug side file in order across rooms.
struct InstanceCode {
  uint32_t index;
  std::string name;
  uint32_t id;
  bool operator==(const InstanceCode& o) const { return index == o.index && name == o.name && id == o.id; }
};

std::vector<std::vector<InstanceCode>> RoomCode(Reader r) {
  r.Skip(12 + 12 + 4);
  for (uint32_t n = r.U32(); n > 0; --n) {  // CODE
    r.U32();
    r.Text();
    r.Skip((r.U32() + 3) / 4 * 4);
  }
  r.U32();
  for (uint32_t n = r.U32(); n > 0; --n) {  // OBJ_
    r.Skip(24);
    r.Text();
    for (int type = 0; type <= 10; ++type) {
      for (uint32_t e = r.U32(); e > 0; --e) {
        r.Skip(16);
        r.Text();
      }
    }
  }
  r.U32();
  for (uint32_t n = r.U32(); n > 0; --n) {  // SCRT
    if (r.S32() >= 0) r.U64();
    r.Text();
  }
  r.U32();
  for (uint32_t n = r.U32(); n > 0; --n) r.Text();  // FUNC
  for (uint32_t n = r.U32(); n > 0; --n) r.Text();
  for (int lists = 0; lists < 2; ++lists) {
    for (uint32_t n = r.U32(); n > 0; --n) {
      r.S32();
      r.Text();
    }
  }
  debugtest::SkipLocalsAndStrings(r);
  EXPECT_EQ(r.U32(), 0x43434F44u);  // CCOD
  std::vector<std::vector<InstanceCode>> rooms;
  for (uint32_t n = r.U32(); n > 0; --n) {
    r.Text();
    if (r.U32() != 0xFFFFFFFFu) r.U64();
    rooms.emplace_back();
    for (uint32_t k = r.U32(); k > 0; --k) {
      InstanceCode c;
      c.index = r.U32();
      EXPECT_NE(r.U64(), 0u);
      c.name = r.Text();
      c.id = r.U32();
      rooms.back().push_back(c);
    }
  }
  EXPECT_FALSE(r.Failed());
  return rooms;
}

TEST(DebuggerRoomCode, InstanceCodeTakesItsNamesFromTheDebugFileInOrderAcrossRooms) {
  vmtest::TestGame game;
  const int32_t a = game.Entry("inst_a", "exit");
  const int32_t b = game.Entry("inst_b", "exit");
  const int32_t c = game.Entry("inst_c", "exit");
  iospack::Object object;
  object.name = "obj_plain";
  game.game.objects = {object};
  iospack::Room first, second;
  first.name = "room_first";
  first.instances = {iospack::RoomInstance{0, 0, 0, 100001}, iospack::RoomInstance{0, 0, 0, 100002},
                     iospack::RoomInstance{0, 0, 0, 100003}};
  first.instances[0].creationCode = a;
  first.instances[2].creationCode = b;
  second.name = "room_second";
  second.instances = {iospack::RoomInstance{0, 0, 0, -1}, iospack::RoomInstance{0, 0, 0, 100004}};
  second.instances[0].creationCode = a;  // an instance without an id is not listed
  second.instances[1].creationCode = c;
  game.game.rooms = {first, second};
  game.game.general.roomOrder = {0, 1};
  ASSERT_TRUE(game.Load()) << (game.Reports().empty() ? "" : game.Reports()[0]);

  Buffer_Standard reply(131072, buffer_grow, 1);
  auto structure = [&] {
    const Bytes request = Request(kDebugGameStructure);
    const int64_t size = Debug_ProcessRequest(request.data(), int32_t(request.size()), &reply);
    return RoomCode(Reader(Bytes(reply.Data(), reply.Data() + size)));
  };
  using Rooms = std::vector<std::vector<InstanceCode>>;
  // Without a side file every name is the missing one.
  EXPECT_EQ(structure(), (Rooms{{{uint32_t(a), "<null>", 100001}, {uint32_t(b), "<null>", 100003}},
                                {{uint32_t(c), "<null>", 100004}}}));
  // A list shorter than the instances names the first ones; a damaged entry ends the list.
  TempFolder folder("quorrin-vm-inst-names-");
  const std::string path = folder.Path() + "/game.kxdebug";
  iospack::DebugFile debug;
  iospack::AddInstanceCodeName(debug, "first_instance_code");
  iospack::AddInstanceCodeName(debug, "second");
  iospack::WriteFile(path, iospack::BuildDebugFile(debug));
  Run_LoadDebugFile(path.c_str());
  EXPECT_EQ(structure(), (Rooms{{{uint32_t(a), "first_instance_code", 100001}, {uint32_t(b), "second", 100003}},
                                {{uint32_t(c), "<null>", 100004}}}));
  iospack::DebugFile damaged;
  iospack::AddInstanceCodeName(damaged, "kept");
  nettest::PutU32(damaged.instanceNames, 1000);  // claims more than the file holds
  damaged.instanceNames.insert(damaged.instanceNames.end(), {'x', 'y', 0, 0});
  damaged.instanceNameCount = 3;
  iospack::WriteFile(path, iospack::BuildDebugFile(damaged));
  Run_LoadDebugFile(path.c_str());
  EXPECT_EQ(structure(), (Rooms{{{uint32_t(a), "kept", 100001}, {uint32_t(b), "<null>", 100003}},
                                {{uint32_t(c), "<null>", 100004}}}));
  // The side file the authoring tool writes for a game names each instance's own code.
  iospack::WriteFile(path, iospack::BuildDebugFile(iospack::GameDebugFile(game.game)));
  Run_LoadDebugFile(path.c_str());
  EXPECT_EQ(structure(), (Rooms{{{uint32_t(a), "inst_a", 100001}, {uint32_t(b), "inst_b", 100003}},
                                {{uint32_t(c), "inst_c", 100004}}}));
  Run_ReleaseDebugFile();
}

}  // namespace
