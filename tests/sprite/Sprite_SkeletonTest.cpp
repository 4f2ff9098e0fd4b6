// Skeleton sprites: the record's payload written by the authoring library and read back (scrambled
// texts, lengths checked, a text that does not read refusing the sprite), ".json" files with their
// atlas and page images (page names kept inside the skeleton's folder), posing by image index,
// tracks, mixes, skins, attachments, IK, bounds and collision, and drawing by pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "Iospack_Sprites.h"
#include "SpriteDrawSupport.h"
#include "SkeletonArtSupport.h"
#include "SpriteTestSupport.h"
#include "VectorArtSupport.h"
#include "buffer/Buffer_SaveArea.h"
#include "bytes/Bytes_Endian.h"
#include "base/Base_Flags.h"
#include "bytes/Bytes_SkeletonText.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_Skeleton.h"
#include "support/BuiltinHarness.h"
#include "support/PNGMaker.h"
#include "support/Support_FrameClock.h"
#include "support/Support_TempFolder.h"

using drawtest::Pixel;
using drawtest::SinkScope;

namespace {

using namespace skeletontest;

// Base for the skeleton tests. It loads a payload straight into a lone CSprite outside the sprite
// table, and stands on the drawing fixture because loading a payload also makes textures of its
// page images.
class Skeletons : public DrawTest {
 protected:
  // The captured text grows through the whole test. A check on one load therefore notes the length
  // beforehand and searches what was added after it.
  spritetest::DebugConsoleCapture debug_;
  // Gives the sprite back even when loading fails, so that a test can look at what a refusal
  // leaves in it. The name set here is the one that the refusal message prints.
  std::unique_ptr<CSprite> FromPayload(const std::vector<uint8_t>& payload, bool* loaded) {
    auto s = std::make_unique<CSprite>();
    s->name = "spr_hero";
    s->kind = SPRITE_KIND_SKELETON_DATA;
    *loaded = Sprite_LoadSkeletonPayload(s.get(), payload.data(), payload.size());
    return s;
  }
  std::unique_ptr<CSprite> Hero() {
    bool loaded = false;
    // The payload is a temporary that is gone after this statement, so what the loader keeps must
    // not point into its bytes.
    auto s = FromPayload(iospack::SkeletonPayload(kSkeleton, Atlas(), PagePNG(), 16, 8), &loaded);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not compile
    // in a function that returns something.
    EXPECT_TRUE(loaded) << debug_.Text();
    return s;
  }
};

TEST(SkeletonText, ScramblingRoundTripsAndHidesTheText) {
  std::string text = R"({"bones": []})";
  std::vector<uint8_t> bytes(text.begin(), text.end());
  skeletontext::Scramble(bytes.data(), bytes.size());
  // Without this check a pair of functions that did nothing would pass the round trip.
  EXPECT_NE(std::string(bytes.begin(), bytes.end()), text);
  skeletontext::Unscramble(bytes.data(), bytes.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
}

// The folder ends at the last slash or backslash and keeps it. The extension is looked for after
// that point, so the dot in b.c belongs to the folder and not to the name.
TEST(SkeletonPath, SplitsFolderAndBaseName) {
  struct Case {
    const char* path;
    const char* folder;
    const char* base;
  } cases[] = {{"a/b.c/name.json", "a/b.c/", "name"},
               {"dir\\hero.JSON", "dir\\", "hero"},
               {"hero.json", "", "hero"},
               {"dir/noext", "dir/", "noext"}};
  for (const Case& c : cases) {
    std::string folder, base;
    Skeleton_SplitPath(c.path, &folder, &base);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(base, c.base) << c.path;
  }
  EXPECT_TRUE(Sprite_IsSkeletonFileName("x.JSON"));
  // The extension has to match to its end, whatever its case; a name that only starts with it is
  // not a skeleton file.
  EXPECT_FALSE(Sprite_IsSkeletonFileName("x.jsonp"));
}

TEST_F(Skeletons, PayloadReadsBackWhatTheToolWrote) {
  auto s = Hero();
  ASSERT_NE(s->skeleton, nullptr);
  const skeleton::SkeletonData& d = s->skeleton->data;
  EXPECT_EQ(s->kind, SPRITE_KIND_SKELETON_DATA);
  EXPECT_EQ(s->numFrames, kSkeletonFrameCount);
  ASSERT_EQ(d.bones.size(), 2u);
  EXPECT_EQ(d.bones[1].parent, 0);
  EXPECT_FLOAT_EQ(d.bones[1].length, 10);
  ASSERT_EQ(d.slots.size(), 4u);
  EXPECT_EQ(d.slots[3].attachment, "hitbox");
  ASSERT_EQ(d.skins.size(), 2u);
  EXPECT_EQ(d.defaultSkin, 0);
  ASSERT_EQ(d.animations.size(), 2u);
  EXPECT_EQ(d.animations[0].name, "move");
  EXPECT_FLOAT_EQ(d.animations[1].duration, 1.0f);
  ASSERT_EQ(s->skeleton->atlas.pages.size(), 1u);
  EXPECT_GE(s->skeleton->atlas.pages[0].textureId, 0);
  EXPECT_EQ(s->skeleton->atlas.regions.size(), 2u);
  // The second region starts at x = 8 on a page 16 wide, and 8 / 16 = 0.5: regions hold fractions
  // of the page, not pixels.
  EXPECT_FLOAT_EQ(s->skeleton->atlas.regions[1].u, 0.5f);
}

TEST_F(Skeletons, DamagedPayloadsAreRefused) {
  const std::vector<uint8_t> good = iospack::SkeletonPayload(kSkeleton, Atlas(), PagePNG(), 16, 8);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Works on a fresh copy, so each case has a single damaged word. The first three words of the
  // payload are the lengths of the JSON, the atlas and the image.
  auto patched = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    bytes::Store<uint32_t>(b.data() + at, v);
    return b;
  };
  cases.push_back({"JSON length", patched(0, 0xFFFFFF00u)});
  cases.push_back({"atlas length", patched(4, 0x7FFFFFFFu)});
  cases.push_back({"image length", patched(8, 0xFFFFFFFFu)});
  // Keeps just the three length words, so the input ends before the header does.
  cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 12)});
  cases.push_back({"JSON cut short", patched(0, 40)});  // the rest of the text lies in the atlas block
  cases.push_back({"JSON not JSON", iospack::SkeletonPayload("{\"bones\": [", Atlas(), PagePNG(), 16, 8)});
  cases.push_back({"no bones", iospack::SkeletonPayload("{}", Atlas(), PagePNG(), 16, 8)});
  cases.push_back({"unknown parent", iospack::SkeletonPayload(R"({"bones": [{"name": "a", "parent": "b"}]})", Atlas(),
                                                              PagePNG(), 16, 8)});
  // One uv pair makes one vertex, so index 0 is the highest a triangle may use and 7 points past
  // the end.
  cases.push_back({"mesh triangle outside", iospack::SkeletonPayload(
                                                R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
                           "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0], "vertices": [0, 0],
                                                              "triangles": [0, 0, 7]}}}}})",
                                                Atlas(), PagePNG(), 16, 8)});
  // The vertex list reads: one bone, bone number 9, place (0, 0), weight 1. The skeleton has bone
  // 0 alone, so the number must be checked before it is used as an index.
  cases.push_back({"skinned bone outside", iospack::SkeletonPayload(
                                               R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
                           "skins": {"default": {"s": {"m": {"type": "skinnedmesh", "uvs": [0, 0],
                                                              "vertices": [1, 9, 0, 0, 1], "triangles": []}}}}})",
                                               Atlas(), PagePNG(), 16, 8)});
  cases.push_back({"no atlas page", iospack::SkeletonPayload(kSkeleton, "", PagePNG(), 16, 8)});
  for (const Case& c : cases) {
    const std::string before = debug_.Text();
    // Starts as true so that a load that did not report failure would be noticed.
    bool loaded = true;
    auto s = FromPayload(c.bytes, &loaded);
    EXPECT_FALSE(loaded) << c.name;
    EXPECT_EQ(s->skeleton, nullptr) << c.name;
    EXPECT_NE(debug_.Text().substr(before.size()).find("Skeleton sprite spr_hero refused"), std::string::npos)
        << c.name;
  }
}

