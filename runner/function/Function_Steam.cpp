// The steam builtins: thin adapters over the game-platform services. Each asks Steam_IsInitialised
// first and gives its fallback without the SDK.
#include "function/Function_Steam.h"

#include <string>
#include <vector>

#include "base/RValue.h"
#include "code/Code_Function.h"
#include "steam/Steam_Sdk.h"
#include "steam/Steam_Services.h"
#include "function/Function_Result.h"

namespace {

// Gives scripts their steam functions by converting script arguments, calling one Steam core and
// wrapping its answer. STEAM_REAL writes out functions whose answer is a single real; text and
// 64-bit answers go through Text and Int64. Workshop calls form chains: a start or create builtin
// gives a handle, the setters take it back as their first argument, and the submit or send builtin
// ends the chain. The table at the end ties script names to functions, and Function_Steam_Register
// starts the SDK before handing the table over.
void Text(RValue& result, const std::string& text) { RValue_SetString(&result, text.c_str()); }
// Writes a 64-bit integer in place of a real, because a double holds whole numbers exactly only up
// to 2 to the power 53: 9007199254740993 would come back as 9007199254740992, which is a different
// handle. The old value is freed first, while its kind and payload still belong together;
// overwriting them first would lose what it held. The unsigned value is stored with its bits
// unchanged, so uint64_t(-1) reads as -1 in the script.
void Int64(RValue& result, uint64_t v) {
  RValue_Free(&result);
  result.v64 = int64_t(v);
  result.kind = KIND_INT64;
}

// The steam builtins' one shape: the fallback without the SDK, else the core's answer.
#define STEAM_REAL(fn, fallback, expr)                                          \
  void fn(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) { \
    (void)argc;                                                                 \
    (void)args;                                                                 \
    if (!Steam_IsInitialised()) return SetReal(result, fallback);               \
    SetReal(result, expr);                                                      \
  }

// ---- Overlay, user, cloud files and screenshots ----

void F_SteamInitialised(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // Needs no fallback, since the state of the SDK is itself the answer: 1 or 0, where the
  // functions around it would answer with a failure value.
  SetReal(result, Steam_IsInitialised() ? 1 : 0);
}
// The macro pastes its third parameter behind the SDK test, so argument reads and the core call
// inside it do not run at all when the SDK is absent. The fallback is -1 except for the overlay
// browser, user and store calls and the persona name request, which give 0. Commas inside the
// parentheses of a call are fine in the expression; a bare one outside them would be taken as a
// further macro parameter.
STEAM_REAL(F_SteamIsOverlayEnabled, -1, Steam_IsOverlayEnabled())
STEAM_REAL(F_SteamIsOverlayActivated, -1, Steam_IsOverlayActivated())
STEAM_REAL(F_SteamActivateOverlay, -1, Steam_ActivateOverlay(Arg_GetInt32(args, 0)))
STEAM_REAL(F_SteamActivateOverlayBrowser, 0, Steam_ActivateOverlayBrowser(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamActivateOverlayUser, 0,
           Steam_ActivateOverlayUser(Arg_GetText(args, 0), uint64_t(Arg_GetInt64(args, 1))))
STEAM_REAL(F_SteamActivateOverlayStore, 0, Steam_ActivateOverlayStore(Arg_GetInt32(args, 0)))
STEAM_REAL(F_SteamGetUserPersonaName, 0, Steam_GetUserPersonaName(uint64_t(Arg_GetInt64(args, 0))))
STEAM_REAL(F_SteamIsUserLoggedOn, -1, Steam_IsUserLoggedOn())
STEAM_REAL(F_SteamGetUserAccountId, -1, Steam_GetUserAccountId())
STEAM_REAL(F_SteamGetAppId, -1, Steam_GetAppId())
STEAM_REAL(F_SteamIsCloudEnabledForApp, -1, Steam_IsCloudEnabledForApp())
STEAM_REAL(F_SteamIsCloudEnabledForAccount, -1, Steam_IsCloudEnabledForAccount())
STEAM_REAL(F_SteamGetQuotaTotal, -1, Steam_GetQuotaTotal())
STEAM_REAL(F_SteamGetQuotaFree, -1, Steam_GetQuotaFree())
STEAM_REAL(F_SteamFilePersisted, -1, Steam_FilePersisted(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamFileWriteFile, -1, Steam_FileWriteFile(Arg_GetText(args, 0), Arg_GetText(args, 1)))
STEAM_REAL(F_SteamFileDelete, -1, Steam_FileDelete(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamFileExists, -1, Steam_FileExists(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamFileSize, -1, Steam_FileSize(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamFileShare, -1, Steam_FileShare(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamPublishWorkshopFile, -1,
           Steam_PublishWorkshopFile(Arg_GetText(args, 0), Arg_GetText(args, 1), Arg_GetText(args, 2),
                                     Arg_GetText(args, 3)))
STEAM_REAL(F_SteamIsScreenshotRequested, -1, Steam_IsScreenshotRequested())
STEAM_REAL(F_SteamSendScreenshot, -1,
           Steam_SendScreenshot(Arg_GetText(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)))

void F_SteamFileWrite(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Returns before any argument is read, so without the SDK the answer is -1 whatever was passed.
  if (!Steam_IsInitialised()) return SetReal(result, -1);
  // Name and data are read into locals, which fixes the order of these reads; as arguments of one
  // call their order would be left to the compiler. The third argument is a number and is passed
  // on as given.
  const char* name = Arg_GetText(args, 0);
  const char* data = Arg_GetText(args, 1);
  SetReal(result, Steam_FileWrite(name, data, Arg_GetInt32(args, 2)));
}

void F_SteamFileRead(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Filled by the core through the pointer, and its content is used only if the core reports
  // success.
  std::string bytes;
  // The && keeps the file read from being tried without the SDK. A successful read of an empty
  // file gives the same empty text as the fallback below, so a script cannot tell the two apart by
  // the result alone.
  if (Steam_IsInitialised() && Steam_FileRead(Arg_GetText(args, 0), &bytes)) return Text(result, bytes);
  Text(result, "");
}

void F_SteamGetPersonaName(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // The fallback is empty text and not -1, so the result is a string in both cases and a script
  // may join it to other text without checking its type.
  Text(result, Steam_IsInitialised() ? Steam_GetPersonaName() : "");
}

void F_SteamGetUserSteamId(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // The fallback has the same 64-bit kind as a real id: all bits set, which a script sees as -1.
  Int64(result, Steam_IsInitialised() ? Steam_GetUserSteamId() : uint64_t(-1));
}

void F_SteamCurrentGameLanguage(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // Same shape as the persona name: text in both cases, and the core is called only on the branch
  // where the SDK is up.
  Text(result, Steam_IsInitialised() ? Steam_CurrentGameLanguage() : "");
}

void F_SteamAvailableLanguages(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // The core's text is handed over whole, so any splitting into single languages is left to the
  // script.
  Text(result, Steam_IsInitialised() ? Steam_AvailableLanguages() : "");
}

// ---- Achievements, statistics and leaderboards ----

STEAM_REAL(F_SteamStatsReady, -1, Steam_StatsReady() ? 1 : 0)
STEAM_REAL(F_SteamSetAchievement, -1, Steam_SetAchievement(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamGetAchievement, -1, Steam_GetAchievement(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamClearAchievement, -1, Steam_ClearAchievement(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamSetStatInt, -1, Steam_SetStatInt(Arg_GetText(args, 0), Arg_GetInt32(args, 1)))
STEAM_REAL(F_SteamSetStatFloat, -1, Steam_SetStatFloat(Arg_GetText(args, 0), float(Arg_GetReal(args, 1))))
STEAM_REAL(F_SteamSetStatAvgRate, -1,
           Steam_SetStatAvgRate(Arg_GetText(args, 0), float(Arg_GetReal(args, 1)), Arg_GetReal(args, 2)))
STEAM_REAL(F_SteamGetStatInt, -1, Steam_GetStatInt(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamGetStatFloat, -1, Steam_GetStatFloat(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamGetStatAvgRate, -1, Steam_GetStatAvgRate(Arg_GetText(args, 0)))
STEAM_REAL(F_SteamCreateLeaderboard, -1,
           Steam_CreateLeaderboard(Arg_GetText(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)))
STEAM_REAL(F_SteamUploadScore, -1, Steam_UploadScore(Arg_GetText(args, 0), Arg_GetInt32(args, 1), -1, false))
STEAM_REAL(F_SteamUploadScoreExt, -1,
           Steam_UploadScore(Arg_GetText(args, 0), Arg_GetInt32(args, 1), -1, Arg_GetBool(args, 2)))
STEAM_REAL(F_SteamUploadScoreBuffer, -1,
           Steam_UploadScore(Arg_GetText(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), false))
STEAM_REAL(F_SteamUploadScoreBufferExt, -1,
           Steam_UploadScore(Arg_GetText(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetBool(args, 3)))
STEAM_REAL(F_SteamDownloadScores, -1,
           Steam_DownloadScores(Arg_GetText(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)))
STEAM_REAL(F_SteamDownloadScoresAroundUser, -1,
           Steam_DownloadScoresAroundUser(Arg_GetText(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)))
STEAM_REAL(F_SteamDownloadFriendsScores, -1, Steam_DownloadFriendsScores(Arg_GetText(args, 0)))

void F_SteamResetAllStats(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  // Has no answer to give, so the result is left as the caller prepared it, with or without the
  // SDK.
  if (Steam_IsInitialised()) Steam_ResetAllStats();
}

void F_SteamResetAllStatsAchievements(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  // A separate core call from the one above, which covers the statistics only; a script that wants
  // achievements cleared too has to use this builtin.
  if (Steam_IsInitialised()) Steam_ResetAllStatsAchievements();
}

// ---- Workshop items and queries ----

uint64_t Handle(RValue* args, int i) { return uint64_t(Arg_GetInt64(args, i)); }

// Handle, used throughout this group, reads a full 64-bit argument and casts it to unsigned, the
// reverse of what Int64 does, so a handle returned by one builtin comes back to the core bit for
// bit. Reading it as a 32-bit number or passing it through a real could cut it. The same helper
// serves item ids, update handles and query handles, and nothing here tells them apart: passing
// the right kind in argument 0 is up to the script.
STEAM_REAL(F_SteamUgcCreateItem, -1, Steam_UGCCreateItem(uint32_t(Arg_GetInt32(args, 0)), Arg_GetInt32(args, 1)))
STEAM_REAL(F_SteamUgcSetItemTitle, -1, Steam_UGCSetItemTitle(Handle(args, 0), Arg_GetText(args, 1)))
STEAM_REAL(F_SteamUgcSetItemDescription, -1, Steam_UGCSetItemDescription(Handle(args, 0), Arg_GetText(args, 1)))
STEAM_REAL(F_SteamUgcSetItemVisibility, -1, Steam_UGCSetItemVisibility(Handle(args, 0), Arg_GetInt32(args, 1)))
STEAM_REAL(F_SteamUgcSetItemContent, -1, Steam_UGCSetItemContent(Handle(args, 0), Arg_GetText(args, 1)))
STEAM_REAL(F_SteamUgcSetItemPreview, -1, Steam_UGCSetItemPreview(Handle(args, 0), Arg_GetText(args, 1)))
STEAM_REAL(F_SteamUgcSubmitItemUpdate, -1, Steam_UGCSubmitItemUpdate(Handle(args, 0), Arg_GetText(args, 1)))
STEAM_REAL(F_SteamUgcGetItemUpdateProgress, -1, Steam_UGCGetItemUpdateProgress(Handle(args, 0), Arg_GetInt32(args, 1)))
STEAM_REAL(F_SteamUgcSubscribeItem, -1, Steam_UGCSubscribeItem(Handle(args, 0)))
STEAM_REAL(F_SteamUgcUnsubscribeItem, -1, Steam_UGCUnsubscribeItem(Handle(args, 0)))
STEAM_REAL(F_SteamUgcNumSubscribedItems, -1, Steam_UGCNumSubscribedItems())
STEAM_REAL(F_SteamUgcGetSubscribedItems, -1, Steam_UGCGetSubscribedItems(Arg_GetInt32(args, 0)))
STEAM_REAL(F_SteamUgcGetItemInstallInfo, -1, Steam_UGCGetItemInstallInfo(Handle(args, 0), Arg_GetInt32(args, 1)))
STEAM_REAL(F_SteamUgcGetItemUpdateInfo, -1, Steam_UGCGetItemUpdateInfo(Handle(args, 0), Arg_GetInt32(args, 1)))
STEAM_REAL(F_SteamUgcRequestItemDetails, -1,
           Steam_UGCRequestItemDetails(Handle(args, 0), uint32_t(Arg_GetInt32(args, 1))))
STEAM_REAL(F_SteamUgcDownload, -1, Steam_UGCDownload(Handle(args, 0), Arg_GetText(args, 1)))
STEAM_REAL(F_SteamUgcSendQuery, -1, Steam_UGCSendQuery(Handle(args, 0)))

void F_SteamUgcStartItemUpdate(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Without the SDK the result is not written here, so the script gets whatever the caller put
  // there beforehand, where the query creators below give -1.
  if (!Steam_IsInitialised()) return;
  const uint32_t app = uint32_t(Arg_GetInt32(args, 0));
  // Returns the update handle that the title, description, visibility, tags, content and preview
  // setters take as their first argument. Those changes are gathered under the handle and go out
  // with steam_ugc_submit_item_update, so this call has to come first and the submit last.
  Int64(result, Steam_UGCStartItemUpdate(app, Handle(args, 1)));
}

// Only the array's string elements are tags; no string element, or no array, gives 0.
void F_SteamUgcSetItemTags(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!Steam_IsInitialised()) return SetReal(result, -1);
  const uint64_t update = Handle(args, 0);
  std::vector<std::string> tags;
  // Anything other than an array skips the walk and leaves the list empty; it is not an error at
  // this point.
  if (args[1].Kind() == KIND_ARRAY) {
    RValue element;
    // The element is made a well-formed undefined value by hand, so that the first fetch, and the
    // free after the loop when nothing was fetched, find a defined kind and payload.
    element.kind = KIND_UNDEFINED;
    element.flags = 0;
    element.v64 = 0;
    // There is no length query: the walk goes up from index 0 and ends at the first index for
    // which the fetch fails.
    for (int32_t k = 0; RValue_GetArrayElement(&element, &args[1], k); ++k) {
      // The text is copied into a std::string in the list, which is what allows the element to be
      // freed on the next line. Elements of another kind, and strings without text, are passed
      // over without ending the walk.
      if (element.Kind() == KIND_STRING && RValue_StringText(&element)) tags.emplace_back(RValue_StringText(&element));
      // Each fetched value is released before the next fetch writes into the same element;
      // otherwise the reference held for a string could be lost.
      RValue_Free(&element);
    }
    // Covers whatever the last, failing fetch may have left in the element.
    RValue_Free(&element);
  }
  // The array ["a", 5, "b"] sends the tags a and b in that order. The array [5] leaves the list
  // empty, and the core is then not called, so passing an empty array does not clear the tags
  // already set.
  SetReal(result, tags.empty() ? 0 : Steam_UGCSetItemTags(update, tags));
}

// Gives a query handle for the option setters and steam_ugc_send_query. It goes out through Int64
// even when the SDK is absent, so a script can compare the result with -1 and find the same kind
// either way.
void F_SteamUgcCreateQueryUser(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!Steam_IsInitialised()) return Int64(result, uint64_t(-1));
  Int64(result, Steam_UGCCreateQueryUser(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                         uint32_t(Arg_GetInt32(args, 3))));
}

void F_SteamUgcCreateQueryUserEx(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!Steam_IsInitialised()) return Int64(result, uint64_t(-1));
  int32_t a[7];
  // Seven arguments are read in order into one array; the first three stay signed and the last
  // four are cast to unsigned in the call. The array size, the loop bound and the 7 in the table
  // row must change together.
  for (int i = 0; i < 7; ++i) a[i] = Arg_GetInt32(args, i);
  Int64(result,
        Steam_UGCCreateQueryUserEx(a[0], a[1], a[2], uint32_t(a[3]), uint32_t(a[4]), uint32_t(a[5]), uint32_t(a[6])));
}

// The query over all items takes one argument fewer than the one for a user: two signed numbers
// and one unsigned.
void F_SteamUgcCreateQueryAll(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!Steam_IsInitialised()) return Int64(result, uint64_t(-1));
  Int64(result, Steam_UGCCreateQueryAll(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), uint32_t(Arg_GetInt32(args, 2))));
}

void F_SteamUgcCreateQueryAllEx(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!Steam_IsInitialised()) return Int64(result, uint64_t(-1));
  int32_t a[5];
  // The same pattern with five arguments: the first two stay signed and the last three become
  // unsigned.
  for (int i = 0; i < 5; ++i) a[i] = Arg_GetInt32(args, i);
  Int64(result, Steam_UGCCreateQueryAllEx(a[0], a[1], uint32_t(a[2]), uint32_t(a[3]), uint32_t(a[4])));
}

// The query setters: a text option or a number option.
template <SteamQueryOption option>
void F_SteamUgcQueryText(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The option is a template parameter and not a script argument, so each option yields its own
  // function with the plain builtin signature, which is what a table row needs. A new text option
  // therefore takes only a new row.
  if (!Steam_IsInitialised()) return SetReal(result, -1);
  const uint64_t query = Handle(args, 0);
  // The core has one setter for both sorts of option, so the number slot is filled with 0 here;
  // the option tells the core which slot counts.
  SetReal(result, Steam_UGCQuerySet(query, option, Arg_GetText(args, 1), 0));
}
// The counterpart for options whose value is a number, switches included: a script turns one on by
// passing 1.
template <SteamQueryOption option>
void F_SteamUgcQueryNumber(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!Steam_IsInitialised()) return SetReal(result, -1);
  const uint64_t query = Handle(args, 0);
  // No text goes along, so the core gets a null pointer in that slot. An option that expects text
  // must use the other template.
  SetReal(result, Steam_UGCQuerySet(query, option, nullptr, Arg_GetInt32(args, 1)));
}

#undef STEAM_REAL

using Q = SteamQueryOption;

// The pairing of option and template is made by hand in the query rows, and the compiler accepts
// either template with any option. The row for steam_ugc_query_set_search_text, for example, ends
// in Steam_UGCQuerySet with SearchText, the script's text and 0. The number after each function is
// the argument count, so the four score uploads, which share one core, are listed with 2, 3, 3 and
// 4 as they take neither, one or both of the extra values.
const BuiltinTableEntry kSteamBuiltins[] = {
    {"steam_initialised", F_SteamInitialised, 0, 0},
    {"steam_is_overlay_enabled", F_SteamIsOverlayEnabled, 0, 0},
    {"steam_is_overlay_activated", F_SteamIsOverlayActivated, 0, 0},
    {"steam_activate_overlay", F_SteamActivateOverlay, 1, 0},
    {"steam_activate_overlay_browser", F_SteamActivateOverlayBrowser, 1, 0},
    {"steam_activate_overlay_user", F_SteamActivateOverlayUser, 2, 0},
    {"steam_activate_overlay_store", F_SteamActivateOverlayStore, 1, 0},
    {"steam_get_persona_name", F_SteamGetPersonaName, 0, 0},
    {"steam_get_user_persona_name", F_SteamGetUserPersonaName, 1, 0},
    {"steam_is_user_logged_on", F_SteamIsUserLoggedOn, 0, 0},
    {"steam_get_user_steam_id", F_SteamGetUserSteamId, 0, 0},
    {"steam_get_user_account_id", F_SteamGetUserAccountId, 0, 0},
    {"steam_get_app_id", F_SteamGetAppId, 0, 0},
    {"steam_current_game_language", F_SteamCurrentGameLanguage, 1, 0},
    {"steam_available_languages", F_SteamAvailableLanguages, 1, 0},
    {"steam_is_cloud_enabled_for_app", F_SteamIsCloudEnabledForApp, 0, 0},
    {"steam_is_cloud_enabled_for_account", F_SteamIsCloudEnabledForAccount, 0, 0},
    {"steam_get_quota_total", F_SteamGetQuotaTotal, 0, 0},
    {"steam_get_quota_free", F_SteamGetQuotaFree, 0, 0},
    {"steam_file_persisted", F_SteamFilePersisted, 1, 0},
    {"steam_file_write", F_SteamFileWrite, 3, 0},
    {"steam_file_write_file", F_SteamFileWriteFile, 2, 0},
    {"steam_file_read", F_SteamFileRead, 1, 0},
    {"steam_file_delete", F_SteamFileDelete, 1, 0},
    {"steam_file_exists", F_SteamFileExists, 1, 0},
    {"steam_file_size", F_SteamFileSize, 1, 0},
    {"steam_file_share", F_SteamFileShare, 1, 0},
    {"steam_publish_workshop_file", F_SteamPublishWorkshopFile, 4, 0},
    {"steam_is_screenshot_requested", F_SteamIsScreenshotRequested, 0, 0},
    {"steam_send_screenshot", F_SteamSendScreenshot, 3, 0},
    {"steam_stats_ready", F_SteamStatsReady, 0, 0},
    {"steam_set_achievement", F_SteamSetAchievement, 1, 0},
    {"steam_get_achievement", F_SteamGetAchievement, 1, 0},
    {"steam_clear_achievement", F_SteamClearAchievement, 1, 0},
    {"steam_set_stat_int", F_SteamSetStatInt, 2, 0},
    {"steam_set_stat_float", F_SteamSetStatFloat, 2, 0},
    {"steam_set_stat_avg_rate", F_SteamSetStatAvgRate, 3, 0},
    {"steam_get_stat_int", F_SteamGetStatInt, 1, 0},
    {"steam_get_stat_float", F_SteamGetStatFloat, 1, 0},
    {"steam_get_stat_avg_rate", F_SteamGetStatAvgRate, 1, 0},
    {"steam_reset_all_stats", F_SteamResetAllStats, 0, 0},
    {"steam_reset_all_stats_achievements", F_SteamResetAllStatsAchievements, 0, 0},
    {"steam_create_leaderboard", F_SteamCreateLeaderboard, 3, 0},
    {"steam_upload_score", F_SteamUploadScore, 2, 0},
    {"steam_upload_score_ext", F_SteamUploadScoreExt, 3, 0},
    {"steam_upload_score_buffer", F_SteamUploadScoreBuffer, 3, 0},
    {"steam_upload_score_buffer_ext", F_SteamUploadScoreBufferExt, 4, 0},
    {"steam_download_scores", F_SteamDownloadScores, 3, 0},
    {"steam_download_scores_around_user", F_SteamDownloadScoresAroundUser, 3, 0},
    {"steam_download_friends_scores", F_SteamDownloadFriendsScores, 1, 0},
    {"steam_ugc_create_item", F_SteamUgcCreateItem, 2, 0},
    {"steam_ugc_start_item_update", F_SteamUgcStartItemUpdate, 2, 0},
    {"steam_ugc_set_item_title", F_SteamUgcSetItemTitle, 2, 0},
    {"steam_ugc_set_item_description", F_SteamUgcSetItemDescription, 2, 0},
    {"steam_ugc_set_item_visibility", F_SteamUgcSetItemVisibility, 2, 0},
    {"steam_ugc_set_item_tags", F_SteamUgcSetItemTags, 2, 0},
    {"steam_ugc_set_item_content", F_SteamUgcSetItemContent, 2, 0},
    {"steam_ugc_set_item_preview", F_SteamUgcSetItemPreview, 2, 0},
    {"steam_ugc_submit_item_update", F_SteamUgcSubmitItemUpdate, 2, 0},
    {"steam_ugc_get_item_update_progress", F_SteamUgcGetItemUpdateProgress, 2, 0},
    {"steam_ugc_subscribe_item", F_SteamUgcSubscribeItem, 1, 0},
    {"steam_ugc_unsubscribe_item", F_SteamUgcUnsubscribeItem, 1, 0},
    {"steam_ugc_num_subscribed_items", F_SteamUgcNumSubscribedItems, 0, 0},
    {"steam_ugc_get_subscribed_items", F_SteamUgcGetSubscribedItems, 1, 0},
    {"steam_ugc_get_item_install_info", F_SteamUgcGetItemInstallInfo, 2, 0},
    {"steam_ugc_get_item_update_info", F_SteamUgcGetItemUpdateInfo, 2, 0},
    {"steam_ugc_request_item_details", F_SteamUgcRequestItemDetails, 2, 0},
    {"steam_ugc_download", F_SteamUgcDownload, 2, 0},
    {"steam_ugc_create_query_user", F_SteamUgcCreateQueryUser, 4, 0},
    {"steam_ugc_create_query_user_ex", F_SteamUgcCreateQueryUserEx, 7, 0},
    {"steam_ugc_create_query_all", F_SteamUgcCreateQueryAll, 3, 0},
    {"steam_ugc_create_query_all_ex", F_SteamUgcCreateQueryAllEx, 5, 0},
    {"steam_ugc_query_set_cloud_filename_filter", F_SteamUgcQueryText<Q::CloudFileNameFilter>, 2, 0},
    {"steam_ugc_query_set_match_any_tag", F_SteamUgcQueryNumber<Q::MatchAnyTag>, 2, 0},
    {"steam_ugc_query_set_search_text", F_SteamUgcQueryText<Q::SearchText>, 2, 0},
    {"steam_ugc_query_set_ranked_by_trend_days", F_SteamUgcQueryNumber<Q::RankedByTrendDays>, 2, 0},
    {"steam_ugc_query_add_required_tag", F_SteamUgcQueryText<Q::RequiredTag>, 2, 0},
    {"steam_ugc_query_add_excluded_tag", F_SteamUgcQueryText<Q::ExcludedTag>, 2, 0},
    {"steam_ugc_query_set_return_long_description", F_SteamUgcQueryNumber<Q::ReturnLongDescription>, 2, 0},
    {"steam_ugc_query_set_return_total_only", F_SteamUgcQueryNumber<Q::ReturnTotalOnly>, 2, 0},
    {"steam_ugc_query_set_allow_cached_response", F_SteamUgcQueryNumber<Q::AllowCachedResponse>, 2, 0},
    {"steam_ugc_send_query", F_SteamUgcSendQuery, 1, 0},
};

}  // namespace

// The SDK is started before the names are registered, so no script can reach a steam builtin ahead
// of the attempt. The outcome is not looked at here: the builtins are registered either way, and
// each one asks for the state again when it is called. A game started without the SDK thus still
// finds every name in the table and gets the fallbacks.
void Function_Steam_Register() {
  Steam_Init();
  Builtin_RegisterTable(kSteamBuiltins);
}
