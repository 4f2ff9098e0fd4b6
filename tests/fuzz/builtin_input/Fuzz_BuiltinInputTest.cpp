// The builtins fuzz target's input: the values its decoder can make, which builtins it calls, that
// its committed seeds call the builtins they are named after, and (on the target itself) that a
// call can end a frame and that the target's temporary folder goes however the process ends.
#include "Fuzz_BuiltinInput.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "function/Function_Frame.h"
#include "support/BuiltinHarness.h"
#include "support/Support_TempFolder.h"

extern char** environ;

namespace {

using builtinfuzz::Catalogue;
using builtinfuzz::Decode;
using builtinfuzz::Input;
using builtinfuzz::Stream;

// Decodes one value from `bytes`; answers how many bytes it took.
size_t DecodeOne(const std::vector<uint8_t>& bytes, RValue* out, Input* input = nullptr) {
  // The stream only points into `bytes`, so the caller keeps the vector alive for as long as it
  // goes on decoding from the same Input.
  Input own{Stream{bytes.data(), bytes.size()}};
  // A caller's Input brings its own pool of earlier answers; without one, the value is decoded
  // against an empty pool.
  Input& in = input ? *input : own;
  // The stream starts over at byte 0 even for a caller's Input, so the position answered below is
  // the count for this value alone. The Input is left just past the value, and a later Decode on
  // it reads on from there.
  in.in = Stream{bytes.data(), bytes.size()};
  Decode(in, out);
  return in.in.at;
}

TEST(BuiltinFuzzInput, SixtyFourBitIntegersTakeAnyBits) {
  // INT64_MAX and INT64_MAX - 1 both round to 2^63 as doubles, so a decoder that went through a
  // double could not give both back. The comparison below therefore reads v64 itself.
  const int64_t cases[] = {
      INT64_MAX, INT64_MAX - 1, INT64_MIN, int64_t{0x0000ABCD00000000}, int64_t{0x0000800000000000}, -1, 0x12345678};
  for (int64_t expected : cases) {
    RValue v;
    // Ten bytes are the eight of the integer and two that lead it, as the 32-bit form in the next
    // test takes 2 + 4.
    EXPECT_EQ(DecodeOne(builtinfuzz::Int64Bytes(expected), &v), 10u);
    EXPECT_EQ(v.Kind(), KIND_INT64);
    EXPECT_EQ(v.v64, expected) << std::hex << expected;
    RValue_Free(&v);
  }
}

TEST(BuiltinFuzzInput, ThirtyTwoBitIntegersTakeAnyBits) {
  RValue v;
  // The four payload bytes are little-endian: FF FF FF 7F reads as 0x7FFFFFFF, which is INT32_MAX.
  EXPECT_EQ(DecodeOne({12, 1 /* odd: 32-bit */, 0xFF, 0xFF, 0xFF, 0x7F}, &v), 6u);
  EXPECT_EQ(v.Kind(), KIND_INT32);
  EXPECT_EQ(v.v32, INT32_MAX);
  RValue_Free(&v);
}

TEST(BuiltinFuzzInput, ArraysHoldUpToSixteenElements) {
  for (uint8_t length : {0, 1, 5, 6, 9, 16}) {
    std::vector<uint8_t> bytes = {9, length};
    // A small number takes two bytes, the second being 32 more than the number, so element 5 is
    // {0, 37}. An array of 16 is then 2 + 16 * 2 = 34 bytes.
    for (uint8_t k = 0; k < length; ++k) bytes.insert(bytes.end(), {0, uint8_t(32 + k)});  // the number k
    RValue v;
    // Taking every byte shows that the length byte was used as it stands: a decoder that read
    // fewer elements would stop short of the end.
    EXPECT_EQ(DecodeOne(bytes, &v), bytes.size());
    ASSERT_EQ(v.Kind(), KIND_ARRAY);
    const BuiltinCall got = call("array_length_1d", {&v});
    EXPECT_EQ(got.Real(), double(length)) << "length byte " << int(length) << ": " << got.Describe();
    // An empty array has no last element, and length - 1 would ask for index -1.
    if (length > 0) {
      RValue last;
      ASSERT_TRUE(RValue_GetArrayElement(&last, &v, length - 1));
      EXPECT_EQ(last.val, double(length - 1));
      RValue_Free(&last);
    }
    RValue_Free(&v);
  }
}

// An earlier call's answer takes its byte whether or not there is one, so a committed input reads
// its calls the same way whatever the calls before them answered.
TEST(BuiltinFuzzInput, AValueTakesItsBytesWhateverEarlierCallsAnswered) {
  // Two values in a row: {14, 3} asks for an earlier answer, and {0, 40} is the number 40 - 32 =
  // 8. The second shows where the first one ended.
  const std::vector<uint8_t> bytes = {14, 3, 0, 40};
  Input none{Stream{nullptr, 0}};
  Input some{Stream{nullptr, 0}};
  // Sets the Input up as CallReader would have it after one call that answered 7: the result in
  // place 0 and one place filled.
  some.pool[0] = RValue_MakeReal(7);
  some.pooled = 1;
  for (Input* input : {&none, &some}) {
    RValue v;
    // DecodeOne points the Input's stream at `bytes`, whatever empty stream it was made with, and
    // keeps its pool.
    EXPECT_EQ(DecodeOne(bytes, &v, input), 2u) << "pooled " << input->pooled;
    RValue_Free(&v);
    RValue next;
    // Reads on from byte 2 of the same stream. Had the place byte 3 been left unread when the pool
    // is empty, this value would start at that 3 and not be 8, and every call after it in an input
    // would shift.
    Decode(*input, &next);
    EXPECT_EQ(next.val, 8.0) << "pooled " << input->pooled;
  }
}

// What the list leaves out blocks, opens a window, ends the game or reaches the network or the OS;
// what only reads the clock or the host, or answers at once, is called.
TEST(BuiltinFuzzInput, TheLeftOutListKeepsToItsRule) {
  const char* const called[] = {
      "get_timer",           "get_string_async",   "get_integer_async",  "get_login_async",   "show_message_async",
      "show_question_async", "show_debug_message", "show_debug_overlay", "show_error",        "get_open_filename",
      "os_get_info",         "os_get_config",      "os_get_language",    "os_get_region",     "os_is_paused",
      "os_lock_orientation", "splash_set_caption", "window_set_caption", "buffer_load_async", "game_save"};
  const char* const leftOut[] = {"show_message",       "show_message_ext",
                                 "show_question",      "get_string",
                                 "get_integer",        "sleep",
                                 "keyboard_wait",      "show_info",
                                 "show_image",         "splash_show_image",
                                 "highscore_show",     "game_end",
                                 "game_load",          "kxr_player_run",
                                 "http_get",           "network_create_socket",
                                 "execute_shell",      "environment_get_variable",
                                 "clipboard_get_text", "cd_play"};
  // LeftOut goes by the name alone, so this test needs no registered builtins and no fixture. Near
  // pairs mark the boundary: show_message waits for an answer and is left out, while
  // show_message_async is called.
  for (const char* name : called) EXPECT_FALSE(builtinfuzz::LeftOut(name)) << name;
  for (const char* name : leftOut) EXPECT_TRUE(builtinfuzz::LeftOut(name)) << name;
}

// Gives each test a catalogue filled from the registered builtins. The order in SetUp matters, as
// Fill reads what registration left. A fatal failure in SetUp keeps the test's body from running,
// so no test works with a catalogue in which two names share a key.
class BuiltinFuzzCatalogue : public testing::Test {
 protected:
  void SetUp() override {
    Harness_RegisterBuiltins();
    ASSERT_TRUE(catalogue_.Fill()) << "two builtins share a key";
  }
  Catalogue catalogue_;
};

TEST_F(BuiltinFuzzCatalogue, AKeyNamesItsBuiltinAndAnyOtherKeyTheNextOne) {
  const auto& entries = catalogue_.Entries();
  // The checks below read the first and last entries and the neighbour of an entry, so an empty
  // catalogue must stop the test here.
  ASSERT_GE(entries.size(), 2u);
  // Samples one entry in 97, beginning with the first.
  for (size_t k = 0; k < entries.size(); k += 97) {
    const auto [key, id] = entries[k];
    EXPECT_EQ(builtinfuzz::Key(builtinfuzz::BuiltinName(id)), key);
    EXPECT_EQ(catalogue_.Pick(key), id) << builtinfuzz::BuiltinName(id);
    // The key just above the previous entry's belongs to no builtin when there is a gap, and has
    // to lead to this entry. With keys 10 and 20, key 11 picks the builtin of 20. Without a gap
    // that key is this entry's own, which the line above has checked.
    if (k > 0 && entries[k - 1].first + 1 < key) EXPECT_EQ(catalogue_.Pick(entries[k - 1].first + 1), id);
  }
  // Past the largest key the choice goes round to the first entry. This holds even if the largest
  // key is 0xFFFFFFFF, as adding 1 to an unsigned 32-bit value then gives 0.
  EXPECT_EQ(catalogue_.Pick(entries.back().first + 1), entries.front().second);
}

// The builtin is registered with four arguments, so a count of 4 means the registered one was
// taken. 0x01 and 0x7F, which have low bits set, give it; 0x00 gives none. 0x80 | (15 << 3) is
// 0xF8: the high bit asks for a frame, bits 3 to 6 hold 15, the three low bits are clear, and the
// count is 15.
TEST_F(BuiltinFuzzCatalogue, TheControlByteGivesTheCountAndTheFrame) {
  int32_t id = -1;
  ASSERT_TRUE(Builtin_FindId("point_distance", &id));
  const uint32_t key = builtinfuzz::Key("point_distance");
  const struct {
    uint8_t control;
    int32_t count;
    bool frame;
  } cases[] = {{0x01, 4, false}, {0x81, 4, true}, {0x00, 0, false}, {0x80 | (15 << 3), 15, true}, {0x7F, 4, false}};
  for (const auto& c : cases) {
    // The key goes lowest byte first, as Word32 reads it. The control byte ends the stream, which
    // is enough because ReadCall takes no arguments.
    const uint8_t bytes[] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24), c.control};
    Stream in{bytes, sizeof bytes};
    builtinfuzz::Call got;
    ASSERT_TRUE(builtinfuzz::ReadCall(in, catalogue_, &got));
    EXPECT_EQ(got.id, id);
    EXPECT_EQ(got.count, c.count) << "control " << int(c.control);
    EXPECT_EQ(got.endFrame, c.frame) << "control " << int(c.control);
  }
}

