// A fixture for the walls placed in rooms as instances: the player test room with the palette, the
// burst size and the wall counter set as the global controller would, and helpers that place the
// bodies and bullets that touch the walls.
#pragma once
#include <gtest/gtest.h>

#include "PlayerRoom.h"
#include "variable/Variable_Main.h"

namespace gametest {

class WallRoom : public PlayerRoom {
 protected:
  void SetUp() override {
    PlayerRoom::SetUp();
    // The palette that the global controller blends in after a room start (from the room type of
    // an earlier game) has settled before the walls' colours are set: the blend writes them each step.
    RunUntilPaletteSettled();
    game_.Call("audio_stop_all", {});
    game_.SetGlobal("numParticlePaint", 10);
    game_.SetGlobal("totalUnpaintedObjects", 0);
    game_.SetGlobal("outline_walls", 0);
    game_.SetGlobal("wallColor", kWallColour);
    game_.SetGlobal("wallPaintedColor", kPaintedColour);
    game_.SetGlobal("bulletColor", kBulletColour);
  }
  // An instance with the first body's collision mask (a disc of radius 8) at (x, y).
  CInstance* Toucher(const char* object, double x, double y) {
    const double mask = game_.Real(Body(-1000, -1000), "mask_index");
    CInstance* i = Make(object, x, y);
    game_.Set(i, "mask_index", mask);
    return i;
  }
  // The collision body of the first player, alone, at (x, y).
  CInstance* Body(double x, double y) { return Make("obj_body", x, y); }
  // A bullet instance at (x, y).
  CInstance* Bullet(double x, double y) { return Toucher("obj_projectileParent", x, y); }
  // The number of voices started while `run` runs, read from the voice ids of a probe sound.
  template <typename Run>
  int32_t VoicesStartedBy(Run&& run) {
    const double before = Probe();
    run();
    return int32_t(Probe() - before) - 1;
  }
  double Probe() {
    const double voice = game_.Call("audio_play_sound", {kProbeSound, 0, 0});
    game_.Call("audio_stop_sound", {voice});
    return voice;
  }
  double Total() { return game_.GlobalReal("totalUnpaintedObjects"); }
  // Entry n of the global delay-sound table.
  void SetDelaySound(int32_t n, double sound) {
    RValue v = RValue_MakeReal(sound);
    Variable_SetGlobal(VARIABLE_USER_BASE + Variable_FindGlobalSlot("delay_sound"), n, &v);
  }
  bool Playing(double sound) { return game_.Call("audio_is_playing", {sound}) > 0.5; }

  static constexpr double kWallColour = 0x808080;
  static constexpr double kPaintedColour = 0x00FF00;
  static constexpr double kBulletColour = 0xFF00FF;
  static constexpr double kProbeSound = 150;  // no wall plays it
};

}  // namespace gametest
