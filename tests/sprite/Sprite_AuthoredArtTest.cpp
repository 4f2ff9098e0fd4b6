// Authored art: vector sources tessellated by the authoring tool (triangles cover the outline,
// fringes along its sides, strokes, gradients fitted to the shape, frames placing shapes), skeleton
// sources packed with their scrambled texts and page, and both read back and drawn by the runner
// from the game data the manifest describes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Iospack_Manifest.h"
#include "Iospack_SkeletonSource.h"
#include "Iospack_VectorSource.h"
#include "SkeletonArtSupport.h"
#include "SpriteDrawSupport.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

using drawtest::Pixel;

namespace {

// Twice the area the triangles of a subshape cover (in twips²).
double TriangleArea(const iospack::VectorSubShape& s) {
  double area = 0;
  for (size_t t = 0; t + 2 < s.triangles.size(); t += 3) {
    const iospack::VectorPoint &a = s.vertices[s.triangles[t]], &b = s.vertices[s.triangles[t + 1]],
                               &c = s.vertices[s.triangles[t + 2]];
    area += std::fabs(double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x));
  }
  return area / 2;
}

// Whether the call throws an error whose text holds the message.
template <typename Call>
::testing::AssertionResult Refuses(Call call, const std::string& message) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).find(message) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "refused with: " << e.what();
  }
  return ::testing::AssertionFailure() << "accepted";
}

TEST(VectorSource, TessellatesOutlinesWithFringesAndStrokes) {
  const iospack::VectorArt art = iospack::ReadVectorSource(
      "shape ell\n"
      "  solid ff000080 polygon 0,0 0,20 30,20 30,10 10,10 10,0  # clockwise on the screen, concave\n"
      "  line 00ff00ff 2 polygon 5,5 10,5 10,10\n"
      "frame\n"
      "  place ell x=5 y=7\n",
      "ell.vector");
  ASSERT_EQ(art.items.size(), 1u);
  const iospack::VectorGroup& g = art.items[0].groups.at(0);
  ASSERT_EQ(g.subshapes.size(), 2u);
  // The L's six points: four triangles covering exactly its 400 square pixels, six fringe sides,
  // offsets of at least one unit pointing out of the shape.
  const iospack::VectorSubShape& fill = g.subshapes[0];
  EXPECT_EQ(fill.triangles.size(), 12u);
  EXPECT_DOUBLE_EQ(TriangleArea(fill), 400.0 * 20 * 20);
  EXPECT_EQ(fill.fillEdges.size(), 12u);
  ASSERT_EQ(fill.fillOffsets.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    const iospack::VectorPoint &v = fill.vertices[i], &o = fill.fillOffsets[i];
    EXPECT_GE(std::hypot(o.x, o.y), 0.99) << i;
    // Out of the shape: out of its box, or from the inner corner (10, 10) into the notch.
    const bool outward = (v.x == 0 && o.x < 0) || (v.x == 600 && o.x > 0) || (v.y == 0 && o.y < 0) ||
                         (v.y == 400 && o.y > 0) || (v.x == 200 && v.y == 200 && o.x > 0 && o.y < 0);
    EXPECT_TRUE(outward) << v.x << "," << v.y << " -> " << o.x << "," << o.y;
  }
  EXPECT_EQ(g.fills.at(0).colour, 0x800000FFu);  // RRGGBBAA: red in the low byte, alpha high
  // The stroke: two vertices a point, two triangles and two fringe sides a side, one pixel (20
  // twips) each way from the outline.
  const iospack::VectorSubShape& line = g.subshapes[1];
  EXPECT_EQ(line.fillIndex, -1);
  EXPECT_EQ(line.lineIndex, 0);
  EXPECT_EQ(line.lineVertices.size(), 6u);
  EXPECT_EQ(line.lineTriangles.size(), 18u);
  EXPECT_EQ(line.lineEdges.size(), 12u);
  EXPECT_EQ(g.lineColours.at(0), 0xFF00FF00u);
  // Placed at (5, 7): the object's box, the frame's and the art's in twips.
  const iospack::VectorObject& o = art.frames.at(0).objects.at(0);
  EXPECT_EQ(o.depth, 1);
  EXPECT_FLOAT_EQ(o.matrix[2], 100);
  EXPECT_FLOAT_EQ(o.matrix[5], 140);
  EXPECT_FLOAT_EQ(o.bounds[0], 100);
  EXPECT_FLOAT_EQ(o.bounds[1], 700);
  EXPECT_FLOAT_EQ(o.bounds[3], 540);
  EXPECT_EQ(art.bounds, o.bounds);
}

