/*
 * Resolves the game and save roots lazily into one process-wide record. The setters only store
 * their value and clear a flag; the next root getter rebuilds both roots together, which also
 * creates the save folder on disk. Returned C strings point into that record, so a pointer kept
 * across a setter and the following getter may dangle.
 */
#include "platform/Platform_Locations.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Platform_FileSystem.h"

namespace {
struct Locations {
  std::string gameId = "quorrin";
  std::string gameDataPath;
  bool hasGameDataPath = false;
  bool computed = false;
  std::string gameDirectory;
  std::string saveDirectory;
  std::string executablePath;
  bool executableKnown = false;
};

Locations& L() {
  // Allocated once and never deleted, so the record stays usable while other statics are being
  // destroyed at exit.
  static auto* locations = new Locations();
  return *locations;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return home;
  std::vector<char> buf(16384);
  passwd pw;
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
    return result->pw_dir;
  return "/tmp";
}

void ComputeRoots() {
  Locations& l = L();
  if (l.computed) return;
  // The game directory: the game-data path up to its last "/" (else its last "\").
  std::string path = l.gameDataPath;
  if (!l.hasGameDataPath || path.empty()) {
    path = GetExecutablePathM();
  } else if (path[0] != '/') {
    path = Platform_CurrentDirectory() + "/" + path;
  }
  // With current directory "/opt/q", "data/a.bin" becomes "/opt/q/data/a.bin" and yields
  // "/opt/q/data/". An unreadable executable path is empty, has no separator and yields "/".
  size_t sep = path.rfind('/');
  if (sep == std::string::npos) sep = path.rfind('\\');
  l.gameDirectory = sep == std::string::npos ? std::string("/") : path.substr(0, sep) + "/";
  l.saveDirectory = GetApplicationSupportPathM() + "/";
  l.computed = true;
}
}  // namespace

std::string Platform_CurrentDirectory() {
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    // Only a too-small buffer is worth a retry; doubling ends after a 2 MB attempt.
    if (errno != ERANGE || buf.size() > (1u << 20)) return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

bool Locations_SetGameId(const char* id) {
  // The id becomes a single path component, so it must not climb or nest; a refused id leaves the
  // previous one in force.
  if (id == nullptr || *id == '\0' || std::strchr(id, '/') || std::strcmp(id, ".") == 0 || std::strcmp(id, "..") == 0)
    return false;
  L().gameId = id;
  L().computed = false;
  return true;
}

void Locations_SetGameDataPath(const char* path) {
  L().hasGameDataPath = path != nullptr;
  L().gameDataPath = path ? path : "";
  L().computed = false;
}

std::string GetApplicationSupportPathM() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are ignored, as the XDG rules ask.
  std::string base = (xdg && *xdg == '/') ? std::string(xdg) : HomeFolder() + "/.local/share";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = base + "/" + L().gameId;
  std::vector<char> writable(folder.begin(), folder.end());
  writable.push_back('\0');
  Directory_Create(writable.data());  // a folder that cannot be made shows up as failing writes
  return folder;
}

const char* GetExecutablePathM() {
  Locations& l = L();
  if (!l.executableKnown) {
    std::vector<char> buf(4096);
    // readlink writes no terminator, so the text is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    l.executablePath = n > 0 ? std::string(buf.data(), size_t(n)) : std::string();
    l.executableKnown = true;
  }
  return l.executablePath.c_str();
}

const char* GetGameFileDirectoryM() {
  ComputeRoots();
  return L().gameDirectory.c_str();
}

const char* GetSaveDirectoryM() {
  ComputeRoots();
  return L().saveDirectory.c_str();
}
