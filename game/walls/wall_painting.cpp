// Painting and unpainting of the wall records: the bookkeeping that marks a record painted, counts
// its group down and releases the groups waiting for it; the paint feedback of each shape (sound,
// particles, a flash for circles, a fading copy of the wall); the undoing of the bookkeeping; the
// paint sounds of wall instances and the showing of a wall instance.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/element_types.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;
using enum walls::ElementTypeCode;

// In this room the group's opacity does not grow on a paint and the squares of fading groups are silent.
constexpr int32_t kQuietRoom = 129;
// Groups from this index on stay active once finished.
constexpr int32_t kFirstLastingGroup = 11;

constexpr double kSoundFadingSquareLoop = 73, kSoundFadingSquare = 62, kSoundLargeCircle = 43;

bool QuietRoom(pvl::Ctx& c) { return c[bv::room] == kQuietRoom; }

// The sound chosen, played at a random pitch; kept in `d` and `audio`.
void PlayPitched(pvl::Ctx& c, const pvl::Value& sound, double priority) {
  c[iv::d] = sound;
  c[iv::audio] = c.call(fn::audio_play_sound, {c[iv::d], priority, 0});
  c.call(fn::audio_sound_pitch, {c[iv::audio], c.call(fn::random_range, {0.75, 2})});
}

// One of the eight blips at a random pitch.
void PlayBlip(pvl::Ctx& c, double priority) { PlayPitched(c, c.call(fn::choose, {0, 1, 2, 3, 4, 5, 6, 7}), priority); }

// A fading copy of the wall at (x, y); shape < 0 keeps the copy's own default shape.
void WallFade(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, const pvl::Value& shape) {
  const pvl::Value fade = c.call(fn::instance_create, {x, y, obj::obj_wallFade});
  if (!shape.IsUndefined()) c.with(fade, [&](pvl::Ctx& f) { f[iv::shape] = shape; });
}

// A growing flash circle at (x, y) kept in `a`.
void FlashCircle(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, double size, double growMax) {
  c[iv::a] = c.call(fn::instance_create, {x, y, obj::obj_flashCircle});
  c.with(c[iv::a], [&](pvl::Ctx& flash) {
    flash[iv::size] = size;
    flash[iv::growRate] = 1;
    flash[iv::growMax] = growMax;
  });
}

void OutlineOff(pvl::Ctx& c) { pvl::List(c[iv::outline]).Replace(pvl::Value(c[iv::i]).Int(), 0); }

// After a circle's sound: the burst, the flash, the fade of the circle's shape (the script's
// argument) and the outline turned off.
void PaintCircle(pvl::ScriptCtx& c, double radius, double growMax) {
  c.script(code::pvl_Script_particle_burst, {c[iv::cur_x], c[iv::cur_y], radius, 8, c[gv::wallPaintedColor]});
  FlashCircle(c, c[iv::cur_x], c[iv::cur_y], radius, growMax);
  WallFade(c, c[iv::cur_x], c[iv::cur_y], c.arg(0));
  OutlineOff(c);
}

}  // namespace

// The bookkeeping of the record `i` just painted.
RValue& code::pvl_Script_wall_painted_control(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                              RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const int32_t i = pvl::Value(c[iv::i]).Int();
  pvl::List painted(c[iv::painted]), outline(c[iv::outline]), draw(c[iv::draw]), spawned(c[iv::spawned]);
  const pvl::Value g = pvl::List(c[iv::group]).Get(i);
  painted.Replace(i, 1);
  c[iv::active_walls] -= 1;
  outline.Replace(i, 0);
  draw.Replace(i, 1);
  c[iv::group_num][g] = c[iv::group_num][g].Get() - 1;
  if (!QuietRoom(c)) c[iv::group_alpha][g] = c[iv::group_alpha][g].Get() + 0.01;
  if (c[iv::group_num][g].Get() <= 0) {
    // The group is finished: the groups waiting for it come into play with their records.
    const pvl::Value subs = c[iv::group_sub][g].Get();
    for (c[iv::j] = 0; c[iv::j] < c.call(fn::ds_list_size, {subs}); c[iv::j] += 1) {
      const pvl::Value s = c.call(fn::ds_list_find_value, {subs, c[iv::j]});
      c[iv::group_active][s] = 1;
      c[iv::group_released][s] = 1;
      const pvl::Value records = c[iv::group_container][s].Get();
      for (c[iv::k] = 0; c[iv::k] < c.call(fn::ds_list_size, {records}); c[iv::k] += 1)
        c.script(code::pvl_Script_wall_spawn_animation, {c.call(fn::ds_list_find_value, {records, c[iv::k]}), c.id()});
    }
    if (g < kFirstLastingGroup) c[iv::group_active][g] = 0;
  }
  if (spawned.Get(i) == 0) {
    // Painted before its spawn: the record is filed now.
    const pvl::Value t = pvl::List(c[iv::wall_type]).Get(i);
    const pvl::Value container = c[iv::group_container][g].Get();
    if (g == 0 || g > kFirstLastingGroup - 1) {
      if (t < kFirstEnemy) {
        c[iv::group_num][g] = c[iv::group_num][g].Get() + 1;
        c.call(fn::ds_list_add, {container, i});
        c[iv::group_active][g] = 1;
        spawned.Replace(i, 1);
      }
      if (t > walls::kLastPlainWallCode) c.script(code::pvl_Script_wall_spawn_animation, {i, c.id()});
    } else {
      c.call(fn::ds_list_add, {container, i});
      const pvl::Value masterSubs = c[iv::group_sub][c[iv::group_master][g].Get()].Get();
      if (c.call(fn::ds_list_find_index, {masterSubs, g}) == -1) c.call(fn::ds_list_add, {masterSubs, g});
    }
  }
  return c.ret();
}

