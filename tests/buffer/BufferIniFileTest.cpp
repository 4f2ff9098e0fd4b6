#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "SaveAreaFixture.h"
#include "support/DebugConsoleCapture.h"
#include "buffer/Buffer_IniFile.h"
#include "platform/MemoryManager.h"

namespace {

std::string TextOf(IniFile& ini) {
  char* t = ini.WriteText();
  std::string s = t ? t : "<null>";
  MEM_FREE(t);
  return s;
}

std::string Read(const IniFile& ini, const char* section, const char* key) {
  return ini.ReadString(section, key, "<missing>");
}

}  // namespace

TEST(IniParse, ReadAndWrittenBackInReverseOrder) {
  IniFile ini;
  ini.OpenFromString("[a]\nx = 1\ny = 2\n[b]\nz = 3\n");
  EXPECT_EQ(TextOf(ini), "[b]\r\nz=\"3\"\r\n[a]\r\ny=\"2\"\r\nx=\"1\"\r\n");
  EXPECT_EQ(ini.TextLength(), int64_t(TextOf(ini).size()));
  EXPECT_FALSE(ini.Dirty());
}

TEST(IniParse, ValueQuirks) {
  IniFile ini;
  ini.OpenFromString(
      "[s]\n"
      "plain = abc   ; comment\n"
      "quoted = \"a;b#c\"  trailing junk\n"
      "apos = 'single'\n"
      "spaces = \"  lead and trail  \"\n"
      "empty_quotes = \"\"\n"
      "novalue =\n"
      "next = 1\n"
      "hash# = 2\n"
      "two words = 3\n"
      "=4\n"
      "open = \"unclosed\n"
      "comment = ;x\n"
      "last =");
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {{"plain", "abc"},     {"quoted", "a;b#c"},
                        {"apos", "single"},   {"spaces", "  lead and trail"},
                        {"empty_quotes", ""}, {"novalue", "<missing>"},
                        {"next", "1"},        {"hash", "2"},
                        {"two words", "3"},   {"", "4"},
                        {"open", "unclosed"}, {"comment", "<missing>"},
                        {"last", ""}};
  for (const Case& c : cases) EXPECT_EQ(Read(ini, "s", c.key), c.value) << c.key;
}

TEST(IniParse, NamesFoldAndSectionsAreVerbatim) {
  IniFile ini;
  ini.OpenFromString(
      "ignored = before any section\n"
      "[ spaced name ]\n"
      "lonely line\n"
      "key = v\n"
      "[]\n"
      "e = 1\n");
  // A line without "=" joins the next key's name.
  EXPECT_EQ(Read(ini, " spaced name ", "lonely line\nkey"), "v");
  EXPECT_EQ(Read(ini, "", "e"), "1");
  EXPECT_EQ(ini.GetSection("ignored"), nullptr);
  EXPECT_EQ(Read(ini, " spaced name ", "ignored"), "<missing>");
}

TEST(IniParse, ByteOrderMarkCommentsAndLineEnds) {
  for (const char* eol : {"\n", "\r\n"}) {
    std::string text = std::string("\xEF\xBB\xBF[a]") + eol + "k=1" + eol + "; note" + eol + "[b]" + eol + "# other" +
                       eol + "k=2" + eol;
    IniFile ini;
    ini.OpenFromString(text.c_str());
    EXPECT_EQ(Read(ini, "a", "k"), "1");
    EXPECT_EQ(Read(ini, "b", "k"), "2");
  }
}

TEST(IniParse, UnclosedBracketEndsTheParseKeepingWhatWasRead) {
  IniFile ini;
  ini.OpenFromString("[a]\nk=1\n[broken\nm=2\n");
  EXPECT_EQ(Read(ini, "a", "k"), "1");
  EXPECT_EQ(Read(ini, "a", "m"), "<missing>");
  IniFile none;
  none.OpenFromString("k=1\nno sections here");
  EXPECT_EQ(none.FirstSection(), nullptr);
  EXPECT_EQ(TextOf(none), "");
}

