// The chunk formats the authoring tool writes and the runner reads come from one header: a file
// with every chunk the tool can write loads, each of its tags is one the runner's dispatch table
// knows, and a record written with the shared layout reads back field for field.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Iospack_Game.h"
#include "bytes/Bytes_ChunkFormat.h"
#include "graphics/Graphics_TPage.h"
#include "run/Run_ChunkTable.h"
#include "run/Run_Form.h"
#include "graphics/Graphics_TextureChunk.h"
#include "support/Support_GameData.h"

using testsupport::LoaderScope;
using testsupport::LoadGameBytes;
using testsupport::MinimalGame;

namespace {

// Packs one game that holds a resource of each kind and checks it from the runner's side.
// EveryKind builds that game for both tests. The first test scans the packed bytes for chunk tags,
// compares them with the runner's table and then loads them; the second loads the same game and
// follows the texture page list to its one entry. Both set NoTexture as the texture creator before
// loading, which answers id 0 whatever it is given, and set the creator back to null at the end
// because it outlives a single load.
int32_t NoTexture(const uint8_t*, uint32_t, bool) { return 0; }

// One resource of every kind, and new-format code with a variable.
iospack::Game EveryKind() {
  iospack::Game game = MinimalGame(15);
  game.code.newFormat = true;
  game.code.entries = {{"pvl_Script_a", {0x13000000}}};
  game.code.variables = {{"v", -1, 0, {}}};
  game.globalInitialisers = {0};
  game.scripts = {iospack::Script{"a", 0}};
  game.sounds = {iospack::Sound{"snd", iospack::kSoundWav, ".wav", "snd.wav", 0, 1.0f, 0.0f, 0, 0}};
  game.audioGroups = {std::string("audiogroup_default")};
  game.audio.push_back(iospack::EncodeWav({0, 100, -100, 0}, 1, 48000));
  game.sprites = {iospack::Sprite{}};
  game.sprites[0]->name = "spr";
  game.backgrounds = {iospack::Background{}};
  game.backgrounds[0]->name = "bg";
  game.paths = {iospack::Path{}};
  game.paths[0]->name = "pth";
  game.shaders = {iospack::Shader{}};
  game.shaders[0].name = "sh";
  game.fonts = {iospack::Font{}};
  game.fonts[0]->name = "fnt";
  game.timelines = {iospack::Timeline{}};
  game.timelines[0]->name = "tl";
  game.objects = {iospack::Object{}};
  game.objects[0]->name = "obj";
  game.rooms = {iospack::Room{}};
  game.rooms[0]->name = "rm";
  iospack::TexturePageEntry e;
  // The ten values run from 1 to 10 in the order in which the read-back test lists the fields, so
  // two swapped or shifted fields show up as a wrong number. Keep them distinct when adding a
  // field.
  e.x = 1, e.y = 2, e.width = 3, e.height = 4, e.xOffset = 5, e.yOffset = 6, e.cropWidth = 7;
  e.cropHeight = 8, e.frameWidth = 9, e.frameHeight = 10, e.texturePage = 0;
  game.texturePages = {e};
  game.textures = {{0, {}}};
  return game;
}

TEST(ChunkFormat, EveryChunkTheToolWritesIsOneTheRunnerReads) {
  const std::vector<uint8_t> bytes = iospack::BuildGame(EveryKind());
  // The bytes are const and are loaded again further down, so the scan gets a copy of its own to
  // point into.
  std::vector<uint8_t> copy = bytes;
  std::vector<ChunkLocation> chunks;
  ASSERT_TRUE(Run_ScanFrame(GameImage{copy.data(), copy.size()}, &chunks));
  std::set<uint32_t> written;
  for (const ChunkLocation& c : chunks) {
    written.insert(c.tag);
    // A tag is four characters packed into a uint32_t; reading its bytes back as text makes the
    // failure message name the chunk.
    EXPECT_TRUE(chunk::IsGameDataTag(c.tag)) << std::string(reinterpret_cast<const char*>(&c.tag), 4);
    EXPECT_NE(Run_FindChunk(c.tag), nullptr) << std::string(reinterpret_cast<const char*>(&c.tag), 4);
  }
  // The fixture reaches every writer of the tool.
  for (const char(*name)[5] :
       {&chunk::kGeneral,      &chunk::kOptions,     &chunk::kSounds,    &chunk::kAudioGroups, &chunk::kAudio,
        &chunk::kScripts,      &chunk::kGlobalInits, &chunk::kSprites,   &chunk::kBackgrounds, &chunk::kPaths,
        &chunk::kShaders,      &chunk::kFonts,       &chunk::kTimelines, &chunk::kObjects,     &chunk::kRooms,
        &chunk::kTexturePages, &chunk::kTextures,    &chunk::kCode,      &chunk::kVariables,   &chunk::kFunctions,
        &chunk::kStrings})
    EXPECT_EQ(written.count(ChunkTag(*name)), 1u) << *name;

  Texture_SetCreator(NoTexture);
  LoaderScope scope;
  EXPECT_TRUE(LoadGameBytes(bytes)) << scope.Log();
  // Errors can be logged by a load that still returns true, so each one is turned into a failure
  // here. ADD_FAILURE does not leave the test, so the creator is still reset below.
  for (const std::string& e : scope.Errors()) ADD_FAILURE() << e;
  Texture_SetCreator(nullptr);
}

TEST(ChunkFormat, ATexturePageEntryReadsBackFieldForField) {
  Texture_SetCreator(NoTexture);
  LoaderScope scope;
  ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(EveryKind()))) << scope.Log();
  const GameImage& image = Run_Image();
  // The chunk starts with the number of entries, here 1, followed by the file offset of each. The
  // offset must be turned into a pointer before the entry can be read.
  ChunkReader list(image, Texture_PageChunk(), Texture_PageChunkSize());
  ASSERT_EQ(list.Count(4), 1u);
  const KxTPageEntry* entry = TPageEntry_FromFileOffset(list.U32());
  ASSERT_NE(entry, nullptr);
  const int16_t fields[] = {entry->x,       entry->y,         entry->width,      entry->height,     entry->xOffset,
                            entry->yOffset, entry->cropWidth, entry->cropHeight, entry->frameWidth, entry->frameHeight};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fields[i], i + 1) << "field " << i;
  EXPECT_EQ(entry->texturePage, 0);  // the id the texture was made with
  Texture_SetCreator(nullptr);
}

}  // namespace
