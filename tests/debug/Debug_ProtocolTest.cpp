// The debugger's requests carried out in the runner: pages of instances, data structures, arrays
// and buffers, element edits, watches, breakpoints and the game-structure reply, each parsed back
// as the debugger reads it; and requests that name what the runner never sent, or claim more than
// they hold, answered with the empty forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Entry.h"
#include "debug/Debug_Addresses.h"
#include "debug/Debug_Interpreter.h"
#include "debug/Debug_Link.h"
#include "debug/Debug_Protocol.h"
#include "debug/Debug_State.h"
#include "debug/Debug_TestReader.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Hooks.h"
#include "services/Services_Install.h"
#include "object/ObjectTestFixture.h"
#include "support/BuiltinHarness.h"
#include "support/GLTestContext.h"
#include "support/Support_Data_Structures_Tables.h"
#include "variable/Variable_Main.h"

namespace {

using debugtest::Bytes;
using nettest::operator+;
using debugtest::Reader;
using debugtest::Request;
using debugtest::Words;

class DebugProtocolTest : public objtest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Harness_RegisterBuiltins();
    reply = std::make_unique<Buffer_Standard>(131072, buffer_grow, 1);
  }
  void TearDown() override {
    DebugAddresses_Clear();
    g_DebugInterpreter = DebugInterpreterHooks{};
    Debug_SetPaused(false);
    reply.reset();
    GameFixture::TearDown();
  }

  // Carries out the request; the reply's body after its header checked for the command.
  Reader Ask(uint32_t command, const Bytes& payload = {}) {
    const Bytes request = Request(command, payload);
    const int64_t size = Debug_ProcessRequest(request.data(), int32_t(request.size()), reply.get());
    Bytes out(reply->Data(), reply->Data() + (size > 0 ? size : 0));
    Reader r(out);
    if (size <= 0) return r;
    EXPECT_EQ(r.U32(), kDebugMagic);
    EXPECT_EQ(r.U32(), uint32_t(size));
    EXPECT_EQ(r.U32(), command);
    return r;
  }
  // The length of the reply to a request (0: none).
  int64_t ReplyLength(uint32_t command, const Bytes& payload = {}) {
    const Bytes request = Request(command, payload);
    return Debug_ProcessRequest(request.data(), int32_t(request.size()), reply.get());
  }

  std::unique_ptr<Buffer_Standard> reply;
};

int32_t NewList(int32_t count) {
  const int32_t list = int32_t(call("ds_list_create").Real());
  for (int32_t n = 0; n < count; ++n) call("ds_list_add", {list, n});
  return list;
}

TEST_F(DebugProtocolTest, InstancePagesCarryTheRecordOfEachLiveIdAndAMarkerForTheRest) {
  const int32_t object = AddObject();
  CInstance* a = Create(object, 12, 34);
  CInstance* b = Create(object, 5, 6);
  Reader r = Ask(kDebugInstances, Words({3, uint32_t(a->i_id), 999999, uint32_t(b->i_id)}));
  ASSERT_EQ(r.U32(), 3u);
  for (CInstance* expected : {a, static_cast<CInstance*>(nullptr), b}) {
    const uint32_t id = r.U32();
    if (!expected) {
      EXPECT_EQ(id, 999999u);
      EXPECT_EQ(r.U32(), 0u);
      continue;
    }
    EXPECT_EQ(id, uint32_t(expected->i_id));
    ASSERT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), uint32_t(expected->i_id));
    EXPECT_EQ(r.U32(), uint32_t(object));
    EXPECT_EQ(r.F32(), expected->i_x);
    EXPECT_EQ(r.F32(), expected->i_y);
    // 75 fixed items of four bytes each follow (without a sprite or a body as with them), then
    // the variables.
    r.Skip(75 * 4);
    for (uint32_t n = r.U32(); n > 0; --n) {
      EXPECT_GE(r.S32(), 100000);
      r.ReadValue();
    }
  }
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(r.Left(), 0u);
}