TEST_F(Skeletons, FramesTurnIntoAnimationTime) {
  auto s = Hero();
  // The state is built on pointers to the sprite's data and atlas, so the sprite has to outlive
  // it. Being declared after s, it is destroyed first.
  skeleton::Instance state(&s->skeleton->data, &s->skeleton->atlas);
  // The state starts out playing "move", which lasts one second, so its frame count equals the
  // frame rate.
  EXPECT_EQ(state.FrameCount(30), 30);
  EXPECT_EQ(state.FrameCount(60), 60);
  // Pose takes the frame, the frame rate, the position, the two scales and the angle. In "move"
  // the arm travels 30 units in one second, so at rate 30 its x equals the frame number.
  auto armX = [&](int32_t frame) {
    state.Pose(frame, 30, 0, 0, 1, 1, 0);
    return state.bones[1].worldX;
  };
  // The order of these calls matters. Pose moves the time on by the difference from the frame
  // posed before, so each expected value depends on the line above it.
  EXPECT_NEAR(armX(0), 0, 1e-4);
  EXPECT_NEAR(armX(1), 1, 1e-4);
  EXPECT_NEAR(armX(2), 2, 1e-4);
  EXPECT_NEAR(armX(29), 29, 1e-3);
  EXPECT_NEAR(armX(0), 0, 1e-3);     // wraps forward by one frame
  EXPECT_NEAR(armX(45), 15, 1e-3);   // only the difference modulo F counts
  EXPECT_NEAR(armX(-15), 15, 1e-3);  // unchanged frame: no time

  // An animation shorter than half a frame at this rate has no frames, and posing it passes no time.
  skeleton::SkeletonData tiny;
  std::string error;
  const std::string blinking =
      R"({"bones": [{"name": "r"}], "animations": {"blink": {"bones": {"r": {"rotate": [{"time": 0.01, "angle": 5}]}}}}})";
  ASSERT_TRUE(skeleton::ReadSkeleton(blinking.c_str(), blinking.size(), s->skeleton->atlas, &tiny, &error)) << error;
  skeleton::Instance blink(&tiny, nullptr);
  // 0.01 s at 30 frames a second is 0.3 of a frame, which rounds to none.
  EXPECT_EQ(blink.FrameCount(30), 0);
  EXPECT_EQ(blink.FrameCount(60), 1);  // 0.6 frames round to one
  // With a frame count of 0 there is nothing to wrap the frame by, so this case needs its own
  // path. The single key lies at 0.01 s; a rotation of 0 shows that the time has not reached it.
  blink.Pose(7, 30, 0, 0, 1, 1, 0);
  EXPECT_EQ(blink.bones[0].rotation, 0.0f);
}

TEST(SkeletonFrameRate, ASecondGenerationGameCountsAtItsGameClock) {
  // The generation and the clock are global. Both are saved here and restored at the end, so that
  // the tests after this one see the values they had.
  const bool second = SecondGeneration;
  const double fps = GameClock.fps;
  Flags_SetSecondGeneration(true);
  // A rate with a fraction above one half tells cutting off from rounding: 45.7 must give 45, not
  // 46.
  GameClock.SetFps(45.7);
  EXPECT_EQ(Sprite_SkeletonFrameRate(), 45.0f);  // the clock's rate in whole frames
  Flags_SetSecondGeneration(second);
  GameClock.SetFps(fps);
}

