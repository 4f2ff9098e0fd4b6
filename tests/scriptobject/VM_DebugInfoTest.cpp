// Debug information of bytecode: the pair lookup, source lines under "#line" directives, the text
// of a line, and the error report's position line for assembled code with source lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Iospack_DebugFile.h"
#include "Iospack_Writer.h"
#include "VM_TestGame.h"
#include "code/Code_Bytecode.h"
#include "run/Run_DebugFile.h"
#include "support/Support_TempFolder.h"

namespace {

VMBuffer Table(const std::vector<int32_t>& words) {
  return VMBuffer(reinterpret_cast<const uint8_t*>(words.data()), int32_t(words.size() * 4), 0, 0);
}

TEST(DebugInfo, FindTakesTheLastPairNotAboveTheOffset) {
  const std::vector<int32_t> words = {0, 5, 8, 20, 16, 40};
  VMBuffer table = Table(words);
  struct Case {
    int32_t offset;
    int32_t position;  // -1: no pair
  };
  for (const Case& c : {Case{12, 20}, Case{100, 40}, Case{-1, -1}, Case{0, 5}, Case{8, 20}}) {
    const VMDebugPair* pair = VMDebugInfo_Find(&table, c.offset);
    if (c.position < 0)
      EXPECT_EQ(pair, nullptr) << c.offset;
    else
      ASSERT_NE(pair, nullptr) << c.offset;
    if (pair) EXPECT_EQ(pair->position, c.position) << c.offset;
  }
  EXPECT_EQ(VMDebugInfo_Find(nullptr, 0), nullptr);
  const std::vector<int32_t> half = {0};
  VMBuffer partial = Table(half);
  EXPECT_EQ(VMDebugInfo_Find(&partial, 4), nullptr);
}

TEST(DebugInfo, SourceLinesCountFromTheDirective) {
  const std::string text = "x\n#line Step_0 5\nA\nB";
  const int32_t positionA = int32_t(text.find('A')), positionB = int32_t(text.find('B'));
  char* name = nullptr;
  VMDebugPair b{0, positionB};
  EXPECT_EQ(VMDebugInfo_SourceLine(&b, text.c_str(), &name), 6);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "Step_0");
  std::free(name);
  VMDebugPair a{0, positionA};
  EXPECT_EQ(VMDebugInfo_SourceLine(&a, text.c_str(), nullptr), 5);
  // Without directives: 1 + the line feeds before the position.
  VMDebugPair plain{0, 6};
  EXPECT_EQ(VMDebugInfo_SourceLine(&plain, "a\nb\nc\nd", nullptr), 4);
  EXPECT_EQ(VMDebugInfo_SourceLine(nullptr, "a", nullptr), -1);
}

TEST(DebugInfo, SourceTextStopsAtTheCarriageReturnAndBeforeACharacterThatDoesNotFit) {
  VMDebugPair second{0, 4};
  EXPECT_STREQ(VMDebugInfo_SourceText(&second, "ab\r\ncd\r\nef"), "cd");
  EXPECT_STREQ(VMDebugInfo_SourceText(nullptr, "ab"), "<unknown source line>");
  // A line of 254 ASCII bytes and then two-byte characters: the copy ends before the character
  // that would not fit in the 255 bytes, rather than writing past them.
  std::string line(254, 'a');
  for (int i = 0; i < 10; ++i) line += "\xC3\xA9";
  VMDebugPair first{0, 0};
  const std::string copy = VMDebugInfo_SourceText(&first, line.c_str());
  EXPECT_EQ(copy, std::string(254, 'a'));
  // A text that ends inside a character is not read past its end.
  EXPECT_STREQ(VMDebugInfo_SourceText(&first, "ab\xE2\x82"), "ab\xE2\x82");
}

TEST(DebugInfo, AnErrorReportNamesTheDirectiveLineAndItsText) {
  vmtest::TestGame game;
  game.Entry("scr_report", R"(
#line pvl_Object_obj_probe_Step_3 10
.src value = 1;
      push.d 1
      popz.d
.src value = 1 div 0;
      push.i 1
      push.i 0
      div.i.i
      ret.i
  )");
  iospack::DebugFile debug;
  iospack::AddCodeDebugInfo(debug, game.game.code);
  TempFolder folder("quorrin-vm-debug-");
  const std::string path = folder.Path() + "/game.kxdebug";
  iospack::WriteFile(path, iospack::BuildDebugFile(debug));
  Run_LoadDebugFile(path.c_str());
  ASSERT_TRUE(game.Load());
  game.Run("scr_report");
  Run_ReleaseDebugFile();
  ASSERT_EQ(game.Reports().size(), 1u);
  EXPECT_NE(game.Reports()[0].find("action number 3\n"), std::string::npos) << game.Reports()[0];
  EXPECT_NE(game.Reports()[0].find(" at pvl_Object_obj_probe_Step_3 (line 11) - value = 1 div 0;\n"), std::string::npos)
      << game.Reports()[0];
}

}  // namespace
