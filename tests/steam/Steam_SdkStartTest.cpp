// Loading and starting the game-platform SDK, the frame pass, the steam builtins' fallbacks without
// it, and the achievement road.
#include <fstream>
#include <sstream>
#include <string>

#include "SteamSdkFixture.h"
#include "code/Code_Profiler.h"
#include "option/Option_Ini.h"
#include "run/Run_StartUp.h"
#include "steam/Steam_Services.h"

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty text, so a comparison
// with the expected content fails instead of throwing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using SteamStart = SteamSdkTest;

TEST_F(SteamStart, AStartLogsEachStepAndWritesTheAppIdFile) {
  const std::string log = Start();
  // The log is compared as a whole, so this fixes the order of the start's steps as well as their
  // wording. The missing line break between "true" and "Steam_Init" belongs to the expected text:
  // two messages are printed back to back.
  EXPECT_EQ(log, "steamfile:" + dir_.Path() +
                     "/steam_appid.txt\n"
                     "Steam_Init\n"
                     "Steam - SteamAPI_InitSafe\n"
                     "Steam - SteamClient()->SetWarningMessageHook()\n"
                     "Steam - Steam_UserStats_Init()\n"
                     "Steam - Steam_RemoteStorage_Init()\n"
                     "Steam - Steam_Screenshots_Init()\n"
                     "Steam - Steam_Friends_Init()\n"
                     "Steam - Steam_UGC_Init()\n"
                     "Logged in steam user id " +
                     std::to_string(long(sdk_->steamId)) +
                     "\n"
                     "Found 0 subscribed items\n"
                     "g_bSteamInitialised being set to trueSteam_Init\n"
                     "LoadSteamLib and _steamInit both ok\n");
  EXPECT_TRUE(Steam_IsInitialised());
  // The file holds the bare digits of the id, without a line end.
  EXPECT_EQ(ReadFile(dir_.Path() + "/steam_appid.txt"), "4000");
  // Every interface was asked for with its version, utils without the user handle.
  const std::vector<std::string> calls = Calls();
  // The positions count from the start of the SDK's call record. A new interface request placed
  // before RequestCurrentStats() moves it away from 21, so this list has to follow any change in
  // what the start asks for.
  EXPECT_EQ(calls[0], "InitSafe()");
  EXPECT_EQ(calls[1], "GetInterface(7,9,SteamUser018)");
  EXPECT_EQ(calls[3], "GetUtilsInterface(9,SteamUtils007)");
  EXPECT_EQ(calls[21], "RequestCurrentStats()");
  // A second start changes nothing.
  EXPECT_EQ(Start(), "Steam already initialised\n");
}

TEST_F(SteamStart, TheSettingsAppIdStartsTheSdkWithoutAnAppIdFile) {
  // With a zero store id the ordinary start would do nothing, so the SDK can only come up here
  // through the settings' id.
  g_General.storeAppId = 0;
  // The settings' key: read from the section "Mac" of "options.ini".
  const MacOptions kept = g_MacOptions;
  // The reader gets its values through a lookup function. This one answers a single key and gives
  // null for every other key, as if the section held nothing else.
  Option_ReadMacSection(
      [](void*, const char* key) -> const char* { return std::string(key) == "KxMacSteamId" ? "480" : nullptr; },
      nullptr);
  EXPECT_TRUE(g_MacOptions.hasSteamId);
  EXPECT_EQ(g_MacOptions.steamId, "480");
  // The options are global, so the copy goes back before anything else runs. From here on the id
  // reaches the start only as an argument.
  g_MacOptions = kept;
  // A text of 0 is logged and starts nothing.
  testing::internal::CaptureStdout();
  MacAppSteamInit("0");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "MacAppSteamInit 0\n");
  EXPECT_FALSE(Steam_IsInitialised());
  // Another id starts the SDK with it; no "steam_appid.txt" is written for it.
  testing::internal::CaptureStdout();
  MacAppSteamInit("480");
  const std::string log = testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can only match at the very beginning, so this checks a
  // prefix. The steps after these three lines are left open.
  EXPECT_EQ(log.rfind("MacAppSteamInit 480\nSteam being initialised with appId 480\nSteam_Init\n", 0), 0u) << log;
  EXPECT_TRUE(Steam_IsInitialised());
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/steam_appid.txt"));
  // The registration's start then finds the SDK running.
  EXPECT_EQ(Start(), "Steam already initialised\n");
}

