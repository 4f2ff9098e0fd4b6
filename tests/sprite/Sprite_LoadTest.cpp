// The sprite table filled from "SPRT" chunks made by the authoring library: fields, frame entries,
// file masks, both layouts and both generations, empty slots, damaged chunks and the name index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "SpriteTestSupport.h"
#include "base/Base_GamePath.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_NameMap.h"

using namespace spritetest;

namespace {

// Builds a whole game around the given sprites. The three page entries are 4 × 3 and start at x 0,
// 4 and 8, so a frame's entry number can be told from its x: entry 1 reads back as x = 4. An empty
// optional in the list becomes an empty slot, and major picks the generation the file is written
// for.
iospack::Game GameWithSprites(std::vector<std::optional<iospack::Sprite>> sprites, int32_t major = 1) {
  iospack::Game game = testsupport::MinimalGame();
  game.general.majorVersion = major;
  game.texturePages = {Entry(0, 0, 4, 3), Entry(4, 0, 4, 3), Entry(8, 0, 4, 3)};
  game.sprites = std::move(sprites);
  return game;
}

}  // namespace

TEST(SpriteLoad, RecordsLandInTheirSlotsWithTheirFields) {
  iospack::Sprite a = WriterSprite("spr_a", 4, 3, {0, 1});
  // The edges are chosen so that a mixed-up order shows. The file holds left, right, bottom, top;
  // taken straight into left, top, right, bottom these values would give top 2 and bottom 0
  // instead of top 0 and bottom 2.
  a.left = 1;
  a.right = 2;
  a.top = 0;
  a.bottom = 2;
  a.xOrigin = 2;
  a.yOrigin = 1;
  a.precise = true;
  a.smooth = true;
  a.bboxMode = 2;
  a.masks = {MaskFromRows({"#...", ".#..", "..#."})};
  iospack::Sprite b = WriterSprite("spr_b", 10, 10, {2});
  b.transparent = false;
  b.preload = false;

  testsupport::LoaderScope scope;
  // The empty slot in the middle keeps its number, so spr_b must come out at index 2 and the count
  // is 3, not 2.
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(GameWithSprites({a, std::nullopt, b}))));
  ASSERT_EQ(Sprite_Number(), 3);
  EXPECT_TRUE(Sprite_Exists(0));
  EXPECT_FALSE(Sprite_Exists(1));
  EXPECT_FALSE(Sprite_Exists(3));
  EXPECT_FALSE(Sprite_Exists(-1));
  // An empty slot and an index past the end both give a placeholder text, while Sprite_Data gives
  // null for the empty slot. Callers can print the name unchecked but have to test the record.
  EXPECT_STREQ(Sprite_Name(1), "<undefined>");
  EXPECT_STREQ(Sprite_Name(7), "<undefined>");
  EXPECT_EQ(Sprite_Data(1), nullptr);
  EXPECT_EQ(Sprite_Find("spr_b"), 2);
  EXPECT_EQ(Sprite_Find("spr_c"), -1);

  const CSprite* s = Sprite_Data(0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->name, "spr_a");
  EXPECT_EQ(s->index, 0);
  EXPECT_EQ(s->numFrames, 2);
  EXPECT_EQ(s->width, 4);
  EXPECT_EQ(s->height, 3);
  // Written left, right, bottom, top; read into left, top, right, bottom.
  EXPECT_EQ(s->bbox.left, 1);
  EXPECT_EQ(s->bbox.top, 0);
  EXPECT_EQ(s->bbox.right, 2);
  EXPECT_EQ(s->bbox.bottom, 2);
  EXPECT_EQ(s->xOrigin, 2);
  EXPECT_EQ(s->yOrigin, 1);
  EXPECT_TRUE(s->precise && s->smooth && s->transparent && s->preload);
  EXPECT_EQ(s->bboxMode, 2);
  EXPECT_EQ(s->kind, SPRITE_KIND_BITMAP);
  EXPECT_EQ(s->fileMaskCount, 1);
  EXPECT_FALSE(s->masksPerFrame);
  // Loading leaves the file's mask as it lies there, with only its count noted. UnpackFileMasks
  // turns it into mask items later, as the layout test below does.
  EXPECT_FALSE(s->masksBuilt);
  // With width 4 and origin 2 the farther side is 2 away; with height 3 and origin 1 it is max(1,
  // 3 − 1) = 2. √8 is about 2.83, rounded up.
  EXPECT_EQ(s->cullRadius, 3);  // ceil(√(2² + 2²)) from the far corners
  EXPECT_EQ(TPage_Fields(s->GetEntry(0)).x, 0);
  EXPECT_EQ(TPage_Fields(s->GetEntry(1)).x, 4);
  EXPECT_EQ(TPage_Fields(s->GetEntry(-1)).x, 4);  // −1 is the last frame
  EXPECT_EQ(s->GetTextureId(0), -1);

  const CSprite* t = Sprite_Data(2);
  EXPECT_FALSE(t->transparent);
  EXPECT_FALSE(t->preload);
  EXPECT_EQ(t->fileMaskCount, 0);
  EXPECT_EQ(t->fileMaskData, nullptr);
  EXPECT_EQ(t->cullRadius, 15);  // 10 × 10 with origin (0, 0): ceil(√200)
}

