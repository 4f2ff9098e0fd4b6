// The platform services' frame pass: the window's pause events as one paused frame, the achievement
// queue with a service that tests enable and its cache file, and the script-callback queue.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "platform/Platform_Hooks.h"
#include "script/Script_Main.h"
#include "steam/Steam_AchievementQueue.h"
#include "steam/Steam_PlatformServices.h"
#include "support/ChunkImageBuilder.h"
#include "support/DebugConsoleCapture.h"
#include "support/Support_TempFolder.h"

namespace {

// One frame pass; answers what it printed.
std::string FramePass() {
  testing::internal::CaptureStdout();
  PlatformServices_Tick();
  return testing::internal::GetCapturedStdout();
}

TEST(PlatformPause, LosingFocusPausesExactlyTheNextFrame) {
  // A quiet first pass shows that no pause is pending, so the lines expected below come from the
  // event set in this test.
  EXPECT_EQ(FramePass(), "");
  PlatformServices_SetPauseEvent(true);
  // Setting the event does not pause by itself. The state changes in the frame pass, so it is
  // still unpaused here and turns with the next call of FramePass.
  EXPECT_FALSE(PlatformServices_IsPaused());
  EXPECT_EQ(FramePass(), "Pause event has been registered for this frame\n");
  EXPECT_TRUE(PlatformServices_IsPaused());
  EXPECT_EQ(FramePass(), "Pause event has been unregistered\n");
  EXPECT_FALSE(PlatformServices_IsPaused());
  EXPECT_EQ(FramePass(), "");
}

TEST(PlatformPause, FocusRegainedBeforeTheFrameWithdrawsTheEvent) {
  PlatformServices_SetPauseEvent(true);
  // Both calls fall between two passes, so the second withdraws the first before a pass has looked
  // at it. The pass then prints neither the registered nor the unregistered line.
  PlatformServices_SetPauseEvent(false);
  EXPECT_EQ(FramePass(), "");
  EXPECT_FALSE(PlatformServices_IsPaused());
}

// ---- The achievement queue ----

struct Post {
  int32_t type;
  std::string name;
};
// The recording hooks are lambdas without captures, so they write here and not into the fixture.
// SetUp clears the list for each test.
std::vector<Post> g_posts;

// A save area in a fresh folder and an achievement service that records what it is handed.
class AchievementQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string root = dir_.Path() + "/";
    // The roots are set before the queue is touched, so that the cache file lies in this test's
    // own folder.
    LoadSave_SetRoots(root.c_str(), root.c_str(), "");
    // The host's hooks must be copied before the lines below replace them, because TearDown
    // restores them from this copy.
    saved_ = g_PlatformHost;
    g_posts.clear();
    g_PlatformHost.achievementsAvailable = [] { return true; };
    g_PlatformHost.postQueuedAchievement = [](int32_t type, const char* name, int32_t) {
      g_posts.push_back({type, name});
    };
    g_PlatformHost.postQueuedScore = [](int32_t type, const char* name, float) { g_posts.push_back({type, name}); };
    AchievementQueue_SetEnabled(false);
    AchievementQueue_Reset();
  }
  // The queue is switched off and emptied while this test's hooks and folder are still in place.
  // After that the host's own hooks and the empty roots come back.
  void TearDown() override {
    AchievementQueue_SetEnabled(false);
    AchievementQueue_Reset();
    g_PlatformHost = saved_;
    LoadSave_SetRoots("", "", "");
  }
  std::string CachePath() const { return dir_.Path() + "/" + AchievementCache_FileName(); }
  // Reads the file in binary mode, so the comparison is byte for byte. A missing file and an empty
  // one both answer an empty string.
  std::string CacheBytes() const {
    std::ifstream in(CachePath(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
  // are on disk before a test calls the loader.
  void WriteCache(const std::string& bytes) const { std::ofstream(CachePath(), std::ios::binary) << bytes; }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const AchievementRecordView& r : AchievementQueue_Records()) names.push_back(r.name);
    return names;
  }
  // The queue takes the value by address, and the address is that of a parameter which ends with
  // this call. The tests read the value back later, so the queue has to keep a copy.
  static void Add(uint32_t type, const char* name, uint32_t value) { AchievementQueue_Add(type, name, &value); }

  TempFolder dir_{"achievement_queue"};
  PlatformHostOps saved_;
};

