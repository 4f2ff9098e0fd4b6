// Achievements and statistics over the SDK's user-stats interface: nothing is read or changed until
// the user's stats have arrived; a change is stored by the next frame pass, all changes between two
// passes in one store.
#include <memory>

#include "platform/Platform_Console.h"
#include "steam/Steam_Sdk.h"
#include "steam/Steam_Services.h"

// The user's stats and achievements have arrived for this game; nothing is read or changed before.
bool g_bStatsReady = false;
// An achievement or statistic changed since the last store.
bool g_bStoreStatsPending = false;

namespace {

struct UserStatCallbacks {
  std::unique_ptr<SteamCallback> stored, achievementStored, received;
};
UserStatCallbacks g_stats;

void* Interface() { return Steam_Context().UserStats; }

// Whether a result belongs to the running game (its 64-bit game id is the app id).
bool OurGame(uint64_t gameId) { return gameId == uint64_t(Steam_AppId()); }

void Steam_OnUserStatsReceived(const void* data, uint32_t size) {
  UserStatsReceived_t r;
  if (!Steam_ReadResult(data, size, &r) || !OurGame(r.gameId)) return;
  if (r.result == 1) {
    DebugConsole->Output("Received stats and achievements from Steam\n");
    g_bStatsReady = true;
  } else {
    DebugConsole->Output("RequestStats - failed: %d\n", r.result);
  }
}

void Steam_OnUserStatsStored(const void* data, uint32_t size) {
  UserStatsStored_t r;
  if (!Steam_ReadResult(data, size, &r) || !OurGame(r.gameId)) return;
  if (r.result == 1)
    DebugConsole->Output("StoreStats - success\n");
  else if (r.result == 8)
    DebugConsole->Output("StoreStats - some failed to validate\n");
  else
    DebugConsole->Output("Error storing stats\n");
}

void Steam_OnUserAchievementStored(const void* data, uint32_t size) {
  UserAchievementStored_t r;
  if (!Steam_ReadResult(data, size, &r) || !OurGame(r.gameId)) return;
  DebugConsole->Output("achievement store SUCCESS\n");
}

// Runs a changing call when the stats are there; a successful change waits for the next store.
template <typename Call>
double Change(Call call) {
  if (!g_bStatsReady || !Interface()) return 0;
  const bool ok = call(Interface());
  if (ok) g_bStoreStatsPending = true;
  return ok ? 1 : 0;
}

double Reset(bool achievementsToo) {
  if (!Interface()) return 0;
  if (!g_bStatsReady) return 0;
  Steam_Sdk().UserStats_ResetAllStats(Interface(), achievementsToo);
  g_bStoreStatsPending = true;
  return 1;
}

}  // namespace

void Steam_UserStats_Init() {
  g_stats = UserStatCallbacks{};
  g_stats.stored = std::make_unique<SteamCallback>(kUserStatsStored, Steam_OnUserStatsStored);
  g_stats.achievementStored = std::make_unique<SteamCallback>(kUserAchievementStored, Steam_OnUserAchievementStored);
  g_stats.received = std::make_unique<SteamCallback>(kUserStatsReceived, Steam_OnUserStatsReceived);
  // The stats asked for now are not there yet, whatever an earlier start received.
  g_bStatsReady = false;
  g_bStoreStatsPending = false;
  if (Interface()) Steam_Sdk().UserStats_RequestCurrentStats(Interface());
}

void Steam_UserStats_Shutdown() {
  g_stats.stored.reset();
  g_stats.achievementStored.reset();
  g_stats.received.reset();
  Steam_Leaderboards_Free();
  g_bStatsReady = false;
  g_bStoreStatsPending = false;
}

bool Steam_StatsReady() { return g_bStatsReady; }

double Steam_SetAchievement(const char* name) {
  return Change([&](void* i) { return Steam_Sdk().UserStats_SetAchievement(i, name); });
}

double Steam_ClearAchievement(const char* name) {
  return Change([&](void* i) { return Steam_Sdk().UserStats_ClearAchievement(i, name); });
}

double Steam_GetAchievement(const char* name) {
  if (!g_bStatsReady || !Interface()) return 0;
  bool achieved = false;
  return Steam_Sdk().UserStats_GetAchievement(Interface(), name, &achieved) && achieved ? 1 : 0;
}

double Steam_SetStatInt(const char* name, int32_t value) {
  return Change([&](void* i) { return Steam_Sdk().UserStats_SetStatInt(i, name, value); });
}

double Steam_SetStatFloat(const char* name, float value) {
  return Change([&](void* i) { return Steam_Sdk().UserStats_SetStatFloat(i, name, value); });
}

double Steam_SetStatAvgRate(const char* name, float count, double length) {
  return Change([&](void* i) { return Steam_Sdk().UserStats_UpdateAvgRateStat(i, name, count, length); });
}

double Steam_GetStatInt(const char* name) {
  if (!g_bStatsReady || !Interface()) return 0;
  int32_t value = 0;
  return Steam_Sdk().UserStats_GetStatInt(Interface(), name, &value) ? double(value) : 0;
}

double Steam_GetStatFloat(const char* name) {
  if (!g_bStatsReady || !Interface()) return 0;
  float value = 0;
  return Steam_Sdk().UserStats_GetStatFloat(Interface(), name, &value) ? double(value) : 0;
}

double Steam_GetStatAvgRate(const char* name) { return Steam_GetStatFloat(name); }

double Steam_ResetAllStats() { return Reset(false); }
double Steam_ResetAllStatsAchievements() { return Reset(true); }

void Steam_StoreStatsIfPending() {
  if (!g_bStoreStatsPending || !g_bStatsReady || !Interface()) return;
  DebugConsole->Output("StoreStats called\n");
  g_bStoreStatsPending = !Steam_Sdk().UserStats_StoreStats(Interface());
}