TEST(SpriteLoad, LayoutsOfBothGenerations) {
  iospack::Sprite plain = WriterSprite("plain", 4, 3, {0, 1, 2});
  iospack::Sprite none = WriterSprite("none", 4, 3, {});
  // A sprite without frames can still carry a mask, so the mask count must be read from its own
  // word and not be skipped when the frame count is 0.
  none.masks = {MaskFromRows({"####", "####", "####"})};
  iospack::Sprite ext = WriterSprite("ext", 4, 3, {1});
  ext.extended = true;
  // Differs from the 30 that a first generation load leaves in the record, so the test can tell a
  // speed that was read from one that was not.
  ext.playbackSpeed = 12.5f;
  ext.masks = {MaskFromRows({"#...", "....", "...#"})};
  struct Case {
    int32_t major;
    int32_t plainFrames, noneFrames, noneMasks, extFrames;
    float extSpeed;
  };
  // The same three sprites are written for each generation. Only the extended one changes: a first
  // generation load gives it no frames and speed 30, a second generation load gives it one frame
  // and speed 12.5.
  for (const Case& c : {Case{1, 3, 0, 1, 0, 30.0f}, Case{2, 3, 0, 1, 1, 12.5f}}) {
    SCOPED_TRACE(c.major);
    testsupport::LoaderScope scope;
    ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(GameWithSprites({plain, none, ext}, c.major))));
    EXPECT_EQ(Sprite_Data(0)->numFrames, c.plainFrames);
    EXPECT_EQ(Sprite_Data(1)->numFrames, c.noneFrames);
    EXPECT_EQ(Sprite_Data(1)->fileMaskCount, c.noneMasks);
    const CSprite* e = Sprite_Data(2);
    EXPECT_EQ(e->numFrames, c.extFrames);
    EXPECT_FLOAT_EQ(e->playbackSpeed, c.extSpeed);
    // The mask count follows the kind word (first generation) or the frames (second): either way
    // the mask is the one written.
    ASSERT_EQ(e->fileMaskCount, 1);
    CSprite* em = Sprite_Data(2);
    em->UnpackFileMasks();
    // An unpacked mask has one byte per pixel, row after row. At width 4 the last pixel of the
    // third row is 2 × 4 + 3 = 11, which is the lower right # of the drawing.
    EXPECT_EQ(em->masks.items[0].data[0], 1);
    EXPECT_EQ(em->masks.items[0].data[11], 1);
    EXPECT_EQ(em->masks.items[0].data[1], 0);
  }
  // The last pass loads a game of major version 2, and the generation is a global flag. It is put
  // back here so that later tests in the same process start from the first generation.
  Flags_SetSecondGeneration(false);
}

