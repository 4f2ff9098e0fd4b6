// Texture pages from the game data: the authoring library writes "TPAG" and "TXTR" with a real PNG,
// the runner loads them into texture pages, and the file's entries are drawn and named by handles.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "DrawTestSupport.h"
#include "Iospack_Game.h"
#include "run/Run_Form.h"
#include "graphics/Graphics_TextureChunk.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "support/PNGMaker.h"
#include "support/Support_GameData.h"

using drawtest::Pixel;

namespace {

using TPageLoad = DrawTest;

// The file offset of entry i of the kept "TPAG" chunk.
uint32_t EntryOffset(int i) {
  uint32_t offset = 0;
  std::memcpy(&offset, Texture_PageChunk() + 4 + 4 * i, 4);
  return offset;
}

TEST_F(TPageLoad, EntriesOfTheFileDrawFromTheirPagesAndComeBackFromHandles) {
  // A 16 x 8 page: the left half red, the right half blue with a green first column.
  const auto rgba =
      drawtest::Image(16, 8, [](int x, int) { return x < 8 ? 0xFF0000FFu : (x == 8 ? 0xFF00FF00u : 0xFFFF0000u); });
  iospack::Game game = testsupport::MinimalGame();
  game.textures = {{0, {}}, {1, pngmaker::RGBA(16, 8, rgba)}};
  game.texturePages.resize(2);
  game.texturePages[0] = {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 1};
  game.texturePages[1] = {8, 0, 8, 8, 3, 2, 8, 8, 12, 12, 1};  // cropped into a 12 x 12 frame
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
  ASSERT_EQ(Texture_Ids().size(), 2u);
  EXPECT_EQ(Texture_Ids()[0], -1);  // no image: no page
  const int32_t page = Texture_Ids()[1];
  ASSERT_TRUE(GR_Texture_Exists(page));
  EXPECT_EQ(GR_Texture_Get_Page(page)->width, 16);
  EXPECT_EQ(GR_Texture_Get_Page(page)->texelWidth, 1.0f / 16);

  KxTPageEntry* left = TPageEntry_FromFileOffset(EntryOffset(0));
  KxTPageEntry* right = TPageEntry_FromFileOffset(EntryOffset(1));
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->texturePage, page);  // the loader put the texture id in
  EXPECT_EQ(right->xOffset, 3);
  EXPECT_EQ(TPageEntry_FromFileOffset(EntryOffset(1) + 1000), nullptr);
  EXPECT_EQ(TPageEntry_FromFileOffset(0), nullptr);

  const int32_t handle = TPageEntry_Handle(right);
  EXPECT_EQ(handle, kTPageFileEntryKind << kTPageHandleKindShift | 1);
  EXPECT_EQ(TPageEntry_FromHandle(handle), right);
  EXPECT_EQ(TPageEntry_FromHandle(kTPageFileEntryKind << kTPageHandleKindShift | 2), nullptr);

  EXPECT_TRUE(GR_TPage_Draw_Simple(left, 0, 0));
  EXPECT_TRUE(GR_TPage_Draw_Simple(right, 20, 20));
  EXPECT_EQ(Pixel(7, 7), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(23, 22), (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(30, 29), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(Pixel(22, 25), (std::vector<uint8_t>{0, 0, 0, 255}));
  GR_Texture_Free(page);  // the record reads the file's bytes: it goes before the file does
}

// The texels of a texture's OpenGL object, top row first as uploaded.
std::vector<uint8_t> TexelsOf(const TextureRecord* record) {
  std::vector<uint8_t> texels(size_t(record->Width()) * record->Height() * 4);
  GLuint frameBuffer = 0;
  GLint bound = 0;
  g_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  g_GL.GenFramebuffers(1, &frameBuffer);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
  g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(record->glTexture), 0);
  g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g_GL.ReadPixels(0, 0, record->Width(), record->Height(), GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
  g_GL.DeleteFramebuffers(1, &frameBuffer);
  return texels;
}

// The game's pages, a page of a million texels as well as a small one, are made at their first
// bind, not as the game loads: a page never drawn costs no texture memory. Made, each holds its
// image's texels.
TEST_F(TPageLoad, EveryPageOfTheGameIsMadeAtItsFirstBind) {
  std::mt19937 noise(7);
  const auto big = drawtest::Image(1024, 1024, [&](int, int) { return uint32_t(noise()); });
  const auto small = drawtest::Image(16, 8, [&](int, int) { return uint32_t(noise()); });
  iospack::Game game = testsupport::MinimalGame();
  game.textures = {{0, pngmaker::RGBA(1024, 1024, big)}, {1, pngmaker::RGBA(16, 8, small)}};
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
  ASSERT_EQ(Texture_Ids().size(), 2u);
  TextureRecord* large = GR_Texture_Get_Record(Texture_Ids()[0]);
  TextureRecord* little = GR_Texture_Get_Record(Texture_Ids()[1]);
  ASSERT_NE(large, nullptr);
  ASSERT_NE(little, nullptr);
  EXPECT_EQ(large->glTexture, -1) << "the large page waits for its first bind";
  EXPECT_EQ(little->glTexture, -1) << "the small page waits for its first bind";
  for (TextureRecord* record : {large, little}) {
    Texture_Bind(0, record);
    EXPECT_NE(record->glTexture, -1);
  }
  Texture_BindDefault();
  EXPECT_TRUE(TexelsOf(large) == big) << "the large page holds its image's texels";
  EXPECT_TRUE(TexelsOf(little) == small);
  for (int32_t id : Texture_Ids()) GR_Texture_Free(id);
}

TEST_F(TPageLoad, HandlesOfAReleasedFileNameNothing) {
  iospack::Game game = testsupport::MinimalGame();
  game.texturePages.resize(1);
  int32_t handle = -1;
  {
    testsupport::LoaderScope scope;
    ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
    handle = TPageEntry_Handle(TPageEntry_FromFileOffset(EntryOffset(0)));
    EXPECT_NE(TPageEntry_FromHandle(handle), nullptr);
  }
  EXPECT_EQ(TPageEntry_FromHandle(handle), nullptr);
}

}  // namespace
