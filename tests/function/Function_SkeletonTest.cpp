// The skeleton builtins on an instance whose sprite is a skeleton sprite of a loaded game: tracks,
// mixes, durations, skins, attachments by name and by sprite index, and the lists; an instance
// without a skeleton sprite gets the "no state" results.
#include <gtest/gtest.h>

#include "../sprite/SkeletonArtSupport.h"
#include "../sprite/SpriteDrawSupport.h"
#include "../sprite/SpriteTestSupport.h"
#include "Iospack_Sprites.h"
#include "object/Object_Instance.h"
#include "sprite/Sprite_Skeleton.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

using namespace skeletontest;

namespace {

class SkeletonBuiltins : public ResourceDrawTest {
 protected:
  void SetUp() override {
    ResourceDrawTest::SetUp();
    if (HasFatalFailure()) return;
    Harness_RegisterBuiltins();
    iospack::Game game = testsupport::MinimalGame();
    iospack::Sprite hero = spritetest::WriterSprite("spr_hero", 16, 16, {});
    hero.extended = true;
    hero.kind = SPRITE_KIND_SKELETON_DATA;
    hero.payload = iospack::SkeletonPayload(kSkeleton, Atlas(), PagePNG(), 16, 8);
    game.sprites = {hero, spritetest::WriterSprite("spr_plain", 4, 4, {})};
    ASSERT_TRUE(Load(game));
    instance_ = new CInstance(0, 0, 100001, -1, false);
    instance_->SetSpriteIndex(0);
    plain_ = new CInstance(0, 0, 100002, -1, false);
    plain_->SetSpriteIndex(1);
  }
  void TearDown() override {
    delete instance_;
    delete plain_;
    ResourceDrawTest::TearDown();
  }
  BuiltinCall As(const char* name, std::initializer_list<BuiltinArg> args = {}) {
    return call(name, args, instance_, instance_);
  }
  CInstance* instance_ = nullptr;
  CInstance* plain_ = nullptr;
};

TEST_F(SkeletonBuiltins, AnimationsOnTracks) {
  ASSERT_NE(instance_->GetSkeletonInstance(), nullptr);
  EXPECT_EQ(instance_->GetImageNumber(), 30);  // one second at the default 30 frames a second
  EXPECT_EQ(As("skeleton_animation_get").Text(), "move");
  instance_->i_imageindex = 12;
  EXPECT_EQ(As("skeleton_animation_set", {"spin"}).Real(), 1);
  EXPECT_EQ(instance_->i_imageindex, 0);
  EXPECT_EQ(As("skeleton_animation_get").Text(), "spin");
  EXPECT_EQ(As("skeleton_animation_set", {"nothing"}).Real(), 1);  // unknown: nothing changes
  EXPECT_EQ(As("skeleton_animation_get").Text(), "spin");

  EXPECT_EQ(As("skeleton_animation_set_ext", {"move", 3}).Real(), 1);
  EXPECT_EQ(As("skeleton_animation_get_ext", {3}).Text(), "move");
  // A track far beyond the 64 is refused, grows nothing, and reads as "".
  EXPECT_EQ(As("skeleton_animation_set_ext", {"move", 1000000000}).Real(), 1);
  EXPECT_EQ(static_cast<SkeletonState*>(instance_->GetSkeletonInstance())->state.TrackCount(), 4);
  for (int track : {-1, 2, 64, 1000000000}) EXPECT_EQ(As("skeleton_animation_get_ext", {track}).Text(), "") << track;
  EXPECT_EQ(As("skeleton_animation_clear", {3}).Real(), 0);
  EXPECT_EQ(As("skeleton_animation_get_ext", {3}).Text(), "");

  EXPECT_EQ(As("skeleton_animation_mix", {"spin", "move", 0.25}).Real(), 1);
  EXPECT_DOUBLE_EQ(As("skeleton_animation_get_duration", {"spin"}).Real(), 1.0);
  spritetest::DebugConsoleCapture debug;
  EXPECT_EQ(As("skeleton_animation_get_duration", {"nothing"}).Real(), 0);
  EXPECT_NE(debug.Text().find("WARNING: Could not find animation \"nothing\""), std::string::npos);
}

TEST_F(SkeletonBuiltins, SkinsAndAttachments) {
  EXPECT_EQ(As("skeleton_skin_get").Text(), "default");
  EXPECT_EQ(As("skeleton_skin_set", {"alt"}).Real(), 1);
  EXPECT_EQ(As("skeleton_skin_get").Text(), "alt");
  EXPECT_EQ(As("skeleton_attachment_get", {"body"}).Text(), "blue");
  EXPECT_EQ(As("skeleton_skin_set", {0.0}).Real(), 1);  // not a name: the default skin
  EXPECT_EQ(As("skeleton_attachment_get", {"body"}).Text(), "red");

  EXPECT_EQ(As("skeleton_attachment_set", {"skin", "weights"}).Real(), 1);
  EXPECT_EQ(As("skeleton_attachment_get", {"skin"}).Text(), "blue");
  EXPECT_EQ(As("skeleton_attachment_set", {"body", 99}).Real(), 1);  // no sprite 99: the slot is emptied
  EXPECT_EQ(As("skeleton_attachment_get", {"body"}).Text(), "");
  EXPECT_EQ(As("skeleton_attachment_get", {"nothing"}).Text(), "");
  EXPECT_EQ(As("skeleton_collision_draw_set", {1}).Real(), 1);
}

TEST_F(SkeletonBuiltins, ListsOfASkeletonSprite) {
  const int32_t list = DsList_Create();
  EXPECT_TRUE(call("skeleton_animation_list", {0, list}).Quiet());
  EXPECT_TRUE(call("skeleton_skin_list", {0, list}).Quiet());
  CDS_List* l = DsList_Get(list);
  ASSERT_EQ(l->Size(), 4);
  const char* expected[] = {"move", "spin", "default", "alt"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(RValue_StringText(l->GetValue(i)), expected[i]);
  const BuiltinCall notSkeleton = call("skeleton_animation_list", {1, list});
  ASSERT_EQ(notSkeleton.reports.size(), 1u);
  EXPECT_NE(notSkeleton.reports[0].find("skeleton_animation_list: Sprite is not a Skeleton"), std::string::npos);
  const BuiltinCall noList = call("skeleton_skin_list", {0, 9999});
  ASSERT_EQ(noList.reports.size(), 1u);
  EXPECT_NE(noList.reports[0].find("Data structure with index does not exist."), std::string::npos);
  DsList_Destroy(list);
}

TEST_F(SkeletonBuiltins, InstanceWithoutASkeletonSprite) {
  struct Case {
    const char* name;
    std::initializer_list<BuiltinArg> args;
    double result;
  } cases[] = {{"skeleton_animation_set", {"move"}, 0},         {"skeleton_animation_set_ext", {"move", 0}, -1},
               {"skeleton_animation_mix", {"a", "b", 1}, -1},   {"skeleton_skin_set", {"alt"}, -1},
               {"skeleton_attachment_set", {"body", 0}, -1},    {"skeleton_collision_draw_set", {1}, -1},
               {"skeleton_animation_get_duration", {"move"}, 0}};
  for (const Case& c : cases) EXPECT_EQ(call(c.name, c.args, plain_, plain_).Real(), c.result) << c.name;
  EXPECT_EQ(call("skeleton_animation_get", {}, plain_, plain_).Text(), "");
  EXPECT_EQ(call("skeleton_skin_get", {}, plain_, plain_).Text(), "");
}

TEST_F(SkeletonBuiltins, AStateOutlivesItsSpritesData) {
  // The instance's state keeps the skeleton it was made from after the sprite lets it go.
  void* state = instance_->GetSkeletonInstance();
  ASSERT_NE(state, nullptr);
  Sprite_Data(0)->Clear();
  EXPECT_EQ(As("skeleton_animation_get").Text(), "move");
  EXPECT_EQ(As("skeleton_animation_get_duration", {"spin"}).Real(), 1.0);
}

}  // namespace
