#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SaveAreaFixture.h"
#include "buffer/Buffer_SaveArea.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Locations.h"
#include "support/DebugConsoleCapture.h"

namespace {

// The syncs of this process while a test watches a file: what each synced handle named then, and
// what the watched file held then.
struct SyncSeen {
  std::string handle;
  std::string watched;
};
std::atomic<const std::string*> g_watched{nullptr};
std::vector<SyncSeen> g_syncs;

std::string HeldBy(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<none>";
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
  std::fclose(f);
  return text;
}

}  // namespace

// Every sync of the process goes through here (the executable's own definition comes before the C
// library's), then on to the system.
extern "C" int fsync(int fd) {
  if (const std::string* watched = g_watched.load()) {
    char link[64], target[PATH_MAX] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    g_syncs.push_back({n > 0 ? std::string(target, size_t(n)) : std::string(), HeldBy(*watched)});
  }
  return int(syscall(SYS_fsync, fd));
}

namespace {

std::string ReadAll(const char* name, bool bundle = false) {
  int32_t len = -1;
  uint8_t* p = bundle ? LoadSave_ReadBundleFile(name, &len) : LoadSave_ReadFile(name, &len);
  if (!p) return "<null>";
  std::string s(reinterpret_cast<char*>(p), size_t(len));
  MEM_FREE(p);
  return s;
}

}  // namespace

using SaveArea = SaveAreaTest;

// A name is appended to the working directory and standardised, then rebased onto its root.
TEST_F(SaveArea, NamesMapIntoBothRoots) {
  MakeDir(top_ + "/items");
  Whitelist_Add((top_ + "/items").c_str(), true);
  struct Case {
    std::string name, save, bundle;
  } cases[] = {
      {"a/b.ini", save_ + "a/b.ini", game_ + "a/b.ini"},
      {"Level Data/Big File.ini", save_ + "Level Data/Big File.ini", game_ + "level_data/big_file.ini"},
      {"a\\b.ini", save_ + "a/b.ini", game_ + "a/b.ini"},
      {"./a//b/../c.ini", save_ + "a/c.ini", game_ + "a/c.ini"},
      // A ".." that leaves the working directory lands where it lands: in the save area it is kept.
      {"../save/x.txt", save_ + "x.txt", ""},
      {"a/../../game/x.txt", save_ + "x.txt", game_ + "x.txt"},
      // An absolute path in the program's folder is rebased (writes never reach it); one in the save
      // area or the whitelist is itself for saving and no program-directory path.
      {game_ + "Sub/X.txt", save_ + "Sub/X.txt", game_ + "sub/x.txt"},
      {save_ + "x.txt", save_ + "x.txt", ""},
      {top_ + "/items/a.txt", top_ + "/items/a.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadSave_SavePath(c.name.c_str()), c.save);
    EXPECT_EQ(LoadSave_BundlePath(c.name.c_str()), c.bundle);
  }
  EXPECT_EQ(LoadSave_SavePath(nullptr), "");
  EXPECT_EQ(LoadSave_BundlePath(nullptr), "");
}

namespace {

// Makes a folder the process's current directory while it lives.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : before_(Platform_CurrentDirectory()) {
    EXPECT_EQ(chdir(folder.c_str()), 0) << folder;
  }
  ~InFolder() { EXPECT_EQ(chdir(before_.c_str()), 0); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::string before_;
};

}  // namespace

