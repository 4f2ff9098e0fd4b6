// Leaderboards: finding names, posts and downloads parked until the handle is known, their events,
// the detail values of a buffer and the entries text.
#include <cstring>
#include <string>

#include "SteamSdkFixture.h"
#include "buffer/Buffer_IBuffer.h"
#include "steam/Steam_Services.h"

namespace {

// Drives the leaderboard built-ins against the scripted SDK library. A test calls a built-in,
// reads the logged SDK call and its handle, queues an answer for that handle and runs a frame,
// which delivers the answer, prints the console lines and fires the events. Calls empties the log
// it returns, so a handle needed later has to be kept, and an answer must be queued before the
// frame that is to deliver it.
class SteamLeaderboards : public SteamSdkTest {
 protected:
  void SetUp() override {
    // The base must run first: it loads the library and sets sdk_, which the lines below use.
    SteamSdkTest::SetUp();
    StartWithStats();
    // Drops the calls logged during the start, so that a test sees the ones it causes itself.
    Calls();
    sdk_->boardNames[900] = "board";
  }
  // The handle the library gave the last call it logged with one ("...=<handle>").
  uint64_t LastHandle(const std::vector<std::string>& calls) {
    // Searches from the newest call back and takes the text after the last equals sign, so an
    // equals sign among the arguments does no harm. Without a handle in the log the answer is 0.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      const size_t eq = it->rfind('=');
      if (eq != std::string::npos) return std::stoull(it->substr(eq + 1));
    }
    return 0;
  }
  // A logged call without the handle it answered ("Method(arguments)").
  static std::string Plain(const std::string& call) { return call.substr(0, call.rfind('=')); }
  void Found(uint64_t call, uint64_t board, bool found = true) {
    // This only queues the answer. Nothing reaches the leaderboard code until the next Frame.
    Answer(call, LeaderboardFindResult_t{board, uint8_t(found ? 1 : 0)});
  }
};

TEST_F(SteamLeaderboards, TheFirstPostIsParkedAndGoesOutKeepingTheBestOnceTheBoardIsFound) {
  EXPECT_EQ(call("steam_upload_score_ext", {"board", 50, 1}).Real(), 1);  // asks for force
  std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "FindLeaderboard(board)=" + std::to_string(LastHandle(calls)));
  EXPECT_EQ(Steam_ParkedLeaderboardRequests(), 1);
  Found(LastHandle(calls), 900);
  EXPECT_EQ(Frame(), "found leaderboard: board\nSending queued LB post: board, 50 \n");
  calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  // The arguments are board, method, score, number of details and details. The post asked for
  // force but was parked, so it goes out with method 1, which keeps the best score. The later post
  // goes out with 2.
  EXPECT_EQ(Plain(calls[0]), "UploadLeaderboardScore(900,1,50,0,)");
  // Later posts go out at once with the method asked for; post ids run on.
  EXPECT_EQ(call("steam_upload_score_ext", {"board", 60, 1}).Real(), 2);
  calls = Calls();
  EXPECT_EQ(Plain(calls[0]), "UploadLeaderboardScore(900,2,60,0,)");
  Answer(LastHandle(calls), LeaderboardScoreUploaded_t{1, 900, 60, 1, 3, 7});
  EXPECT_EQ(Frame(), "uploaded score 60 to lb board - score was updated\n");
  const std::vector<MapCopy> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Text("event_type"), "leaderboard_upload");
  EXPECT_EQ(events[0].Text("lb_name"), "board");
  EXPECT_EQ(events[0].Num("success"), 1);
  EXPECT_EQ(events[0].Num("updated"), 1);
  // The event carries the id that the built-in returned for this post, which lets a game match the
  // two. An upload event has no "id", the key a download event uses.
  EXPECT_EQ(events[0].Num("post_id"), 2);
  EXPECT_EQ(events[0].Num("score"), 60);
  EXPECT_FALSE(events[0].Has("id"));
  EXPECT_EQ(call("steam_upload_score", {"board", 1}).Real(), 3);
}

TEST_F(SteamLeaderboards, ParkedRequestsOfANameGoOutNewestFirst) {
  call("steam_upload_score", {"board", 1});
  // The handle is kept here because Calls has emptied the log, and the two posts that follow add
  // no find of their own.
  const uint64_t find = LastHandle(Calls());
  call("steam_upload_score", {"board", 2});
  call("steam_upload_score", {"board", 3});
  EXPECT_TRUE(Calls().empty());  // asked only once
  Found(find, 900);
  EXPECT_EQ(Frame(),
            "found leaderboard: board\nSending queued LB post: board, 3 \nSending queued LB post: board, 2 \n"
            "Sending queued LB post: board, 1 \n");
}

