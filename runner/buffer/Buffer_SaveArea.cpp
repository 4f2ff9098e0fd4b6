// Save-area and program-directory paths, the whitelist, and whole-file load and save.
#include "buffer/Buffer_SaveArea.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "platform/Platform_Console.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_FileSystem.h"
#include "platform/Platform_Locations.h"
#include "platform/Platform_Mutex.h"

namespace {

struct Roots {
  std::string save;  // normalised, no trailing "/"; empty when unset
  std::string game;
  std::string working;
  std::string saveSlash, gameSlash, workingSlash;  // with the trailing "/"
  // The game-file directory is the executable's own folder: a link there is followed wherever it
  // leads (see SetRoots).
  bool gameIsExecutableFolder = false;
};

Roots& TheRoots() {
  static Roots r;
  return r;
}

struct WhitelistEntry {
  std::string path;  // normalised, no trailing "/"
  bool folder;
};

std::vector<WhitelistEntry>& TheWhitelist() {
  static std::vector<WhitelistEntry> list;
  return list;
}

// Splits a path into its components, resolving "." and "..". For an absolute path ".." stops at
// "/"; for a relative one a ".." that would leave the top makes the result false.
bool SplitComponents(std::string_view p, bool absolute, std::vector<std::string_view>& out) {
  out.clear();
  size_t i = 0;
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string_view::npos) j = p.size();
    std::string_view c = p.substr(i, j - i);
    if (c.empty() || c == ".") {
      // nothing
    } else if (c == "..") {
      if (out.empty()) {
        if (!absolute) return false;
      } else {
        out.pop_back();
      }
    } else {
      out.push_back(c);
    }
    i = j + 1;
  }
  return true;
}

std::string Join(const std::vector<std::string_view>& comps, size_t from) {
  std::string s;
  for (size_t k = from; k < comps.size(); ++k) {
    s += '/';
    s.append(comps[k]);
  }
  return s;
}

// Lexically normalised absolute path without a trailing "/" ("" for "/" or a relative path).
std::string NormaliseRoot(const char* dir) {
  if (!dir || dir[0] != '/') return "";
  std::vector<std::string_view> comps;
  SplitComponents(dir, true, comps);
  return Join(comps, 0);
}

// True when `path` is `root` or lies below it, compared by whole components. Both are normalised
// absolute paths without a trailing "/".
bool IsInside(const std::string& path, const std::string& root) {
  if (root.empty()) return false;
  if (path.size() < root.size() || path.compare(0, root.size(), root) != 0) return false;
  return path.size() == root.size() || path[root.size()] == '/';
}

// True when every existing part of `path` (a path below `base`) really lies inside `base`
// after symbolic links are followed. A dangling link on the way is refused. `*reached` gets the
// real path of the longest existing part ("" for a dangling link).
bool StaysInsideAfterLinks(const std::string& base, const std::string& path, std::string* reached = nullptr) {
  char realBase[PATH_MAX];
  if (!realpath(base.c_str(), realBase)) return true;  // nothing below a missing root exists
  std::string rb = realBase;
  std::string prefix = path;
  while (prefix.size() > base.size()) {
    struct stat st;
    if (lstat(prefix.c_str(), &st) == 0) {
      char real[PATH_MAX];
      if (!realpath(prefix.c_str(), real)) return false;
      if (reached) *reached = real;
      return rb == "/" || IsInside(real, rb);
    }
    size_t cut = prefix.rfind('/');
    if (cut == std::string::npos || cut < base.size()) break;
    prefix.resize(cut);
  }
  return true;
}

// Lower-cases ASCII capitals and turns spaces into "_" from `from` on.
void PackagedForm(std::string& s, size_t from) {
  for (size_t k = from; k < s.size(); ++k) {
    char& c = s[k];
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
    else if (c == ' ')
      c = '_';
  }
}

void SetRoot(std::string& root, std::string& slash, const char* dir) {
  root = NormaliseRoot(dir);
  slash = root.empty() ? std::string() : root + "/";
}

std::atomic<unsigned> g_tempCounter{0};

// The most names a file set aside tries (".unread" to ".unread999").
constexpr int32_t kKeepAsideNames = 1000;

// The name of the writer's temporary file beside `leaf`: "<leaf>.~<process id>.<number>".
std::string TempName(const std::string& leaf, unsigned number) {
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".~%d.%u", int(getpid()), number);
  return leaf + suffix;
}

