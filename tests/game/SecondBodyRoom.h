// A fixture for the second body: the player test room with a first body whose second body is in
// play, docked on it or free; input helpers for the right stick and the keyboard; direct script calls.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "PlayerRoom.h"
#include "base/RValue.h"
#include "facade/Game_Facade.h"

namespace gametest {

class SecondBodyRoom : public PlayerRoom {
 protected:
  // The first body at (x, y) with the second in play, docked on it.
  void MakePair(double x = 640, double y = 360) {
    first_ = MakePlayer(x, y);
    game_.Set(first_, "player2_powerup", 1);
    second_ = game_.Find(game_.Real(first_, "player2"));
    ASSERT_NE(second_, nullptr);
  }
  // The pair with the second body free at (x, 360), steered away from the first at (640, 360).
  void MakeFreePair(double x = 760) {
    MakePair();
    game_.Set(second_, "x", x);
    pvl::Ctx c("test", second_, second_);
    c[slot::self::state] = "free";
  }
  double X() const { return game_.Real(second_, "x"); }
  double Y() const { return game_.Real(second_, "y"); }
  std::string State() const { return game_.Text(second_, "state"); }
  // A script of the game run with the instance as self.
  void RunScript(RValue& (*script)(CInstance*, CInstance*, RValue&, int32_t, RValue**), CInstance* self) {
    RValue result{};
    result.kind = KIND_UNDEFINED;
    script(self, self, result, 0, nullptr);
    RValue_Free(&result);
  }

  static Input RightStick(float x, float y) { return gametest::RightStick(x, y); }
  static Input Keys(std::initializer_list<int32_t> keys, bool pad = false) {
    Input in;
    in.keys = keys;
    in.padConnected = pad;
    return in;
  }

  CInstance* first_ = nullptr;
  CInstance* second_ = nullptr;
};

}  // namespace gametest
