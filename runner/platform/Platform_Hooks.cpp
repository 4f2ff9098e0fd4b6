// The platform hooks on Linux: the queries read the system (uname, sysconf, /proc/cpuinfo,
// getifaddrs, the locale) or ask the host table; the services this platform lacks answer "none".
#include "platform/Platform_Hooks.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "platform/Platform_Opener.h"
#include "platform/Platform_DeviceId.h"
#include "platform/Platform_Digest.h"
#include "platform/Platform_Locations.h"

// The host's table of optional callbacks. Each use here tests the pointer first, so a host may
// leave out what it can't answer.
PlatformHostOps g_PlatformHost;

namespace {

// The kept language and region; filled by the first call that needs them.
struct LocaleCache {
  bool known = false;
  std::string language, region;
};
// Platform_GetLanguage and Platform_GetRegion hand out pointers into these strings.
LocaleCache g_locale;

// The locale of the environment, in the order the C library reads it for messages.
std::string EnvironmentLocale() {
  // LANGUAGE may hold a list in order of preference, such as "de:en"; only the first name is used.
  // Variables that are set but empty are passed over.
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string first(list);
    return first.substr(0, first.find(':'));
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return value;
  return "";
}

// Does its work once, so later changes to the environment or the host's answer show only after
// Platform_ForgetLocale. known is set even when nothing was found, and an empty result is kept as
// well.
void FillLocale() {
  if (g_locale.known) return;
  const std::string locale = g_PlatformHost.preferredLocale ? g_PlatformHost.preferredLocale() : EnvironmentLocale();
  g_locale.language = Platform_LocaleLanguage(locale);
  g_locale.region = Platform_LocaleRegion(locale);
  // A host that knows the language but not the country leaves the region to the environment.
  if (g_locale.region.empty()) g_locale.region = Platform_LocaleRegion(EnvironmentLocale());
  g_locale.known = true;
}

// The language part of a locale: up to "_", "-", "." or "@".
std::string LanguagePart(const std::string& locale) { return locale.substr(0, locale.find_first_of("_-.@")); }

// The value of one "key : value" line of /proc/cpuinfo, empty when none.
std::string CpuInfoValue(const char* key) {
  // The file repeats its keys for each processor; the first matching line that has a colon
  // supplies the value, with the spaces after the colon removed.
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  const size_t keyLength = std::strlen(key);
  while (std::getline(in, line)) {
    if (line.compare(0, keyLength, key) != 0) continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    size_t start = colon + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    return line.substr(start);
  }
  return "";
}

// The number of distinct physical cores ("physical id" and "core id" pairs); the logical count
// when /proc/cpuinfo does not say.
long PhysicalCores(long logical) {
  // Depends on "physical id" coming before "core id" within a processor's entry, because the last
  // socket seen is paired with each core. Two hardware threads of one core give the same pair, for
  // example "0/3", and the set counts it once.
  std::ifstream in("/proc/cpuinfo");
  std::string line, physical;
  std::set<std::string> cores;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Skips the colon and the one space after it; a line that ends at the colon gives an empty
    // value.
    const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
    if (line.compare(0, 11, "physical id") == 0) physical = value;
    if (line.compare(0, 7, "core id") == 0) cores.insert(physical + "/" + value);
  }
  return cores.empty() ? logical : long(cores.size());
}

// Writes one "key":"value" pair with a trailing comma. Only the value is escaped, so key must be
// plain text. Whoever closes the object has to remove the last comma.
void AppendEntry(TextBuilder* b, const char* key, const char* value) {
  TextBuilder_AppendFormat(b, "\"%s\":\"", key);
  TextBuilder_AppendJsonEscaped(b, value);
  TextBuilder_AppendFormat(b, "\",");
}

}  // namespace

// ---- Queries ----

double Platform_GetOSType() { return 1.0; }

// Packs the version as 8 bits of major, 12 of minor and 12 of patch, so that later releases
// compare greater while the parts fit. "6.8.12" gives 6 * 16777216 + 8 * 4096 + 12 = 100696076.
// Parts the text lacks stay 0, and any suffix after the numbers is ignored.
double Platform_PackOSVersion(const char* release) {
  int major = 0, minor = 0, patch = 0;
  if (release) std::sscanf(release, "%d.%d.%d", &major, &minor, &patch);
  const uint32_t packed = (uint32_t(major) << 24) | ((uint32_t(minor) << 12) & 0xFFF000u) | (uint32_t(patch) & 0xFFFu);
  return double(packed);
}

