/*
 * Takes LoadSave handles from open to close and checks which folder serves a read, when written
 * bytes reach the disk, and how positions move at and past the end. The disk tests use the game_
 * and save_ folders of the fixture, while the text test parses a block of memory. Written data
 * shows up on disk once LoadSave_fclose has run, so the tests close a handle before they read its
 * file back.
 */
#include <gtest/gtest.h>

#include <string>

#include "SaveAreaFixture.h"
#include "buffer/Buffer_FileHandle.h"
#include "buffer/Buffer_IBuffer.h"

using FileHandles = SaveAreaTest;

TEST_F(FileHandles, ReadTriesProgramDirectoryFirstAndSkipsTheMarkInTextMode) {
  WriteText(game_ + "both.txt", "\xEF\xBB\xBFgame");
  WriteText(save_ + "both.txt", "save");
  LoadSaveFile* f = LoadSave_fopen("both.txt", "rt");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(LoadSave_ftell(f), 3);
  EXPECT_EQ(LoadSave_fgetc(f), 'g');
  EXPECT_TRUE(LoadSave_fclose(f));
  f = LoadSave_fopen("both.txt", "r");
  EXPECT_EQ(LoadSave_ftell(f), 0);  // binary mode keeps the mark
  LoadSave_fclose(f);
  EXPECT_EQ(LoadSave_fopen("missing.txt", "r"), nullptr);
  EXPECT_EQ(LoadSave_fopen("../x", "r"), nullptr);
}

TEST_F(FileHandles, WritableHandlesWriteBackOnCloseOnly) {
  LoadSaveFile* f = LoadSave_fopen("out/new.txt", "w");
  ASSERT_NE(f, nullptr);
  // The result counts the bytes stored, not those passed in: the lone \n becomes \r\n and the
  // existing pair is kept, so 6 characters give 7.
  EXPECT_EQ(LoadSave_WriteText(f, "a\nb\r\nc"), 7);
  EXPECT_FALSE(Exists(save_ + "out/new.txt"));
  EXPECT_TRUE(LoadSave_fclose(f));
  EXPECT_EQ(ReadText(save_ + "out/new.txt"), "a\r\nb\r\nc");

  // Appending to a program-directory file writes the result into the save area only.
  WriteText(game_ + "log.txt", "old");
  f = LoadSave_fopen("log.txt", "a+");
  EXPECT_EQ(LoadSave_ftell(f), 3);
  LoadSave_WriteText(f, "+new");
  EXPECT_TRUE(LoadSave_fclose(f));
  EXPECT_EQ(ReadText(save_ + "log.txt"), "old+new");
  EXPECT_EQ(ReadText(game_ + "log.txt"), "old");
}

TEST_F(FileHandles, SeekBeyondTheEndThenWriteFillsTheGapWithZeros) {
  LoadSaveFile* f = LoadSave_fopen("gap.bin", "wb");
  LoadSave_fseek(f, 3, 0);
  EXPECT_EQ(LoadSave_fwrite("x", 1, 1, f), 1);
  EXPECT_EQ(LoadSave_fseek(f, 0, 7), 4);  // an unknown origin leaves the position
  EXPECT_TRUE(LoadSave_fclose(f));
  EXPECT_EQ(ReadText(save_ + "gap.bin"), std::string("\0\0\0x", 4));
}

TEST(FileHandleText, NumbersLinesAndEnds) {
  const char text[] = "  2.5 -1e3\r\nx";
  LoadSaveFile* f = LoadSave_fopenFromMemory(text, sizeof text - 1, true);
  EXPECT_EQ(LoadSave_ReadReal(f), 2.5);
  EXPECT_EQ(LoadSave_ReadReal(f), -1000.0);
  EXPECT_TRUE(LoadSave_feoln(f));
  // The failed read still passes the line break but stops before the x, which the next fgetc
  // returns.
  EXPECT_EQ(LoadSave_ReadReal(f), 0.0);  // "x" is no number
  EXPECT_EQ(LoadSave_fgetc(f), 'x');
  EXPECT_TRUE(LoadSave_feof(f));
  EXPECT_EQ(LoadSave_fgetc(f), -1);
  // The text has 13 bytes, so the fgetc that failed at 13 left 14.
  EXPECT_EQ(LoadSave_ftell(f), 14);  // the end moves on by one
  char out[4];
  EXPECT_EQ(LoadSave_fread(out, 1, 4, f), 0);
  EXPECT_TRUE(LoadSave_fclose(f));  // read-only: nothing written
}