TEST_F(Skeletons, TracksMixesSkinsAndAttachments) {
  auto s = Hero();
  skeleton::Instance state(&s->skeleton->data, &s->skeleton->atlas);
  // Tracks 0 to 63; a track number far beyond is refused and grows nothing.
  EXPECT_TRUE(state.SetAnimation(63, "spin", true));
  // The track list reaches up to the highest track in use, so setting track 63 makes 64 of them.
  EXPECT_EQ(state.TrackCount(), 64);
  EXPECT_FALSE(state.SetAnimation(64, "spin", true));
  EXPECT_FALSE(state.SetAnimation(1000000000, "spin", true));
  EXPECT_FALSE(state.SetAnimation(-1, "spin", true));
  EXPECT_EQ(state.TrackCount(), 64);
  EXPECT_FALSE(state.SetAnimation(0, "nothing", true));
  // The refused name leaves the track playing what it had, here the animation the state started
  // with.
  EXPECT_EQ(state.TrackAnimation(0)->name, "move");
  state.ClearTrack(63);
  // A cleared track still has its place in the list but no animation, and a track number past the
  // list gives null in the same way.
  EXPECT_EQ(state.TrackAnimation(63), nullptr);
  EXPECT_EQ(state.TrackAnimation(1000), nullptr);

  // A mix of 0.5 s from "move" to "spin": halfway through it, the rotation is half the new one's.
  state.SetMix("move", "spin", 0.5f);
  EXPECT_FLOAT_EQ(state.MixDuration(&s->skeleton->data.animations[0], &s->skeleton->data.animations[1]), 0.5f);
  state.SetAnimation(0, "spin", true);
  // "Spin" turns 90 degrees a second, so after 0.25 s it stands at 22.5. The mix is then 0.25 /
  // 0.5 = one half, which gives 11.25. Update passes the time, and Apply puts the result into the
  // bones.
  state.Update(0.25f);
  state.Apply();
  EXPECT_NEAR(state.bones[0].rotation, 0.5f * 22.5f, 1e-3);
  // The total is now 0.75 s, past the end of the mix, so the new animation counts in full: 0.75 ×
  // 90 = 67.5.
  state.Update(0.5f);
  state.Apply();
  EXPECT_NEAR(state.bones[0].rotation, 67.5f, 1e-3);

  // Skins: the region of the slot comes from the skin set, else from the default skin.
  state.SetSkin("alt");
  // The slots are set again after the skin change so that the attachment names of the setup pose
  // are looked up under the new skin.
  state.SetSlotsToSetupPose();
  EXPECT_EQ(state.slots[0].attachment->region->name, "blue");
  // An unknown skin is refused and the one set before stays in force.
  EXPECT_FALSE(state.SetSkin("none"));
  EXPECT_EQ(state.GetSkin()->name, "alt");
  state.SetSkin("default");
  state.SetSlotsToSetupPose();
  EXPECT_EQ(state.slots[0].attachment->region->name, "red");

  // Attachments by slot; an unknown slot or name changes nothing; null empties the slot.
  EXPECT_TRUE(state.SetAttachment("skin", "weights"));
  EXPECT_EQ(state.slots[2].attachment->kind, skeleton::AttachmentKind::SkinnedMesh);
  EXPECT_FALSE(state.SetAttachment("nothing", "weights"));
  EXPECT_FALSE(state.SetAttachment("body", "nothing"));
  EXPECT_TRUE(state.SetAttachment("body", nullptr));
  EXPECT_EQ(state.slots[0].attachment, nullptr);
}

// States of one sprite posed in turn at different frames and under different skins each get their
// own animation values and the attachments their keys name under their own skin, also after a skin
// changes midway.
TEST_F(Skeletons, StatesOfOneSpritePoseApartUnderTheirOwnSkins) {
  // The widths tell where an attachment came from: 8 is "box", 4 is "flag" of the default skin and
  // 2 is "flag" of "alt". Since "alt" has no "box", a state under it falls back to the default
  // skin for the first half second.
  const std::string json = R"({
    "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
    "slots": [{"name": "body", "bone": "root", "attachment": "box"}],
    "skins": {"default": {"body": {"box": {"name": "red", "width": 8, "height": 8},
                                   "flag": {"name": "red", "width": 4, "height": 4}}},
              "alt": {"body": {"flag": {"name": "blue", "width": 2, "height": 2}}}},
    "animations": {"wave": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 30, "y": 0}]}},
                            "slots": {"body": {"attachment": [{"time": 0, "name": "box"}, {"time": 0.5, "name": "flag"}]}}}}
  })";
  auto s = Hero();
  skeleton::SkeletonData data;
  std::string error;
  ASSERT_TRUE(skeleton::ReadSkeleton(json.c_str(), json.size(), s->skeleton->atlas, &data, &error)) << error;
  // Both states share one set of data. Anything a state cached there for its own time or skin
  // would show up as a wrong value in the other one.
  skeleton::Instance a(&data, &s->skeleton->atlas), b(&data, &s->skeleton->atlas);
  ASSERT_TRUE(b.SetSkin("alt"));
  auto width = [](const skeleton::Instance& st) {
    // −1 stands for an empty slot, so a lost attachment fails the comparison instead of reading
    // through null.
    return st.slots[0].attachment ? st.slots[0].attachment->width : -1.0f;
  };
  for (int32_t frame = 0; frame < 60; ++frame) {
    const int32_t fa = frame % 30, fb = (frame * 7) % 30;
    // Frame 50 is frame 20 of its second round, where "flag" is showing. The width therefore has
    // to change from 4 to 2 at once, while the same key stays in force.
    if (frame == 50) a.SetSkin("alt");
    a.Pose(frame, 30, 0, 0, 1, 1, 0);
    // Goes seven frames on at each turn and so wraps at other moments than the first state: at
    // frame 5 it is asked for 35, which is frame 5 of the next round.
    b.Pose(frame * 7, 30, 0, 0, 1, 1, 0);
    SCOPED_TRACE(frame);
    // Summed frame by frame, the time may fall a little short of a key or of the wrap: those
    // frames are not compared.
    if (fa % 15 != 0) {
      // The arm covers 30 units in one second at 30 frames a second, one unit per frame, so its x
      // is the frame within the round.
      EXPECT_NEAR(a.bones[1].worldX, float(fa), 1e-3);
      // Before half a second "box" (only the default skin has one), then "flag" of the state's skin.
      EXPECT_EQ(width(a), fa < 15 ? 8.0f : frame >= 50 ? 2.0f : 4.0f);
    }
    if (fb % 15 != 0) {
      EXPECT_NEAR(b.bones[1].worldX, float(fb), 1e-3);
      EXPECT_EQ(width(b), fb < 15 ? 8.0f : 2.0f);
    }
  }
}