RValue& code::pvl_Script_wall32_paint(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                      RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::_group] = pvl::List(c[iv::group]).Get(pvl::Value(c[iv::i]).Int());
  if (c[iv::group_anim_type][c[iv::_group]].Get() == 1) {
    if (!QuietRoom(c)) {
      if (!c.call(fn::audio_is_playing, {kSoundFadingSquareLoop})) {
        c[iv::h] = c.call(fn::audio_play_sound, {kSoundFadingSquareLoop, 5, 0});
        c.call(fn::audio_sound_gain, {c[iv::h], 0.7, 0});
      }
      c[iv::j] = c.call(fn::audio_play_sound, {kSoundFadingSquare, 0, 0});
      c.call(fn::audio_sound_gain, {c[iv::j], c.call(fn::random_range, {0.5, 0.75}), 0});
    }
  } else {
    PlayBlip(c, 50);
  }
  const pvl::Value half = c[iv::size] * 0.5;
  const pvl::Value cx = c[iv::cur_x] + half, cy = c[iv::cur_y] + half;
  c.script(code::pvl_Script_particle_burst, {cx, cy, 16, 8, c[gv::player1Color]});
  WallFade(c, c[iv::cur_x], c[iv::cur_y], pvl::Value());
  c.script(code::pvl_Script_particle_burst_square, {cx, cy, 0.35, c[gv::player1Color]});
  OutlineOff(c);
  return c.ret();
}

// circWall64_paint(code): the small circle's sound, burst, flash and fade.
RValue& code::pvl_Script_circWall64_paint(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                          RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.call(fn::audio_play_sound, {c.call(fn::choose, {19, 20, 21, 22, 23, 24}), 6, 0});
  PaintCircle(c, 32, 7);
  return c.ret();
}

// circWall128_paint(code): the large circle's sound, burst, flash and fade.
RValue& code::pvl_Script_circWall128_paint(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                           RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::audio] = c.call(fn::audio_play_sound, {kSoundLargeCircle, 5, 0});
  PaintCircle(c, 64, 6);
  return c.ret();
}

// tri_wall_paint(code): the triangle's burst, sound and fade.
RValue& code::pvl_Script_tri_wall_paint(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.script(code::pvl_Script_particle_burst, {c[iv::cur_x], c[iv::cur_y], 16, 4, c[gv::player1Color]});
  PlayBlip(c, 50);
  WallFade(c, c[iv::cur_x], c[iv::cur_y], c.arg(0));
  OutlineOff(c);
  return c.ret();
}

// wall_unpaint_control(controller, record): undoes the bookkeeping of one painted record.
RValue& code::pvl_Script_wall_unpaint_control(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                              RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value controller = c.arg(0);
  const int32_t e = c.arg(1).Int();
  c.with(controller, [&](pvl::Ctx& w) {
    const pvl::Value g = pvl::List(w[iv::group]).Get(e);
    pvl::List(w[iv::painted]).Replace(e, 0);
    w[iv::active_walls] += 1;
    pvl::List(w[iv::outline]).Replace(e, 1);
    pvl::List(w[iv::draw]).Replace(e, 0);
    w[iv::group_num][g] = w[iv::group_num][g].Get() + 1;
  });
  return c.ret();
}

RValue& code::pvl_Script_wall_paintSound_blipBlop(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                  RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  PlayBlip(c, 5);
  return c.ret();
}

RValue& code::pvl_Script_wall_paintSound_hum(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                             RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  PlayPitched(c, c.call(fn::choose, {55, 56, 57, 58, 59, 60, 61}), 5);
  return c.ret();
}

RValue& code::pvl_Script_activate_wall(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                       RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[bv::visible] = 1;
  if (!c[iv::painted]) c[iv::outline] = c[gv::outline_walls];
  return c.ret();
}
