// Calls in bytecode: scripts as activations on one stack (arguments, Return, Exit, the end of the
// code), script_execute, builtins by id, stack growth, the recursion limit, and errors that stop
// the frame.
#include <gtest/gtest.h>

#include <string>

#include "VM_TestGame.h"
#include "base/Base_Flags.h"
#include "base/RValue.h"

namespace {

using vmtest::Real;
using vmtest::TestGame;
using vmtest::Text;
using vmtest::TextOf;

// scr_add(a, b) returns a + b; scr_noreturn ends without Return; scr_exit leaves with Exit.
void AddScripts(TestGame& game) {
  game.Entry("scr_add", R"(
      push.v self.argument0
      push.v self.argument1
      add.v.v
      ret.v
  )");
  game.Entry("scr_noreturn", "push.d 5\npopz.d\n");
  game.Entry("scr_exit", "push.d 1\nexit\npush.d 2\nret.d\n");
  game.Script("scr_add", "scr_add");
  game.Script("scr_noreturn", "scr_noreturn");
  game.Script("scr_exit", "scr_exit");
}

TEST(Calls, ScriptsReturnTheirValueOrRealZero) {
  TestGame game;
  AddScripts(game);
  game.Entry("calls", R"(
      push.d 40
      conv.d.v
      push.d 2
      conv.d.v
      call.i scr_add 2
      call.i scr_noreturn 0
      add.v.v
      call.i scr_exit 0
      add.v.v
      ret.v
  )");
  // script_execute by its id: the script index on top, then the arguments.
  game.Entry("execute", R"(
      push.s "b"
      conv.s.v
      push.s "a"
      conv.s.v
      pushi 0
      conv.i.v
      call.i #499999 3
      ret.v
  )");
  ASSERT_TRUE(game.Load()) << (game.Reports().empty() ? "" : game.Reports()[0]);
  EXPECT_EQ(game.Real("calls"), 42.0);
  RValue text = game.Run("execute");
  EXPECT_EQ(TextOf(text), "ab");
  RValue_Free(&text);
  EXPECT_TRUE(game.Messages().empty()) << game.Messages()[0];
}

TEST(Calls, BuiltinsAreCalledByTheirIdsWithTheirArguments) {
  TestGame game;
  game.Entry("length", R"(
      push.s "quorrin"
      conv.s.v
      call.i string_length 1
      ret.v
  )");
  game.Entry("arguments", R"(
      push.v self.argument_count
      push.v self.argument1
      add.v.v
      ret.v
  )");
  // A builtin that writes no result leaves the real 0 it was given.
  game.Entry("no_result", R"(
      push.s "quiet"
      conv.s.v
      call.i show_debug_message 1
      ret.v
  )");
  ASSERT_TRUE(game.Load()) << (game.Reports().empty() ? "" : game.Reports()[0]);
  EXPECT_EQ(game.Real("length"), 7.0);
  RValue a = Real(1), b = Real(10);
  EXPECT_EQ(game.Real("arguments", nullptr, {a, b}), 12.0);
  RValue quiet = game.Run("no_result");
  EXPECT_EQ(quiet.Kind(), uint32_t(KIND_REAL));
  EXPECT_EQ(quiet.val, 0.0);
}

TEST(Calls, DeepRecursionGrowsTheStackAndKeepsEveryActivation) {
  TestGame game;
  // scr_depth(n): n <= 0 ? 0 : 1 + scr_depth(n - 1), with a local on the way down.
  game.Entry("scr_depth", R"(
      push.v self.argument0
      pop.v.v local.n
      push.v local.n
      push.d 0
      set.d.v le
      bf deeper
      push.d 0
      conv.d.v
      ret.v
    deeper:
      push.v local.n
      push.d 1
      sub.d.v
      call.i scr_depth 1
      push.d 1
      add.d.v
      push.v local.n
      pop.e.v 0 4
      ret.v
  )");
  game.Script("scr_depth", "scr_depth");
  game.Entry("deep", "push.d 1000\nconv.d.v\ncall.i scr_depth 1\nret.v\n");
  game.Entry("forever", "push.d 1000000\nconv.d.v\ncall.i scr_depth 1\nret.v\n");
  ASSERT_TRUE(game.Load()) << (game.Reports().empty() ? "" : game.Reports()[0]);
  EXPECT_EQ(game.Real("deep"), 1000.0);
  EXPECT_TRUE(game.Messages().empty()) << game.Messages()[0];
  // Unbounded recursion ends in a runtime error instead of exhausting memory.
  game.Real("forever");
  ASSERT_FALSE(game.Messages().empty());
  EXPECT_EQ(game.Messages()[0], "Script call depth limit of 4096 exceeded in scr_depth");
}

TEST(Calls, AnErrorStopsTheFrameWithoutRunningOn) {
  TestGame game;
  game.Entry("scr_fail", "push.i 1\npush.i 0\ndiv.i.i\nret.i\n");
  game.Script("scr_fail", "scr_fail");
  // After the failed call nothing more runs: the global stays unset.
  game.Entry("caller", R"(
      push.s "kept"
      conv.s.v
      call.i scr_fail 0
      popz.v
      push.d 1
      conv.d.v
      pop.v.v global.after
      push.d 2
  )");
  ASSERT_TRUE(game.Load());
  RValue v = game.Run("caller");
  ASSERT_EQ(game.Messages().size(), 1u);
  EXPECT_EQ(game.Messages()[0], "DoDiv :: Divide by zero");
  EXPECT_EQ(game.Capture().exitStatus, 255);
  EXPECT_EQ(v.Kind(), KIND_UNDEFINED);  // no result from a stopped frame
  RValue_Free(&v);
}

}  // namespace

namespace {

TEST(Calls, InAChildGameAnErrorEndsTheGameAndStopsTheFrame) {
  TestGame game;
  // The division leaves nothing; were the frame to go on, the add would meet a missing operand.
  game.Entry("child", "push.d 1\npush.i 1\npush.i 0\ndiv.i.i\nadd.i.d\nret.d\n");
  ASSERT_TRUE(game.Load());
  Flags_SetChildGame(true);
  RValue v = game.Run("child");
  Flags_SetChildGame(false);
  EXPECT_EQ(game.Messages(), std::vector<std::string>{"DoDiv :: Divide by zero"});
  EXPECT_EQ(game.Capture().gameEndRequests, 1);
  EXPECT_EQ(v.Kind(), KIND_UNDEFINED);
  RValue_Free(&v);
}

TEST(Calls, ACapturedVariableOutsideTheScopesIsAnError) {
  TestGame game;
  game.Entry("captured", "push.v captured.#0x0203\nret.v\n");
  game.Entry("store", "push.d 1\nconv.d.v\npop.v.v captured.#0x0105\n");
  ASSERT_TRUE(game.Load());
  game.Run("captured");
  game.Run("store");
  // The failed read reports as every failed read; the failed store names the captured slot.
  ASSERT_EQ(game.Messages().size(), 2u);
  EXPECT_EQ(game.Messages()[0].rfind("Push :: Execution Error - Variable Get -13.", 0), 0u) << game.Messages()[0];
  EXPECT_EQ(game.Messages()[0].substr(game.Messages()[0].find('(')), "(515, -2147483648)") << game.Messages()[0];
  EXPECT_EQ(game.Messages()[1], "Unable to find any instance for argument scope '5 / 1'");
}

}  // namespace