// A record in the cache layout: type, name and NUL, value (little-endian).
std::string Record(uint32_t type, const std::string& name, uint32_t value) {
  std::string r;
  // Shifting by 0, 8, 16 and 24 puts the low byte first whatever the host's byte order. Record(1,
  // "A", 0x01020304) gives 01 00 00 00, 41 00, 04 03 02 01: ten bytes.
  for (int k = 0; k < 4; ++k) r += char(type >> (8 * k));
  r += name;
  r += '\0';
  for (int k = 0; k < 4; ++k) r += char(value >> (8 * k));
  return r;
}

TEST_F(AchievementQueueTest, TheCacheFileRoundTripsByteForByte) {
  EXPECT_EQ(AchievementCache_FileName(), "playerachievementcache.dat");
  const std::string bytes = Record(1, "A", 0x01020304) + Record(2, "HG", 0xFFFFFFFF);
  // The first record takes 4 + 1 + 1 + 4 = 10 bytes and the second, with a name of two letters,
  // 11.
  ASSERT_EQ(bytes.size(), 21u);
  WriteCache(bytes);
  AchievementCache_Load();
  ASSERT_EQ(Names(), (std::vector<std::string>{"A", "HG"}));
  EXPECT_EQ(AchievementQueue_Records()[0].value, 0x01020304u);
  // With the file gone, the bytes compared next must come from the save and not from WriteCache.
  std::remove(CachePath().c_str());
  AchievementCache_Save();
  EXPECT_EQ(CacheBytes(), bytes);
  // With records queued, the file is not read again.
  WriteCache(Record(1, "OTHER", 0));
  AchievementCache_Load();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "HG"}));
}

TEST_F(AchievementQueueTest, ALongFileLoadsTheFirst2049RecordsAndIsWrittenBackOnce) {
  std::string bytes;
  for (int k = 0; k < 3000; ++k) bytes += Record(1, "ACH" + std::to_string(k), uint32_t(k));
  bytes += std::string("\x01\x00\x00\x00cut", 7);  // a record cut short ends the reading
  WriteCache(bytes);
  // The test compares the count of writes with its value before the load, since earlier tests may
  // have written too.
  const int32_t writes = AchievementCache_WriteCount();
  AchievementCache_Load();
  const std::vector<AchievementRecordView> records = AchievementQueue_Records();
  ASSERT_EQ(records.size(), size_t(kAchievementQueueLimit));
  // The names count from 0, so the last of 2049 records is ACH2048. Loading keeps the head of the
  // file and drops the tail.
  EXPECT_EQ(records.back().name, "ACH2048");
  EXPECT_EQ(AchievementCache_WriteCount(), writes + 1);
  std::string kept;
  for (int k = 0; k < kAchievementQueueLimit; ++k) kept += Record(1, "ACH" + std::to_string(k), uint32_t(k));
  EXPECT_EQ(CacheBytes(), kept);
  // A full queue takes no further record: the size stays at the limit.
  Add(1, "ONE_MORE", 0);
  EXPECT_EQ(AchievementQueue_Records().size(), size_t(kAchievementQueueLimit));
}

