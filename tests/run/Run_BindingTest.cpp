// Binding names to builtin ids: the function chunk's reference chains and the FunctionRef records
// of the compiled code's hand-over. (Variable names are bound by the variable registry; their tests
// live with it.)
#include <gtest/gtest.h>

#include <cstring>

#include "Iospack_Game.h"
#include "code/Code_Function.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "support/Support_GameData.h"
#include "services/Services_Install.h"

using testsupport::LoaderScope;
using testsupport::LoadGameBytes;
using testsupport::MinimalGame;

namespace {

void Nothing(RValue&, CInstance*, CInstance*, int32_t, RValue*) {}

// A call instruction with a 4-byte operand (type 2), then its operand.
constexpr uint32_t kCall = 0x40020000;

class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    Services_Install();
    Builtin_Register("alpha", Nothing, 0, 0);
    Builtin_Register("beta", Nothing, 1, 0);
    ASSERT_TRUE(Builtin_FindId("alpha", &alpha_));
    ASSERT_TRUE(Builtin_FindId("beta", &beta_));
  }
  // The table goes as a released engine lets it go: the next load registers the builtins again.
  void TearDown() override {
    Builtin_FreeTable();
    Code_ForgetBuiltins();
  }

  // Two entries calling alpha three times and beta once, in the given format version.
  static iospack::Game CallingGame(uint8_t version) {
    iospack::Game game = MinimalGame(version);
    game.code.entries = {{"pvl_Script_a", {kCall, 0, 0x1F000000, kCall, 0xF0000000}},
                         {"pvl_Script_b", {kCall, 0, kCall, 0}}};
    game.code.functions = {{"alpha", {{0, 0}, {1, 2}, {0, 3}}}, {"beta", {{1, 0}}}};
    if (version > 14) game.code.codeLocals = {{"pvl_Script_a", {{0, "i"}, {1, "j"}}}};
    return game;
  }

  static std::vector<uint32_t> Operands(int entry) {
    CodeEntryView v;
    EXPECT_TRUE(Code_GetEntry(entry, &v));
    std::vector<uint32_t> words(size_t(v.length) / 4);
    std::memcpy(words.data(), v.instructions, words.size() * 4);
    return words;
  }

  int32_t alpha_ = -1, beta_ = -1;
};

TEST_F(Binding, FunctionChainsGetTheBuiltinIds) {
  for (uint8_t version : {14, 15}) {
    SCOPED_TRACE(int(version));
    LoaderScope scope;
    ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(CallingGame(version))));
    std::vector<uint32_t> a = Operands(0), b = Operands(1);
    EXPECT_EQ(a[1], uint32_t(alpha_));
    EXPECT_EQ(a[4], uint32_t(alpha_));
    EXPECT_EQ(b[1], uint32_t(beta_));
    EXPECT_EQ(b[3], uint32_t(alpha_));
    EXPECT_EQ(a[2], 0x1F000000u) << "words outside the chains stay";
    if (version > 14) {
      EXPECT_NE(g_CodeChunk.codeLocals, nullptr);
      EXPECT_EQ(*reinterpret_cast<const uint32_t*>(g_CodeChunk.codeLocals), 1u);
    }
  }
}

TEST_F(Binding, UnknownFunctionNameFailsTheLoad) {
  iospack::Game game = CallingGame(14);
  game.code.functions[1].name = "nope";
  LoaderScope scope;
  EXPECT_FALSE(LoadGameBytes(iospack::BuildGame(game)));
  ASSERT_FALSE(scope.Errors().empty());
  EXPECT_NE(scope.Errors()[0].find("Error on load\nUnable to find function nope\n"), std::string::npos);
}

