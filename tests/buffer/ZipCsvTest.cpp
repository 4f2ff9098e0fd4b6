// zip_unzip and load_csv as scripts call them: where the archive is looked for, a destination
// that always lies in the save area, hostile entries, and the CSV argument check.
#include <sys/stat.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "BuiltinCall.h"
#include "SaveAreaFixture.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Writes an archive of (name, bytes) entries; an entry named with a trailing "@" is a link.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const auto& [rawName, bytes] : entries) {
    const bool link = !rawName.empty() && rawName.back() == '@';
    const std::string name = link ? rawName.substr(0, rawName.size() - 1) : rawName;
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0) << name;
    const uint32_t mode = link ? (S_IFLNK | 0777) : (S_IFREG | 04755);
    zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16);
  }
  ASSERT_EQ(zip_close(z), 0);
}

class ZipCsvTest : public WithSaveArea<BuiltinTest> {
 protected:
  void TearDown() override {
    DS_FreeAll();
    WithSaveArea<BuiltinTest>::TearDown();
  }
};

TEST_F(ZipCsvTest, UnzipExtractsIntoTheSaveAreaAndRefusesHostileEntries) {
  WriteZip(save_ + "pack.zip", {{"ok/a.txt", "A"},
                                {"../escaped.txt", "x"},
                                {"/abs.txt", "x"},
                                {"ok/../../up.txt", "x"},
                                {"ok/link@", "/etc/passwd"},
                                {"win\\b.txt", "B"}});
  EXPECT_EQ(Call("zip_unzip", {"pack.zip", "out"}).Real(), 6);
  EXPECT_EQ(ReadText(save_ + "out/ok/a.txt"), "A");
  EXPECT_EQ(ReadText(save_ + "out/win/b.txt"), "B");
  struct stat st;
  ASSERT_EQ(stat((save_ + "out/ok/a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07111, 0u);
  for (const std::string& path : {save_ + "escaped.txt", top_ + "/escaped.txt", std::string("/abs.txt"),
                                  save_ + "out/abs.txt", save_ + "up.txt", save_ + "out/ok/link"})
    EXPECT_FALSE(Exists(path)) << path;
}

TEST_F(ZipCsvTest, UnzipFindsTheArchiveInTheProgramFolderAndKeepsTheDestinationInside) {
  WriteZip(game_ + "bundled.zip", {{"f.txt", "F"}});
  struct Case {
    const char* archive;
    const char* destination;
    double count;
    std::string written;
  } cases[] = {
      {"bundled.zip", "x", 1, save_ + "x/f.txt"},
      {"bundled.zip", "", 1, save_ + "f.txt"},
      {"bundled.zip", "../../escape", 0, ""},
      {"missing.zip", "y", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call("zip_unzip", {c.archive, c.destination}).Real(), c.count) << c.destination;
    if (!c.written.empty()) {
      EXPECT_EQ(ReadText(c.written), "F") << c.destination;
    }
  }
  EXPECT_FALSE(Exists(top_ + "/escape"));
}

TEST_F(ZipCsvTest, LoadCsvNeedsAFileName) {
  WriteText(save_ + "t.csv", "a,b\r\n1,\"2,3\"\n");
  const double grid = Call("load_csv", {"t.csv"}).Real();
  ASSERT_GE(grid, 0);
  EXPECT_TRUE(DS_Exists(int32_t(grid), DS_TYPE_GRID));
  EXPECT_EQ(Call("load_csv", {"absent.csv"}).Real(), -1);
  EXPECT_EQ(Call("load_csv", {5}).Real(), -1);
  EXPECT_TRUE(ErrorContains("load_csv - parameter should be a filename"));
}

}  // namespace