// An instance's variables go out in the cell order of a slot map that holds them: slot 7 hashes to
// the first cell, slot 0 to the second, slot 3 to the fifth; an unset slot is left out.
TEST_F(DebugProtocolTest, InstanceVariablesGoOutInTheirSlotMapsCellOrder) {
  CInstance* i = Create(AddObject(), 0, 0);
  for (int32_t slot : {0, 3, 7}) {
    RValue v = Real(slot + 0.5);
    RValue_Assign(i->GetSlot(slot), &v);
  }
  (void)i->GetSlot(5);  // made, but unset
  Debug_WriteInstanceVariables(reply.get(), i, true, 100000);
  Reader r(Bytes(reply->Data(), reply->Data() + reply->Position()));
  ASSERT_EQ(r.U32(), 3u);
  for (int32_t slot : {7, 0, 3}) {
    EXPECT_EQ(r.S32(), 100000 + slot);
    EXPECT_EQ(r.ReadValue().real, slot + 0.5);
  }
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(r.Left(), 0u);
}

TEST_F(DebugProtocolTest, DataStructurePagesFollowTheWindowRules) {
  const int32_t big = NewList(120);
  const int32_t small = NewList(10);
  const int32_t stack = int32_t(call("ds_stack_create").Real());
  for (int v : {1, 2, 3}) call("ds_stack_push", {stack, v});
  const int32_t grid = int32_t(call("ds_grid_create", {30, 10}).Real());
  const int32_t tall = int32_t(call("ds_grid_create", {30, 20}).Real());
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 20; ++y) call("ds_grid_set", {tall, x, y, x * 100 + y});

  struct Case {
    uint32_t kind;
    int32_t index;
    int32_t start;
    uint32_t size;             // width for a grid
    int32_t count;             // columns for a grid
    std::vector<double> head;  // the first values sent
  };
  const std::vector<Case> cases = {
      {kDebugDSList, big, -1, 120, 0, {}},
      {kDebugDSList, big, 100, 120, 20, {100, 101}},
      {kDebugDSList, small, -1, 10, 10, {0, 1}},
      {kDebugDSList, small, 12, 10, -2, {}},
      {kDebugDSStack, stack, 0, 3, 3, {3, 2, 1}},
      {kDebugDSStack, stack, 1, 3, 2, {2, 1}},
      {kDebugDSGrid, grid, -1, 30, 30, {0}},
      {kDebugDSGrid, tall, -1, 30, 0, {}},
      {kDebugDSGrid, tall, 4, 30, 1, {400, 401, 402}},
      // A page at or past the width has no column (it would read outside the grid).
      {kDebugDSGrid, tall, 30, 30, 0, {}},
      {kDebugDSGrid, tall, 5000, 30, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " start " << c.start);
    Reader r = Ask(kDebugDataStructures, Words({1, c.kind, uint32_t(c.index), uint32_t(c.start)}));
    ASSERT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), c.kind);
    EXPECT_EQ(r.U32(), uint32_t(c.index));
    EXPECT_EQ(r.U32(), uint32_t(std::max(c.start, 0)));
    EXPECT_EQ(r.U32(), c.size);
    if (c.kind == kDebugDSGrid) EXPECT_EQ(r.U32(), c.kind == kDebugDSGrid && c.index == grid ? 10u : 20u);
    EXPECT_EQ(r.S32(), c.count);
    const size_t values = c.kind == kDebugDSGrid ? size_t(std::max(c.count, 0)) * (c.index == grid ? 10 : 20)
                                                 : size_t(std::max(c.count, 0));
    for (size_t n = 0; n < values; ++n) {
      const Reader::Value v = r.ReadValue();
      if (n < c.head.size()) EXPECT_EQ(v.real, c.head[n]) << "value " << n;
    }
    EXPECT_EQ(r.Left(), 0u);
    EXPECT_FALSE(r.Failed());
  }
  // A structure that does not exist, and an unknown kind.
  Reader missing = Ask(kDebugDataStructures, Words({2, kDebugDSList, 99, 0, kDebugDSMap, 9999, 0}));
  EXPECT_EQ(missing.U32(), 2u);
  for (uint32_t kind : {uint32_t(kDebugDSList), uint32_t(kDebugDSMap)}) {
    EXPECT_EQ(missing.U32(), kind);
    missing.Skip(8);
    EXPECT_EQ(missing.U32(), 0xFFFFFFFFu);
  }
  EXPECT_EQ(missing.Left(), 0u);
}