// The root or whitelisted folder that holds a mapped path ("" when none does). A path in the
// executable's own folder is opened as a path outside every root is: by name, links followed.
std::string ContainingBase(const std::string& path) {
  const Roots& r = TheRoots();
  if (IsInside(path, r.save) && path != r.save) return r.save;
  if (r.gameIsExecutableFolder && IsInside(path, r.game)) return "";
  for (const std::string* root : {&r.game, &r.working})
    if (IsInside(path, *root) && path != *root) return *root;
  for (const WhitelistEntry& e : TheWhitelist())
    if (e.folder && IsInside(path, e.path) && path != e.path) return e.path;
  return "";
}

// A walk below a folder handle: the handles of the folders walked so far, the base's first.
class BelowWalk {
 public:
  ~BelowWalk() {
    for (int fd : m_fds) close(fd);
  }
  bool Start(const std::string& base) {
    const int fd = open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    m_fds.push_back(fd);
    m_base = base;
    char real[PATH_MAX];
    m_realBase = realpath(base.c_str(), real) ? std::string(real) : base;
    return true;
  }
  int Top() const { return m_fds.back(); }
  void Push(int fd) { m_fds.push_back(fd); }
  bool Up() {
    if (m_fds.size() < 2) return false;  // ".." never leaves the base
    close(m_fds.back());
    m_fds.pop_back();
    return true;
  }
  void BackToBase() {
    while (m_fds.size() > 1) Up();
  }
  // The part of an absolute link target below the base (through its real path too); false when
  // the target lies elsewhere.
  bool Below(const std::string& target, std::string& rest) const {
    std::vector<std::string_view> comps;
    SplitComponents(target, true, comps);
    const std::string t = Join(comps, 0);
    for (const std::string* b : {&m_base, &m_realBase}) {
      if (b->empty() || !IsInside(t, *b)) continue;
      rest = t.substr(b->size());
      return true;
    }
    return false;
  }

 private:
  std::vector<int> m_fds;
  std::string m_base, m_realBase;
};

constexpr int kMaxLinks = 40;

// Walks `path`, a mapped path below `base`, from a handle of `base`, one component at a time and
// never following a link by name: a link met on the way is read and its target walked instead,
// which must stay below `base` (".." stops at it, an absolute target must lie inside it). So a
// folder swapped for a link while the walk runs cannot lead outside. Returns a handle of the
// folder that holds the last component (its name in *leaf), or -1; `makeFolders` creates missing
// folders on the way. When `follow` is set a link in the last place is followed too.
int WalkToParent(const std::string& base, const std::string& path, bool makeFolders, bool follow, std::string* leaf) {
  if (!IsInside(path, base) || path == base) return -1;
  BelowWalk walk;
  if (!walk.Start(base)) return -1;
  std::vector<std::string> comps;
  auto queue = [&comps](std::string_view text, size_t keepFrom) {
    std::vector<std::string> next;
    size_t i = 0;
    while (i <= text.size()) {
      size_t j = text.find('/', i);
      if (j == std::string_view::npos) j = text.size();
      const std::string_view c = text.substr(i, j - i);
      if (!c.empty() && c != ".") next.emplace_back(c);
      i = j + 1;
    }
    next.insert(next.end(), comps.begin() + std::ptrdiff_t(keepFrom), comps.end());
    comps = std::move(next);
  };
  queue(std::string_view(path).substr(base.size()), 0);
  int links = 0;
  size_t k = 0;
  while (k < comps.size()) {
    const std::string c = comps[k++];
    if (c == "..") {
      if (!walk.Up()) return -1;
      continue;
    }
    const bool last = k == comps.size();
    int fd = openat(walk.Top(), c.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && !last && makeFolders) {
      if (mkdirat(walk.Top(), c.c_str(), 0777) != 0 && errno != EEXIST) return -1;
      fd = openat(walk.Top(), c.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    }
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) != 0) {
      close(fd);
      return -1;
    }
    if (fd >= 0 && S_ISLNK(st.st_mode) && (!last || follow)) {
      char target[PATH_MAX];
      const ssize_t n = readlinkat(fd, "", target, sizeof target - 1);
      close(fd);
      if (n <= 0 || ++links > kMaxLinks) return -1;
      target[n] = '\0';
      if (target[0] == '/') {
        std::string rest;
        if (!walk.Below(target, rest)) return -1;
        walk.BackToBase();
        queue(rest, k);
      } else {
        queue(target, k);
      }
      k = 0;
      if (comps.empty()) return -1;  // a link to the base itself
      continue;
    }
    if (last) {
      if (fd >= 0) close(fd);
      *leaf = c;
      return dup(walk.Top());
    }
    if (fd < 0) return -1;
    if (!S_ISDIR(st.st_mode)) {
      close(fd);
      errno = ENOTDIR;
      return -1;
    }
    walk.Push(fd);
  }
  return -1;
}