// The cache holds at most a full queue of records of the longest name: a post with a longer name is
// not queued, and a larger file is not read (one line, the queue empty) but kept aside, so that the
// next write does not replace it.
TEST_F(AchievementQueueTest, TheCacheHoldsAFullQueueOfTheLongestNamesAndALargerFileIsNotRead) {
  const std::string longest(size_t(kAchievementMaxName), 'n');
  Add(1, longest.c_str(), 1);
  Add(1, (longest + "n").c_str(), 2);
  ASSERT_EQ(Names(), std::vector<std::string>{longest});
  // The queue must be empty before the load below, because the loader does not read the file while
  // records are queued.
  AchievementQueue_Reset();

  // Each record takes kAchievementMaxName + 9 bytes: type, name, NUL and value. The loop stops at
  // the first size above the limit, so the file is too large by one record at most.
  std::string bytes;
  while (int64_t(bytes.size()) <= kAchievementCacheMaxBytes) bytes += Record(1, longest, 3);
  WriteCache(bytes);
  DebugConsoleCapture console;
  AchievementCache_Load();
  EXPECT_TRUE(AchievementQueue_Records().empty());
  const std::string name = AchievementCache_FileName();
  EXPECT_EQ(console.Text(), "file \"" + name + "\" is larger than the " + std::to_string(kAchievementCacheMaxBytes) +
                                " bytes it can hold (" + std::to_string(bytes.size()) +
                                " bytes): not read; it is kept as \"" + name + ".unread\"\n");
  std::ifstream kept(CachePath() + ".unread", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes);
  std::remove((CachePath() + ".unread").c_str());
}

TEST_F(AchievementQueueTest, PostsGoOutInOrderAndAFailureGoesBehindTheOthers) {
  Add(1, "FIRST", 1);
  // The score travels as the bit pattern of a float in the same four bytes that hold an
  // achievement's value, and the cache keeps those bits unchanged.
  Add(2, "SCORE", 0x42C80000);  // 100.0f
  AchievementQueue_Process();   // disabled: nothing happens
  EXPECT_TRUE(g_posts.empty());
  AchievementQueue_SetEnabled(true);
  AchievementQueue_Process();
  // One pass hands out the head of the queue and no more. SCORE stays behind it until a verdict on
  // FIRST has been dealt with.
  ASSERT_EQ(g_posts.size(), 1u);
  EXPECT_EQ(g_posts[0].name, "FIRST");
  EXPECT_EQ(AchievementQueue_State(), AchievementQueueState::Posting);
  AchievementQueue_Process();  // waiting for the verdict
  EXPECT_EQ(g_posts.size(), 1u);
  // Reporting the result moves nothing yet. The next pass acts on it: FIRST goes behind SCORE, the
  // file is written in the new order and the wait begins.
  AchievementQueue_SetResult(AchievementQueueState::Failed);
  AchievementQueue_Process();
  EXPECT_EQ(Names(), (std::vector<std::string>{"SCORE", "FIRST"}));
  EXPECT_EQ(CacheBytes(), Record(2, "SCORE", 0x42C80000) + Record(1, "FIRST", 1));
  EXPECT_EQ(AchievementQueue_State(), AchievementQueueState::Waiting);
  // Each pass of the wait takes one from the countdown, so after kAchievementRetryFrames passes it
  // stands at 0 and still nothing new has been posted.
  for (int k = 0; k < kAchievementRetryFrames; ++k) AchievementQueue_Process();
  EXPECT_EQ(AchievementQueue_Countdown(), 0);
  EXPECT_EQ(g_posts.size(), 1u);
  AchievementQueue_Process();  // the countdown has run out
  AchievementQueue_Process();
  ASSERT_EQ(g_posts.size(), 2u);
  EXPECT_EQ(g_posts[1].type, 2);
  EXPECT_EQ(g_posts[1].name, "SCORE");
  AchievementQueue_SetResult(AchievementQueueState::Succeeded);
  AchievementQueue_Process();
  EXPECT_EQ(Names(), (std::vector<std::string>{"FIRST"}));
}

TEST_F(AchievementQueueTest, ARecordOfAnUnknownTypeIsDroppedAndTheQueueWaits) {
  Add(7, "ODD", 0);
  Add(1, "NEXT", 0);
  AchievementQueue_SetEnabled(true);
  AchievementQueue_Process();
  EXPECT_EQ(Names(), (std::vector<std::string>{"NEXT"}));
  EXPECT_EQ(AchievementQueue_State(), AchievementQueueState::Waiting);
  // The pass that drops the record also starts a full wait, so NEXT stays queued and neither hook
  // is called.
  EXPECT_EQ(AchievementQueue_Countdown(), kAchievementRetryFrames);
  EXPECT_TRUE(g_posts.empty());
}