// Reads the file's raw bytes; the stream iterators skip no white space. A file that can't be
// opened gives an empty vector rather than an error, so callers notice it by the content.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const std::filesystem::path kSeedFolder =
    std::filesystem::path(QUORRIN_SOURCE_ROOT) / "tests" / "fuzz" / "corpus" / "builtins_fuzz";

// Every call of a committed seed names its builtin by that builtin's own key, the first call is of
// the family the seed is named after, and the seeds call every builtin the target calls. (They are
// written by scripts/fuzz-seeds.)
TEST_F(BuiltinFuzzCatalogue, EachSeedCallsTheBuiltinsItIsNamedAfter) {
  std::set<int32_t> called;
  size_t seeds = 0;
  for (const auto& file : std::filesystem::directory_iterator(kSeedFolder)) {
    const std::string name = file.path().filename().string();
    // Cuts at the last hyphen, so "ds-12" gives "ds". A family holds letters and digits only, so
    // the hyphen before the number is the only one in a seed's name.
    const std::string family = name.substr(0, name.rfind('-'));
    const std::vector<uint8_t> bytes = ReadFile(file.path());
    std::vector<std::string> names;
    builtinfuzz::ForEachCall(bytes.data(), bytes.size(), catalogue_, [&](const builtinfuzz::Call& c, RValue*) {
      const char* builtin = builtinfuzz::BuiltinName(c.id);
      // Pick answers the next builtin for a key that no builtin has, so a seed of a removed or
      // renamed builtin would still run and quietly call something else. Hashing the name of the
      // builtin picked and comparing it with the key read from the file shows that.
      EXPECT_EQ(builtinfuzz::Key(builtin), c.key)
          << name << ": call " << names.size() << " names no builtin by its key";
      names.push_back(builtin);
      // Gathered over all the seeds, for the check of the whole catalogue after the loop.
      called.insert(c.id);
      return RValue_MakeReal(0);
    });
    // A file with no complete reading of a call would leave nothing for front() below.
    ASSERT_FALSE(names.empty()) << name;
    EXPECT_EQ(builtinfuzz::Family(names.front().c_str()), family) << name << " first calls " << names.front();
    ++seeds;
  }
  // An empty corpus folder would pass the loop above without checking anything.
  EXPECT_GT(seeds, 0u);
  for (const auto& [key, id] : catalogue_.Entries())
    EXPECT_TRUE(called.count(id)) << "no seed calls " << builtinfuzz::BuiltinName(id)
                                  << " (scripts/fuzz-seeds writes the seeds anew)";
}