TEST_F(Binding, DamagedChainsFailTheLoad) {
  for (uint8_t version : {14, 15}) {
    std::vector<uint8_t> good = iospack::BuildGame(CallingGame(version));
    const size_t func = iospack::FindChunkOffset(good, "FUNC") + 8;
    const size_t record = func + (version > 14 ? 4 : 0);  // alpha's record
    auto put = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
      std::memcpy(&b[at], &v, 4);
      return b;
    };
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"lying occurrence count", put(good, record + 4, 0x7FFFFFFF)},
        {"first occurrence outside the code chunk", put(good, record + 8, 16)},
        {"first occurrence past the end", put(good, record + 8, uint32_t(good.size() - 4))},
        {"name offset past the end", put(good, record, 0xFFFFFF00u)},
    };
    for (auto& [what, bytes] : cases) {
      LoaderScope scope;
      EXPECT_FALSE(LoadGameBytes(bytes)) << what << " (version " << int(version) << ")";
    }
    if (version > 14) {
      LoaderScope scope;
      EXPECT_FALSE(LoadGameBytes(put(good, func, 1000))) << "lying record count";
    }
  }
}

// A damaged variables chunk ends the load saying what was wrong with it.
TEST_F(Binding, ADamagedVariablesChunkSaysWhatIsWrong) {
  iospack::Game game = CallingGame(15);
  game.code.globalCount = 1;
  game.code.variables = {{"score", -5, 0, {{0, 0}}}};
  const std::vector<uint8_t> good = iospack::BuildGame(game);
  const size_t vari = iospack::FindChunkOffset(good, "VARI") + 8;
  auto put = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  const struct {
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {put(good, vari, 0xFFFFFFFFu), "its variable counts are wrong"},
      {put(good, vari + 12 + 16, 16), "the uses of variable score lie outside the code"},
      {put(good, vari + 12, 0xFFFFFF00u), "a variable record is damaged"},
  };
  for (const auto& c : cases) {
    LoaderScope scope;
    EXPECT_FALSE(LoadGameBytes(c.bytes)) << c.reason;
    bool said = false;
    for (const std::string& e : scope.Errors())
      said = said || (e.find("VARI") != std::string::npos && e.find(c.reason) != std::string::npos);
    EXPECT_TRUE(said) << c.reason;
  }
}

// A room whose creation code names no code entry is refused, saying so, and the load fails.
TEST_F(Binding, ARoomCreationCodeThatNamesNoCodeEntryIsRefusedWithItsReason) {
  iospack::Game game = CallingGame(14);
  iospack::Room room;
  room.name = "room_start";
  room.creationCode = 2;  // the game has code entries 0 and 1
  game.rooms = {room};
  LoaderScope scope;
  EXPECT_FALSE(LoadGameBytes(iospack::BuildGame(game)));
  EXPECT_TRUE(scope.Logged("Room room_start: its creation code 2 names no code entry")) << scope.Log();
  ASSERT_FALSE(scope.Errors().empty());
  EXPECT_NE(scope.Errors().back().find("The chunk ROOM of the game data is damaged"), std::string::npos);
}

// The hand-over record's FunctionRefs.
FunctionRef g_alpha{"alpha", 0};
FunctionRef g_script{"helper", 0};
FunctionRef g_unknown{"no_such_builtin", 0};
FunctionRef* g_goodRefs[] = {&g_alpha, &g_script, nullptr};
FunctionRef* g_badRefs[] = {&g_alpha, &g_unknown, nullptr};

TEST_F(Binding, HandOverFunctionRefsGetTheirIds) {
  iospack::Game game = MinimalGame();
  game.code.entries = {{"pvl_Script_helper", {}}};
  game.scripts = {std::nullopt, iospack::Script{"helper", 0}};
  CompiledCodeInfo info;
  info.functionRefs = g_goodRefs;
  LoaderScope scope;
  ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
  ASSERT_TRUE(Code_BindNames(&info));
  EXPECT_EQ(g_alpha.id, alpha_);
  EXPECT_EQ(g_script.id, 100001) << "a script is 100000 + its index";
}

// An unknown hand-over name keeps -1 without a message; the binding goes on and succeeds, and a call
// through that record is what fails.
TEST_F(Binding, UnknownHandOverNameKeepsMinusOneWithoutAMessage) {
  CompiledCodeInfo info;
  info.functionRefs = g_badRefs;
  g_unknown.id = 12;
  g_alpha.id = 0;
  LoaderScope scope;
  EXPECT_TRUE(Code_BindNames(&info));
  EXPECT_EQ(g_unknown.id, -1);
  EXPECT_EQ(g_alpha.id, alpha_);
  EXPECT_TRUE(scope.Errors().empty());
  EXPECT_TRUE(scope.Windows().empty());
}

}  // namespace
