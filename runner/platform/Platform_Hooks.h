// The platform hooks: every platform-dependent operation of the platform services goes through one
// of these free functions. On Linux the queries work (language and region, display density, network,
// system version, machine description, opening links); the store, advertising, social and achievement
// services are absent, so their hooks do nothing or give a fixed answer.
//
// What needs the window system (preferred languages, display density, the desktop's link handler,
// the window size, the OpenGL strings) comes from the host table that the application layer and the
// services step fill in; without it the hooks fall back to the environment or to "none".
#pragma once
#include <cstdarg>
#include <cstdint>
#include <string>

// ---- The host table ----

struct PlatformHostOps {
  // The user's first preferred locale as "ll", "ll_CC" or "ll-CC"; empty when none is known.
  std::string (*preferredLocale)() = nullptr;
  // The display's density in dots per inch; false when there is no display.
  bool (*displayDpi)(float* x, float* y) = nullptr;
  // The game window's size in pixels.
  int32_t (*windowWidth)() = nullptr;
  int32_t (*windowHeight)() = nullptr;
  // The OpenGL strings (0 vendor, 1 renderer, 2 version); null without a context.
  const char* (*glString)(int32_t which) = nullptr;
  // A description of the screens (a new malloc'd text the caller frees), or null.
  char* (*screensDescription)() = nullptr;
  // An achievement service: this platform has none. A port (or a test) that has one answers true
  // and receives the queued posts; it reports each post's outcome with AchievementQueue_SetResult.
  bool (*achievementsAvailable)() = nullptr;
  void (*postQueuedAchievement)(int32_t type, const char* name, int32_t value) = nullptr;
  void (*postQueuedScore)(int32_t type, const char* name, float value) = nullptr;
};
extern PlatformHostOps g_PlatformHost;

// ---- Queries ----

// 1: the value of os_macosx, which the game's code compares with.
double Platform_GetOSType();
// The system release packed as major << 24 | minor << 12 | patch level (12 bits each below the top).
double Platform_GetOSVersion();
// Packs a release text ("6.1.0-18-amd64") as Platform_GetOSVersion does.
double Platform_PackOSVersion(const char* release);
// The two-letter code of the user's first preferred language (the whole code when shorter, empty
// when none); asked once and kept for the process.
const char* Platform_GetLanguage();
// The country code of the user's locale (empty when none); asked once and kept.
const char* Platform_GetRegion();
// Forgets the two kept answers, so that the next call asks again (tests, a new host table).
void Platform_ForgetLocale();
// The language and region parts of a locale text ("fr_FR.UTF-8", "pt-BR", "C"): the language is its
// first two characters (the whole language part when shorter); "C" and "POSIX" name none.
std::string Platform_LocaleLanguage(const std::string& locale);
std::string Platform_LocaleRegion(const std::string& locale);
double Platform_GetDpiX();
double Platform_GetDpiY();
// True when a network interface other than the loopback is up with an address.
bool Platform_IsNetworkConnected();
// Hands the link to the host's opener; answers 0 whatever happened.
double Platform_OpenURL(const char* url);
double Platform_GetWindowWidth();
double Platform_GetWindowHeight();
// The device identifier (40 hexadecimal digits).
std::string Platform_GetDeviceId();
// True when the path names an existing folder.
bool Platform_DirectoryExists(const char* path);
// "player": the name the achievement cache file is named after.
const char* Platform_GetUserName();
// The machine description of the usage report: "key":"value", entries each followed by a comma,
// values escaped for JSON. A new malloc'd text the caller frees.
char* GetOSSpecificJSON();
// The usage report: one JSON object of the OS type and version, language, region, display density,
// window size, the MD5 of the device identifier and the machine description. A new malloc'd text
// the caller frees.
char* UsageReport_Build();

// ---- A growing text ----