TEST_F(DebugProtocolTest, SetElementReplacesOnlyElementsThatExist) {
  const int32_t list = NewList(4);
  const int32_t queue = int32_t(call("ds_queue_create").Real());
  for (int v : {7, 8, 9}) call("ds_queue_enqueue", {queue, v});
  const int32_t grid = int32_t(call("ds_grid_create", {3, 2}).Real());
  auto set = [&](uint32_t kind, int32_t index, uint32_t position, uint32_t second, const Bytes& value) {
    Bytes payload = Words({kind, uint32_t(index), position, second});
    payload.insert(payload.end(), value.begin(), value.end());
    Reader r = Ask(kDebugSetElement, payload);
    return r.U32();
  };
  Bytes text = Words({1});
  debugtest::PutText(text, "changed");
  Bytes real = Words({0});
  debugtest::PutF64(real, 2.5);

  EXPECT_EQ(set(kDebugDSList, list, 2, 0, text), 1u);
  EXPECT_EQ(call("ds_list_find_value", {list, 2}).Text(), "changed");
  EXPECT_EQ(set(kDebugDSQueue, queue, 2, 0, real), 1u);
  EXPECT_EQ(set(kDebugDSQueue, queue, 3, 0, real), 0u);
  EXPECT_EQ(call("ds_queue_tail", {queue}).Real(), 2.5);
  EXPECT_EQ(set(kDebugDSGrid, grid, 2, 1, real), 1u);
  EXPECT_EQ(call("ds_grid_get", {grid, 2, 1}).Real(), 2.5);
  EXPECT_EQ(set(kDebugDSGrid, grid, 3, 0, real), 0u);
  EXPECT_EQ(set(kDebugDSList, 77, 0, 0, real), 0u);
  // A value that the request does not hold whole changes nothing.
  Bytes cut = Words({1, 100});
  EXPECT_EQ(set(kDebugDSList, list, 0, 0, cut), 0u);
  EXPECT_EQ(call("ds_list_find_value", {list, 0}).Real(), 0);
}

TEST_F(DebugProtocolTest, BufferPagesAreKiloBytePagesAndTheLastPageStandsForOnesPastTheEnd) {
  const int32_t buffer = Buffer_Create(3000, buffer_fixed, 1);
  IBuffer* b = Buffer_Get(buffer);
  for (int32_t n = 0; n < 3000; ++n) b->Data()[n] = uint8_t(n * 7);
  struct Case {
    uint32_t page, offset, length;
  };
  for (const Case& c : {Case{0, 0, 1024}, Case{1, 1024, 1024}, Case{2, 2048, 952}, Case{5, 2048, 952}}) {
    SCOPED_TRACE(c.page);
    Reader r = Ask(kDebugBuffers, Words({1, uint32_t(buffer), c.page}));
    ASSERT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), uint32_t(buffer));
    EXPECT_EQ(r.U32(), 3000u);
    EXPECT_EQ(r.U32(), uint32_t(buffer_fixed));
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), 0u);  // position
    EXPECT_EQ(r.U32(), c.offset);
    ASSERT_EQ(r.U32(), c.length);
    EXPECT_EQ(r.Raw(c.length), Bytes(b->Data() + c.offset, b->Data() + c.offset + c.length));
    EXPECT_EQ(r.Left(), 0u);
  }
  Reader missing = Ask(kDebugBuffers, Words({1, 4000, 0}));
  EXPECT_EQ(missing.U32(), 1u);
  EXPECT_EQ(missing.U32(), 4000u);
  EXPECT_EQ(missing.U32(), 0xFFFFFFFFu);
  Buffer_Free(buffer);
}

