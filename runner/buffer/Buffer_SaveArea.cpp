// Save-area and program-directory paths, the whitelist, and whole-file load and save.
#include "buffer/Buffer_SaveArea.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "platform/Platform_Console.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_FileSystem.h"
#include "platform/Platform_Locations.h"

namespace {

struct Roots {
  std::string save;     // normalised, no trailing "/"; empty when unset
  std::string game;
  std::string working;
  std::string saveSlash, gameSlash, workingSlash;  // with the trailing "/"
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
// after symbolic links are followed. A dangling link on the way is refused.
bool StaysInsideAfterLinks(const std::string& base, const std::string& path) {
  char realBase[PATH_MAX];
  if (!realpath(base.c_str(), realBase)) return true;  // nothing below a missing root exists
  std::string rb = realBase;
  std::string prefix = path;
  while (prefix.size() > base.size()) {
    struct stat st;
    if (lstat(prefix.c_str(), &st) == 0) {
      char real[PATH_MAX];
      if (!realpath(prefix.c_str(), real)) return false;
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
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    else if (c == ' ') c = '_';
  }
}

void SetRoot(std::string& root, std::string& slash, const char* dir) {
  root = NormaliseRoot(dir);
  slash = root.empty() ? std::string() : root + "/";
}

std::atomic<unsigned> g_tempCounter{0};

}  // namespace

void LoadSave_SetRoots(const char* saveDir, const char* gameFileDir, const char* workingDir) {
  Roots& r = TheRoots();
  SetRoot(r.save, r.saveSlash, saveDir);
  SetRoot(r.game, r.gameSlash, gameFileDir);
  SetRoot(r.working, r.workingSlash, workingDir);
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
const std::string& LoadSave_WorkingDirectory() {
  const Roots& r = TheRoots();
  return r.working.empty() ? r.gameSlash : r.workingSlash;
}

std::string LoadSave_Resolve(std::string_view name, LoadSaveRoot root) {
  const Roots& r = TheRoots();
  if (name.size() > kLoadSaveMaxPath || name.find('\0') != std::string_view::npos) return "";
  std::string s(name);
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  const std::string& home = root == LoadSaveRoot::Save ? r.save : r.game;
  const std::string& working = r.working.empty() ? r.game : r.working;
  std::vector<std::string_view> comps;
  std::string base;      // the folder the result must stay inside
  std::string path;      // the result
  size_t packFrom = std::string::npos;
  bool baseIsFile = false;  // a whitelisted file: the path is the entry itself
  if (s.empty() || s[0] != '/') {
    if (home.empty() || !SplitComponents(s, false, comps)) return "";
    base = home;
    path = home + Join(comps, 0);
    if (root == LoadSaveRoot::Bundle) packFrom = home.size();
  } else {
    SplitComponents(s, true, comps);
    std::string abs = Join(comps, 0);
    if (IsInside(abs, r.save)) {
      base = r.save;
      path = abs;
    } else if (IsInside(abs, working) || IsInside(abs, r.game)) {
      // A path in the program's own folders is rebased onto the root: writes never reach them.
      const std::string& from = IsInside(abs, working) ? working : r.game;
      if (home.empty()) return "";
      base = home;
      path = home + abs.substr(from.size());
      if (root == LoadSaveRoot::Bundle) packFrom = home.size();
    } else if (Whitelist_Check(abs.c_str())) {
      for (const WhitelistEntry& e : TheWhitelist()) {
        if (e.folder ? IsInside(abs, e.path) : abs == e.path) {
          base = e.folder ? e.path : abs;
          baseIsFile = !e.folder;
          break;
        }
      }
      path = abs;
    } else {
      return "";
    }
  }
  if (path == base && !baseIsFile) return "";  // a root folder itself
  if (path.size() > kLoadSaveMaxPath) return "";
  if (packFrom != std::string::npos) PackagedForm(path, packFrom);
  if (base != path && !StaysInsideAfterLinks(base, path)) return "";
  return path;
}

std::string LoadSave_SavePath(const char* name) {
  return name ? LoadSave_Resolve(name, LoadSaveRoot::Save) : std::string();
}

std::string LoadSave_BundlePath(const char* name) {
  return name ? LoadSave_Resolve(name, LoadSaveRoot::Bundle) : std::string();
}

uint8_t* LoadSave_ReadPath(const std::string& path, int32_t* length) {
  if (length) *length = 0;
  if (path.empty()) return nullptr;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    fd = -1;
    errno = EISDIR;
  }
  if (fd < 0) {
    DebugConsole->Output("_ReadFile : %s : %s\n", path.c_str(), std::strerror(errno));
    DebugConsole->Output("filename is %s\n", path.c_str());
    return nullptr;
  }
  if (st.st_size > IBuffer::kMaxSize) {
    DebugConsole->Output("_ReadFile : %s : file too large\n", path.c_str());
    close(fd);
    return nullptr;
  }
  const int64_t size = st.st_size;
  uint8_t* block = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(size > 0 ? size : 1), false));
  if (!block) {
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

bool LoadSave_WritePath(const std::string& path, const void* data, int64_t length) {
  if (path.empty() || length < 0 || (length > 0 && !data)) return false;
  File_CreateParentDirectory(path.c_str());
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".~%d.%u", int(getpid()), g_tempCounter.fetch_add(1));
  std::string temp = path + suffix;
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    DebugConsole->Output("_WriteFile : %s : %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  const uint8_t* p = static_cast<const uint8_t*>(data);
  int64_t done = 0;
  bool ok = true;
  while (done < length) {
    ssize_t n = write(fd, p + done, size_t(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += n;
  }
  int err = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    DebugConsole->Output("_WriteFile : %s : %s\n", path.c_str(), std::strerror(err ? err : EIO));
  }
  return ok;
}

uint8_t* LoadSave_ReadFile(const char* name, int32_t* length) {
  if (length) *length = 0;
  return LoadSave_ReadPath(LoadSave_SavePath(name), length);
}

uint8_t* LoadSave_ReadBundleFile(const char* name, int32_t* length) {
  if (length) *length = 0;
  return LoadSave_ReadPath(LoadSave_BundlePath(name), length);
}

std::string LoadSave_ExistingPath(const char* name) {
  if (LoadSave_SaveFileExists(name)) return LoadSave_SavePath(name);
  if (LoadSave_BundleFileExists(name)) return LoadSave_BundlePath(name);
  return std::string();
}

uint8_t* LoadSave_ReadSaveThenBundle(const char* name, int32_t* length) {
  if (length) *length = 0;
  std::string path = LoadSave_ExistingPath(name);
  return path.empty() ? nullptr : LoadSave_ReadPath(path, length);
}

bool LoadSave_WriteFile(const char* name, const void* data, int64_t length) {
  return LoadSave_WritePath(LoadSave_SavePath(name), data, length);
}

namespace {
bool PathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}
}  // namespace

bool LoadSave_SaveFileExists(const char* name) { return PathExists(LoadSave_SavePath(name)); }

bool LoadSave_BundleFileExists(const char* name) { return PathExists(LoadSave_BundlePath(name)); }

bool File_Exists(const char* name) { return LoadSave_SaveFileExists(name) || LoadSave_BundleFileExists(name); }

bool LoadSave_DeleteFile(const char* name) {
  std::string path = LoadSave_SavePath(name);
  return !path.empty() && unlink(path.c_str()) == 0;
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
  return Directory_Create(p.data());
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
