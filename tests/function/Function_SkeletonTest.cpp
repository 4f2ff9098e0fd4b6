// The skeleton builtins on an instance whose sprite is a skeleton sprite of a loaded game: tracks,
// mixes, durations, skins, attachments by name, by sprite index and made from sprites, bone maps,
// the lists, and drawing at any pose, frame or time; an instance without a skeleton sprite gets the
// "no state" results. Instances of objects draw their own pose (with their Animation Update event)
// and collide in the room's tests through their bounding-box attachments.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "../sprite/SkeletonArtSupport.h"
#include "../sprite/SpriteDrawSupport.h"
#include "../sprite/SpriteTestSupport.h"
#include "Iospack_Image.h"
#include "Iospack_Sprites.h"
#include "code/Code_Function.h"
#include "function/Function_Graphics.h"
#include "graphics/Graphics_Primitive.h"
#include "object/ObjectTestFixture.h"
#include "object/Object_Instance.h"
#include "room/Room_Draw.h"
#include "sprite/Sprite_Skeleton.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

using namespace skeletontest;
using drawtest::Pixel;

namespace {

// The record of the small skeleton's sprite.
iospack::Sprite HeroSprite(bool precise) {
  iospack::Sprite hero = spritetest::WriterSprite("spr_hero", 16, 16, {});
  hero.extended = true;
  hero.precise = precise;
  hero.kind = SPRITE_KIND_SKELETON_DATA;
  hero.payload = iospack::SkeletonPayload(kSkeleton, Atlas(), PagePNG(), 16, 8);
  return hero;
}

// An 8 × 8 green page entry.
int32_t GreenEntry(iospack::Game& game) {
  return iospack::AddImagePage(game, spritetest::MakeImage(8, 8, [](int, int) { return spritetest::kGreen; }));
}

class SkeletonBuiltins : public ResourceDrawTest {
 protected:
  void SetUp() override {
    ResourceDrawTest::SetUp();
    if (HasFatalFailure()) return;
    Harness_RegisterBuiltins();
    iospack::Game game = testsupport::MinimalGame();
    const int32_t green = GreenEntry(game);
    game.sprites = {HeroSprite(false), spritetest::WriterSprite("spr_plain", 4, 4, {}),
                    spritetest::WriterSprite("spr_green", 8, 8, {green})};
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
  EXPECT_EQ(static_cast<CSkeletonInstance*>(instance_->GetSkeletonInstance())->state.TrackCount(), 4);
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
  // The skin and attachment queries are registered for two arguments, whatever they read.
  for (const char* name : {"skeleton_skin_set", "skeleton_skin_get", "skeleton_attachment_get"}) {
    int32_t id = -1;
    ASSERT_TRUE(Builtin_FindId(name, &id)) << name;
    EXPECT_EQ(Builtin_ArgCount(id), 2) << name;
  }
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

// The skeleton's parts drawn at (x, y) at frame 0: the red region on the root over x − 4 .. x + 4,
// the blue mesh on the arm over x + 10 .. x + 18 (the arm moves 30 to the right over the one-second
// "move"), and the bounding box over x − 4 .. x + 4.
BuiltinCall DrawSkeleton(CInstance* self, const char* animation, const char* skin, int frame, double x, double y,
                         int colour = 0xFFFFFF) {
  return call("draw_skeleton", {0, animation, skin, frame, x, y, 1.0, 1.0, 0.0, colour, 1.0}, self, self);
}

TEST_F(SkeletonBuiltins, DrawSkeletonPosesTheSpriteAtAFrame) {
  EXPECT_EQ(DrawSkeleton(plain_, "move", "default", 15, 20, 10).Real(), -1);
  EXPECT_EQ(Pixel(20, 10), drawtest::kRed);
  EXPECT_EQ(Pixel(49, 10), drawtest::kBlue);  // half a second on: 15 to the right
  EXPECT_EQ(Pixel(34, 10), spritetest::kBlack);
  DrawSkeleton(plain_, "spin", "alt", 0, 20, 30);
  EXPECT_EQ(Pixel(20, 30), drawtest::kBlue);  // the other skin's body
  DrawSkeleton(plain_, "move", "default", 0, 8, 50, 0x0000FF);
  EXPECT_EQ(Pixel(8, 50), drawtest::kRed);       // red under a red draw colour
  EXPECT_EQ(Pixel(22, 50), spritetest::kBlack);  // blue under it

  // Sprites that are not skeleton sprites draw nothing and say nothing.
  for (int sprite : {1, 2, 99, -1}) {
    const BuiltinCall c = call("draw_skeleton", {sprite, "move", "default", 0, 40, 30, 1.0, 1.0, 0.0, 0xFFFFFF, 1.0});
    EXPECT_EQ(c.Real(), -1) << sprite;
    EXPECT_TRUE(c.Quiet()) << sprite;
  }
  EXPECT_EQ(Pixel(40, 30), spritetest::kBlack);

  // Drawn by an instance of the sprite, its own state takes the animation and skin.
  DrawSkeleton(instance_, "spin", "alt", 0, 40, 30);
  EXPECT_EQ(As("skeleton_animation_get").Text(), "spin");
  EXPECT_EQ(As("skeleton_skin_get").Text(), "alt");
}

TEST_F(SkeletonBuiltins, DrawSkeletonTimeShowsTheTimeModuloTheDuration) {
  auto at = [this](double seconds, double y) {
    return call("draw_skeleton_time", {0, "move", "default", seconds, 10.0, y, 1.0, 1.0, 0.0, 0xFFFFFF, 1.0}, instance_,
                instance_);
  };
  EXPECT_EQ(at(0.5, 10).Real(), -1);
  EXPECT_EQ(Pixel(39, 10), drawtest::kBlue);
  EXPECT_EQ(Pixel(24, 10), spritetest::kBlack);
  at(1.0, 30);  // the whole duration: frame 0 again
  EXPECT_EQ(Pixel(24, 30), drawtest::kBlue);
  at(std::nan(""), 50);  // not a time: frame 0
  EXPECT_EQ(Pixel(24, 50), drawtest::kBlue);
  // The instance's own state is not used.
  EXPECT_EQ(As("skeleton_animation_get").Text(), "move");
  As("skeleton_animation_set", {"spin"});
  at(0.5, 50);
  EXPECT_EQ(As("skeleton_animation_get").Text(), "spin");
}

TEST_F(SkeletonBuiltins, DrawSkeletonCollisionOutlinesTheBoundsInTheDrawColour) {
  GR_Draw_Set_Colour(0x00FF00);
  EXPECT_EQ(call("draw_skeleton_collision", {0, "move", 0, 20.0, 20.0, 1.0, 1.0, 0.0, 0x0000FF}).Real(), -1);
  // The left and right sides of the box over 16 .. 24, in the draw colour; nothing inside.
  auto greenIn = [](int from, int to) {
    int n = 0;
    for (int x = from; x <= to; ++x) n += Pixel(x, 20) == drawtest::kGreen ? 1 : 0;
    return n;
  };
  EXPECT_GE(greenIn(15, 17), 1);
  EXPECT_GE(greenIn(23, 25), 1);
  EXPECT_EQ(greenIn(18, 22), 0);
  EXPECT_TRUE(call("draw_skeleton_collision", {1, "move", 0, 20.0, 20.0, 1.0, 1.0, 0.0, 0}).Quiet());
}

// Times, positions, scales, angles, alphas and durations are single-precision arguments: a string
// there is the float getter's type error.
TEST_F(SkeletonBuiltins, FloatArgumentsAreReadAsSinglePrecision) {
  const struct {
    const char* name;
    std::vector<BuiltinArg> args;
  } cases[] = {
      {"draw_skeleton", {0, "move", "default", 0, "40", 30, 1.0, 1.0, 0.0, 0xFFFFFF, 1.0}},
      {"draw_skeleton_time", {0, "move", "default", "0.5", 10.0, 10.0, 1.0, 1.0, 0.0, 0xFFFFFF, 1.0}},
      {"draw_skeleton_collision", {0, "move", 0, 20.0, 20.0, "1", 1.0, 0.0, 0}},
      {"skeleton_animation_mix", {"spin", "move", "0.25"}},
      {"skeleton_attachment_create", {"patch", 2, 0, 0.0, "0", 1.0, 1.0, 0.0}},
  };
  for (const auto& c : cases) {
    std::vector<RValue*> values;
    for (const BuiltinArg& a : c.args) values.push_back(a.Value());
    const BuiltinCall r = call(c.name, values, instance_, instance_);
    ASSERT_EQ(r.errors.size(), 1u) << c.name << ": " << r.Describe();
    EXPECT_NE(r.errors[0].find("expecting a Number (KXRF)"), std::string::npos) << r.errors[0];
  }
}

TEST_F(SkeletonBuiltins, AttachmentsMadeFromSpriteFrames) {
  instance_->i_x = 20;
  instance_->i_y = 20;
  EXPECT_EQ(As("skeleton_attachment_create", {"patch", 2, 5, 0.0, 0.0, 1.0, 1.0, 0.0}).Real(), 1);  // frame 5 of 1
  EXPECT_EQ(As("skeleton_attachment_set", {"body", "patch"}).Real(), 1);
  EXPECT_EQ(As("skeleton_attachment_get", {"body"}).Text(), "patch");
  call("draw_self", {}, instance_, instance_);
  EXPECT_EQ(Pixel(20, 20), drawtest::kGreen);
  // A sprite index names the attachment by the sprite's name.
  As("skeleton_attachment_create", {"spr_green", 2, 0, 0.0, 0.0, 1.0, 1.0, 0.0});
  As("skeleton_attachment_set", {"mesh", 2});
  EXPECT_EQ(As("skeleton_attachment_get", {"mesh"}).Text(), "spr_green");
  // A copy of the state keeps the attachments made.
  CSkeletonInstance* copy = Skeleton_StateCopy(static_cast<CSkeletonInstance*>(instance_->GetSkeletonInstance()));
  EXPECT_TRUE(copy->state.SetAttachment("skin", "patch"));
  Skeleton_StateDestroy(copy);

  spritetest::DebugConsoleCapture debug;
  EXPECT_EQ(As("skeleton_attachment_create", {"bad", 1, 0, 0.0, 0.0, 1.0, 1.0, 0.0}).Real(), 1);
  EXPECT_NE(debug.Text().find("ERROR: Sprite 'spr_plain' is not valid for use as an attachment"), std::string::npos);
  EXPECT_EQ(As("skeleton_attachment_set", {"body", "bad"}).Real(), 1);
  EXPECT_EQ(As("skeleton_attachment_get", {"body"}).Text(), "patch");  // nothing was made
  EXPECT_EQ(As("skeleton_attachment_create", {"none", 99, 0, 0.0, 0.0, 1.0, 1.0, 0.0}).Real(), -1);
  EXPECT_EQ(As("skeleton_attachment_create", {"none", 2, -1, 0.0, 0.0, 1.0, 1.0, 0.0}).Real(), -1);
  EXPECT_EQ(call("skeleton_attachment_create", {"none", 2, 0, 0.0, 0.0, 1.0, 1.0, 0.0}, plain_, plain_).Real(), -1);
}

double MapReal(int32_t map, const char* key) {
  RValue k{};
  RValue_SetString(&k, key);
  DSMapEntry* e = DsMap_Get(map)->Find(&k);
  RValue_Free(&k);
  return e ? RValue_ToReal(&e->value) : std::nan("");
}
std::string MapText(int32_t map, const char* key) {
  RValue k{};
  RValue_SetString(&k, key);
  DSMapEntry* e = DsMap_Get(map)->Find(&k);
  RValue_Free(&k);
  return e && e->value.Kind() == KIND_STRING ? RValue_StringText(&e->value) : "<absent>";
}

TEST_F(SkeletonBuiltins, BoneMaps) {
  const int32_t data = DsMap_Create(), root = DsMap_Create(), state = DsMap_Create(), change = DsMap_Create();
  EXPECT_EQ(As("skeleton_bone_data_get", {"arm", data}).Real(), 1);
  EXPECT_EQ(MapReal(data, "length"), 10);
  EXPECT_EQ(MapReal(data, "xscale"), 1);
  EXPECT_EQ(MapText(data, "parent"), "root");
  EXPECT_EQ(As("skeleton_bone_data_get", {"root", root}).Real(), 1);
  EXPECT_EQ(MapText(root, "parent"), "<absent>");

  // Setup data belongs to the sprite: a state made later sees the change.
  DsMap_AddReal(change, "length", 25);
  EXPECT_EQ(As("skeleton_bone_data_set", {"arm", change}).Real(), 1);
  CInstance other(0, 0, 100003, -1, false);
  other.SetSpriteIndex(0);
  DsMap_Clear(data);
  EXPECT_EQ(call("skeleton_bone_data_get", {"arm", data}, &other, &other).Real(), 1);
  EXPECT_EQ(MapReal(data, "length"), 25);

  // Current values: set, then read back after a pose; a key already present keeps its value.
  DsMap_Clear(change);
  DsMap_AddReal(change, "angle", 90);
  DsMap_AddReal(change, "yscale", 2);
  EXPECT_EQ(As("skeleton_bone_state_set", {"arm", change}).Real(), 1);
  instance_->i_x = 20;
  instance_->i_y = 20;
  call("draw_self", {}, instance_, instance_);
  DsMap_AddReal(state, "x", 99);
  EXPECT_EQ(As("skeleton_bone_state_get", {"arm", state}).Real(), 1);
  EXPECT_EQ(MapReal(state, "x"), 99);
  EXPECT_EQ(MapReal(state, "angle"), 90);
  EXPECT_NEAR(MapReal(state, "worldAngle"), 90, 1e-3);
  EXPECT_NEAR(MapReal(state, "worldScaleY"), 2, 1e-5);
  EXPECT_EQ(MapText(state, "parent"), "root");

  // Unknown bones and maps give 0; no state gives -1.
  EXPECT_EQ(As("skeleton_bone_state_get", {"nothing", state}).Real(), 0);
  EXPECT_EQ(As("skeleton_bone_data_get", {"arm", 9999}).Real(), 0);
  EXPECT_EQ(As("skeleton_bone_state_set", {1.0, change}).Real(), 0);
  EXPECT_EQ(call("skeleton_bone_state_get", {"arm", state}, plain_, plain_).Real(), -1);
  for (int32_t m : {data, root, state, change}) DsMap_Destroy(m);
}

TEST_F(SkeletonBuiltins, SlotData) {
  const int32_t list = DsList_Create();
  EXPECT_TRUE(call("skeleton_slot_data", {0, list}).Quiet());
  CDS_List* l = DsList_Get(list);
  ASSERT_EQ(l->Size(), 4);
  const char* expected[4][3] = {
      {"body", "root", "box"}, {"mesh", "arm", "quad"}, {"skin", "root", "(none)"}, {"hit", "root", "hitbox"}};
  for (int i = 0; i < 4; ++i) {
    const int32_t map = int32_t(RValue_ToReal(l->GetValue(i)));
    EXPECT_EQ(MapText(map, "name"), expected[i][0]);
    EXPECT_EQ(MapText(map, "bone"), expected[i][1]);
    EXPECT_EQ(MapText(map, "attachment"), expected[i][2]);
    DsMap_Destroy(map);
  }
  const BuiltinCall notSkeleton = call("skeleton_slot_data", {1, list});
  ASSERT_EQ(notSkeleton.reports.size(), 1u);
  EXPECT_NE(notSkeleton.reports[0].find("skeleton_slot_map: Sprite is not a Skeleton"), std::string::npos);
  EXPECT_EQ(call("skeleton_slot_data", {0, 9999}).reports.size(), 1u);
  DsList_Destroy(list);
}

// ---- Instances of objects in a room ----

// The object test game as a helper object (objects, recording handlers, the fixture's room).
struct ObjectGame : objtest::GameFixture {
  void TestBody() override {}
};

constexpr int32_t kAnimationUpdate = 58;

class SkeletonInstances : public ResourceDrawTest {
 protected:
  void SetUp() override {
    ResourceDrawTest::SetUp();
    if (HasFatalFailure()) return;
    Harness_RegisterBuiltins();
    iospack::Game game = testsupport::MinimalGame();
    // An 8 × 8 bitmap whose mask is solid in its right half only.
    iospack::Sprite half = spritetest::WriterSprite("spr_half", 8, 8, {GreenEntry(game)});
    half.precise = true;
    std::vector<uint8_t> mask(64);
    for (int i = 0; i < 64; ++i) mask[size_t(i)] = i % 8 >= 4 ? 1 : 0;
    half.masks = {mask};
    game.sprites = {HeroSprite(true), half};
    ASSERT_TRUE(Load(game));
    objects.SetUp();
    heroObject = objects.AddObject();
    Object_Data(heroObject)->m_spriteIndex = 0;
    objects.AddEvent(heroObject, EVENT_OTHER, kAnimationUpdate, 0);
    halfObject = objects.AddObject();
    Object_Data(halfObject)->m_spriteIndex = 1;
    hero = objects.Create(heroObject, 20, 20);
    hero->SetSpriteIndex(0);
  }
  void TearDown() override {
    objects.TearDown();
    ResourceDrawTest::TearDown();
  }
  static int Updates() {
    int n = 0;
    for (const objtest::Run& r : objtest::Runs()) n += r.eventType == EVENT_OTHER && r.eventNumber == kAnimationUpdate;
    return n;
  }
  ObjectGame objects;
  int32_t heroObject = -1, halfObject = -1;
  CInstance* hero = nullptr;
};

TEST_F(SkeletonInstances, OwnDrawingPosesTheInstanceWithItsAnimationUpdate) {
  call("draw_self", {}, hero, hero);
  EXPECT_EQ(Updates(), 1);
  EXPECT_EQ(Pixel(20, 20), drawtest::kRed);
  EXPECT_EQ(Pixel(34, 20), drawtest::kBlue);
  hero->i_y = 40;
  Room_DrawInstance(hero, true);  // the room's drawing of the instance
  EXPECT_EQ(Updates(), 2);
  EXPECT_EQ(Pixel(20, 40), drawtest::kRed);
  // The sprite drawn otherwise, by this or another instance, uses a state of its own: no event.
  CInstance* half = objects.Create(halfObject, 0, 0);
  call("draw_sprite", {0, 0, 40.0, 8.0}, hero, hero);
  call("draw_sprite", {0, 0, 40.0, 56.0}, half, half);
  EXPECT_EQ(Updates(), 2);
  EXPECT_EQ(Pixel(40, 8), drawtest::kRed);
  EXPECT_EQ(Pixel(40, 56), drawtest::kRed);
}

TEST_F(SkeletonInstances, TheImageIndexAdvancesTheInstancesOwnAnimation) {
  const int32_t frames = hero->GetImageNumber();
  ASSERT_EQ(frames, 30);  // one second at the room's 30 steps a second
  hero->i_y = 10;
  call("draw_self", {}, hero, hero);
  EXPECT_EQ(Pixel(34, 10), drawtest::kBlue);
  hero->i_imageindex = float(frames / 2) + 0.75f;  // drawn at the whole frame below
  hero->i_y = 30;
  call("draw_self", {}, hero, hero);
  EXPECT_EQ(Pixel(49, 30), drawtest::kBlue);
  EXPECT_EQ(Pixel(34, 30), spritetest::kBlack);
  // The same frame again leaves the time where it is.
  hero->i_y = 50;
  call("draw_self", {}, hero, hero);
  EXPECT_EQ(Pixel(49, 50), drawtest::kBlue);
}

int32_t g_boneMap = -1;

TEST_F(SkeletonInstances, BoneStatesSetInTheAnimationUpdateTakeEffect) {
  g_boneMap = DsMap_Create();
  DsMap_AddReal(g_boneMap, "x", 10);
  objtest::HandlerBody() = [](int, CInstance* self, CInstance*) {
    Skeleton_SetBoneState(static_cast<CSkeletonInstance*>(self->GetSkeletonInstance()), "arm", g_boneMap);
  };
  F_DrawSelf(hero);
  EXPECT_EQ(Pixel(44, 20), drawtest::kBlue);  // the arm 10 further right
  EXPECT_EQ(Pixel(34, 20), spritetest::kBlack);
  DsMap_Destroy(g_boneMap);
}

TEST_F(SkeletonInstances, RoomCollisionTestsUseTheBoundingBoxes) {
  // The bounding box attachment covers 16 .. 24 around the instance at (20, 20).
  CInstance* near = objects.Create(halfObject, 18, 16);    // solid half over 22 .. 25
  CInstance* beside = objects.Create(halfObject, 21, 16);  // solid half over 25 .. 28
  CInstance* twin = objects.Create(heroObject, 26, 20);
  CInstance* far = objects.Create(heroObject, 50, 20);
  CInstance* h = hero;
  struct Case {
    const char* what;
    bool hit;
    std::function<bool()> test;
  } cases[] = {
      {"point inside", true, [h] { return h->Collision_Point(21, 19, true); }},
      {"point outside", false, [h] { return h->Collision_Point(30, 19, true); }},
      {"rectangle whose diagonal crosses", true, [h] { return h->Collision_Rectangle(10, 10, 30, 30, true); }},
      {"rectangle wholly inside", false, [h] { return h->Collision_Rectangle(19, 19, 21, 21, true); }},
      {"ellipse over the box", true, [h] { return h->Collision_Ellipse(14, 14, 26, 26, true); }},
      // Columns 23 and 24 lie 8 and 9 pixels on from the box's corner column, 15: beyond its width of 8.
      {"ellipse over the box's last two columns", false, [h] { return h->Collision_Ellipse(23, 18, 27, 22, true); }},
      {"ellipse reaching column 22", true, [h] { return h->Collision_Ellipse(22, 18, 26, 22, true); }},
      {"line across", true, [h] { return h->Collision_Line(10, 20, 30, 20, true); }},
      {"line apart", false, [h] { return h->Collision_Line(0, 0, 5, 30, true); }},
      {"solid pixels of a mask inside", true, [h, near] { return h->Collision_Instance(near, true); }},
      {"only empty pixels of a mask inside", false, [h, beside] { return beside->Collision_Instance(h, true); }},
      {"another skeleton's edges cross", true, [h, twin] { return twin->Collision_Instance(h, true); }},
      {"another skeleton far off", false, [h, far] { return h->Collision_Instance(far, true); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(), c.hit) << c.what;
  EXPECT_EQ(hero->i_bbox.left, 16);
  EXPECT_EQ(hero->i_bbox.bottom, 24);
  // Through a builtin, as scripts ask.
  EXPECT_EQ(call("collision_point", {21.0, 19.0, heroObject, 1, 0}, far, far).Real(), hero->i_id);

  // Turned, the box grows; a point in the box but outside the turned square misses.
  hero->i_imageangle = 45;
  EXPECT_TRUE(hero->Collision_Point(20, 25, true));
  EXPECT_FALSE(hero->Collision_Point(15, 15, true));
  EXPECT_TRUE(hero->Collision_Point(15, 15, false));
  EXPECT_FALSE(hero->Collision_Ellipse(10, 10, 16, 16, true));
  EXPECT_TRUE(hero->Collision_Ellipse(10, 10, 16, 16, false));

  // Without a bounding-box attachment nothing hits precisely.
  EXPECT_EQ(call("skeleton_attachment_set", {"hit", -1}, hero, hero).Real(), 1);
  EXPECT_FALSE(hero->Collision_Point(20, 20, true));
  EXPECT_FALSE(hero->Collision_Line(10, 20, 30, 20, true));
  EXPECT_FALSE(hero->Collision_Rectangle(10, 10, 30, 30, true));
}

}  // namespace
