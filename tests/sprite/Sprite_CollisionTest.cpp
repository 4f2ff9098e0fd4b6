// Collision masks (from frames, from the data file and shaped on request) and the five pixel tests,
// each as a table of placements and shapes with the expected answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SpriteTestSupport.h"
#include "sprite/Sprite_Main.h"

using namespace spritetest;

namespace {

// The L shape used by most cases: 4 × 4, origin (0, 0), column 0 and row 3 solid.
const std::vector<std::string> kL = {"#...", "#...", "#...", "####"};

SpritePlacement At(int32_t x, int32_t y, int32_t w, int32_t h, float xs = 1, float ys = 1, float angle = 0) {
  return SpritePlacement{0, {x, y, x + w - 1, y + h - 1}, x, y, xs, ys, angle};
}
SpritePlacement WithBox(SpritePlacement p, tagKxRECT box) {
  p.bbox = box;
  return p;
}

struct Sprites {
  CSprite l, dot, bare, centre;
  Sprites() {
    SetFrames(l, {kL});
    l.BuildMasks();
    SetFrames(dot, {{"#"}});
    dot.BuildMasks();
    // A sprite with frames but neither built nor file masks: its whole frame counts.
    SetFrames(bare, {kL});
    // 5 × 5 with only its origin pixel (2, 2) solid.
    SetFrames(centre, {{".....", ".....", "..#..", ".....", "....."}});
    centre.xOrigin = centre.yOrigin = 2;
    centre.BuildMasks();
  }
};

}  // namespace

