#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "BuiltinCall.h"
#include "SaveAreaFixture.h"
#include "buffer/Buffer_IniFile.h"
#include "buffer/Buffer_Table.h"

namespace {

class FileBuiltins : public WithSaveArea<BuiltinTest> {
 protected:
  void TearDown() override {
    Function_File_GameEnd();
    WithSaveArea<BuiltinTest>::TearDown();
  }
};

}  // namespace

// ---- INI builtins ----

TEST_F(FileBuiltins, IniFromStringReadsAndReturnsItsTextWithoutWriting) {
  Call("ini_open_from_string", {"[level]\nwalls = 3\nname = \"two words\"\nbad = x1\n"});
  EXPECT_EQ(Call("ini_read_real", {"level", "walls", 9}).Real(), 3);
  EXPECT_EQ(Call("ini_read_real", {"level", "bad", 9}).Real(), 0);  // not a number: 0
  EXPECT_EQ(Call("ini_read_real", {"level", "none", 9}).Real(), 9);
  EXPECT_EQ(Call("ini_read_string", {"level", "name", "d"}).Text(), "two words");
  EXPECT_EQ(Call("ini_read_string", {"level", "none", 3}).Text(), "3");
  EXPECT_EQ(Call("ini_read_string", {"level", "none", 2.5}).Text(), "2.50");
  EXPECT_EQ(Call("ini_read_string", {5, "walls", "d"}).Text(), "d");  // a section that is no string
  EXPECT_TRUE(ErrorContains("ini_read_string argument 1 incorrect type (0) expecting a String (KXRS)"));
  EXPECT_EQ(Call("ini_key_exists", {"level", "walls"}).Real(), 1);
  EXPECT_EQ(Call("ini_section_exists", {"nope"}).Real(), 0);
  Call("ini_write_real", {"level", "walls", 1});
  EXPECT_EQ(Call("ini_read_string", {"level", "walls", ""}).Text(), "1.000000");
  EXPECT_EQ(Call("ini_close").Text(), "[level]\r\nbad=\"x1\"\r\nname=\"two words\"\r\nwalls=\"1.000000\"\r\n");
  EXPECT_EQ(EntryCount(save_), 0);
  EXPECT_EQ(Call("ini_close").Text(), "");
  EXPECT_EQ(TakeError(), "");
}

// A value's number is its leading decimal number; other forms strtod knows are no number here.
TEST_F(FileBuiltins, IniReadRealTakesOnlyTheLeadingDecimalNumber) {
  struct Case {
    const char* value;
    double expected;
  } cases[] = {
      {"1e3", 1000},  {"-2.5abc", -2.5}, {".5", 0.5}, {"5.", 5},      {"+3", 3},  {"2e+", 2},
      {"0x10", 0},    {"inf", 0},        {"nan", 0},  {"e5", 0},      {"-", 0},   {"infinity", 0},
      {"-0x1p3", -0}, {"7 8", 7},        {"", 0},     {"1e-2", 0.01}, {"\t4", 4},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("[s]\nk=\"") + c.value + "\"\n";
    Call("ini_open_from_string", {text.c_str()});
    EXPECT_EQ(Call("ini_read_real", {"s", "k", 9}).Real(), c.expected) << c.value;
    EXPECT_EQ(F_IniReadReal("s", "k", 9), c.expected) << c.value;
  }
  Call("ini_close");
  EXPECT_EQ(TakeError(), "");
}

TEST_F(FileBuiltins, IniWithoutAnOpenFileReports) {
  EXPECT_TRUE(Call("ini_read_string", {"a", "b", "c"}).Undefined());
  EXPECT_TRUE(ErrorContains("Trying to read from undefined INI file"));
  EXPECT_EQ(Call("ini_read_real", {"a", "b", 4}).Real(), 4);
  EXPECT_TRUE(ErrorContains("Trying to read from undefined INI file"));
  Call("ini_write_string", {"a", "b", "c"});
  EXPECT_TRUE(ErrorContains("Trying to change undefined INI file"));
  Call("ini_section_delete", {"a"});
  EXPECT_TRUE(ErrorContains("Trying to change undefined INI file"));
  EXPECT_EQ(F_IniReadReal("a", "b", 7.5), 7.5);
  EXPECT_TRUE(ErrorContains("Trying to read from undefined INI file"));
}

