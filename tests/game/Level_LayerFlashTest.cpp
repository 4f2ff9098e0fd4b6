// The flashes of a layer that dies while active: a square flash at the centre of every instance of
// the first object, circle flashes of radius 32 and 64 at those of the second and third.
#include <gtest/gtest.h>

#include <string>

#include "PlayerRoom.h"
#include "base/RValue.h"
#include "content/Game_Code.h"

namespace gametest {
namespace {

class LayerFlash : public PlayerRoom {
 protected:
  void TearDown() override { game_.RemoveLevelLeftovers(); }
  void Flash(const char* state, double a, double b, double c) {
    RValue args[4];
    args[0] = RValue_MakeReal(0);
    RValue_SetString(&args[0], state);
    args[1] = RValue_MakeReal(a);
    args[2] = RValue_MakeReal(b);
    args[3] = RValue_MakeReal(c);
    RValue* pointers[] = {&args[0], &args[1], &args[2], &args[3]};
    RValue result = RValue_MakeReal(0);
    code::pvl_Script_layer_dead_animations(game_.First("obj_player"), nullptr, result, 4, pointers);
    for (RValue& v : args) RValue_Free(&v);
    RValue_Free(&result);
  }
};

TEST_F(LayerFlash, AnActiveLayerFlashesAtTheInstancesItNames) {
  CInstance* body = MakePlayer(100, 100);
  const double player = game_.Object("obj_player"), none = game_.Object("obj_wall32_both_multi");
  for (const char* state : {"queue", "destroy", "complete"}) {
    Flash(state, player, player, player);
    EXPECT_EQ(game_.Count("obj_flashWall") + game_.Count("obj_flashCircle"), 0) << state;
  }
  Flash("active", player, player, player);
  ASSERT_EQ(game_.Count("obj_flashWall"), 1);
  CInstance* wall = game_.First("obj_flashWall");
  EXPECT_EQ(game_.Real(wall, "x"), 100 + game_.Real(body, "sprite_width") / 2);
  EXPECT_EQ(game_.Real(wall, "y"), 100 + game_.Real(body, "sprite_height") / 2);
  EXPECT_EQ(game_.Real(wall, "growMax"), 6);
  ASSERT_EQ(game_.Count("obj_flashCircle"), 2);
  double sizes = 0;
  for (CInstance* circle : game_.Instances("obj_flashCircle")) {
    EXPECT_EQ(game_.Real(circle, "x"), 100);
    EXPECT_EQ(game_.Real(circle, "depth"), -20);
    EXPECT_EQ(game_.Real(circle, "growRate"), 1);
    EXPECT_EQ(game_.Real(circle, "growMax"), 21);
    sizes += game_.Real(circle, "size");
  }
  EXPECT_EQ(sizes, 32 + 64);
  // The last flash made is the one the instance keeps; an object without instances is skipped.
  EXPECT_EQ(game_.Real(body, "a"), game_.Real(game_.Instances("obj_flashCircle").back(), "id"));
  Flash("active", none, none, none);
  EXPECT_EQ(game_.Count("obj_flashCircle"), 2);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