// Below the current directory a path of the program directory is itself, and the current directory
// stands for a program directory that lies elsewhere; nothing else below it is reached. Only the
// names below the program directory take the packaged form.
TEST_F(SaveArea, TheProgramDirectoryPathFollowsTheCurrentDirectory) {
  MakeDir(top_ + "/elsewhere");
  MakeDir(game_ + "levels");
  const std::string capitals = top_ + "/My Game/";
  MakeDir(capitals);
  struct Case {
    std::string current, game, name, bundle;
  } cases[] = {
      {top_, game_, "Sub/X.txt", game_ + "sub/x.txt"},
      {top_, game_, top_ + "/game/Sub/X.txt", game_ + "sub/x.txt"},
      {top_, game_, top_ + "/elsewhere/x.txt", ""},
      {top_, game_, save_ + "x.txt", ""},
      {top_, capitals, "Level.ini", capitals + "level.ini"},
      {top_ + "/elsewhere", game_, top_ + "/elsewhere/Level Data/A.ini", game_ + "level_data/a.ini"},
      {top_ + "/elsewhere", game_, "A.ini", game_ + "a.ini"},
      {top_ + "/elsewhere", game_, top_ + "/elsewhere", ""},
      {game_ + "levels", game_, "levels/One.ini", game_ + "levels/one.ini"},
      {game_ + "levels", game_, game_ + "levels/One.ini", game_ + "levels/one.ini"},
      {"/", game_, top_ + "/elsewhere/x.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("in " + c.current + ": " + c.name);
    LoadSave_SetRoots(save_.c_str(), c.game.c_str(), c.game.c_str());
    InFolder in(c.current);
    EXPECT_EQ(LoadSave_BundlePath(c.name.c_str()), c.bundle);
  }
}

// A name that names a file of the areas as it is, relative to the current directory or absolute, is
// read from there; otherwise the program-directory path is read. Files outside the areas stay out.
TEST_F(SaveArea, AProgramDirectoryReadTakesTheNameAsItIsFirst) {
  WriteText(game_ + "Capital.txt", "as named");
  WriteText(game_ + "capital.txt", "packaged");
  WriteText(game_ + "Only Named.txt", "only as named");
  WriteText(top_ + "/secret", "s");
  MakeDir(game_ + "Folder.txt");
  struct Case {
    std::string current, name, read;
  } cases[] = {
      {game_, "Capital.txt", "as named"},
      {"/", "Capital.txt", "packaged"},
      {"/", game_ + "Capital.txt", "as named"},
      {"/", game_ + "Only Named.txt", "only as named"},
      {"/", "Only Named.txt", "<null>"},
      {top_, "game/Capital.txt", "as named"},
      {top_, "secret", "<null>"},
      {"/", top_ + "/secret", "<null>"},
      {game_, "Folder.txt", "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("in " + c.current + ": " + c.name);
    InFolder in(c.current);
    EXPECT_EQ(ReadAll(c.name.c_str(), true), c.read);
  }
}

// Every refused name fails the same way for reading, writing, deleting and existence tests.
TEST_F(SaveArea, RefusedNamesTable) {
  WriteText(top_ + "/secret", "s");
  WriteText(top_ + "/x", "s");
  MakeDir(top_ + "/save2");
  WriteText(top_ + "/save2/x", "s");
  ASSERT_EQ(symlink(top_.c_str(), (save_ + "link").c_str()), 0);
  ASSERT_EQ(symlink((top_ + "/nowhere").c_str(), (save_ + "dangling").c_str()), 0);
  const std::string longName(kLoadSaveMaxPath + 1, 'a');
  const std::string lookAlike = top_ + "/save2/x";  // shares the text prefix of the save area
  const std::string lookAlike2 = top_ + "/save/../save2/x";
  const char* names[] = {
      "../x", "a/../../x", "..\\..\\x", "/etc/passwd", lookAlike.c_str(), lookAlike2.c_str(), longName.c_str(),
      "",     ".",         "a/..",      "link/secret", "link/new",        "dangling",         "link"};
  for (const char* name : names) {
    SCOPED_TRACE(std::string("name: ") + (std::string(name).size() > 60 ? "<long>" : name));
    EXPECT_EQ(LoadSave_SavePath(name), "");
    const bool linkInSaveArea = std::string(name).rfind("link", 0) == 0 || std::string(name) == "dangling";
    if (!linkInSaveArea) {
      EXPECT_EQ(LoadSave_BundlePath(name), "");
    }
    EXPECT_EQ(ReadAll(name), "<null>");
    EXPECT_EQ(ReadAll(name, true), "<null>");
    EXPECT_FALSE(LoadSave_WriteFile(name, "bad", 3));
    EXPECT_FALSE(LoadSave_DeleteFile(name));
    EXPECT_FALSE(LoadSave_SaveFileExists(name));
  }
  EXPECT_EQ(ReadText(top_ + "/secret"), "s");
  EXPECT_EQ(ReadText(top_ + "/x"), "s");
  EXPECT_EQ(ReadText(top_ + "/save2/x"), "s");
  EXPECT_FALSE(Exists(top_ + "/new"));
  EXPECT_FALSE(Exists(top_ + "/nowhere"));
}

TEST_F(SaveArea, NameWithNulIsRefused) {
  EXPECT_EQ(LoadSave_Resolve(std::string_view("a\0b", 3), LoadSaveRoot::Save), "");
  EXPECT_EQ(LoadSave_Resolve(std::string_view("ab", 2), LoadSaveRoot::Save), save_ + "ab");
}

TEST_F(SaveArea, SymlinkThatStaysInsideIsFollowed) {
  MakeDir(save_ + "real");
  ASSERT_EQ(symlink((save_ + "real").c_str(), (save_ + "alias").c_str()), 0);
  EXPECT_TRUE(LoadSave_WriteFile("alias/f.txt", "ok", 2));
  EXPECT_EQ(ReadText(save_ + "real/f.txt"), "ok");
}

// A folder swapped for a link to the outside after its name was mapped (another process racing
// the game) leads nowhere: reads, writes, deletes and existence tests through it all fail.
TEST_F(SaveArea, AFolderSwappedForALinkAfterMappingLeadsNowhere) {
  MakeDir(save_ + "sub");
  WriteText(save_ + "sub/f.txt", "in");
  MakeDir(top_ + "/outside");
  WriteText(top_ + "/outside/f.txt", "out");
  const std::string mapped = LoadSave_SavePath("sub/f.txt");
  const std::string mappedNew = LoadSave_SavePath("sub/new.txt");
  ASSERT_EQ(mapped, save_ + "sub/f.txt");
  ASSERT_EQ(rename((save_ + "sub").c_str(), (save_ + "moved").c_str()), 0);
  ASSERT_EQ(symlink((top_ + "/outside").c_str(), (save_ + "sub").c_str()), 0);

  int32_t len = 0;
  EXPECT_EQ(LoadSave_ReadPath(mapped, &len), nullptr);
  EXPECT_FALSE(LoadSave_WritePath(mapped, "x", 1));
  EXPECT_FALSE(LoadSave_WritePath(mappedNew, "x", 1));
  EXPECT_LT(LoadSave_OpenPath(mapped, O_RDONLY), 0);
  // The folder operations of the file builtins (directory_create, directory_destroy,
  // directory_exists, file_rename) and the folder making of every write by name.
  EXPECT_FALSE(LoadSave_CreateDirectory(mappedNew));
  EXPECT_FALSE(File_CreateParentDirectory((mappedNew + "/deeper.txt").c_str()));
  EXPECT_FALSE(LoadSave_IsDirectory(save_ + "sub"));
  EXPECT_FALSE(LoadSave_DestroyDirectory(mapped));
  EXPECT_FALSE(LoadSave_RenamePath(mapped, save_ + "taken.txt"));
  EXPECT_FALSE(LoadSave_RenamePath(save_ + "moved/f.txt", mappedNew));
  EXPECT_EQ(ReadText(top_ + "/outside/f.txt"), "out");
  EXPECT_FALSE(Exists(top_ + "/outside/new.txt"));
  EXPECT_EQ(EntryCount(top_ + "/outside"), 1);
  EXPECT_EQ(ReadText(save_ + "moved/f.txt"), "in");
}

// The same operations where nothing is swapped: folders made, found, renamed and removed with what
// they hold, a link inside them removed without following it.
TEST_F(SaveArea, FolderOperationsWalkBelowTheRoot) {
  EXPECT_TRUE(LoadSave_CreateDirectory(save_ + "a/b/c"));
  EXPECT_TRUE(LoadSave_CreateDirectory(save_ + "a/b/c"));  // already there
  EXPECT_TRUE(LoadSave_IsDirectory(save_ + "a/b"));
  WriteText(save_ + "a/b/f.txt", "f");
  EXPECT_FALSE(LoadSave_IsDirectory(save_ + "a/b/f.txt"));
  EXPECT_FALSE(LoadSave_CreateDirectory(save_ + "a/b/f.txt"));
  EXPECT_TRUE(LoadSave_RenamePath(save_ + "a/b/f.txt", save_ + "a/g.txt"));
  EXPECT_EQ(ReadText(save_ + "a/g.txt"), "f");
  MakeDir(top_ + "/kept");
  WriteText(top_ + "/kept/k", "k");
  ASSERT_EQ(symlink((top_ + "/kept").c_str(), (save_ + "a/b/c/link").c_str()), 0);
  EXPECT_TRUE(LoadSave_DestroyDirectory(save_ + "a"));
  EXPECT_FALSE(Exists(save_ + "a"));
  EXPECT_EQ(ReadText(top_ + "/kept/k"), "k");
}

TEST_F(SaveArea, WholeFileWriteCreatesFoldersAndReplacesAtomically) {
  EXPECT_TRUE(LoadSave_WriteFile("deep\\er/f.bin", "abc", 3));
  EXPECT_EQ(ReadText(save_ + "deep/er/f.bin"), "abc");
  EXPECT_TRUE(LoadSave_WriteFile("deep/er/f.bin", "", 0));
  EXPECT_EQ(ReadText(save_ + "deep/er/f.bin"), "");
  int32_t len = -1;
  uint8_t* p = LoadSave_ReadFile("deep/er/f.bin", &len);
  ASSERT_NE(p, nullptr);  // an empty file reads as a 1-byte block of length 0
  EXPECT_EQ(len, 0);
  MEM_FREE(p);
  // A write that cannot replace the target (a folder is in the way) leaves no temporary file.
  MakeDir(save_ + "dir");
  WriteText(save_ + "dir/keep", "k");
  EXPECT_FALSE(LoadSave_WriteFile("dir", "x", 1));
  EXPECT_EQ(EntryCount(save_), 2);
}

TEST_F(SaveArea, ReadRuleTriesSaveAreaThenProgramDirectory) {
  WriteText(game_ + "both.txt", "game");
  WriteText(game_ + "only.txt", "game-only");
  WriteText(save_ + "both.txt", "save");
  int32_t len = 0;
  uint8_t* p = LoadSave_ReadSaveThenBundle("both.txt", &len);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), size_t(len)), "save");
  MEM_FREE(p);
  p = LoadSave_ReadSaveThenBundle("Only.txt", &len);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), size_t(len)), "game-only");
  MEM_FREE(p);
  EXPECT_EQ(LoadSave_ReadSaveThenBundle("none.txt", &len), nullptr);
  EXPECT_TRUE(LoadSave_BundleFileExists("ONLY.TXT"));
  EXPECT_FALSE(LoadSave_SaveFileExists("only.txt"));
}

