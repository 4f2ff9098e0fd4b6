// The platform-service builtins: their registration, virtual keys, the achievement and cloud
// builtins on a platform without those services, the queries, runner control, links through a
// recording opener, digests and encodings, analytics, the GUI size and the pointer in GUI units.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "buffer/Buffer_AsyncList.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "function/Function_Platform.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_State.h"
#include "io/IO_VirtualButton.h"
#include "platform/Platform_Digest.h"
#include "platform/Platform_Hooks.h"
#include "platform/Platform_Opener.h"
#include "room/Room_Draw.h"
#include "room/Room_RunState.h"
#include "run/Run_StartUp.h"
#include "steam/Steam_PlatformServices.h"
#include "support/BuiltinHarness.h"
#include "support/Support_TempFolder.h"

namespace {

// Holds the links the recording opener was handed, in call order. It sits at namespace scope
// because the opener is a lambda without captures and can reach nothing inside the fixture.
std::vector<std::string> g_opened;

// The tests change process-wide state: the host operation table, the document opener, the cached
// locale and the virtual button table. SetUp and TearDown bracket that state so that no test
// depends on the one before it. A test that touches other globals, such as the file roots, has to
// put them back itself.
class PlatformBuiltins : public ::testing::Test {
 protected:
  // Name lookups find nothing until the builtins are registered. PlatformGui inherits this static
  // function and forms a suite of its own, so registration runs again there and must tolerate
  // being repeated.
  static void SetUpTestSuite() { Harness_RegisterBuiltins(); }
  void SetUp() override {
    saved_ = g_PlatformHost;
    g_opened.clear();
    // Returning true tells the runtime that the link was opened, so the tests follow the success
    // path while no browser is started.
    Platform_SetDocumentOpener([](const char* url) {
      g_opened.emplace_back(url);
      return true;
    });
    // Starts from an empty table, which is why the tests can expect the first key they add to get
    // handle 1.
    IO_VirtualButtons_Init();
  }
  void TearDown() override {
    g_PlatformHost = saved_;
    Platform_SetDocumentOpener(nullptr);
    // The language and region are remembered after the first query. Without this, a locale given
    // by a test's own host would still be answered after the real host is back.
    Platform_ForgetLocale();
    IO_VirtualButtons_Free();
  }
  PlatformHostOps saved_;
};

// Looks up the function registered under a builtin's name and gives null for an unknown name, so
// two unknown names compare equal here.
BuiltinFn FunctionOf(const char* name) {
  int32_t id = -1;
  if (!Builtin_FindId(name, &id)) return nullptr;
  const char* n = nullptr;
  BuiltinFn fn = nullptr;
  int32_t argc = 0, flag = 0;
  Builtin_GetInfo(id, &n, &fn, &argc, &flag);
  return fn;
}

TEST_F(PlatformBuiltins, OlderNamesShareTheFunctionOfTheirNewerName) {
  const std::pair<const char*, const char*> aliases[] = {
      {"Varn_AddVirtualKey", "virtual_key_add"},
      {"Varn_PostAchievement", "achievement_post"},
      {"Varn_PostScore", "achievement_post_score"},
      {"Varn_OpenURL", "url_open"},
      {"Varn_OpenURL_full", "url_open_ext"},
      {"Varn_GetTimer", "get_timer"},
      {"Varn_GetConfig", "os_get_config"},
      {"Varn_OF_IsOnline", "achievement_login_status"},
      {"Varn_MouseXRaw", "device_mouse_raw_x"},
      {"Varn_OSPauseEvent", "os_is_paused"},
      {"Varn_LeaveRating", "shop_leave_rating"},
      {"psn_unlock_trophy", "xboxone_get_user_count"},
      {"Varn_MouseCheckButton", "device_mouse_check_button"},
  };
  for (const auto& [older, newer] : aliases) {
    // Guards the comparison below, which would also pass if neither name were registered and both
    // lookups gave null.
    EXPECT_NE(FunctionOf(older), nullptr) << older;
    EXPECT_EQ(FunctionOf(older), FunctionOf(newer)) << older;
  }
}

// The calls vary both the number and the kinds of the arguments, down to none at all, because
// these builtins must not report a wrong count or type the way others do.
TEST_F(PlatformBuiltins, ConsoleStubsAnswerMinusOneWhateverTheyAreGiven) {
  for (const char* name : {"psn_unlock_trophy", "xboxlive_get_user", "matchmaking_start", "video_open"}) {
    EXPECT_EQ(call(name, {0, 3}).Real(), -1) << name;
    EXPECT_EQ(call(name, {"a", "b", "c", 4, 5}).Real(), -1) << name;
    EXPECT_EQ(call(name).Real(), -1) << name;
  }
}

TEST_F(PlatformBuiltins, VirtualKeysTakeFreeSlotsAndRefuseBadHandles) {
  // Handles are slot numbers plus one: handle 1 is slot 0, read below with
  // IO_VirtualButton_Get(0). The arguments are left, top, width, height and key, and the table
  // stores far corners instead of sizes: 10 + 30 = 40 for right and 20 + 40 = 60 for bottom.
  EXPECT_EQ(call("virtual_key_add", {10, 20, 30, 40, 65}).Real(), 1);
  EXPECT_EQ(call("virtual_key_add", {0, 0, 8, 8, 66}).Real(), 2);
  // Points into the live table, so the later checks on its flags see what show and hide change
  // without fetching the button again.
  const IO_VirtualButton* first = IO_VirtualButton_Get(0);
  EXPECT_EQ(first->right, 40);
  EXPECT_EQ(first->bottom, 60);
  EXPECT_EQ(first->key, 65);
  EXPECT_EQ(first->flags, IO_VB_IN_USE);
  EXPECT_TRUE(call("virtual_key_show", {1}).Quiet());
  EXPECT_EQ(first->flags, IO_VB_IN_USE | IO_VB_DRAWN);
  call("virtual_key_hide", {1});
  EXPECT_EQ(first->flags, IO_VB_IN_USE);
  // Zero is refused because handles start at 1; 129 is too high and -3 is negative. Each must
  // raise the runtime error and leave the existing button as it was, which the flags check after
  // the loop confirms.
  for (double handle : {0.0, 129.0, -3.0}) {
    const BuiltinCall c = call("virtual_key_show", {handle});
    EXPECT_TRUE(c.Reported("Illegal virtual key handle")) << handle << c.Describe();
  }
  EXPECT_EQ(first->flags, IO_VB_IN_USE);
  // A full table gives no handle; freeing handle 1 gives it back.
  for (int32_t k = 2; k < IO_VIRTUAL_BUTTON_COUNT; ++k) call("virtual_key_add", {0, 0, 1, 1, 1});
  // The refusal is an undefined value and not a number, so a script can't mistake it for a handle.
  EXPECT_EQ(call("virtual_key_add", {0, 0, 1, 1, 1}).Kind(), uint32_t(KIND_UNDEFINED));
  call("virtual_key_delete", {1});
  EXPECT_EQ(call("virtual_key_add", {0, 0, 1, 1, 1}).Real(), 1);
}

TEST_F(PlatformBuiltins, AVirtualKeyAtTheEdgeOfTheCoordinatesKeepsItsFarCorners) {
  // big is 2147483642. Adding the width of 100 passes the 32-bit maximum by 95, and -big - 100
  // passes the minimum in the same way. The corners must stop at the limits; a wrapped sum would
  // put the right edge far to the left of the left edge.
  const double big = std::numeric_limits<int32_t>::max() - 5;
  ASSERT_EQ(call("virtual_key_add", {big, -big, 100, -100, 13}).Real(), 1);
  const IO_VirtualButton* b = IO_VirtualButton_Get(0);
  EXPECT_EQ(b->right, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(b->bottom, std::numeric_limits<int32_t>::min());
}

// Arguments are checked even though no service is there to receive the post, so a script's
// mistakes show on this platform too. A correct post answers 0 without a message.
TEST_F(PlatformBuiltins, AchievementPostsCheckTheirArgumentsAndGoNowhereWithoutAService) {
  EXPECT_EQ(call("achievement_available").Real(), 0);
  const BuiltinCall post = call("achievement_post", {"CHAPTER1", 100});
  EXPECT_EQ(post.Real(), 0);
  EXPECT_TRUE(post.Quiet()) << post.Describe();
  // A number written as text is not converted here: "100" is a wrong type for the progress
  // argument.
  EXPECT_TRUE(call("achievement_post", {"CHAPTER1", "100"}).Reported("Illegal argument type"));
  EXPECT_TRUE(call("achievement_increment", {"CHAPTER1"}).Reported("Illegal argument count"));
  EXPECT_TRUE(call("achievement_post_score", {1, 2}).Reported("Illegal argument type"));
  EXPECT_EQ(call("achievement_login_status").Real(), 0);
  EXPECT_EQ(call("achievement_show", {1, "x"}).Kind(), uint32_t(KIND_UNDEFINED));
}

TEST_F(PlatformBuiltins, CloudSavesAnswerTheNextRequestIdAndNothingArrives) {
  TempFolder dir("platform_cloud");
  LoadSave_SetRoots(dir.Path().c_str(), dir.Path().c_str(), "");
  const double id = call("cloud_string_save", {"text", "description"}).Real();
  // Constructing a request record takes the next id. Its id equals the one the save just answered,
  // so the save only foretold the number and did not use it up.
  HTTP_REQ_CONTEXT next;
  EXPECT_EQ(id, next.id);
  EXPECT_TRUE(call("cloud_string_save", {"text"}).Reported("Illegal argument count"));
  EXPECT_TRUE(call("cloud_string_save", {"text", 3}).Reported("Illegal argument type"));
  // The failure to open the file goes to standard output and not to the runtime error, so the text
  // has to be captured to be checked. The call then answers 0 in place of a request id.
  testing::internal::CaptureStdout();
  const BuiltinCall missing = call("cloud_file_save", {"nothing.txt", "d"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR!!! :: Failed to open file: nothing.txt\n");
  EXPECT_EQ(missing.Real(), 0);
  // The stream is a temporary that is destroyed at the end of this statement, so the file is
  // written and closed before the builtin reads it.
  std::ofstream(dir.Path() + "/there.txt") << "cloud";
  // The record named next has used up its own id, so a request started now must have a higher one.
  EXPECT_GE(call("cloud_file_save", {"there.txt", "d"}).Real(), next.id + 1);
  LoadSave_SetRoots("", "", "");
}

// The status decides where the received bytes go. With -1 they become the error text, with 1 the
// result text, and with 0 they are split at the first zero byte: "desc" before it is the
// description and "payload" after it the result. The explicit length of 12 (4 + 1 + 7) is needed
// because a plain C string would end at that zero.
TEST_F(PlatformBuiltins, ACloudCompletionMapsItsDataByStatus) {
  struct Case {
    int32_t status;
    std::string data;
    std::string error, result, description;
  };
  const Case cases[] = {
      {-1, "no network", "no network", "", ""},
      {1, "stored", "", "stored", ""},
      {0, std::string("desc\0payload", 12), "", "payload", "desc"},
  };
  for (const Case& c : cases) {
    HTTP_REQ_CONTEXT record;
    record.httpStatus = c.status;
    record.data.assign(c.data.begin(), c.data.end());
    record.received = int32_t(c.data.size());
    int32_t map = -1;
    // The map is handed back through the last argument and has to be destroyed by the receiver, as
    // the end of the loop does.
    EXPECT_EQ(Cloud_OnComplete(&record, nullptr, &map), 67);
    auto text = [&](const char* key) { return call("ds_map_find_value", {double(map), key}); };
    EXPECT_EQ(text("status").Real(), c.status);
    EXPECT_EQ(text("id").Real(), record.id);
    for (const auto& [key, want] : {std::pair<const char*, std::string>{"errorString", c.error},
                                    {"resultString", c.result},
                                    {"description", c.description}}) {
      const BuiltinCall v = text(key);
      // An empty expected text means that looking up the key reads as the number 0, not that an
      // empty text is stored.
      if (want.empty())
        EXPECT_EQ(v.Real(), 0) << key << " " << c.status;
      else
        EXPECT_EQ(v.Text(), want) << key << " " << c.status;
    }
    call("ds_map_destroy", {double(map)});
  }
}

TEST_F(PlatformBuiltins, AdvertisingSlotsRunFromZeroToFour) {
  EXPECT_TRUE(call("ads_move", {0, 0, 4}).Quiet());
  EXPECT_TRUE(call("ads_move", {0, 0, 5}).Reported("Illegal advertising slot number"));
  EXPECT_TRUE(call("ads_get_display_width", {-1}).Reported("Illegal advertising slot number"));
  EXPECT_EQ(call("ads_get_display_height", {2}).Real(), 0);
  EXPECT_TRUE(call("ads_disable").Quiet());
}

TEST_F(PlatformBuiltins, QueriesAnswerFromTheHost) {
  g_PlatformHost.preferredLocale = [] { return std::string("fr_FR"); };
  // A locale may already be remembered from an earlier query; it has to be dropped before the
  // replaced host is asked.
  Platform_ForgetLocale();
  EXPECT_EQ(call("os_get_language").Text(), "fr");
  EXPECT_EQ(call("os_get_region").Text(), "FR");
  g_PlatformHost.displayDpi = [](float* x, float* y) {
    *x = 96.5f;
    *y = 72;
    return true;
  };
  // 96.5 has an exact float representation, so it can be compared for equality after widening to
  // double.
  EXPECT_EQ(call("display_get_dpi_x").Real(), 96.5);
  EXPECT_EQ(call("display_get_dpi_y").Real(), 72);
  EXPECT_EQ(call("code_is_compiled").Real(), 1);
  EXPECT_EQ(call("window_has_focus").Real(), 1);
  EXPECT_EQ(call("Varn_GetPlatform").Real(), 1);
  EXPECT_EQ(call("Varn_GetDevice").Real(), -1);
  EXPECT_EQ(call("facebook_status").Text(), "IDLE");
  EXPECT_EQ(call("facebook_user_id").Text(), "");
  EXPECT_EQ(call("openfeint_accept_challenge").Text(), "");
  EXPECT_EQ(call("quillfenLoad", {"x"}).Text(), "");
  EXPECT_EQ(call("url_get_domain", {0}).Text(), "localhost");
  const double t0 = call("get_timer").Real();
  EXPECT_GE(call("get_timer").Real(), t0);
  // The answer is the handle of a newly filled map that the caller must destroy.
  const BuiltinCall info = call("os_get_info");
  EXPECT_EQ(call("ds_map_size", {info.Real()}).Real(), 3);
  call("ds_map_destroy", {info.Real()});
}

// A wrong type or a missing argument prints a usage line naming the builtin and its parameter,
// while a correct call prints that the feature is not supported. The three calls give exactly
// three lines, in that order.
TEST_F(PlatformBuiltins, WindowsPhoneTilesNameTheirOwnUsage) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(call("winphone_tile_title", {3}).Real(), 0);
  call("winphone_tile_title", {"t"});
  call("winphone_tile_small_background_image", {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "incorrect arguments to winphone_tile_title( title )\n"
            "Windows Phone functionality not supported on this platform\n"
            "incorrect arguments to winphone_tile_small_background_image( filename )\n");
  testing::internal::CaptureStdout();
  // The empty argument list is what raises the count error here. The printed output is captured
  // only to keep it out of the test log.
  const BuiltinCall tooMany = callReals("winphone_tile_cycle_images", {});
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(tooMany.Reported("Illegal argument count"));
}

TEST_F(PlatformBuiltins, ReleaseModeTurnsValidationOffFromOneHalf) {
  call("pvl_release_mode", {0.5});
  EXPECT_FALSE(Builtin_IsValidating());
  call("pvl_release_mode", {0.49});
  EXPECT_TRUE(Builtin_IsValidating());
  // Validation is switched off first so that the NaN call has something to change. NaN is not at
  // least 0.5, so it counts as release mode off and validation comes back, which is also the state
  // left for later tests.
  call("pvl_release_mode", {0.6});
  call("pvl_release_mode", {std::nan("")});
  EXPECT_TRUE(Builtin_IsValidating());
}

// A pause event is visible for one frame: the first tick turns it into the paused state, and the
// second tick, with no new event, ends it.
TEST_F(PlatformBuiltins, ThePausedFrameShowsInOsIsPaused) {
  PlatformServices_SetPauseEvent(true);
  testing::internal::CaptureStdout();
  PlatformServices_Tick();
  EXPECT_EQ(call("os_is_paused").Real(), 1);
  PlatformServices_Tick();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(call("Varn_OSPauseEvent").Real(), 0);
}

TEST_F(PlatformBuiltins, PlayerRunAsksForAGameChangeToAMappedGame) {
  TempFolder dir("platform_run");
  LoadSave_SetRoots(dir.Path().c_str(), dir.Path().c_str(), "");
  EXPECT_FALSE(GameChange_Pending());
  call("kxr_player_run", {"other.ios", ""});
  EXPECT_TRUE(GameChange_Pending());
  // The request stays pending until it is cleared, and would otherwise be seen by whatever test
  // runs next.
  GameChange_Clear();
  EXPECT_EQ(call("kxr_player_restarted").Real(), 0);
  LoadSave_SetRoots("", "", "");
}

// ---- Links ----

TEST_F(PlatformBuiltins, OnlyWebAndMailLinksAndTheRunnersOwnFileLinksOpen) {
  TempFolder dir("platform_links");
  const std::string root = dir.Path() + "/";
  LoadSave_SetRoots(root.c_str(), root.c_str(), "");
  // The file must exist: a name without a protocol is opened as a local file only if it is found,
  // and otherwise reports a missing protocol, as "missing.txt" does.
  std::ofstream(root + "my notes.txt") << "n";
  struct Case {
    const char* url;
    std::string opened;  // empty: nothing opens
    const char* report;  // the runtime error, or null
  };
  // There are four outcomes. Web and mail links pass unchanged, whatever the case of their
  // protocol; an existing file becomes a file link with its space written as %20; a file link
  // given by the script is an error; other protocols, and links with a line break, are dropped
  // without a message. "C:missing" counts as having no protocol, so a drive letter is not taken
  // for one.
  const Case cases[] = {
      {"http://example.org/a?b=c", "http://example.org/a?b=c", nullptr},
      {"HTTPS://example.org", "HTTPS://example.org", nullptr},
      {"mailto:someone@example.org", "mailto:someone@example.org", nullptr},
      {"my notes.txt", "file://" + root + "my%20notes.txt", nullptr},
      {"file:/", "", "file URI protocol not support."},
      {"file:///etc/passwd", "", "file URI protocol not support."},
      {"FILE://localhost/etc/passwd", "", "file URI protocol not support."},
      {"javascript:alert(1)", "", nullptr},
      {"smb://server/share", "", nullptr},
      {"http://example.org/\nrm", "", nullptr},
      {"missing.txt", "", "Protocol missing from URL"},
      {"C:missing", "", "Protocol missing from URL"},
  };
  for (const Case& c : cases) {
    g_opened.clear();
    testing::internal::CaptureStdout();
    const BuiltinCall r = call("url_open", {c.url});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.Real(), 0) << c.url;
    // Comparing the whole list also catches a link that is opened twice, not just one that is
    // missing.
    EXPECT_EQ(g_opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened}) << c.url;
    if (c.report)
      EXPECT_TRUE(r.Reported(c.report)) << c.url << r.Describe();
    else
      EXPECT_TRUE(r.Quiet()) << c.url << r.Describe();
  }
  g_opened.clear();
  call("url_open_full", {"https://example.org", "_blank", "width=300"});
  // The target and the window options are accepted but never reach the opener.
  EXPECT_EQ(g_opened, std::vector<std::string>{"https://example.org"});
  EXPECT_TRUE(call("url_open_ext", {}).Reported("Illegal argument count"));
  EXPECT_TRUE(call("url_open", {5}).Reported("Illegal argument type"));
  LoadSave_SetRoots("", "", "");
}

// ---- Digests and encodings ----

TEST_F(PlatformBuiltins, DigestsOfTextsAreTheStandardOnes) {
  struct Case {
    const char* builtin;
    const char* text;
    const char* digest;
  };
  // The empty text gives the digest of zero bytes, so the terminating zero is not hashed. The utf8
  // builtins take the bytes as they are: an accented e adds the two bytes C3 A9.
  const Case cases[] = {
      {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"md5_string_utf8", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"md5_string_utf8", "a\xC3\xA9", "128fda53c8c07c8c66f2a4812187d92f"},
      {"sha1_string_utf8", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"sha1_string_utf8", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      // One 16-bit unit per character: e with an acute accent is hashed as E9 00.
      {"md5_string_unicode", "\xC3\xA9", "ed71e8ffd3d8c47c1a2e22c53cd384aa"},
      {"sha1_string_unicode", "\xC3\xA9", "29cb44b6fba6968e58a7088a126fedc445f76645"},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.builtin, {c.text}).Text(), c.digest) << c.builtin << " " << c.text;
}

// A script object where a text is expected has no text: the digests and encodings answer what
// they answer for the empty text, without a message.
TEST_F(PlatformBuiltins, DigestsAndEncodingsReadAScriptObjectAsNoText) {
  RValue object = UndefinedValue();
  RValue_SetNewObject(&object);
  // Stops the test if the value is not an object, since the loop would then prove nothing about
  // objects.
  ASSERT_EQ(object.Kind(), KIND_OBJECT);
  for (const char* builtin : {"base64_encode", "base64_decode", "md5_string_utf8", "md5_string_unicode",
                              "sha1_string_utf8", "sha1_string_unicode"}) {
    const BuiltinCall r = call(builtin, {&object});
    EXPECT_TRUE(r.Quiet()) << builtin << r.Describe();
    EXPECT_EQ(r.Text(), call(builtin, {""}).Text()) << builtin;
  }
  RValue_Free(&object);
}

TEST_F(PlatformBuiltins, Base64RoundTripsAndDecodesUpToTheFirstZero) {
  // Lengths 0 to 3 cover each way the last group of three bytes can be filled, and so each amount
  // of padding; the last text adds multi-byte characters.
  for (const char* text : {"", "a", "ab", "abc", "Quorrin \xC3\xA9t\xC3\xA9"}) {
    const std::string encoded = call("base64_encode", {text}).Text();
    EXPECT_EQ(call("base64_decode", {encoded.c_str()}).Text(), text);
  }
  EXPECT_EQ(call("base64_encode", {"abcd"}).Text(), "YWJjZA==");
  // "YQBi" decodes to the three bytes 61 00 62. The result is a text that ends at the zero, so
  // only "a" is left.
  EXPECT_EQ(call("base64_decode", {"YQBi"}).Text(), "a");
}

TEST_F(PlatformBuiltins, FileDigestsPreferTheSaveAreaAndStreamLargeFiles) {
  TempFolder save("platform_digest_save"), bundle("platform_digest_bundle");
  LoadSave_SetRoots(save.Path().c_str(), bundle.Path().c_str(), "");
  // At 307217 bytes the file is not a multiple of any usual buffer size, so a streaming reader
  // must also handle a short last block.
  std::string big(300 * 1024 + 17, '\0');
  // The pattern starts with a zero byte and contains more of them, so a digest that treated the
  // contents as a C string would come out wrong. For k = 1 the byte is 7919 >> 3 = 989, cut to
  // 221.
  for (size_t k = 0; k < big.size(); ++k) big[k] = char((k * 7919) >> 3);
  std::ofstream(bundle.Path() + "/data.bin", std::ios::binary) << big;
  Md5Context md5;
  Md5_Init(&md5);
  Md5_Update(&md5, big.data(), big.size());
  Md5_Final(&md5);
  // 32 hexadecimal digits and the terminating zero.
  char expected[33];
  Md5_HexText(&md5, expected);
  EXPECT_EQ(call("md5_file", {"data.bin"}).Text(), expected);
  // The same name now exists in both roots. The digest must change from that of the bundled file
  // to that of "abc", which shows that the save area is searched first.
  std::ofstream(save.Path() + "/data.bin") << "abc";
  EXPECT_EQ(call("md5_file", {"data.bin"}).Text(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(call("sha1_file", {"data.bin"}).Text(), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(call("md5_file", {"none.bin"}).Text(), "");
  EXPECT_EQ(call("sha1_file", {"../escape"}).Text(), "");
  LoadSave_SetRoots("", "", "");
}

// After the event name come pairs of a text key and a real value. A last key without a value is
// accepted without a message, but a number where a key belongs is malformed.
TEST_F(PlatformBuiltins, AnalyticsPairsMustBeTextsAndReals) {
  EXPECT_TRUE(call("analytics_event", {"start"}).Quiet());
  EXPECT_TRUE(call("analytics_event_ext", {"start", "level", 3}).Quiet());
  EXPECT_TRUE(call("analytics_event_ext", {"start", "lone key"}).Quiet());
  EXPECT_TRUE(call("analytics_event_ext", {"start", "a", 1, "b", 2, "odd"}).Quiet());
  EXPECT_TRUE(call("analytics_event_ext", {"start", 3, "level"}).Reported("malformed analytics parameter"));
}

// ---- GUI size and pointer ----

class PlatformGui : public PlatformBuiltins {
 protected:
  void SetUp() override {
    PlatformBuiltins::SetUp();
    GR_Window_Report_Size(1000, 600);
  }
  void TearDown() override {
    // A size of -1 means that none is set, so the GUI follows the window again.
    call("display_set_gui_size", {-1, -1});
    GR_Set_Keep_Aspect_Option(false);
    GR_Window_Set_Application_Surface_State(false, 1, 1);
    Surface_SetApplicationSize(-1, -1);
    GR_Window_Report_Size(0, 0);
    g_IOCurrent.IO_PointerRawX[0] = g_IOCurrent.IO_PointerRawY[0] = 0;
    PlatformBuiltins::TearDown();
  }
  // A letterboxed application surface of that size in the 1000 x 600 window.
  static void Letterbox(int32_t width, int32_t height) {
    Surface_SetApplicationSize(width, height);
    GR_Set_Keep_Aspect_Option(true);
    GR_Window_Set_Application_Surface_State(true, 1, 1);
  }
};

TEST_F(PlatformGui, TheGuiSizeFollowsTheWindowUntilSetAndMaximiseClearsIt) {
  EXPECT_EQ(call("display_get_gui_width").Real(), 1000);
  EXPECT_EQ(call("display_set_gui_size", {640, 360}).Real(), 0);
  EXPECT_EQ(call("display_get_gui_width").Real(), 640);
  EXPECT_EQ(call("display_get_gui_height").Real(), 360);
  call("display_set_gui_maximise");
  EXPECT_EQ(call("display_get_gui_width").Real(), 1000);
  EXPECT_EQ(call("display_get_gui_height").Real(), 600);
  // Maximise with one scale: only x is scaled.
  call("display_set_gui_maximise", {2});
  const GUIMatrices m = GUI_BuildMatrices();
  EXPECT_EQ(m.scaleX, 2.0f);
  EXPECT_EQ(m.scaleY, 1.0f);
  // Setting a size replaces the scale given to maximise: the factor is now 1000 / 320 = 3.125 and
  // no longer 2.
  call("display_set_gui_size", {320, 180});
  EXPECT_EQ(GUI_BuildMatrices().scaleX, 1000.0f / 320.0f);
}

// A size of zero would divide the window by zero, so the scale is expected to fall back to 1. A
// maximise scale of zero has no inverse either, yet the inverse matrix must still hold finite
// numbers.
TEST_F(PlatformGui, AGuiOfNoSizeOrScaleKeepsAFiniteTransform) {
  for (const std::vector<double>& args : {std::vector<double>{0, 0}}) {
    callReals("display_set_gui_size", args);
    const GUIMatrices m = GUI_BuildMatrices();
    EXPECT_TRUE(std::isfinite(m.inverse.m[0]) && std::isfinite(m.inverse.m[12])) << m.inverse.m[0];
    EXPECT_EQ(m.scaleX, 1.0f);
  }
  callReals("display_set_gui_maximise", {0, 0});
  const GUIMatrices m = GUI_BuildMatrices();
  EXPECT_TRUE(std::isfinite(m.inverse.m[0]) && std::isfinite(m.inverse.m[5]));
}

TEST_F(PlatformGui, ThePointerMapsIntoGuiUnitsThroughTheLetterbox) {
  // 800 x 600 in a 1000 x 600 window: 100-pixel bars left and right.
  Letterbox(800, 600);
  // The array holds left, top, right and bottom, not a width and a height: (1000 - 800) / 2 = 100
  // on the left and 100 + 800 = 900 on the right.
  const BuiltinCall position = call("application_get_position");
  for (int32_t k = 0; k < 4; ++k) {
    const double want[4] = {100, 0, 900, 600};
    RValue element = UndefinedValue();
    RValue_GetArrayElement(&element, const_cast<RValue*>(&position.value), k);
    EXPECT_EQ(element.val, want[k]) << k;
  }
  struct Case {
    int32_t guiWidth;
    int32_t mouseX;
    double gui;
  };
  // The area's left edge is subtracted first, then the rest is scaled by GUI width over area
  // width. With 400 units over 800 pixels, 300 gives (300 - 100) / 2 = 100. Position 99 gives -0.5
  // and is expected as -1, so results are rounded down and not toward zero. With no size set, one
  // pixel is one unit.
  const Case cases[] = {
      {-1, 100, 0}, {-1, 101, 1}, {-1, 350, 250}, {400, 100, 0}, {400, 300, 100}, {400, 99, -1},
  };
  for (const Case& c : cases) {
    call("display_set_gui_size", {c.guiWidth, c.guiWidth});
    g_IOCurrent.IO_PointerRawX[0] = c.mouseX;
    EXPECT_EQ(call("device_mouse_x_to_gui", {0}).Real(), c.gui) << c.guiWidth << " " << c.mouseX;
  }
  g_IOCurrent.IO_PointerRawY[0] = 150;
  call("display_set_gui_size", {400, 300});
  // 150 * 300 / 600 = 75; there are no bars above or below, so nothing is subtracted.
  EXPECT_EQ(call("device_mouse_y_to_gui", {0}).Real(), 75);
  // Still the 99 from the last case of the loop: raw positions ignore both the letterbox and the
  // GUI size.
  EXPECT_EQ(call("device_mouse_raw_x", {0}).Real(), 99);
  // An unknown device differs by builtin: the raw position answers 0, while the GUI positions
  // answer undefined.
  EXPECT_EQ(call("device_mouse_raw_x", {10}).Real(), 0);
  EXPECT_EQ(call("device_mouse_x_to_gui", {10}).Kind(), uint32_t(KIND_UNDEFINED));
  EXPECT_EQ(call("device_mouse_y_to_gui", {-1}).Kind(), uint32_t(KIND_UNDEFINED));
}

TEST_F(PlatformGui, AnApplicationAreaWithoutWidthMapsThePointerOneToOne) {
  // A surface so tall that the letterbox leaves it no width: the area's left edge is half the window.
  Letterbox(1, 1000000000);
  ASSERT_EQ(GR_Window_Get_Application_Position().left, 500);
  call("display_set_gui_size", {640, 360});
  g_IOCurrent.IO_PointerRawX[0] = 510;
  const BuiltinCall r = call("device_mouse_x_to_gui", {0});
  // Scaling would divide by the area's width of zero. The offset from its left edge is used as it
  // is, 510 - 500 = 10, and the GUI width of 640 plays no part.
  EXPECT_EQ(r.Real(), 10) << r.Describe();
}

TEST_F(PlatformGui, TheApplicationSurfaceSwitches) {
  EXPECT_EQ(call("application_surface_is_enabled").Real(), 1);
  call("application_surface_draw_enable", {0});
  EXPECT_FALSE(RunState_DrawAppSurface);
  // Sent while drawing is off, so the check shows that NaN does not switch it on.
  call("application_surface_draw_enable", {std::nan("")});
  EXPECT_FALSE(RunState_DrawAppSurface);
  call("application_surface_draw_enable", {1});
  EXPECT_TRUE(RunState_DrawAppSurface);
  call("application_surface_enable", {0});
  EXPECT_EQ(call("application_surface_is_enabled").Real(), 0);
  call("application_surface_enable", {1});
  EXPECT_EQ(call("application_surface_is_enabled").Real(), 1);
}

}  // namespace
