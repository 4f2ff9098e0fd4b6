// Zip extraction (zip_unzip and the download mode). Archives are outside input: an entry whose name
// is absolute or climbs with "..", a link entry, or one whose path would lead out of the destination
// through an existing link is refused. A file whose entry records Unix permission bits gets their
// nine bits of owner, group and others (never a set-id or sticky bit).
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Console.h"
#include "room/Room_Command.h"

namespace {

constexpr size_t kMaxPath = 1022;
constexpr zip_uint64_t kReadChunk = 64 * 1024;

// The entry name as a relative path below the destination ("\" taken as "/", "." and empty parts
// dropped), or false for an absolute name or one with a ".." part.
bool SafeEntryName(const char* raw, std::string& out) {
  std::string name(raw);
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.empty() || name[0] == '/') return false;
  out.clear();
  size_t i = 0;
  while (i <= name.size()) {
    size_t j = name.find('/', i);
    if (j == std::string::npos) j = name.size();
    const std::string part = name.substr(i, j - i);
    if (part == "..") return false;
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    i = j + 1;
  }
  return !out.empty();
}

// The Unix mode the archive records for the entry (0 when it records none).
uint32_t EntryMode(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return 0;
  return system == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
}

std::string WithoutTrailingSlash(const char* dir) {
  std::string d = dir ? dir : "";
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

// Streams the entry's bytes to the writer in blocks: until `size` bytes arrived or a read gives
// nothing. False when a write fails.
bool CopyEntry(zip_file_t* file, zip_uint64_t size, LoadSaveWriter& writer) {
  std::vector<uint8_t> chunk(kReadChunk);
  zip_uint64_t done = 0;
  while (done < size) {
    const zip_uint64_t ask = std::min<zip_uint64_t>(kReadChunk, size - done);
    const zip_int64_t got = zip_fread(file, chunk.data(), ask);
    if (got < zip_int64_t(ask)) std::printf("read underflow detected\n");
    if (got <= 0) break;
    if (!writer.Write(chunk.data(), got)) return false;
    done += zip_uint64_t(got);
  }
  return true;
}

// The sizes an archive may expand to: at most kMaxRatio times its own size (at least kFreeBytes)
// and never more than kMaxTotal, by the sizes its entries declare (an entry is never read past its
// declared size).
constexpr zip_uint64_t kMaxRatio = 100;
constexpr zip_uint64_t kFreeBytes = zip_uint64_t(64) << 20;
constexpr zip_uint64_t kMaxTotal = zip_uint64_t(1) << 30;

// Whether the entries' declared sizes stay within those limits; a console line when not.
bool WithinExpansionLimits(zip_t* archive, zip_int64_t count, const char* path) {
  struct stat file;
  const zip_uint64_t archiveBytes = path && stat(path, &file) == 0 ? zip_uint64_t(file.st_size) : 0;
  const zip_uint64_t limit = std::min(
      kMaxTotal, std::max(kFreeBytes, archiveBytes > kMaxTotal / kMaxRatio ? kMaxTotal : archiveBytes * kMaxRatio));
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; i < count && total <= limit; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
      total += std::min<zip_uint64_t>(st.size, kMaxTotal + 1);
  }
  if (total <= limit) return true;
  DebugConsole->Output("UNZIP: %s would expand to more than %llu bytes, refused\n", path,
                       static_cast<unsigned long long>(limit));
  return false;
}

}  // namespace

int32_t UnzipArchive(const char* archive, const char* destination, int32_t nameCapacity, int32_t nameStride,
                     char* names) {
  int error = 0;
  zip_t* za = archive ? zip_open(archive, ZIP_RDONLY, &error) : nullptr;
  if (!za) {
    DebugConsole->Output("Unable to open %s for decompression\n", archive ? archive : "");
    return 0;
  }
  const std::string base = WithoutTrailingSlash(destination);
  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (!WithinExpansionLimits(za, count, archive)) {
    zip_discard(za);
    return 0;
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_uint64_t index = zip_uint64_t(i);
    const char* entryName = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    std::string relative;
    const uint32_t mode = EntryMode(za, index);
    bool accepted = entryName && SafeEntryName(entryName, relative) && !S_ISLNK(mode);
    const std::string path = base + "/" + relative;
    accepted = accepted && path.size() <= kMaxPath && LoadSave_StaysInside(base, path);
    if (names && nameStride >= 2 && i < nameCapacity) {
      // The name is the destination as given, "/" and the entry's name as the archive stores it; a
      // refused entry leaves an empty name, so that no name points outside the destination.
      char* name = names + size_t(i) * size_t(nameStride);
      if (accepted)
        std::snprintf(name, size_t(nameStride) - 1, "%s/%s", destination ? destination : "", entryName);
      else
        name[0] = '\0';
    }
    if (!accepted) {
      DebugConsole->Output("UNZIP: refused entry %s\n", entryName ? entryName : "");
      continue;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0) continue;
    if (st.size > zip_uint64_t(IBuffer::kMaxSize)) {
      DebugConsole->Output("UNZIP: Failed to write compressed file entry :o\n");
      continue;
    }
    zip_file_t* file = zip_fopen_index(za, index, 0);
    if (!file) continue;
    LoadSaveWriter writer;
    const bool written = writer.Open(path) && CopyEntry(file, st.size, writer) &&
                         ((mode & 0777) == 0 || writer.SetPermissions(mode)) && writer.Commit();
    zip_fclose(file);
    if (!written) DebugConsole->Output("UNZIP: Failed to write compressed file entry :o\n");
  }
  zip_discard(za);
  return count > 0 ? int32_t(std::min<zip_int64_t>(count, INT32_MAX)) : 0;
}

int32_t LoadSave_Unzip(const char* destination, const char* archive, char* names, int32_t nameStride,
                       int32_t nameCapacity) {
  return UnzipArchive(archive, destination, nameCapacity, nameStride, names);
}