TEST_F(FileBuiltins, OpeningAnotherIniSavesTheChangedOne) {
  Call("ini_open", {"options.ini"});
  Call("ini_write_string", {"video", "fullscreen", "1"});
  Call("ini_open", {"other.ini"});
  EXPECT_EQ(ReadText(save_ + "options.ini"), "[video]\r\nfullscreen=\"1\"\r\n");
  EXPECT_FALSE(Exists(save_ + "other.ini"));  // unchanged: not written
  Call("ini_open", {"options.ini"});
  Call("ini_key_delete", {"video", "fullscreen"});
  char* text = F_IniClose();
  EXPECT_STREQ(text, "[video]\r\n");
  MEM_FREE(text);
  EXPECT_EQ(ReadText(save_ + "options.ini"), "[video]\r\n");
}

TEST_F(FileBuiltins, IniStillOpenAtGameEndIsNotSaved) {
  WriteText(save_ + "progress.ini", "[levels]\r\ndone=\"3\"\r\n");
  F_IniOpen("progress.ini");
  F_IniWriteReal("levels", "done", 4);
  Function_File_GameEnd();
  EXPECT_EQ(ReadText(save_ + "progress.ini"), "[levels]\r\ndone=\"3\"\r\n");
  F_IniOpen("fresh.ini");
  F_IniWriteReal("levels", "done", 4);
  Function_File_GameEnd();
  EXPECT_FALSE(Exists(save_ + "fresh.ini"));
}

// A file opened again right after it was written reads as a fresh parse of what was written: the
// sections and keys come back in the parser's order and lookups find what a parse finds, also for
// repeated names and for texts that do not read back as they were written.
TEST_F(FileBuiltins, IniReopenedAfterWritingReadsAsItsText) {
  struct Case {
    const char* name;
    const char* start;  // the file before the first writer
    const char* value;  // what the first writer writes into [b] k
  };
  const Case cases[] = {
      {"plain", "[a]\r\nx=\"1\"\r\ny=\"2\"\r\n[b]\r\nz=\"3\"\r\n", "4"},
      {"repeated names", "[a]\r\nx=\"1\"\r\nx=\"2\"\r\n[b]\r\nz=\"3\"\r\n[a]\r\nx=\"5\"\r\nw=\"6\"\r\n", "4"},
      {"a value with a quote", "[a]\r\nx=\"1\"\r\n", "say \"hi\""},
      {"a value ending in a blank", "[a]\r\nx=\"1\"\r\n", "4 "},
      {"a key with a blank in front", "[a]\r\n x=\"1\"\r\n", "4"},
  };
  for (const Case& c : cases) {
    WriteText(save_ + "turns.ini", c.start);
    // Two writers take turns on the file, the second right after the first.
    Call("ini_open", {"turns.ini"});
    Call("ini_write_string", {"b", "k", c.value});
    if (std::string(c.name) == "a key with a blank in front") Call("ini_write_string", {"a", " y", "2"});
    const std::string first = Call("ini_close").Text();
    Call("ini_open", {"turns.ini"});
    const std::string x = Call("ini_read_string", {"a", "x", "none"}).Text();
    const std::string k = Call("ini_read_string", {"b", "k", "none"}).Text();
    Call("ini_write_string", {"c", "m", "7"});
    const std::string second = Call("ini_close").Text();
    // The same two turns with the second reading the first one's text from a string.
    Call("ini_open_from_string", {first.c_str()});
    EXPECT_EQ(Call("ini_read_string", {"a", "x", "none"}).Text(), x) << c.name;
    EXPECT_EQ(Call("ini_read_string", {"b", "k", "none"}).Text(), k) << c.name;
    Call("ini_write_string", {"c", "m", "7"});
    EXPECT_EQ(Call("ini_close").Text(), second) << c.name;
    EXPECT_EQ(ReadText(save_ + "turns.ini"), second) << c.name;
  }
  EXPECT_EQ(TakeError(), "");
}