TEST(VectorSource, ErrorsNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"frame\n  place nothing\n", "art:2: no shape \"nothing\""},
      {"shape a\n  solid red polygon 0,0 1,0 1,1\n", "art:2: a colour is RRGGBBAA"},
      {"shape a\n  solid ff0000ff polygon 0,0 1,0\n", "art:2: a polygon has 3 points"},
      {"shape a\n  solid ff0000ff polygon 0,0 10,10 10,0 0,10\n", "art:2: the outline is not a simple polygon"},
      {"shape a\n  solid ff0000ff polygon 0,0 5,0 10,0\n", "art:2: the outline covers no area"},
      {"shape a\n  linear ff0000ff@9 00ff00ff@3 circle 0,0 4\n", "art:2: gradient ratios"},
      {"shape a\n  solid ff0000ff circle 0,0 -1\n", "art:2: a circle has a centre"},
      {"shape a\n  solid ff0000ff square 0,0\n", "art:2: \"square\" is no outline"},
      {"shape a\n  line ff0000ff 0 circle 0,0 4\n", "art:2: a line's width is above 0"},
      {"shape a\n  solid ff0000ff circle 0,0 4\n", "art: the art has no frame"},
      {"shape a\n  solid ff0000ff circle 0,0 4\nframe\n  place a clip=-1\n", "art:4: depths are whole"},
      {"version 7\n", "art:1: the version is 4, 5 or 6"},
      {"shape a\nshape a\n", "art:2: a second shape \"a\""},
      {"scale 2\n", "art:1: unknown statement \"scale\""},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Refuses([&] { iospack::ReadVectorSource(c.first, "art"); }, c.second)) << c.first;
}

TEST(SkeletonSource, ChecksTheAtlasPageAndThePicture) {
  using skeletontest::Atlas;
  EXPECT_EQ(iospack::SkeletonAtlasPage(Atlas("hero.png"), "a"), "hero.png");
  const std::pair<std::string, const char*> pages[] = {
      {"", "a: a skeleton's atlas has one page (0 found)"},
      {Atlas("hero.png") + "\n" + Atlas("second.png"), "a: a skeleton's atlas has one page (2 found)"},
      {Atlas("../hero.png"), "a: the atlas page \"../hero.png\" is not a file of the skeleton's folder"},
      {Atlas("/tmp/hero.png"), "a: the atlas page \"/tmp/hero.png\" is not a file"},
      {Atlas(".."), "a: the atlas page \"..\" is not a file"},
  };
  for (const auto& c : pages)
    EXPECT_TRUE(Refuses([&] { iospack::SkeletonAtlasPage(c.first, "a"); }, c.second)) << c.first;
  EXPECT_THROW(iospack::SkeletonSourcePayload(skeletontest::kSkeleton, Atlas(), {1, 2, 3}, "a"), std::runtime_error);
  EXPECT_THROW(iospack::SkeletonSourcePayload(" \n", Atlas(), skeletontest::PagePNG(), "a"), std::runtime_error);
  // The page's size comes from the picture.
  const std::vector<uint8_t> payload =
      iospack::SkeletonSourcePayload(skeletontest::kSkeleton, Atlas(), skeletontest::PagePNG(), "a");
  EXPECT_EQ(payload[12], 16);
  EXPECT_EQ(payload[16], 8);
}

// A solid red of the art: each product of a colour with the multiply terms loses one step.
::testing::AssertionResult Reddish(const std::vector<uint8_t>& p) {
  if (p[0] >= 254 && p[1] == 0 && p[2] == 0 && p[3] == 255) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
}

// A game whose manifest names a vector source and a skeleton source in its folder.
class AuthoredArt : public ResourceDrawTest {
 protected:
  TempFolder folder_{"authored_art_"};
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_.Path() + "/" + name, std::ios::binary) << bytes;
  }
  iospack::Game Game(const std::string& sprites) {
    const iospack::Manifest m = iospack::ParseManifest("[sprites]\n" + sprites, "game.manifest", folder_.Path());
    return iospack::GameFromManifest(m);
  }
};

