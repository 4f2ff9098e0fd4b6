// The platform hooks: locale parts and the kept language, the packed system version, the growing
// text, the machine description and the folder test.
#include <gtest/gtest.h>

#include <json-c/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>

#include "platform/Platform_Hooks.h"
#include "support/Support_TempFolder.h"

namespace {

TEST(PlatformHooks, LocaleTextsGiveTheirLanguageAndRegion) {
  struct Case {
    const char* locale;
    const char* language;
    const char* region;
  };
  const Case cases[] = {
      {"fr_FR.UTF-8", "fr", "FR"},
      {"pt-BR", "pt", "BR"},
      {"de_DE@euro", "de", "DE"},
      {"en", "en", ""},
      {"e", "e", ""},
      {"C.UTF-8", "", ""},
      {"POSIX", "", ""},
      {"", "", ""},
      {"ast_ES", "as", "ES"},
      {"nl.UTF-8", "nl", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Platform_LocaleLanguage(c.locale), c.language) << c.locale;
    EXPECT_EQ(Platform_LocaleRegion(c.locale), c.region) << c.locale;
  }
}

std::string g_hostLocale;

TEST(PlatformHooks, TheLanguageIsAskedOnceAndKeptUntilForgotten) {
  const PlatformHostOps saved = g_PlatformHost;
  g_PlatformHost.preferredLocale = [] { return g_hostLocale; };
  g_hostLocale = "fr_CA";
  Platform_ForgetLocale();
  EXPECT_STREQ(Platform_GetLanguage(), "fr");
  EXPECT_STREQ(Platform_GetRegion(), "CA");
  g_hostLocale = "de_DE";
  EXPECT_STREQ(Platform_GetLanguage(), "fr");  // the user changed it while the game runs
  Platform_ForgetLocale();
  EXPECT_STREQ(Platform_GetLanguage(), "de");
  g_PlatformHost = saved;
  Platform_ForgetLocale();
}

TEST(PlatformHooks, TheSystemVersionPacksTwelveBitsBelowTheMajor) {
  EXPECT_EQ(Platform_PackOSVersion("10.9.5"), 10.0 * 16777216 + 9 * 4096 + 5);
  EXPECT_EQ(Platform_PackOSVersion("10.10.3"), double((10u << 24) | (10u << 12) | 3u));
  EXPECT_EQ(Platform_PackOSVersion("1.4097.2"), double((1u << 24) | (1u << 12) | 2u));  // minor cut to 12 bits
  EXPECT_EQ(Platform_PackOSVersion("6.1.0-18-amd64"), double(6u << 24 | 1u << 12));
  EXPECT_EQ(Platform_PackOSVersion("garbage"), 0.0);
  EXPECT_GT(Platform_GetOSVersion(), 0.0);
  EXPECT_EQ(Platform_GetOSType(), 1.0);
}

TEST(PlatformHooks, TheTextBuilderReservesThenGrowsUntilTheWholeTextFits) {
  TextBuilder b;
  ASSERT_TRUE(TextBuilder_AppendFormat(&b, "%d!", 7));
  EXPECT_GE(b.capacity, 24);
  EXPECT_STREQ(b.data, "7!");
  // A value far longer than the room: the text is formatted again after growing, from a fresh copy
  // of the values, so every argument still lands in its place.
  const std::string longText(5000, 'x');
  ASSERT_TRUE(TextBuilder_AppendFormat(&b, "[%s|%d|%s]", longText.c_str(), 42, "end"));
  EXPECT_EQ(std::string(b.data), "7![" + longText + "|42|end]");
  EXPECT_EQ(b.length, int32_t(std::string(b.data).size()));
  TextBuilder_Free(&b);
}

TEST(PlatformHooks, AFormatThatCannotBeWrittenStopsTheBuilder) {
  // A wide character the C locale cannot write makes vsnprintf fail: the builder stops at once
  // instead of growing without end.
  TextBuilder b;
  ASSERT_TRUE(TextBuilder_AppendFormat(&b, "keep"));
  const wchar_t unwritable[] = {wchar_t(0xE9), 0};
  EXPECT_FALSE(TextBuilder_AppendFormat(&b, "%ls", unwritable));
  EXPECT_STREQ(b.data, "keep");
  EXPECT_LT(b.capacity, 4096);
  TextBuilder_Free(&b);
}

TEST(PlatformHooks, TheMachineDescriptionEscapesItsValues) {
  const PlatformHostOps saved = g_PlatformHost;
  g_PlatformHost.glString = [](int32_t which) -> const char* {
    return which == 0 ? "Ven\"dor\\\x01" : which == 1 ? "Renderer" : "2.1 Mesa";
  };
  g_PlatformHost.screensDescription = nullptr;
  char* text = GetOSSpecificJSON();
  const std::string json = text;
  std::free(text);
  EXPECT_EQ(json.find("\"bID\":\""), 0u) << json;
  EXPECT_NE(json.find("\"glV\":\"Ven\\\"dor\\\\\\u0001\","), std::string::npos) << json;
  EXPECT_NE(json.find("\"cpuN\":\""), std::string::npos);
  EXPECT_NE(json.find("\"phyM\":\"0x"), std::string::npos);
  const std::string tail = "\"glVer\":\"2.1 Mesa\",";
  EXPECT_EQ(json.substr(json.size() - tail.size()), tail);
  // Without an OpenGL context the three GL entries are missing.
  g_PlatformHost.glString = nullptr;
  text = GetOSSpecificJSON();
  EXPECT_EQ(std::string(text).find("\"glV"), std::string::npos);
  std::free(text);
  g_PlatformHost = saved;
}

// The usage report is one JSON object: the queries, the window size, the device identifier's MD5 and
// the machine description, the screens among them.
TEST(PlatformHooks, TheUsageReportIsOneObjectOfTheQueriesAndTheMachineDescription) {
  const PlatformHostOps saved = g_PlatformHost;
  g_PlatformHost.windowWidth = [] { return 640; };
  g_PlatformHost.windowHeight = [] { return 360; };
  g_PlatformHost.glString = nullptr;
  g_PlatformHost.screensDescription = [] { return strdup("1920x1080+0+0"); };
  char* text = UsageReport_Build();
  const std::string report = text;
  std::free(text);
  EXPECT_EQ(report.find("{\"os\":1,\"osVersion\":"), 0u) << report;
  EXPECT_NE(report.find("\"width\":640,\"height\":360,"), std::string::npos) << report;
  // The device entry is a digest: 32 lower-case hexadecimal digits, not the 40 of the identifier.
  const size_t device = report.find("\"device\":\"");
  ASSERT_NE(device, std::string::npos) << report;
  const std::string digest = report.substr(device + 10, 33);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), 32u) << report;
  EXPECT_EQ(digest[32], '"') << report;
  EXPECT_NE(report.find("\"bID\":\""), std::string::npos) << report;
  const std::string tail = "\"mon\":\"1920x1080+0+0\"}";
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail) << report;
  json_object* parsed = json_tokener_parse(report.c_str());
  EXPECT_NE(parsed, nullptr) << report;
  json_object_put(parsed);
  g_PlatformHost = saved;
}

TEST(PlatformHooks, OnlyAFolderCountsAsADirectory) {
  TempFolder dir("platform_hooks_dir");
  const std::string file = dir.Path() + "/file.txt";
  std::ofstream(file) << "x";
  EXPECT_TRUE(Platform_DirectoryExists(dir.Path().c_str()));
  EXPECT_FALSE(Platform_DirectoryExists(file.c_str()));
  EXPECT_FALSE(Platform_DirectoryExists((dir.Path() + "/missing").c_str()));
  EXPECT_FALSE(Platform_DirectoryExists(nullptr));
}

}  // namespace