TEST(SpriteLoad, SpecialKindsReadNoFrames) {
  iospack::Sprite vec = WriterSprite("vec", 4, 3, {});
  vec.extended = true;
  vec.kind = 1;
  iospack::Sprite other = WriterSprite("other", 4, 3, {});
  other.extended = true;
  // A kind that has no meaning here is kept in the record as read, and the load still succeeds
  // with no frames for that sprite.
  other.kind = 7;
  testsupport::LoaderScope scope;
  iospack::Game game = GameWithSprites({vec, other});
  std::vector<uint8_t> bytes = iospack::BuildGame(game);
  ASSERT_TRUE(testsupport::LoadGameBytes(bytes));
  EXPECT_EQ(Sprite_Data(0)->kind, SPRITE_KIND_VECTOR);
  EXPECT_TRUE(Sprite_Data(0)->vectorFromData);
  EXPECT_EQ(Sprite_Data(0)->numFrames, 0);
  EXPECT_EQ(Sprite_Data(0)->GetTextureId(0), -1);
  EXPECT_EQ(Sprite_Data(1)->kind, 7);
  EXPECT_EQ(Sprite_Data(1)->numFrames, 0);
}

// Clearing a record keeps what the file said of how it is played, masked and whether its vector
// data lies in the file; the rest returns to the defaults.
TEST(SpriteLoad, ClearKeepsTheFileFlagsAndResetsTheRest) {
  CSprite s;
  // Every field is first moved away from its default, so that a kept value and a reset one cannot
  // be confused below.
  s.kind = SPRITE_KIND_VECTOR;
  s.vectorFromData = true;
  s.playbackSpeed = 12.0f;
  s.masksPerFrame = false;
  s.cullRadius = 9;
  s.width = s.height = s.xOrigin = s.index = 5;
  s.smooth = true;
  s.precise = false;
  s.Clear();
  EXPECT_TRUE(s.vectorFromData);
  EXPECT_FLOAT_EQ(s.playbackSpeed, 12.0f);
  EXPECT_FALSE(s.masksPerFrame);
  EXPECT_EQ(s.cullRadius, 9);
  // The kind goes back to bitmap although vectorFromData stays true, so after Clear that flag
  // alone does not say that the record is a vector sprite.
  EXPECT_EQ(s.kind, SPRITE_KIND_BITMAP);
  EXPECT_EQ(s.width, 1);
  EXPECT_EQ(s.height, 1);
  EXPECT_EQ(s.xOrigin, 0);
  EXPECT_TRUE(s.precise);
  EXPECT_FALSE(s.smooth);
  EXPECT_EQ(s.index, 0);
}

// Each damage is made by rewriting one word of a good file; the load fails and leaves no sprites.
TEST(SpriteLoad, DamagedChunksFailTheLoad) {
  iospack::Sprite a = WriterSprite("spr_a", 4, 3, {0, 1});
  a.masks = {MaskFromRows({"#...", ".#..", "..#."})};
  const std::vector<uint8_t> good = iospack::BuildGame(GameWithSprites({a}));
  const size_t chunk = iospack::FindChunkOffset(good, "SPRT");
  ASSERT_NE(chunk, SIZE_MAX);
  // The chunk opens with eight bytes, a four-letter tag and a length. The body then starts with
  // the slot count, followed by the record offsets, which count from the start of the file.
  const size_t body = chunk + 8;
  const uint32_t record = WordAt(good, body + 4);
  // The offsets rest on the two frames of this sprite: the frame count is at 0x38, its entries at
  // 0x3C and 0x40, and so the mask count at 0x3C + 2 × 4 = 0x44. With another number of frames the
  // mask case would hit a different word.
  ExpectDamagedLoadsFail(good,
                         {
                             {"slot count beyond the chunk", body, 0x40000000u},
                             {"record offset past the file", body + 4, 0x7FFFFFF0u},
                             {"record offset before the chunk", body + 4, 4},
                             {"name offset past the file", record, 0xFFFFFF00u},
                             {"negative width", record + 0x04, 0xFFFFFFFEu},
                             {"frame count beyond the chunk", record + 0x38, 0x10000000u},
                             {"negative frame count", record + 0x38, 0xFFFFFFF0u},
                             {"frame entry past the file", record + 0x3C, 0x7FFFFFF0u},
                             {"mask count beyond the chunk", record + 0x44, 1000},
                             {"left edge at the lowest integer", record + 0x0C, 0x80000000u},
                             {"bottom edge at the highest integer", record + 0x14, 0x7FFFFFFFu},
                             {"origin beyond any image", record + 0x30, 0x40000000u},
                         },
                         Sprite_Number);
}

