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
  Input own{Stream{bytes.data(), bytes.size()}};
  Input& in = input ? *input : own;
  in.in = Stream{bytes.data(), bytes.size()};
  Decode(in, out);
  return in.in.at;
}

std::vector<uint8_t> Int64Bytes(uint64_t bits) {
  std::vector<uint8_t> bytes = {12, 0 /* even: 64-bit */};
  for (int k = 0; k < 8; ++k) bytes.push_back(uint8_t(bits >> (8 * k)));
  return bytes;
}

TEST(BuiltinFuzzInput, SixtyFourBitIntegersTakeAnyBits) {
  const int64_t cases[] = {
      INT64_MAX, INT64_MAX - 1, INT64_MIN, int64_t{0x0000ABCD00000000}, int64_t{0x0000800000000000}, -1, 0x12345678};
  for (int64_t expected : cases) {
    RValue v;
    EXPECT_EQ(DecodeOne(Int64Bytes(uint64_t(expected)), &v), 10u);
    EXPECT_EQ(v.Kind(), KIND_INT64);
    EXPECT_EQ(v.v64, expected) << std::hex << expected;
    RValue_Free(&v);
  }
}

TEST(BuiltinFuzzInput, ThirtyTwoBitIntegersTakeAnyBits) {
  RValue v;
  EXPECT_EQ(DecodeOne({12, 1 /* odd: 32-bit */, 0xFF, 0xFF, 0xFF, 0x7F}, &v), 6u);
  EXPECT_EQ(v.Kind(), KIND_INT32);
  EXPECT_EQ(v.v32, INT32_MAX);
  RValue_Free(&v);
}

TEST(BuiltinFuzzInput, ArraysHoldUpToSixteenElements) {
  for (uint8_t length : {0, 1, 5, 6, 9, 16}) {
    std::vector<uint8_t> bytes = {9, length};
    for (uint8_t k = 0; k < length; ++k) bytes.insert(bytes.end(), {0, uint8_t(32 + k)});  // the number k
    RValue v;
    EXPECT_EQ(DecodeOne(bytes, &v), bytes.size());
    ASSERT_EQ(v.Kind(), KIND_ARRAY);
    const BuiltinCall got = call("array_length_1d", {&v});
    EXPECT_EQ(got.Real(), double(length)) << "length byte " << int(length) << ": " << got.Describe();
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
  const std::vector<uint8_t> bytes = {14, 3, 0, 40};
  Input none{Stream{nullptr, 0}};
  Input some{Stream{nullptr, 0}};
  some.pool[0] = RValue_MakeReal(7);
  some.pooled = 1;
  for (Input* input : {&none, &some}) {
    RValue v;
    EXPECT_EQ(DecodeOne(bytes, &v, input), 2u) << "pooled " << input->pooled;
    RValue_Free(&v);
    RValue next;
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
  const char* const leftOut[] = {"show_message",
                                 "show_message_ext",
                                 "show_question",
                                 "get_string",
                                 "get_integer",
                                 "sleep",
                                 "keyboard_wait",
                                 "show_info",
                                 "show_image",
                                 "splash_show_image",
                                 "highscore_show",
                                 "game_end",
                                 "game_load",
                                 "http_get",
                                 "network_create_socket",
                                 "execute_shell",
                                 "environment_get_variable",
                                 "clipboard_get_text",
                                 "cd_play"};
  for (const char* name : called) EXPECT_FALSE(builtinfuzz::LeftOut(name)) << name;
  for (const char* name : leftOut) EXPECT_TRUE(builtinfuzz::LeftOut(name)) << name;
}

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
  ASSERT_GE(entries.size(), 2u);
  for (size_t k = 0; k < entries.size(); k += 97) {
    const auto [key, id] = entries[k];
    EXPECT_EQ(builtinfuzz::Key(builtinfuzz::BuiltinName(id)), key);
    EXPECT_EQ(catalogue_.Pick(key), id) << builtinfuzz::BuiltinName(id);
    if (k > 0 && entries[k - 1].first + 1 < key) EXPECT_EQ(catalogue_.Pick(entries[k - 1].first + 1), id);
  }
  EXPECT_EQ(catalogue_.Pick(entries.back().first + 1), entries.front().second);
}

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
    const uint8_t bytes[] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24), c.control};
    Stream in{bytes, sizeof bytes};
    builtinfuzz::Call got;
    ASSERT_TRUE(builtinfuzz::ReadCall(in, catalogue_, &got));
    EXPECT_EQ(got.id, id);
    EXPECT_EQ(got.count, c.count) << "control " << int(c.control);
    EXPECT_EQ(got.endFrame, c.frame) << "control " << int(c.control);
  }
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const std::filesystem::path kSeedFolder =
    std::filesystem::path(QUORRIN_SOURCE_ROOT) / "tests" / "fuzz" / "corpus" / "builtins_fuzz";

