// Device-bound map files: a round trip through a file and through a buffer, the empty-object
// text of a missing map, and damaged or foreign files that load as -1 without a map.
#include <string>

#include "BuiltinCall.h"
#include "SaveAreaFixture.h"
#include "buffer/Buffer_Table.h"
#include "function/Function_Data_Structures.h"
#include "function/Function_Json.h"
#include "support/Support_Base64.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Each test works on global buffer and map tables, so everything it creates is freed after it and
// the save area goes last, through the base class.
class SecureMapTest : public WithSaveArea<BuiltinTest> {
 protected:
  static void SetUpTestSuite() {
    BuiltinTest::SetUpTestSuite();
    // The function-local static runs the registration once per process, even if the suite is set
    // up again in the same run.
    static bool once = [] {
      Function_Data_Structures_Register();
      return true;
    }();
    (void)once;
  }
  void TearDown() override {
    Buffer_FreeAll();
    DS_FreeAll();
    WithSaveArea<BuiltinTest>::TearDown();
  }
  // The sample mixes an escaped non-ASCII text, a number and a list holding an object, so a round
  // trip has to keep nesting and text encoding as well.
  int32_t SampleMap() {
    const char* json = "{\"name\": \"\\u00e9t\\u00e9\", \"level\": 3, \"items\": [1, {\"k\": \"v\"}]}";
    return JSON_DecodeToMap(json, std::strlen(json), -1);
  }
  std::string Json(int32_t map) {
    std::string text;
    JSON_EncodeMap(map, text);
    return text;
  }
  // Slots below `used` can be null, so only the occupied ones are counted.
  int32_t LiveMaps() {
    int32_t n = 0;
    for (int32_t i = 0; i < g_DsMaps.used; ++i) n += g_DsMaps.slots[i] != nullptr;
    return n;
  }
};

TEST_F(SecureMapTest, FileRoundTripKeepsKeysAndValues) {
  const int32_t map = SampleMap();
  EXPECT_EQ(Call("ds_map_secure_save", {map, "secure.dat"}).Real(), 0);
  const std::string file = ReadText(save_ + "secure.dat");
  ASSERT_GT(file.size(), 80u);
  // The first 80 characters are a lowercase hex header; the map's JSON follows as Base64.
  EXPECT_EQ(file.substr(0, 80).find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(file.find(Json(map)), std::string::npos);  // not stored as plain text
  const double back = Call("ds_map_secure_load", {"secure.dat"}).Real();
  ASSERT_GE(back, 0);
  EXPECT_EQ(Json(int32_t(back)), Json(map));
}

TEST_F(SecureMapTest, MissingMapSavesAnEmptyObject) {
  Call("ds_map_secure_save", {99, "empty.dat"});
  const std::string file = ReadText(save_ + "empty.dat");
  char expected[16];
  Base64Encode("{ }", 3, expected);
  // No map 99 exists, so the body is the Base64 of "{ }", the four characters "eyB9".
  EXPECT_EQ(file.substr(80), expected);
}

TEST_F(SecureMapTest, DamagedOrForeignFilesLoadAsMinusOne) {
  Call("ds_map_secure_save", {SampleMap(), "good.dat"});
  const std::string good = ReadText(save_ + "good.dat");
  std::string headerChanged = good;
  // Whatever digit stood there, this puts a different one, and the header still looks like hex.
  headerChanged[17] = headerChanged[17] == 'a' ? 'b' : 'a';
  std::string bodyNotBase64 = good;
  bodyNotBase64[85] = '*';
  // The header stays as it was and the body is well-formed Base64, but its decoded text is no
  // JSON.
  std::string bodyNotJson = good.substr(0, 80);
  char notJson[16];
  Base64Encode("{oops", 5, notJson);
  bodyNotJson += notJson;
  // The 79 characters are one short of a header, and the last case is an empty file.
  const std::string cases[] = {headerChanged, good.substr(0, 79), bodyNotBase64, bodyNotJson, ""};
  for (const std::string& content : cases) {
    WriteText(save_ + "bad.dat", content);
    const int32_t before = LiveMaps();
    EXPECT_EQ(Call("ds_map_secure_load", {"bad.dat"}).Real(), -1) << content;
    // A refused load must not leave a half-built map in the table.
    EXPECT_EQ(LiveMaps(), before);
  }
  EXPECT_EQ(Call("ds_map_secure_load", {"absent.dat"}).Real(), -1);
  EXPECT_TRUE(TakeError().empty());
}

TEST_F(SecureMapTest, BufferRoundTripAfterSeekingBack) {
  const int32_t map = SampleMap();
  const int32_t buffer = Buffer_Create(16, 1, 1);
  Buffer_Get(buffer)->WriteBytes("pre", 1, 3);
  EXPECT_EQ(Call("ds_map_secure_save_buffer", {map, buffer}).Real(), 0);
  EXPECT_EQ(Call("ds_map_secure_load_buffer", {buffer}).Real(), -1);  // still at the end
  // Offset 3 is where the header starts, right behind "pre".
  Buffer_Get(buffer)->Seek(0, 3);
  const double back = Call("ds_map_secure_load_buffer", {buffer}).Real();
  ASSERT_GE(back, 0);
  EXPECT_EQ(Json(int32_t(back)), Json(map));
  EXPECT_EQ(Buffer_Get(buffer)->Position(), Buffer_Get(buffer)->Size());  // read past header and text
  Buffer_Get(buffer)->Seek(0, 4);
  EXPECT_EQ(Call("ds_map_secure_load_buffer", {buffer}).Real(), -1);  // a foreign header
  // The load read 80 header bytes from offset 4, hence 84, and stopped before the text.
  EXPECT_EQ(Buffer_Get(buffer)->Position(), 84);
  EXPECT_EQ(Call("ds_map_secure_load_buffer", {777}).Real(), -1);
  EXPECT_TRUE(TakeError().empty());
  // An unknown buffer is a silent -1 for the load, but an error for the save.
  EXPECT_EQ(Call("ds_map_secure_save_buffer", {map, 777}).Real(), -1);
  EXPECT_TRUE(ErrorContains("Illegal Buffer Index"));
}

}  // namespace