// A file changed by anything else between writing and opening again is read as it is now.
TEST_F(FileBuiltins, IniReopenedAfterAnotherChangeReadsTheFile) {
  Call("ini_open", {"turns.ini"});
  Call("ini_write_string", {"a", "x", "1"});
  Call("ini_close");
  WriteText(save_ + "turns.ini", "[a]\r\nx=\"2\"\r\n");
  Call("ini_open", {"turns.ini"});
  EXPECT_EQ(Call("ini_read_string", {"a", "x", "none"}).Text(), "2");
  Call("ini_close");
  // Same length, other bytes; and a file removed.
  WriteText(save_ + "turns.ini", "[a]\r\nx=\"3\"\r\n");
  Call("ini_open", {"turns.ini"});
  EXPECT_EQ(Call("ini_read_string", {"a", "x", "none"}).Text(), "3");
  Call("ini_write_string", {"a", "x", "4"});
  Call("ini_close");
  ASSERT_EQ(unlink((save_ + "turns.ini").c_str()), 0);
  Call("ini_open", {"turns.ini"});
  EXPECT_EQ(Call("ini_read_string", {"a", "x", "none"}).Text(), "none");
  Call("ini_close");
  // Another file of the same text is not the file kept.
  Call("ini_open", {"one.ini"});
  Call("ini_write_string", {"a", "x", "5"});
  Call("ini_close");
  WriteText(save_ + "two.ini", "[a]\r\nx=\"6\"\r\n");
  Call("ini_open", {"two.ini"});
  EXPECT_EQ(Call("ini_read_string", {"a", "x", "none"}).Text(), "6");
  Call("ini_close");
}

// Writers taking turns on one file: each close writes the file at once, with the text it returns,
// and the next open finds what the close before it wrote.
TEST_F(FileBuiltins, IniEveryCloseWritesItsChangesToTheFile) {
  const char* start = "[old]\r\nx=\"1\"\r\ny=\"2\"\r\n[b]\r\nz=\"3\"\r\n";
  WriteText(save_ + "turns.ini", start);
  for (int n = 1; n <= 3; ++n) {
    const std::string part = "part " + std::to_string(n);
    Call("ini_open", {"turns.ini"});
    const std::string previous = "part " + std::to_string(n - 1);
    EXPECT_EQ(Call("ini_read_real", {previous.c_str(), "v", -1}).Real(), n == 1 ? -1 : n - 1 + 0.5);
    F_IniWriteReal(part.c_str(), "v", n + 0.5);
    const std::string text = Call("ini_close").Text();
    EXPECT_EQ(ReadText(save_ + "turns.ini"), text) << "after turn " << n;
  }
  EXPECT_EQ(TakeError(), "");
}

// A section or key that is not a string is no name: nothing matches it and a write with it stores
// nothing (after the argument getter's report); the value of a write is read by the getter.
TEST_F(FileBuiltins, IniNamesThatAreNoStringsMatchNothingAndStoreNothing) {
  Call("ini_open_from_string", {"[5]\r\n5=\"a\"\r\n"});
  Call("ini_write_string", {5, "k", "v"});
  EXPECT_TRUE(ErrorContains("ini_write_string argument 1 incorrect type (0) expecting a String (KXRS)"));
  Call("ini_write_string", {"s", 5, "v"});
  EXPECT_TRUE(ErrorContains("ini_write_string argument 2 incorrect type (0) expecting a String (KXRS)"));
  Call("ini_write_real", {5, 5, 2});
  EXPECT_TRUE(ErrorContains("ini_write_real argument 1 incorrect type (0) expecting a String (KXRS)"));
  EXPECT_EQ(Call("ini_read_string", {5, 5, "none"}).Text(), "none");
  EXPECT_EQ(Call("ini_read_real", {"5", 5, 9}).Real(), 9);
  EXPECT_EQ(Call("ini_key_exists", {"5", 5}).Real(), 0);
  EXPECT_EQ(Call("ini_section_exists", {5}).Real(), 0);
  Call("ini_key_delete", {"5", 5});
  Call("ini_section_delete", {5});
  TakeError();
  EXPECT_EQ(Call("ini_read_string", {"5", "5", "none"}).Text(), "a");
  // A value that is no string is the getter's text: empty.
  Call("ini_write_string", {"s", "k", 5});
  EXPECT_TRUE(ErrorContains("ini_write_string argument 3 incorrect type (0) expecting a String (KXRS)"));
  EXPECT_EQ(Call("ini_close").Text(), "[s]\r\nk=\"\"\r\n[5]\r\n5=\"a\"\r\n");
}

// ---- Text files ----