TEST_F(SteamStart, WithoutAnAppIdNothingStarts) {
  g_General.storeAppId = 0;
  // The log is empty, so a zero id ends the start before its first message, the one about the app
  // id file.
  EXPECT_EQ(Start(), "");
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/steam_appid.txt"));
  // A later start with an id still works.
  g_General.storeAppId = 4000;
  // A start skipped for want of an id leaves no mark behind. That differs from a start that fails
  // on the library, after which the next one answers "Steam already initialised".
  Start();
  EXPECT_TRUE(Steam_IsInitialised());
}

TEST_F(SteamStart, WithoutTheLibraryTheFailureIsLoggedOnceAndNotRetried) {
  TempFolder empty("steam_none");
  // The search uses the folder of the given path, not the file itself: ".../quorrin" leads to
  // ".../libsteam_api.so", and no file of the first name is needed. The null leaves out the game
  // file's folder.
  Steam_OverrideSearchPaths((empty.Path() + "/quorrin").c_str(), nullptr);
  const std::string log = Start();
  EXPECT_NE(log.find("Error: Failed to load libsteam_api.so from  " + empty.Path() + "/libsteam_api.so\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Failed LoadSteamLib() call: Error loading libsteam_api.so\n"
                     "SteamInit failed: Error loading libsteam_api.so\n"),
            std::string::npos)
      << log;
  EXPECT_FALSE(Steam_IsInitialised());
  // The message speaks of an attempt, not of success: the services are still off, yet the failed
  // load is not repeated and its errors are not logged again.
  EXPECT_EQ(Start(), "Steam already initialised\n");
  // The frame pass also runs when the SDK never came up, and then it must stay silent.
  EXPECT_EQ(Frame(), "");
}

TEST_F(SteamStart, ALibraryBesideTheGameFileIsFoundByTheSecondTry) {
  TempFolder exe("steam_exe");
  // The first folder is empty and the second one, dir_, holds the fixture's copy of the library,
  // so only the try beside the game file can succeed.
  Steam_OverrideSearchPaths((exe.Path() + "/quorrin").c_str(), (dir_.Path() + "/game.ios").c_str());
  const std::string log = Start();
  // The failed first try stays in the log even though the start as a whole succeeds.
  EXPECT_NE(log.find("Error: Failed to load libsteam_api.so from  " + exe.Path() + "/libsteam_api.so\n"),
            std::string::npos);
  EXPECT_TRUE(Steam_IsInitialised()) << log;
  // The app id file goes to the executable's folder although the library was found in the other
  // one.
  EXPECT_EQ(ReadFile(exe.Path() + "/steam_appid.txt"), "4000");
}

TEST_F(SteamStart, NoLibraryIsLoadedFromTheSaveArea) {
  TempFolder exe("steam_exe");
  const std::string saved = LoadSave_SaveDirectory() + "downloaded";
  std::filesystem::create_directories(saved);
  // This is a copy of the library that the other tests load successfully, so a refusal here comes
  // from where it lies and not from what it contains.
  std::filesystem::copy_file(dir_.Path() + "/" + kSteamLibraryName, saved + "/" + kSteamLibraryName);
  // The game file is placed in the same save folder as the copy. The second try would therefore
  // find the library if the save area were not excluded.
  Steam_OverrideSearchPaths((exe.Path() + "/quorrin").c_str(), (saved + "/game.ios").c_str());
  Start();
  EXPECT_FALSE(Steam_IsInitialised());
}

TEST_F(SteamStart, ALibraryLackingAnEntryIsRefused) {
  // The dynamic loader hands back a library that is still loaded, so the complete copy is let go
  // before the incomplete one takes its place. Clearing the handle keeps it from being closed a
  // second time.
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  LoadLibraryCopy(QUORRIN_TEST_SDK_INCOMPLETE);
  const std::string log = Start();
  // The expected text stops after ":error " because what follows is left open. The missing
  // function is named, which tells a maintainer which entry the library lacks.
  EXPECT_NE(log.find("ERROR: Failed to find function SteamAPI_Ugc_GetQueryUGCResult :error "), std::string::npos)
      << log;
  EXPECT_NE(log.find("SteamInit failed: Error loading libsteam_api.so\n"), std::string::npos) << log;
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_TRUE(Calls().empty());  // nothing of it was called
}