TEST_F(DebugProtocolTest, ArrayPagesServeOnlyArraysTheRunnerSent) {
  RValue array{};
  array.kind = KIND_UNDEFINED;
  for (int32_t row = 0; row < 25; ++row) {
    RValue v{};
    RValue_SetReal(&v, row);
    RValue_SetIndexed(&array, &v, row * ARRAY_ROW_STRIDE + 1);
  }
  ASSERT_TRUE(Variable_SetGlobal(VARIABLE_USER_BASE, ARRAY_INDEX_NONE, &array));
  RValue_Release(&array);
  // The running state with the globals: the array's address as the runner sends it.
  Reader state = Ask(kDebugState, Words({8}));
  EXPECT_EQ(state.U32(), 0u);  // running
  ASSERT_EQ(state.U32(), 1u);
  EXPECT_EQ(state.S32(), 0);
  const Reader::Value sent = state.ReadValue();
  ASSERT_EQ(sent.kind, uint32_t(KIND_ARRAY));

  struct Case {
    uint64_t address;
    int32_t first;
    uint32_t rows, firstSent, sent;
  };
  for (const Case& c :
       {Case{sent.address, 20, 25, 20, 5}, Case{sent.address, -1, 25, 0, 0}, Case{sent.address, 0, 25, 0, 10},
        Case{sent.address, 30, 25, 30, 0}, Case{sent.address + 16, 0, 0, 0, 0}, Case{0x1000, 0, 0, 0, 0}}) {
    SCOPED_TRACE(c.first);
    Bytes payload = Words({1});
    debugtest::PutU64(payload, c.address);
    nettest::PutU32(payload, uint32_t(c.first));
    Reader r = Ask(kDebugArrays, payload);
    ASSERT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U64(), c.address);
    EXPECT_EQ(r.U32(), c.rows);
    EXPECT_EQ(r.U32(), c.firstSent);
    ASSERT_EQ(r.U32(), c.sent);
    for (uint32_t row = 0; row < c.sent; ++row) {
      ASSERT_EQ(r.U32(), 2u);
      r.ReadValue();  // the filler before column 1
      EXPECT_EQ(r.ReadValue().real, double(c.firstSent + row));
    }
    EXPECT_EQ(r.Left(), 0u);
  }
}