double Platform_GetOSVersion() {
  struct utsname u;
  return uname(&u) == 0 ? Platform_PackOSVersion(u.release) : 0.0;
}

// Gives at most two letters: "en_US.UTF-8" gives "en". The "C" and "POSIX" locales name no
// language and give an empty text.
std::string Platform_LocaleLanguage(const std::string& locale) {
  const std::string language = LanguagePart(locale);
  if (language == "C" || language == "POSIX") return "";
  return language.substr(0, 2);
}

// The encoding and modifier are cut off first, so that a "-" inside "UTF-8" is not taken for the
// separator: "C.UTF-8" has no region, and "sr_RS@latin" gives "RS".
std::string Platform_LocaleRegion(const std::string& locale) {
  const std::string name = locale.substr(0, locale.find_first_of(".@"));
  const size_t separator = name.find_first_of("_-");
  return separator == std::string::npos ? "" : name.substr(separator + 1);
}

// The pointer belongs to the cache: copy the text if it must outlive a call of
// Platform_ForgetLocale.
const char* Platform_GetLanguage() {
  FillLocale();
  return g_locale.language.c_str();
}

const char* Platform_GetRegion() {
  FillLocale();
  return g_locale.region.c_str();
}

// Makes the next query read the locale again. Pointers handed out earlier must not be used after
// this.
void Platform_ForgetLocale() { g_locale = LocaleCache{}; }

// 0 means that the host has no callback or that it reported failure; the vertical query follows
// the same rule.
double Platform_GetDpiX() {
  float x = 0, y = 0;
  return g_PlatformHost.displayDpi && g_PlatformHost.displayDpi(&x, &y) ? double(x) : 0.0;
}

double Platform_GetDpiY() {
  float x = 0, y = 0;
  return g_PlatformHost.displayDpi && g_PlatformHost.displayDpi(&x, &y) ? double(y) : 0.0;
}