// A builtin's seed calls: one with plain arguments, then one for each extreme value in place of each
// argument in turn (a builtin of a family of handles adding that family's freed handle), each
// followed by a frame.
TEST_F(BuiltinFuzzCatalogue, ASeedCallsEachBuiltinWithEachExtremeValueInEachPlace) {
  // The order counts: it is the order in which the seeds must put the values into a place, as the
  // index k below runs along it. The texts are those of DescribeValue, which tells a real from an
  // int32 or int64 and gives a long text's size, here 1 MiB.
  const char* const extremes[] = {"-2147483648",
                                  "2147483647",
                                  "int32 -2147483648",
                                  "int32 2147483647",
                                  "int64 -9223372036854775808",
                                  "int64 9223372036854775807",
                                  "1e+18",
                                  "inf",
                                  "-inf",
                                  "nan",
                                  "1e+308",
                                  "-1e+308",
                                  "-0",
                                  "-1",
                                  "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"... (1048576 bytes)"};
  // The calls expected are one plain call and one per value and place. That is 1 + 4 * 15 = 61 for
  // point_distance, 1 + 2 * 16 = 33 for ds_list_add and 1 + 1 * 16 = 17 for surface_get_width, the
  // last two having a freed handle as a sixteenth value.
  const struct {
    const char* builtin;
    int32_t places;
    const char* freed;  // the family's freed handle, or null
  } cases[] = {{"point_distance", 4, nullptr}, {"ds_list_add", -1, "5"}, {"surface_get_width", 1, "7"}};
  // The freed handles, told apart by kind.
  builtinfuzz::g_handles[builtinfuzz::kList].freed = 5;
  // Both are set before any seed is built or decoded. The numbers differ so that a freed handle of
  // the wrong kind would show as the wrong text below.
  builtinfuzz::g_handles[builtinfuzz::kSurface].freed = 7;
  for (const auto& c : cases) {
    int32_t id = -1;
    ASSERT_TRUE(Builtin_FindId(c.builtin, &id)) << c.builtin;
    const int32_t places = c.places < 0 ? 2 : c.places;  // two for a builtin of any count
    std::vector<std::vector<std::string>> arguments;
    std::vector<bool> frames;
    for (const builtinfuzz::Bytes& bytes : builtinfuzz::SeedCalls(id)) {
      // Each element of SeedCalls holds one call and is read by a CallReader of its own, so the 61
      // calls of point_distance do not meet the limit of 48 calls an input has.
      builtinfuzz::ForEachCall(bytes.data(), bytes.size(), catalogue_, [&](const builtinfuzz::Call& call, RValue* v) {
        EXPECT_EQ(call.id, id);
        // Adds a list for the call even when it has no arguments, which keeps `arguments` and
        // `frames` in step, one element a call.
        arguments.emplace_back();
        // The values are turned into text here because CallReader frees them as soon as this
        // function returns.
        for (int32_t a = 0; a < call.count; ++a) arguments.back().push_back(builtinfuzz::DescribeValue(v[a]));
        frames.push_back(call.endFrame);
        return RValue_MakeReal(0);
      });
    }
    // The freed handle comes after the common values, and only for a builtin whose family has one.
    const size_t perPlace = std::size(extremes) + (c.freed ? 1 : 0);
    ASSERT_EQ(arguments.size(), 1 + size_t(places) * perPlace) << c.builtin;
    EXPECT_EQ(std::count(frames.begin(), frames.end(), true), std::ptrdiff_t(frames.size())) << c.builtin;
    for (int32_t a = 0; a < places; ++a) {
      for (size_t k = 0; k < perPlace; ++k) {
        // Call 0 is the plain one; after it come the places in turn, each with all its values. For
        // point_distance, value 3 in place 2 is call 1 + 2 * 15 + 3 = 34.
        const std::vector<std::string>& call = arguments[1 + size_t(a) * perPlace + k];
        ASSERT_EQ(call.size(), size_t(places)) << c.builtin;
        // k reaches std::size(extremes) only when the case has a freed handle, as perPlace is one
        // larger just then, so a null `freed` is never compared.
        EXPECT_EQ(call[size_t(a)], k < std::size(extremes) ? extremes[k] : c.freed) << c.builtin << " place " << a;
        // One value changes at a time: the other places must still hold what the plain call has
        // there.
        for (int32_t other = 0; other < places; ++other)
          if (other != a) EXPECT_EQ(call[size_t(other)], arguments[0][size_t(other)]) << c.builtin << " place " << a;
      }
    }
  }
  // Puts back the -1 of handles not yet made, since g_handles is shared by every test in this
  // process.
  builtinfuzz::g_handles[builtinfuzz::kList] = builtinfuzz::g_handles[builtinfuzz::kSurface] = builtinfuzz::Handle{};
}

// ---- The target itself ----

#ifdef QUORRIN_BUILTINS_FUZZ

// Starts the target with `arguments`, TMPDIR set to `temporary` and the `extra` variables, its
// output to `log`.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& temporary, const std::string& log,
            const std::vector<std::string>& extra = {}) {
  // The parent's TMPDIR is dropped rather than followed by a second one, as it isn't certain which
  // of two entries with one name a lookup would find.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMPDIR=", 7) != 0) environment.emplace_back(*e);
  environment.push_back("TMPDIR=" + temporary);
  environment.insert(environment.end(), extra.begin(), extra.end());
  // These hold pointers into the strings, so each is filled only once its list of strings is
  // complete. A later push_back could move the strings and leave the pointers dangling. Both lists
  // end with a null pointer, which is how the new process finds their end.
  std::vector<char*> envp, argv;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The executable's path is the first argument and also what posix_spawn opens below, with no
  // search of PATH.
  std::vector<std::string> args = {QUORRIN_BUILTINS_FUZZ};
  args.insert(args.end(), arguments.begin(), arguments.end());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in the order they are added, so descriptor 1 is already the log when 2 is made
  // a copy of it. Sharing one open file also shares its position, so output and errors follow each
  // other instead of overwriting.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // posix_spawn reports failure by its return value, not through errno, and the pid may then hold
  // anything. -1 is what callers test for.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Gives an empty text when the file is missing, so it can be used in a failure message without a
// check.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits (a minute at most) until `done` holds; answers whether it did.
template <typename Done>
bool WaitFor(Done done) {
  // 600 rounds of 100 ms make the minute. `done` is asked before each sleep, so a condition that
  // already holds costs no wait, and once more after the last sleep.
  for (int k = 0; k < 600; ++k) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

bool Empty(const std::filesystem::path& folder) { return std::filesystem::is_empty(folder); }

// The folder the target made under TMPDIR, once its game is written in it.
bool GameWritten(const std::filesystem::path& temporary) {
  // Looks one level down, since the target makes its own folder inside TMPDIR and the game lies in
  // that.
  for (const auto& entry : std::filesystem::directory_iterator(temporary))
    if (std::filesystem::exists(entry.path() / "game.ios")) return true;
  return false;
}

TEST(BuiltinsFuzzTarget, ItsFolderGoesHoweverTheProcessEnds) {
  // SIGKILL can't be caught, so in that case the folder can't be removed by anything the killed
  // process itself does afterwards. SIGABRT and SIGSEGV are the ends a failing input brings about.
  const struct {
    int signal;
    const char* what;
  } cases[] = {{SIGABRT, "an input that aborts"}, {SIGKILL, "a kill"}, {SIGSEGV, "an input that faults"}};
  for (const auto& c : cases) {
    TempFolder scratch("builtins-fuzz-folder-");
    // TMPDIR gets a folder of its own, apart from the log, the corpus and the files the fuzzer
    // writes for a crash, so that it is empty exactly when the target's folder has gone.
    const std::filesystem::path temporary = std::filesystem::path(scratch.Path()) / "tmp";
    const std::filesystem::path corpus = std::filesystem::path(scratch.Path()) / "corpus";
    std::filesystem::create_directories(temporary);
    std::filesystem::create_directories(corpus);
    const std::string log = scratch.Path() + "/log";
    // The number of runs is far more than the test waits for, so the process is still fuzzing when
    // the signal comes. The artifact prefix keeps the file written for a crash inside the scratch
    // folder.
    const pid_t pid = Spawn({"-seed=1", "-runs=100000000", "-artifact_prefix=" + scratch.Path() + "/", corpus.string()},
                            temporary.string(), log);
    // This has to stop the test before the kill below: kill with a pid of -1 signals every process
    // the user may signal.
    ASSERT_GT(pid, 0);
    // Waits for the game to be written, since a signal sent before the folder exists would leave
    // TMPDIR empty and prove nothing.
    const bool started = WaitFor([&] { return GameWritten(temporary); });
    // A target that never got going is killed outright, so that the waitpid below returns.
    kill(pid, started ? c.signal : SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Comes after waitpid, so a failure here leaves no process running in the scratch folder.
    ASSERT_TRUE(started) << c.what << ": the target wrote no game; its output:\n" << ReadText(log);
    // Waits instead of looking once, as the folder may go some time after the process has ended.
    EXPECT_TRUE(WaitFor([&] { return Empty(temporary); })) << c.what << ": the folder stayed";
  }
}

// An input of one call of a builtin that does nothing of the frame's work, with the frame bit or
// without it: the main loop's iteration runs after the call only with it.
TEST(BuiltinsFuzzTarget, ACallEndsAFrameWhenItsInputAsks) {
  const uint32_t key = builtinfuzz::Key("point_distance");
  for (const bool frame : {false, true}) {
    TempFolder scratch("builtins-fuzz-frame-");
    const std::filesystem::path corpus = std::filesystem::path(scratch.Path()) / "corpus";
    std::filesystem::create_directories(corpus);
    // Only the key and the control byte are written. The control byte asks for the registered four
    // arguments, and reading past the end gives 0 for each, so the call is point_distance(0, 0, 0,
    // 0).
    const uint8_t bytes[] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24),
                             uint8_t(frame ? 0x81 : 0x01)};
    std::ofstream(corpus / "input", std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    const std::string log = scratch.Path() + "/log";
    // With -runs=0 libFuzzer runs the corpus and makes no new inputs, so the coverage it prints at
    // the end comes from this input and the target's own start.
    const pid_t pid = Spawn({"-runs=0", "-print_coverage=1", corpus.string()}, scratch.Path(), log);
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string out = ReadText(log);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    // The line break in front ties the match to the start of a line. Without it the text would
    // also be found inside "UNCOVERED_FUNC".
    const std::string covered = "\nCOVERED_FUNC: hits: 1 ";
    size_t line = out.find(" Mainloop_Process() ");
    // The function's name must be in the log either way, covered or not. If it were missing, the
    // case without a frame would pass for want of a line to compare.
    ASSERT_NE(line, std::string::npos) << "the target's coverage names no main loop";
    // Goes back from the name to the break before its line, which is where `covered` begins to
    // match.
    line = out.rfind('\n', line);
    EXPECT_EQ(out.compare(line, covered.size(), covered) == 0, frame)
        << (frame ? "with" : "without") << " the frame bit: " << out.substr(line + 1, 80);
  }
}

// ---- What an input leaves for the next ----

using builtinfuzz::Bytes;

Bytes N(double value) { return builtinfuzz::NumberBytes(value); }
Bytes W(const char* word) { return builtinfuzz::WordBytes(word); }
// Names a kind and a place instead of a number, because the handles are made in the target's
// process and their numbers aren't known here.
Bytes H(builtinfuzz::HandleKind kind, int which = 0) { return builtinfuzz::HandleBytes(kind, which); }
// What the call `back` calls before in the same row answered (placed when the row is).
constexpr uint8_t kBackMarker = 0xFF;
// Stands in for an argument until InputBytes knows where the row lies, and is not itself a value
// for the decoder. InputBytes looks at whole arguments only, so one put inside ArrayBytes would
// not be replaced.
Bytes Back(uint8_t back) { return {kBackMarker, back}; }

// Names the builtin by its name, unlike builtinfuzz::Call, which is a call already read from a
// stream. The number of arguments is what the list holds, whatever the registration says.
struct Call {
  const char* name;
  std::vector<Bytes> arguments;
  bool frame = false;
};

// A state an input can change: the calls that change it and those that read it back.
struct Change {
  // Names the state in failure messages.
  const char* what;
  std::vector<Call> change;
  // At least one of these has to answer differently once `change` has run in the same input;
  // otherwise the row could not notice a state carried over, and the test fails it.
  std::vector<Call> probe;
};

using builtinfuzz::kBackground;
using builtinfuzz::kFont;
using builtinfuzz::kSprite;
using builtinfuzz::kSurface;

// What drawing leaves on a surface: a rectangle drawn over grey, read back.
const std::vector<Call> kPixel = {{"surface_set_target", {H(kSurface, 1)}},
                                  {"draw_clear", {N(0x404040)}},
                                  {"draw_rectangle", {N(0), N(0), N(3), N(3), N(0)}},
                                  {"surface_reset_target", {}},
                                  {"surface_getpixel", {H(kSurface, 1), N(1), N(1)}}};

// Where a state has no plain getter, the probe makes the same thing again: the second
// camera_create answers another index than the first, so a camera left over from an earlier input
// shows. An object or room added is looked for at index 2, the first after the two the game has.
// Rows share inputs, so a change also stays in force for the rows after it in that input.
const Change kChanges[] = {
    {"an object added", {{"object_add", {}}}, {{"object_exists", {N(2)}}}},
    {"an object's parent", {{"object_set_parent", {N(0), N(1)}}}, {{"object_get_parent", {N(0)}}}},
    {"an object's sprite", {{"object_set_sprite", {N(0), H(kSprite)}}}, {{"object_get_sprite", {N(0)}}}},
    {"an object's visibility", {{"object_set_visible", {N(0), N(0)}}}, {{"object_get_visible", {N(0)}}}},
    {"an object's solidity", {{"object_set_solid", {N(0), N(1)}}}, {{"object_get_solid", {N(0)}}}},
    {"an object's depth", {{"object_set_depth", {N(0), N(7)}}}, {{"object_get_depth", {N(0)}}}},
    {"an object's persistence", {{"object_set_persistent", {N(0), N(1)}}}, {{"object_get_persistent", {N(0)}}}},
    {"an object's mask", {{"object_set_mask", {N(0), H(kSprite)}}}, {{"object_get_mask", {N(0)}}}},
    {"a room added", {{"room_add", {}}}, {{"room_exists", {N(2)}}}},
    {"an instance made", {{"instance_create", {N(1), N(2), N(0)}}}, {{"instance_create", {N(1), N(2), N(0)}}}},
    {"the instances deactivated", {{"instance_deactivate_all", {N(0)}}}, {{"instance_number", {N(0)}}}},
    {"an instance's alarm", {{"alarm_set", {N(0), N(5)}}}, {{"alarm_get", {N(0)}}}},
    {"a view shown", {{"view_set_visible", {N(1), N(1)}}}, {{"view_get_visible", {N(1)}}}},
    {"a view's port",
     {{"view_set_xport", {N(0), N(5)}}, {"view_set_wport", {N(0), N(17)}}},
     {{"view_get_xport", {N(0)}}, {"view_get_wport", {N(0)}}}},
    {"a camera made", {{"camera_create", {}}}, {{"camera_create", {}}}},
    {"a view's camera",
     {{"camera_create_view", {N(3), N(4), N(50), N(60)}}, {"view_set_camera", {N(0), Back(1)}}},
     {{"view_get_camera", {N(0)}}}},
    {"the default camera", {{"camera_create", {}}, {"camera_set_default", {Back(1)}}}, {{"camera_get_default", {}}}},
    {"a surface made", {{"surface_create", {N(8), N(8)}}}, {{"surface_create", {N(8), N(8)}}}},
    {"a surface's size", {{"surface_resize", {H(kSurface), N(4), N(4)}}}, {{"surface_get_width", {H(kSurface)}}}},
    {"a surface's pixels",
     {{"surface_set_target", {H(kSurface)}}, {"draw_clear", {N(0x123456)}}, {"surface_reset_target", {}}},
     {{"surface_getpixel", {H(kSurface), N(1), N(1)}}}},
    {"the target",
     {{"surface_set_target", {H(kSurface, 1)}}},
     {{"draw_clear", {N(0x404040)}}, {"surface_getpixel", {H(kSurface, 1), N(1), N(1)}}}},
    {"a sprite's origin", {{"sprite_set_offset", {H(kSprite), N(3), N(4)}}}, {{"sprite_get_xoffset", {H(kSprite)}}}},
    {"a sprite made", {{"sprite_duplicate", {H(kSprite)}}}, {{"sprite_duplicate", {H(kSprite)}}}},
    {"a background made", {{"background_duplicate", {H(kBackground)}}}, {{"background_duplicate", {H(kBackground)}}}},
    {"a font made",
     {{"font_add_sprite", {H(kSprite), N(32), N(1), N(1)}}},
     {{"font_add_sprite", {H(kSprite), N(32), N(1), N(1)}}}},
    {"the drawing colour", {{"draw_set_colour", {N(0x123456)}}}, {{"draw_get_colour", {}}}},
    {"the drawing alpha", {{"draw_set_alpha", {N(0.25)}}}, {{"draw_get_alpha", {}}}},
    {"the blend mode", {{"draw_set_blend_mode", {N(3)}}}, kPixel},
    {"the blend factors", {{"draw_set_blend_mode_ext", {N(1), N(2)}}}, kPixel},
    {"the colour writes", {{"draw_set_colour_write_enable", {N(0), N(1), N(0), N(1)}}}, kPixel},
    {"the font", {{"draw_set_font", {H(kFont)}}}, {{"string_width", {W("abc")}}}},
    {"the world matrix",
     {{"matrix_set",
       {N(2), builtinfuzz::ArrayBytes(
                  {N(1), N(0), N(0), N(0), N(0), N(1), N(0), N(0), N(0), N(0), N(1), N(0), N(5), N(6), N(0), N(1)})}}},
     {{"matrix_get", {N(2)}}}},
    {"the transform", {{"d3d_transform_set_translation", {N(5), N(6), N(0)}}}, kPixel},
    {"the transform stack", {{"d3d_transform_stack_push", {}}}, {{"d3d_transform_stack_empty", {}}}},
    {"the frustum", {{"frustum_build", {}}}, {{"frustum_test_sphere", {N(1), N(2), N(0), N(-1)}}}},
    {"the fog", {{"d3d_set_fog", {N(1), N(0x00FF00), N(0), N(1)}}}, kPixel},
    {"the lighting", {{"d3d_light_define_ambient", {N(0x203040)}}, {"d3d_set_lighting", {N(1)}}}, kPixel},
    {"the alpha test",
     {{"draw_set_alpha_test", {N(1)}}, {"draw_set_alpha_test_ref_value", {N(40)}}},
     {{"draw_get_alpha_test", {}}, {"draw_get_alpha_test_ref_value", {}}}},
    {"the application surface", {{"application_surface_enable", {N(0)}}}, {{"application_surface_is_enabled", {}}}},
    {"the window's colour", {{"window_set_colour", {N(0x123456)}}}, {{"window_get_colour", {}}}},
    {"the window's cursor", {{"window_set_cursor", {N(-1)}}}, {{"window_get_cursor", {}}}},
    {"the GUI's size", {{"display_set_gui_size", {N(100), N(50)}}}, {{"display_get_gui_width", {}}}},
    {"the game's speed", {{"game_set_speed", {N(30), N(0)}}}, {{"game_get_speed", {N(0)}}}},
    {"a global variable", {{"variable_global_set", {W("a"), N(5)}}}, {{"variable_global_exists", {W("a")}}}},
    {"the epsilon", {{"math_set_epsilon", {N(0.5)}}}, {{"math_get_epsilon", {}}}},
    {"the data structures' precision",
     {{"ds_set_precision", {N(0.5)}}},
     {{"ds_list_create", {}}, {"ds_list_add", {Back(1), N(1)}}, {"ds_list_find_index", {Back(2), N(1.25)}}}},
    {"a list made", {{"ds_list_create", {}}}, {{"ds_list_create", {}}}},
    {"a buffer made", {{"buffer_create", {N(4), N(1), N(1)}}}, {{"buffer_create", {N(4), N(1), N(1)}}}},
    {"a path made", {{"path_add", {}}}, {{"path_add", {}}}},
    {"a particle system made", {{"part_system_create", {}}}, {{"part_system_create", {}}}},
    {"a vertex buffer made", {{"vertex_create_buffer", {}}}, {{"vertex_create_buffer", {}}}},
    {"a model made", {{"d3d_model_create", {}}}, {{"d3d_model_create", {}}}},
    {"the motion planner's settings",
     {{"mp_potential_settings", {N(10), N(1), N(1), N(0)}}},
     {{"mp_potential_path", {H(builtinfuzz::kPath), N(1), N(0), N(4), N(5), N(0)}}}},
    {"the time zone", {{"date_set_timezone", {N(1)}}}, {{"date_get_timezone", {}}}},
    {"the random seed", {{"random_set_seed", {N(5)}}}, {{"random_get_seed", {}}}},
    {"the health", {{"action_set_health", {N(5)}}}, {{"action_if_health", {N(5), N(0)}}}},
    {"the high scores", {{"highscore_add", {W("a"), N(5)}}}, {{"highscore_value", {N(1)}}}},
    {"the key map", {{"keyboard_set_map", {N(65), N(66)}}}, {{"keyboard_get_map", {N(65)}}}},
    {"a virtual key",
     {{"virtual_key_add", {N(0), N(0), N(9), N(9), N(65)}}},
     {{"virtual_key_add", {N(0), N(0), N(9), N(9), N(65)}}}},
    {"an asynchronous dialog", {{"show_message_async", {W("a")}}}, {{"show_message_async", {W("a")}}}},
    {"a fixture made", {{"physics_fixture_create", {}}}, {{"physics_fixture_create", {}}}},
    {"a file written",
     {{"file_text_open_write", {W("abc")}}, {"file_text_close", {Back(1)}}},
     {{"file_exists", {W("abc")}}}},
    {"a folder made", {{"directory_create", {W("a")}}}, {{"directory_exists", {W("a")}}}},
    {"a tile added",
     {{"tile_add", {H(kBackground), N(0), N(0), N(8), N(8), N(0), N(0), N(0)}}},
     {{"tile_add", {H(kBackground), N(0), N(0), N(8), N(8), N(0), N(0), N(0)}}}},
    {"a layer made", {{"layer_create", {N(0), W("a")}}}, {{"layer_create", {N(0), W("a")}}}},
    {"the swf antialiasing", {{"draw_set_swf_aa_level", {N(0.5)}}}, {{"draw_get_swf_aa_level", {}}}},
    // Last, as the rows after it would run in the room entered: the room's creation code and the
    // Room Start event take a call each.
    {"a room entered",
     {{"room_goto_next", {}, true}, {"abs", {N(1)}, true}, {"abs", {N(2)}, true}},
     {{"instance_number", {N(1)}}}},
};

// The calls of a run of rows as an input, the answers they take placed.
Bytes InputBytes(const std::vector<Call>& calls) {
  Bytes bytes;
  for (size_t at = 0; at < calls.size(); ++at) {
    // A copy, as the rows are constant and the same row may be laid out at another position in
    // another input.
    std::vector<Bytes> arguments = calls[at].arguments;
    // CallReader keeps call k's answer in place k modulo 8, counted from the start of the input
    // and not of the row. In call 10, Back(1) means call 9 and becomes place 1. Only the last
    // eight answers are still there, so a row can't reach further back than that. A two-byte
    // argument beginning with 0xFF is always taken for a marker.
    for (Bytes& a : arguments)
      if (a.size() == 2 && a[0] == kBackMarker) a = builtinfuzz::AnswerBytes(uint8_t((at - a[1]) % 8));
    const Bytes call = builtinfuzz::CallBytes(calls[at].name, arguments, calls[at].frame);
    bytes.insert(bytes.end(), call.begin(), call.end());
  }
  return bytes;
}

// Each call an input made, as the target prints it, and its answer.
struct Answered {
  // The answer stays empty when the log has none for the call, for instance because the process
  // ended during it.
  std::string call, answer;
};
// The calls of each input the target ran, by input in the order it ran them.
std::vector<std::vector<Answered>> PrintedCalls(const std::string& log) {
  std::vector<std::vector<Answered>> inputs;
  std::istringstream in(ReadText(log));
  // Every answer line also begins with the call prefix, so the loop has to test for an answer
  // first, or answers would be listed as calls.
  const std::string call = "builtins_fuzz: ", answer = "builtins_fuzz:   = ";
  for (std::string line; std::getline(in, line);) {
    // libFuzzer prints this before each input file it is given. Lines before the first one belong
    // to no input and are skipped.
    if (line.rfind("Running: ", 0) == 0) {
      inputs.emplace_back();
    } else if (!inputs.empty() && line.rfind(answer, 0) == 0) {
      // An answer belongs to the call printed last; one that comes before any call of its input is
      // dropped.
      if (!inputs.back().empty()) inputs.back().back().answer = line.substr(answer.size());
    } else if (!inputs.empty() && line.rfind(call, 0) == 0) {
      inputs.back().push_back({line.substr(call.size()), ""});
    }
  }
  return inputs;
}

// Runs the inputs, in order, in one process of the target printing its calls.
std::vector<std::vector<Answered>> RunPrinting(const std::vector<Bytes>& inputs, const std::string& folder,
                                               const std::string& name) {
  // The inputs are passed as single files, not as a folder, so libFuzzer runs each as it is and in
  // the order given, all in one process. That is what lets state pass from one to the next.
  std::vector<std::string> arguments = {"-detect_leaks=0"};
  for (size_t k = 0; k < inputs.size(); ++k) {
    const std::string path = folder + "/" + name + "-" + std::to_string(k);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the target starts.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(inputs[k].data()), std::streamsize(inputs[k].size()));
    arguments.push_back(path);
  }
  const std::string log = folder + "/" + name + ".log";
  const pid_t pid = Spawn(arguments, folder, log, {"QUORRIN_BUILTINS_FUZZ_PRINT=1"});
  // If the target can't be started nothing sets this, and -1 does not count as a normal exit, so
  // the check below fails.
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  const std::string out = ReadText(log);
  // Not an ASSERT, which can't be used in a function that returns a value. The callers check the
  // number of inputs before they index the result.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  return PrintedCalls(log);
}

// Where a row's calls are: the input and the first call.
struct Place {
  size_t input = 0, first = 0;
};

// Lays out the rows' calls in inputs of at most as many calls as an input runs.
std::vector<Bytes> LayOut(const std::vector<std::vector<Call>>& rows, std::vector<Place>* places) {
  // Begins with one empty input, so back() is valid for the first row.
  std::vector<std::vector<Call>> inputs(1);
  for (const std::vector<Call>& row : rows) {
    // A row is never split, because its answers and its changes last only within one input. With
    // 46 calls laid out, a row of 3 begins a new input, as 49 is over the limit of 48. A row
    // longer than the limit would have its last calls left unread.
    if (inputs.back().size() + row.size() > builtinfuzz::kMaxCalls) inputs.emplace_back();
    // Noted before the row is added, while the input's size is still the index of the row's first
    // call.
    places->push_back({inputs.size() - 1, inputs.back().size()});
    inputs.back().insert(inputs.back().end(), row.begin(), row.end());
  }
  std::vector<Bytes> bytes;
  for (const std::vector<Call>& calls : inputs) bytes.push_back(InputBytes(calls));
  return bytes;
}

// Every input starts from the same state: what each row changes (and sees changed within its own
// input) a later input finds as the first input of a process found it.
TEST(BuiltinsFuzzTarget, AnInputFindsWhatThePreviousOneChangedAsTheFirstInputFindsIt) {
  TempFolder scratch("builtins-fuzz-carry-");
  // Each row is laid out twice: with its probe after the change, to show that the change can be
  // seen, and with the probe alone, to be run with and without the changes before it.
  std::vector<std::vector<Call>> changing, probing;
  for (const Change& c : kChanges) {
    std::vector<Call> both = c.change;
    both.insert(both.end(), c.probe.begin(), c.probe.end());
    changing.push_back(both);
    probing.push_back(c.probe);
  }
  std::vector<Place> changed, probed;
  const std::vector<Bytes> changes = LayOut(changing, &changed), probes = LayOut(probing, &probed);
  // The changing inputs come first and the probing ones after them in the same process, so probing
  // input i is input changes.size() + i of that run.
  std::vector<Bytes> both = changes;
  both.insert(both.end(), probes.begin(), probes.end());
  // The same probing inputs in a fresh process give the answers to expect when nothing has been
  // changed before.
  const auto alone = RunPrinting(probes, scratch.Path(), "probes");
  const auto after = RunPrinting(both, scratch.Path(), "after");
  // The indexing below relies on one printed list for each input, in both runs.
  ASSERT_EQ(alone.size(), probes.size());
  ASSERT_EQ(after.size(), both.size());
  for (size_t r = 0; r < std::size(kChanges); ++r) {
    const Change& c = kChanges[r];
    bool seen = false;  // the change shows within its own input
    for (size_t k = 0; k < c.probe.size(); ++k) {
      const Answered& first = alone[probed[r].input][probed[r].first + k];
      const Answered& later = after[changes.size() + probed[r].input][probed[r].first + k];
      // In the changing input the probe's calls come after the row's own change, hence the offset
      // by its length.
      const Answered& within = after[changed[r].input][changed[r].first + c.change.size() + k];
      // Checks that the place still points at the right call. If an event took calls of the input,
      // the printed line would begin with "in an event of" instead of the name, and comparing
      // answers would mean nothing.
      if (first.call.rfind(std::string(c.probe[k].name) + "(", 0) != 0) {
        ADD_FAILURE() << c.what << ": the probe called " << first.call << ", not " << c.probe[k].name;
        continue;
      }
      // One differing answer among the row's probe calls is enough, since some of them only
      // prepare the reading, such as setting a surface as the target.
      seen = seen || within.answer != first.answer;
      EXPECT_EQ(later.answer, first.answer) << c.what << " carries over: " << later.call << " answers " << later.answer
                                            << " after an input that changed it, " << first.answer << " first";
    }
    EXPECT_TRUE(seen) << c.what << ": its probe sees no change in the input that changed it";
  }
}

// With QUORRIN_FUZZ_HISTORY the target writes each input it runs there, numbered in the order it
// ran them, for scripts/fuzz-run to replay in that order.
TEST(BuiltinsFuzzTarget, ItWritesTheInputsItRunsInTheirOrder) {
  TempFolder scratch("builtins-fuzz-history-");
  const std::filesystem::path history = std::filesystem::path(scratch.Path()) / "history";
  std::filesystem::create_directories(history);
  // The three inputs differ from one another, so files written in the wrong order show up in the
  // comparison of their bytes.
  const std::vector<Bytes> inputs = {builtinfuzz::CallBytes("point_distance", {N(1), N(2), N(3), N(4)}),
                                     builtinfuzz::CallBytes("object_exists", {N(0)}),
                                     builtinfuzz::CallBytes("abs", {N(-3)})};
  std::vector<std::string> arguments = {"-detect_leaks=0"};
  for (size_t k = 0; k < inputs.size(); ++k) {
    arguments.push_back(scratch.Path() + "/input" + std::to_string(k));
    std::ofstream(arguments.back(), std::ios::binary)
        .write(reinterpret_cast<const char*>(inputs[k].data()), std::streamsize(inputs[k].size()));
  }
  const std::string log = scratch.Path() + "/log";
  const pid_t pid = Spawn(arguments, scratch.Path(), log, {"QUORRIN_FUZZ_HISTORY=" + history.string()});
  ASSERT_GT(pid, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(log);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(history)) names.push_back(entry.path().filename());
  // A directory is listed in no particular order. The numbers are padded to eight digits and the
  // pid before them is the same, so sorting by name gives the order of the runs.
  std::sort(names.begin(), names.end());
  // An equal count also means that nothing but the three inputs was written there.
  ASSERT_EQ(names.size(), inputs.size());
  for (size_t k = 0; k < inputs.size(); ++k) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%08zu", k);
    // The name is the target's pid and the input's number from 0, so the first file of process 123
    // is "123-00000000".
    EXPECT_EQ(names[k], std::to_string(pid) + suffix);
    EXPECT_EQ(ReadFile(history / names[k]), inputs[k]) << names[k];
  }
}