TEST_F(SteamStart, AnSdkThatDoesNotRunLeavesTheServicesOff) {
  // Here the library loads and has its entries, but its own start call answers no.
  sdk_->initSafe = false;
  const std::string log = Start();
  // No error text comes with this failure, hence "with no msg". A library that cannot be loaded
  // does supply one, as in the tests above.
  EXPECT_NE(log.find("SteamAPI_InitSafe() failed\nSteam_Init\nSteamInit failed with no msg\n"), std::string::npos)
      << log;
  EXPECT_FALSE(Steam_IsInitialised());
}

TEST_F(SteamStart, AMissingInterfaceGivesItsServicesFallbacks) {
  // Only the interface of this name is withheld.
  sdk_->nullInterface = "STEAMUGC_INTERFACE_VERSION007";
  const std::string log = Start();
  // The message speaks of stopping, but what stops is the setup of this service. The start as a
  // whole still counts as done, as the next check shows.
  EXPECT_NE(log.find("SteamUGC is NULL, stopping init\n"), std::string::npos) << log;
  ASSERT_TRUE(Steam_IsInitialised());
  // The fallback depends on what is missing. With the SDK running but this interface absent the
  // count is 0, while without the SDK the same builtin gives -1. Creating an item gives -1 in both
  // cases.
  EXPECT_EQ(call("steam_ugc_num_subscribed_items").Real(), 0);
  EXPECT_EQ(call("steam_ugc_create_item", {4000, 0}).Real(), -1);
  EXPECT_EQ(call("steam_ugc_send_query", {1}).Real(), -1);
  // Those asked for before it are there.
  EXPECT_EQ(call("steam_get_app_id").Real(), 4000);
  EXPECT_EQ(call("steam_is_user_logged_on").Real(), 1);
}

TEST_F(SteamStart, AClientWithoutInterfacesStillStartsAndEveryServiceAnswersItsFallback) {
  // No interface can be reached at all, yet the SDK's own start succeeds, so each service has to
  // check its own interface before using it.
  sdk_->clientNull = true;
  Start();
  ASSERT_TRUE(Steam_IsInitialised());
  // The frame pass has to get through without any interface too.
  Frame();
  // These answers differ from those without the SDK: here the stats, achievement, overlay and file
  // builtins give 0 instead of -1, and the persona name is "Unknown" instead of empty. Uploading a
  // score gives -1 either way.
  EXPECT_EQ(call("steam_stats_ready").Real(), 0);
  EXPECT_EQ(call("steam_set_achievement", {"A"}).Real(), 0);
  EXPECT_EQ(call("steam_get_persona_name").Text(), "Unknown");
  EXPECT_EQ(call("steam_activate_overlay", {1}).Real(), 0);
  EXPECT_EQ(call("steam_file_write", {"a", "b", 1}).Real(), 0);
  EXPECT_EQ(call("steam_upload_score", {"board", 5}).Real(), -1);
}

TEST_F(SteamStart, TheSdksWarningsGoToTheConsole) {
  // The expected log has this text right after the hook's line, so the warning arrives as soon as
  // the hook is set. It is printed as sent, with its own line end and no prefix.
  sdk_->warningToSend = "low disk space\n";
  EXPECT_NE(Start().find("Steam - SteamClient()->SetWarningMessageHook()\nlow disk space\n"), std::string::npos);
}

TEST_F(SteamStart, ShutdownEndsTheServicesOnce) {
  Start();
  // Capturing begins after the start, so the text compared below holds nothing but the shutdown's
  // output.
  testing::internal::CaptureStdout();
  Steam_Shutdown();
  // The second call finds nothing to end and prints nothing, which is why one line is expected for
  // two calls.
  Steam_Shutdown();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Steam_Shutdown\n");
  EXPECT_TRUE(sdk_->shutDown);
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_EQ(call("steam_initialised").Real(), 0);
}

// The end of a game ends the input recording, the sound and the profiler's report before the
// platform services, the network sockets and the game-platform SDK.
TEST_F(SteamStart, TheGameEndsTheSdkAfterTheProfilersLastReport) {
  Start();
  // The profiler needs a report file, or there would be no dump message whose place could be
  // compared with the SDK's.
  Profiler::Init((dir_.Path() + "/profile.txt").c_str(), 0);
  testing::internal::CaptureStdout();
  Runner_Shutdown();
  const std::string log = testing::internal::GetCapturedStdout();
  const size_t report = log.find("Dumping profile data to " + dir_.Path() + "/profile.txt\n");
  const size_t sdk = log.find("Steam_Shutdown\n");
  // Both searches must succeed before the positions are compared. A failed search gives the
  // largest size_t, so a missing shutdown line would otherwise pass as coming after the report.
  ASSERT_NE(report, std::string::npos) << log;
  ASSERT_NE(sdk, std::string::npos) << log;
  EXPECT_LT(report, sdk) << log;
  EXPECT_TRUE(sdk_->shutDown);
}