// A file of the game's folder reached through a link that leads out of it is not read (a game packed
// with a link to the player's files gets nothing), and the console names it, once however often it
// is asked for.
TEST_F(SaveArea, ALinkOutOfTheGameFolderIsRefusedAndNamedOnce) {
  MakeDir(top_ + "/outside");
  WriteText(top_ + "/outside/audiogroup1.dat", "out");
  WriteText(top_ + "/outside/level.ini", "out");
  ASSERT_EQ(symlink((top_ + "/outside/audiogroup1.dat").c_str(), (game_ + "audiogroup1.dat").c_str()), 0);
  ASSERT_EQ(symlink((top_ + "/outside").c_str(), (game_ + "levels").c_str()), 0);
  ASSERT_EQ(symlink((top_ + "/nowhere").c_str(), (game_ + "gone.ini").c_str()), 0);
  char real[PATH_MAX];
  ASSERT_NE(realpath(top_.c_str(), real), nullptr);
  const std::string outside = std::string(real) + "/outside";
  struct Case {
    const char* name;
    std::string said;
  };
  const Case cases[] = {
      {"audiogroup1.dat", game_ +
                              "audiogroup1.dat : not read: a symbolic link on its way leads out of the game "
                              "file's folder to " +
                              outside + "/audiogroup1.dat"},
      {"levels/level.ini", game_ +
                               "levels/level.ini : not read: a symbolic link on its way leads out of the game "
                               "file's folder to " +
                               outside},
      {"gone.ini", game_ + "gone.ini : not read: a symbolic link on its way leads to nothing\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebugConsoleCapture console;
    for (int ask = 0; ask < 3; ++ask) {
      EXPECT_FALSE(LoadSave_BundleFileExists(c.name));
      EXPECT_EQ(ReadAll(c.name, true), "<null>");
      int32_t length = 0;
      EXPECT_EQ(LoadSave_ReadSaveThenBundle(c.name, &length), nullptr);
    }
    const std::string text = console.Text();
    const size_t at = text.find(c.said);
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(c.said, at + 1), std::string::npos) << "said more than once:\n" << text;
  }
}