TEST(SpriteCollision, PreciseBetweenTwoPlacedSprites) {
  Sprites s;
  struct Case {
    const char* what;
    CSprite* a;
    SpritePlacement pa;
    CSprite* b;
    SpritePlacement pb;
    bool hit;
  };
  const Case cases[] = {
      {"solid column", &s.l, At(10, 10, 4, 4), &s.dot, At(10, 12, 1, 1), true},
      {"empty pixel inside the box", &s.l, At(10, 10, 4, 4), &s.dot, At(12, 11, 1, 1), false},
      {"solid corner", &s.l, At(10, 10, 4, 4), &s.dot, At(13, 13, 1, 1), true},
      {"boxes apart", &s.l, At(10, 10, 4, 4), &s.dot, At(20, 20, 1, 1), false},
      {"no masks: the whole frame", &s.bare, At(10, 10, 4, 4), &s.dot, At(12, 11, 1, 1), true},
      {"both without masks", &s.bare, At(10, 10, 4, 4), &s.bare, At(13, 13, 4, 4), true},
      // Scale 2 across: the sprite pixel is trunc(offset × 0.5).
      {"scaled, solid row", &s.l, At(10, 10, 8, 4, 2, 1), &s.dot, At(16, 13, 1, 1), true},
      {"scaled, empty", &s.l, At(10, 10, 8, 4, 2, 1), &s.dot, At(16, 11, 1, 1), false},
      // Scale 0.5: the sprite pixel is trunc(offset × 2), so room (11, 11) reads (2, 2).
      {"half scale, empty", &s.l, At(10, 10, 2, 2, 0.5f, 0.5f), &s.dot, At(11, 11, 1, 1), false},
      {"half scale, solid", &s.l, At(10, 10, 2, 2, 0.5f, 0.5f), &s.dot, At(10, 11, 1, 1), true},
      // Turned 90° counter-clockwise: row 3 of the frame lies at room x 13, rising from y 10.
      {"rotated, solid", &s.l, WithBox(At(10, 10, 4, 4, 1, 1, 90), {10, 6, 13, 10}), &s.dot, At(13, 7, 1, 1), true},
      {"rotated, empty", &s.l, WithBox(At(10, 10, 4, 4, 1, 1, 90), {10, 6, 13, 10}), &s.dot, At(11, 8, 1, 1), false},
      {"missing second sprite", &s.l, At(10, 10, 4, 4), nullptr, At(10, 10, 1, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a->PreciseCollision(c.pa, c.b, c.pb), c.hit);
    if (c.b) {
      EXPECT_EQ(c.b->PreciseCollision(c.pb, c.a, c.pa), c.hit);
    }
  }
  CSprite empty;
  EXPECT_FALSE(empty.PreciseCollision(At(0, 0, 1, 1), &s.dot, At(0, 0, 1, 1)));
}

TEST(SpriteCollision, ShapesAgainstOnePlacedSprite) {
  Sprites s;
  using Test = std::function<bool(CSprite&)>;
  const SpritePlacement l = At(10, 10, 4, 4);
  struct Case {
    const char* what;
    CSprite* sprite;
    Test test;
    bool hit;
  };
  const Case cases[] = {
      {"point on the column", &s.l, [&](CSprite& c) { return c.PointCollision(l, 10, 10); }, true},
      {"point on an empty pixel", &s.l, [&](CSprite& c) { return c.PointCollision(l, 11, 10); }, false},
      {"point past the frame", &s.l, [&](CSprite& c) { return c.PointCollision(l, 14, 13); }, false},
      {"point without masks, far away", &s.bare, [&](CSprite& c) { return c.PointCollision(l, 900, 900); }, true},
      {"point on a rotated origin", &s.centre,
       [&](CSprite& c) { return c.PointCollision(At(50, 50, 5, 5, 1, 1, 37), 50, 50); }, true},
      {"point beside a rotated origin", &s.centre,
       [&](CSprite& c) { return c.PointCollision(At(50, 50, 5, 5, 1, 1, 37), 52, 50); }, false},
      {"rectangle over empty pixels", &s.l,
       [&](CSprite& c) {
         return c.RectangleCollision(l, {11, 10, 13, 12});
       },
       false},
      {"rectangle reaching the row", &s.l,
       [&](CSprite& c) {
         return c.RectangleCollision(l, {11, 10, 13, 13});
       },
       true},
      {"rectangle apart", &s.l,
       [&](CSprite& c) {
         return c.RectangleCollision(l, {20, 20, 30, 30});
       },
       false},
      {"rectangle on a scaled sprite", &s.l,
       [&](CSprite& c) {
         return c.RectangleCollision(At(10, 10, 8, 4, 2, 1), {12, 10, 17, 12});
       },
       false},
      {"ellipse touching the column", &s.l,
       [&](CSprite& c) {
         return c.EllipseCollision(l, {10, 10, 13, 13});
       },
       true},
      {"ellipse over empty pixels", &s.l,
       [&](CSprite& c) {
         return c.EllipseCollision(l, {11, 9, 13, 11});
       },
       false},
      {"ellipse of zero width", &s.l,
       [&](CSprite& c) {
         return c.EllipseCollision(l, {10, 10, 10, 13});
       },
       false},
      {"horizontal segment on the row", &s.l, [&](CSprite& c) { return c.LineCollision(l, 10, 13, 20, 13); }, true},
      {"horizontal segment over empty pixels", &s.l, [&](CSprite& c) { return c.LineCollision(l, 11, 11, 20, 11); },
       false},
      {"shallow segment over empty pixels", &s.l, [&](CSprite& c) { return c.LineCollision(l, 11, 10, 14, 12); },
       false},
      {"steep segment crossing the column", &s.l, [&](CSprite& c) { return c.LineCollision(l, 10, 9, 11, 16); }, true},
      {"segment without masks", &s.bare, [&](CSprite& c) { return c.LineCollision(l, 500, 0, 600, 7); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.test(*c.sprite), c.hit);
  }
}

TEST(SpriteMasks, FrameMasksFollowAlphaAndPrecision) {
  CSprite s;
  SetFrames(s, {{"#o.", "..."}});
  s.BuildMasks();
  ASSERT_TRUE(s.masksBuilt);
  EXPECT_EQ(s.masks.items[0].data[0], 1);
  EXPECT_EQ(s.masks.items[0].data[1], 1);  // alpha 1 is solid
  EXPECT_EQ(s.masks.items[0].data[2], 0);
  s.SetPrecise(false);
  EXPECT_FALSE(s.masksBuilt);
  s.SetPrecise(true);
  EXPECT_TRUE(s.masksBuilt);
  s.transparent = false;
  s.BuildMasks();
  EXPECT_FALSE(s.masksBuilt);
}

TEST(SpriteMasks, RequestedShapes) {
  CSprite s;
  SetFrames(s, {{"#o..", "....", "....", "...."}});
  auto mask = [&](int frame) {
    std::string rows;
    for (int j = 0; j < s.height; ++j) {
      for (int i = 0; i < s.width; ++i) rows += s.masks.items[frame].data[j * s.width + i] ? '#' : '.';
      rows += '|';
    }
    return rows;
  };
  // Precise by alpha: the tolerance is compared with alpha × 16,777,216.
  s.SetCollisionMask(true, 0, {}, 0, 0);
  EXPECT_EQ(mask(0), "##..|....|....|....|");
  s.SetCollisionMask(true, 0, {}, 0, 255);
  EXPECT_EQ(mask(0), "##..|....|....|....|");
  s.SetCollisionMask(true, 0, {}, 0, 0x01000000u);
  EXPECT_EQ(mask(0), "#...|....|....|....|");
  // Rectangle, ellipse and diamond in a manual box; other kinds leave the masks empty.
  s.SetCollisionMask(true, 2, {1, 1, 2, 3}, 1, 0);
  EXPECT_EQ(mask(0), "....|.##.|.##.|.##.|");
  EXPECT_EQ(s.bbox.left, 1);
  EXPECT_EQ(s.bbox.bottom, 3);
  // One pixel wide: rx 0.5 covers the column (centre row 1, ry 1.5, so row 3 stays out).
  s.SetCollisionMask(true, 2, {2, 0, 2, 3}, 2, 0);
  EXPECT_EQ(mask(0), "..#.|..#.|..#.|....|");
  s.SetCollisionMask(true, 2, {0, 0, 3, 3}, 3, 0);
  EXPECT_EQ(mask(0), ".#..|###.|.#..|....|");  // centre (1, 1), radii 1.5
  s.SetCollisionMask(true, 1, {}, 5, 0);
  EXPECT_EQ(mask(0), "....|....|....|....|");
  EXPECT_TRUE(s.masksBuilt);

  CSprite big;
  SetFrames(big, {std::vector<std::string>(32, std::string(32, '.'))});
  big.SetCollisionMask(true, 2, {-5, -5, 1000, 1000}, 1, 0);
  EXPECT_EQ(big.bbox.left, 0);
  EXPECT_EQ(big.bbox.top, 0);
  EXPECT_EQ(big.bbox.right, 31);
  EXPECT_EQ(big.bbox.bottom, 31);
  EXPECT_EQ(big.bboxMode, 0);  // the mode field is not changed
}

TEST(SpriteMasks, SharedMasksAddFrameZero) {
  CSprite s;
  SetFrames(s, {{"#..", "..."}, {".#.", "..."}, {"...", "..#"}});
  s.SetCollisionMask(false, 0, {}, 0, 0);
  auto solid = [&](int f, int k) { return s.masks.items[f].data[k]; };
  EXPECT_EQ(solid(2, 5), 1);  // its own pixel
  EXPECT_EQ(solid(2, 0), 1);  // frame 0's pixel
  EXPECT_EQ(solid(2, 1), 0);  // not frame 1's
  EXPECT_EQ(s.MaskForFrame(-1), &s.masks.items[2]);
}

// A sprite of the data file keeps its file masks: a requested mask does not replace them, and they
// are unpacked again at the next test.
TEST(SpriteMasks, DataFileMasksAreUnpackedOnFirstUse) {
  iospack::Game game = testsupport::MinimalGame();
  game.texturePages = {Entry(0, 0, 4, 4)};
  iospack::Sprite w = WriterSprite("spr_l", 4, 4, {0, 0});
  w.precise = true;
  w.masks = {MaskFromRows(kL)};
  game.sprites = {w};
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
  CSprite* s = Sprite_Data(0);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->masksBuilt);
  SpritePlacement p = At(0, 0, 4, 4);
  p.frame = 1;  // one mask serves both frames
  EXPECT_TRUE(s->PointCollision(p, 0, 2));
  EXPECT_TRUE(s->masksBuilt);
  EXPECT_FALSE(s->PointCollision(p, 1, 2));
  s->SetCollisionMask(true, 1, {}, 1, 0);
  EXPECT_FALSE(s->masksBuilt);
  EXPECT_FALSE(s->PointCollision(p, 1, 2));
}
