/*
 * Turns a network interface's hardware address into a fixed-length identifier. The address and
 * type are read as small text files under a sysfs-style directory, parsed to six bytes, written
 * back in upper-case hexadecimal and hashed with SHA-1. The directory is a parameter, so any tree
 * with the same layout can stand in for the system one. No state is kept: each call reads the
 * files again, so the answer follows the interfaces present at that moment.
 */
#include "platform/Platform_DeviceId.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform_Digest.h"

namespace {
constexpr int kLoopbackType = 772;  // ARPHRD_LOOPBACK

// Reads at most 127 bytes in one call, and a file that can't be opened gives an empty text, which
// the callers then reject as a type or an address.
std::string ReadSmallFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    char buf[128];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    text.assign(buf, n);
    std::fclose(f);
  }
  return text;
}

// Six bytes from "aa:bb:cc:dd:ee:ff"; false for anything else.
bool ParseAddress(const std::string& text, unsigned char bytes[6]) {
  // Longer text is accepted because the file's line ends in a newline; only the first 17
  // characters are looked at.
  if (text.size() < 17) return false;
  for (int i = 0; i < 6; i++) {
    unsigned v = 0;
    for (int k = 0; k < 2; k++) {
      char c = text[size_t(i * 3 + k)];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return false;
      v = v * 16 + unsigned(d);
    }
    if (i < 5 && text[size_t(i * 3 + 2)] != ':') return false;
    bytes[i] = static_cast<unsigned char>(v);
  }
  return true;
}

// Rejects loopback, malformed and all-zero addresses. bytes may already be partly or fully written
// when the answer is false, so use them only after true.
bool InterfaceAddress(const std::string& dir, const std::string& name, unsigned char bytes[6]) {
  std::string base = dir + "/" + name;
  if (std::atoi(ReadSmallFile(base + "/type").c_str()) == kLoopbackType) return false;
  if (!ParseAddress(ReadSmallFile(base + "/address"), bytes)) return false;
  return std::any_of(bytes, bytes + 6, [](unsigned char b) { return b != 0; });
}

void FormatAddress(const unsigned char b[6], char out[18]) {
  std::snprintf(out, 18, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
}
}  // namespace

bool Device_HardwareAddressText(const char* sysNetDir, const char* interfaceName, char out[18]) {
  std::string dir = sysNetDir ? sysNetDir : "/sys/class/net";
  unsigned char bytes[6];
  if (interfaceName != nullptr) {
    if (!InterfaceAddress(dir, interfaceName, bytes)) {
      std::printf("Error: if_nametoindex error\n");
      return false;
    }
    FormatAddress(bytes, out);
    return true;
  }
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  // Directory order is arbitrary, so sorting keeps the choice repeatable, and the stable partition
  // keeps name order within both groups: docker0, eth0, wlan0 becomes eth0, wlan0, docker0 when
  // only the last two have a device entry.
  std::sort(names.begin(), names.end());
  // Interfaces backed by a device (not virtual bridges or tunnels) come first.
  std::stable_partition(names.begin(), names.end(), [&](const std::string& n) {
    struct stat st;
    return stat((dir + "/" + n + "/device").c_str(), &st) == 0;
  });
  for (const std::string& n : names) {
    if (InterfaceAddress(dir, n, bytes)) {
      FormatAddress(bytes, out);
      return true;
    }
  }
  std::printf("Error: if_nametoindex error\n");
  return false;
}

// The letter case and colons of the address text are part of what is hashed, so changing
// FormatAddress changes every identifier.
void Device_IdFrom(const char* sysNetDir, char out[41]) {
  char address[18];
  if (!Device_HardwareAddressText(sysNetDir, nullptr, address)) std::strcpy(address, "00:00:00:00:00:00");
  SHA1HexText(address, out);
}

char* GetDeviceIdM() {
  char id[41];
  Device_IdFrom("/sys/class/net", id);
  char* copy = static_cast<char*>(std::malloc(sizeof id));
  if (copy) std::memcpy(copy, id, sizeof id);
  return copy;
}
