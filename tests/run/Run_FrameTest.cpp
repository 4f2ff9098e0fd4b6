// The FORM frame and the chunk walk over files made by the authoring library.
#include <gtest/gtest.h>

#include <cstring>

#include "Iospack_Game.h"
#include "run/Run_Form.h"
#include "run/Run_General.h"
#include "support/Support_GameData.h"

using testsupport::LoaderScope;
using testsupport::LoadGameBytes;
using testsupport::MinimalGame;

namespace {

// Overwrites four bytes in place, in the host's byte order. The vector must already hold at + 4
// bytes, since nothing here grows it. memcpy lets the offset be unaligned.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }

std::vector<uint8_t> FileWithChunks(std::initializer_list<std::pair<const char*, std::vector<uint8_t>>> chunks) {
  iospack::DataFile file;
  for (auto& [tag, data] : chunks) file.AddChunk(tag).Raw(data.data(), data.size());
  return file.Build();
}

TEST(Frame, ScanListsEveryChunkOfAWrittenFile) {
  std::vector<uint8_t> bytes = iospack::BuildGame(MinimalGame());
  GameImage image{bytes.data(), bytes.size()};
  std::vector<ChunkLocation> chunks;
  ASSERT_TRUE(Run_ScanFrame(image, &chunks));
  std::vector<std::string> tags;
  for (auto& c : chunks) tags.push_back(Run_TagText(c.tag));
  EXPECT_EQ(tags, (std::vector<std::string>{"GEN8", "OPTN", "SCPT", "GLOB", "TMLN", "TPAG", "CODE", "VARI", "FUNC",
                                            "STRG", "TXTR"}));
  // Data offsets count from the start of the file: 8 bytes of frame header, then 8 of chunk tag
  // and size, put the first chunk's data at 16.
  EXPECT_EQ(chunks[0].data, 16u);
}

// Each case edits a copy of one good file. Offset 4 holds the frame size, which is the file length
// less 8, and offset 12 holds the first chunk's size.
TEST(Frame, DamagedFramesAreRefused) {
  const std::vector<uint8_t> good = FileWithChunks({{"GEN8", std::vector<uint8_t>(8, 0)}});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    auto b = good;
    PutU32(b, 4, uint32_t(b.size()));  // size field one word too large
    cases.push_back({"frame size is the file length", b});
  }
  {
    auto b = good;
    // Four less than the right value, so the frame ends inside the chunk's data.
    PutU32(b, 4, uint32_t(b.size() - 12));
    cases.push_back({"frame size too small", b});
  }
  {
    auto b = good;
    PutU32(b, 12, 9);  // chunk size runs one byte past the end
    cases.push_back({"chunk past the end", b});
  }
  {
    auto b = good;
    // Added to the data offset 16 in 32 bits, this size wraps to 0, so a bounds check on a 32-bit
    // sum would let it through.
    PutU32(b, 12, 0xFFFFFFF0u);
    cases.push_back({"huge chunk size", b});
  }
  {
    auto b = good;
    b.insert(b.end(), {1, 2, 3});
    // The frame size is made to match the longer file, so the three stray bytes, too few for an
    // 8-byte chunk header, are the only fault.
    PutU32(b, 4, uint32_t(b.size() - 8));
    cases.push_back({"a partial chunk header at the end", b});
  }
  cases.push_back({"shorter than the frame", {'F', 'O', 'R', 'M'}});
  for (auto& c : cases) {
    GameImage image{c.bytes.data(), c.bytes.size()};
    EXPECT_FALSE(Run_ScanFrame(image, nullptr)) << c.what;
    LoaderScope scope;
    EXPECT_FALSE(LoadGameBytes(c.bytes)) << c.what;
  }
  // The unedited file passes, which ties the refusals above to the edits.
  GameImage image{const_cast<uint8_t*>(good.data()), good.size()};
  EXPECT_TRUE(Run_ScanFrame(image, nullptr));
}

TEST(Frame, MagicIsNotRequired) {
  for (const char* magic : {"FORM", "MROF", "XXXX"}) {
    std::vector<uint8_t> bytes = iospack::BuildGame(MinimalGame());
    std::memcpy(bytes.data(), magic, 4);
    LoaderScope scope;
    EXPECT_TRUE(LoadGameBytes(bytes)) << magic;
    EXPECT_TRUE(g_General.read) << magic;
  }
}

TEST(Walk, PrintsEachChunkAndSkipsEmptyOnes) {
  iospack::DataFile file;
  iospack::WriteGeneral(file, MinimalGame().general);
  file.AddChunk("OPTN");  // size 0: skipped, its handler never runs
  std::vector<uint8_t> bytes = file.Build();
  LoaderScope scope;
  EXPECT_TRUE(LoadGameBytes(bytes));
  EXPECT_TRUE(scope.Logged("initialise everything!\n"));
  // The walk logs a chunk even when its size is 0.
  EXPECT_TRUE(scope.Logged("Process Chunk: OPTN   0\n"));
  EXPECT_TRUE(scope.Logged("Process Chunk: GEN8   "));
}

TEST(Walk, EmptyGeneralChunkIsSkipped) {
  std::vector<uint8_t> bytes = FileWithChunks({{"GEN8", {}}});
  LoaderScope scope;
  EXPECT_TRUE(LoadGameBytes(bytes));
  EXPECT_FALSE(g_General.read);
}

TEST(Walk, UnknownChunkFailsTheLoadButTheOthersStillLoad) {
  iospack::DataFile file;
  iospack::General general = MinimalGame().general;
  general.roomOrder = {2, 0, 1};
  // The unknown chunk comes first, so GEN8 is read only if the walk carries on after it.
  file.AddChunk("ABCD").U32(7);
  iospack::WriteGeneral(file, general);
  std::vector<uint8_t> bytes = file.Build();
  LoaderScope scope;
  EXPECT_FALSE(LoadGameBytes(bytes));
  // The number is the tag read as a little-endian word: "ABCD" is 0x44434241, or 1145258561.
  EXPECT_TRUE(scope.Logged("unknown Chunk ABCD:1145258561\n"));
  EXPECT_TRUE(g_General.read);
  EXPECT_EQ(g_General.roomOrder, (std::vector<int32_t>{2, 0, 1}));
}

TEST(Walk, KnownChunkWithoutAReaderIsSkipped) {
  iospack::DataFile file;
  iospack::WriteGeneral(file, MinimalGame().general);
  // Four bytes of data keep this chunk from being skipped as empty.
  file.AddChunk("AUDO").U32(0);
  LoaderScope scope;
  EXPECT_TRUE(LoadGameBytes(file.Build()));
}

}  // namespace