// In the executable's own folder (where the program loads native libraries from) a link is followed
// wherever it leads, for files and for folders; writes still go to the save area.
TEST_F(SaveArea, LinksInTheExecutablesOwnFolderAreFollowed) {
  const std::string executable = GetExecutablePathM();
  const std::string folder = executable.substr(0, executable.rfind('/') + 1);
  const std::string suffix = std::to_string(getpid());
  const std::string file = "quorrin_linked_" + suffix + ".dat", dir = "quorrin_linked_" + suffix;
  MakeDir(top_ + "/outside");
  WriteText(top_ + "/outside/" + file, "out");
  struct Links {
    std::vector<std::string> made;
    ~Links() {
      for (const std::string& link : made) unlink(link.c_str());
    }
  } links;
  for (const std::string& name : {file, dir}) {
    const std::string target = top_ + "/outside" + (name == file ? "/" + file : "");
    ASSERT_EQ(symlink(target.c_str(), (folder + name).c_str()), 0) << folder + name;
    links.made.push_back(folder + name);
  }
  LoadSave_SetRoots(save_.c_str(), folder.c_str(), folder.c_str());
  DebugConsoleCapture console;
  for (const std::string& name : {file, dir + "/" + file}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(LoadSave_BundleFileExists(name.c_str()));
    EXPECT_EQ(ReadAll(name.c_str(), true), "out");
    int32_t length = 0;
    uint8_t* text = LoadSave_ReadSaveThenBundle(name.c_str(), &length);
    EXPECT_EQ(length, 3);
    MEM_FREE(text);
  }
  EXPECT_FALSE(console.Has("not read")) << console.Text();
  EXPECT_TRUE(LoadSave_WriteFile(file.c_str(), "new", 3));
  EXPECT_EQ(ReadText(save_ + file), "new");
  EXPECT_EQ(ReadText(top_ + "/outside/" + file), "out");
}

