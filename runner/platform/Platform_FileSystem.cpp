/*
 * Creates and removes directory trees through the POSIX calls, and gives fixed answers for
 * services not offered here. Creation works from the path upwards until it meets an existing
 * directory, then makes the missing levels on the way back; removal walks the tree from the bottom
 * up.
 */
#include "platform/Platform_FileSystem.h"

#include <ftw.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/MemoryManager.h"
#include "platform/Platform_Text.h"

namespace {
bool IsDirectory(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(char* path) {
  if (path == nullptr || *path == '\0') return false;
  size_t len = std::strlen(path);
  if (len >= PATH_MAX) return false;  // refused, never cut short
  // Edits the caller's buffer, so path must be writable. A lone "/" is left alone.
  if (len >= 2 && (path[len - 1] == '/' || path[len - 1] == '\\')) path[--len] = '\0';
  if (IsDirectory(path)) return true;
  if (len < 3) return mkdir(path, 0775) == 0 || IsDirectory(path);  // a root or a short name

  char* parent = Filename_Dir(path);
  if (parent == nullptr) return false;
  bool parentOk = true;
  // A parent equal to the path itself would recurse without end, so the climb stops there.
  if (std::strcmp(parent, path) != 0 && *parent != '\0') parentOk = CreateDirectory(parent);
  MemoryManager::Free(parent);
  if (IsDirectory(path)) return parentOk;
  return mkdir(path, 0775) == 0;
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  int r = (type == FTW_DP) ? rmdir(path) : unlink(path);
  // An entry already gone counts as removed; any other failure ends the walk.
  return r == 0 || errno == ENOENT ? 0 : -1;
}
}  // namespace

bool Directory_Create(char* path) { return CreateDirectory(path); }

bool Directory_Destroy(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  struct stat st;
  // lstat looks at a link itself, so a link to a directory is unlinked and its target kept.
  if (lstat(path, &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlink(path) == 0;
  return nftw(path, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

uint32_t FilePos_ToInt(int64_t position) { return uint32_t(uint64_t(position)); }

char* TempDirectory_Get() { return nullptr; }

bool Platform_LaunchShell(const char*, const char*) { return false; }

bool Platform_ExecuteProgram(const char*, const char*, const char*, bool) { return false; }

char* Environment_Get(const char* name) {
  if (name == nullptr) return nullptr;
  const char* value = std::getenv(name);
  return value ? Text_CopyN(value, std::strlen(value)) : nullptr;
}

bool Platform_IsBigEndian() { return false; }