TEST_F(Skeletons, WorldTransformsAndSkinnedVertices) {
  auto s = Hero();
  skeleton::Instance state(&s->skeleton->data, &s->skeleton->atlas);
  state.SetAnimation(0, "spin", true);
  // The scale of 2 makes the ten units along the arm 20. Skeleton y points up and screen y down,
  // so the point lands at 50 − 20 = 30 while x stays at 100.
  state.Pose(0, 30, 100, 50, 2, 2, 90);  // root turned a quarter counter-clockwise, twice the size
  float x = 0, y = 0;
  state.ToScreen(state.bones[1], 10, 0, &x, &y);  // ten along the arm: straight up on the screen
  EXPECT_NEAR(x, 100, 1e-3);
  EXPECT_NEAR(y, 30, 1e-3);
  state.Pose(0, 30, 100, 50, -1, 1, 0);  // flipped: the arm points left
  state.ToScreen(state.bones[1], 10, 0, &x, &y);
  EXPECT_NEAR(x, 90, 1e-3);
  // A negative x scale is carried as a flip of the state.
  EXPECT_TRUE(state.flipX);

  state.Pose(0, 30, 0, 0, 1, 1, 0);
  ASSERT_TRUE(state.SetAttachment("skin", "weights"));
  // Three vertices as x, y pairs, so the third one starts at v[4].
  float v[6];
  state.AttachmentVertices(2, *state.slots[2].attachment, v);
  EXPECT_NEAR(v[0], 0, 1e-4);  // on the root at (0, −10): 10 below on the screen
  EXPECT_NEAR(v[1], 10, 1e-4);
  EXPECT_NEAR(v[4], 0, 1e-4);  // half on each bone at (0, −14)
  EXPECT_NEAR(v[5], 14, 1e-4);
}

TEST_F(Skeletons, IkTurnsBonesTowardsTheirTarget) {
  skeleton::SkeletonData d;
  std::string error;
  const std::string json = R"({"bones": [{"name": "root"}, {"name": "upper", "parent": "root", "length": 10},
      {"name": "lower", "parent": "upper", "x": 10, "length": 10}, {"name": "goal", "parent": "root", "x": 0, "y": 10}],
      "ik": [{"name": "aim", "bones": ["upper"], "target": "goal"}]})";
  ASSERT_TRUE(skeleton::ReadSkeleton(json.c_str(), json.size(), skeleton::Atlas{}, &d, &error)) << error;
  skeleton::Instance state(&d, nullptr);
  state.Pose(0, 30, 0, 0, 1, 1, 0);
  // The lower bone sits 10 along the upper one. With the upper bone turned towards the goal at (0,
  // 10), that joint falls on the goal itself. World y points up here, unlike the y that ToScreen
  // returns.
  EXPECT_NEAR(state.bones[2].worldX, 0, 1e-3);  // the upper bone points up at the goal
  EXPECT_NEAR(state.bones[2].worldY, 10, 1e-3);

  skeleton::SkeletonData two;
  // The goal is 10 × √2 away and both bones are 10 long, so they must meet at a right angle to
  // reach it. Stretched out straight, the tip would lie at 20.
  const std::string bend = R"({"bones": [{"name": "root"}, {"name": "upper", "parent": "root", "length": 10},
      {"name": "lower", "parent": "upper", "x": 10, "length": 10}, {"name": "goal", "parent": "root", "x": 14.1421356}],
      "ik": [{"name": "reach", "bones": ["upper", "lower"], "target": "goal"}]})";
  ASSERT_TRUE(skeleton::ReadSkeleton(bend.c_str(), bend.size(), skeleton::Atlas{}, &two, &error)) << error;
  skeleton::Instance arm(&two, nullptr);
  arm.Pose(0, 30, 0, 0, 1, 1, 0);
  float tipX = 0, tipY = 0;
  // bones[2] gives the start of the lower bone, so its tip is ten units along its own x axis.
  arm.ToScreen(arm.bones[2], 10, 0, &tipX, &tipY);
  EXPECT_NEAR(tipX, 14.1421356f, 1e-2);  // the tip of the lower bone reaches the goal
  EXPECT_NEAR(tipY, 0, 1e-2);
}