TEST_F(SaveArea, ReadingAFolderOrPipeFailsWithoutBlocking) {
  MakeDir(save_ + "folder");
  ASSERT_EQ(mkfifo((save_ + "pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((save_ + "hiscore.dat").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& c : {Case{"folder", "Is a directory"}, Case{"pipe", "Not a regular file"},
                        Case{"hiscore.dat", "Not a regular file"}}) {
    DebugConsoleCapture console;
    EXPECT_EQ(ReadAll(c.name), "<null>") << c.name;
    EXPECT_TRUE(console.Has("_ReadFile : " + save_ + c.name + " : " + c.reason + "\n")) << console.Text();
  }
}

TEST_F(SaveArea, WhitelistMatchesWholeComponents) {
  MakeDir(top_ + "/items");
  MakeDir(top_ + "/items2");
  WriteText(top_ + "/items/a.txt", "item");
  WriteText(top_ + "/items2/a.txt", "other");
  WriteText(top_ + "/one.txt", "one");
  Whitelist_Add((top_ + "/items/").c_str(), true);
  Whitelist_Add((top_ + "/one.txt").c_str(), false);
  EXPECT_TRUE(Whitelist_Check((top_ + "/items/a.txt").c_str()));
  EXPECT_TRUE(Whitelist_Check((top_ + "/items").c_str()));
  EXPECT_FALSE(Whitelist_Check((top_ + "/items2/a.txt").c_str()));
  EXPECT_FALSE(Whitelist_Check((top_ + "/items/../items2/a.txt").c_str()));
  EXPECT_TRUE(Whitelist_Check((top_ + "/one.txt").c_str()));
  EXPECT_FALSE(Whitelist_Check((top_ + "/one.txt/x").c_str()));
  EXPECT_FALSE(Whitelist_CoversPath((top_ + "/one.txt").c_str()));
  EXPECT_TRUE(Whitelist_CoversPath((top_ + "/items/a.txt").c_str()));
  EXPECT_EQ(ReadAll((top_ + "/items/a.txt").c_str()), "item");
  EXPECT_EQ(ReadAll((top_ + "/one.txt").c_str()), "one");
  EXPECT_EQ(ReadAll((top_ + "/items2/a.txt").c_str()), "<null>");
}

namespace {

// A process id that no process has any more: a child that ended and was reaped.
pid_t GoneProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A child process that waits until it is killed: running this test's program, or, with `program`,
// another one (once its exec has happened).
class Child {
 public:
  explicit Child(const char* program = nullptr) {
    char ours[256] = {};
    EXPECT_GT(readlink("/proc/self/exe", ours, sizeof ours - 1), 0);
    pid_ = fork();
    if (pid_ == 0) {
      if (program) execl(program, program, "600", static_cast<char*>(nullptr));
      for (;;) pause();
    }
    for (int tries = 0; program && tries < 500; ++tries) {
      char theirs[256] = {};
      const std::string proc = "/proc/" + std::to_string(pid_) + "/exe";
      if (readlink(proc.c_str(), theirs, sizeof theirs - 1) > 0 && std::strcmp(theirs, ours) != 0) break;
      usleep(10000);
    }
  }
  ~Child() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t Id() const { return pid_; }

 private:
  pid_t pid_;
};

std::string TempOf(const std::string& leaf, long pid, const std::string& number = "0") {
  return leaf + ".~" + std::to_string(pid) + "." + number;
}

}  // namespace

// The start-up's sweep: the temporary files of saves that did not finish go (one line each) when
// the process their name gives is gone or runs another program; files of a live game, names of any
// other form, links and whatever lies outside the save area stay.
TEST_F(SaveArea, TemporaryFilesThatNoRunningGameOwnsAreRemoved) {
  const long gone = GoneProcessId();
  Child game;
  Child other("/bin/sleep");
  MakeDir(save_ + "asyncsavegroup");
  MakeDir(save_ + "a/b/c");
  MakeDir(top_ + "/outside");
  WriteText(top_ + "/outside/theirs.txt", "theirs");
  WriteText(top_ + "/outside/" + TempOf("o.sav", gone), "o");
  ASSERT_EQ(symlink((top_ + "/outside").c_str(), (save_ + "linked").c_str()), 0);
  ASSERT_EQ(symlink((top_ + "/outside/theirs.txt").c_str(), (save_ + TempOf("l.sav", gone)).c_str()), 0);
  MakeDir(save_ + TempOf("folder", gone));
  LoadSaveWriter live;  // a save of this process in progress
  ASSERT_TRUE(live.Open(save_ + "a/live.sav"));

  const std::string removed[] = {
      "asyncsavegroup/" + TempOf("quorrinsave.sav", gone),
      "a/b/c/" + TempOf("deep.sav", gone, "7"),
      TempOf("reused.sav", other.Id()),
      TempOf("unissued.sav", getpid(), "4294967295"),
  };
  const std::string kept[] = {
      TempOf("running.sav", game.Id()),
      "x.~0" + std::to_string(gone) + ".0",
      TempOf("x", gone, "01"),
      TempOf("x", gone, "99999999999"),
      TempOf("", gone),
      TempOf("x", gone, ""),
      TempOf("x", gone) + ".bak",
      "x~" + std::to_string(gone) + ".0",
      "x.~-" + std::to_string(gone) + ".0",
  };
  for (const std::string& name : removed) WriteText(save_ + name, "partial");
  for (const std::string& name : kept) WriteText(save_ + name, "kept");
  WriteText(game_ + TempOf("g.sav", gone), "g");
  const int before = EntryCount(save_ + "a");

  DebugConsoleCapture console;
  EXPECT_EQ(LoadSave_RemoveLeftovers(), 4);
  for (const std::string& name : removed) {
    EXPECT_FALSE(Exists(save_ + name)) << name;
    EXPECT_TRUE(console.Has("Removed " + save_ + name + ": the temporary file of a save that did not finish\n"))
        << console.Text();
  }
  for (const std::string& name : kept) EXPECT_EQ(ReadText(save_ + name), "kept") << name;
  EXPECT_EQ(EntryCount(save_ + "a"), before);  // the live save's temporary file is still there
  EXPECT_TRUE(live.Write("new", 3) && live.Commit());
  EXPECT_EQ(ReadText(save_ + "a/live.sav"), "new");
  EXPECT_TRUE(Exists(save_ + TempOf("l.sav", gone)));
  EXPECT_TRUE(Exists(save_ + TempOf("folder", gone)));
  EXPECT_EQ(ReadText(top_ + "/outside/theirs.txt"), "theirs");
  EXPECT_EQ(ReadText(top_ + "/outside/" + TempOf("o.sav", gone)), "o");
  EXPECT_EQ(ReadText(game_ + TempOf("g.sav", gone)), "g");
}

// A save that cannot be written (the disk full, a folder that cannot hold it) or whose name is
// refused (a link out of the save area or to nothing) leaves what was there as it was; a failed
// write has one line naming the file and the cause, a refused name fails quietly, for loads too.
TEST_F(SaveArea, AFailedOrRefusedSaveKeepsWhatWasThere) {
  MakeDir(save_ + "slot");
  MakeDir(top_ + "/outside");
  WriteText(save_ + "slot/full.sav", "old save");
  WriteText(save_ + "blocked", "a file where a folder should be");
  WriteText(top_ + "/outside/theirs.sav", "theirs");
  ASSERT_EQ(symlink((top_ + "/outside/theirs.sav").c_str(), (save_ + "slot/link.sav").c_str()), 0);
  ASSERT_EQ(symlink((top_ + "/outside").c_str(), (save_ + "away").c_str()), 0);
  // A link inside the area to a file that is not there leads nowhere.
  ASSERT_EQ(symlink((save_ + "slot/none.sav").c_str(), (save_ + "slot/dangling.sav").c_str()), 0);
  const std::string bytes(64, 'n');
  struct Case {
    const char* name;
    const char* line;
    bool fullDisk;
  } cases[] = {
      {"slot/full.sav", "File too large\n", true}, {"blocked/f.sav", "Not a directory\n", false},
      {"slot/link.sav", nullptr, false},           {"away/theirs.sav", nullptr, false},
      {"slot/dangling.sav", nullptr, false},
  };
  for (const Case& c : cases) {
    DebugConsoleCapture console;
    // A full disk: writes beyond 16 bytes fail (EFBIG) while the limit holds.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit low = saved;
    low.rlim_cur = 16;
    if (c.fullDisk) ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    const bool written = LoadSave_WriteFile(c.name, bytes.data(), int64_t(bytes.size()));
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written) << c.name;
    EXPECT_EQ(console.Text(), c.line ? "_WriteFile : " + save_ + c.name + " : " + c.line : "") << c.name;
  }
  EXPECT_EQ(ReadText(save_ + "slot/full.sav"), "old save");
  EXPECT_EQ(EntryCount(save_ + "slot"), 3);  // no temporary file stays
  EXPECT_EQ(ReadText(top_ + "/outside/theirs.sav"), "theirs");
  EXPECT_EQ(EntryCount(top_ + "/outside"), 1);

  DebugConsoleCapture console;
  int32_t length = 0;
  EXPECT_EQ(LoadSave_ReadSaveThenBundle("slot/link.sav", &length), nullptr);
  EXPECT_EQ(LoadSave_ReadSaveThenBundle("slot/dangling.sav", &length), nullptr);
  EXPECT_EQ(console.Text(), "");
}