TEST_F(AuthoredArt, TheRunnerDrawsWhatTheToolWroteFromTheSources) {
  Write("badge.vector",
        "shape left\n  solid ff0000ff polygon 0,0 16,0 16,16 0,16\n"
        "shape ramp\n  linear 000000ff@0 0000ffff@255 polygon 0,0 32,0 32,8 0,8\n"
        "frame\n  place left add=0,0,0,1\n  place ramp y=20 add=0,0,0,1\n"
        "frame\n  place left x=16 add=0,0,0,1\n");
  const std::vector<uint8_t> page = skeletontest::PagePNG();
  Write("hero.json", skeletontest::kSkeleton);
  Write("hero.atlas", skeletontest::Atlas("hero.png"));
  Write("hero.png", std::string(page.begin(), page.end()));
  iospack::Game game = Game("0 spr_badge vector=badge.vector xorigin=0 yorigin=0\n1 spr_hero skeleton=hero.json\n");
  const iospack::Sprite& badge = *game.sprites.at(0);
  EXPECT_EQ(badge.kind, 1);
  EXPECT_EQ(badge.width, 32);
  EXPECT_EQ(badge.height, 28);
  // The texts travel scrambled: neither a bone's name nor an atlas line shows in the payload.
  const iospack::Sprite& hero = *game.sprites.at(1);
  EXPECT_EQ(hero.kind, 2);
  const std::string payload(hero.payload.begin(), hero.payload.end());
  EXPECT_EQ(payload.find("\"bones\""), std::string::npos);
  EXPECT_EQ(payload.find("hero.png"), std::string::npos);

  ASSERT_TRUE(Load(game));
  CSprite* vector = Sprite_Data(0);
  ASSERT_NE(vector, nullptr);
  EXPECT_EQ(vector->kind, SPRITE_KIND_VECTOR);
  EXPECT_EQ(vector->numFrames, 2);
  vector->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(Reddish(Pixel(18, 18)));
  // The gradient runs from black at the shape's left to blue at its right.
  EXPECT_LT(Pixel(12, 34)[2], 40);
  EXPECT_GT(Pixel(40, 34)[2], 215);
  EXPECT_EQ(Pixel(40, 34)[0], 0);
  vector->Draw(1, 10, 10, 1, 1, 0, 0xFFFFFF, 1);  // the second frame moves the square right
  EXPECT_TRUE(Reddish(Pixel(34, 18)));

  CSprite* skeleton = Sprite_Data(1);
  ASSERT_NE(skeleton, nullptr);
  ASSERT_NE(skeleton->skeleton, nullptr);
  EXPECT_EQ(skeleton->kind, SPRITE_KIND_SKELETON_DATA);
  skeleton->Draw(0, 20, 50, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(20, 50), drawtest::kRed);   // the root's region
  EXPECT_EQ(Pixel(34, 50), drawtest::kBlue);  // the arm's mesh
}

TEST_F(AuthoredArt, SourcesThatDoNotReadNameTheirLine) {
  Write("bad.vector", "shape a\n  solid nope circle 0,0 4\n");
  Write("lone.json", skeletontest::kSkeleton);
  Write("far.json", skeletontest::kSkeleton);
  Write("far.atlas", skeletontest::Atlas("../far.png"));
  const std::pair<std::string, std::string> cases[] = {
      {"0 a vector=bad.vector\n", "game.manifest:2: bad.vector:2: a colour is RRGGBBAA"},
      {"0 a vector=missing.vector\n", "cannot read"},
      {"0 a vector=bad.vector width=3\n", "game.manifest:2: a vector sprite's size comes from its art"},
      {"0 a vector=bad.vector skeleton=lone.json\n", "game.manifest:2: a sprite is vector or skeleton art"},
      {"0 a skeleton=lone.json\n", "cannot read"},  // no atlas beside it
      {"0 a skeleton=far.json\n", "game.manifest:2: far.atlas: the atlas page \"../far.png\" is not a file"},
      {"0 a skeleton=lone.json shape=rect\n", "game.manifest:2: unknown"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Refuses([&] { Game(c.first); }, c.second)) << c.first;
}

}  // namespace