TEST_F(FileBuiltins, TextLinesAndLineEnds) {
  WriteText(game_ + "lines.txt", "A\r\nB");
  int f = int(Call("file_text_open_read", {"lines.txt"}).Real());
  ASSERT_GE(f, 1);
  EXPECT_EQ(Call("file_text_read_string", {f}).Text(), "A");
  EXPECT_EQ(Call("file_text_eoln", {f}).Real(), 1);
  EXPECT_EQ(Call("file_text_readln", {f}).Text(), "\r\n");
  EXPECT_EQ(Call("file_text_read_string", {f}).Text(), "B");
  EXPECT_EQ(Call("file_text_eof", {f}).Real(), 1);
  EXPECT_EQ(Call("file_text_readln", {f}).Text(), "");
  EXPECT_EQ(Call("file_text_eof", {f}).Real(), 1);
  Call("file_text_close", {f});
  Call("file_text_eof", {f});
  EXPECT_TRUE(ErrorContains("File is not opened for reading."));
  EXPECT_EQ(Call("file_text_open_read", {"missing.txt"}).Real(), -1);
}

TEST_F(FileBuiltins, TextWritesAreKeptUntilClose) {
  int f = int(Call("file_text_open_write", {"notes/out.txt"}).Real());
  Call("file_text_write_string", {f, "x\ny"});
  Call("file_text_writeln", {f});
  Call("file_text_write_real", {f, 2.5});
  Call("file_text_write_string", {f, 5});  // not a string: nothing
  EXPECT_FALSE(Exists(save_ + "notes/out.txt"));
  Call("file_text_read_string", {f});
  EXPECT_TRUE(ErrorContains("File is not opened for reading."));
  Call("file_text_close", {f});
  EXPECT_EQ(ReadText(save_ + "notes/out.txt"), "x\r\ny\r\n2.5 ");
  int r = int(Call("file_text_open_read", {"notes/out.txt"}).Real());
  Call("file_text_readln", {r});
  Call("file_text_readln", {r});
  EXPECT_EQ(Call("file_text_read_real", {r}).Real(), 2.5);
  Call("file_text_write_string", {r, "z"});
  EXPECT_TRUE(ErrorContains("File not opened for writing."));
  Call("file_text_close", {0});
  EXPECT_TRUE(ErrorContains("Trying to close text file that has not been opened."));
}

TEST_F(FileBuiltins, TextAppendCopiesAProgramFileIntoTheSaveArea) {
  WriteText(game_ + "log.txt", "first");
  int f = int(Call("file_text_open_append", {"log.txt"}).Real());
  Call("file_text_write_string", {f, "+second"});
  Call("file_text_close", {f});
  EXPECT_EQ(ReadText(save_ + "log.txt"), "first+second");
  EXPECT_EQ(ReadText(game_ + "log.txt"), "first");
}

TEST_F(FileBuiltins, TextFromStringKeepsTheMarkAndSlotsRunOut) {
  int s = int(Call("file_text_open_from_string", {"\xEF\xBB\xBFhi"}).Real());
  EXPECT_EQ(Call("file_text_read_string", {s}).Text(), "\xEF\xBB\xBFhi");
  EXPECT_EQ(Call("file_text_open_from_string", {3}).Real(), -1);
  for (int i = 0; i < 30; ++i) EXPECT_GE(Call("file_text_open_from_string", {"x"}).Real(), 1);
  EXPECT_EQ(Call("file_text_open_from_string", {"x"}).Real(), -1);
  EXPECT_TRUE(ErrorContains("Cannot open another file (maximum exceeded)."));
  // The slot is taken first: with none left, no name is looked at and no folder made.
  for (const char* open : {"file_text_open_read", "file_text_open_write", "file_text_open_append"}) {
    EXPECT_EQ(Call(open, {"missing/file.txt"}).Real(), -1) << open;
    EXPECT_TRUE(ErrorContains("Cannot open another file (maximum exceeded).")) << open;
  }
  EXPECT_FALSE(Exists(save_ + "missing"));
}

// A text file left open is never written; a binary file is closed as file_bin_close closes it.
TEST_F(FileBuiltins, AtGameEndOpenTextFilesAreNotWrittenAndBinaryFilesAre) {
  int f = int(Call("file_text_open_write", {"unsaved.txt"}).Real());
  Call("file_text_write_string", {f, "lost"});
  int b = int(Call("file_bin_open", {"kept.bin", 1}).Real());
  Call("file_bin_write_byte", {b, 65});
  Function_File_GameEnd();
  EXPECT_FALSE(Exists(save_ + "unsaved.txt"));
  EXPECT_EQ(ReadText(save_ + "kept.bin"), "A");
}

