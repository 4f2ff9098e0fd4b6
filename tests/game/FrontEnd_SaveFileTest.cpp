// The save controller as a player meets it: its console lines through a start, a load and a save;
// a save whose file cannot be written (a full disk, a file-size limit) says it failed, ends its
// request and keeps the save it would have replaced; the values of "quorrinsave.sav" are taken as
// they are read, but for a window width no window can have, which takes its default with one line
// naming the key; a file the game cannot read whole (more than its text, too large, a link out of the
// save area or to nothing) gives what its text holds or the defaults, with its line, and is not lost;
// a file that ended early gives the keys it holds, names those it lost and is kept beside the next
// save; the temporary file of a save cut short is gone after the next start; the hard game's last
// level, played to its end, is saved complete before its ending.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "GameHarness.h"
#include "TitleFlow.h"
#include "buffer/Buffer_SaveArea.h"
#include "support/Support_Console.h"

namespace {

using gametest::GameHarness;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  // The program closed and started again on the save the harness writes for a start without one: the
  // game that read this test's file would otherwise save its options for every later start.
  void TearDown() override {
    std::remove(SavePath().c_str());
    rmdir((saveDir_ + "asyncsavegroup").c_str());
    std::remove((saveDir_ + "asyncsavegroup").c_str());
    ASSERT_TRUE(game_.Boot());
  }

  // The program started again on the same save area: the save file is read in the first frame.
  void Boot() {
    ASSERT_TRUE(game_.Boot());
    saveDir_ = LoadSave_SaveDirectory();
    mkdir((saveDir_ + "asyncsavegroup").c_str(), 0755);
    controller_ = game_.First("obj_load_save");
    ASSERT_NE(controller_, nullptr);
  }
  // A save file of this text and the last line of every save, read by a fresh start.
  void BootOn(const std::string& text) {
    WriteFile(SavePath(), text + kLastLine + std::string(1, '\0'));
    Boot();
  }
  static constexpr const char* kLastLine = "[my_save_data]\r\nvalue=\"0.000000\"\r\n";
  std::string SavePath() const { return saveDir_ + "asyncsavegroup/quorrinsave.sav"; }
  void ExpectNoErrors() { EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().reports.front(); }

  GameHarness& game_ = GameHarness::Get();
  std::string saveDir_;
  CInstance* controller_ = nullptr;
};

TEST_F(SaveFile, TheControllerSaysWhatItDoesAndASaveThatIsNotWrittenFailsAndEnds) {
  ConsoleCapture console;
  std::remove(SavePath().c_str());
  Boot();
  // Create and the load in the first frame.
  EXPECT_TRUE(console.Has("language: ")) << console.Text();
  EXPECT_LT(console.Text().find("language: "), console.Text().find("loading..."));
  EXPECT_LT(console.Text().find("loading..."), console.Text().find("\"status\""));
  EXPECT_TRUE(console.Has("load complete.")) << console.Text();
  // A save requested by another object: one step writes it and its answer ends it.
  console.Clear();
  game_.Set(controller_, "game_saving", 1);
  game_.Run(1);
  EXPECT_EQ(console.Count("saving..."), 1);
  EXPECT_EQ(console.Count("save complete."), 1);
  EXPECT_EQ(game_.Real(controller_, "game_saving"), 0);
  EXPECT_NE(ReadFile(SavePath()).find("[my_save_data]"), std::string::npos);

  // A save the disk cannot take: the write fails (rather than ending the program), the answer says
  // status 0 after the line of the cause, the console says the save failed, and the save it would
  // have replaced stays. The request ends all the same; no second save follows.
  const std::string failed =
      "save failed: the save file could not be written; the save it would have replaced is kept.";
  auto expectAFailedSave = [&](const ConsoleCapture& console, const std::string& cause) {
    EXPECT_EQ(console.Count(cause), 1) << console.Text();
    EXPECT_LT(console.Text().find(cause), console.Text().find(failed)) << console.Text();
    EXPECT_TRUE(console.Has("\"status\": 0.0")) << console.Text();
    EXPECT_EQ(console.Count("saving..."), 1);
    EXPECT_EQ(console.Count(failed), 1);
    EXPECT_EQ(console.Count("save complete."), 0);
    EXPECT_EQ(game_.Real(controller_, "game_saving"), 0);
    EXPECT_EQ(game_.Real(controller_, "saving"), 0);
  };
  // A file-size limit below the save's size, as a full disk.
  const std::string saved = ReadFile(SavePath());
  console.Clear();
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit low = before;
  low.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
  game_.Set(controller_, "game_saving", 1);
  game_.Run(1);
  setrlimit(RLIMIT_FSIZE, &before);
  game_.Run(2);
  expectAFailedSave(console, " : File too large\n");
  EXPECT_EQ(ReadFile(SavePath()), saved);

  // A file where the save folder should be. The folder goes with whatever else earlier games saved
  // in it.
  console.Clear();
  std::error_code error;
  std::filesystem::remove_all(saveDir_ + "asyncsavegroup", error);
  WriteFile(saveDir_ + "asyncsavegroup", "in the way");
  game_.Set(controller_, "game_saving", 1);
  game_.Run(3);
  expectAFailedSave(console, " : Not a directory\n");
  ExpectNoErrors();
}