TEST(IniModel, DuplicateSectionsAndKeys) {
  IniFile ini;
  ini.OpenFromString("[s]\nk=old\nk=new\n[t]\nx=1\n[s]\nk=later\n");
  EXPECT_EQ(Read(ini, "s", "k"), "later");  // the later section hides the earlier one
  EXPECT_TRUE(ini.WriteString("s", "w", "1"));
  EXPECT_EQ(TextOf(ini), "[s]\r\nw=\"1\"\r\nk=\"later\"\r\n[t]\r\nx=\"1\"\r\n[s]\r\nk=\"new\"\r\nk=\"old\"\r\n");
  EXPECT_TRUE(ini.DeleteSection("s"));
  EXPECT_EQ(Read(ini, "s", "k"), "new");  // the later key of the earlier section
  EXPECT_TRUE(ini.DeleteKey("s", "k"));
  EXPECT_EQ(Read(ini, "s", "k"), "old");  // deleting it uncovers the earlier one
  EXPECT_FALSE(ini.DeleteKey("s", "none"));
  EXPECT_FALSE(ini.DeleteSection("none"));
  // The uncovered section goes in its turn; the other stays linked.
  EXPECT_TRUE(ini.DeleteSection("s"));
  EXPECT_FALSE(ini.DeleteSection("s"));
  EXPECT_EQ(TextOf(ini), "[t]\r\nx=\"1\"\r\n");
}

TEST(IniModel, WritesInsertAtHeadAndQuoteUnescaped) {
  IniFile ini;
  EXPECT_FALSE(ini.WriteString(nullptr, "k", "v"));
  EXPECT_FALSE(ini.WriteString("s", nullptr, "v"));
  EXPECT_TRUE(ini.WriteString("s", "a", "1"));
  EXPECT_TRUE(ini.WriteString("s", "b", nullptr));
  EXPECT_TRUE(ini.WriteString("t", "q", "say \"hi\""));
  EXPECT_TRUE(ini.WriteString("s", "a", "2"));
  std::string text = TextOf(ini);
  EXPECT_EQ(text, "[t]\r\nq=\"say \"hi\"\"\r\n[s]\r\nb=\"\"\r\na=\"2\"\r\n");
  IniFile back;
  back.OpenFromString(text.c_str());
  EXPECT_EQ(Read(back, "t", "q"), "say");  // cut at the inner quote, trailing space dropped
}

