// player_death: the one way anything hits the first body. The caller names the body (or every
// first body, 161) in its own `player`; each body that is not invulnerable loses a life and is
// stunned, and with lives left the screen shakes, the gamepad vibrates and the body slows down. The
// body's own Step and alarms then end the game or let it recover.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kHitSoundA = 12, kHitSoundB = 13, kHitSoundLow = 149;
// Hits play no sound in the rooster room.
constexpr int32_t kSilentRoom = 64;
}  // namespace

RValue& code::pvl_Script_player_death(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                      RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.with(c[iv::player], [&](pvl::Ctx& body) {
    if (body[iv::invulnerability]) return;
    body[gv::dmg] = 1;
    if (body[gv::gameState] != "active") return;
    if (body[iv::stun]) return;
    body[iv::sound][0] = kHitSoundA;
    body[iv::sound][1] = kHitSoundB;
    if (body[bv::room] != pvl::Value(kSilentRoom)) {
      body.call(fn::audio_play_sound,
                {body[iv::sound][body.call(fn::floor, {body.call(fn::random, {2})}).Int()].Get(), 10, false});
      body.call(fn::audio_sound_pitch, {kHitSoundLow, body.call(fn::random_range, {0.25, 0.6})});
      body.call(fn::audio_play_sound, {kHitSoundLow, 5, false});
    }
    body[iv::life] -= 1;
    if (body[gv::hard_mode]) body[iv::life] = 0;
    body[iv::stun] = 1;
    body[iv::invulnerability] = 1;
    if (body[iv::life] > 0) {
      body[iv::a] = body.call(fn::instance_create, {body.x(), body.y(), obj::obj_screenShake});
      const pvl::Value shakeTime = body[bv::room_speed] * 0.2;
      body.with(body[iv::a], [&](pvl::Ctx& shake) {
        shake.at(bv::alarm, 0) = shakeTime;
        shake[iv::shakeAmt] = 15;
      });
      body.call(fn::instance_create, {body.x(), body.y(), obj::obj_vibration});
      body[iv::moveSpeed] = 2.5;
    }
  });
  return c.ret();
}
