// Bringing a layer's records into play: one record filed per step into its group, spawned at once
// or held back in a subgroup until its master group is finished; the appearance of each kind of
// element; the clearing of an enemy that stands in its group as a wall; the group steps of the wall
// controller's Step; and the delay scripts of room-placed walls.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/element_types.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;
using enum walls::ElementTypeCode;

pvl::Value Entry(pvl::Ctx& c, const pvl::Value& list, const pvl::Value& index) {
  return c.call(fn::ds_list_find_value, {list, index});
}

// The plain instance each enemy, hazard and turret code becomes.
ObjectIndex EnemyObject(int32_t code) {
  switch (code) {
    case 100:
      return obj::obj_orange_multi;
    case 101:
      return obj::obj_turtle_multi;
    case 102:
      return obj::obj_bigTurtle_multi;
    case 103:
      return obj::obj_circleBurst_multi;
    case 104:
      return obj::obj_triangle_prince_multi;
    case 105:
      return obj::obj_orb64_multi;
    case 106:
      return obj::obj_orb128_multi;
    case 107:
      return obj::obj_straightshot_multi;
    case 108:
      return obj::obj_triangle_goon_multi;
    case 109:
      return obj::obj_line_enemy_540;
    case 110:
      return obj::obj_tracker;
    case 111:
      return obj::obj_tracker_2;
    case 112:
      return obj::obj_tracker_enemy;
    case 113:
      return obj::obj_line_enemy_540_clockwise;
    case 114:
      return obj::obj_obst_cross_540;
    case 115:
      return obj::obj_obst_cross_540_clockwise;
    case 116:
      return obj::obj_line_enemy;
    case 117:
      return obj::obj_electricfence_horiz;
    case 118:
      return obj::obj_electricfence_vert;
    case 119:
      return obj::obj_electricfence_circle;
    case 120:
      return obj::obj_threesnake;
    case 200:
      return obj::obj_aim_multi;
    case 201:
      return obj::obj_spin_test;
    case 202:
      return obj::obj_3sec_simul_multi;
    case 203:
      return obj::obj_pathEnemy_multi;
    case 204:
      return obj::obj_charge_spread;
    case 205:
      return obj::obj_spread_ring;
    case 206:
      return obj::obj_fullcircle_multi;
    case 207:
      return obj::obj_pathEnemy_30deg_multi;
    case 208:
      return obj::obj_turret_evenshot_mult;
    case 209:
      return obj::obj_turret_4way_multi;
    case 210:
      return obj::obj_bigshell;
    case 211:
      return obj::obj_seashell;
    case 212:
      return obj::obj_spinburst_turret;
    case 213:
      return obj::obj_aimOrb;
    case 214:
      return obj::obj_turret_evenshot_quicker;
    case 215:
      return obj::obj_spinburst_infinite;
    default:
      return ObjectIndex{-1};
  }
}

// The spawn flash of a circular wall.
void FlashCircle(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, double size) {
  const pvl::Value flash = c.call(fn::instance_create, {x, y, obj::obj_flashCircle});
  c.of(flash, iv::size) = size;
  c.of(flash, iv::growRate) = 1;
  c.of(flash, iv::growMax) = 7;
}

// An instance that stands in its group as a wall: it remembers its record and sets its flag.
void WallInstance(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, ObjectIndex object, InstanceSlot flag,
                  const pvl::Value& index) {
  const pvl::Value made = c.call(fn::instance_create, {x, y, object});
  if (flag.value >= 0) c.of(made, flag) = 1;
  c.of(made, iv::spawn_spot) = index;
}

// A layer event: it becomes an instance and no longer counts towards the layer's end.
void LayerEvent(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, ObjectIndex object) {
  c.call(fn::instance_create, {x, y, object});
  c[iv::active_walls] -= 1;
}

}  // namespace

RValue& code::pvl_Script_wall_spawn_controller(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                               RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value e = c[iv::spawn_count];
  const pvl::Value g = Entry(c, c[iv::group], e);
  const pvl::Value t = Entry(c, c[iv::wall_type], e);
  if (Entry(c, c[iv::subgroup_bool], e)) {
    if (t < kFirstEnemy) c[iv::group_num][g] = c[iv::group_num][g].Get() + 1;
    c.call(fn::ds_list_add, {c[iv::group_container][g], e});
    const pvl::Value subs = c[iv::group_sub][c[iv::group_master][g].Get()];
    if (c.call(fn::ds_list_find_index, {subs, g}) == -1) c.call(fn::ds_list_add, {subs, g});
    // The record waits for its master's release. A subgroup released before all its records came
    // in (its master painted early) takes the late ones into play as they come; otherwise they would
    // stay unseen, yet be walls the bodies meet and the player must paint. (Its being live is no
    // sign of that: the group's records outside the subgroup make it live at once.)
    if (c[iv::group_released][g]) c.script(code::pvl_Script_wall_spawn_animation, {e, c.id()});
  } else if (!Entry(c, c[iv::spawned], e)) {
    if (t < kFirstEnemy) {
      c[iv::group_num][g] = c[iv::group_num][g].Get() + 1;
      c.call(fn::ds_list_add, {c[iv::group_container][g], e});
      c[iv::group_active][g] = 1;
      c.call(fn::ds_list_replace, {c[iv::spawned], e, 1});
    }
    if (!(Entry(c, c[iv::painted], e) && t <= walls::kLastPlainWallCode))
      c.script(code::pvl_Script_wall_spawn_animation, {e, c.id()});
  }
  c[iv::spawn_count] += 1;
  return c.ret();
}