TEST_F(Skeletons, BoundsAndTheCollisionTests) {
  auto s = Hero();
  skeleton::Instance state(&s->skeleton->data, &s->skeleton->atlas);
  state.Pose(0, 30, 20, 20, 1, 1, 0);
  ASSERT_TRUE(state.HasBounds());
  // The hitbox reaches 4 units to each side of the root, which was posed at (20, 20): 20 − 4 = 16
  // and 20 + 4 = 24.
  EXPECT_FLOAT_EQ(state.minX, 16);
  EXPECT_FLOAT_EQ(state.maxY, 24);
  struct Case {
    const char* what;
    bool hit;
    std::function<bool()> test;
  } cases[] = {
      {"point inside", true, [&] { return state.ContainsPoint(21, 19); }},
      {"point outside", false, [&] { return state.ContainsPoint(30, 19); }},
      {"segment across an edge", true, [&] { return state.IntersectsSegment(10, 20, 30, 20); }},
      {"segment wholly inside", false, [&] { return state.IntersectsSegment(19, 20, 21, 20); }},
      {"segment apart", false, [&] { return state.IntersectsSegment(0, 0, 5, 30); }},
      {"turned: a corner comes out", true,
       [&] {
         // At 45 degrees a corner of the box lies 4 × √2, about 5.7, below the centre. So y = 25
         // is inside now, while the upright box ended at 24. This case poses the state anew and
         // has to stay last, since the cases before it count on the upright box.
         state.Pose(0, 30, 20, 20, 1, 1, 45);
         return state.ContainsPoint(20, 25);
       }},
  };
  // The tests run here, one after another in list order, and not where the list is written. A
  // segment counts as a hit when it crosses an edge, so one lying wholly inside is a miss that
  // ContainsPoint has to cover.
  for (const Case& c : cases) EXPECT_EQ(c.test(), c.hit) << c.what;
  // Without a bounding box there are no bounds and nothing is hit.
  state.SetAttachment("hit", nullptr);
  // Bounds belong to a pose, so the state is posed again after the box was taken off.
  state.Pose(1, 30, 20, 20, 1, 1, 0);
  EXPECT_FALSE(state.HasBounds());
  EXPECT_FALSE(state.ContainsPoint(20, 20));
}

TEST_F(Skeletons, DrawsRegionsAndMeshesAtTheirPlaces) {
  auto s = Hero();
  s->Draw(0, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(20, 20), drawtest::kRed);   // the region on the root
  EXPECT_EQ(Pixel(34, 20), drawtest::kBlue);  // the mesh on the arm, 10 to 18 to the right
  // The mesh begins at x = 30, and this column lies in the gap between it and the region, so it
  // must have stayed black.
  EXPECT_EQ(Pixel(27, 20), spritetest::kBlack);
  s->Draw(15, 20, 40, 1, 1, 0, 0xFFFFFF, 1);  // half a second on: the arm moved 15 to the right
  // The mesh covers 45 to 53 at this frame. Its old middle at 34 must be empty, which shows that
  // the frame number reaches the pose. The row at y = 40 keeps this drawing apart from the one
  // above.
  EXPECT_EQ(Pixel(49, 40), drawtest::kBlue);
  EXPECT_EQ(Pixel(34, 40), spritetest::kBlack);
  s->DrawSimple(0, 50, 8);
  EXPECT_EQ(Pixel(50, 8), drawtest::kRed);
}

TEST_F(Skeletons, RegionsPackedTurnedDrawUpright) {
  // An 8 × 4 image of four quarters (red, blue above; green, white below) packed turned a quarter
  // counter-clockwise on a 4 × 8 page: its top edge runs up the page's left side.
  std::vector<uint8_t> rgba;
  for (int py = 0; py < 8; ++py)
    for (int px = 0; px < 4; ++px) {
      // Page columns 0 and 1 are the upper half of the upright image, and page rows 4 to 7 are its
      // left half. The page's lower left pixel (0, 7) is thus the upright image's upper left one,
      // which is red.
      const bool top = px < 2, left = py >= 4;
      const uint32_t c =
          top ? (left ? spritetest::kRed : spritetest::kBlue) : (left ? spritetest::kGreen : spritetest::kWhite);
      const std::vector<uint8_t> p = spritetest::RGBA(c);
      rgba.insert(rgba.end(), p.begin(), p.end());
    }
  // The atlas gives the region's upright size of 8 × 4, although it takes up 4 × 8 on the page.
  // The reader has to swap the two when it works out the part of the page to use.
  const std::string atlas =
      "\nturned.png\nsize: 4,8\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
      "quarters\n  rotate: true\n  xy: 0, 0\n  size: 8, 4\n  orig: 8, 4\n  offset: 0, 0\n  index: -1\n";
  // The same region is used twice, as a plain region and as a mesh. The mesh gives its uvs within
  // the upright region, so they have to be turned as well when they are carried over to the page.
  const char* json = R"({
    "bones": [{"name": "root"}],
    "slots": [{"name": "r", "bone": "root", "attachment": "q"}, {"name": "m", "bone": "root", "attachment": "mq"}],
    "skins": {"default": {
      "r": {"q": {"name": "quarters", "width": 8, "height": 4}},
      "m": {"mq": {"type": "mesh", "name": "quarters", "uvs": [0, 0, 1, 0, 1, 1, 0, 1],
                   "vertices": [12, 2, 20, 2, 20, -2, 12, -2], "triangles": [0, 1, 2, 2, 3, 0]}}
    }}
  })";
  bool loaded = false;
  auto sprite = FromPayload(iospack::SkeletonPayload(json, atlas, pngmaker::RGBA(4, 8, rgba), 4, 8), &loaded);
  ASSERT_TRUE(loaded) << debug_.Text();
  sprite->Draw(0, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
  const std::vector<uint8_t> white = spritetest::RGBA(spritetest::kWhite);
  for (int left : {16, 32}) {  // the region over 16 .. 24, the mesh over 32 .. 40; rows 18 .. 22
    // The four samples take one pixel from each quarter, 4 wide and 2 high. A turn the wrong way
    // or a mirrored image would swap at least two of them.
    EXPECT_EQ(Pixel(left + 1, 18), drawtest::kRed) << left;
    EXPECT_EQ(Pixel(left + 6, 18), drawtest::kBlue) << left;
    EXPECT_EQ(Pixel(left + 1, 21), drawtest::kGreen) << left;
    EXPECT_EQ(Pixel(left + 6, 21), white) << left;
  }
}

