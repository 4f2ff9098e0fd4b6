// zip_unzip and load_csv as scripts call them: where the archive is looked for, a destination
// that always lies in the save area, hostile entries, and the CSV argument check.
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "BuiltinCall.h"
#include "SaveAreaFixture.h"
#include "support/AllocationWatch.h"
#include "support/DebugConsoleCapture.h"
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

// An entry's bytes made as libzip reads them, never held whole: `size` bytes of zeros, or of a
// pattern that does not compress.
struct MadeBytes {
  zip_uint64_t size = 0, done = 0;
  bool zeros = true;
};

zip_int64_t MadeSource(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* made = static_cast<MadeBytes*>(user);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      made->done = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const zip_uint64_t n = std::min(length, made->size - made->done);
      auto* out = static_cast<uint8_t*>(data);
      for (zip_uint64_t i = 0; i < n; ++i) {
        const zip_uint64_t k = made->done + i;
        out[i] = made->zeros ? 0 : uint8_t((k * 2654435761u) >> 13 ^ k >> 7);
      }
      made->done += n;
      return zip_int64_t(n);
    }
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = made->size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    default:
      return -1;
  }
}

// Writes an archive of one made entry, compressed.
void WriteMadeZip(const std::string& path, const char* name, MadeBytes made) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  zip_source_t* s = zip_source_function(z, MadeSource, &made);
  ASSERT_GE(zip_file_add(z, name, s, ZIP_FL_ENC_RAW), 0);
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
  EXPECT_EQ(st.st_mode & 07777, 0755u);  // the entry's nine permission bits, its set-id bit dropped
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

// An archive that would expand far beyond its size is refused whole, with a console line: 100 MB
// of zeros in an archive of a tenth of a megabyte, and a small archive whose directory claims an
// entry of 4 GB.
TEST_F(ZipCsvTest, UnzipRefusesArchivesThatExpandBeyondTheLimits) {
  WriteMadeZip(save_ + "zeros.zip", "zeros.bin", MadeBytes{100u << 20, 0, true});
  WriteZip(save_ + "claims.zip", {{"claims.bin", "small"}});
  {
    // The central directory's uncompressed size of the one entry.
    std::string bytes = ReadText(save_ + "claims.zip");
    const size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    for (int b = 0; b < 4; ++b) bytes[central + 24 + size_t(b)] = char(0xF0 | (b == 0 ? 0 : 0x0F));
    WriteText(save_ + "claims.zip", bytes);
  }
  for (const char* archive : {"zeros.zip", "claims.zip"}) {
    SCOPED_TRACE(archive);
    DebugConsoleCapture console;
    EXPECT_EQ(Call("zip_unzip", {archive, "out"}).Real(), 0);
    EXPECT_TRUE(console.Has("UNZIP: " + save_ + archive + " would expand to more than")) << console.Text();
    EXPECT_FALSE(Exists(save_ + "out"));
  }
}

// Entries go to their files in blocks: a large entry that does not compress is extracted whole
// without a block of its size.
TEST_F(ZipCsvTest, UnzipStreamsEachEntryToItsFile) {
  const MadeBytes made{8u << 20, 0, false};
  WriteMadeZip(save_ + "noise.zip", "noise.bin", made);
  AllocationWatch watch;
  EXPECT_EQ(Call("zip_unzip", {"noise.zip", "out"}).Real(), 1);
  EXPECT_LT(watch.LargestBlock(), 1 << 20);
  const std::string out = ReadText(save_ + "out/noise.bin");
  ASSERT_EQ(out.size(), size_t(made.size));
  for (size_t k : {size_t(0), size_t(12345), out.size() - 1})
    EXPECT_EQ(uint8_t(out[k]), uint8_t((k * 2654435761u) >> 13 ^ k >> 7)) << k;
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