TEST_F(AchievementQueueTest, AnEmptiedQueueEmptiesItsFile) {
  Add(1, "ONLY", 5);
  // Adding a record writes the file at once, so a queued post is on disk without an explicit save.
  EXPECT_EQ(CacheBytes(), Record(1, "ONLY", 5));
  AchievementQueue_SetEnabled(true);
  AchievementQueue_Process();
  AchievementQueue_SetResult(AchievementQueueState::Succeeded);
  AchievementQueue_Process();
  EXPECT_TRUE(AchievementQueue_Records().empty());
  // A successful post must leave the file as well as the queue, or the next load would queue the
  // same achievement again.
  EXPECT_EQ(CacheBytes(), "");
  // The next start queues nothing again.
  AchievementQueue_Reset();
  AchievementCache_Load();
  EXPECT_TRUE(AchievementQueue_Records().empty());
}

TEST_F(AchievementQueueTest, WithoutAServiceALeftFileIsReadAtStartAndWrittenBackAtShutdown) {
  // A null hook stands for a host without an achievement service. The start then leaves the queue
  // disabled but still reads the file.
  g_PlatformHost.achievementsAvailable = nullptr;
  const std::string bytes = Record(1, "LEFT", 9);
  WriteCache(bytes);
  PlatformServices_Start();
  EXPECT_FALSE(AchievementQueue_IsEnabled());
  EXPECT_EQ(Names(), std::vector<std::string>{"LEFT"});
  // Removing the file shows that the shutdown writes the records back even though the queue was
  // never enabled.
  std::remove(CachePath().c_str());
  PlatformServices_Shutdown();
  EXPECT_EQ(CacheBytes(), bytes);
}

TEST_F(AchievementQueueTest, PlatformThreadsAddAndReportWhileTheFrameRuns) {
  AchievementQueue_SetEnabled(true);
  std::atomic<bool> stop{false};
  std::thread platform([&] {
    // 400 records stay well under the queue's limit, so none is refused for lack of room. Verdicts
    // alternate, failed for even and succeeded for odd numbers, and may arrive while nothing is
    // being posted.
    for (int k = 0; k < 400; ++k) {
      Add(1, ("T" + std::to_string(k)).c_str(), uint32_t(k));
      AchievementQueue_SetResult(k % 2 ? AchievementQueueState::Succeeded : AchievementQueueState::Failed);
    }
    stop = true;
  });
  while (!stop) AchievementQueue_Process();
  platform.join();
  // Every record is still linked both ways: the view walks head to tail without loss or loop.
  const std::vector<AchievementRecordView> records = AchievementQueue_Records();
  // How many records are left depends on how the threads interleave, so the test can check an
  // upper bound but no exact number.
  EXPECT_LE(records.size(), 400u);
  for (const AchievementRecordView& r : records) EXPECT_EQ(r.name[0], 'T');
}

// ---- The script-callback queue ----

struct CallLog {
  std::vector<std::string> calls;  // "script:arg,arg"
};
// The script functions have a fixed signature with no room for a context, so they share this log.
// SetUp replaces it with an empty one.
CallLog g_log;

void Log(int32_t script, int32_t argc, RValue** args) {
  std::string line = std::to_string(script) + ":";
  for (int32_t k = 0; k < argc; ++k) {
    if (k) line += ",";
    const char* text = args[k]->Kind() == KIND_STRING ? RValue_StringText(args[k]) : nullptr;
    // Strings go in as their text and other kinds through std::to_string, which prints six
    // decimals. A call of script 2 with 4 and "text" becomes "2:4.000000,text".
    line += text ? text : std::to_string(args[k]->val);
  }
  g_log.calls.push_back(line);
}