RValue& code::pvl_Script_wall_spawn_animation(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                              RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value index = c.arg(0);
  c.with(c.arg(1), [&](pvl::Ctx& w) {
    w.call(fn::ds_list_replace, {w[iv::spawned], index, 1});
    const int32_t t = Entry(w, w[iv::wall_type], index).Int();
    const pvl::Value x = Entry(w, w[iv::elem_x], index);
    const pvl::Value y = Entry(w, w[iv::elem_y], index);
    const pvl::Value g = Entry(w, w[iv::group], index);
    switch (t) {
      case kSmallCircle:
        w.script(code::pvl_Script_particle_burst, {x, y, 32, 8, w[gv::wallColor]});
        FlashCircle(w, x, y, 32);
        if (w.call(fn::irandom, {1000}) <= 500)
          w.call(fn::audio_play_sound, {w.call(fn::choose, {19, 20, 21, 22, 23, 24}), 5, false});
        break;
      case kLargeCircle:
        w.call(fn::audio_play_sound, {43, 5, false});
        w.script(code::pvl_Script_particle_burst, {x, y, 64, 8, w[gv::wallPaintedColor]});
        FlashCircle(w, x, y, 64);
        if (w.call(fn::irandom, {1000}) <= 500) w.call(fn::audio_play_sound, {43, 5, false});
        break;
      case kSquare: {
        if (pvl::Value(w[iv::group_anim_type][g]).Int() == 1) break;
        const pvl::Value cx = x + 16, cy = y + 16;
        w.script(code::pvl_Script_particle_burst_square, {cx, cy, 0.35, w[gv::wallPaintedColor]});
        if (w[bv::os_type] == 12) {
          w.script(code::pvl_Script_particle_burst, {cx, cy, 16, 4, w[gv::wallColor]});
          break;
        }
        w.script(code::pvl_Script_particle_burst, {cx, cy, 16, 6, w[gv::wallColor]});
        const pvl::Value roll = w.call(fn::irandom, {g == 0 ? 10 : 100});
        if (roll <= 80) {
          const pvl::Value voice =
              w.call(fn::audio_play_sound, {w.call(fn::choose, {0, 1, 2, 3, 4, 5, 6, 7}), 50, false});
          w.call(fn::audio_sound_pitch, {voice, w.call(fn::random_range, {2, 3})});
        }
        break;
      }
      case kFollowCamera:
        LayerEvent(w, x, y, obj::obj_camera_follow_multi);
        break;
      case kObstacleClearer:
        LayerEvent(w, x, y, obj::obj_destroy_obstacles);
        break;
      case kBoundaryFade:
        LayerEvent(w, x, y, obj::obj_draw_boundary_fade);
        break;
      case kFasterFollowCamera:
        LayerEvent(w, x, y, obj::obj_camera_follow_multi_faster);
        break;
      case kPrinceWall:
        WallInstance(w, x, y, obj::obj_triangle_prince_multi, iv::triangle_wall, index);
        break;
      case kBurstWall:
        WallInstance(w, x, y, obj::obj_motionless_circleBurst, iv::burst_wall, index);
        break;
      case kTurtleWall:
        WallInstance(w, x, y, obj::obj_turtle_multi, iv::turtle_wall, index);
        break;
      case kPathWall:
        WallInstance(w, x, y, obj::obj_pathEnemy_multi, iv::path_wall, index);
        break;
      case kRailWall:
        WallInstance(w, x, y, obj::obj_rail_wall, InstanceSlot{-1}, index);
        break;
      case kPaintPath:
        w.script(code::pvl_Script_wall_paintpath_spawn, {g, index});
        break;
      default:
        if (t >= kFirstPath && t <= kLastRailPath) {
          w.script(code::pvl_Script_wall_path_spawn, {g, index});
        } else {
          const ObjectIndex enemy = EnemyObject(t);
          if (enemy.value >= 0) w.call(fn::instance_create, {x, y, enemy});
        }
        break;
    }
  });
  return c.ret();
}

// Releases the subgroups waiting for group g of the wall controller wc: each becomes live and all
// its records are spawned in this step.
static void ReleaseSubgroups(pvl::Ctx& wc, const pvl::Value& g) {
  const pvl::Value subs = wc[iv::group_sub][g];
  const int32_t subCount = wc.call(fn::ds_list_size, {subs}).Int();
  for (int32_t s = 0; s < subCount; ++s) {
    const pvl::Value sub = Entry(wc, subs, s);
    wc[iv::group_active][sub] = 1;
    wc[iv::group_released][sub] = 1;
    const pvl::Value container = wc[iv::group_container][sub];
    const int32_t n = wc.call(fn::ds_list_size, {container}).Int();
    for (int32_t k = 0; k < n; ++k)
      wc.script(code::pvl_Script_wall_spawn_animation, {Entry(wc, container, k), wc.id()});
  }
}

