// The bullet test room played as a level: its layout places the first body in the middle, a far
// wall that keeps the level going and a spitter rail; the level controller makes the bullet pool and
// its trails; the room's shooter, 184 pixels above the body, fires every kind of bullet in turn.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelRoom.h"
#include "facade/Game_Facade.h"

namespace gametest {

class BulletRoom : public LevelRoom {
 protected:
  // Enters the room and plays until the level is in play; the shooter holds its fire.
  void EnterBulletRoom() {
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start("room_bullet_test"));
    for (int32_t i = 0; i < 240 && !(game_.GlobalText("gameState") == "active" && Pool()); ++i) game_.Run(1);
    ASSERT_EQ(game_.GlobalText("gameState"), "active");
    pool_ = Pool();
    trails_ = game_.First("obj_projectile_trail_controller");
    body_ = game_.First("obj_player");
    shooter_ = game_.First("obj_bullet_test_shooter");
    ASSERT_NE(body_, nullptr);
    ASSERT_NE(shooter_, nullptr);
    HoldFire();
  }
  void HoldFire() { game_.Set(shooter_, "alarm", -1, 0); }
  // The shooter fires kind k in the next step, and then holds its fire.
  void Fire(int32_t k) {
    game_.Set(shooter_, "shot_kind", k);
    game_.Set(shooter_, "alarm", 1, 0);
    game_.Run(1);
    HoldFire();
  }
  // Runs a script with the instance as self; answers its result.
  double Script(CInstance* self, const std::string& name, const std::vector<double>& args = {}) {
    return game_.RunScriptByName(self, name, args);
  }
  // Runs a builtin with the instance as self.
  void SelfCall(CInstance* self, const FunctionRef& f) {
    pvl::Ctx c("test", self, self);
    c.call(f);
  }
  double Field(const char* name, int32_t slot) { return game_.Real(pool_, name, slot); }

  CInstance* pool_ = nullptr;
  CInstance* trails_ = nullptr;
  CInstance* body_ = nullptr;
  CInstance* shooter_ = nullptr;

 private:
  CInstance* Pool() { return game_.First("obj_projectile_controller"); }
};

}  // namespace gametest
