// Cloud files and publishing, workshop items and queries, the overlay, persona names and screenshots.
#include <fstream>
#include <string>

#include "SteamSdkFixture.h"
#include "steam/Steam_Services.h"

namespace {

// Runs each test with the SDK started, the stats received and the call record emptied, so that
// Calls() shows only what the test itself caused. The helpers tie a recorded call to the answer
// sent for it.
class SteamServices : public SteamSdkTest {
 protected:
  void SetUp() override {
    SteamSdkTest::SetUp();
    StartWithStats();
    Calls();
  }
  // Finds the newest recorded call that ends in "=handle" and returns that number, or 0 if there
  // is none. A record ending in ")=12" gives 12. The last equals sign counts, so one inside the
  // arguments does no harm. Since Calls() empties the record, a test that needs both the text and
  // the handle has to keep the list.
  static uint64_t LastHandle(const std::vector<std::string>& calls) {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      const size_t eq = it->rfind('=');
      if (eq != std::string::npos) return std::stoull(it->substr(eq + 1));
    }
    return 0;
  }
  // Answers a pending file share with the given result, 1 being success. The other fields stay
  // zero, and the answer takes effect in the next Frame().
  void Share(uint64_t call, int32_t result) {
    RemoteStorageFileShareResult_t r{};
    r.result = result;
    Answer(call, r);
  }
};

// ---- Cloud files ----

TEST_F(SteamServices, ACloudWriteForgetsFirstAndMarksEveryPlatformAfterASuccessfulWrite) {
  EXPECT_EQ(call("steam_file_write", {"save.txt", "hello", 5}).Real(), 1);
  // The order matters: the old cloud state is forgotten first, and the platforms are marked only
  // once there is a written file. The -1 has every bit set and so stands for every platform.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"FileForget(save.txt)", "FileWrite(save.txt,5)",
                                               "SetSyncPlatforms(save.txt,-1)"}));
  sdk_->refuseChanges = true;
  EXPECT_EQ(call("steam_file_write", {"other.txt", "x", 1}).Real(), 0);
  // After a refused write the platforms are not marked, but the forgetting has already happened by
  // then.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"FileForget(other.txt)", "FileWrite(other.txt,1)"}));
  sdk_->refuseChanges = false;
  // A size past the text writes the text only.
  EXPECT_EQ(call("steam_file_write", {"short.txt", "abc", 100000}).Real(), 1);
  EXPECT_EQ(sdk_->files["short.txt"], "abc");
  // A negative size counts as no bytes at all.
  call("steam_file_write", {"none.txt", "abc", -4});
  EXPECT_EQ(sdk_->files["none.txt"], "");
  EXPECT_EQ(call("steam_file_read", {"save.txt"}).Text(), "hello");
  EXPECT_EQ(call("steam_file_size", {"save.txt"}).Real(), 5);
  EXPECT_EQ(call("steam_file_exists", {"save.txt"}).Real(), 1);
  EXPECT_EQ(call("steam_file_persisted", {"save.txt"}).Real(), 1);
  // The total and the free space differ, as do the two cloud switches below, so mixing up either
  // pair would show.
  EXPECT_EQ(call("steam_get_quota_total").Real(), 1000);
  EXPECT_EQ(call("steam_get_quota_free").Real(), 600);
  EXPECT_EQ(call("steam_is_cloud_enabled_for_app").Real(), 1);
  EXPECT_EQ(call("steam_is_cloud_enabled_for_account").Real(), 0);
  EXPECT_EQ(call("steam_file_delete", {"save.txt"}).Real(), 1);
  testing::internal::CaptureStdout();
  // A missing file also reads as an empty text. Only the log line tells it apart from a file that
  // exists but is empty, and a script can ask steam_file_exists.
  EXPECT_EQ(call("steam_file_read", {"save.txt"}).Text(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "File read failed: file does not exist\n");
  EXPECT_EQ(call("steam_file_read", {"none.txt"}).Text(), "");  // an empty cloud file reads as nothing
}