// A whole-file write is on the disk before its name is, and its name before the write answers: the
// new bytes are synced under the temporary name while the old file still stands, and the folder
// once the file holds the new bytes.
TEST_F(SaveArea, AWriteIsSyncedBeforeItsRenameAndItsFolderAfter) {
  MakeDir(save_ + "slot");
  const std::string file = save_ + "slot/f.sav";
  WriteText(file, "old save");
  g_syncs.clear();
  g_watched = &file;
  const bool written = LoadSave_WriteFile("slot/f.sav", "new save", 8);
  g_watched = nullptr;
  ASSERT_TRUE(written);
  ASSERT_EQ(g_syncs.size(), 2u);
  EXPECT_EQ(g_syncs[0].handle.rfind(file + ".~", 0), 0u) << g_syncs[0].handle;
  EXPECT_EQ(g_syncs[0].watched, "old save");
  EXPECT_EQ(g_syncs[1].handle, save_ + "slot");
  EXPECT_EQ(g_syncs[1].watched, "new save");
}

// A write past the file-size limit (ulimit -f) fails as any failed write does, once the save area is
// set up: the old file stays, no temporary file is left, and the process goes on (the limit's signal
// would end it).
TEST_F(SaveArea, AWritePastTheFileSizeLimitFailsAndTheProcessGoesOn) {
  WriteText(save_ + "limited.sav", "old save");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);  // as a process starts
    LoadSave_SetRoots(save_.c_str(), game_.c_str(), game_.c_str());
    rlimit low{16, 16};
    setrlimit(RLIMIT_FSIZE, &low);
    const std::string bytes(64, 'n');
    _exit(LoadSave_WriteFile("limited.sav", bytes.data(), int64_t(bytes.size())) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "the write answered success";
  EXPECT_EQ(ReadText(save_ + "limited.sav"), "old save");
  EXPECT_EQ(EntryCount(save_), 1);
}