// Regions drawn in turn from two pages: each page's draw holds its own regions and nothing else.
TEST_F(Skeletons, RegionsOnTwoPagesDrawInTurn) {
  skeleton::Atlas atlas;
  const std::vector<uint8_t> white(4 * 4 * 4, 0xFF);
  for (const char* page : {"one", "two"})
    atlas.pages.push_back({page, 4, 4, GR_Texture_Create_From_Pixels(4, 4, white.data(), uint32_t(white.size()))});
  // The number after the name picks the page: "p" lies on the first and "q" on the second.
  atlas.regions.push_back({"p", 0, 0, 0, 1, 1, false});
  atlas.regions.push_back({"q", 1, 0, 0, 1, 1, false});
  // The slots draw p, q, p, p. The first p cannot join the later ones because q comes between them
  // and slots are drawn in order, while the last two stand next to each other and share a draw.
  const std::string json = R"({"bones": [{"name": "root"}],
    "slots": [{"name": "a", "bone": "root", "attachment": "p"}, {"name": "b", "bone": "root", "attachment": "q"},
              {"name": "c", "bone": "root", "attachment": "p"}, {"name": "d", "bone": "root", "attachment": "p"}],
    "skins": {"default": {"a": {"p": {"width": 2, "height": 2}}, "b": {"q": {"width": 2, "height": 2}},
                          "c": {"p": {"x": 4, "width": 2, "height": 2}}, "d": {"p": {"x": 8, "width": 2, "height": 2}}}}})";
  skeleton::SkeletonData data;
  std::string error;
  ASSERT_TRUE(skeleton::ReadSkeleton(json.c_str(), json.size(), atlas, &data, &error)) << error;
  skeleton::Instance state(&data, &atlas);
  state.Pose(0, 30, 10, 10, 1, 1, 0);
  SinkScope sink;
  Skeleton_Draw(state, 0xFFFFFF, 1);
  // Vertices are gathered until the texture changes or a flush comes. Without this call the last
  // draw would still be waiting and would be missing from the record.
  GR_Batch_Flush();
  const std::vector<drawtest::Draw>& draws = drawtest::Draws();
  ASSERT_EQ(draws.size(), 3u);
  const int32_t pages[3] = {atlas.pages[0].textureId, atlas.pages[1].textureId, atlas.pages[0].textureId};
  // A region is two triangles, 6 vertices, so the third draw holds two regions with 12.
  const int counts[3] = {6, 6, 12};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(draws[i].count, counts[i]) << i;
    EXPECT_EQ(draws[i].texture, GR_Texture_Get_Record(pages[i])) << i;
  }
  // Vertex 6 is the first one of the second region in this draw. Its attachment lies at x = 8 and
  // the one before it at x = 4, which leaves 4 between them.
  EXPECT_FLOAT_EQ(draws[2].Vertex<Vertex24>(6).x, draws[2].Vertex<Vertex24>(0).x + 4);  // the last region 4 on
}

TEST_F(Skeletons, VertexColourClampsAlpha) {
  const float white[4] = {1, 1, 1, 1}, red[4] = {1, 0, 0, 1};
  // The two float colours are multiplied with the blend colour and the alpha. The result has alpha
  // in the top byte and red in the lowest, so opaque red is 0xFF0000FF.
  EXPECT_EQ(Skeleton_VertexColour(white, red, 0xFFFFFF, 1.0f), 0xFF0000FFu);
  // 1.5 × 255 is about 382; its low byte alone would be 126, a half clear colour in place of an
  // opaque one.
  EXPECT_EQ(Skeleton_VertexColour(white, white, 0x00FF00, 1.5f), 0xFF00FF00u);  // not wrapped past 255
  EXPECT_EQ(Skeleton_VertexColour(white, white, 0xFFFFFF, -0.5f) >> 24, 0u);
  // Comparisons with NaN are false and turning one into an integer is undefined in C++, so the
  // clamp must be written in a way that sends NaN to 0.
  EXPECT_EQ(Skeleton_VertexColour(white, white, 0xFFFFFF, std::nanf("")) >> 24, 0u);
  {
    auto s = Hero();
    SinkScope sink;
    // The same limit checked through the whole drawing path, where the alpha comes in as an
    // argument of Draw.
    s->Draw(0, 20, 20, 1, 1, 0, 0xFFFFFF, 2.0f);
    GR_Batch_Flush();
    ASSERT_FALSE(drawtest::Draws().empty());
    EXPECT_EQ(drawtest::Draws()[0].Vertex<Vertex24>(0).colour >> 24, 255u);
  }
}