TEST_F(DebugProtocolTest, ObjectAndBreakpointAddressesMustBeOnesTheRunnerKnows) {
  // An object address the runner never sent is answered as missing.
  RValue object{};
  RValue_SetNewObject(&object);
  Bytes payload = Words({2});
  debugtest::PutU64(payload, uint64_t(reinterpret_cast<uintptr_t>(object.obj)));
  debugtest::PutU64(payload, 0xDEADBEEF);
  Reader r = Ask(kDebugObjects, payload);
  ASSERT_EQ(r.U32(), 2u);
  r.U64();
  EXPECT_EQ(r.U32(), 0u);
  r.U64();
  EXPECT_EQ(r.U32(), 0u);
  RValue_Release(&object);

  // Breakpoints land only on instruction starts of a live code entry's bytecode.
  static uint8_t words[16];
  static std::vector<uintptr_t> added, removed;
  added.clear();
  removed.clear();
  auto* code = new CCode(3, 0);
  static const CCode* withWords = nullptr;
  withWords = code;
  g_DebugInterpreter.codeWords = [](const CCode* c, int32_t* size) -> const uint8_t* {
    if (c != withWords) return nullptr;
    *size = int32_t(sizeof words);
    return words;
  };
  g_DebugInterpreter.instructionStart = [](const CCode*, int32_t offset) { return offset % 8 == 0; };
  g_DebugInterpreter.addBreakpoint = [](uint32_t* w) { added.push_back(reinterpret_cast<uintptr_t>(w)); };
  g_DebugInterpreter.removeBreakpoint = [](uint32_t* w) { removed.push_back(reinterpret_cast<uintptr_t>(w)); };
  const uint64_t base = reinterpret_cast<uintptr_t>(words);
  Bytes marks = Words({6});
  for (const auto& [address, set] : std::vector<std::pair<uint64_t, uint32_t>>{
           {base, 1}, {base + 4, 1}, {base + 8, 1}, {base + 16, 1}, {0xDEADBEEF, 1}, {base + 8, 0}}) {
    debugtest::PutU64(marks, address);
    nettest::PutU32(marks, set);
  }
  EXPECT_EQ(ReplyLength(kDebugBreakpoints, marks), 0);
  EXPECT_EQ(added, (std::vector<uintptr_t>{uintptr_t(base), uintptr_t(base + 8)}));
  EXPECT_EQ(removed, (std::vector<uintptr_t>{uintptr_t(base + 8)}));
  // A count the request cannot hold is not read at all.
  added.clear();
  Bytes overclaim = Words({1000});
  debugtest::PutU64(overclaim, base);
  nettest::PutU32(overclaim, 1);
  EXPECT_EQ(ReplyLength(kDebugBreakpoints, overclaim), 0);
  EXPECT_TRUE(added.empty());
  delete code;
}

// A watch of 8 code bytes with the fix-ups given, as the debugger sends it.
Bytes Watch(uint32_t id, uint32_t variablePosition, uint32_t markerPosition, bool withVariable, bool withMarker) {
  Bytes out = Words({id});
  debugtest::PutText(out, "w");
  nettest::PutU32(out, 8);
  for (int n = 0; n < 8; ++n) out.push_back(uint8_t(0xA0 + n));
  nettest::PutU32(out, withVariable ? 1 : 0);
  if (withVariable) {
    debugtest::PutText(out, "score");
    nettest::PutU32(out, 1);
    nettest::PutU32(out, variablePosition);
  }
  nettest::PutU32(out, 0);  // function fix-ups
  nettest::PutU32(out, 1);  // strings
  debugtest::PutText(out, "text");
  nettest::PutU32(out, withMarker ? 1 : 0);
  if (withMarker) nettest::PutU32(out, markerPosition);
  return out;
}

TEST_F(DebugProtocolTest, WatchesRunThroughTheInterpreterOnlyWhenEveryFixUpLiesInsideTheirCode) {
  static std::vector<Bytes> ran;
  ran.clear();
  g_DebugInterpreter.evaluate = [](const uint8_t* code, int32_t size, const char* const* strings, int32_t count,
                                   RValue* result) {
    ran.emplace_back(code, code + size);
    RValue_SetReal(result, count == 1 && std::string(strings[0]) == "text" ? 42 : -1);
    return true;
  };
  Bytes payload = Words({4});
  for (const Bytes& w : {Watch(1, 0, 4, true, true), Watch(2, 4, 0, true, false), Watch(3, 0, 0, false, true),
                         Watch(4, 0, 8, false, true)})
    payload.insert(payload.end(), w.begin(), w.end());
  Reader r = Ask(kDebugWatches, payload);
  ASSERT_EQ(r.U32(), 4u);
  const std::vector<std::string> expected = {"", "Unable to evaluate", "Unable to evaluate", ""};
  for (uint32_t id = 1; id <= 4; ++id) {
    EXPECT_EQ(r.U32(), id);
    const Reader::Value v = r.ReadValue();
    if (expected[id - 1].empty())
      EXPECT_EQ(v.real, 42) << id;
    else
      EXPECT_EQ(v.text, expected[id - 1]) << id;
  }
  EXPECT_EQ(r.Left(), 0u);
  // Only the two sound watches ran; the marker replaced the word before its position.
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(Wire_U32(ran[0].data()), 0xC0070000u);
  EXPECT_EQ(ran[0][7] & 0xF0, 0xA0);  // the fixed-up word keeps its top bits
  EXPECT_EQ(Wire_U32(ran[1].data() + 4), 0xC0070000u);

  // Without an interpreter every watch is unable to evaluate; a count beyond the request reads none.
  g_DebugInterpreter.evaluate = nullptr;
  Reader none = Ask(kDebugWatches, Watch(9, 0, 4, false, false));
  EXPECT_EQ(none.U32(), 0u);  // the count word 9 claimed more watches than the request holds
  Bytes one = Words({1}) + Watch(5, 0, 4, false, false);
  Reader unable = Ask(kDebugWatches, one);
  ASSERT_EQ(unable.U32(), 1u);
  EXPECT_EQ(unable.U32(), 5u);
  EXPECT_EQ(unable.ReadValue().text, "Unable to evaluate");
}