TEST_F(SteamLeaderboards, AMissingBoardFailsItsDownloadsAndDropsItsPosts) {
  call("steam_upload_score", {"missing", 5});
  const uint64_t find = LastHandle(Calls());
  const double download = call("steam_download_scores", {"missing", 1, 10}).Real();
  Found(find, 0, false);
  EXPECT_EQ(Frame(), "Failed to find leaderboard \"missing\"\n");
  const std::vector<MapCopy> events = TakeEvents();
  // Two requests were parked but one event arrives: the download is reported as failed, while the
  // post goes without an event.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Text("event_type"), "leaderboard_download");
  EXPECT_EQ(events[0].Num("id"), download);
  EXPECT_EQ(events[0].Num("status"), -1);
  EXPECT_EQ(events[0].Num("lb_name"), 0);
  EXPECT_EQ(events[0].Num("num_entries"), 0);
  EXPECT_EQ(events[0].Num("entries"), 0);
  EXPECT_EQ(Steam_ParkedLeaderboardRequests(), 0);
  EXPECT_TRUE(Steam_Leaderboards().empty());  // the name may be asked for again
  call("steam_upload_score", {"missing", 5});
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(SteamLeaderboards, AFindThatKeepsFailingIsAskedAgainEveryTime) {
  const double download = call("steam_download_friends_scores", {"flaky"}).Real();
  for (int k = 0; k < 20; ++k) {
    // Each round fails the newest find, and the frame that delivers the failure sends the next
    // one. The log therefore holds a fresh handle for the following round, and the download stays
    // parked throughout.
    FailCall(LastHandle(Calls()));
    EXPECT_EQ(Frame(), "IO Error finding leaderboard \"flaky\" - retrying\n") << k;
    EXPECT_TRUE(TakeEvents().empty()) << k;
  }
  EXPECT_EQ(Steam_ParkedLeaderboardRequests(), 1);
  sdk_->boardNames[901] = "flaky";
  Found(LastHandle(Calls()), 901);
  EXPECT_EQ(Frame(), "found leaderboard: flaky\nSending queued LB get: flaky, " + std::to_string(int(download)) +
                         ", 2, 0, 0 \n");
  EXPECT_EQ(Steam_ParkedLeaderboardRequests(), 0);
}

TEST_F(SteamLeaderboards, CallsTheSdkDoesNotTakeFailAtOnce) {
  // The methods named here answer handle 0, which means that the SDK did not take the call.
  sdk_->zeroHandles = {"FindLeaderboard"};
  const double download = call("steam_download_scores", {"board", 1, 5}).Real();
  testing::internal::CaptureStdout();
  // The asynchronous pass is enough here. The request failed inside the built-in, so there is no
  // SDK answer to deliver first.
  HandleAsyncEvents();
  testing::internal::GetCapturedStdout();
  std::vector<MapCopy> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Num("id"), download);
  EXPECT_EQ(events[0].Num("status"), -1);
  EXPECT_EQ(Steam_PendingCallResults(), 0);
  EXPECT_EQ(Steam_ParkedLeaderboardRequests(), 0);
  // A known board whose upload or download the SDK does not take.
  sdk_->zeroHandles.clear();
  // Creating the board makes its handle known without a post or a download, so the calls below
  // reach the SDK directly and are not parked.
  call("steam_create_leaderboard", {"board", 1, 0});
  Found(LastHandle(Calls()), 900);
  Frame();
  sdk_->zeroHandles = {"UploadLeaderboardScore", "DownloadLeaderboardEntries"};
  testing::internal::CaptureStdout();
  const double post = call("steam_upload_score", {"board", 7}).Real();
  const double second = call("steam_download_scores", {"board", 1, 5}).Real();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "IO Error uploading score 7 to \"board\"\nDownload leaderboard scores: IO Failure\n");
  Frame();
  events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  // The download's request came first in the request list, the upload's event after it.
  EXPECT_EQ(events[0].Num("id"), second);
  EXPECT_EQ(events[0].Num("status"), -1);
  EXPECT_EQ(events[1].Text("event_type"), "leaderboard_upload");
  EXPECT_EQ(events[1].Num("post_id"), post);
  EXPECT_EQ(events[1].Num("success"), 0);
}