TEST_F(SteamServices, AFileToTheCloudComesFromTheSaveAreaBeforeTheGamesFiles) {
  // Both folders hold a file of this name with different texts, so the content that reaches the
  // cloud shows which folder was searched first.
  std::ofstream(dir_.Path() + "/local.txt") << "from the game folder";
  std::ofstream(LoadSave_SaveDirectory() + "local.txt") << "from the save area";
  EXPECT_EQ(call("steam_file_write_file", {"cloud.txt", "local.txt"}).Real(), 1);
  EXPECT_EQ(sdk_->files["cloud.txt"], "from the save area");
  testing::internal::CaptureStdout();
  // The name is in neither folder. The builtin gives 0 and logs the name as the script wrote it,
  // without a folder.
  EXPECT_EQ(call("steam_file_write_file", {"cloud.txt", "absent.txt"}).Real(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to find local file absent.txt\n");
}

TEST_F(SteamServices, APublishWithoutPreviewSharesOnceThenPublishes) {
  sdk_->files["item.dat"] = "x";
  testing::internal::CaptureStdout();
  // The 1 means that the publish was accepted, not that it is finished: the share and the publish
  // call are still to be answered. Until then a second request gets 0.
  EXPECT_EQ(call("steam_publish_workshop_file", {"item.dat", "", "Title", "Text"}).Real(), 1);
  EXPECT_EQ(call("steam_publish_workshop_file", {"item.dat", "", "Title", "Text"}).Real(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "workshop publish - uploading to cloud...\nWorkshop publish already in progress...\n");
  std::vector<std::string> calls = Calls();
  // One recorded call for two requests shows that the refused one never reached the SDK.
  ASSERT_EQ(calls.size(), 1u);
  // The publish call needs the shared file, so it is sent only after this answer has been handled
  // in a frame.
  Share(LastHandle(calls), 1);
  EXPECT_EQ(Frame(), "File share success\n");
  calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  // The handle after the last equals sign is cut off because its number does not matter here. The
  // empty preview name is passed on as it is, and 4000 is the running app.
  EXPECT_EQ(calls[0].substr(0, calls[0].rfind('=')), "PublishWorkshopFile(item.dat,,4000,Title,Text,0,0,0)");
  RemoteStoragePublishFileResult_t published{1, 31, false};
  // Result 1 for the new item 31. The last field would say that the user still has to accept the
  // workshop agreement.
  Answer(LastHandle(calls), published);
  EXPECT_EQ(Frame(), "workshop publish success\n");
  EXPECT_FALSE(Steam_PublishInProgress());
  // A publish reports through the log and Steam_PublishInProgress() only. Scripts get no event for
  // it.
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(SteamServices, AFailedShareEndsThePublishWithoutPublishing) {
  sdk_->files["item.dat"] = "x";
  sdk_->files["preview.png"] = "p";
  call("steam_publish_workshop_file", {"item.dat", "preview.png", "T", "D"});
  const std::vector<std::string> calls = Calls();
  // With a preview, two shares are sent at once, one for each file.
  ASSERT_EQ(calls.size(), 2u);
  // The single call is wrapped in a list of its own so that LastHandle() picks its handle and not
  // that of the other share.
  Share(LastHandle({calls[0]}), 2);
  Share(LastHandle({calls[1]}), 1);
  EXPECT_EQ(Frame(), "File share failed with error: 2\nFile share success\n");
  // One failed share is enough to stop the publish, even though the other one succeeds after it.
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(Steam_PublishInProgress());
  // The next publish is accepted; a share the SDK does not take ends it at once.
  sdk_->zeroHandles = {"FileShare"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(call("steam_publish_workshop_file", {"item.dat", "", "T", "D"}).Real(), 1);
  // The text is not compared, but it has to be fetched to end the capture.
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(Steam_PublishInProgress());
}

TEST_F(SteamServices, PublishAndShareRefuseWhatIsNotThere) {
  testing::internal::CaptureStdout();
  // Each of these five requests fails a different check, and the expected log lists them in the
  // order of the calls. The file and its preview are looked up separately, so the message names
  // the one that is missing.
  EXPECT_EQ(call("steam_publish_workshop_file", {"absent", "", "T", "D"}).Real(), 0);
  sdk_->files["item.dat"] = "x";
  EXPECT_EQ(call("steam_publish_workshop_file", {"item.dat", "nopreview", "T", "D"}).Real(), 0);
  EXPECT_EQ(call("steam_file_share", {"absent"}).Real(), 0);
  sdk_->loggedOn = false;
  EXPECT_EQ(call("steam_file_share", {"item.dat"}).Real(), 0);
  EXPECT_EQ(call("steam_publish_workshop_file", {"item.dat", "", "T", "D"}).Real(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Write file \"absent\" to remote storage first\nWrite file \"nopreview\" to remote storage first\n"
            "File share failed: \"absent\" does not exist, must write first\nFile share failed: must be logged on\n"
            "Workshop publish error - user must be logged on\n");
  sdk_->loggedOn = true;
  testing::internal::CaptureStdout();
  EXPECT_EQ(call("steam_file_share", {"item.dat"}).Real(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Uploading item.dat to cloud...\n");
  // A call that fails on its way has no result number, so its message differs from "File share
  // failed with error: 2".
  FailCall(LastHandle(Calls()));
  EXPECT_EQ(Frame(), "File share failed : IO Failure\n");
}

// ---- Workshop items ----

TEST_F(SteamServices, NotificationsOfAnotherAppAreIgnored) {
  Notify(kRemoteStoragePublishedFileSubscribed, RemoteStoragePublishedFileSubscribed_t{77, 1234});
  // The two notifications order their fields differently: a subscription has the item first and
  // then the app, an installation the app first and then the item. In both lines here the app is
  // 1234, not the running 4000.
  Notify(kItemInstalled, ItemInstalled_t{1234, 78});
  EXPECT_EQ(Frame(), "");
  EXPECT_TRUE(TakeEvents().empty());
  Notify(kRemoteStoragePublishedFileSubscribed, RemoteStoragePublishedFileSubscribed_t{77, 4000});
  Notify(kRemoteStoragePublishedFileUnsubscribed, RemoteStoragePublishedFileUnsubscribed_t{77, 4000});
  // Subscriptions log the item id in decimal. Installations log it in hexadecimal, as the next
  // test shows.
  EXPECT_EQ(Frame(), "Steam UGC - an item was subscribed (77)\nSteam UGC - an item was unsubscribed (77)\n");
  const std::vector<MapCopy> events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Text("event_type"), "ugc_item_subscribed");
  EXPECT_EQ(events[0].Int64("published_file_id"), 77);
  EXPECT_EQ(events[1].Text("event_type"), "ugc_item_unsubscribed");
}

TEST_F(SteamServices, InstalledItemsBecomeReadableFolders) {
  TempFolder items("steam_items");
  const std::string normal = items.Path() + "/501", legacy = items.Path() + "/502/item.bin";
  // The first number holds the item's state bits: 4 is installed and 2 marks a legacy item. The
  // path and the size on disk follow.
  sdk_->items[501] = {4, true, normal, 10};
  // A legacy item's path names a file, not a folder. What gets whitelisted is therefore the folder
  // around it, ".../502" for ".../502/item.bin".
  sdk_->items[502] = {4 | 2, true, legacy, 20};
  // This folder lies inside that of item 501, which is covered by then, so no second whitelist
  // line is expected for it.
  sdk_->items[503] = {4, true, normal + "/inner", 30};
  Notify(kItemInstalled, ItemInstalled_t{4000, 501});
  Notify(kItemInstalled, ItemInstalled_t{4000, 502});
  Notify(kItemInstalled, ItemInstalled_t{4000, 503});
  // The ids are logged in hexadecimal: 501 is 1f5, 502 is 1f6 and 503 is 1f7.
  EXPECT_EQ(Frame(), "SteamUGC - an item was installed (1f5)\nAdding Workshop Item to whitelist: " + normal +
                         "\nSteamUGC - an item was installed (1f6)\nAdding Workshop Item to whitelist: " +
                         items.Path() + "/502\nSteamUGC - an item was installed (1f7)\n");
  EXPECT_TRUE(Whitelist_Check((normal + "/level.ini").c_str()));
  EXPECT_TRUE(Whitelist_Check((items.Path() + "/502/item.bin").c_str()));
  // Every installation gives an event, including the one that added nothing to the whitelist.
  EXPECT_EQ(TakeEvents().size(), 3u);
  // The install query gives the item's folder and whitelists it too.
  Whitelist_Clear();
  const double map = call("ds_map_create").Real();
  testing::internal::CaptureStdout();
  // The whitelist was just emptied, so the path found in it below can only come from this query.
  EXPECT_EQ(call("steam_ugc_get_item_install_info", {501, map}).Real(), 1);
  testing::internal::GetCapturedStdout();
  const MapCopy info = CopyMap(int32_t(map));
  EXPECT_EQ(info.Num("size_on_disk"), 10);
  EXPECT_EQ(info.Num("legacy_item"), 0);
  EXPECT_EQ(info.Text("folder"), normal);
  EXPECT_TRUE(Whitelist_CoversPath(normal.c_str()));
  EXPECT_EQ(call("steam_ugc_get_item_install_info", {999, map}).Real(), 0);
  // A failed query still empties the map, so a script never sees the previous item's folder under
  // the new id.
  EXPECT_EQ(CopyMap(int32_t(map)).Size(), 0u);
  call("ds_map_destroy", {map});
}

TEST_F(SteamServices, SubscribedItemsAreWhitelistedAtStartAndListed) {
  // SetUp() has already started the SDK with no subscriptions. The reset lets the start run again
  // and find the two set here.
  Steam_ResetForTests();
  sdk_->subscribed = {601, 602};
  // Only 601 has install data. 602 is counted among the subscribed items but has no folder to
  // whitelist. The state 5 is installed (4) plus subscribed (1).
  sdk_->items[601] = {5, true, dir_.Path() + "/601", 1};
  const std::string log = Start();
  EXPECT_NE(log.find("Found 2 subscribed items\nAdding Workshop Item to whitelist: " + dir_.Path() + "/601\n"),
            std::string::npos)
      << log;
  const double list = call("ds_list_create").Real();
  // This entry shows that the list is replaced and not extended: after the query it has two
  // entries, not three.
  call("ds_list_add", {list, 9});
  EXPECT_EQ(call("steam_ugc_get_subscribed_items", {list}).Real(), 2);
  EXPECT_EQ(call("ds_list_size", {list}).Real(), 2);
  // The ids are stored as 64-bit values, so v64 is read directly.
  EXPECT_EQ(call("ds_list_find_value", {list, 1}).value.v64, 602);
  // A list that does not exist gives 0, and the real list keeps its two entries.
  EXPECT_EQ(call("steam_ugc_get_subscribed_items", {-1}).Real(), 0);
  EXPECT_EQ(call("ds_list_size", {list}).Real(), 2);
  sdk_->subscribed.clear();
  // With no subscriptions the list is still emptied, so ids from an earlier query do not remain.
  EXPECT_EQ(call("steam_ugc_get_subscribed_items", {list}).Real(), 0);
  EXPECT_EQ(call("ds_list_size", {list}).Real(), 0);
  EXPECT_EQ(call("steam_ugc_num_subscribed_items").Real(), 0);
  call("ds_list_destroy", {list});
}

TEST_F(SteamServices, RequestsGetIdsOfTheirOwnAndTheirEventsCarryThem) {
  const double a = call("steam_ugc_subscribe_item", {11}).Real();
  // The record is fetched after each request, so each handle surely belongs to the request just
  // made.
  const uint64_t first = LastHandle(Calls());
  const double b = call("steam_ugc_unsubscribe_item", {12}).Real();
  const uint64_t second = LastHandle(Calls());
  EXPECT_NE(a, b);
  // The answers come in the reverse order of the requests. The events follow the answers, so a
  // script has to match them by "id" and not by their order.
  Answer(second, RemoteStorageUnsubscribePublishedFileResult_t{1, 12});
  FailCall(first);
  Frame();
  const std::vector<MapCopy> events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Text("event_type"), "ugc_unsubscribe_item");
  EXPECT_EQ(events[0].Num("id"), b);
  EXPECT_EQ(events[0].Num("result"), 1);
  EXPECT_EQ(events[1].Text("event_type"), "ugc_subscribe_item");
  EXPECT_EQ(events[1].Num("id"), a);
  // A call that fails on its way still gives its event, with result 0 in place of an SDK result.
  EXPECT_EQ(events[1].Num("result"), 0);
  // A workshop call the SDK does not take (a zero call handle) still spends its id, but no event
  // ever comes for it, and a query sent that way is not released.
  sdk_->zeroHandles = {"CreateItem", "SubscribeItem", "RequestUGCDetails", "SendQueryUGCRequest"};
  const double c = call("steam_ugc_create_item", {4000, 0}).Real();
  const double d = call("steam_ugc_subscribe_item", {13}).Real();
  const double e = call("steam_ugc_request_item_details", {14, 0}).Real();
  const BuiltinCall query = call("steam_ugc_create_query_all", {0, 1, 1});
  const double f = call("steam_ugc_send_query", {query.value}).Real();
  // The four ids follow one another without a gap. Creating the query between e and f therefore
  // spends no id; only sending it does.
  EXPECT_EQ(std::vector<double>({c + 1, d + 1, e + 1}), std::vector<double>({d, e, f}));
  Calls();
  Frame();
  HandleAsyncEvents();
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SteamServices, ADownloadStaysInsideTheSaveArea) {
  const double id = call("steam_ugc_download", {555, "maps/level.ini"}).Real();
  std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  // The name given by the script is placed under the save directory before the SDK sees it.
  EXPECT_EQ(calls[0].substr(0, calls[0].rfind('=')),
            "UGCDownloadToLocation(555," + LoadSave_SaveDirectory() + "maps/level.ini,0)");
  RemoteStorageDownloadUGCResult_t r{};
  r.result = 1;
  r.file = 555;
  r.appId = 4000;
  std::snprintf(r.fileName, sizeof r.fileName, "%s", "level.ini");
  Answer(LastHandle(calls), r);
  Frame();
  std::vector<MapCopy> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Num("id"), id);
  EXPECT_EQ(events[0].Text("original_filename"), "level.ini");
  // The event gives back the script's own relative name, not the full path sent to the SDK.
  // "original_filename" is the name the SDK reported.
  EXPECT_EQ(events[0].Text("dest_filename"), "maps/level.ini");
  EXPECT_EQ(events[0].Int64("ugc_handle"), 555);
  // A name that climbs out of the save area downloads nothing and fails its request.
  testing::internal::CaptureStdout();
  // The caller gets a request id even for a refused name and learns of the refusal only from the
  // event.
  const double escape = call("steam_ugc_download", {556, "../../escape.so"}).Real();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Calls().empty());
  // No SDK call was made, so no answer can arrive in a frame. The failure waits among the async
  // events and is delivered here.
  HandleAsyncEvents();
  events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Num("id"), escape);
  EXPECT_EQ(events[0].Num("result"), 0);
}

TEST_F(SteamServices, ItemUpdatesPassTheirSettings) {
  const BuiltinCall update = call("steam_ugc_start_item_update", {4000, 700});
  ASSERT_EQ(update.Kind(), uint32_t(KIND_INT64));
  // The handle is a 64-bit value and is passed on in that form. The reference stays valid because
  // update lives to the end of the test.
  const RValue& h = update.value;
  EXPECT_EQ(call("steam_ugc_set_item_title", {h, "Title"}).Real(), 1);
  RValue tags = UndefinedValue();
  RValue element = UndefinedValue();
  RValue_SetString(&element, "a");
  RValue_SetIndexed(&tags, &element, 0);
  RValue_AssignString(&element, "b");
  RValue_SetIndexed(&tags, &element, 1);
  // The third element is a number. It is left out without failing the call, so the SDK receives
  // "a;b" only.
  RValue_SetReal(&element, 3);
  RValue_SetIndexed(&tags, &element, 2);
  EXPECT_EQ(call("steam_ugc_set_item_tags", {h, &tags}).Real(), 1);
  RValue numbers = UndefinedValue();
  RValue_SetIndexed(&numbers, &element, 0);
  // An array without any text leaves no tags to send. It is refused like a plain number, and
  // neither shows up among the SDK calls below.
  EXPECT_EQ(call("steam_ugc_set_item_tags", {h, &numbers}).Real(), 0);
  EXPECT_EQ(call("steam_ugc_set_item_tags", {h, 5}).Real(), 0);
  // These values were built by hand, so the test has to free them itself.
  RValue_Free(&tags);
  RValue_Free(&numbers);
  RValue_Free(&element);
  // The content folder has to exist, because the builtin looks for it before it calls the SDK.
  std::filesystem::create_directories(LoadSave_SaveDirectory() + "content");
  testing::internal::CaptureStdout();
  EXPECT_EQ(call("steam_ugc_set_item_content", {h, "content"}).Real(), 1);
  EXPECT_EQ(call("steam_ugc_set_item_content", {h, "nothing"}).Real(), 0);
  EXPECT_EQ(call("steam_ugc_set_item_preview", {h, "nothing.png"}).Real(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Found content directory: " + LoadSave_SaveDirectory() +
                "content\nSetItemContent result=1\nERROR:failed to find content directory nothing\n"
                "ERROR:failed to find preview file nothing.png\n");
  // Only accepted settings reach the SDK: the refused tags, folder and preview file have left no
  // calls. The folder is sent with its full path.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"StartItemUpdate(4000,700)", "SetItemTitle(Title)", "SetItemTags(a;b)",
                                               "SetItemContent(" + LoadSave_SaveDirectory() + "content)"}));
  const double map = call("ds_map_create").Real();
  // A status with a known name is tested beside one without. For 7 the name is "unknown", but the
  // number itself is still passed on.
  for (const auto& [status, name] :
       std::vector<std::pair<int32_t, const char*>>{{3, "UploadingContent"}, {7, "unknown"}}) {
    sdk_->updateStatus = status;
    EXPECT_EQ(call("steam_ugc_get_item_update_progress", {h, map}).Real(), 1);
    const MapCopy progress = CopyMap(int32_t(map));
    EXPECT_EQ(progress.Num("status_code"), status);
    EXPECT_EQ(progress.Text("status_string"), name);
    EXPECT_EQ(progress.Num("bytes_processed"), 40);
    EXPECT_EQ(progress.Num("bytes_total"), 100);
  }
  // Without a map to fill, the builtin still gives 1 and simply stores nothing.
  EXPECT_EQ(call("steam_ugc_get_item_update_progress", {h, -1}).Real(), 1);
  // The state 8 | 16 means that an update is needed and a download is running. The installed bit,
  // 4, is not set, so "is_installed" is 0. The last two numbers are 5 bytes loaded out of 50.
  sdk_->items[700] = {8 | 16, false, "", 0, true, 5, 50};
  EXPECT_EQ(call("steam_ugc_get_item_update_info", {700, map}).Real(), 1);
  const MapCopy info = CopyMap(int32_t(map));
  EXPECT_EQ(info.Num("needs_update"), 1);
  EXPECT_EQ(info.Num("is_downloading"), 1);
  EXPECT_EQ(info.Num("is_installed"), 0);
  EXPECT_EQ(info.Num("bytes_downloaded"), 5);
  call("ds_map_destroy", {map});
}

// ---- Queries and details ----

SteamUGCDetails_t Details(uint64_t id, const char* title, uint64_t owner) {
  SteamUGCDetails_t d{};
  d.publishedFileId = id;
  d.result = 1;
  // The copy is cut to the size of the field and always ends in a zero byte.
  std::snprintf(d.title, sizeof d.title, "%s", title);
  d.owner = owner;
  // 0.5 is exact as a float, so it still compares equal after its way through a double.
  d.score = 0.5f;
  return d;
}

TEST_F(SteamServices, QueryResultsArriveAsAListOfTwentySevenKeyMaps) {
  const BuiltinCall query = call("steam_ugc_create_query_all", {0, 1, 1});
  // The script gives three numbers, and the app ids are put between the second and the third: 0
  // for the app that created the items and 4000 for the one that uses them.
  EXPECT_EQ(Calls(), std::vector<std::string>{"CreateQueryAllUGCRequest(0,1,0,4000,1)"});
  const RValue& q = query.value;  // a 64-bit handle, passed as it came
  EXPECT_EQ(call("steam_ugc_query_add_required_tag", {q, "maps"}).Real(), 1);
  EXPECT_EQ(call("steam_ugc_query_add_excluded_tag", {q, "old"}).Real(), 0);
  // The switch is passed on as yes or no, so the 2 reaches the SDK as 1.
  EXPECT_EQ(call("steam_ugc_query_set_match_any_tag", {q, 2}).Real(), 1);
  sdk_->queryResults = {Details(1, "one", 0x0110000180000005ull), Details(2, "two", 5), Details(3, "three", 6)};
  // Results are numbered from 0, so the one the SDK will not hand out is "two".
  sdk_->refusedResults = {1};
  const double id = call("steam_ugc_send_query", {q}).Real();
  std::vector<std::string> calls = Calls();
  EXPECT_EQ(calls[2], "SetMatchAnyTag(1)");
  // The query succeeded with 3 results on this page out of 10 matches, answered from the cache.
  SteamUGCQueryCompleted_t done{query.value.v64 == 0 ? 0 : uint64_t(query.value.v64), 1, 3, 10, true};
  Answer(LastHandle(calls), done);
  Frame();
  std::vector<MapCopy> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  const MapCopy& e = events[0];
  EXPECT_EQ(e.Num("id"), id);
  EXPECT_EQ(e.Text("event_type"), "ugc_query");
  // This is the SDK's own count. It stays 3 although the list below holds only the two results
  // that could be read.
  EXPECT_EQ(e.Num("num_results"), 3);
  EXPECT_EQ(e.Num("total_matching"), 10);
  EXPECT_EQ(e.Num("cached_data"), 1);
  EXPECT_EQ(e.Int64("ugc_query_handle"), query.value.v64);
  ASSERT_EQ(e.lists.count("results_list"), 1u);
  const std::vector<MapCopy>& items = e.lists.at("results_list");
  ASSERT_EQ(items.size(), 2u);  // the refused result is left out
  EXPECT_EQ(items[0].Size(), 27u);
  EXPECT_EQ(items[0].Text("title"), "one");
  // The account is the low half of the 64-bit id: 0x0110000180000005 gives 0x80000005. In this map
  // it is signed and reads -2147483643, while steam_get_user_account_id gives the same bits as
  // 2147483653.
  EXPECT_EQ(items[0].Num("account_id_owner"), double(int32_t(0x80000005u)));
  EXPECT_EQ(items[0].Int64("steam_id_owner"), int64_t(0x0110000180000005ull));
  EXPECT_EQ(items[1].Text("title"), "three");
  // The query is released last, after its results have been read, because they are reached through
  // its handle.
  EXPECT_EQ(Calls().back(), "ReleaseQueryUGCRequest(" + std::to_string(uint64_t(query.value.v64)) + ")");
  // No results: no list; an IO failure: result 0.
  call("steam_ugc_send_query", {q});
  Answer(LastHandle(Calls()), SteamUGCQueryCompleted_t{uint64_t(query.value.v64), 1, 0, 0, false});
  Frame();
  call("steam_ugc_send_query", {q});
  FailCall(LastHandle(Calls()));
  Frame();
  events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  // An event without results has no "results_list" key at all, so a script must check for the key
  // before it reads the list.
  EXPECT_FALSE(events[0].Has("results_list"));
  EXPECT_EQ(events[1].Num("result"), 0);
  EXPECT_FALSE(events[1].Has("results_list"));
}

TEST_F(SteamServices, ItemDetailsCarryTheDetailKeys) {
  const double id = call("steam_ugc_request_item_details", {42, 60}).Real();
  const std::vector<std::string> calls = Calls();
  // The second number is the age in seconds up to which a cached answer will do.
  EXPECT_EQ(calls[0].substr(0, calls[0].rfind('=')), "RequestUGCDetails(42,60)");
  // The record holds the item's long text buffers, so it is kept on the heap and not on the stack.
  auto result = std::make_unique<SteamUGCRequestUGCDetailsResult_t>();
  result->details = Details(42, "item", 7);
  result->cachedData = false;
  Answer(LastHandle(calls), *result);
  Frame();
  const std::vector<MapCopy> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Size(), 27u + 3u);  // the details, "id", "event_type" and "cached_data"
  EXPECT_EQ(events[0].Num("id"), id);
  EXPECT_EQ(events[0].Text("event_type"), "ugc_item_details");
  EXPECT_EQ(events[0].Num("score"), 0.5);
}