// ---- Without the SDK ----

TEST_F(SteamStart, WithoutTheSdkEveryBuiltinGivesItsFallback) {
  // The fixture sets up the library but does not start it. The cases below depend on that.
  ASSERT_FALSE(Steam_IsInitialised());
  struct Case {
    const char* name;
    std::vector<BuiltinArg> args;
    double fallback;  // NaN: a text fallback, checked below
  };
  // The fallbacks are not uniform: steam_initialised, the overlay builtins for the browser, a user
  // and the store, and steam_get_user_persona_name give 0, the others -1. A new builtin that
  // returns a number needs its own row.
  const std::vector<std::pair<const char*, double>> reals = {
      {"steam_initialised", 0},
      {"steam_is_overlay_enabled", -1},
      {"steam_is_overlay_activated", -1},
      {"steam_activate_overlay", -1},
      {"steam_activate_overlay_browser", 0},
      {"steam_activate_overlay_user", 0},
      {"steam_activate_overlay_store", 0},
      {"steam_get_user_persona_name", 0},
      {"steam_is_user_logged_on", -1},
      {"steam_get_user_account_id", -1},
      {"steam_get_app_id", -1},
      {"steam_is_cloud_enabled_for_app", -1},
      {"steam_is_cloud_enabled_for_account", -1},
      {"steam_get_quota_total", -1},
      {"steam_get_quota_free", -1},
      {"steam_file_persisted", -1},
      {"steam_file_write", -1},
      {"steam_file_write_file", -1},
      {"steam_file_delete", -1},
      {"steam_file_exists", -1},
      {"steam_file_size", -1},
      {"steam_file_share", -1},
      {"steam_publish_workshop_file", -1},
      {"steam_is_screenshot_requested", -1},
      {"steam_send_screenshot", -1},
      {"steam_stats_ready", -1},
      {"steam_set_achievement", -1},
      {"steam_get_achievement", -1},
      {"steam_clear_achievement", -1},
      {"steam_set_stat_int", -1},
      {"steam_set_stat_float", -1},
      {"steam_set_stat_avg_rate", -1},
      {"steam_get_stat_int", -1},
      {"steam_get_stat_float", -1},
      {"steam_get_stat_avg_rate", -1},
      {"steam_create_leaderboard", -1},
      {"steam_upload_score", -1},
      {"steam_upload_score_ext", -1},
      {"steam_upload_score_buffer", -1},
      {"steam_upload_score_buffer_ext", -1},
      {"steam_download_scores", -1},
      {"steam_download_scores_around_user", -1},
      {"steam_download_friends_scores", -1},
      {"steam_ugc_create_item", -1},
      {"steam_ugc_set_item_title", -1},
      {"steam_ugc_set_item_description", -1},
      {"steam_ugc_set_item_visibility", -1},
      {"steam_ugc_set_item_tags", -1},
      {"steam_ugc_set_item_content", -1},
      {"steam_ugc_set_item_preview", -1},
      {"steam_ugc_submit_item_update", -1},
      {"steam_ugc_get_item_update_progress", -1},
      {"steam_ugc_subscribe_item", -1},
      {"steam_ugc_unsubscribe_item", -1},
      {"steam_ugc_num_subscribed_items", -1},
      {"steam_ugc_get_subscribed_items", -1},
      {"steam_ugc_get_item_install_info", -1},
      {"steam_ugc_get_item_update_info", -1},
      {"steam_ugc_request_item_details", -1},
      {"steam_ugc_download", -1},
      {"steam_ugc_query_set_cloud_filename_filter", -1},
      {"steam_ugc_query_set_match_any_tag", -1},
      {"steam_ugc_query_set_search_text", -1},
      {"steam_ugc_query_set_ranked_by_trend_days", -1},
      {"steam_ugc_query_add_required_tag", -1},
      {"steam_ugc_query_add_excluded_tag", -1},
      {"steam_ugc_query_set_return_long_description", -1},
      {"steam_ugc_query_set_return_total_only", -1},
      {"steam_ugc_query_set_allow_cached_response", -1},
      {"steam_ugc_send_query", -1},
  };
  // Arguments of every kind the builtins read: none of them is read without the SDK.
  for (const auto& [name, fallback] : reals) {
    const BuiltinCall c = call(name, {"x", "y", "z", "w", 1, 2, 3});
    EXPECT_EQ(c.Kind(), uint32_t(KIND_REAL)) << name;
    EXPECT_EQ(c.Real(), fallback) << name;
    // Quiet() is what shows that the arguments were left alone. steam_activate_overlay, for
    // example, takes a dialog number but gets the text "x" first, and still reports no error.
    EXPECT_TRUE(c.Quiet()) << name << c.Describe();
  }
  // Builtins that return text fall back to an empty text, not to a number.
  for (const char* name :
       {"steam_get_persona_name", "steam_current_game_language", "steam_available_languages", "steam_file_read"})
    EXPECT_EQ(call(name, {"x"}).Text(), "") << name;
  for (const char* name : {"steam_get_user_steam_id", "steam_ugc_create_query_user", "steam_ugc_create_query_user_ex",
                           "steam_ugc_create_query_all", "steam_ugc_create_query_all_ex"}) {
    // These return 64-bit handles or ids, so their fallback is a 64-bit -1. The kind is checked
    // first because v64 has a meaning only for that kind.
    const BuiltinCall c = call(name, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(c.Kind(), uint32_t(KIND_INT64)) << name;
    EXPECT_EQ(c.value.v64, -1) << name;
  }
  // These set no result at all. Starting an item update thus gives undefined, while creating a
  // query gives -1, so one test for failure does not fit both.
  for (const char* name :
       {"steam_ugc_start_item_update", "steam_reset_all_stats", "steam_reset_all_stats_achievements"})
    EXPECT_EQ(call(name, {1, 2}).Kind(), uint32_t(KIND_UNDEFINED)) << name;
}

// ---- The achievement road ----

TEST_F(SteamStart, AnAchievementIsSetOnceTheStatsArriveAndStoredInTheNextFrame) {
  // Two frames pass without news and the third delivers the stats, which is why Frame() is called
  // three times before they are ready.
  sdk_->statsAfterFrames = 2;
  Start();
  // Calls() hands over the record and empties it. Dropping the start's calls here lets the later
  // check for an empty record mean something.
  Calls();
  EXPECT_EQ(call("steam_stats_ready").Real(), 0);
  EXPECT_EQ(call("steam_set_achievement", {"CHAPTER1"}).Real(), 0);
  EXPECT_EQ(call("steam_get_achievement", {"CHAPTER1"}).Real(), 0);
  EXPECT_TRUE(Calls().empty());  // the SDK was not asked before the stats arrived
  Frame();
  Frame();
  EXPECT_EQ(call("steam_stats_ready").Real(), 0);
  EXPECT_EQ(Frame(), "Received stats and achievements from Steam\n");
  EXPECT_EQ(call("steam_stats_ready").Real(), 1);
  EXPECT_EQ(call("steam_set_achievement", {"CHAPTER1"}).Real(), 1);
  // The number is cut towards zero: 2.9 becomes 2 and -2.9 becomes -2, where rounding would give 3
  // and -3.
  EXPECT_EQ(call("steam_set_stat_int", {"levels", 2.9}).Real(), 1);
  EXPECT_EQ(call("steam_set_stat_int", {"deaths", -2.9}).Real(), 1);
  EXPECT_EQ(call("steam_set_stat_int", {"huge", 1e12}).Real(), 1);  // out of range: 0x80000000
  EXPECT_EQ(call("steam_set_stat_float", {"time", 2.5}).Real(), 1);
  EXPECT_EQ(call("steam_get_achievement", {"CHAPTER1"}).Real(), 1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"SetAchievement(CHAPTER1)", "SetStatInt(levels,2)",
                                               "SetStatInt(deaths,-2)", "SetStatInt(huge,-2147483648)",
                                               "SetStatFloat(time,2.5)", "GetAchievement(CHAPTER1)"}));
  // All the changes go out in one store, in the next frame.
  EXPECT_EQ(Frame(), "StoreStats called\n");
  EXPECT_EQ(Calls(), std::vector<std::string>{"StoreStats()"});
  // An accepted store clears the pending mark, so a frame without new changes stores nothing.
  EXPECT_EQ(Frame(), "");
  // The getter gives the cut value 2, not the 2.9 that was passed in.
  EXPECT_EQ(call("steam_get_stat_int", {"levels"}).Real(), 2);
  EXPECT_EQ(call("steam_get_stat_float", {"time"}).Real(), 2.5);
  // An average rate is read back like a float stat, so it finds the 2.5 stored under the same
  // name.
  EXPECT_EQ(call("steam_get_stat_avg_rate", {"time"}).Real(), 2.5);
  // An unknown stat gives 0, which a script cannot tell from a stat whose value is 0.
  EXPECT_EQ(call("steam_get_stat_int", {"unknown"}).Real(), 0);
  // The integer is read as one: another kind is reported as the 32-bit getter reports it.
  BuiltinCall wrongKind = call("steam_set_stat_int", {"levels", UndefinedValue()});
  // The message counts arguments from 1, so the undefined value after "levels" is argument 2, and
  // the 5 is the kind it was given.
  ASSERT_EQ(wrongKind.errors.size(), 1u) << wrongKind.Describe();
  EXPECT_NE(wrongKind.errors[0].find("steam_set_stat_int argument 2 incorrect type (5) expecting a Number (KXRI32)"),
            std::string::npos)
      << wrongKind.errors[0];
}