// Every call of a committed seed names its builtin by that builtin's own key, the first call is of
// the family the seed is named after, and the seeds call every builtin the target calls. (They are
// written by `QUORRIN_BUILTINS_FUZZ_SEEDS=<folder> builtins_fuzz -runs=1 <an empty folder>`.)
TEST_F(BuiltinFuzzCatalogue, EachSeedCallsTheBuiltinsItIsNamedAfter) {
  std::set<int32_t> called;
  size_t seeds = 0;
  for (const auto& file : std::filesystem::directory_iterator(kSeedFolder)) {
    const std::string name = file.path().filename().string();
    const std::string family = name.substr(0, name.rfind('-'));
    const std::vector<uint8_t> bytes = ReadFile(file.path());
    std::vector<std::string> names;
    builtinfuzz::ForEachCall(bytes.data(), bytes.size(), catalogue_, [&](const builtinfuzz::Call& c, RValue*) {
      const char* builtin = builtinfuzz::BuiltinName(c.id);
      EXPECT_EQ(builtinfuzz::Key(builtin), c.key)
          << name << ": call " << names.size() << " names no builtin by its key";
      names.push_back(builtin);
      called.insert(c.id);
      return RValue_MakeReal(0);
    });
    ASSERT_FALSE(names.empty()) << name;
    EXPECT_EQ(builtinfuzz::Family(names.front().c_str()), family) << name << " first calls " << names.front();
    ++seeds;
  }
  EXPECT_GT(seeds, 0u);
  for (const auto& [key, id] : catalogue_.Entries())
    EXPECT_TRUE(called.count(id)) << "no seed calls " << builtinfuzz::BuiltinName(id)
                                  << " (QUORRIN_BUILTINS_FUZZ_SEEDS=<folder> builtins_fuzz -runs=1 <an empty folder> "
                                     "writes the seeds anew)";
}

// ---- The target itself ----

#ifdef QUORRIN_BUILTINS_FUZZ

// Starts the target with `arguments`, TMPDIR set to `temporary`, its output to `log`.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& temporary, const std::string& log) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMPDIR=", 7) != 0) environment.emplace_back(*e);
  environment.push_back("TMPDIR=" + temporary);
  std::vector<char*> envp, argv;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {QUORRIN_BUILTINS_FUZZ};
  args.insert(args.end(), arguments.begin(), arguments.end());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits (a minute at most) until `done` holds; answers whether it did.
template <typename Done>
bool WaitFor(Done done) {
  for (int k = 0; k < 600; ++k) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

bool Empty(const std::filesystem::path& folder) { return std::filesystem::is_empty(folder); }

// The folder the target made under TMPDIR, once its game is written in it.
bool GameWritten(const std::filesystem::path& temporary) {
  for (const auto& entry : std::filesystem::directory_iterator(temporary))
    if (std::filesystem::exists(entry.path() / "game.ios")) return true;
  return false;
}

TEST(BuiltinsFuzzTarget, ItsFolderGoesHoweverTheProcessEnds) {
  const struct {
    int signal;
    const char* what;
  } cases[] = {{SIGABRT, "an input that aborts"}, {SIGKILL, "a kill"}, {SIGSEGV, "an input that faults"}};
  for (const auto& c : cases) {
    TempFolder scratch("builtins-fuzz-folder-");
    const std::filesystem::path temporary = std::filesystem::path(scratch.Path()) / "tmp";
    const std::filesystem::path corpus = std::filesystem::path(scratch.Path()) / "corpus";
    std::filesystem::create_directories(temporary);
    std::filesystem::create_directories(corpus);
    const std::string log = scratch.Path() + "/log";
    const pid_t pid = Spawn({"-seed=1", "-runs=100000000", "-artifact_prefix=" + scratch.Path() + "/", corpus.string()},
                            temporary.string(), log);
    ASSERT_GT(pid, 0);
    const bool started = WaitFor([&] { return GameWritten(temporary); });
    kill(pid, started ? c.signal : SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << c.what << ": the target wrote no game; its output:\n" << ReadText(log);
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
    const uint8_t bytes[] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24),
                             uint8_t(frame ? 0x81 : 0x01)};
    std::ofstream(corpus / "input", std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    const std::string log = scratch.Path() + "/log";
    const pid_t pid = Spawn({"-runs=0", "-print_coverage=1", corpus.string()}, scratch.Path(), log);
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string out = ReadText(log);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    const std::string covered = "\nCOVERED_FUNC: hits: 1 ";
    size_t line = out.find(" Mainloop_Process() ");
    ASSERT_NE(line, std::string::npos) << "the target's coverage names no main loop";
    line = out.rfind('\n', line);
    EXPECT_EQ(out.compare(line, covered.size(), covered) == 0, frame)
        << (frame ? "with" : "without") << " the frame bit: " << out.substr(line + 1, 80);
  }
}

#endif

}  // namespace