TEST_F(SteamServices, UserQueriesTakeTheUsersAccountAndTheAppsId) {
  call("steam_ugc_create_query_user", {1, 2, 3, 4});
  call("steam_ugc_create_query_user_ex", {1, 2, 3, 4, 5, 6, 7});
  // The short form fills in the user's own account, 2147483653, and the app ids 0 and 4000. The
  // long form takes all three from the script: its arguments 5, 6 and 7 become the account and the
  // two apps, while argument 4, the page, goes last in both.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"CreateQueryUserUGCRequest(2147483653,1,2,3,0,4000,4)",
                                               "CreateQueryUserUGCRequest(5,1,2,3,6,7,4)"}));
}

// ---- Overlay, persona names, screenshots and identity ----

TEST_F(SteamServices, TheOverlayOpensOnKnownDialogsOnly) {
  // The known dialogs are numbered 0 to 5, so 6 and -1 lie just outside on either side. They give
  // 0 and do not reach the SDK.
  EXPECT_EQ(call("steam_activate_overlay", {6}).Real(), 0);
  EXPECT_EQ(call("steam_activate_overlay", {-1}).Real(), 0);
  EXPECT_EQ(call("steam_activate_overlay", {5}).Real(), 1);
  EXPECT_EQ(call("steam_activate_overlay_store", {99}).Real(), 1);
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"ActivateGameOverlay(Achievements)", "ActivateGameOverlayToStore(99,0)"}));
  // Enabled and activated are separate: the overlay can be available without being open. Asking
  // for a dialog does not count as open either; only the notification handled in a frame does.
  EXPECT_EQ(call("steam_is_overlay_enabled").Real(), 1);
  EXPECT_EQ(call("steam_is_overlay_activated").Real(), 0);
  Notify(kGameOverlayActivated, GameOverlayActivated_t{1});
  EXPECT_EQ(Frame(), "Steam overlay now active\n");
  EXPECT_EQ(call("steam_is_overlay_activated").Real(), 1);
}