TEST_F(DebugProtocolTest, TheGameStructureParsesBackToItsEnd) {
  const int32_t plain = AddObject();
  const int32_t child = AddObject(plain);
  AddEvent(child, EVENT_CREATE, 0, 1);
  AddEvent(child, EVENT_ALARM, 3, 2);
  AddEvent(child, EVENT_ALARM, 1, 2);
  Reader r = Ask(kDebugGameStructure);
  auto tag = [&](const char* name) {
    const uint32_t expected = uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
                              uint32_t(uint8_t(name[2])) << 8 | uint8_t(name[3]);
    EXPECT_EQ(r.U32(), expected) << name;
  };
  tag("VER_");
  EXPECT_EQ(r.U32(), 4u);
  EXPECT_EQ(r.U32(), 1u);
  tag("CODE");
  const uint32_t codes = r.U32();
  EXPECT_EQ(codes, uint32_t(Code_ListCount()));
  for (uint32_t n = 0; n < codes; ++n) {
    r.U32();
    r.Text();
    const uint32_t size = r.U32();
    r.Skip((size + 3) / 4 * 4);
  }
  tag("OBJ_");
  ASSERT_EQ(r.U32(), 2u);
  for (int32_t object : {plain, child}) {
    EXPECT_EQ(r.U32(), uint32_t(object));
    r.U32();
    r.U32();
    r.U32();
    r.U32();
    EXPECT_EQ(r.S32(), object == child ? plain : -1);
    r.Text();
    for (int32_t type = 0; type <= 10; ++type) {
      const uint32_t events = r.U32();
      const uint32_t expected = object == child && type == EVENT_CREATE  ? 1
                                : object == child && type == EVENT_ALARM ? 2
                                                                         : 0;
      EXPECT_EQ(events, expected) << "type " << type;
      std::vector<uint32_t> subs;
      for (uint32_t e = 0; e < events; ++e) {
        subs.push_back(r.U32());
        r.U32();
        EXPECT_EQ(r.U64(), 0u);  // compiled code has no bytecode address
        r.Text();
      }
      if (type == EVENT_ALARM && object == child) EXPECT_EQ(subs, (std::vector<uint32_t>{1, 3}));
    }
  }
  tag("SCRT");
  const uint32_t scripts = r.U32();
  for (uint32_t n = 0; n < scripts; ++n) {
    if (r.S32() >= 0) r.U64();
    r.Text();
  }
  tag("FUNC");
  const uint32_t builtins = r.U32();
  bool named = false;
  for (uint32_t n = 0; n < builtins; ++n) named |= r.Text() == "network_create_server";
  EXPECT_TRUE(named);
  for (uint32_t n = r.U32(); n > 0; --n) r.Text();
  for (uint32_t n = r.U32(); n > 0; --n) {
    r.S32();
    r.Text();
  }
  for (uint32_t n = r.U32(); n > 0; --n) {
    EXPECT_GE(r.S32(), 100000);
    r.Text();
  }
  debugtest::SkipLocalsAndStrings(r);
  tag("CCOD");
  for (uint32_t n = r.U32(); n > 0; --n) {
    r.Text();
    if (r.U32() != 0xFFFFFFFFu) r.U64();
    for (uint32_t k = r.U32(); k > 0; --k) {
      r.U32();
      r.U64();
      r.Text();
      r.U32();
    }
  }
  tag("TMLN");
  for (uint32_t n = r.U32(); n > 0; --n) {
    r.Text();
    for (uint32_t k = r.U32(); k > 0; --k) {
      r.U32();
      r.U32();
      r.U64();
    }
  }
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(r.Left(), 0u);
}