TEST(SpriteNameIndex, HashIsMurmur3WithTheTopBitCleared) {
  EXPECT_EQ(Sprite_NameHash(""), 0u);
  EXPECT_EQ(Sprite_NameHash("hello"), 0x248bfa47u);
  // The full hash has its top bit set, so this text shows the masking: 0xc0363e43 becomes
  // 0x40363e43. The hash of "hello" is below 0x80000000 and would pass without it.
  EXPECT_EQ(Sprite_NameHash("Hello, world!"), 0xc0363e43u & 0x7FFFFFFFu);
}

TEST(SpriteNameIndex, GrowsAfterTheThresholdAndReplacesBySameText) {
  SpriteNameMap map(128);
  // Four fifths of the capacity, rounded down: 102.4 gives 102 here, and 204.8 gives 204 after
  // doubling.
  EXPECT_EQ(map.GrowThreshold(), 102u);
  std::vector<std::string> names;
  // The names are complete before the first insertion. Growing the vector later could move the
  // strings and change their c_str() pointers, and the replacement below counts on passing the
  // same pointer again.
  for (int i = 0; i < 104; ++i) names.push_back("name" + std::to_string(i));
  // The size is tested before an entry is added. The 103rd insertion finds 102 used, which is not
  // above the threshold, so the map still has 128 places with 103 filled.
  for (int i = 0; i < 103; ++i) map.Insert(names[size_t(i)].c_str(), i);
  EXPECT_EQ(map.Capacity(), 128u);
  map.Insert(names[103].c_str(), 103);  // used 103 > 102: doubles first
  EXPECT_EQ(map.Capacity(), 256u);
  EXPECT_EQ(map.GrowThreshold(), 204u);
  EXPECT_EQ(map.Used(), 104u);
  for (int i = 0; i < 104; ++i) EXPECT_EQ(map.Find(names[size_t(i)].c_str()), i);
  map.Insert(names[5].c_str(), 500);  // the same text pointer: replaced, not added
  EXPECT_EQ(map.Used(), 104u);
  // The literal is a different pointer from names[5], so finding 500 shows that lookup compares
  // the text.
  EXPECT_EQ(map.Find("name5"), 500);
  map.Delete(names[5].c_str());
  EXPECT_EQ(map.Find("name5"), -1);
  EXPECT_EQ(map.Used(), 103u);
  // Removing one entry must not cut off others that were placed around it, so the rest are looked
  // up again.
  for (int i = 6; i < 104; ++i) EXPECT_EQ(map.Find(names[size_t(i)].c_str()), i);
  map.Delete("absent");
  EXPECT_EQ(map.Used(), 103u);
}

