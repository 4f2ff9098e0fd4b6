// The overlay, persona names, screenshots and the identity of the user and the app.
#include <memory>
#include <string>

#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Console.h"
#include "steam/Steam_Sdk.h"
#include "steam/Steam_Services.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Keeps the state that two SDK callbacks leave behind and wraps the SDK's calls on friends,
// screenshots, user and app for scripts. Each Init registers a callback that writes a flag in a
// file-wide struct, a query reads that flag later, and Shutdown replaces the struct, which also
// destroys the callback. Each wrapper checks its interface pointer in the context first, so
// without a client it returns a fixed fallback instead of calling the SDK.
struct CSteamFriendsCallbacks {
  std::unique_ptr<SteamCallback> overlay;
  bool overlayActive = false;
};
CSteamFriendsCallbacks g_friends;

struct ScreenshotCallbacks {
  std::unique_ptr<SteamCallback> requested;
  bool wanted = false;
};
ScreenshotCallbacks g_screenshots;

// Indexed by the dialog number that scripts pass, so the order is fixed: 2 opens "Players". The
// range check in Steam_ActivateOverlay must grow with this list.
const char* const kDialogs[] = {"Friends", "Community", "Players", "Settings", "OfficialGameGroup", "Achievements"};

const CSteamAPIContext& Context() { return Steam_Context(); }
double Truth(bool b) { return b ? 1 : 0; }

void Steam_OnOverlayActivated(const void* data, uint32_t size) {
  GameOverlayActivated_t r;
  // A payload that cannot be read leaves the last known overlay state as it is.
  if (!Steam_ReadResult(data, size, &r)) return;
  g_friends.overlayActive = r.active != 0;
  DebugConsole->Output(g_friends.overlayActive ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
}

// The SDK asks for a screenshot: the next frame's screenshot pass takes it.
void Steam_OnScreenshotRequested(const void*, uint32_t) { g_screenshots.wanted = true; }

}  // namespace

void Steam_Friends_Init() {
  g_friends.overlay = std::make_unique<SteamCallback>(kGameOverlayActivated, Steam_OnOverlayActivated);
  g_friends.overlayActive = false;
}

void Steam_Friends_Shutdown() { g_friends = CSteamFriendsCallbacks{}; }

void Steam_Screenshots_Init() {
  // The callback is registered before the hook is set. Once hooked, Steam leaves the capture to
  // the game and sends this request instead, so a listener has to be there already.
  g_screenshots.requested = std::make_unique<SteamCallback>(kScreenshotRequested, Steam_OnScreenshotRequested);
  g_screenshots.wanted = false;
  if (Context().Screenshots) Steam_Sdk().Screenshots_HookScreenshots(Context().Screenshots, true);
}

void Steam_Screenshots_Shutdown() { g_screenshots = ScreenshotCallbacks{}; }

double Steam_ActivateOverlay(int32_t dialog) {
  if (dialog < 0 || dialog > 5 || !Context().Friends) return 0;
  Steam_Sdk().Friends_ActivateGameOverlay(Context().Friends, kDialogs[dialog]);
  return 1;
}

double Steam_IsOverlayEnabled() {
  return Context().Utils ? Truth(Steam_Sdk().Utils_IsOverlayEnabled(Context().Utils)) : 0;
}

double Steam_IsOverlayActivated() { return Truth(g_friends.overlayActive); }

double Steam_ActivateOverlayBrowser(const char* url) {
  if (Context().Friends) Steam_Sdk().Friends_ActivateGameOverlayToWebPage(Context().Friends, url);
  return 1;
}

double Steam_ActivateOverlayUser(const char* dialog, uint64_t user) {
  if (Context().Friends) Steam_Sdk().Friends_ActivateGameOverlayToUser(Context().Friends, dialog, user);
  return 1;
}

double Steam_ActivateOverlayStore(int32_t app) {
  if (Context().Friends) Steam_Sdk().Friends_ActivateGameOverlayToStore(Context().Friends, uint32_t(app), 0);
  return 1;
}

std::string Steam_GetPersonaName() {
  // A missing interface gives "Unknown", while a null name from the SDK gives an empty text,
  // because a std::string must not be built from a null pointer.
  if (!Context().Friends) return "Unknown";
  const char* name = Steam_Sdk().Friends_GetPersonaName(Context().Friends);
  return name ? name : "";
}

double Steam_GetUserPersonaName(uint64_t user) {
  if (!Context().Friends) return -1;
  // Every request takes an id of its own, whether the name must first be fetched or is at hand.
  const bool mustFetch = Steam_Sdk().Friends_RequestUserInformation(Context().Friends, user, true);
  const int32_t id = Steam_TakeRequestId();
  if (mustFetch) return id;
  // Reached only when the SDK already holds the name, so the event is posted here, before the
  // caller gets the id it will match against.
  const char* name = Steam_Sdk().Friends_GetFriendPersonaName(Context().Friends, user);
  const DSMapPair pairs[] = {
      {"id", double(id), nullptr}, {"event_type", 0, "user_persona_name"}, {"persona_name", 0, name ? name : ""}};
  const int32_t map = DsMap_CreateFromPairs(3, pairs);
  // The 64-bit id goes in as an integer of its own. The pairs carry doubles, which are exact only
  // up to 2^53, and would round the low digits of a Steam id.
  DsMap_AddInt64Checked(map, "steamid", int64_t(user));
  Steam_PostEvent(map);
  return id;
}

double Steam_IsUserLoggedOn() { return Context().User ? Truth(Steam_Sdk().User_BLoggedOn(Context().User)) : 0; }

uint64_t Steam_GetUserSteamId() { return Context().User ? Steam_Sdk().User_GetSteamID(Context().User) : 0; }

// The account id is the low 32 bits of the Steam id: 0x0110000100000001 gives 1. Without a user
// the id is 0, and so is the result.
double Steam_GetUserAccountId() { return double(uint32_t(Steam_GetUserSteamId() & 0xFFFFFFFFu)); }

double Steam_GetAppId() { return double(Steam_AppId()); }

std::string Steam_CurrentGameLanguage() {
  const char* text = Context().Apps ? Steam_Sdk().Apps_GetCurrentGameLanguage(Context().Apps) : nullptr;
  return text ? text : "";
}

std::string Steam_AvailableLanguages() {
  const char* text = Context().Apps ? Steam_Sdk().Apps_GetAvailableGameLanguages(Context().Apps) : nullptr;
  return text ? text : "";
}

double Steam_IsScreenshotRequested() {
  if (!g_screenshots.wanted) return 0;
  // Reading the request consumes it, so several requests that arrive before one read yield a
  // single 1.
  g_screenshots.wanted = false;
  return 1;
}

double Steam_SendScreenshot(const char* file, int32_t width, int32_t height) {
  std::string path;
  // The save area is tried before the bundle, so a saved file hides a bundled one of the same
  // name. A path still empty afterwards means that neither has it.
  if (LoadSave_SaveFileExists(file))
    path = LoadSave_SavePath(file);
  else if (LoadSave_BundleFileExists(file))
    path = LoadSave_BundlePath(file);
  if (path.empty()) {
    DebugConsole->Output("steam_send_screenshot: failed to find file %s\n", file);
    return -1;
  }
  if (!Context().Screenshots) return -1;
  return double(
      Steam_Sdk().Screenshots_AddScreenshotToLibrary(Context().Screenshots, path.c_str(), nullptr, width, height));
}