// A room change an input asks for is carried out by the frame after it, with the events of the
// rooms left and entered, which make the input's next calls (up to one with the frame bit) as their
// instance: the second room's creation code, then its events object's Room Start event; back in the
// first room, that object's Room End event.
TEST(BuiltinsFuzzTarget, ARoomChangeIsCarriedOutAndItsEventsMakeTheNextCalls) {
  TempFolder scratch("builtins-fuzz-room-");
  // Makes a call with the frame bit, which here either lets the room change happen or ends the
  // calls an event takes.
  const auto frame = [](const char* name, std::vector<Bytes> arguments) { return Call{name, arguments, true}; };
  // The first call asks for the second room, and its frame makes the change. abs(-1) and abs(-2)
  // go to the creation code and to Room Start, the frame bit ending each one's turn, so
  // instance_number runs outside any event. The way back has one event, which takes abs(-3). The
  // different numbers tell which call each event took.
  const std::vector<Call> calls = {frame("room_goto_next", {}), frame("abs", {N(-1)}),           frame("abs", {N(-2)}),
                                   {"instance_number", {N(1)}}, frame("room_goto_previous", {}), frame("abs", {N(-3)}),
                                   {"instance_number", {N(1)}}};
  const auto printed = RunPrinting({InputBytes(calls)}, scratch.Path(), "room");
  ASSERT_EQ(printed.size(), 1u);
  // Two things are checked: the instance each call runs as, and that the rooms really changed.
  // Object 1 has one instance in the second room and none after going back to the first. Each
  // room_goto call is answered before the events' calls, as the change waits for the frame.
  const struct {
    const char* call;
    const char* answer;
  } expected[] = {{"room_goto_next(), then a frame", "undefined"},
                  {"in an event of 0: abs(-1), then a frame", "1"},
                  {"in an event of 100002: abs(-2), then a frame", "2"},
                  {"instance_number(1)", "1"},
                  {"room_goto_previous(), then a frame", "undefined"},
                  {"in an event of 100002: abs(-3), then a frame", "3"},
                  {"instance_number(1)", "0"}};
  // Must hold before the loop, which indexes the printed calls by the expected ones. An event that
  // took one call more or fewer is also seen in the texts below.
  ASSERT_EQ(printed[0].size(), std::size(expected));
  for (size_t k = 0; k < std::size(expected); ++k) {
    EXPECT_EQ(printed[0][k].call, expected[k].call) << "call " << k;
    EXPECT_EQ(printed[0][k].answer, expected[k].answer) << printed[0][k].call;
  }
}

#endif

}  // namespace