TEST_F(FileBuiltins, SingleFileBuiltinsStayInsideTheSaveArea) {
  Call("file_open_write", {"single.txt"});
  Call("file_write_string", {"line"});
  Call("file_write_real", {1.5});
  Call("file_writeln");
  Call("file_close");
  EXPECT_EQ(ReadText(save_ + "single.txt"), "line    1.5000\n");
  Call("file_open_read", {"single.txt"});
  EXPECT_EQ(Call("file_read_string").Text(), "line    1.5000");
  Call("file_close");
  // A read stops at the first line-end byte and consumes it alone.
  WriteText(save_ + "lines.txt", "A\r\nB\rC\n\nD");
  Call("file_open_read", {"lines.txt"});
  for (const char* line : {"A", "", "B", "C", "", "D"}) EXPECT_EQ(Call("file_read_string").Text(), line);
  Call("file_close");
  Call("file_open_write", {"../escape.txt"});
  Call("file_write_string", {"x"});
  EXPECT_TRUE(ErrorContains("File not opened for writing."));
  EXPECT_FALSE(Exists(top_ + "/escape.txt"));
  Call("file_open_write", {4});
  EXPECT_TRUE(ErrorContains("Error opening file for writing."));
}

// ---- Binary files ----

TEST_F(FileBuiltins, BinaryFilesRoundTrip) {
  int f = int(Call("file_bin_open", {"new.bin", 1}).Real());
  Call("file_bin_write_byte", {f, 0x141});
  Call("file_bin_write_byte", {f, 2});
  Call("file_bin_read_byte", {f});
  EXPECT_TRUE(ErrorContains("Error reading byte."));
  Call("file_bin_close", {f});
  f = int(Call("file_bin_open", {"new.bin", 0}).Real());
  EXPECT_EQ(Call("file_bin_size", {f}).Real(), 2);
  EXPECT_EQ(Call("file_bin_read_byte", {f}).Real(), 0x41);
  Call("file_bin_write_byte", {f, 9});  // mode 0: nothing
  EXPECT_EQ(Call("file_bin_position", {f}).Real(), 1);
  Call("file_bin_seek", {f, 2});
  EXPECT_EQ(Call("file_bin_read_byte", {f}).Real(), 0);
  EXPECT_TRUE(ErrorContains("Error reading byte."));
  Call("file_bin_close", {f});
  Call("file_bin_close", {f});
  EXPECT_TRUE(ErrorContains("Trying to close unopened file."));

  f = int(Call("file_bin_open", {"new.bin", 2}).Real());
  Call("file_bin_seek", {f, 4});
  Call("file_bin_write_byte", {f, 7});
  Call("file_bin_close", {f});
  EXPECT_EQ(ReadText(save_ + "new.bin"), std::string("A\x02\0\0\x07", 5));
  f = int(Call("file_bin_open", {"new.bin", 2}).Real());
  Call("file_bin_rewrite", {f});
  EXPECT_EQ(Call("file_bin_size", {f}).Real(), 0);
  Call("file_bin_close", {f});
  EXPECT_EQ(ReadText(save_ + "new.bin"), "");
}

// ---- File system ----

TEST_F(FileBuiltins, ExistsDeleteRenameCopy) {
  WriteText(game_ + "only_game.txt", "g");
  WriteText(save_ + "mine.txt", "m");
  EXPECT_EQ(Call("file_exists", {"only_game.txt"}).Real(), 1);
  EXPECT_EQ(Call("file_exists", {"mine.txt"}).Real(), 1);
  EXPECT_TRUE(Call("file_delete", {"only_game.txt"}).Undefined());  // nothing to delete
  EXPECT_TRUE(Exists(game_ + "only_game.txt"));
  EXPECT_EQ(Call("file_rename", {"mine.txt", "sub/../renamed.txt"}).Real(), 1);
  EXPECT_TRUE(Exists(save_ + "renamed.txt"));
  EXPECT_EQ(Call("file_rename", {"renamed.txt", "../x.txt"}).Real(), 0);
  EXPECT_EQ(Call("file_copy", {"only_game.txt", "copies/game.txt"}).Real(), 0);
  EXPECT_EQ(ReadText(save_ + "copies/game.txt"), "g");
  EXPECT_EQ(Call("file_copy", {"none.txt", "x.txt"}).Real(), -1);
  EXPECT_EQ(Call("file_copy", {"only_game.txt", "..\\..\\x.txt"}).Real(), -1);
  EXPECT_EQ(Call("file_delete", {"renamed.txt"}).Real(), 1);
  EXPECT_FALSE(Exists(save_ + "renamed.txt"));
}