TEST_F(SteamStart, StatsOfAnotherGameOrAFailedRequestLeaveTheStatsNotReady) {
  // Stats for an id other than the running game's are dropped without a log line. A failed request
  // for the right game, further down, is logged with its result number.
  sdk_->statsGameId = 12345;
  Start();
  EXPECT_EQ(Frame(), "");
  EXPECT_FALSE(Steam_StatsReady());
  // Without the reset the next Start() would only answer that the SDK is already initialised. The
  // settings of the test SDK are changed separately, field by field.
  Steam_ResetForTests();
  sdk_->statsGameId = 0;
  sdk_->statsResult = 2;
  Start();
  EXPECT_EQ(Frame(), "RequestStats - failed: 2\n");
  EXPECT_FALSE(Steam_StatsReady());
  // The stats of a start count until the next start asks for them again.
  Steam_ResetForTests();
  sdk_->statsResult = 1;
  StartWithStats();
  // Running the stats setup again withdraws the readiness that StartWithStats() had reached, and
  // changes are refused until new stats arrive.
  Steam_UserStats_Init();
  EXPECT_FALSE(Steam_StatsReady());
  EXPECT_EQ(call("steam_set_achievement", {"A"}).Real(), 0);
}

TEST_F(SteamStart, ARefusedStoreIsTriedAgainAndAResetAlwaysAsksForAStore) {
  StartWithStats();
  // The change itself is accepted and only the store is refused. The pending mark then stays, so
  // every frame tries again.
  sdk_->storeAnswer = false;
  call("steam_set_achievement", {"A"});
  Frame();
  EXPECT_EQ(Frame(), "StoreStats called\n");
  sdk_->storeAnswer = true;
  // This frame's store is accepted and clears the mark, which makes the next frame silent.
  Frame();
  EXPECT_EQ(Frame(), "");
  // A change the SDK refuses leaves nothing to store. The reset below asks for a store although
  // refuseChanges is still set.
  sdk_->refuseChanges = true;
  EXPECT_EQ(call("steam_set_achievement", {"B"}).Real(), 0);
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(call("steam_reset_all_stats").Kind(), uint32_t(KIND_UNDEFINED));
  EXPECT_EQ(Frame(), "StoreStats called\n");
  Calls();
  call("steam_reset_all_stats_achievements");
  // The 1 tells the SDK to reset the achievements along with the stats.
  EXPECT_EQ(Calls(), std::vector<std::string>{"ResetAllStats(1)"});
}

TEST_F(SteamStart, StoreVerdictsAreLogged) {
  StartWithStats();
  // The first field is the game and the second the result: 1 is success, 8 means that some values
  // failed validation, and 2 falls under the general error. The notification for game 99 is
  // dropped, so five notifications give four lines.
  Notify(kUserStatsStored, UserStatsStored_t{4000, 1});
  Notify(kUserStatsStored, UserStatsStored_t{4000, 8});
  Notify(kUserStatsStored, UserStatsStored_t{4000, 2});
  Notify(kUserStatsStored, UserStatsStored_t{99, 1});
  Notify(kUserAchievementStored, UserAchievementStored_t{4000});
  EXPECT_EQ(Frame(),
            "StoreStats - success\nStoreStats - some failed to validate\nError storing stats\n"
            "achievement store SUCCESS\n");
}

}  // namespace