// A file larger than its reader takes is not read: one line names it, and one of the save area is
// renamed to the first name of "<name>.unread", "<name>.unread2", ... that nothing takes (a file, a
// link out of the area, a link to nothing), which stay as they were. By the read rule of INI files the
// program folder's file then stands in for it; one of the program folder is only refused.
TEST_F(SaveArea, AFileLargerThanItsReaderTakesIsKeptAsideUnderTheFirstFreeName) {
  MakeDir(save_ + "slot");
  WriteText(top_ + "/outside", "theirs");
  WriteText(save_ + "slot/big.dat.unread", "earlier");
  ASSERT_EQ(symlink((top_ + "/outside").c_str(), (save_ + "slot/big.dat.unread2").c_str()), 0);
  ASSERT_EQ(symlink((save_ + "slot/none").c_str(), (save_ + "slot/big.dat.unread3").c_str()), 0);
  const std::string big(11, 'b');
  WriteText(save_ + "slot/big.dat", big);
  auto read = [](const char* name, bool saveOnly) {
    int32_t length = -1;
    uint8_t* bytes = LoadSave_ReadBounded(name, &length, 10, saveOnly);
    std::string text = bytes ? std::string(reinterpret_cast<char*>(bytes), size_t(length)) : "<null>";
    if (bytes) MEM_FREE(bytes);
    return text;
  };
  const std::string larger = " is larger than the 10 bytes it can hold (11 bytes): not read";
  {
    DebugConsoleCapture console;
    EXPECT_EQ(read("slot/big.dat", true), "<null>");
    EXPECT_EQ(console.Text(), "file \"slot/big.dat\"" + larger + "; it is kept as \"slot/big.dat.unread4\"\n");
  }
  EXPECT_EQ(ReadText(save_ + "slot/big.dat.unread4"), big);
  EXPECT_FALSE(Exists(save_ + "slot/big.dat"));
  EXPECT_EQ(ReadText(save_ + "slot/big.dat.unread"), "earlier");
  char target[PATH_MAX] = {};
  ASSERT_GT(readlink((save_ + "slot/big.dat.unread2").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), top_ + "/outside");
  EXPECT_EQ(ReadText(top_ + "/outside"), "theirs");
  EXPECT_FALSE(Exists(save_ + "slot/none"));
  WriteText(save_ + "slot/big.dat", std::string(10, 'b'));
  EXPECT_EQ(read("slot/big.dat", true), std::string(10, 'b'));  // as much as it can hold is read

  WriteText(save_ + "lang.ini", big);
  WriteText(game_ + "lang.ini", "shipped");
  WriteText(game_ + "only.ini", big);
  DebugConsoleCapture console;
  EXPECT_EQ(read("lang.ini", false), "shipped");
  EXPECT_EQ(read("only.ini", false), "<null>");
  EXPECT_EQ(console.Text(), "file \"lang.ini\"" + larger +
                                "; it is kept as \"lang.ini.unread\"\nfile \"only.ini\" of the program's folder" +
                                larger + "\n");
  EXPECT_EQ(ReadText(save_ + "lang.ini.unread"), big);
  EXPECT_EQ(ReadText(game_ + "only.ini"), big);
}
