// Code is checked before it runs: damaged code (from a file or the debugger) is refused with a load
// error instead of reading or jumping outside the code or the stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VM_TestGame.h"
#include "code/Code_Bytecode.h"
#include "scriptobject/VM_Exec.h"

namespace {

using vmtest::TestGame;

struct Damaged {
  const char* what;
  const char* code;
  // Only the part that varies; the test wraps it in the fixed text of the load report together
  // with the entry's name.
  const char* reason;
};

// Loading succeeds although every entry is damaged, because these faults are found when an entry
// is first run. One damaged entry therefore does not keep the others from loading, and each Run
// must yield exactly one load report and no runtime message.
TEST(Verification, DamagedCodeIsRefusedWithALoadError) {
  // The second row meets at x with an empty stack when bf jumps and with one double when it does
  // not. Exchange counts are in 4-byte units, so 1 is half of an 8-byte double and a quarter of a
  // 16-byte variable value. A count of 4 asks for two doubles below the top one, where only one
  // lies.
  const std::vector<Damaged> cases = {
      {"a pop from an empty stack", "popz.d\n", "an instruction takes more values than the stack holds"},
      {"paths that meet with different depths", "pushi 1\nbf x\npush.d 2\nx:\nexit\n",
       "paths meet with different stack depths"},
      {"a branch into an operand", "push.d 1\n.word 0x167FFFFF\n", "a branch to a place that is no instruction"},
      {"a branch past the end", ".word 0x16000005\n", "a branch to a place that is no instruction"},
      {"a builtin id that names nothing", "call.i #99998 0\n", "a call of a function id that names nothing"},
      {"a script that does not exist", "call.i #100050 0\n", "a call of a script that does not exist"},
      {"a negative function id", "call.i #-5 0\n", "a call of an unknown function"},
      {"a local slot outside the locals", "pushloc #100007\n", "a local slot outside the locals"},
      {"a global slot outside the globals", "pushglb #100009\n", "a global slot outside the globals"},
      {"a text outside the string table", ".word 0x40060000 999\n", "a text id outside the string table"},
      {"a variable id outside the tables", "push.v self.#150000\n", "a variable id outside the variable tables"},
      {"a built-in variable id outside the table", "pushbltn #9000\n", "a built-in variable id outside the table"},
      {"a dup deeper than the stack", "push.d 1\ndup.d 3\n", "an instruction takes more values than the stack holds"},
      {"a leave of a with block never entered", "popenv break\n",
       "an instruction takes more values than the stack holds"},
      {"an exchange of half a double", "push.d 1\npush.d 2\npop.e.d 1 0\n",
       "an exchange whose counts are no whole items of its type"},
      {"an exchange of a quarter value", "push.d 1\nconv.d.v\npush.d 2\nconv.d.v\npop.e.v 1 0\n",
       "an exchange whose counts are no whole items of its type"},
      {"an exchange below more values than the stack holds", "push.d 1\npush.d 2\npop.e.d 4 0\n",
       "an instruction takes more values than the stack holds"},
  };
  TestGame game;
  for (size_t i = 0; i < cases.size(); ++i) game.Entry("case_" + std::to_string(i), cases[i].code);
  ASSERT_TRUE(game.Load()) << (game.Reports().empty() ? "" : game.Reports()[0]);
  for (size_t i = 0; i < cases.size(); ++i) {
    // Needed for the exact count below, since reports of earlier cases would add up.
    game.ClearErrors();
    RValue v = game.Run("case_" + std::to_string(i));
    ASSERT_EQ(game.Reports().size(), 1u) << cases[i].what;
    EXPECT_EQ(game.Reports()[0],
              "Error on load\nThe code of case_" + std::to_string(i) + " is damaged: " + cases[i].reason + "\n")
        << cases[i].what;
    // Refusal goes to the load reports; a runtime message here would mean that some of the code
    // had run.
    EXPECT_TRUE(game.Messages().empty()) << cases[i].what;
    RValue_Free(&v);
  }
}

TEST(Verification, AnActivationReservesItsDeepestStack) {
  // 3,000 values at once, more than a first stack block holds, then summed.
  std::string code;
  for (int i = 0; i < 3000; ++i) code += "push.d 1\n";
  // Each add takes two values and leaves one, so 2,999 of them reduce 3,000 values to a single
  // sum. The stack is deepest just before the first add, at 24,000 bytes of doubles.
  for (int i = 0; i < 2999; ++i) code += "add.d.d\n";
  TestGame game;
  game.Entry("wide", code);
  ASSERT_TRUE(game.Load());
  EXPECT_EQ(game.Real("wide"), 3000.0);
  EXPECT_TRUE(game.Messages().empty());
}

TEST(Verification, PreparationMapsWordsToInstructionsAndPicksTheFastPaths) {
  // Push of a double (two operand words), then a word without operand.
  const uint32_t words[] = {0x40000000u, 0, 0x3FF00000u, 0x1E000000u};
  // The buffer is given a pointer into the local array, so the array is declared first and
  // outlives it.
  VMBuffer buffer(reinterpret_cast<const uint8_t*>(words), sizeof words, 0, 0);
  const char* reason = nullptr;
  ASSERT_TRUE(VM_PrepareBuffer(&buffer, &reason)) << reason;
  EXPECT_EQ(buffer.m_instructionCount, 2);
  // Operand words map to the instruction they belong to: words 0 to 2 are all instruction 0, and
  // the word after them is instruction 1.
  EXPECT_EQ(buffer.m_indexMap[0], 0);
  EXPECT_EQ(buffer.m_indexMap[1], 0);
  EXPECT_EQ(buffer.m_indexMap[2], 0);
  EXPECT_EQ(buffer.m_indexMap[3], 1);
  VMHandler* handlers = buffer.m_handlers;
  ASSERT_TRUE(VM_PrepareBuffer(&buffer, &reason));  // a second preparation changes nothing
  // The same pointer shows that the handler table was kept and not built anew.
  EXPECT_EQ(buffer.m_handlers, handlers);

  // (The loader walks the code chunk and refuses this too; code from the debugger comes this way.)
  const uint32_t cut[] = {0x40000000u, 0};
  // The push needs three words and only two are given, so its operand would be read past the end.
  VMBuffer damaged(reinterpret_cast<const uint8_t*>(cut), sizeof cut, 0, 0);
  EXPECT_FALSE(VM_PrepareBuffer(&damaged, &reason));
  EXPECT_STREQ(reason, "an instruction runs past the end of the code");

  struct Shape {
    uint32_t word;
    int32_t operand;
    VMHandler handler;
  };
  // The handler depends on the operand as well as the word: the same call word gets the script
  // path for 100003, the builtin path for 12 and the general handler for 499999 and 500001. The
  // two conversion words differ in a single bit, and only the first gets the fast path.
  const Shape shapes[] = {
      {0x59020000u, 100003, VM_DoCallScriptFast},
      {0x59020000u, 499999, VM_DoCall},
      {0x59020000u, 12, VM_DoCallBuiltinFast},
      {0x59020000u, 500001, VM_DoCall},
      {0x4555FFF9u, 0, VM_DoPopLocalFast},
      {0x4005FFF9u, int32_t(0xA0000001u), VM_DoPush},  // a local's Push takes the table's handler
      {0x07520000u, 0, VM_DoConvIntFast},
      {0x07520100u, 0, VM_DoConv},
      {0x0C220000u, 0, VM_DoAdd},
  };
  for (const Shape& s : shapes) {
    const uint8_t* operand = reinterpret_cast<const uint8_t*>(&s.operand);
    // std::hex stays in force on a stream, so std::dec is needed before the operand is printed.
    EXPECT_EQ(VM_PreparedHandler(s.word, operand), s.handler) << std::hex << s.word << " " << std::dec << s.operand;
  }
}

}  // namespace