TEST_F(SteamLeaderboards, ABuffersBytesBecomeUpToSixtyFourDetailValues) {
  call("steam_create_leaderboard", {"board", 1, 0});
  Found(LastHandle(Calls()), 900);
  Frame();
  const double buffer = call("buffer_create", {512, 0, 1}).Real();
  // The bytes run from 0 to 255 and then from 0 to 43. 64 detail values of four bytes hold 256 of
  // them, so the last 44 are cut off.
  for (int k = 0; k < 300; ++k) call("buffer_write", {buffer, 1, double(k & 0xFF)});  // u8
  testing::internal::CaptureStdout();
  call("steam_upload_score_buffer", {"board", 9, buffer});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes\n");
  const std::string upload = Plain(Calls()[0]);
  // Bytes 00 01 02 03 read with the low byte first are 0x03020100, which is 50462976. Bytes FC FD
  // FE FF are 0xFFFEFDFC, which is -66052 as a signed value.
  EXPECT_EQ(upload.rfind("UploadLeaderboardScore(900,1,9,64,50462976;", 0), 0u) << upload;
  EXPECT_EQ(upload.substr(upload.size() - 8), ";-66052)");  // bytes 252 to 255
  // The buffer's position decides how much is uploaded, not its size. At 5 there are five bytes,
  // which need two detail values.
  call("buffer_seek", {buffer, 0, 5});
  call("steam_upload_score_buffer_ext", {"board", 9, buffer, 1});
  // Bytes 0 to 4: 0x03020100 and 0x00000004 (padded with zero bytes).
  EXPECT_EQ(Plain(Calls()[0]), "UploadLeaderboardScore(900,2,9,2,50462976;4)");
  call("buffer_seek", {buffer, 0, 0});
  testing::internal::CaptureStdout();
  call("steam_upload_score_buffer", {"board", 9, buffer});
  // At position 0 the score goes out without details and without a message. An index that names no
  // buffer prints a line, but its score is uploaded all the same.
  call("steam_upload_score_buffer", {"board", 9, 77});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "buffer index 77 does not exist - no data will be uploaded\n");
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(Plain(calls[0]), "UploadLeaderboardScore(900,1,9,0,)");
  EXPECT_EQ(Plain(calls[1]), "UploadLeaderboardScore(900,1,9,0,)");
  call("buffer_delete", {buffer});
}

TEST_F(SteamLeaderboards, ADownloadGivesItsEntriesAsText) {
  sdk_->personas[11] = "Ann \"the\" \\best\\\n";
  sdk_->personas[12] = "Bob";
  std::vector<int32_t> many(80);
  for (int32_t k = 0; k < 80; ++k) many[size_t(k)] = k;
  // An entry is user, rank, score and details. The three cover a name that needs escaping, an
  // entry without details, whose text has no "data" key, and one with more details than are kept.
  sdk_->entries = {{11, 1, 500, {1, 2}}, {12, 2, 400, {}}, {13, 3, 300, many}};
  const double id = call("steam_download_scores_around_user", {"board", -1, 1}).Real();
  Found(LastHandle(Calls()), 900);
  EXPECT_EQ(Frame(),
            "found leaderboard: board\nSending queued LB get: board, " + std::to_string(int(id)) + ", 1, -1, 1 \n");
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(Plain(calls[0]), "DownloadLeaderboardEntries(900,1,-1,1)");
  Answer(LastHandle(calls), LeaderboardScoresDownloaded_t{900, 55, 3});
  EXPECT_EQ(Frame(), "got scores for lb:board 3 entries\n");
  const std::vector<MapCopy> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  const MapCopy& e = events[0];
  EXPECT_EQ(e.Text("event_type"), "leaderboard_download");
  EXPECT_EQ(e.Num("id"), id);
  EXPECT_EQ(e.Num("status"), 0);
  EXPECT_EQ(e.Text("lb_name"), "board");
  EXPECT_EQ(e.Num("num_entries"), 3);
  const std::string entries = e.Text("entries");
  const std::string first =
      "{\n\"entries\": [\n{ \"name\":\"Ann \\\"the\\\" \\\\best\\\\\\u000a\" , \"score\":500 , "
      "\"rank\":1, \"data\":\"AQAAAAIAAAA=\" },\n{ \"name\":\"Bob\" , \"score\":400 , \"rank\":2 },\n";
  EXPECT_EQ(entries.substr(0, first.size()), first) << entries;
  EXPECT_EQ(entries.substr(entries.size() - 5), " }\n]}");
  // The third entry carries 64 of its 80 values: 256 bytes, 344 characters of Base64.
  const size_t data = entries.find("\"data\":\"", first.size());
  ASSERT_NE(data, std::string::npos);
  // The 8 is the length of the key with its quotes, colon and opening quote. 256 bytes make 86
  // groups of three, the last one padded, and 86 * 4 = 344.
  EXPECT_EQ(entries.find('"', data + 8) - (data + 8), 344u);
}