// A fixed run of a skeleton with every kind of timeline, a mix, a second track, IK and every drawn
// attachment kind, posed at changing places, scales, flips and angles: the vertices drawn and the
// bounds, bit for bit. Work on the speed of posing and drawing must keep this digest.
TEST_F(Skeletons, AFixedAnimationDrawsTheSameVerticesBitForBit) {
  const char* json = R"({
    "bones": [{"name": "root"}, {"name": "upper", "parent": "root", "x": 2, "rotation": 15, "length": 10},
      {"name": "lower", "parent": "upper", "x": 10, "length": 8, "scaleX": 1.2},
      {"name": "tip", "parent": "lower", "x": 8}, {"name": "goal", "parent": "root", "x": 12, "y": 6}],
    "slots": [
      {"name": "body", "bone": "root", "attachment": "box", "color": "ff8080ff"},
      {"name": "arm", "bone": "upper", "attachment": "quad"},
      {"name": "skin", "bone": "lower", "attachment": "weights"},
      {"name": "hit", "bone": "root", "attachment": "hitbox"}
    ],
    "ik": [{"name": "reach", "bones": ["upper", "lower"], "target": "goal", "mix": 0.5}],
    "skins": {"default": {
      "body": {"box": {"name": "red", "x": 1, "y": -1, "rotation": 10, "width": 8, "height": 6}},
      "arm": {"quad": {"type": "mesh", "name": "blue", "uvs": [0, 0, 1, 0, 1, 1, 0, 1, 0.5, 0.5],
                       "vertices": [0, 3, 10, 3, 10, -3, 0, -3, 5, 0], "triangles": [0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4]}},
      "skin": {"weights": {"type": "skinnedmesh", "name": "blue", "uvs": [0, 0, 1, 0, 1, 1],
               "vertices": [1, 1, 0, 2, 1, 2, 2, 0, 2, 0.25, 3, 1, 0.75, 2, 1, 4, -2, 0.5, 3, 0, -1, 0.5],
               "triangles": [0, 1, 2]}},
      "hit": {"hitbox": {"type": "boundingbox", "vertices": [-5, -5, 6, -4, 5, 7, -4, 6]}}
    }},
    "animations": {
      "walk": {
        "bones": {
          "upper": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.3, "angle": 40, "curve": "stepped"},
                               {"time": 0.6, "angle": -170}, {"time": 0.9, "angle": 170}, {"time": 1.2, "angle": 5}]},
          "lower": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 3, "y": -2}, {"time": 1.2, "x": 0, "y": 1}]},
          "root": {"scale": [{"time": 0.1, "x": 1, "y": 1}, {"time": 0.7, "x": 1.5, "y": 0.8}, {"time": 1.1, "x": 1, "y": 1}]}
        },
        "slots": {
          "body": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.6, "color": "20c0ff80"}, {"time": 1.2, "color": "ffffffff"}]},
          "arm": {"attachment": [{"time": 0.4, "name": null}, {"time": 0.5, "name": "quad"}]}
        }
      },
      "turn": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.8, "angle": 180}]},
                         "tip": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.8, "x": 2, "y": 0.5}]}}}
    }
  })";
  bool loaded = false;
  auto sprite = FromPayload(iospack::SkeletonPayload(json, Atlas(), PagePNG(), 16, 8), &loaded);
  ASSERT_TRUE(loaded) << debug_.Text();
  skeleton::Instance state(&sprite->skeleton->data, &sprite->skeleton->atlas);
  ASSERT_TRUE(state.SetAnimation(0, "walk", true));
  // Has to come before the change at frame 60. The mix of 0.4 s then takes about 12 frames at rate
  // 30, so both animations are blended for that stretch.
  state.SetMix("walk", "turn", 0.4f);
  uint64_t digest = 1469598103934665603ull;  // FNV-1a over everything compared
  // The digest depends on the order of the bytes. In the loop the bounds and polygons go in frame
  // by frame, and the recorded draws follow after it; changing that order changes the result even
  // if the values are equal.
  auto add = [&](const void* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) digest = (digest ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211ull;
  };
  int64_t vertices = 0;
  {
    SinkScope sink;
    for (int32_t frame = 0; frame < 120; ++frame) {
      if (frame == 60) state.SetAnimation(0, "turn", true);
      // From here "walk" runs on a second track over "turn", so the last 30 frames cover two
      // tracks applied together.
      if (frame == 90) state.SetAnimation(1, "walk", true);
      // The x flip changes every 10 frames and the y flip every 15, so the first 30 frames already
      // hold the four combinations: none, x, both, y.
      const float xscale = frame % 20 < 10 ? 1.0f : -1.5f, yscale = frame % 30 < 15 ? 1.0f : -0.75f;
      state.Pose(frame, 30, 30.0f + float(frame % 7), 20.0f + float(frame % 5), xscale, yscale, float(frame) * 3.0f);
      Skeleton_Draw(state, 0xC0FFE0, 0.8f);
      // Flushing once per frame ends the batch there, so vertices of two frames do not run
      // together in one draw.
      GR_Batch_Flush();
      const float bounds[4] = {state.minX, state.minY, state.maxX, state.maxY};
      add(bounds, sizeof bounds);
      for (const std::vector<float>& p : state.Polygons()) add(p.data(), p.size() * sizeof(float));
    }
    GR_Batch_Flush();
    for (const drawtest::Draw& d : drawtest::Draws()) {
      // Kind and count go in beside the raw vertex bytes, so the same vertices split into draws in
      // another way also change the digest.
      add(&d.kind, sizeof d.kind);
      add(&d.count, sizeof d.count);
      add(d.bytes.data(), d.bytes.size());
      // The null key of "walk" empties the mesh slot from 0.4 to 0.5 s, which is frames 12 to 14
      // of a 36 frame round. That falls on frames 12 to 14 and 48 to 50, and after the restart at
      // 90 on 102 to 104, nine in all. The expected total is 2520 − 108 = 2412.
      vertices += d.count;
    }
  }
  // 120 frames of the region (6), the mesh (12; emptied by its key on nine of them) and the skinned
  // mesh (3).
  EXPECT_EQ(vertices, 120 * (6 + 12 + 3) - 9 * 12);
  // The bytes of the floats are compared, not rounded values. Even reordering a sum in the posing
  // code can change a last bit and so the digest; the message prints the new value in hex.
  EXPECT_EQ(digest, 0x5f227137ea717321ull) << std::hex << digest << std::dec << " over " << vertices << " vertices";
}

// ---- Files ----

class SkeletonFiles : public WithFileSprites<Skeletons> {
 protected:
  void Save(const std::string& name, const std::string& text) {
    // A failed ASSERT here leaves this helper but not the test that called it, so the test goes on
    // and fails again at its load.
    ASSERT_TRUE(LoadSave_WriteFile(name.c_str(), text.data(), int64_t(text.size())));
  }
};