// A width is taken as it is read, unless no window and application surface can have it (a height
// under one pixel, or more than 8192 wide); that one takes the load's default with one line.
TEST_F(SaveFile, AWindowWidthIsTakenAsReadUnlessNoWindowCanHaveIt) {
  const struct {
    std::string stored;
    double width;
    bool line;
  } cases[] = {
      {"1280", 1280, false}, {"3000", 3000, false},  // wider than any the options offer
      {"100", 100, false},                           // narrower
      {"2", 2, false},                               // a height of one pixel
      {"1", 1920, true},     {"0", 1920, true},     {"-5", 1920, true},
      {"8193", 1920, true},  {"1e308", 1920, true}, {"9" + std::string(400, '9'), 1920, true},
      {"abc", 1920, true},  // reads as 0
      {"nan", 1920, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ConsoleCapture console;
    BootOn("[options]\r\nwindow width=\"" + c.stored + "\"\r\n");
    EXPECT_EQ(game_.GlobalReal("game_window_width"), c.width);
    EXPECT_EQ(game_.GlobalReal("game_window_height"), c.width * 9 / 16);
    EXPECT_EQ(game_.Real(controller_, "view_wport", 0), c.width);
    game_.Run(1);  // the application surface takes its size before the frame is drawn
    const double surface = game_.Real(controller_, "application_surface");
    EXPECT_EQ(game_.Call("surface_get_width", {surface}), double(int32_t(c.width)));
    EXPECT_EQ(console.Count("[options] window width"), c.line ? 1 : 0) << console.Text();
    if (c.line) EXPECT_TRUE(console.Has("is no width a window can have")) << console.Text();
    ExpectNoErrors();
  }
}

// Every other value of the file is taken as it is read, a text without a number as 0, with no line.
TEST_F(SaveFile, EveryOtherValueIsTakenAsReadAndTextWithoutANumberReadsAsZero) {
  ConsoleCapture console;
  BootOn(
      "[options]\r\nmusic volume=\"5\"\r\neffects volume=\"-1\"\r\ndifficulty=\"1e9\"\r\naa=\"-3\"\r\n"
      "fullscreen=\"7\"\r\nleft deadzone=\"nan\"\r\nright deadzone=\"0.35\"\r\nvertical_sync=\"x1\"\r\n"
      "language=\"klingon\"\r\n[last played]\r\nchapter=\"two\"\r\nlevel=\"4\"\r\n[chapter2]\r\nbest 3 time=\"-\"\r\n");
  const std::pair<const char*, double> read[] = {
      {"music_volume", 5},
      {"effects_volume", -1},
      {"difficulty", 1e9},
      {"anti_aliasing", -3},
      {"fullscreen_mode", 7},
      {"left_stick_deadzone", 0},
      {"right_stick_deadzone", 0.35},
      {"vertical_sync", 0},
      {"last_chapter", 0},
      {"last_level", 4},
  };
  for (const auto& [global, value] : read) EXPECT_EQ(game_.GlobalReal(global), value) << global;
  EXPECT_EQ(game_.GlobalText("language"), "klingon");
  EXPECT_FALSE(console.Has("save file \"")) << console.Text();
  game_.Run(10);
  ExpectNoErrors();
}

// A save file that holds more than the game's text gives the keys of its text up to the first zero
// byte; one larger than any save is not read and gives the defaults of a start without one. Either
// way one line says so, and the next save does not overwrite the file: it is kept beside the new one
// under the first free name.
TEST_F(SaveFile, AFileTheGameCannotReadWholeGivesWhatItsTextHoldsAndIsKeptBesideTheNextSave) {
  const std::string progress = "[options]\r\nmusic volume=\"0.500000\"\r\n[chapter unlocked]\r\n1=\"1.000000\"\r\n";
  std::string noise(64 << 10, '\0');
  std::mt19937 generator(7);
  for (char& b : noise) b = char(generator());
  const std::string group = "asyncsavegroup/quorrinsave.sav";
  const std::string kept = "; it is kept as \"" + group;
  const std::string keys = "; the keys of its text up to the first zero byte are used, the defaults for the others";
  const struct {
    const char* name;
    std::string bytes;
    std::string line;  // the whole line, or empty where the engine's or the game's may say it
    const char* keptAs;
    double music, chapter1;
  } cases[] = {
      {"noise", noise, "save file \"" + group + "\" holds more than the game's text" + kept + ".unread\"" + keys,
       ".unread", 1, 0},
      {"text and more", progress + std::string(1, '\0') + "more",
       "save file \"" + group + "\" holds more than the game's text" + kept + ".unread2\"" + keys, ".unread2", 0.5, 1},
      // The game's text and its padding, but more than any save holds.
      {"256 KiB", progress + std::string((256 << 10) - progress.size(), '\0'),
       "save file \"" + group + "\" is larger than the 131072 bytes of any save: not read" + kept +
           ".unread3\"; the defaults are used",
       ".unread3", 1, 0},
      {"2 MiB", progress + std::string((2 << 20) - progress.size(), '\0'), "", ".unread4", 1, 0},
  };
  // Copies that earlier games kept go first: the names are handed out from ".unread" on.
  auto removeKept = [&] {
    for (const char* file : {"", ".unread", ".unread2", ".unread3", ".unread4", ".unread5"})
      std::remove((SavePath() + file).c_str());
  };
  removeKept();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture console;
    WriteFile(SavePath(), c.bytes);
    Boot();
    if (!c.line.empty()) EXPECT_EQ(console.Count(c.line + "\n"), 1) << console.Text();
    EXPECT_EQ(console.Count(kept + c.keptAs + "\"; "), 1) << console.Text();
    EXPECT_EQ(game_.GlobalReal("music_volume"), c.music);
    EXPECT_EQ(game_.GlobalReal("chapter1_unlocked"), c.chapter1);
    EXPECT_EQ(ReadFile(SavePath() + c.keptAs), c.bytes);
    game_.Set(controller_, "game_saving", 1);
    game_.Run(1);
    EXPECT_EQ(console.Count("save complete."), 1);
    EXPECT_NE(ReadFile(SavePath()).find("[my_save_data]"), std::string::npos);
    EXPECT_EQ(ReadFile(SavePath() + c.keptAs), c.bytes);
  }
  removeKept();

  // A save file that is a link out of the save area is neither read nor written through.
  const std::string outside = game_.SaveArea() + "/outside.sav";
  WriteFile(outside, progress + std::string(1, '\0'));
  ASSERT_EQ(symlink(outside.c_str(), SavePath().c_str()), 0);
  ConsoleCapture console;
  Boot();
  EXPECT_EQ(game_.GlobalReal("music_volume"), 1);
  game_.Set(controller_, "game_saving", 1);
  game_.Run(1);
  // The name is refused quietly, for the read and the write.
  EXPECT_FALSE(console.Has("_ReadFile : " + SavePath())) << console.Text();
  EXPECT_FALSE(console.Has("_WriteFile : " + SavePath())) << console.Text();
  EXPECT_FALSE(console.Has("kept as")) << console.Text();
  EXPECT_EQ(ReadFile(outside), progress + std::string(1, '\0'));
  std::remove(outside.c_str());

  // A save file that is a link inside the save area to a file that is not there: refused quietly too,
  // and the game starts from its defaults.
  std::remove(SavePath().c_str());
  ASSERT_EQ(symlink((saveDir_ + "asyncsavegroup/gone.sav").c_str(), SavePath().c_str()), 0);
  console.Clear();
  Boot();
  EXPECT_EQ(game_.GlobalReal("music_volume"), 1);
  EXPECT_FALSE(console.Has("_ReadFile : " + SavePath())) << console.Text();
  ExpectNoErrors();
}