TEST_F(SteamLeaderboards, ADownloadOfManyEntriesKeepsAHundredAndAnIoFailureReportsMinusOne) {
  sdk_->entries.assign(150, TestSdkEntry{1, 1, 1, {}});
  call("steam_create_leaderboard", {"board", 1, 0});
  Found(LastHandle(Calls()), 900);
  Frame();
  call("steam_download_scores", {"board", 1, 150});
  Answer(LastHandle(Calls()), LeaderboardScoresDownloaded_t{900, 55, 150});
  EXPECT_EQ(Frame(), "got scores for lb:board 100 entries\n");
  EXPECT_EQ(TakeEvents()[0].Num("num_entries"), 100);
  // An entry the SDK does not give back is there all the same, all zero.
  sdk_->entries.resize(2);
  call("steam_download_scores", {"board", 1, 3});
  Answer(LastHandle(Calls()), LeaderboardScoresDownloaded_t{900, 55, 3});
  EXPECT_EQ(Frame(), "got scores for lb:board 3 entries\n");
  const MapCopy three = TakeEvents()[0];
  EXPECT_EQ(three.Num("num_entries"), 3);
  const std::string text = three.Text("entries");
  const std::string last = "},\n{ \"name\":\"\" , \"score\":0 , \"rank\":0 }\n]}";
  EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
  call("steam_download_scores", {"board", 1, 150});
  FailCall(LastHandle(Calls()));
  EXPECT_EQ(Frame(), "Download leaderboard scores: IO Failure\n");
  EXPECT_EQ(TakeEvents()[0].Num("status"), -1);
}

TEST_F(SteamLeaderboards, EntriesTextGrowsWithTheEntries) {
  // Long names with 64 values each: the text holds every entry whole.
  std::vector<SteamLeaderboardEntry> entries(
      300, SteamLeaderboardEntry{std::string(400, 'n'), 1, 2, std::vector<int32_t>(64, 7)});
  const std::string text = Steam_LeaderboardEntriesText(entries);
  EXPECT_EQ(text.substr(text.size() - 3), "\n]}");
  size_t objects = 0;
  // The step past each match keeps the search from finding the same entry again. The names consist
  // of the letter n, so the pattern cannot occur inside one.
  for (size_t at = 0; (at = text.find("{ \"name\"", at)) != std::string::npos; ++at) ++objects;
  EXPECT_EQ(objects, 300u);
  // An empty list still gives a complete object with an empty array, so a parser needs no special
  // case for it.
  EXPECT_EQ(Steam_LeaderboardEntriesText({}), "{\n\"entries\": [\n]}");
}

TEST_F(SteamLeaderboards, NamesTooLongForTheSdkAreRefused) {
  const std::string longName(128, 'x');
  const std::string shorter(127, 'x');
  testing::internal::CaptureStdout();
  // Posts and downloads answer ids, so their refusal is -1. Creating a board answers 1 or 0, so
  // its refusal is 0. A name of 127 characters is still accepted.
  EXPECT_EQ(call("steam_upload_score", {longName.c_str(), 1}).Real(), -1);
  EXPECT_EQ(call("steam_download_scores", {longName.c_str(), 1, 2}).Real(), -1);
  EXPECT_EQ(call("steam_create_leaderboard", {longName.c_str(), 1, 0}).Real(), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(call("steam_create_leaderboard", {shorter.c_str(), 1, 0}).Real(), 1);
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(SteamLeaderboards, WithoutALoggedOnUserNothingIsAsked) {
  // The user is logged off after a complete start, so the refusals come from a check made at the
  // time of each call.
  sdk_->loggedOn = false;
  testing::internal::CaptureStdout();
  EXPECT_EQ(call("steam_create_leaderboard", {"board", 1, 0}).Real(), 0);
  EXPECT_EQ(call("steam_upload_score", {"board", 1}).Real(), -1);
  EXPECT_EQ(call("steam_download_scores", {"board", 1, 2}).Real(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Create leaderboard failed: must be logged on\nUpload score failed: must be logged on\n"
            "Download scores failed: must be logged on\n");
  // The refusal comes before the board is looked up, so not even a find reaches the library.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SteamLeaderboards, AFindAnsweredByCreateKeepsItsSortAndDisplay) {
  call("steam_create_leaderboard", {"new", 2, 1});
  std::vector<std::string> calls = Calls();
  // The first 32 characters are the method with its arguments. The handle behind them differs from
  // call to call and is left out.
  EXPECT_EQ(calls[0].substr(0, 32), "FindOrCreateLeaderboard(new,2,1)");
  FailCall(LastHandle(calls));
  Frame();
  calls = Calls();
  // The retry after the failure has to repeat the create call with sort 2 and display 1. A plain
  // find would not create a board that does not exist yet.
  EXPECT_EQ(calls[0].substr(0, 32), "FindOrCreateLeaderboard(new,2,1)");
  EXPECT_EQ(call("steam_create_leaderboard", {"new", 2, 1}).Real(), 1);  // asked already: no new request
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
