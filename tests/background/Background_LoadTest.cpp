// The background table filled from "BGND" chunks made by the authoring library: slots, names, the
// size from the page entry, tile-set fields by generation and record version, damaged chunks and
// the table operations.
#include <gtest/gtest.h>

#include <cstring>

#include "../sprite/SpriteTestSupport.h"
#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "base/Base_GamePath.h"

using namespace spritetest;

namespace {

// The entry is an index into the game's texture pages. GameWith makes a single one, so 0 refers to
// it and -1 stands for no entry.
iospack::Background Bg(const std::string& name, int32_t entry) {
  iospack::Background b;
  b.name = name;
  b.entry = entry;
  return b;
}

// A nullopt in the list becomes an empty slot. The cropped image is 20 x 10 and the frame 24 x 12,
// so the size checks can tell which of the two a background took.
iospack::Game GameWith(std::vector<std::optional<iospack::Background>> backgrounds, int32_t major = 1) {
  iospack::Game game = testsupport::MinimalGame();
  game.general.majorVersion = major;
  iospack::TexturePageEntry e = Entry(0, 0, 20, 10);
  e.frameWidth = 24;  // the frame is larger than the cropped image
  e.frameHeight = 12;
  game.texturePages = {e};
  game.backgrounds = std::move(backgrounds);
  return game;
}

// A complete set of tile fields. The frame list must hold tileCount times framesPerTile entries,
// here 3 * 2 = 6, stored tile after tile.
iospack::Background TileSet() {
  iospack::Background b = Bg("tiles", 0);
  b.version = 2;
  b.tileWidth = 8;
  b.tileHeight = 6;
  b.borderX = 1;
  b.borderY = 2;
  b.columns = 3;
  b.framesPerTile = 2;
  b.tileCount = 3;
  b.frameLength = 100000;
  b.tileFrames = {0, 1, 1, 2, 2, 0};
  return b;
}

}  // namespace

// Four slots cover the cases side by side: a full background, an empty slot, one without a page
// entry, and one repeating the first name.
TEST(BackgroundLoad, SlotsNamesAndSizes) {
  iospack::Background a = Bg("bg_a", 0);
  a.transparent = true;
  a.smooth = true;
  testsupport::LoaderScope scope;
  ASSERT_TRUE(
      testsupport::LoadGameBytes(iospack::BuildGame(GameWith({a, std::nullopt, Bg("bg_b", -1), Bg("bg_a", 0)}))));
  // The empty slot counts towards the number, and the backgrounds after it keep their indices.
  EXPECT_EQ(Background_Number(), 4);
  EXPECT_TRUE(Background_Exists(0));
  EXPECT_FALSE(Background_Exists(1));
  EXPECT_STREQ(Background_Name(1), "<undefined>");
  EXPECT_EQ(Background_Data(1), nullptr);
  EXPECT_EQ(Background_Find("bg_a"), 0);  // the lower of two equal names
  EXPECT_EQ(Background_Find("bg_b"), 2);
  // The lookup is case-sensitive: "bg_b" is in slot 2, yet this spelling finds nothing.
  EXPECT_EQ(Background_Find("BG_B"), -1);
  const CBackground* b = Background_Data(0);
  EXPECT_EQ(b->GetWidth(), 24);  // the frame size of the entry
  EXPECT_EQ(b->GetHeight(), 12);
  EXPECT_TRUE(b->GetTransparent());
  EXPECT_TRUE(b->GetSmooth());
  // Nothing above sets preload, so this checks the value a record carries by default.
  EXPECT_TRUE(b->GetPreload());
  EXPECT_NE(b->GetEntry(), nullptr);
  EXPECT_EQ(b->GetTextureId(), -1);
  EXPECT_EQ(Background_Data(2)->GetWidth(), 0);  // no entry
  EXPECT_EQ(Background_Data(2)->GetEntry(), nullptr);
}