// Two different names with the same 31-bit hash each find their own index: the text decides, not
// the hash alone.
TEST(SpriteNameIndex, CollidingHashesAreToldApartByText) {
  // Tries s0, s1, s2 and so on until a hash repeats. For a 31-bit hash a repeat is to be expected
  // after some tens of thousands of names, so the search is short.
  std::unordered_map<uint32_t, std::string> seen;
  std::string a, b;
  for (uint32_t i = 0; a.empty(); ++i) {
    std::string n(1, 's');
    n += std::to_string(i);
    auto [it, fresh] = seen.emplace(Sprite_NameHash(n.c_str()), n);
    if (!fresh) {
      a = it->second;
      b = n;
    }
  }
  ASSERT_EQ(Sprite_NameHash(a.c_str()), Sprite_NameHash(b.c_str()));
  SpriteNameMap map(128);
  map.Insert(a.c_str(), 1);
  map.Insert(b.c_str(), 2);
  EXPECT_EQ(map.Find(a.c_str()), 1);
  EXPECT_EQ(map.Find(b.c_str()), 2);
  std::string prefixed = "x";
  prefixed += a;
  EXPECT_EQ(map.Find(prefixed.c_str()), -1);
  // Both names have the same hash, so deletion has to compare the text as well, or it could take
  // away the entry of the other name.
  map.Delete(a.c_str());
  EXPECT_EQ(map.Find(a.c_str()), -1);
  EXPECT_EQ(map.Find(b.c_str()), 2);
}

TEST(SpriteBoundingBox, ModesAndCullRadius) {
  CSprite s;
  SetFrames(s, {{"....", ".#..", "...."}, {"....", "....", "..o."}});
  s.bboxMode = 0;
  s.ComputeBoundingBox();  // automatic: union of the opaque pixels of both frames
  // Edges are inclusive pixel positions. The first frame gives (1, 1) and the second (2, 2), so
  // the union is 1, 1, 2, 2.
  EXPECT_EQ(s.bbox.left, 1);
  EXPECT_EQ(s.bbox.top, 1);
  EXPECT_EQ(s.bbox.right, 2);
  EXPECT_EQ(s.bbox.bottom, 2);
  // Mode 1 takes the full 4 × 3 image, whose inclusive right and bottom edges are 3 and 2. The box
  // is worked out by the mode change itself, without a call to ComputeBoundingBox.
  s.SetBoundingBoxMode(1);
  EXPECT_EQ(s.bbox.right, 3);
  EXPECT_EQ(s.bbox.bottom, 2);
  s.SetBoundingBox(0, 0, 1, 1);  // not manual: ignored
  EXPECT_EQ(s.bbox.right, 3);
  s.SetBoundingBoxMode(2);
  s.SetBoundingBox(0, 0, 1, 1);
  EXPECT_EQ(s.bbox.right, 1);
  s.SetBoundingBoxMode(7);  // outside 0 .. 2: ignored
  EXPECT_EQ(s.bboxMode, 2);

  CSprite clear;
  SetFrames(clear, {{"....", "...."}});
  clear.bboxMode = 0;
  clear.ComputeBoundingBox();  // no opaque pixel: the inverted start box stays
  // For a 4 × 2 image the search starts with left 3, top 1, right 0, bottom 0, so that any opaque
  // pixel would pull the edges in. Code using the box must allow for left being greater than
  // right.
  EXPECT_EQ(clear.bbox.left, 3);
  EXPECT_EQ(clear.bbox.top, 1);
  EXPECT_EQ(clear.bbox.right, 0);
  EXPECT_EQ(clear.bbox.bottom, 0);

  // An image that is not transparent has no clear pixels to leave out, so automatic mode now gives
  // the full width.
  clear.transparent = false;
  clear.ComputeBoundingBox();
  EXPECT_EQ(clear.bbox.right, 3);
}

TEST(SpriteFrames, WrapAndFrameBoxes) {
  CSprite s;
  SetFrames(s, {{"#.", ".."}, {"..", ".#"}, {"..", ".."}, {"..", ".."}});
  EXPECT_EQ(s.WrapFrame(-1), 3);
  EXPECT_EQ(s.WrapFrame(9), 1);
  EXPECT_EQ(s.WrapFrame(4), 0);
  tagKxRECT r = s.GetFrameBoundingBox(1);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 1);
  // Frame 4 of four wraps to frame 0, whose single pixel is at (0, 0). Frame 1 would have given a
  // right edge of 1.
  r = s.GetFrameBoundingBox(4);
  EXPECT_EQ(r.right, 0);
}
