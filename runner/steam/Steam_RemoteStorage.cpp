// Cloud files over the SDK's remote-storage interface, file shares and the one workshop publish at a
// time (its shares, then the publish), whose outcomes are only logged.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Console.h"
#include "steam/Steam_Sdk.h"
#include "steam/Steam_Services.h"

namespace {

constexpr int32_t kAllPlatforms = -1;
// The largest local file written to the cloud (the SDK takes 32-bit sizes).
constexpr int64_t kMaxCloudFile = int64_t(1) << 30;

struct WorkshopPublishState {
  bool inProgress = false;
  int32_t sharesOutstanding = 0;
  bool shareFailed = false;
  std::string file, preview, title, description;
};
WorkshopPublishState g_publish;

void* Storage() { return Steam_Context().RemoteStorage; }
bool LoggedOn() { return Steam_Context().User && Steam_Sdk().User_BLoggedOn(Steam_Context().User); }

double Truth(bool b) { return b ? 1 : 0; }

// FileForget, FileWrite and, after a write, the file's platforms: all of them.
double WriteCloud(const char* name, const void* data, int32_t size) {
  Steam_Sdk().RemoteStorage_FileForget(Storage(), name);
  if (!Steam_Sdk().RemoteStorage_FileWrite(Storage(), name, data, size)) return 0;
  Steam_Sdk().RemoteStorage_SetSyncPlatforms(Storage(), name, kAllPlatforms);
  return 1;
}

uint64_t Steam_OnPublishResult(const void* data, uint32_t size, bool ioFailure) {
  RemoteStoragePublishFileResult_t r{};
  const bool read = !ioFailure && Steam_ReadResult(data, size, &r);
  if (read && r.result == 1)
    DebugConsole->Output("workshop publish success\n");
  else
    DebugConsole->Output("Error publishing to workshop - error code %d\n", r.result);
  g_publish.inProgress = false;
  return 0;
}

// The answer to a share that Steam_FileShare started: a console line.
uint64_t Steam_OnFileShareResult(const void* data, uint32_t size, bool ioFailure) {
  RemoteStorageFileShareResult_t r{};
  if (ioFailure || !Steam_ReadResult(data, size, &r))
    DebugConsole->Output("File share failed : IO Failure\n");
  else if (r.result == 1)
    DebugConsole->Output("File share success\n");
  else
    DebugConsole->Output("File share failed with error: %d\n", r.result);
  return 0;
}

// The module's handler of the publish's call result.
struct RemoteStorageCallbacks {
  uint64_t operator()(const void* data, uint32_t size, bool ioFailure) const {
    return Steam_OnPublishResult(data, size, ioFailure);
  }
};

// The handler of a share that Steam_FileShare started.
struct CFileShareResultHandler {
  uint64_t operator()(const void* data, uint32_t size, bool ioFailure) const {
    return Steam_OnFileShareResult(data, size, ioFailure);
  }
};

// The answer to one share of the publish; after the last, the publish itself.
uint64_t Steam_OnPublishShareResult(const void* data, uint32_t size, bool ioFailure) {
  RemoteStorageFileShareResult_t r{};
  if (ioFailure || !Steam_ReadResult(data, size, &r)) {
    DebugConsole->Output("File share failed: IO Failure\n");
    g_publish.shareFailed = true;
  } else if (r.result != 1) {
    DebugConsole->Output("File share failed with error: %d\n", r.result);
    g_publish.shareFailed = true;
  } else {
    DebugConsole->Output("File share success\n");
  }
  if (g_publish.sharesOutstanding-- > 1) return 0;
  if (g_publish.shareFailed) {
    g_publish.inProgress = false;
    return 0;
  }
  const uint64_t call = Steam_Sdk().RemoteStorage_PublishWorkshopFile(
      Storage(), g_publish.file.c_str(), g_publish.preview.c_str(), Steam_AppId(), g_publish.title.c_str(),
      g_publish.description.c_str(), 0, nullptr, 0, 0);
  // A call the SDK does not take ends the publish at once.
  Steam_AwaitOrFail(kRemoteStoragePublishFileResult, call, RemoteStorageCallbacks{});
  return 0;
}

// Shares one file of the publish; a share the SDK does not take counts as a failed share at once.
void SharePublishFile(const std::string& name) {
  Steam_AwaitOrFail(kRemoteStorageFileShareResult, Steam_Sdk().RemoteStorage_FileShare(Storage(), name.c_str()),
                    Steam_OnPublishShareResult);
}

}  // namespace

void Steam_RemoteStorage_Init() { g_publish = WorkshopPublishState{}; }

void Steam_RemoteStorage_Shutdown() { g_publish = WorkshopPublishState{}; }

bool Steam_PublishInProgress() { return g_publish.inProgress; }

double Steam_IsCloudEnabledForApp() {
  return Storage() ? Truth(Steam_Sdk().RemoteStorage_IsCloudEnabledForApp(Storage())) : 0;
}

double Steam_IsCloudEnabledForAccount() {
  return Storage() ? Truth(Steam_Sdk().RemoteStorage_IsCloudEnabledForAccount(Storage())) : 0;
}