// Opens a mapped path through WalkToParent when a root or whitelisted folder holds it (a link in
// the last place is followed within the base, never by name); other paths open as they are.
int OpenMapped(const std::string& path, int flags, mode_t mode = 0) {
  const std::string base = ContainingBase(path);
  if (base.empty()) return open(path.c_str(), flags | O_CLOEXEC, mode);
  std::string leaf;
  const int dir = WalkToParent(base, path, false, true, &leaf);
  if (dir < 0) return -1;
  const int fd = openat(dir, leaf.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  const int err = errno;
  close(dir);
  errno = err;
  return fd;
}

// Whether a path lies where only a whitelist entry admits it (no root holds it). The whitelist
// makes paths readable, never writable: what changes files refuses such a path.
bool OnlyWhitelisted(const std::string& path) {
  const Roots& r = TheRoots();
  for (const std::string* root : {&r.save, &r.game, &r.working}) {
    if (IsInside(path, *root)) return false;
  }
  return Whitelist_Check(path.c_str());
}

// The handle of the folder holding a mapped path's last component (its name in *leaf), walked from
// its root (`makeFolders` creates missing folders on the way); for a path outside every root, opened
// by name. -1 when it cannot be reached, and (EACCES) for a path only the whitelist admits: every
// caller changes what the path names.
int ParentOf(const std::string& path, bool makeFolders, std::string* leaf) {
  if (path.empty()) return -1;
  if (OnlyWhitelisted(path)) {
    errno = EACCES;
    return -1;
  }
  const std::string base = ContainingBase(path);
  if (!base.empty()) return WalkToParent(base, path, makeFolders, false, leaf);
  const size_t cut = path.rfind('/');
  if (cut == std::string::npos || cut + 1 == path.size()) return -1;
  std::string parent = cut == 0 ? "/" : path.substr(0, cut);
  if (makeFolders && cut > 0 && !Directory_Create(parent.data())) return -1;
  *leaf = path.substr(cut + 1);
  return open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  const int fd = OpenMapped(path, O_PATH);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

}  // namespace

int LoadSave_OpenPath(const std::string& path, int flags) { return path.empty() ? -1 : OpenMapped(path, flags); }

namespace {

// Whether a folder is the one that holds the running executable (compared by real paths).
bool IsExecutableFolder(const std::string& folder) {
  const std::string executable = GetExecutablePathM();
  const size_t cut = executable.rfind('/');
  if (folder.empty() || cut == std::string::npos) return false;
  char realFolder[PATH_MAX], realExecutableFolder[PATH_MAX];
  return realpath(folder.c_str(), realFolder) &&
         realpath(cut == 0 ? "/" : executable.substr(0, cut).c_str(), realExecutableFolder) &&
         std::strcmp(realFolder, realExecutableFolder) == 0;
}

}  // namespace

void LoadSave_SetRoots(const char* saveDir, const char* gameFileDir, const char* workingDir) {
  // From here on the process writes files: a write past the file-size limit (ulimit -f) fails with
  // EFBIG and takes the path of every failed write (the old file stays, the failure is said)
  // instead of ending the process halfway through it.
  signal(SIGXFSZ, SIG_IGN);
  Roots& r = TheRoots();
  SetRoot(r.save, r.saveSlash, saveDir);
  SetRoot(r.game, r.gameSlash, gameFileDir);
  SetRoot(r.working, r.workingSlash, workingDir);
  // Links in the game-file directory that lead out of it are refused, so that a game's files
  // cannot bring the player's other files within its reach (a game packed with a link to the
  // home folder). The executable's own folder is trusted already: the program loads native
  // libraries from it. A link there, made by whoever installed the program, is followed.
  r.gameIsExecutableFolder = IsExecutableFolder(r.game);
}

void LoadSave_InitRoots() {
  const char* game = GetGameFileDirectoryM();
  LoadSave_SetRoots(GetSaveDirectoryM(), game, game);
}

void LoadSave_SetWorkingDirectory(const char* workingDir) {
  Roots& r = TheRoots();
  SetRoot(r.working, r.workingSlash, workingDir);
}

const std::string& LoadSave_SaveDirectory() { return TheRoots().saveSlash; }
const std::string& LoadSave_GameFileDirectory() { return TheRoots().gameSlash; }

namespace {

// A file of the game's folder that is refused because a link leads out of the folder is named on
// the console the first time (existence tests ask for the same file again and again).
// `reached` is where the link leads ("" when nowhere).
void SayLinkRefusedOnce(const std::string& path, const std::string& reached) {
  static Mutex lock("LinkRefusedMutex");
  static std::set<std::string> said;
  {
    MutexLock guard(lock);
    if (!said.insert(path).second) return;
  }
  if (reached.empty())
    DebugConsole->Output("%s : not read: a symbolic link on its way leads to nothing\n", path.c_str());
  else
    DebugConsole->Output(
        "%s : not read: a symbolic link on its way leads out of the game file's folder to %s (such "
        "links are followed only in the executable's own folder)\n",
        path.c_str(), reached.c_str());
}

// The folder that relative names are resolved against: the working directory, or the game-file
// directory while none is recorded.
const std::string& WorkingFolder(const Roots& r) { return r.working.empty() ? r.game : r.working; }

// A name as an absolute path: backslashes become "/", a relative name is appended to `dir`, and
// "." and ".." components and repeated separators are resolved (".." stops at "/"). "" for a name
// that is too long or holds a zero byte, and for a relative name without a `dir`.
std::string Standardise(std::string_view name, std::string_view dir) {
  if (name.size() > kLoadSaveMaxPath || name.find('\0') != std::string_view::npos) return std::string();
  std::string s(name);
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  if (s.empty() || s[0] != '/') {
    if (dir.empty()) return std::string();
    s.insert(0, std::string(dir) + "/");
  }
  std::vector<std::string_view> comps;
  SplitComponents(s, true, comps);
  return Join(comps, 0);
}

// The mapped path `path`, which lies in the folder `base` (a whitelisted file: `path` itself), once
// it is known to be usable: not a root folder itself, not longer than a name may be, and with no
// symbolic link on its way that leads out of `base` (outside the executable's own folder, where
// links are followed). The part from `packFrom` on takes the packaged form of the program
// directory's names. "" when refused.
std::string Admit(const std::string& base, std::string path, bool baseIsFile, size_t packFrom = std::string::npos) {
  const Roots& r = TheRoots();
  if (base.empty() || (path == base && !baseIsFile) || path.size() > kLoadSaveMaxPath) return std::string();
  if (packFrom != std::string::npos) PackagedForm(path, packFrom);
  const bool linksFollowed = base == r.game && r.gameIsExecutableFolder;
  std::string reached;
  if (base != path && !linksFollowed && !StaysInsideAfterLinks(base, path, &reached)) {
    if (base == r.game && base != r.save) SayLinkRefusedOnce(path, reached);
    return std::string();
  }
  return path;
}

// A standardised path admitted by a whitelist entry ("" when none admits it).
std::string WhitelistedPath(const std::string& p) {
  for (const WhitelistEntry& e : TheWhitelist()) {
    if (e.folder ? IsInside(p, e.path) : p == e.path) return Admit(e.folder ? e.path : p, p, !e.folder);
  }
  return std::string();
}

std::string SaveAreaPath(std::string_view name) {
  const Roots& r = TheRoots();
  const std::string& working = WorkingFolder(r);
  const std::string p = Standardise(name, working);
  if (p.empty()) return std::string();
  // A path in the working directory (the game's own folder) is rebased onto the save area, so
  // writes never reach the program's files. A save area inside the working directory (a game kept
  // in the home folder) keeps its own paths: a mapped path, mapped again, stays where it is.
  const bool inSaveArea = IsInside(p, r.save);
  if (IsInside(p, working) && !(inSaveArea && IsInside(r.save, working)))
    return Admit(r.save, r.save + p.substr(working.size()), false);
  if (inSaveArea) return Admit(r.save, p, false);
  return WhitelistedPath(p);
}

std::string ProgramFolderPath(std::string_view name) {
  const Roots& r = TheRoots();
  const std::string& working = WorkingFolder(r);
  const std::string p = Standardise(name, working);
  if (p.empty() || r.game.empty()) return std::string();
  // Only the part below the program directory takes the packaged form: its own path keeps its
  // capitals, as a case-sensitive file system needs.
  const size_t pack = r.game.size();
  const std::string current = NormaliseRoot(Platform_CurrentDirectory().c_str());  // "" for "/"
  if (IsInside(p, current)) {
    // Below the current directory: a path in the program directory is itself (and nothing else
    // below the current directory is reached); with a program directory elsewhere, the current
    // directory stands for it.
    if (IsInside(p, r.game)) return Admit(r.game, p, false, pack);
    if (IsInside(r.game, current)) return std::string();
    return Admit(r.game, r.game + p.substr(current.size()), false, pack);
  }
  if (IsInside(p, working)) return Admit(r.game, r.game + p.substr(working.size()), false, pack);
  return std::string();
}

// The path a name gives as it is (absolute, or relative to the process's current directory) when
// it lies in the save area, the program's folders or a whitelist entry; "" otherwise.
std::string UnchangedPath(const char* name) {
  const Roots& r = TheRoots();
  const std::string p = Standardise(name, Platform_CurrentDirectory());
  if (p.empty()) return std::string();
  if (IsInside(p, r.save)) return Admit(r.save, p, false);
  for (const std::string* root : {&r.game, &r.working}) {
    if (IsInside(p, *root)) return Admit(*root, p, false);
  }
  return WhitelistedPath(p);
}

// Whether a mapped path names a regular file.
bool IsFile(const std::string& path) {
  const int fd = path.empty() ? -1 : OpenMapped(path, O_PATH);
  struct stat st;
  const bool file = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (fd >= 0) close(fd);
  return file;
}

}  // namespace

std::string LoadSave_Resolve(std::string_view name, LoadSaveRoot root) {
  return root == LoadSaveRoot::Save ? SaveAreaPath(name) : ProgramFolderPath(name);
}

std::string LoadSave_SavePath(const char* name) {
  return name ? LoadSave_Resolve(name, LoadSaveRoot::Save) : std::string();
}

std::string LoadSave_BundlePath(const char* name) {
  return name ? LoadSave_Resolve(name, LoadSaveRoot::Bundle) : std::string();
}

namespace {

// LoadSave_ReadPath; a file larger than `bound` (when it is not negative) is not read and gives its
// size in *tooLarge, with no console line (the caller says it).
uint8_t* ReadPathWithin(const std::string& path, int32_t* length, int64_t most, int64_t bound, int64_t* tooLarge) {
  if (length) *length = 0;
  if (path.empty()) return nullptr;
  // (Opened without waiting: a FIFO in the file's place must not hold the game up.)
  int fd = OpenMapped(path, O_RDONLY | O_NONBLOCK);
  struct stat st;
  const char* reason = nullptr;
  if (fd >= 0 && fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
  } else if (fd >= 0 && !S_ISREG(st.st_mode)) {
    // Only a regular file's bytes are read: a folder, a FIFO, a socket or a device is refused.
    reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
  } else if (fd < 0) {
    reason = std::strerror(errno);
  }
  if (reason) {
    if (fd >= 0) close(fd);
    DebugConsole->Output("_ReadFile : %s : %s\n", path.c_str(), reason);
    DebugConsole->Output("filename is %s\n", path.c_str());
    return nullptr;
  }
  if (bound >= 0 && st.st_size > bound) {
    close(fd);
    if (tooLarge) *tooLarge = st.st_size;
    return nullptr;
  }
  const int64_t size = most >= 0 && most < st.st_size ? most : st.st_size;
  if (size > IBuffer::kMaxSize) {
    DebugConsole->Output("_ReadFile : %s : file too large\n", path.c_str());
    close(fd);
    return nullptr;
  }
  uint8_t* block = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(size > 0 ? size : 1), false));
  if (!block) {
    DebugConsole->Output("_ReadFile : %s : %lld bytes: not enough memory\n", path.c_str(),
                         static_cast<long long>(size));
    close(fd);
    return nullptr;
  }
  int64_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, block + got, size_t(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
    if (got < size) DebugConsole->Output("read underflow detected\n");
  }
  close(fd);
  if (length) *length = int32_t(got);
  return block;
}

}  // namespace