RValue& Script0(CInstance*, CInstance*, RValue& result, int32_t argc, RValue** args) {
  Log(0, argc, args);
  return result;
}
// Pushes another call of script 0 each time it runs.
RValue& Script1(CInstance*, CInstance*, RValue& result, int32_t argc, RValue** args) {
  Log(1, argc, args);
  // The push happens while the queue is running. It names index 3 with no arguments, so the log
  // shows "3:" after "1:".
  ScriptCallbackQueue_Push(3, 0, nullptr);
  return result;
}
RValue& Script2(CInstance*, CInstance*, RValue& result, int32_t argc, RValue** args) {
  Log(2, argc, args);
  return result;
}
RValue& Script3(CInstance*, CInstance*, RValue& result, int32_t argc, RValue** args) {
  Log(3, argc, args);
  return result;
}

// Raises a runtime error while errors are caught: the error only sets the flag and the script goes on.
RValue& Script4(CInstance*, CInstance*, RValue& result, int32_t argc, RValue** args) {
  Error_SetCatching(true);
  VM_RuntimeError("callback: %s went wrong", "the fourth step");
  Error_SetCatching(false);
  // Logging after the error shows that the script ran on to its end.
  Log(4, argc, args);
  return result;
}

// The position in this table is the index the tests push: 0 for zero up to 4 for four. The names
// given to the chunk in SetUp are these without their prefix, in the same order.
const CodeTableEntry kCode[] = {
    {"pvl_Script_zero", Code_StoreScriptFunction(Script0)}, {"pvl_Script_one", Code_StoreScriptFunction(Script1)},
    {"pvl_Script_two", Code_StoreScriptFunction(Script2)},  {"pvl_Script_three", Code_StoreScriptFunction(Script3)},
    {"pvl_Script_four", Code_StoreScriptFunction(Script4)},
};
constexpr int32_t kScripts = int32_t(std::size(kCode));

class ScriptCallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    Error_SetCapture(&capture_);
    Code_SetCompiledTable(kCode, kScripts);
    Script_Init();
    ChunkImageBuilder b;
    b.Text("FORM");
    b.Word(0);
    const uint32_t chunk = b.Here();
    // The slots come first and are filled in later, because the place of each record is not known
    // until it has been written.
    std::vector<uint32_t> slots = b.SlotTable(kScripts);
    // The size is taken before the records are written, so it covers the slot table alone. Records
    // and names follow behind it.
    const uint32_t size = b.Here() - chunk;
    const char* names[] = {"zero", "one", "two", "three", "four"};
    for (int32_t i = 0; i < kScripts; ++i) {
      // A record is two words, the name's place and the script's index. The first stays zero until
      // the text has been written behind the record and can be patched in.
      const uint32_t record = b.Word(0);
      b.Int(i);
      b.Patch(record, b.Text(names[i]));
      b.Patch(slots[i], record);
    }
    BuiltImage built(b.Bytes());
    ASSERT_TRUE(Script_Load(built.At(chunk), size, built.image));
    ASSERT_TRUE(Script_Prepare());
    g_log = CallLog();
    ScriptCallbackQueue_Clear();
  }
  void TearDown() override {
    ScriptCallbackQueue_Clear();
    Script_Free();
    Code_SetCompiledTable(nullptr, 0);
    Error_SetCapture(nullptr);
  }
  // Puts bare numbers into the queue, where a call is laid out as script index, argument count and
  // then the arguments. That lets a test build sequences that ScriptCallbackQueue_Push would not
  // produce.
  static void Values(std::initializer_list<double> values) {
    std::vector<RValue> v;
    for (double d : values) v.push_back(RValue_MakeReal(d));
    ScriptCallbackQueue_PushValues(int32_t(v.size()), v.data());
  }
  ErrorReportCapture capture_;
};