// A save file that ended early (its last line breaks off, a key's value left open, the last line of
// every save missing, no text at all) gives the keys it holds, a value cut inside its number not
// among them; one line says how it ended and which keys took their defaults, and the file is kept
// beside the next save under the first name that nothing takes (a link out of the save area included,
// which stays as it was), so that the player's progress is not written over.
TEST_F(SaveFile, ASaveThatEndedEarlyNamesTheKeysItLostAndIsKeptBesideTheNextSave) {
  game_.SetGlobal("chapter1_unlocked", 1);
  game_.SetGlobal("music_volume", 0.777);
  game_.SetGlobal("right_stick_deadzone", 0.45);
  game_.Set(controller_, "game_saving", 1);
  game_.Run(1);
  std::string whole = ReadFile(SavePath());
  whole.resize(whole.find('\0'));
  ASSERT_EQ(whole.substr(whole.size() - std::strlen(kLastLine)), kLastLine);
  const size_t music = whole.find("music volume=\"0.777000\"");
  ASSERT_NE(music, std::string::npos);
  // The keys of the text from the music volume on, as the line names them.
  const std::string fromTheMusic =
      "[options] music volume, difficulty, vertical_sync, aa, window width, right deadzone, left deadzone, fullscreen, "
      "language; [my_save_data] value";
  const std::string group = "asyncsavegroup/quorrinsave.sav";
  const std::string lacks = "it lacks [my_save_data] value, the last line of every save";
  auto before = [&](const char* section) { return whole.substr(0, whole.find(section)); };
  const struct {
    const char* name;
    std::string text;
    std::string how, lost;
    double music, unlocked, deadzone;
  } cases[] = {
      {"a value cut inside its number", whole.substr(0, music + std::strlen("music volume=\"0.77")),
       "its last line breaks off in the value of \"music volume\"", fromTheMusic, 1, 1, 0.2},
      {"cut before the last section", before("[my_save_data]"), lacks, "[my_save_data] value", 0.777, 1, 0.45},
      {"cut before the options", before("[options]"), lacks, "[options] all 10 keys; [my_save_data] value", 1, 1, 0.2},
      {"cut before the unlocks", before("[chapter unlocked]"), lacks,
       "[chapter unlocked] all 3 keys; [options] all 10 keys; [my_save_data] value", 1, 0, 0.2},
      {"no line end after the last value", whole.substr(0, whole.size() - 2), "its last line has no line end", "none",
       0.777, 1, 0.45},
      {"no text", "", "it holds no text",
       "[chapter5] all 51 keys; [chapter4] all 51 keys; [chapter3] all 31 keys; [chapter2] all 34 keys; [chapter1] "
       "all 46 keys; [cutscenes] all 2 keys; [notifications] all 6 keys; [last played] all 3 keys; [chapter "
       "unlocked] all 3 keys; [options] all 10 keys; [my_save_data] value",
       1, 0, 0.2},
  };
  // The first name is a link out of the save area: it is passed over.
  const std::string outside = game_.SaveArea() + "/theirs.sav";
  WriteFile(outside, "theirs");
  std::remove((SavePath() + ".unread").c_str());
  ASSERT_EQ(symlink(outside.c_str(), (SavePath() + ".unread").c_str()), 0);
  int32_t next = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string keptAs = group + ".unread" + std::to_string(next++);
    std::remove((saveDir_ + keptAs).c_str());
    WriteFile(SavePath(), c.text);
    ConsoleCapture console;
    Boot();
    EXPECT_EQ(console.Count("save file \"" + group + "\" ended early (" + c.how + "); it is kept as \"" + keptAs +
                            "\"; the keys it lost take their defaults: " + c.lost + "\n"),
              1)
        << console.Text();
    EXPECT_EQ(game_.GlobalReal("music_volume"), c.music);
    EXPECT_EQ(game_.GlobalReal("chapter1_unlocked"), c.unlocked);
    EXPECT_EQ(game_.GlobalReal("right_stick_deadzone"), c.deadzone);
    EXPECT_EQ(ReadFile(saveDir_ + keptAs), c.text);
    game_.Set(controller_, "game_saving", 1);
    game_.Run(1);
    EXPECT_EQ(console.Count("save complete."), 1);
    EXPECT_EQ(ReadFile(saveDir_ + keptAs), c.text);
    EXPECT_EQ(ReadFile(outside), "theirs");
  }
  // A whole save: no line.
  ConsoleCapture console;
  Boot();
  EXPECT_FALSE(console.Has("save file \"")) << console.Text();
  for (int32_t k = 1; k < next; ++k)
    std::remove((SavePath() + ".unread" + (k > 1 ? std::to_string(k) : std::string())).c_str());
  std::remove(outside.c_str());
  ExpectNoErrors();
}