// A string value without text names no file: the builtins that read a name take it as no name (the
// path builtins report it as a null string) and none of them reads through a null.
TEST_F(FileBuiltins, ANameWithoutTextNamesNothing) {
  const Arg none(static_cast<const char*>(nullptr));
  EXPECT_EQ(Call("file_exists", {none}).Real(), 0);
  EXPECT_EQ(Call("directory_exists", {none}).Real(), 0);
  for (const char* name : {"filename_path", "filename_dir"}) {
    Call(name, {none});
    EXPECT_TRUE(ErrorContains((std::string("null string passed to ") + name).c_str())) << name;
  }
  struct Use {
    const char* builtin;
    std::vector<Arg> args;
  };
  const Use uses[] = {
      {"file_delete", {none}},
      {"file_rename", {none, none}},
      {"file_copy", {none, none}},
      {"directory_create", {none}},
      {"directory_destroy", {none}},
      {"file_find_first", {none, 0}},
      {"filename_name", {none}},
      {"filename_drive", {none}},
      {"filename_ext", {none}},
      {"filename_change_ext", {none, none}},
      {"file_text_open_read", {none}},
      {"file_text_open_write", {none}},
      {"file_text_open_append", {none}},
      {"file_text_open_from_string", {none}},
      {"file_bin_open", {none, 0}},
      {"ini_open_from_string", {none}},
      {"ini_open", {none}},
      {"environment_get_variable", {none}},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.builtin);
    int32_t id = -1;
    ASSERT_TRUE(Builtin_FindId(use.builtin, &id));
    std::vector<RValue*> values;
    for (const Arg& a : use.args) values.push_back(const_cast<RValue*>(&a.v));
    Result r;
    VM_CallBuiltin(nullptr, nullptr, r.v, int32_t(values.size()), id, values.data());
    TakeError();
  }
  Call("ini_close");
  Call("file_find_close");
  TakeError();
}

TEST_F(FileBuiltins, DirectoriesAndSearch) {
  EXPECT_EQ(Call("directory_create", {"a/b/c"}).Real(), 1);
  WriteText(save_ + "a/b/c/one.sav", "1");
  WriteText(save_ + "a/b/two.sav", "2");
  MakeDir(game_ + "a/b");
  WriteText(game_ + "a/b/two.sav", "2");
  WriteText(game_ + "a/b/three.sav", "3");
  EXPECT_EQ(Call("directory_exists", {"a/b"}).Real(), 1);
  EXPECT_EQ(Call("directory_exists", {"a/b/two.sav"}).Real(), 0);
  EXPECT_EQ(Call("file_find_first", {"a/b/*.sav", 0}).Text(), "two.sav");
  EXPECT_EQ(Call("file_find_next").Text(), "three.sav");  // duplicates skipped, save area first
  EXPECT_EQ(Call("file_find_next").Text(), "");
  Call("file_find_close");
  EXPECT_EQ(Call("file_find_next").Text(), "");
  EXPECT_EQ(Call("file_find_first", {"../*", 0}).Text(), "");
  Call("directory_destroy", {"a"});
  EXPECT_FALSE(Exists(save_ + "a"));
  EXPECT_TRUE(Exists(game_ + "a/b/two.sav"));
}

// Wildcards in folder parts of a mask match the folders below the root: the names of every folder
// they match are listed, in the order of their paths.
TEST_F(FileBuiltins, WildcardFoldersOfAMaskMatchFoldersBelowTheRoot) {
  MakeDir(save_ + "slot1");
  MakeDir(save_ + "slot2");
  WriteText(save_ + "slot1/data.sav", "1");
  WriteText(save_ + "slot2/more.sav", "2");
  WriteText(save_ + "slot2/note.txt", "n");
  WriteText(save_ + "slotfile.sav", "f");  // a file, not a folder: no part of the walk
  MakeDir(game_ + "slot3");
  WriteText(game_ + "slot3/game.sav", "g");
  EXPECT_EQ(Call("file_find_first", {"slot*/*.sav", 0}).Text(), "data.sav");
  EXPECT_EQ(Call("file_find_next").Text(), "more.sav");
  EXPECT_EQ(Call("file_find_next").Text(), "game.sav");  // the program directory's after the save area's
  EXPECT_EQ(Call("file_find_next").Text(), "");
  Call("file_find_close");
}