// Thousands of keys through growth of the name table, deletions in the middle of its probe runs,
// and values rewritten longer and shorter than the room they were read with.
TEST(IniModel, ManyKeysSurviveDeletesAndRewrites) {
  std::string text = "[big]\n";
  const int n = 3000;
  for (int i = 0; i < n; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  IniFile ini;
  ini.OpenFromString(text.c_str());
  for (int i = 0; i < n; i += 3) ASSERT_TRUE(ini.DeleteKey("big", ("k" + std::to_string(i)).c_str()));
  const std::string longer(40, 'L');
  for (int i = 1; i < n; i += 3) ASSERT_TRUE(ini.WriteString("big", ("k" + std::to_string(i)).c_str(), longer.c_str()));
  for (int i = 2; i < n; i += 3) ASSERT_TRUE(ini.WriteString("big", ("k" + std::to_string(i)).c_str(), "s"));
  for (int i = 0; i < n; ++i) {
    const std::string key = "k" + std::to_string(i);
    const char* want = i % 3 == 0 ? "<missing>" : i % 3 == 1 ? longer.c_str() : "s";
    ASSERT_EQ(Read(ini, "big", key.c_str()), want) << key;
  }
  EXPECT_EQ(ini.TextLength(), int64_t(TextOf(ini).size()));
  // Sections by the hundred, deleted alternately.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(ini.WriteString(("s" + std::to_string(i)).c_str(), "k", "v"));
  for (int i = 0; i < 300; i += 2) ASSERT_TRUE(ini.DeleteSection(("s" + std::to_string(i)).c_str()));
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(Read(ini, ("s" + std::to_string(i)).c_str(), "k"), i % 2 ? "v" : "<missing>") << i;
  // The text holds the big section and the 150 left, newest first.
  const std::string after = TextOf(ini);
  EXPECT_EQ(ini.TextLength(), int64_t(after.size()));
  EXPECT_EQ(after.rfind("[s299]", 0), 0u);
  size_t sections = 0;
  for (size_t p = after.find("\r\n["); p != std::string::npos; p = after.find("\r\n[", p + 1)) ++sections;
  EXPECT_EQ(sections, 150u);
}

// Bytes the memory manager has handed out and not got back: heap blocks and pool blocks in use.
int64_t MemoryInUse() {
  int64_t bytes = MemoryManager::BytesInUse();
  for (int cls = 0; cls < 5; ++cls) {
    const MemoryManager::PoolStats s = MemoryManager::GetPoolStats(cls);
    bytes += int64_t(s.inUse) * s.classSize;
  }
  return bytes;
}

TEST(IniModel, TenMegabytesOfJunkLinesTakeMemoryInProportionToWhatIsKept) {
  // Junk of three sorts a line each: printable noise (folded into a few long keys), short keys and
  // short sections, the sort whose items are smallest.
  std::string text = "[level]\nmax wall 0,0=1\n";
  uint32_t seed = 1;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  while (text.size() < (size_t(10) << 20)) {
    switch (next() % 3) {
      case 0:
        for (uint32_t n = next() % 60; n > 0; --n) text += char(32 + next() % 95);
        break;
      case 1:
        text += std::to_string(next()) + "=" + std::to_string(next() % 10);
        break;
      default:
        text += "[" + std::to_string(next() % 1000) + "]";
        break;
    }
    text += '\n';
  }
  const int64_t before = MemoryInUse();
  auto* ini = new IniFile();
  ini->OpenFromString(text.c_str());
  const int64_t kept = MemoryInUse() - before;
  EXPECT_EQ(Read(*ini, "level", "max wall 0,0"), "1");
  // The items' own bytes and little more: no block of a size class, with its rounding, for each item.
  EXPECT_LT(double(kept), double(text.size()) * 4.5) << kept;
  delete ini;
  EXPECT_EQ(MemoryInUse(), before);
}

// A model taken back from its own text (TakeOwnTextBack, once or several times in a row) and then
// changed reads and writes as a fresh parse of that text changed the same way: sections and keys
// added at the head, keys and sections deleted, lookups, also with repeated names.
TEST(IniModel, TakenBackModelChangesAsAFreshParse) {
  const char* starts[] = {"[a]\nx=1\ny=2\nz=3\n[b]\nv=4\n[c]\nw=5\nu=6\n", "[a]\nx=1\nx=2\n[b]\nv=4\n[a]\ny=3\n"};
  auto change = [](IniFile& ini) {
    ini.WriteString("b", "new", "7");
    ini.WriteString("d", "k", "8");
    ini.DeleteKey("a", "x");
    ini.WriteString("a", "x", "9");
    ini.DeleteSection("c");
    ini.WriteString("c", "again", "10");
  };
  for (const char* start : starts) {
    for (int turns = 1; turns <= 3; ++turns) {
      IniFile taken;
      taken.OpenFromString(start);
      std::string text = TextOf(taken);
      IniFile fresh;
      for (int n = 0; n < turns; ++n) {
        ASSERT_TRUE(taken.TextReadsBack());
        taken.TakeOwnTextBack();
        if (n + 1 < turns) text = TextOf(taken);
      }
      fresh.OpenFromString(text.c_str());
      EXPECT_EQ(TextOf(taken), TextOf(fresh)) << start << turns;
      change(taken);
      change(fresh);
      for (const char* key : {"x", "y", "z"}) EXPECT_EQ(Read(taken, "a", key), Read(fresh, "a", key)) << start;
      EXPECT_EQ(TextOf(taken), TextOf(fresh)) << start << turns;
      EXPECT_EQ(taken.TextLength(), int64_t(TextOf(fresh).size()));
    }
  }
}

// Lookups follow the name asked for, not where its text lies: the same text changed in place, a
// section deleted (uncovering an earlier one of its name) and written again.
TEST(IniModel, LookupsFollowTheNameNotItsText) {
  IniFile ini;
  ini.OpenFromString("[s]\nk=early\n[a]\nk=1\n[b]\nk=2\n[s]\nk=late\n");
  char name[8] = "a";
  EXPECT_EQ(Read(ini, name, "k"), "1");
  name[0] = 'b';
  EXPECT_EQ(Read(ini, name, "k"), "2");
  name[0] = 's';
  EXPECT_EQ(Read(ini, name, "k"), "late");
  EXPECT_TRUE(ini.DeleteSection(name));
  EXPECT_EQ(Read(ini, name, "k"), "early");
  EXPECT_TRUE(ini.DeleteSection(name));
  EXPECT_EQ(Read(ini, name, "k"), "<missing>");
  EXPECT_TRUE(ini.WriteString(name, "k", "new"));
  EXPECT_EQ(Read(ini, name, "k"), "new");
}

TEST(IniModel, TypedReads) {
  IniFile ini;
  ini.OpenFromString("[n]\ni= -42x\nbig=99999999999\nf=2.5e1z\nbad=abc\n");
  EXPECT_EQ(ini.ReadInt("n", "i", 7), -42);
  EXPECT_EQ(ini.ReadInt("n", "big", 7), INT32_MAX);
  EXPECT_EQ(ini.ReadInt("n", "bad", 7), 0);
  EXPECT_EQ(ini.ReadInt("n", "none", 7), 7);
  EXPECT_FLOAT_EQ(ini.ReadFloat("n", "f", 1.0f), 25.0f);
  EXPECT_FLOAT_EQ(ini.ReadFloat("n", "bad", 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(ini.ReadFloat("n", "none", 1.5f), 1.5f);
}

using IniFiles = SaveAreaTest;

TEST_F(IniFiles, NamedFileSavesOnlyWhenDirtyAndFlushCommandSavesAtOnce) {
  WriteText(game_ + "opts.ini", "[g]\nk=1\n");
  {
    IniFile ini("opts.ini", false);
    EXPECT_EQ(Read(ini, "g", "k"), "1");
    MEM_FREE(ini.WriteText());
    EXPECT_FALSE(Exists(save_ + "opts.ini"));  // not dirty: nothing written
    EXPECT_TRUE(ini.WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    EXPECT_EQ(ReadText(save_ + "opts.ini"), "[g]\r\nk=\"1\"\r\n");
    EXPECT_EQ(ini.GetSection("SYSTEM_COMMAND"), nullptr);
    EXPECT_FALSE(ini.Dirty());
  }
  // The save area now wins over the program directory.
  WriteText(save_ + "opts.ini", "[g]\nk=2\n");
  IniFile again("opts.ini", false);
  EXPECT_EQ(Read(again, "g", "k"), "2");
}

TEST_F(IniFiles, MissingFileIsCreatedOnFirstSaveInItsFolder) {
  IniFile ini("sub/dir/new.ini", false);
  EXPECT_EQ(ini.FirstSection(), nullptr);
  ini.WriteString("a", "b", "c");
  MEM_FREE(ini.WriteText());
  EXPECT_EQ(ReadText(save_ + "sub/dir/new.ini"), "[a]\r\nb=\"c\"\r\n");
}

TEST_F(IniFiles, FailedSaveKeepsTheDirtyFlag) {
  MakeDir(save_ + "blocked.ini");  // a folder where the file should go
  WriteText(save_ + "blocked.ini/x", "x");
  IniFile ini("blocked.ini", false);
  ini.WriteString("a", "b", "c");
  MEM_FREE(ini.WriteText());
  EXPECT_FALSE(ini.LastSaveOk());
  EXPECT_TRUE(ini.Dirty());
}

// An INI file larger than any INI text is not read: one of the save area is kept aside and the
// program folder's file of that name read instead (an empty model without one), as for a missing
// file; a model whose text is larger is not saved over its file (one line), so that no read refuses
// what a save wrote.
TEST_F(IniFiles, AFileLargerThanAnyIniTextIsNeitherReadNorWritten) {
  const std::string text = "[s]\r\nk=\"saved\"\r\n";
  for (const std::string& folder : {save_, game_}) {
    WriteText(folder + "big.ini", text);
    ASSERT_EQ(truncate((folder + "big.ini").c_str(), off_t(kIniFileMaxBytes) + 1), 0);
  }
  WriteText(game_ + "lang.ini", "[s]\r\nk=\"shipped\"\r\n");
  WriteText(save_ + "lang.ini", text);
  ASSERT_EQ(truncate((save_ + "lang.ini").c_str(), off_t(kIniFileMaxBytes) + 1), 0);
  {
    DebugConsoleCapture console;
    IniFile shipped("lang.ini", false);
    EXPECT_EQ(Read(shipped, "s", "k"), "shipped");
    IniFile none("big.ini", false);
    EXPECT_EQ(none.FirstSection(), nullptr);
    EXPECT_TRUE(
        console.Has("file \"lang.ini\" is larger than the " + std::to_string(kIniFileMaxBytes) + " bytes it can hold"))
        << console.Text();
    EXPECT_TRUE(console.Has("file \"big.ini\" of the program's folder is larger")) << console.Text();
  }
  EXPECT_TRUE(Exists(save_ + "lang.ini.unread"));
  EXPECT_TRUE(Exists(save_ + "big.ini.unread"));

  WriteText(save_ + "huge.ini", text);
  IniFile huge("huge.ini", false);
  DebugConsoleCapture console;
  huge.WriteString("s", "k", std::string(size_t(kIniFileMaxBytes), 'v').c_str());
  MEM_FREE(huge.WriteText());
  EXPECT_FALSE(huge.LastSaveOk());
  EXPECT_TRUE(huge.Dirty());
  EXPECT_EQ(ReadText(save_ + "huge.ini"), text);
  EXPECT_TRUE(console.Has("_WriteFile : " + save_ + "huge.ini : not written: its ")) << console.Text();
}

TEST_F(IniFiles, RefusedNameNeverWrites) {
  IniFile ini("../escape.ini", false);
  ini.WriteString("a", "b", "c");
  MEM_FREE(ini.WriteText());
  EXPECT_FALSE(Exists(top_ + "/escape.ini"));
  EXPECT_TRUE(ini.Dirty());
}