// The most memory a start of the program held at once beyond what it held before: the process's
// peak resident size is set back to its present size first.
int64_t PeakGrowthOfAStart(const std::function<void()>& start) {
  auto field = [](const char* name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(name, 0) == 0) return int64_t(std::stoll(line.substr(std::strlen(name)))) << 10;
    return int64_t(-1);
  };
  std::ofstream("/proc/self/clear_refs") << "5";
  const int64_t before = field("VmRSS:");
  start();
  return field("VmHWM:") - before;
}

// A save file far larger than any save, and than the memory to be had, is not read: the start
// holds no more memory than a start without a save file, gives the defaults with one line, and
// keeps the file beside the next save under another name (the same file, not a copy of it).
TEST_F(SaveFile, ASaveFileFarLargerThanAnySaveIsNotReadAndKeptAsItIs) {
  std::remove(SavePath().c_str());
  const int64_t without = PeakGrowthOfAStart([&] { Boot(); });
  const std::string kept = SavePath() + ".unread";
  std::remove(kept.c_str());
  WriteFile(SavePath(), "[options]\r\nmusic volume=\"0.500000\"\r\n");
  constexpr off_t kSize = off_t(1536) << 20;
  ASSERT_EQ(truncate(SavePath().c_str(), kSize), 0);
  struct stat before {};
  ASSERT_EQ(stat(SavePath().c_str(), &before), 0);
  ConsoleCapture console;
  const int64_t with = PeakGrowthOfAStart([&] { Boot(); });
  EXPECT_LT(with, without + (64 << 20)) << "without a save file " << without << " bytes, with one " << with;
  EXPECT_EQ(console.Count("save file \"asyncsavegroup/quorrinsave.sav\" is larger than the 131072 bytes of any save: "
                          "not read; it is kept as \"asyncsavegroup/quorrinsave.sav.unread\"; the defaults are used\n"),
            1)
      << console.Text();
  EXPECT_EQ(game_.GlobalReal("music_volume"), 1);
  struct stat after {};
  ASSERT_EQ(stat(kept.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, kSize);
  EXPECT_EQ(after.st_blocks, before.st_blocks);
  std::remove(kept.c_str());
  ExpectNoErrors();
}

// A save cut short by the end of its process leaves its temporary file beside the save file; the
// next start removes it, with one line.
TEST_F(SaveFile, TheTemporaryFileOfASaveThatDidNotFinishIsGoneAfterTheNextStart) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string left = SavePath() + ".~" + std::to_string(gone) + ".0";
  WriteFile(left, "[my_sa");
  ConsoleCapture console;
  Boot();
  EXPECT_EQ(access(left.c_str(), F_OK), -1);
  EXPECT_EQ(console.Count("Removed " + left + ": the temporary file of a save that did not finish\n"), 1)
      << console.Text();
  ExpectNoErrors();
}