TEST_F(ScriptCallbacks, PushedCallsRunInOrderInTheSamePass) {
  RValue args[2] = {RValue_MakeReal(4), {}};
  args[1].kind = KIND_UNDEFINED;
  RValue_SetString(&args[1], "text");
  ScriptCallbackQueue_Push(2, 2, args);
  ScriptCallbackQueue_Push(0, 0, nullptr);
  // The caller's string is released before the queue runs, yet the log shows "text": a queued call
  // does not depend on the caller's value.
  RValue_Free(&args[1]);
  ScriptCallbackQueue_Run();
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"2:4.000000,text", "0:"}));
  EXPECT_EQ(ScriptCallbackQueue_Size(), 0);
}

TEST_F(ScriptCallbacks, MalformedHeadValuesAreDroppedOneByOne) {
  // -1 cannot start a call and is dropped alone. Reading goes on at the next value, so 3, 0 is
  // taken as script 3 without arguments.
  Values({-1, 3, 0});
  ScriptCallbackQueue_Run();
  EXPECT_EQ(g_log.calls, std::vector<std::string>{"3:"});
}

TEST_F(ScriptCallbacks, ACallThatPushesACallRunsItInTheSamePass) {
  ScriptCallbackQueue_Push(1, 0, nullptr);
  ScriptCallbackQueue_Run();
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"1:", "3:"}));
  EXPECT_EQ(ScriptCallbackQueue_Size(), 0);
}

// An error raised while errors are caught is reported once its call is over, and the next call runs.
TEST_F(ScriptCallbacks, AnErrorACallRaisedWhileErrorsAreCaughtIsReportedAfterIt) {
  ScriptCallbackQueue_Push(4, 0, nullptr);
  ScriptCallbackQueue_Push(0, 0, nullptr);
  ScriptCallbackQueue_Run();
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"4:", "0:"}));
  ASSERT_EQ(capture_.reports.size(), 1u);
  EXPECT_NE(capture_.reports[0].find("callback: the fourth step went wrong"), std::string::npos) << capture_.reports[0];
  capture_.reports.clear();
  // A second run without a new report shows that the caught error's flag did not stay set after it
  // was reported.
  ScriptCallbackQueue_Push(0, 0, nullptr);
  ScriptCallbackQueue_Run();
  EXPECT_TRUE(capture_.reports.empty());
}

TEST_F(ScriptCallbacks, AnArgumentCountPastTheQueueTakesOnlyWhatIsThere) {
  // The call claims a million arguments but one value is left, so script 2 runs with just the 7
  // and the queue ends empty.
  Values({2, 1000000, 7});
  ScriptCallbackQueue_Run();
  EXPECT_EQ(g_log.calls, std::vector<std::string>{"2:7.000000"});
  EXPECT_EQ(ScriptCallbackQueue_Size(), 0);
}

TEST_F(ScriptCallbacks, AnIndexThatNamesNoScriptIsReportedAndSkipped) {
  // Script 9 has one argument, the 5, and both are skipped together. If the 5 stayed behind it
  // would be read as the next script index, and 0, 0 would not run as script 0.
  Values({9, 1, 5, 0, 0});
  testing::internal::CaptureStdout();
  ScriptCallbackQueue_Run();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("no script 9"), std::string::npos) << printed;
  EXPECT_EQ(g_log.calls, std::vector<std::string>{"0:"});
}

TEST_F(ScriptCallbacks, CallsPushedFromAnotherThreadAllRun) {
  std::thread other([] {
    for (int k = 0; k < 200; ++k) {
      const RValue arg = RValue_MakeReal(k);
      ScriptCallbackQueue_Push(0, 1, &arg);
    }
  });
  size_t runs = 0;
  // The bound on passes turns a lost call into a failed test and not an endless loop.
  while (g_log.calls.size() < 200 && runs < 100000) {
    ScriptCallbackQueue_Run();
    ++runs;
  }
  other.join();
  // Once the thread has been joined nothing more can be pushed, so this pass takes whatever the
  // loop left behind.
  ScriptCallbackQueue_Run();
  ASSERT_EQ(g_log.calls.size(), 200u);
  for (int k = 0; k < 200; ++k) EXPECT_EQ(g_log.calls[size_t(k)], "0:" + std::to_string(double(k)));
}

}  // namespace