// A search lists names inside the save area only: a folder link leading outside lists nothing
// (named or matched by a wildcard), and a save area whose own path holds wildcard characters
// lists only itself.
TEST_F(FileBuiltins, SearchNeverListsOutsideTheSaveArea) {
  WriteText(top_ + "/outside.txt", "o");
  WriteText(save_ + "inside.txt", "i");
  WriteText(save_ + ".hidden", "h");
  ASSERT_EQ(symlink(top_.c_str(), (save_ + "link").c_str()), 0);
  const std::string deep = ".?/.?/.?/.?/.?/.?/.?/.?/*";
  for (const char* mask : {".?/*", deep.c_str(), "link/*", "l*/*", "link/x/../*", "../save2/*"}) {
    EXPECT_EQ(Call("file_find_first", {mask, 0}).Text(), "") << mask;
    Call("file_find_close");
  }
  EXPECT_EQ(Call("file_find_first", {"*", 0}).Text(), "inside.txt");  // the link itself is a name here
  EXPECT_EQ(Call("file_find_next").Text(), "link");
  EXPECT_EQ(Call("file_find_next").Text(), "");
  EXPECT_EQ(Call("file_find_first", {".*", 0}).Text(), ".hidden");
  Call("file_find_close");

  const std::string globbed = top_ + "/s?ve*/";
  MakeDir(globbed);
  WriteText(globbed + "own.txt", "g");
  LoadSave_SetRoots(globbed.c_str(), game_.c_str(), game_.c_str());
  EXPECT_EQ(Call("file_find_first", {"*.txt", 0}).Text(), "own.txt");
  EXPECT_EQ(Call("file_find_next").Text(), "");
  Call("file_find_close");
}

// Refused names for every kind of operation: nothing outside the save area is read, written,
// deleted or destroyed, and the save area itself is never destroyed.
TEST_F(FileBuiltins, PathTable) {
  MakeDir(top_ + "/victim");
  WriteText(top_ + "/victim/x", "v");
  WriteText(top_ + "/x", "v");
  MakeDir(top_ + "/save2");
  WriteText(top_ + "/save2/x", "v");
  ASSERT_EQ(symlink((top_ + "/victim").c_str(), (save_ + "link").c_str()), 0);
  WriteText(save_ + "keep.txt", "k");
  const std::string longName(5000, 'n');
  const std::string lookAlike = top_ + "/save2/x";
  const std::string lookAlikeDir = top_ + "/save2";
  const char* names[] = {
      "../x", "a/../../x", "..\\..\\x", "/etc/passwd", lookAlike.c_str(), lookAlikeDir.c_str(), longName.c_str(),
      "",     ".",         "link/x",    "link",        "../victim",       "..\\victim"};
  for (const char* name : names) {
    SCOPED_TRACE(std::string(name).substr(0, 60));
    int t = int(Call("file_text_open_read", {name}).Real());
    EXPECT_EQ(t, -1);
    EXPECT_EQ(Call("file_bin_open", {name, 0}).Real(), -1);
    EXPECT_EQ(Call("file_text_open_write", {name}).Real(), -1);
    EXPECT_EQ(Call("file_bin_open", {name, 1}).Real(), -1);
    Call("file_delete", {name});
    Call("directory_destroy", {name});
    EXPECT_EQ(Call("buffer_load", {name}).Real(), -1);
    EXPECT_EQ(Call("file_copy", {"keep.txt", name}).Real(), -1);
    TakeError();
  }
  EXPECT_EQ(ReadText(top_ + "/victim/x"), "v");
  EXPECT_EQ(ReadText(top_ + "/x"), "v");
  EXPECT_EQ(ReadText(top_ + "/save2/x"), "v");
  EXPECT_EQ(ReadText(save_ + "keep.txt"), "k");
  Buffer_FreeAll();
}