// The hard game's end as a player reaches it: the last hard level chosen from the hard list (the
// level's start saves the game, the level not yet complete) and played to its end. No level follows
// it whose start would save again, so the completion is written at once: a player who closes the
// game during the ending or the credits finds the level complete.
class HardGamesEnd : public gametest::TitleFlow {
 protected:
  // A player's first start: no level completed by an earlier game of the process.
  void SetUp() override {
    game_.ForgetTheSavedGame();
    gametest::TitleFlow::SetUp();
  }
  void TearDown() override {
    gametest::TitleFlow::TearDown();
    game_.ForgetTheSavedGame();
  }
  // The value a key of a section of the save file holds, "" when there is none.
  std::string Saved(const std::string& section, const std::string& key) const {
    const std::string text = ReadFile(game_.SaveFile());
    const size_t head = text.find("[" + section + "]\r\n");
    if (head == std::string::npos) return "";
    const size_t end = text.find("\r\n[", head);
    const std::string line = "\r\n" + key + "=\"";
    const size_t at = text.find(line, head);
    if (at == std::string::npos || at > end) return "";
    const size_t from = at + line.size();
    return text.substr(from, text.find('"', from) - from);
  }
};

TEST_F(HardGamesEnd, TheLastHardLevelsCompletionIsSavedBeforeTheEnding) {
  constexpr int32_t kHardEnding = 125;
  game_.Run(2);
  game_.SetGlobal("time_mode", 0);
  ASSERT_NO_FATAL_FAILURE(EnterTheLastHardLevel());
  game_.Run(2);
  ASSERT_EQ(Saved("chapter4", "level 24 complete"), "0.000000") << "the level's start saves the game";
  ASSERT_NO_FATAL_FAILURE(PaintTheLevel());
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kHardEnding; }, 600)) << "in " << Room();
  EXPECT_EQ(Saved("chapter4", "level 24 complete"), "1.000000");
  EXPECT_EQ(Saved("chapter4", "complete"), "1.000000");
  EXPECT_EQ(Saved("last played", "chapter"), "4.000000");
  EXPECT_EQ(Saved("last played", "level"), "24.000000");
}

}  // namespace