TEST_F(SteamServices, PersonaNamesAtHandArriveAsEventsAndEveryRequestHasItsOwnId) {
  sdk_->personas[21] = "Ann";
  // The SDK has no name at hand for this user. The request gets its id, but no event follows here
  // because no name ever arrives.
  sdk_->unknownUsers = {22};
  const double atHand = call("steam_get_user_persona_name", {21}).Real();
  const double fetched = call("steam_get_user_persona_name", {22}).Real();
  const double again = call("steam_get_user_persona_name", {21}).Real();
  EXPECT_NE(atHand, fetched);
  EXPECT_NE(atHand, again);
  EXPECT_NE(fetched, again);
  Frame();
  const std::vector<MapCopy> events = TakeEvents();
  // Three requests give two events. The second request for user 21 is answered under its own id
  // and not merged with the first.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Num("id"), atHand);
  EXPECT_EQ(events[0].Text("event_type"), "user_persona_name");
  EXPECT_EQ(events[0].Text("persona_name"), "Ann");
  EXPECT_EQ(events[0].Int64("steamid"), 21);
  EXPECT_EQ(events[1].Num("id"), again);
  EXPECT_EQ(call("steam_get_persona_name").Text(), "Player One");
}

TEST_F(SteamServices, IdentityAndLanguagesComeFromTheSdk) {
  const BuiltinCall id = call("steam_get_user_steam_id");
  EXPECT_EQ(id.Kind(), uint32_t(KIND_INT64));
  // The builtin's 64-bit value is signed while the SDK's id is not, so the bits are compared after
  // a cast.
  EXPECT_EQ(uint64_t(id.value.v64), sdk_->steamId);
  EXPECT_EQ(call("steam_get_user_account_id").Real(), 2147483653.0);  // the low half, unsigned
  EXPECT_EQ(call("steam_get_app_id").Real(), 4000);
  EXPECT_EQ(call("steam_current_game_language", {0}).Text(), "english");
  EXPECT_EQ(call("steam_available_languages", {0}).Text(), "english,french");
}