TEST_F(SkeletonFiles, JsonFileWithItsAtlasAndPage) {
  Save("art/hero.json", kSkeleton);
  // The atlas is found by the skeleton's own folder and base name, and the page name inside it is
  // taken relative to that same folder.
  Save("art/hero.atlas", Atlas("pages/hero.png"));
  const std::vector<uint8_t> png = PagePNG();
  Save("art/pages/hero.png", std::string(png.begin(), png.end()));
  // The extension is asked for in capitals although the file was saved in small letters, so both
  // the check of the name and the search for the file have to cope with the difference.
  const int32_t index = Sprite_Add("art/hero.JSON", 1, false, false, false, false, 0, 0);
  ASSERT_GE(index, 0) << debug_.Text();
  CSprite* s = Sprite_Data(index);
  ASSERT_NE(s->skeleton, nullptr);
  EXPECT_EQ(s->kind, SPRITE_KIND_SKELETON_DATA);
  EXPECT_GE(s->skeleton->atlas.pages[0].textureId, 0);
  EXPECT_NE(debug_.Text().find("First region name: red, x: 0, y: 0\nFirst page name: pages/hero.png, size: 16, 8\n"),
            std::string::npos)
      << debug_.Text();
  EXPECT_NE(debug_.Text().find("Default skin name: default"), std::string::npos);
  s->Draw(0, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(20, 20), drawtest::kRed);

  // The first region's line gives its place on the page.
  std::string atlas = Atlas("pages/hero.png");
  const size_t blue = atlas.find("blue\n");
  // Puts the text together anew as the page header, then the blue block up to the end, then the
  // red block, so that blue becomes the first region with its place at x = 8.
  atlas = atlas.substr(0, atlas.find("red\n")) + atlas.substr(blue) +
          atlas.substr(atlas.find("red\n"), blue - atlas.find("red\n"));
  Save("art/swapped.json", kSkeleton);
  // The new base name needs an atlas of its own, while the page image saved above is used again.
  Save("art/swapped.atlas", atlas);
  ASSERT_GE(Sprite_Add("art/swapped.json", 1, false, false, false, false, 0, 0), 0) << debug_.Text();
  EXPECT_NE(debug_.Text().find("First region name: blue, x: 8, y: 0\n"), std::string::npos) << debug_.Text();
}

TEST_F(SkeletonFiles, PageNamesStayInTheSkeletonsFolder) {
  const std::vector<uint8_t> png = PagePNG();
  // A real image that would load if it were reached. A missing texture below therefore comes from
  // the page name being refused and not from the file being absent. The file lies one folder above
  // the skeleton.
  Save("secret.png", std::string(png.begin(), png.end()));
  Save("art/hero.json", kSkeleton);
  // The third name starts inside the folder and climbs out later, so looking at the beginning of
  // the name is not enough. The last one has a drive letter and a backslash in place of slashes.
  for (const char* page : {"../secret.png", "/etc/hostname", "sub/../../secret.png", "C:\\secret.png"}) {
    Save("art/hero.atlas", Atlas(page));
    const std::string before = debug_.Text();
    const int32_t index = Sprite_Add("art/hero.json", 1, false, false, false, false, 0, 0);
    // A refused page does not refuse the skeleton. The sprite is added, and its page keeps texture
    // −1.
    ASSERT_GE(index, 0) << page;
    EXPECT_EQ(Sprite_Data(index)->skeleton->atlas.pages[0].textureId, -1) << page;
    EXPECT_NE(debug_.Text().substr(before.size()).find("refused"), std::string::npos) << page;
  }
}

TEST_F(SkeletonFiles, ASkeletonThatDoesNotReadIsTriedAsAnImage) {
  Save("bad.json", "{\"bones\": [");
  Save("bad.atlas", Atlas());
  // After the skeleton reader gives up, the same file is tried as an image. It is no image either,
  // so the whole call ends in −1.
  EXPECT_EQ(Sprite_Add("bad.json", 1, false, false, false, false, 0, 0), -1);
  EXPECT_NE(debug_.Text().find("Error: "), std::string::npos);
  EXPECT_EQ(Sprite_Add("missing.json", 1, false, false, false, false, 0, 0), -1);
}

// ---- Records ----

class SkeletonRecords : public ResourceDrawTest {};

TEST_F(SkeletonRecords, GameWithAVectorAndASkeletonSpriteDrawsBoth) {
  spritetest::DebugConsoleCapture debug;
  iospack::Game game = testsupport::MinimalGame();
  iospack::Sprite hero = spritetest::WriterSprite("spr_hero", 16, 16, {});
  hero.extended = true;
  hero.kind = SPRITE_KIND_SKELETON_DATA;
  hero.payload = iospack::SkeletonPayload(kSkeleton, Atlas(), PagePNG(), 16, 8);
  // Copies the good sprite and changes its name and its text, so the cut off JSON is the one
  // reason for it to be refused.
  iospack::Sprite broken = hero;
  broken.name = "spr_broken";
  broken.payload = iospack::SkeletonPayload("{\"bones\": [", Atlas(), PagePNG(), 16, 8);
  iospack::Sprite art = spritetest::WriterSprite("spr_art", 8, 8, {});
  art.extended = true;
  art.kind = SPRITE_KIND_VECTOR;
  art.payload = iospack::WriteVectorBlock(vectortest::OneFrame(
      {vectortest::Shape(1, {vectortest::Solid(0xFF00FF00u)}, {vectortest::Square(0, 0, 8, 8)})}, 8, 8));
  game.sprites = {hero, broken, art};
  // The load succeeds although one payload does not read. A bad skeleton text costs that sprite
  // its skeleton but not the game its sprites.
  ASSERT_TRUE(Load(game));
  // The vector sprite comes after the broken one in the table, so drawing it also shows that the
  // refusal did not disturb the records that follow.
  Sprite_Data(2)->Draw(0, 40, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(44, 14)[1], 254);
  CSprite* s = Sprite_Data(0);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->skeleton, nullptr) << debug.Text();
  s->Draw(0, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(20, 20), drawtest::kRed);
  CSprite* b = Sprite_Data(1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->skeleton, nullptr);
  // The refused sprite keeps its slot and record but has no frames, so code that asks for its data
  // gets a record and not null.
  EXPECT_EQ(b->numFrames, 0);
  EXPECT_NE(debug.Text().find("Skeleton sprite spr_broken refused"), std::string::npos);
  // Nothing is checked afterwards: the call just has to return for a sprite of skeleton kind that
  // has no skeleton.
  b->Draw(0, 40, 40, 1, 1, 0, 0xFFFFFF, 1);
}

}  // namespace