uint8_t* LoadSave_ReadPath(const std::string& path, int32_t* length, int64_t most) {
  return ReadPathWithin(path, length, most, -1, nullptr);
}

LoadSaveWriter::~LoadSaveWriter() { Abandon(); }

bool LoadSaveWriter::Open(const std::string& path) {
  Abandon();
  if (path.empty()) return false;
  path_ = path;
  // The folder that will hold the file, reached (and made) below its root through handles; a path
  // outside every root is written by name.
  dir_ = ParentOf(path, true, &leaf_);
  if (dir_ < 0) return Fail(errno ? errno : ENOENT);
  // A name taken already (left by an earlier process that had this process's id) is passed over.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = TempName(leaf_, g_tempCounter.fetch_add(1));
    fd_ = openat(dir_, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    return Fail(errno);
  }
  written_ = 0;
  return true;
}

bool LoadSaveWriter::Write(const void* data, int64_t length) {
  if (fd_ < 0 || length < 0 || (length > 0 && !data)) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  for (int64_t done = 0; done < length;) {
    const ssize_t n = write(fd_, p + done, size_t(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : EIO);
    done += n;
    written_ += n;
  }
  return true;
}

bool LoadSaveWriter::Commit() {
  if (fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;
  // The bytes are on the disk before the new name is, and the name before the commit answers: a
  // power loss leaves the old file or the new one whole, never a short one in their place.
  if (fsync(fd) != 0) {
    const int error = errno;
    close(fd);
    return Fail(error);
  }
  if (close(fd) != 0) return Fail(errno);
  if (renameat(dir_, temp_.c_str(), dir_, leaf_.c_str()) != 0) return Fail(errno);
  temp_.clear();
  // The folder's entry: a folder that cannot be synced (a file system without it) keeps the rename
  // as the system does.
  const int folder = openat(dir_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  Abandon();
  return true;
}

bool LoadSaveWriter::SetPermissions(uint32_t mode) { return fd_ >= 0 && fchmod(fd_, mode_t(mode & 0777)) == 0; }

void LoadSaveWriter::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (dir_ >= 0 && !temp_.empty()) unlinkat(dir_, temp_.c_str(), 0);
  temp_.clear();
  if (dir_ >= 0) close(dir_);
  dir_ = -1;
}

bool LoadSaveWriter::Fail(int error) {
  if (report_) DebugConsole->Output("_WriteFile : %s : %s\n", path_.c_str(), std::strerror(error ? error : EIO));
  Abandon();
  return false;
}

bool LoadSave_WritePath(const std::string& path, const void* data, int64_t length) {
  if (path.empty() || length < 0 || (length > 0 && !data)) return false;
  LoadSaveWriter writer;
  return writer.Open(path) && writer.Write(data, length) && writer.Commit();
}

uint8_t* LoadSave_ReadFile(const char* name, int32_t* length) {
  if (length) *length = 0;
  return LoadSave_ReadPath(LoadSave_SavePath(name), length);
}

uint8_t* LoadSave_ReadBundleFile(const char* name, int32_t* length) {
  if (length) *length = 0;
  if (!name) return nullptr;
  const std::string unchanged = UnchangedPath(name);
  return LoadSave_ReadPath(IsFile(unchanged) ? unchanged : LoadSave_BundlePath(name), length);
}

std::string LoadSave_ExistingPath(const char* name) {
  if (LoadSave_SaveFileExists(name)) return LoadSave_SavePath(name);
  if (LoadSave_BundleFileExists(name)) return LoadSave_BundlePath(name);
  return std::string();
}

uint8_t* LoadSave_ReadSaveThenBundle(const char* name, int32_t* length, int64_t most) {
  if (length) *length = 0;
  if (!name) return nullptr;
  std::string path = LoadSave_SavePath(name);
  if (!PathExists(path)) path = LoadSave_BundleFileExists(name) ? LoadSave_BundlePath(name) : std::string();
  return path.empty() ? nullptr : LoadSave_ReadPath(path, length, most);
}

std::string LoadSave_KeepAside(const char* name) {
  std::string leaf;
  const int dir = name ? ParentOf(LoadSave_SavePath(name), false, &leaf) : -1;
  if (dir < 0) return std::string();
  std::string kept;
  for (int32_t k = 1; k < kKeepAsideNames && kept.empty(); ++k) {
    const std::string suffix = ".unread" + (k > 1 ? std::to_string(k) : std::string());
    const std::string to = leaf + suffix;
    // Nothing is replaced: a name that any entry takes (a file, a folder, a link that leads anywhere
    // or nowhere) is passed over.
    int renamed = renameat2(dir, leaf.c_str(), dir, to.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
      struct stat st;
      // A file system that cannot rename without replacing: the name is looked at first.
      if (fstatat(dir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
      renamed = errno == ENOENT ? renameat(dir, leaf.c_str(), dir, to.c_str()) : -1;
    }
    if (renamed == 0)
      kept = std::string(name) + suffix;
    else if (errno != EEXIST)
      break;
  }
  close(dir);
  return kept;
}

uint8_t* LoadSave_ReadBounded(const char* name, int32_t* length, int64_t most, bool saveOnly) {
  if (length) *length = 0;
  if (!name) return nullptr;
  const std::string saved = LoadSave_SavePath(name);
  const bool inSaveArea = saveOnly || PathExists(saved);
  for (const bool save : {true, false}) {
    if (save && !inSaveArea) continue;
    if (!save && (saveOnly || !LoadSave_BundleFileExists(name))) break;
    int64_t size = -1;
    uint8_t* bytes = ReadPathWithin(save ? saved : LoadSave_BundlePath(name), length, -1, most, &size);
    if (bytes || size < 0) return bytes;
    // Larger than such a file can be: not read. One of the save area is kept out of the way of the
    // next write, and the program's folder then stands in for it as for a file that is not there.
    std::string line = std::string("file \"") + name + "\"" + (save ? "" : " of the program's folder") +
                       " is larger than the " + std::to_string(most) + " bytes it can hold (" + std::to_string(size) +
                       " bytes): not read";
    if (save) {
      const std::string kept = LoadSave_KeepAside(name);
      if (!kept.empty()) line += "; it is kept as \"" + kept + "\"";
    }
    DebugConsole->Output("%s\n", line.c_str());
  }
  return nullptr;
}

bool LoadSave_WriteFile(const char* name, const void* data, int64_t length) {
  const std::string path = LoadSave_SavePath(name);
  return !path.empty() && LoadSave_WritePath(path, data, length);
}

bool LoadSave_Writable(const std::string& path) { return !path.empty() && !OnlyWhitelisted(path); }

bool LoadSave_SaveFileExists(const char* name) { return PathExists(LoadSave_SavePath(name)); }

bool LoadSave_BundleFileExists(const char* name) { return PathExists(LoadSave_BundlePath(name)); }

bool File_Exists(const char* name) { return LoadSave_SaveFileExists(name) || LoadSave_BundleFileExists(name); }

bool LoadSave_DeleteFile(const char* name) {
  const std::string path = LoadSave_SavePath(name);
  const std::string base = ContainingBase(path);
  std::string leaf;
  const bool refused = path.empty() || base.empty() || OnlyWhitelisted(path);
  const int dir = refused ? -1 : WalkToParent(base, path, false, false, &leaf);
  if (dir < 0) return false;
  const bool removed = unlinkat(dir, leaf.c_str(), 0) == 0;
  close(dir);
  return removed;
}

bool LoadSave_StaysInside(const std::string& base, const std::string& path) {
  return StaysInsideAfterLinks(base, path);
}

bool File_CreateParentDirectory(const char* path) {
  if (!path) return false;
  std::string p = path;
  size_t cut = p.rfind('\\');
  if (cut == std::string::npos) cut = p.rfind('/');
  if (cut == std::string::npos || cut == 0) return false;
  p.resize(cut);
  return LoadSave_CreateDirectory(p);
}

namespace {

// Removes the entry `name` of the folder `dir` with everything below it, never following a link.
bool RemoveBelow(int dir, const char* name) {
  const int fd = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return (errno == ENOTDIR || errno == ELOOP) && unlinkat(dir, name, 0) == 0;
  DIR* folder = fdopendir(fd);
  if (!folder) {
    close(fd);
    return false;
  }
  bool ok = true;
  while (dirent* e = readdir(folder)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    ok = RemoveBelow(dirfd(folder), e->d_name) && ok;
  }
  closedir(folder);
  return unlinkat(dir, name, AT_REMOVEDIR) == 0 && ok;
}

// Closes a folder handle keeping errno.
void CloseKeepingError(int fd) {
  const int err = errno;
  close(fd);
  errno = err;
}

}  // namespace

bool LoadSave_CreateDirectory(const std::string& path) {
  std::string leaf;
  const int dir = ParentOf(path, true, &leaf);
  if (dir < 0) return false;
  const bool made = mkdirat(dir, leaf.c_str(), 0775) == 0 || errno == EEXIST;
  CloseKeepingError(dir);
  return made && LoadSave_IsDirectory(path);
}

bool LoadSave_DestroyDirectory(const std::string& path) {
  std::string leaf;
  const int dir = ParentOf(path, false, &leaf);
  if (dir < 0) return false;
  const bool removed = RemoveBelow(dir, leaf.c_str());
  CloseKeepingError(dir);
  return removed;
}

bool LoadSave_IsDirectory(const std::string& path) {
  const int fd = path.empty() ? -1 : OpenMapped(path, O_PATH | O_DIRECTORY);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

bool LoadSave_RenamePath(const std::string& from, const std::string& to) {
  std::string fromLeaf, toLeaf;
  const int fromDir = ParentOf(from, false, &fromLeaf);
  if (fromDir < 0) return false;
  const int toDir = ParentOf(to, false, &toLeaf);
  const bool renamed = toDir >= 0 && renameat(fromDir, fromLeaf.c_str(), toDir, toLeaf.c_str()) == 0;
  if (toDir >= 0) CloseKeepingError(toDir);
  CloseKeepingError(fromDir);
  return renamed;
}

namespace {

// Reads the decimal number at the end of text[0, *end) into *value (moving *end to its first
// digit): at most 10 digits, without a leading zero unless it is "0", and at most `max`.
bool TrailingNumber(const char* text, size_t* end, unsigned long long max, unsigned long long* value) {
  size_t from = *end;
  while (from > 0 && text[from - 1] >= '0' && text[from - 1] <= '9') --from;
  const size_t digits = *end - from;
  if (digits == 0 || digits > 10 || (digits > 1 && text[from] == '0')) return false;
  unsigned long long v = 0;
  for (size_t k = from; k < *end; ++k) v = v * 10 + unsigned(text[k] - '0');
  if (v > max) return false;
  *value = v;
  *end = from;
  return true;
}

// Whether `name` is exactly a name the writer gives its temporary files ("<leaf>.~<process
// id>.<number>", as TempName prints them, with a leaf of at least one byte).
bool IsTempName(const char* name, long* pid, unsigned* number) {
  size_t end = std::strlen(name);
  unsigned long long n = 0, p = 0;
  if (!TrailingNumber(name, &end, UINT_MAX, &n) || end < 1 || name[end - 1] != '.') return false;
  --end;
  if (!TrailingNumber(name, &end, INT_MAX, &p) || p == 0 || end < 3 || name[end - 1] != '~' || name[end - 2] != '.')
    return false;
  *pid = long(p);
  *number = unsigned(n);
  return true;
}

// The executable of a process: its file (stat of /proc/<pid>/exe) and the last part of its path
// (" (deleted)" taken off for one replaced since it started). False when that cannot be told.
bool ProcessExecutable(const char* proc, struct stat* file, std::string* leaf) {
  char target[PATH_MAX];
  const ssize_t n = readlink(proc, target, sizeof target - 1);
  if (n <= 0 || stat(proc, file) != 0) return false;
  std::string path(target, size_t(n));
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  *leaf = path.substr(path.rfind('/') + 1);
  return true;
}

// Whether a running game may still own a temporary file of the process `pid`. This process owns
// the numbers its writer has handed out; another process owns its files while it lives and runs
// this program (the same executable file, or one of the same name: another build or a version
// replaced since it started). A process that is gone (ESRCH) owns nothing, nor does one that runs
// another program (an id taken again by the system). Whatever cannot be told counts as owned.
bool OwnedByARunningGame(long pid, unsigned number) {
  if (pid == long(getpid())) return number < g_tempCounter.load();
  if (kill(pid_t(pid), 0) != 0) return errno != ESRCH;
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/%ld/exe", pid);
  struct stat theirs, ours;
  std::string theirLeaf, ourLeaf;
  if (!ProcessExecutable(proc, &theirs, &theirLeaf) || !ProcessExecutable("/proc/self/exe", &ours, &ourLeaf))
    return true;
  return (theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino) || theirLeaf == ourLeaf;
}

// The folders below the save area that are searched for leftovers, counted from it.
constexpr int kLeftoverDepth = 32;

// Removes the leftover temporary files in the folder `dir` (shown as `shown`) and in the folders
// below it, never following a link. Takes over `dir`.
int RemoveLeftoversIn(int dir, const std::string& shown, int depth) {
  DIR* folder = fdopendir(dir);
  if (!folder) {
    close(dir);
    return 0;
  }
  std::vector<std::string> leftovers, below;
  while (dirent* e = readdir(folder)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st;
    if (fstatat(dirfd(folder), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    long pid = 0;
    unsigned number = 0;
    if (S_ISDIR(st.st_mode))
      below.emplace_back(e->d_name);
    else if (S_ISREG(st.st_mode) && IsTempName(e->d_name, &pid, &number) && !OwnedByARunningGame(pid, number))
      leftovers.emplace_back(e->d_name);
  }
  int removed = 0;
  for (const std::string& name : leftovers) {
    if (unlinkat(dirfd(folder), name.c_str(), 0) != 0) continue;
    ++removed;
    DebugConsole->Output("Removed %s/%s: the temporary file of a save that did not finish\n", shown.c_str(),
                         name.c_str());
  }
  if (depth < kLeftoverDepth) {
    for (const std::string& name : below) {
      const int fd = openat(dirfd(folder), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      if (fd >= 0) removed += RemoveLeftoversIn(fd, shown + "/" + name, depth + 1);
    }
  }
  closedir(folder);
  return removed;
}

}  // namespace

int LoadSave_RemoveLeftovers() {
  const std::string& root = TheRoots().save;
  if (root.empty()) return 0;
  const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  return fd < 0 ? 0 : RemoveLeftoversIn(fd, root, 0);
}

void Whitelist_Add(const char* path, bool folder) {
  std::string p = NormaliseRoot(path);
  if (p.empty()) return;
  TheWhitelist().insert(TheWhitelist().begin(), WhitelistEntry{p, folder});
}

bool Whitelist_Check(const char* path) {
  std::string p = NormaliseRoot(path);
  if (p.empty()) return false;
  for (const WhitelistEntry& e : TheWhitelist()) {
    if (e.folder ? IsInside(p, e.path) : p == e.path) return true;
  }
  return false;
}

bool Whitelist_CoversPath(const char* path) {
  std::string p = NormaliseRoot(path);
  if (p.empty()) return false;
  for (const WhitelistEntry& e : TheWhitelist()) {
    if (e.folder && IsInside(p, e.path)) return true;
  }
  return false;
}

void Whitelist_Clear() { TheWhitelist().clear(); }