// The packet is its header, the version and the platform's OS type, then each section writer's
// output behind its tag, in order.
TEST_F(DebugProtocolTest, TheGameStructureIsItsSectionWritersInOrder) {
  const int32_t object = AddObject();
  AddEvent(object, EVENT_STEP, 0, 1);
  Buffer_Standard packet(1024, buffer_grow, 1), expected(1024, buffer_grow, 1);
  const int64_t size = Debug_SendGameStructure(nullptr, &packet);
  auto word = [&](uint32_t w) { expected.WriteInt(buffer_u32, w); };
  word(kDebugMagic);
  word(uint32_t(size));
  word(kDebugGameStructure);
  word(0x5645525Fu);
  word(4);
  word(uint32_t(Platform_GetOSType()));
  const struct {
    uint32_t tag;
    void (*write)(IBuffer*);
  } sections[] = {{0x434F4445u, Debug_WriteCodeSection},     {0x4F424A5Fu, Debug_WriteObjectSection},
                  {0x53435254u, Debug_WriteScriptSection},   {0x46554E43u, Debug_WriteNameSection},
                  {0x43434F44u, Debug_WriteRoomCodeSection}, {0x544D4C4Eu, Debug_WriteTimelineSection}};
  for (const auto& section : sections) {
    word(section.tag);
    section.write(&expected);
  }
  ASSERT_EQ(expected.Position(), size);
  EXPECT_EQ(Bytes(packet.Data(), packet.Data() + size), Bytes(expected.Data(), expected.Data() + size));
}

TEST_F(DebugProtocolTest, StatusEchoesTheValueAndSendsConsoleTextOnceAndWholeTextsOnly) {
  Ask(kDebugStatus, Words({0, 0}));  // what earlier console lines left
  Debug_AddOutput(std::string(30000, 'a').c_str());
  Debug_AddOutput(std::string(3000, 'b').c_str());  // would pass 32766 bytes: dropped whole
  Debug_AddOutput("c");
  for (const std::string& expected : {std::string(30000, 'a') + "c", std::string()}) {
    Reader r = Ask(kDebugStatus, Words({1234, 0}));
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 1234u);
    EXPECT_EQ(r.S32(), 0);  // no frame counted: 0, not a division by zero
    r.U32();
    EXPECT_EQ(r.U64(), 0u);
    EXPECT_EQ(r.Text(), expected);
    EXPECT_FALSE(r.Failed());
  }
}

// The runner's console hands every text it prints, as printed, to the debugger's output text.
TEST_F(DebugProtocolTest, ConsoleTextReachesTheDebuggerAsPrinted) {
  Services_Install();
  Ask(kDebugStatus, Words({0, 0}));
  const std::string longLine(3000, 'x');
  TConsole console;  // the runner's console (the fixture captures its debug console)
  testing::internal::CaptureStdout();
  console.Output("frame %d\n", 7);
  console.Output("%s|\n", longLine.c_str());
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "frame 7\n" + longLine + "|\n");
  Reader r = Ask(kDebugStatus, Words({0, 0}));
  r.U32();
  r.U32();
  r.S32();
  r.U32();
  r.U64();
  EXPECT_EQ(r.Text(), printed);
  EXPECT_FALSE(r.Failed());
}