struct TextBuilder {
  char* data = nullptr;  // malloc'd, owned
  int32_t capacity = 0;  // bytes
  int32_t length = 0;    // characters
};
// Appends printf-formatted text, growing the buffer until the whole text fits. A format error, or a
// text that would pass 1 GB, appends nothing and answers false.
bool TextBuilder_AppendFormat(TextBuilder* builder, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
bool TextBuilder_AppendFormatV(TextBuilder* builder, const char* format, va_list values);
// Appends a text as the inside of a JSON string (quotes, backslashes and control characters escaped).
void TextBuilder_AppendJsonEscaped(TextBuilder* builder, const char* text);
void TextBuilder_Free(TextBuilder* builder);

// ---- Services this platform lacks: fixed answers ----

double Platform_GetDevice();        // -1
double Platform_GetCPUDetails();    // 0
int32_t Platform_GetOrientation();  // 0: landscape
bool Platform_AchievementsAvailable();
double Platform_AchievementLoginStatus();
double Platform_PostQueuedAchievement(int32_t type, const char* name, int32_t value);
double Platform_PostQueuedScore(int32_t type, const char* name, float value);
double Platform_AdsEnable(int32_t x, int32_t y, int32_t slot);
double Platform_AdsDisable(int32_t slot);
double Platform_AdsDisplayWidth(int32_t slot);
double Platform_AdsDisplayHeight(int32_t slot);
double Platform_LeaveRating(const char* a, const char* b, const char* c, const char* d);
double Platform_FacebookInit();
double Platform_FacebookLogout();
double Platform_FacebookLogin(int32_t a, int32_t b);
double Platform_FacebookGraphRequest(const char* path, const char* method, int32_t a, int32_t b);
double Platform_FacebookDialog(const char* dialog, int32_t a, int32_t b);
double Platform_FacebookPostMessage(const char* const texts[7]);
double Platform_FacebookSendInvite(const char* const texts[4], int32_t a);
const char* Platform_FacebookStatus();  // "IDLE"
const char* Platform_FacebookUserId();  // ""
const char* Platform_FacebookAccessToken();
const char* Platform_OFAcceptChallenge();  // ""

// ---- Services this platform lacks: hooks that do nothing ----

// A cloud request's completion, which a platform with a cloud service would hand its request.
struct HTTP_REQ_CONTEXT;
using PlatformCloudCompletion = int32_t (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex);

// Asks the platform whether it has an achievement service and tells the achievement queue.
void Platform_InitServices(void (*setEnabled)(bool enabled));
void Platform_InitConstants();
void Platform_Tick();
void Platform_Shutdown();
void Platform_SetOrientations(bool landscape, bool portrait, bool landscapeFlipped, bool portraitFlipped);
void Platform_PowerSaveEnable(bool on);
void Platform_CloudSave(const char* data, const char* description, PlatformCloudCompletion completion);
void Platform_CloudSynchronise(PlatformCloudCompletion completion);
void Platform_AchievementLogin();
void Platform_AchievementLogout();
void Platform_AchievementPost(const char* name, const float* value);
void Platform_AchievementIncrement(const char* name, const float* value);
void Platform_AchievementPostScore(const char* name, const int32_t* value);
void Platform_AchievementEvent(const char* name);
void Platform_AchievementShow(int32_t type, const char* name, int32_t value);
void Platform_AchievementShowAchievements();
void Platform_AchievementShowLeaderboards();
void Platform_AchievementShowChallengeNotifications(int32_t a, int32_t b, int32_t c);
void Platform_AchievementGetChallenges();
void Platform_AchievementSendChallenge(const char* to, const char* id, int32_t score, int32_t type,
                                       const char* message);
void Platform_AchievementLoadLeaderboard(const char* name, int32_t start, int32_t end, int32_t filter);
void Platform_AchievementLoadFriends();
void Platform_AchievementGetPic(const char* name);
void Platform_AchievementGetInfo(const char* name);
void Platform_AchievementLoadProgress();
void Platform_AchievementReset();
void Platform_AdsSetup(const char* id);
void Platform_AdsMove(int32_t x, int32_t y, int32_t slot);
void Platform_AdsEvent(const char* name);
void Platform_AdsEventPreload(const char* name);
void Platform_OFStartDashboard();
void Platform_OFMapAchievement(const char* a, const char* b);
void Platform_OFMapLeaderboard(const char* a, const char* b, int32_t c);
void Platform_OFSendChallenge(const char* a, const char* b, const char* c);
void Platform_OFSendInvite(const char* a);
void Platform_OFSendSocial(const char* a, const char* b, const char* c);
void Platform_OFSetURL(const char* url);
void Platform_OFSendChallengeResult(int32_t result, const char* text);
void Platform_ImmersionPlayEffect(int32_t effect);
void Platform_ImmersionStop();
struct PlatformAnalyticsPair {
  const char* key;
  double value;
};
void Platform_AnalyticsEvent(const char* event);
void Platform_AnalyticsEventExt(const char* event, int32_t count, const PlatformAnalyticsPair* pairs);