// True as soon as one interface other than loopback is up and has an IPv4 or IPv6 address. Nothing
// is sent, so this says nothing about whether another machine can be reached.
bool Platform_IsNetworkConnected() {
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (const struct ifaddrs* a = list; a && !up; a = a->ifa_next) {
    // An interface can be listed without an address, so the pointer is tested before its family is
    // read.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
    up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

// The answer is 0 whether or not the document could be opened.
double Platform_OpenURL(const char* url) {
  if (url) Platform_OpenDocument(url);
  return 0.0;
}

double Platform_GetWindowWidth() { return g_PlatformHost.windowWidth ? g_PlatformHost.windowWidth() : 0.0; }
double Platform_GetWindowHeight() { return g_PlatformHost.windowHeight ? g_PlatformHost.windowHeight() : 0.0; }

// Moves the malloc'd identifier into a string and releases it; a failed allocation gives an empty
// text.
std::string Platform_GetDeviceId() {
  char* id = GetDeviceIdM();
  std::string text = id ? id : "";
  std::free(id);
  return text;
}

// stat follows links, so a link to a directory counts as one.
bool Platform_DirectoryExists(const char* path) {
  struct stat s;
  return path && stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

const char* Platform_GetUserName() { return "player"; }

// Builds a run of JSON entries without the enclosing braces, each ending in a comma, for
// UsageReport_Build to place inside its object. The result is allocated by strdup: the caller
// releases it with free and must allow for null.
char* GetOSSpecificJSON() {
  TextBuilder b;
  struct utsname u;
  const bool named = uname(&u) == 0;
  // The program's file name and the runner's version stand for the application's identity.
  const char* exe = GetExecutablePathM();
  const char* slash = exe ? std::strrchr(exe, '/') : nullptr;
  AppendEntry(&b, "bID", slash ? slash + 1 : (exe ? exe : ""));
  AppendEntry(&b, "bVer", "1.0.1200");
  // Each query that fails prints its failure under the name of the system query it stands for
  // (processor brand, physical and logical cores, memory size, machine), and its entry is still
  // written, empty or 0.
  const std::string cpu = CpuInfoValue("model name");
  if (cpu.empty()) std::perror("GetOSSpecificJSON:: machdep.cpu.brand_string");
  AppendEntry(&b, "cpu", cpu.c_str());
  // sysconf answers -1 on failure, which is raised to 0 so that the report never shows a negative
  // count.
  const long logical = std::max(sysconf(_SC_NPROCESSORS_ONLN), 0L);
  const long physical = PhysicalCores(logical);
  if (physical < 1) std::perror("GetOSSpecificJSON:: hw.physicalcpu");
  if (logical < 1) std::perror("GetOSSpecificJSON:: hw.logicalcpu");
  TextBuilder_AppendFormat(&b, "\"cpuN\":\"%ld,%ld\",", physical, logical);
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  // Both values are checked before the conversion, since -1 would turn into a huge unsigned
  // number. 2097152 pages of 4096 bytes are 8 GiB, written below as 0x0000000200000000.
  const uint64_t memory = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
  if (memory == 0) std::perror("GetOSSpecificJSON:: hw.memsize");
  TextBuilder_AppendFormat(&b, "\"phyM\":\"0x%016llx\",", static_cast<unsigned long long>(memory));
  if (!named) std::perror("GetOSSpecificJSON:: hw.machine");
  // The machine field is read only when uname succeeded, as u is otherwise not filled in.
  AppendEntry(&b, "w64", named ? u.machine : "");
  // The host hands over ownership of this text, so it must come from malloc. The entry is left out
  // when there is none.
  if (char* screens = g_PlatformHost.screensDescription ? g_PlatformHost.screensDescription() : nullptr) {
    AppendEntry(&b, "mon", screens);
    std::free(screens);
  }
  // The position in this list is the index passed to the host's glString, so the order here must
  // match what the host expects. These texts stay the host's and are not freed.
  const char* const glKeys[] = {"glV", "glR", "glVer"};
  for (int32_t k = 0; k < 3; ++k)
    if (const char* s = g_PlatformHost.glString ? g_PlatformHost.glString(k) : nullptr) AppendEntry(&b, glKeys[k], s);
  char* text = strdup(b.data ? b.data : "");
  TextBuilder_Free(&b);
  return text;
}

// Puts the whole report together as one JSON object. The result comes from strdup, so the caller
// releases it with free, and it can be null when memory runs out.
char* UsageReport_Build() {
  TextBuilder b;
  // The packed version is below 2^32, which a double holds exactly, so "%.0f" prints each digit of
  // it.
  TextBuilder_AppendFormat(&b, "{\"os\":%.0f,\"osVersion\":%.0f,", Platform_GetOSType(), Platform_GetOSVersion());
  AppendEntry(&b, "language", Platform_GetLanguage());
  AppendEntry(&b, "region", Platform_GetRegion());
  TextBuilder_AppendFormat(&b, "\"dpiX\":%.0f,\"dpiY\":%.0f,\"width\":%.0f,\"height\":%.0f,", Platform_GetDpiX(),
                           Platform_GetDpiY(), Platform_GetWindowWidth(), Platform_GetWindowHeight());
  const std::string id = Platform_GetDeviceId();
  char digest[33];
  // The report carries the MD5 of the device identifier, not the identifier itself.
  Md5_HexOf(id.data(), id.size(), digest);
  AppendEntry(&b, "device", digest);
  // The machine description's entries each end in a comma: the object closes after the last one.
  if (char* machine = GetOSSpecificJSON()) {
    // The description is passed as a value, not as the format, so a "%" inside it is copied as it
    // stands.
    TextBuilder_AppendFormat(&b, "%s", machine);
    std::free(machine);
  }
  // Also covers a missing machine description, when the last comma is the one after the device
  // entry.
  if (b.length > 0 && b.data[b.length - 1] == ',') b.data[--b.length] = '\0';
  TextBuilder_AppendFormat(&b, "}");
  char* text = strdup(b.data ? b.data : "{}");
  TextBuilder_Free(&b);
  return text;
}

// ---- A growing text ----

namespace {

// Texts above this size are refused rather than grown without end.
constexpr int64_t kTextBuilderLimit = int64_t(1) << 30;

// Only ever enlarges the block. On refusal or failed allocation the old block, its text and its
// capacity stay as they were. The limit also keeps the capacity within int32_t.
bool Grow(TextBuilder* b, int64_t capacity) {
  if (capacity <= b->capacity) return true;
  if (capacity > kTextBuilderLimit) return false;
  char* data = static_cast<char*>(std::realloc(b->data, size_t(capacity)));
  if (!data) return false;
  // A new block holds no text yet, so it is terminated before anything is appended.
  if (b->capacity == 0) data[0] = '\0';
  b->data = data;
  b->capacity = int32_t(capacity);
  return true;
}

}  // namespace

// Appends formatted text, growing the block as often as needed. When it answers false, the text
// collected before the call is still there and terminated, so a failed append drops only its own
// piece.
bool TextBuilder_AppendFormatV(TextBuilder* b, const char* format, va_list values) {
  if (!b || !format) return false;
  const int64_t formatLength = int64_t(std::strlen(format));
  // The length of the format serves as a first guess at the output, with 16 as the least. A first
  // append with a 6-character format therefore allocates 16 * 3 / 2 = 24 bytes.
  const int64_t need = formatLength < 16 ? 16 : formatLength;
  if (b->capacity - b->length - 1 < need) {
    const int64_t grown = b->capacity == 0 ? need * 3 / 2 : int64_t(b->capacity) * 3 / 2;
    const int64_t wanted = (need + b->length) * 3 / 2;
    if (!Grow(b, grown > wanted ? grown : wanted)) return false;
  }
  for (;;) {
    const int64_t room = b->capacity - b->length - 1;
    va_list copy;
    // vsnprintf uses up the argument list it is given, so each pass needs a fresh copy.
    va_copy(copy, values);
    const int written = std::vsnprintf(b->data + b->length, size_t(room), format, copy);
    va_end(copy);
    if (written < 0) {
      // The failed attempt may have written past the old end; putting the terminator back cuts
      // that off.
      b->data[b->length] = '\0';
      return false;
    }
    // vsnprintf answers the full length even when it had to cut the text, so only a smaller number
    // than room means that it all fitted. With 24 bytes and no text yet, room is 23: 22 characters
    // fit, and 23 lead to another pass.
    if (written < room) {
      b->length += written;
      b->data[b->length] = '\0';
      return true;
    }
    // Grows to hold the whole text at once: vsnprintf said how long it is.
    const int64_t step = formatLength * 3 / 2 < 48 ? 48 : formatLength * 3 / 2;
    // Growing by at least half each time keeps the number of moves small when many short pieces
    // are appended, and makes sure the loop comes to an end, at the size limit if not before.
    const int64_t grown = int64_t(b->capacity) * 3 / 2;
    const int64_t wanted = (step + b->capacity + b->length) * 3 / 2;
    int64_t capacity = grown > wanted ? grown : wanted;
    if (capacity < b->length + int64_t(written) + 1) capacity = b->length + int64_t(written) + 1;
    if (!Grow(b, capacity)) {
      b->data[b->length] = '\0';
      return false;
    }
  }
}

bool TextBuilder_AppendFormat(TextBuilder* b, const char* format, ...) {
  va_list values;
  va_start(values, format);
  const bool ok = TextBuilder_AppendFormatV(b, format, values);
  va_end(values);
  return ok;
}

void TextBuilder_AppendJsonEscaped(TextBuilder* b, const char* text) {
  if (!text) return;
  std::string escaped;
  for (const char* p = text; *p; ++p) {
    // Through a signed char, bytes from 0x80 up would be negative and pass the test for control
    // characters below.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      escaped += '\\';
      escaped += char(c);
    } else if (c < 0x20 || c == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      escaped += code;
    } else {
      escaped += char(c);
    }
  }
  // The finished text goes in as one value, so it is either appended whole or not at all.
  TextBuilder_AppendFormat(b, "%s", escaped.c_str());
}

// Resets the builder as well, so it can be filled again or freed a second time.
void TextBuilder_Free(TextBuilder* b) {
  if (!b) return;
  std::free(b->data);
  *b = TextBuilder{};
}

// ---- Services this platform lacks: fixed answers ----

double Platform_GetDevice() { return -1.0; }
double Platform_GetCPUDetails() { return 0.0; }
int32_t Platform_GetOrientation() { return 0; }
// False unless the host supplies the callback and it answers true.
bool Platform_AchievementsAvailable() {
  return g_PlatformHost.achievementsAvailable && g_PlatformHost.achievementsAvailable();
}
double Platform_AchievementLoginStatus() { return 0.0; }
// Passes the call on to the host, if it takes it, and answers 0 in either case, so the caller
// can't tell whether it was posted.
double Platform_PostQueuedAchievement(int32_t type, const char* name, int32_t value) {
  if (g_PlatformHost.postQueuedAchievement) g_PlatformHost.postQueuedAchievement(type, name, value);
  return 0.0;
}
double Platform_PostQueuedScore(int32_t type, const char* name, float value) {
  if (g_PlatformHost.postQueuedScore) g_PlatformHost.postQueuedScore(type, name, value);
  return 0.0;
}
double Platform_AdsEnable(int32_t, int32_t, int32_t) { return 0.0; }
double Platform_AdsDisable(int32_t) { return 0.0; }
double Platform_AdsDisplayWidth(int32_t) { return 0.0; }
double Platform_AdsDisplayHeight(int32_t) { return 0.0; }
double Platform_LeaveRating(const char*, const char*, const char*, const char*) { return 0.0; }
double Platform_FacebookInit() { return 0.0; }
double Platform_FacebookLogout() { return 0.0; }
double Platform_FacebookLogin(int32_t, int32_t) { return 0.0; }
double Platform_FacebookGraphRequest(const char*, const char*, int32_t, int32_t) { return 0.0; }
double Platform_FacebookDialog(const char*, int32_t, int32_t) { return 0.0; }
double Platform_FacebookPostMessage(const char* const[7]) { return 0.0; }
double Platform_FacebookSendInvite(const char* const[4], int32_t) { return 0.0; }
const char* Platform_FacebookStatus() { return "IDLE"; }
const char* Platform_FacebookUserId() { return ""; }
const char* Platform_FacebookAccessToken() { return ""; }
const char* Platform_OFAcceptChallenge() { return ""; }

// ---- Services this platform lacks: hooks that do nothing ----

void Platform_InitServices(void (*setEnabled)(bool enabled)) {
  // Reports availability once, during this call; the callback is not kept, so a later change in
  // the host's answer is not passed on.
  if (setEnabled) setEnabled(Platform_AchievementsAvailable());
}
void Platform_InitConstants() {}
void Platform_Tick() {}
void Platform_Shutdown() {}
void Platform_SetOrientations(bool, bool, bool, bool) {}
void Platform_PowerSaveEnable(bool) {}
// The completion is never called, here or in the synchronise hook below, so nothing may wait for
// it.
void Platform_CloudSave(const char*, const char*, PlatformCloudCompletion) {}
void Platform_CloudSynchronise(PlatformCloudCompletion) {}
void Platform_AchievementLogin() {}
void Platform_AchievementLogout() {}
void Platform_AchievementPost(const char*, const float*) {}
void Platform_AchievementIncrement(const char*, const float*) {}
void Platform_AchievementPostScore(const char*, const int32_t*) {}
void Platform_AchievementEvent(const char*) {}
void Platform_AchievementShow(int32_t, const char*, int32_t) {}
void Platform_AchievementShowAchievements() {}
void Platform_AchievementShowLeaderboards() {}
void Platform_AchievementShowChallengeNotifications(int32_t, int32_t, int32_t) {}
void Platform_AchievementGetChallenges() {}
void Platform_AchievementSendChallenge(const char*, const char*, int32_t, int32_t, const char*) {}
void Platform_AchievementLoadLeaderboard(const char*, int32_t, int32_t, int32_t) {}
void Platform_AchievementLoadFriends() {}
void Platform_AchievementGetPic(const char*) {}
void Platform_AchievementGetInfo(const char*) {}
void Platform_AchievementLoadProgress() {}
void Platform_AchievementReset() {}
void Platform_AdsSetup(const char*) {}
void Platform_AdsMove(int32_t, int32_t, int32_t) {}
void Platform_AdsEvent(const char*) {}
void Platform_AdsEventPreload(const char*) {}
void Platform_OFStartDashboard() {}
void Platform_OFMapAchievement(const char*, const char*) {}
void Platform_OFMapLeaderboard(const char*, const char*, int32_t) {}
void Platform_OFSendChallenge(const char*, const char*, const char*) {}
void Platform_OFSendInvite(const char*) {}
void Platform_OFSendSocial(const char*, const char*, const char*) {}
void Platform_OFSetURL(const char*) {}
void Platform_OFSendChallengeResult(int32_t, const char*) {}
void Platform_ImmersionPlayEffect(int32_t) {}
void Platform_ImmersionStop() {}
void Platform_AnalyticsEvent(const char*) {}
void Platform_AnalyticsEventExt(const char*, int32_t, const PlatformAnalyticsPair*) {}