// Both conditions are needed for the tile fields to be read. The second record differs from the
// first only in its version, so in the game of major version 2 the widths must come out as 8 and
// 0, and in the other as 0 and 0.
TEST(BackgroundLoad, TileFieldsOnlyForVersionTwoRecordsOfSecondGenerationGames) {
  iospack::Background old = TileSet();
  old.version = 1;
  struct Case {
    int32_t major;
    int32_t tileWidth, oldTileWidth;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{2, 8, 0}}) {
    SCOPED_TRACE(c.major);
    testsupport::LoaderScope scope;
    ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(GameWith({TileSet(), old}, c.major))));
    const CBackground* t = Background_Data(0);
    EXPECT_EQ(t->tileWidth, c.tileWidth);
    EXPECT_EQ(Background_Data(1)->tileWidth, c.oldTileWidth);
    if (c.major == 2) {
      EXPECT_EQ(t->tileHeight, 6);
      EXPECT_EQ(t->tileBorderX, 1);
      EXPECT_EQ(t->tileBorderY, 2);
      EXPECT_EQ(t->tileColumns, 3);
      EXPECT_EQ(t->framesPerTile, 2);
      EXPECT_EQ(t->tileCount, 3);
      EXPECT_EQ(t->frameLength, 100000);
      ASSERT_NE(t->tileFrames, nullptr);
      // A frame is found at tile * framesPerTile + frame: tile 1, frame 1 is index 3 of {0, 1, 1,
      // 2, 2, 0}, which holds 2.
      EXPECT_EQ(t->tileFrames[1 * 2 + 1], 2u);
    } else {
      EXPECT_EQ(t->tileFrames, nullptr);
    }
  }
  // The last case loaded a second-generation game; the flag is put back so that it does not carry
  // over into later tests.
  Flags_SetSecondGeneration(false);
}

// Starts from one well-formed file and damages a single word per case. The game has major version
// 2 because the tile fields, which two of the cases damage, are left unread in a first-generation
// game.
TEST(BackgroundLoad, DamagedChunksFailTheLoad) {
  const std::vector<uint8_t> good = iospack::BuildGame(GameWith({TileSet()}, 2));
  // Skips the chunk's eight-byte header. The body opens with the slot count, followed by the file
  // offset of the first record, which is read into record below.
  const size_t body = iospack::FindChunkOffset(good, "BGND") + 8;
  const uint32_t record = WordAt(good, body + 4);
  // Each row gives a label for the case, the file offset of the word to overwrite and the value
  // written there.
  ExpectDamagedLoadsFail(good,
                         {
                             {"slot count", body, 0x01000000u},
                             {"record past the file", body + 4, 0xFFFFFFF0u},
                             {"page entry past the file", record + 16, 0xFFFFFFF0u},
                             {"tile count beyond the chunk", record + 48, 0x00100000u},
                             {"negative frames per tile", record + 44, 0xFFFFFFFFu},
                         },
                         Background_Number);
  Flags_SetSecondGeneration(false);
}

// The steps build on each other: slot 1 is added, deleted and later refilled, so the indices
// expected further down depend on the order of the calls above them.
TEST(BackgroundTable, AddDeleteDuplicateAssign) {
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(GameWith({Bg("bg_a", 0)}))));
  const int32_t added = Background_AddEmpty();
  EXPECT_EQ(added, 1);
  // The made-up name ends in the index of the new slot.
  EXPECT_STREQ(Background_Name(1), "__newbackground1");
  EXPECT_TRUE(Background_Delete(1));
  // A second delete of the same slot finds it empty and reports failure.
  EXPECT_FALSE(Background_Delete(1));
  EXPECT_FALSE(Background_Exists(1));
  EXPECT_EQ(Background_Number(), 2);    // the slot stays, empty
  EXPECT_EQ(Background_AddEmpty(), 2);  // never the freed index

  // The copy goes into a new slot at the end, after 0, 1 and 2, although slot 1 is empty at this
  // point.
  const int32_t copy = Background_Duplicate(0);
  EXPECT_EQ(copy, 3);
  EXPECT_EQ(Background_Data(3)->GetWidth(), 24);
  // Slot 1 is still empty here, so there is nothing to copy; the assignment below is what fills
  // it.
  EXPECT_EQ(Background_Duplicate(1), -1);
  EXPECT_TRUE(Background_Assign(1, 0));  // an empty destination gets a background
  EXPECT_EQ(Background_Data(1)->GetHeight(), 12);
  EXPECT_STREQ(Background_Name(1), "<undefined>");  // its name went with the delete
  // The destination comes first, then the source. The table has slots 0 to 3 by now, so index 9 is
  // out of range and is refused in either place.
  EXPECT_FALSE(Background_Assign(0, 9));
  EXPECT_FALSE(Background_Assign(9, 0));
  EXPECT_TRUE(Background_Assign(0, 0));  // onto itself: unchanged
  EXPECT_EQ(Background_Data(0)->GetWidth(), 24);
}