double Steam_FilePersisted(const char* name) {
  return Storage() ? Truth(Steam_Sdk().RemoteStorage_FilePersisted(Storage(), name)) : 0;
}

double Steam_GetQuotaTotal() {
  int32_t total = 0, available = 0;
  if (Storage()) Steam_Sdk().RemoteStorage_GetQuota(Storage(), &total, &available);
  return total;
}

double Steam_GetQuotaFree() {
  int32_t total = 0, available = 0;
  if (Storage()) Steam_Sdk().RemoteStorage_GetQuota(Storage(), &total, &available);
  return available;
}

double Steam_FileWrite(const char* name, const char* data, int32_t size) {
  if (!Storage() || !data) return 0;
  // The size a script gives never reaches past the text.
  const size_t length = std::strlen(data);
  if (size < 0) size = 0;
  if (size_t(size) > length) size = int32_t(length);
  return WriteCloud(name, data, size);
}

double Steam_FileWriteFile(const char* name, const char* localName) {
  if (!Storage()) return 0;
  std::string path;
  if (LoadSave_SaveFileExists(localName))
    path = LoadSave_SavePath(localName);
  else if (LoadSave_BundleFileExists(localName))
    path = LoadSave_BundlePath(localName);
  if (path.empty()) {
    DebugConsole->Output("Failed to find local file %s\n", localName);
    return 0;
  }
  const int fd = LoadSave_OpenPath(path, O_RDONLY);
  const off_t size = fd >= 0 ? lseek(fd, 0, SEEK_END) : -1;
  if (fd < 0 || size < 0 || size > kMaxCloudFile || lseek(fd, 0, SEEK_SET) != 0) {
    if (fd >= 0) close(fd);
    DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    return 0;
  }
  std::string bytes(size_t(size) + 1, '\0');
  size_t got = 0;
  while (got < size_t(size)) {
    const ssize_t n = read(fd, bytes.data() + got, size_t(size) - got);
    if (n <= 0) break;
    got += size_t(n);
  }
  close(fd);
  return WriteCloud(name, bytes.data(), int32_t(got));
}

bool Steam_FileRead(const char* name, std::string* out) {
  if (!Storage()) return false;
  if (!Steam_Sdk().RemoteStorage_FileExists(Storage(), name)) {
    DebugConsole->Output("File read failed: file does not exist\n");
    return false;
  }
  const int32_t size = Steam_Sdk().RemoteStorage_GetFileSize(Storage(), name);
  if (size <= 0 || size > kMaxCloudFile) return false;
  std::string bytes(size_t(size) + 1, '\0');
  if (Steam_Sdk().RemoteStorage_FileRead(Storage(), name, bytes.data(), size) != size) return false;
  bytes.resize(size_t(size));
  *out = std::move(bytes);
  return true;
}

double Steam_FileDelete(const char* name) {
  return Storage() ? Truth(Steam_Sdk().RemoteStorage_FileDelete(Storage(), name)) : 0;
}

double Steam_FileExists(const char* name) {
  return Storage() ? Truth(Steam_Sdk().RemoteStorage_FileExists(Storage(), name)) : 0;
}

double Steam_FileSize(const char* name) {
  return Storage() ? double(Steam_Sdk().RemoteStorage_GetFileSize(Storage(), name)) : 0;
}

double Steam_FileShare(const char* name) {
  if (!Storage()) return 0;
  if (!LoggedOn()) {
    DebugConsole->Output("File share failed: must be logged on\n");
    return 0;
  }
  if (!Steam_Sdk().RemoteStorage_FileExists(Storage(), name)) {
    DebugConsole->Output("File share failed: \"%s\" does not exist, must write first\n", name);
    return 0;
  }
  DebugConsole->Output("Uploading %s to cloud...\n", name);
  const uint64_t call = Steam_Sdk().RemoteStorage_FileShare(Storage(), name);
  Steam_AwaitOrFail(kRemoteStorageFileShareResult, call, CFileShareResultHandler{});
  return 1;
}

double Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title, const char* description) {
  if (!Storage()) return 0;
  if (g_publish.inProgress) {
    DebugConsole->Output("Workshop publish already in progress...\n");
    return 0;
  }
  if (!Steam_Sdk().RemoteStorage_FileExists(Storage(), file)) {
    DebugConsole->Output("Write file \"%s\" to remote storage first\n", file);
    return 0;
  }
  if (*preview && !Steam_Sdk().RemoteStorage_FileExists(Storage(), preview)) {
    DebugConsole->Output("Write file \"%s\" to remote storage first\n", preview);
    return 0;
  }
  if (!LoggedOn()) {
    DebugConsole->Output("Workshop publish error - user must be logged on\n");
    return 0;
  }
  DebugConsole->Output("workshop publish - uploading to cloud...\n");
  g_publish.inProgress = true;
  g_publish.shareFailed = false;
  g_publish.file = file;
  g_publish.preview = preview;
  g_publish.title = title;
  g_publish.description = description;
  g_publish.sharesOutstanding = *preview ? 2 : 1;
  SharePublishFile(g_publish.file);
  if (*preview && g_publish.inProgress) SharePublishFile(g_publish.preview);
  return 1;
}