TEST_F(SteamServices, AScreenshotRequestIsReadOnce) {
  EXPECT_EQ(call("steam_is_screenshot_requested").Real(), 0);
  Notify(kScreenshotRequested, ScreenshotRequested_t{});
  // Two requests before the next reading count as one: the state is a flag and not a counter.
  // Reading it clears it, so the second reading gives 0.
  Notify(kScreenshotRequested, ScreenshotRequested_t{});
  Frame();
  EXPECT_EQ(call("steam_is_screenshot_requested").Real(), 1);
  EXPECT_EQ(call("steam_is_screenshot_requested").Real(), 0);
  std::ofstream(LoadSave_SaveDirectory() + "shot.png") << "png";
  // The 77 is the SDK's handle for the new screenshot, passed on to the script.
  EXPECT_EQ(call("steam_send_screenshot", {"shot.png", 640, 360}).Real(), 77);
  // The file is sent with its full path in the save area, and the null stands for the thumbnail,
  // which is not supplied.
  EXPECT_EQ(Calls().back(), "AddScreenshotToLibrary(" + LoadSave_SaveDirectory() + "shot.png,null,640,360)");
  testing::internal::CaptureStdout();
  // A missing file gives -1 and a log line. Unlike the cloud builtins, which give 0 for a missing
  // file, this one needs a value that cannot be a handle.
  EXPECT_EQ(call("steam_send_screenshot", {"none.png", 1, 1}).Real(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "steam_send_screenshot: failed to find file none.png\n");
}

}  // namespace
