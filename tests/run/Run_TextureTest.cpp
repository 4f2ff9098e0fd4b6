// The texture chunk: each texture is made from its own encoded bytes, and the kept texture-page
// entries get the texture ids.
#include <gtest/gtest.h>

#include <cstring>

#include "Iospack_Game.h"
#include "run/Run_Form.h"
#include "graphics/Graphics_TextureChunk.h"
#include "support/Support_GameData.h"

using testsupport::LoaderScope;
using testsupport::LoadGameBytes;
using testsupport::MinimalGame;

namespace {

// One call of the texture creator, copied so that the bytes can be compared after the loaded file
// is gone.
struct Made {
  std::vector<uint8_t> bytes;
  bool flag;
};
std::vector<Made> g_made;

// Stands in for the real creator. The id comes from the list's size after the push, so the first
// call returns 41 and the second 42; a null data pointer is recorded as no bytes.
int32_t RecordTexture(const uint8_t* data, uint32_t length, bool flag) {
  g_made.push_back({data ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>{}, flag});
  return 40 + int32_t(g_made.size());
}

class Textures : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ids count from this list's size, so records left by an earlier test would shift them.
    g_made.clear();
    Texture_SetCreator(RecordTexture);
  }
  void TearDown() override { Texture_SetCreator(nullptr); }
};

// Reads a page entry's 16-bit texture field from the loaded image. The chunk starts with a 4-byte
// count, so the offset of entry 1 sits at chunk + 8; that offset counts from the start of the
// image, not of the chunk.
int16_t PageField(int entry) {
  const uint8_t* chunk = Texture_PageChunk();
  uint32_t offset;
  std::memcpy(&offset, chunk + 4 + 4 * entry, 4);
  int16_t page;
  std::memcpy(&page, Run_Image().data + offset + 20, 2);
  return page;
}

TEST_F(Textures, EachImageGetsItsOwnBytesAndThePagesTheIds) {
  iospack::Game game = MinimalGame();
  game.textures = {{1, {1, 2, 3, 4, 5}}, {0, {}}, {0, {9, 8, 7}}};
  game.texturePages.resize(4);
  game.texturePages[0].texturePage = 2;
  game.texturePages[1].texturePage = 0;
  game.texturePages[2].texturePage = 3;  // no such texture: "what!!!!", unchanged
  game.texturePages[3].texturePage = -1;
  LoaderScope scope;
  ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
  ASSERT_EQ(g_made.size(), 3u);
  // An image ends where the next one begins (the writer aligns them to 8 bytes) or at the chunk end.
  EXPECT_EQ(std::vector<uint8_t>(g_made[0].bytes.begin(), g_made[0].bytes.begin() + 5),
            (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(g_made[0].bytes.size(), 8u);
  EXPECT_TRUE(g_made[0].flag);
  // A texture without bytes still takes an id, 42, which keeps later indices in step.
  EXPECT_TRUE(g_made[1].bytes.empty());
  EXPECT_EQ(g_made[2].bytes, (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(Texture_Ids(), (std::vector<int32_t>{41, 42, 43}));
  // The field held index 2 and now holds the third id.
  EXPECT_EQ(PageField(0), 43);
  EXPECT_EQ(PageField(1), 41);
  EXPECT_EQ(PageField(2), 3);
  EXPECT_EQ(PageField(3), -1);
  EXPECT_TRUE(scope.Logged("what!!!!\n"));
}

TEST_F(Textures, DamagedChunksFailTheLoad) {
  iospack::Game game = MinimalGame();
  game.textures = {{0, {1, 2, 3}}};
  game.texturePages.resize(1);
  std::vector<uint8_t> good = iospack::BuildGame(game);
  // Adding 8 steps over the chunk's tag and length, so txtr is the position of the count and txtr
  // + 4 that of the first entry offset.
  const size_t txtr = iospack::FindChunkOffset(good, "TXTR") + 8;
  const size_t tpag = iospack::FindChunkOffset(good, "TPAG") + 8;
  uint32_t entry;
  std::memcpy(&entry, &good[txtr + 4], 4);
  // Takes the file by value, so each case damages one word of a fresh copy and good stays intact.
  auto put = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"lying texture count", put(good, txtr, 1000)},
      {"image outside the chunk", put(good, entry + 4, 16)},
      {"entry outside the chunk", put(good, txtr + 4, uint32_t(good.size() - 2))},
      {"lying page count", put(good, tpag, 1000)},
      {"page entry outside its chunk", put(good, tpag + 4, uint32_t(txtr))},
  };
  for (auto& [what, bytes] : cases) {
    g_made.clear();
    LoaderScope scope;
    EXPECT_FALSE(LoadGameBytes(bytes)) << what;
  }
}

TEST_F(Textures, NoCreatorFailsAChunkWithTextures) {
  Texture_SetCreator(nullptr);
  iospack::Game game = MinimalGame();
  game.textures = {{0, {1}}};
  LoaderScope scope;
  EXPECT_FALSE(LoadGameBytes(iospack::BuildGame(game)));
  // Without textures no creator is needed, so the same game now loads.
  game.textures.clear();
  EXPECT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
}

}  // namespace