TEST_F(DebugProtocolTest, PixelPagesAreUnavailableWithoutGraphics) {
  Reader r = Ask(kDebugPixels, Words({2, 0, 1, 0, 0}));
  ASSERT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.S32(), -1);
  EXPECT_EQ(r.S32(), -1);
  EXPECT_EQ(r.Left(), 0u);
}

// Pixel pages with graphics: a texture page the GPU holds and a surface drawn into, read back.
class DebugPixelTest : public GLTest {
 protected:
  Buffer_Standard reply{131072, buffer_grow, 1};
};

TEST_F(DebugPixelTest, PixelPagesReadATexturePageAndASurfaceFromTheGPU) {
  Bytes image;
  for (int n = 0; n < 4 * 4; ++n) image = image + Bytes{uint8_t(n * 16), uint8_t(255 - n * 16), uint8_t(n), 255};
  // A texture of the GPU layer that is no page: page numbers and that layer's texture ids part ways,
  // and a page is read by its own number.
  ASSERT_NE(TextureRecord_Create(2, 2, 1, 0, 0), nullptr);
  const int32_t page = GR_Texture_Create_From_Pixels(4, 4, image.data(), uint32_t(image.size()));
  ASSERT_NE(TexturesM_GetId(GR_Texture_Get_Record(page)), page);
  GR_Texture_Draw_Simple(page, 0, 0);  // the page now lives in a GL texture
  const int32_t surface = Surface_Create(8, 6, -1);
  ASSERT_GE(surface, 0);
  ASSERT_TRUE(GR_Surface_Set_Target(0, surface));
  GR_Draw_Clear(0xFF2040C0u);
  ASSERT_TRUE(GR_Surface_Reset_Target());

  const Bytes request = Request(kDebugPixels, Words({3, uint32_t(page), 1, uint32_t(surface), 0, 9999, 1}));
  const int64_t size = Debug_ProcessRequest(request.data(), int32_t(request.size()), &reply);
  Reader r(Bytes(reply.Data(), reply.Data() + std::max<int64_t>(size, 0)));
  r.Skip(12);
  ASSERT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.S32(), page);
  EXPECT_EQ(r.S32(), -1);
  EXPECT_EQ(r.U32(), 4u);
  EXPECT_EQ(r.U32(), 4u);
  ASSERT_EQ(r.U32(), 64u);
  EXPECT_EQ(r.Raw(64), image);
  r.S32();  // the surface's texture page
  EXPECT_EQ(r.S32(), surface);
  EXPECT_EQ(r.U32(), 8u);
  EXPECT_EQ(r.U32(), 6u);
  ASSERT_EQ(r.U32(), 8u * 6u * 4u);
  const Bytes pixels = r.Raw(8 * 6 * 4);
  for (size_t at = 0; at < pixels.size(); at += 4)
    ASSERT_EQ(Bytes(pixels.begin() + long(at), pixels.begin() + long(at) + 4), (Bytes{0xC0, 0x40, 0x20, 0xFF})) << at;
  EXPECT_EQ(r.S32(), -1);  // no texture page 9999
  EXPECT_EQ(r.Left(), 0u);
}

TEST_F(DebugProtocolTest, AHeaderAloneOrAShortRequestIsHarmless) {
  // Requests whose payload is cut short answer with the counts they could read.
  for (uint32_t command :
       {kDebugStatus, kDebugInstances, kDebugObjects, kDebugWatches, kDebugState, kDebugArrays, kDebugDataStructures,
        kDebugBuffers, kDebugSetElement, kDebugPixels, kDebugBatch, kDebugStep, kDebugBreakpoints}) {
    SCOPED_TRACE(command);
    const Bytes request = Request(command);
    Debug_ProcessRequest(request.data(), int32_t(request.size()), reply.get());
  }
  const Bytes shorter = {0xDE, 0xC0, 0x11, 0xBE, 44, 0, 0, 0};
  EXPECT_EQ(Debug_ProcessRequest(shorter.data(), int32_t(shorter.size()), reply.get()), 0);
}

}  // namespace