// An enemy standing in its group as a wall has died: it is uncounted on the current layer, and a
// group it empties releases its subgroups.
RValue& code::pvl_Script_enemy_wall_destroy_logic(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                  RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value layer = c.of(obj::obj_level_controller, iv::wall_controller);
  const pvl::Value wcId = c.of(obj::obj_level_controller, iv::current_wall).Get().At(layer.Int());
  const pvl::Value spot = c[iv::spawn_spot];
  c.with(wcId, [&](pvl::Ctx& wc) {
    const pvl::Value g = Entry(wc, wc[iv::group], spot);
    wc[iv::active_walls] -= 1;
    wc[iv::group_num][g] = wc[iv::group_num][g].Get() - 1;
    if (wc[iv::group_num][g].Get() <= 0) {
      ReleaseSubgroups(wc, g);
      if (g < 11) wc[iv::group_active][g] = 0;
    }
  });
  return c.ret();
}

// The group steps of the wall controller's Step while its layer is active: spawning one record,
// taking apart finished groups 0 to 10, and starting the delayed appearance of released groups.
RValue& code::pvl_Script_wall_controller_group_steps(CInstance* self, CInstance* other, RValue& result,
                                                     int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[iv::spawn_count] < c[iv::num])
    c.script(code::pvl_Script_wall_spawn_controller);
  else
    c[iv::spawn_cycle_complete] = 1;

  for (c[iv::k] = 0; c[iv::k] <= 10; c[iv::k] += 1) {
    const pvl::Value container = c[iv::group_container][c[iv::k]];
    if (c[iv::group_num][c[iv::k]].Get() == 0 && !c.call(fn::ds_list_empty, {container})) {
      c.script(code::pvl_Script_wall_destroy_group_controller);
      c.call(fn::ds_list_delete, {container, 0});
    }
  }

  for (c[iv::i] = 0; c[iv::i] < c[iv::max_groups]; c[iv::i] += 1) {
    const pvl::Value g = c[iv::i];
    if (!c[iv::group_active][g] || c[iv::group_anim_type][g].Get() == 0) continue;
    if (c[iv::group_fade][g]) {
      if (c[iv::group_alpha][g].Get() < 1)
        c[iv::group_alpha][g] = c[iv::group_alpha][g].Get() + c[iv::fade_in_increment];
      else
        c[iv::group_fade][g] = 0;
    }
    if (!c[iv::group_fade_trigger][g]) {
      const pvl::Value delay = c[iv::group_delay_time][g].Get() / 1000 * c[bv::room_speed];
      const pvl::Value leadup = c[iv::group_leadup_time][g].Get() / 1000 * c[bv::room_speed];
      // The sound instance and the fade timer take the group's values under their own objects'
      // names: the two sound numbers, and the timer's group in `_spawned`.
      c[iv::f] = c.call(fn::instance_create, {0, 0, obj::obj_delay_sound});
      c.of(c[iv::f], iv::delay_sound_index) = c[iv::group_delay_sound][g];
      c.of(c[iv::f], iv::leadup_sound_index) = c[iv::group_leadup_sound][g];
      c.with(c[iv::f], [&](pvl::Ctx& sound) {
        sound.at(bv::alarm, 9) = delay;
        sound.at(bv::alarm, 10) = leadup;
      });
      c[iv::fade_timer] = c.call(fn::instance_create, {0, 0, obj::obj_wall_fadein_timer});
      c.of(c[iv::fade_timer], iv::ID) = c.id();
      c.of(c[iv::fade_timer], iv::_spawned) = g;
      c.with(c[iv::fade_timer], [&](pvl::Ctx& timer) { timer.at(bv::alarm, 0) = delay; });
      c[iv::group_fade_trigger][g] = 1;
    }
  }
  return c.ret();
}

RValue& code::pvl_Script_wall_delay(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                    RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[iv::delay_cue]) return c.ret();
  c[iv::delay_cue] = 1;
  if (!c[iv::painted]) c[iv::outline] = c[gv::outline_walls];
  c.at(bv::alarm, 9) = c[iv::delay] / 1000 * c[bv::room_speed];
  if (c[iv::delay_leadup] != 0) c.at(bv::alarm, 10) = c[iv::delay_leadup] / 1000 * c[bv::room_speed];
  c[iv::alpha] = pvl::Value(c[iv::animation_type]).Int() == 1 ? 0 : 1;
  return c.ret();
}

RValue& code::pvl_Script_wall_delay_destroy(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                            RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[iv::delay_destroy]) return c.ret();
  c[iv::delay_destroy] = 1;
  c.at(bv::alarm, 11) = 1;
  return c.ret();
}
