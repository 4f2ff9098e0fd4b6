// The code, string and global-initialiser chunks: the first pass, the walk's conversion of old
// bytecode, and damaged chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Iospack_Game.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "support/Support_GameData.h"

using testsupport::LoaderScope;
using testsupport::LoadGameBytes;
using testsupport::MinimalGame;

namespace {

// Packs small games with BuildGame, in some tests overwrites words of the packed bytes, loads them
// and looks at the code, string and initialiser tables that result. Words turns an entry's view
// into a vector, so that whole instruction streams can be compared at once. A LoaderScope is made
// before each load and kept until the checks are done, since the log is read through it. The
// format version picks the behaviour: version 14 code is rewritten during the load, version 15
// code is not.
std::vector<uint32_t> Words(const CodeEntryView& v) {
  // The length counts bytes, so 8 gives two words and an empty entry gives an empty vector.
  std::vector<uint32_t> words(size_t(v.length) / 4);
  std::memcpy(words.data(), v.instructions, words.size() * 4);
  return words;
}

TEST(CodeChunk, EntriesAndStringsRoundTrip) {
  for (uint8_t version : {14, 15}) {
    SCOPED_TRACE(int(version));
    iospack::Game game = MinimalGame(version);
    game.code.entries = {{"pvl_Script_first", {}}, {"pvl_Object_obj_a_Step_0", {0x00000000, 0x1F000000}}};
    game.code.entries[1].locals = 3;
    game.code.entries[1].arguments = 2;
    // The order is deliberately not ascending: index 0 must give entry 1 and index 1 entry 0,
    // which a sorted or renumbered list would get wrong.
    game.globalInitialisers = {1, 0};
    LoaderScope scope;
    ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
    EXPECT_TRUE(scope.Logged("Code_Load()\n"));
    EXPECT_TRUE(scope.Logged("ID_STRG\n"));
    ASSERT_TRUE(g_CodeChunk.present);
    ASSERT_EQ(g_CodeChunk.count, 2u);
    CodeEntryView v;
    ASSERT_TRUE(Code_GetEntry(1, &v));
    EXPECT_STREQ(v.name, "pvl_Object_obj_a_Step_0");
    EXPECT_EQ(v.length, 8);
    EXPECT_EQ(Words(v), (std::vector<uint32_t>{0x00000000, 0x1F000000}));
    if (version > 14) {
      // Locals sit in the low half and arguments start at bit 16. The shift binds tighter than the
      // or, so 3 locals and 2 arguments give 0x00020003.
      EXPECT_EQ(v.countsWord, 3u | 2u << 16);
    }
    ASSERT_TRUE(Code_GetEntry(0, &v));
    EXPECT_STREQ(v.name, "pvl_Script_first");
    EXPECT_EQ(v.length, 0);
    // With two entries, 2 is the first index past the end; both it and a negative index are
    // refused by the return value.
    EXPECT_FALSE(Code_GetEntry(2, &v));
    EXPECT_FALSE(Code_GetEntry(-1, &v));

    // The string chunk holds every text of the file, each with its length.
    bool found = false;
    for (int32_t i = 0; i < int32_t(g_CodeChunk.Game_StringTable.count); ++i) {
      const char* text;
      uint32_t length;
      ASSERT_TRUE(Code_GetString(i, &text, &length));
      // Equal lengths mean that the stored length leaves out the terminator and that the text is
      // terminated exactly there.
      EXPECT_EQ(std::strlen(text), length);
      found |= std::strcmp(text, "pvl_Script_first") == 0;
    }
    EXPECT_TRUE(found);

    EXPECT_EQ(Loader_GlobalInitCount(), 2);
    EXPECT_EQ(Loader_GlobalInitCode(0), 1);
    EXPECT_EQ(Loader_GlobalInitCode(1), 0);
    EXPECT_EQ(Loader_GlobalInitCode(2), -1);
  }
}

TEST(CodeChunk, OldFormatInstructionsAreConverted) {
  iospack::Game game = MinimalGame(14);
  // A comparison (old opcode 0x13), an opcode 1 with an 8-byte operand (type 0) that is stepped
  // over unchanged, opcode 23 with a 4-byte operand (type 2), and opcode 31.
  game.code.entries = {
      {"pvl_Script_a", {0x13000000, 0x41000000, 0x13000000, 0x1F000000, 0x57020000, 0x13000000, 0x1F000000}}};
  LoaderScope scope;
  ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
  CodeEntryView v;
  ASSERT_TRUE(Code_GetEntry(0, &v));
  // 0x13 is 19, which becomes 21 (0x15) with 19 - 16 = 3 in the second-lowest byte. In 0x41 and
  // 0x57 the 0x40 bit marks an operand and stays, while opcode 1 becomes 5 and 23 becomes 22. The
  // words 0x13000000 after them are operands, and converting those as instructions would corrupt
  // constants.
  EXPECT_EQ(Words(v), (std::vector<uint32_t>{0x15000300, 0x45000000, 0x13000000, 0x1F000000, 0x56020000, 0x13000000,
                                             0x1F000000}));
}

TEST(CodeChunk, OpcodeTable) {
  // Old opcode -> new opcode, for a word without an operand.
  const std::pair<uint32_t, uint32_t> table[] = {{0, 0},   {1, 5},   {16, 20}, {17, 21},
                                                 {22, 21}, {23, 22}, {30, 29}, {31, 31}};
  for (auto [from, to] : table) {
    iospack::Game game = MinimalGame(14);
    game.code.entries = {{"pvl_Script_a", {from << 24 | 0x00001234}}};
    LoaderScope scope;
    ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
    CodeEntryView v;
    ASSERT_TRUE(Code_GetEntry(0, &v));
    uint32_t word = Words(v)[0];
    EXPECT_EQ(word >> 24, to) << from;
    // Comparisons share the new opcode 21, and the old opcode survives only as a kind in the
    // second-lowest byte: 17 gives 1 and 22 gives 6, replacing the 0x12 that was there. The other
    // opcodes keep their low 16 bits.
    if (to == 21)
      EXPECT_EQ((word >> 8) & 0xFF, from - 16) << from;
    else
      EXPECT_EQ(word & 0xFFFF, 0x1234u) << from;
  }
}

TEST(CodeChunk, NewFormatInstructionsAreLeftAsTheyAre) {
  iospack::Game game = MinimalGame(15);
  // In a version 14 file this first word would become 0x15000300.
  game.code.entries = {{"pvl_Script_a", {0x13000000, 0x1F000000}}};
  LoaderScope scope;
  ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
  CodeEntryView v;
  ASSERT_TRUE(Code_GetEntry(0, &v));
  EXPECT_EQ(Words(v), (std::vector<uint32_t>{0x13000000, 0x1F000000}));
}

// The offsets count from the chunk's 8-byte header at c: the entry count is at c + 8, the single
// entry's offset at c + 12 and its record at c + 16, with the length 4 bytes in. Version 14
// instructions follow at c + 24, so the operand case replaces the last word, at c + 28, with one
// that wants 8 more bytes. In version 15 the same c + 28 holds the offset to the instructions
// instead.
TEST(CodeChunk, DamagedEntriesFailTheLoad) {
  struct Case {
    const char* what;
    uint8_t version;
    bool entryUnreadable;
    std::function<void(std::vector<uint8_t>&, size_t code)> damage;
  };
  auto word = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  const Case cases[] = {
      {"lying entry count", 14, false, [&](auto& b, size_t c) { word(b, c + 8, 1000); }},
      {"entry offset past the chunk", 14, true, [&](auto& b, size_t c) { word(b, c + 12, uint32_t(b.size())); }},
      {"entry offset before the chunk", 14, true, [&](auto& b, size_t c) { word(b, c + 12, 8); }},
      {"length past the chunk", 14, true, [&](auto& b, size_t c) { word(b, c + 8 + 8 + 4, 0x7FFFFFF0); }},
      {"operand past the entry", 14, false, [&](auto& b, size_t c) { word(b, c + 8 + 8 + 8 + 4, 0x41000000); }},
      {"new format: instructions before the image", 15, true,
       [&](auto& b, size_t c) { word(b, c + 8 + 8 + 12, 0x80000000u); }},
  };
  for (const Case& c : cases) {
    iospack::Game game = MinimalGame(c.version);
    game.code.entries = {{"pvl_Script_a", {0x1F000000, 0x1F000000}}};
    std::vector<uint8_t> bytes = iospack::BuildGame(game);
    c.damage(bytes, iospack::FindChunkOffset(bytes, "CODE"));
    LoaderScope scope;
    EXPECT_FALSE(LoadGameBytes(bytes)) << c.what;
    CodeEntryView v;
    // Where the record itself cannot be trusted, looking the entry up must fail as well as the
    // load. For the other cases only the load's result is checked.
    if (c.entryUnreadable) {
      EXPECT_FALSE(Code_GetEntry(0, &v)) << c.what;
    }
  }
}

TEST(CodeChunk, DamagedStringAndGlobalChunksFailTheLoad) {
  for (const char* tag : {"STRG", "GLOB"}) {
    iospack::Game game = MinimalGame(14);
    game.globalInitialisers = {0};
    std::vector<uint8_t> bytes = iospack::BuildGame(game);
    size_t at = iospack::FindChunkOffset(bytes, tag);
    uint32_t lying = 0x10000000;
    // Skipping the 8-byte chunk header lands on the count, which now claims far more entries than
    // the file has bytes.
    std::memcpy(&bytes[at + 8], &lying, 4);
    LoaderScope scope;
    EXPECT_FALSE(LoadGameBytes(bytes)) << tag;
  }
}

TEST(CodeChunk, StringEntryOutsideItsChunkIsRefused) {
  iospack::Game game = MinimalGame(14);
  std::vector<uint8_t> bytes = iospack::BuildGame(game);
  size_t at = iospack::FindChunkOffset(bytes, "STRG");
  uint32_t outside = 8;  // the frame's first chunk header: not a string of the pool
  // The count is at 8 and the first string's offset at 12. Unlike a wrong count, a wrong offset
  // does not stop the load; it is refused when that string is asked for.
  std::memcpy(&bytes[at + 12], &outside, 4);
  LoaderScope scope;
  ASSERT_TRUE(LoadGameBytes(bytes));
  const char* text;
  uint32_t length;
  EXPECT_FALSE(Code_GetString(0, &text, &length));
}

}  // namespace
