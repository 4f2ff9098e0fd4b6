// The level controller: one persistent instance runs every level room. It keeps the text of the
// room's layout file, has the layout reader turn it into one wall controller per layer, makes the
// layers current one after another, declares the level complete, counts the play time and reads
// the input that leaves a completed level.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kVkEnter = 13;
constexpr int32_t kGpFace1 = 32769, kGpFace3 = 32771;
constexpr int32_t kRoomNewAgeLast = 10, kRoomAltogether = 20, kRoomBig = 35, kRoomLongg = 43, kRoomTrianglePrince = 49,
                  kRoomElectricFence = 91, kRoomElectricFenceNgp = 117;
constexpr int32_t kSoundLeave = 151, kSoundLeaveLongg = 159;
// While the global room type holds this value, Step_0 moves on to the next layer without applying
// that layer's palette.
constexpr int32_t kPaletteKeep = 99;
// The layout reader refuses a layer limit above 64, while this controller clamps to it: with a
// limit of 100, 64 slots are reset and no layout is read.
constexpr int32_t kMaxLayerSlots = 64;

bool RoomIs(pvl::Ctx& c, int32_t room) { return c[bv::room] == pvl::Value(room); }

// One of the six completion sounds, at random.
pvl::Value CompletionSound(pvl::Ctx& c) { return c.call(fn::choose, {68, 69, 70, 71, 72, 73}); }

// The wall controller of the current layer, or 0 when that layer has no live controller (an empty
// level, or a layer whose controller has removed itself): such a layer counts as done.
pvl::Value CurrentLayer(pvl::Ctx& c) {
  // `wall_controller` holds a layer number taken from `wall_list`, not an instance; `current_wall`
  // maps that number to the layer's wall controller.
  const pvl::Value wall = c[iv::current_wall].Get().At(c[iv::wall_controller].Get().Int()).Real();
  // Create fills `current_wall` with 0, and instance_exists would take 0 as an object index, so
  // the test for above 0 comes first. The second test drops ids left over from an earlier room.
  if (!(wall > pvl::Value(0)) || !c.call(fn::instance_exists, {wall})) return 0;
  return wall;
}

// The global room type becomes the layer's, and every global controller applies its palette.
void ApplyLayerPalette(pvl::Ctx& c, const pvl::Value& layer) {
  // A layer of 0 has no instance to read from, so the room type falls back to 0 before the
  // palettes are applied. The type must be set first because the palette script runs right after
  // it.
  c[gv::g_room_type] = layer.Real() > 0 ? c.of(layer, iv::layer_room_type).Real() : 0.0;
  c.with(obj::obj_globalvars, [](pvl::Ctx& globals) { globals.script(code::pvl_Script_color_palettes); });
}

// Callers pass what CurrentLayer returned, so a 0 here means there is no layer and nothing is
// written.
void SetLayerState(pvl::Ctx& c, const pvl::Value& layer, const char* state) {
  if (layer.Real() > 0) c.of(layer, iv::state) = state;
}

// The number of layer slots, bounded so that an unset or absurd limit cannot run away.
int32_t LayerSlots(pvl::Ctx& c) {
  // The limit is compared as a double before the cast, so a huge value never reaches int32_t and a
  // NaN or negative one gives 0. For example 2.5 gives 2 slots and 100 gives 64.
  const double n = c[iv::max_layers].Real();
  return n > 0 ? int32_t(n < kMaxLayerSlots ? n : kMaxLayerSlots) : 0;
}

// The reader's Register skips a layer whose check is still 1 and goes on with the controller id
// already in `current_wall`. Without this reset the next room would file its walls on the previous
// room's ids.
void ClearLayerChecks(pvl::Ctx& c) {
  const int32_t layers = LayerSlots(c);
  for (int32_t k = 0; k < layers; ++k) c[iv::wall_check][k] = 0;
  c[iv::i] = layers;
}

void Blackout(pvl::Ctx& c) { c.of(obj::obj_globalvars, iv::blackout) = 1; }

// The play position after a time-trial retry of a completed level.
void RetryPosition(pvl::Ctx& c) {
  if (RoomIs(c, kRoomBig)) {
    c[gv::current_chapter] = 1, c[gv::current_level] = 14, c[gv::last_chapter] = 1, c[gv::last_level] = 14;
  } else if (RoomIs(c, kRoomAltogether)) {
    c[gv::current_chapter] = 0, c[gv::current_level] = 0;
  } else if (RoomIs(c, kRoomTrianglePrince)) {
    c[gv::current_chapter] = 2, c[gv::current_level] = 10, c[gv::last_chapter] = 2, c[gv::last_level] = 10;
  } else if (!RoomIs(c, kRoomElectricFence) && !RoomIs(c, kRoomElectricFenceNgp)) {
    // In the remaining rooms the position steps back by one: with `current_level` at 7, both it
    // and `last_level` become 6. The two electric fence rooms leave the position untouched.
    c[gv::current_level] -= 1;
    c[gv::last_level] = c[gv::current_level];
  }
}

// The confirm input on a completed level: on to the next room (or the chapter-3 choice, or the
// first room when none follows).
void LeaveLevel(pvl::Ctx& c) {
  // Chapter 3 does not follow the room order: `chap3_level` makes Alarm_9 run the chapter script
  // instead of going to the next room. The alarm gives a delay of a tenth of a second, 6 steps at
  // a room speed of 60.
  if (c[gv::current_chapter] == pvl::Value(3)) {
    Blackout(c);
    c.at(bv::alarm, 9) = c[bv::room_speed] * 0.1;
    c[iv::num_of_restarts] = 0;
    c[iv::chap3_level] = 1;
    return;
  }
  // room_next gives -1 after the last room. The test has to come before the alarm is set, because
  // Alarm_9 calls room_goto_next, which needs a following room.
  if (c.call(fn::room_next, {c[bv::room]}) != pvl::Value(-1)) {
    c.at(bv::alarm, 9) = c[bv::room_speed] * 0.1;
    c[iv::num_of_restarts] = 0;
    // In this room Alarm_9 creates the circle ender instead of changing the room, so the screen is
    // not blacked out here.
    if (!RoomIs(c, kRoomLongg)) Blackout(c);
  } else {
    c.call(fn::room_goto, {c[bv::room_first]});
    Blackout(c);
    c[iv::num_of_restarts] = 0;
  }
}

// The secret hint of a level restarted often enough in hard mode: the offer, then the refusal (the
// caption's `sorry` picks its text; its fade runs by itself).
void SecretHint(pvl::Ctx& c) {
  if (!(c[gv::current_chapter] > pvl::Value(3) && c[gv::current_level] > pvl::Value(8) &&
        c[gv::time_mode] == pvl::Value(0)))
    return;
  const bool allowed = !RoomIs(c, kRoomElectricFence) && !RoomIs(c, kRoomElectricFenceNgp) && !c[gv::opera_secret] &&
                       c[gv::hard_mode].Get().Int() > 0;
  if (!allowed) return;
  // Create sets the threshold to 35, so the room start with the restart count at 35 makes the
  // offer and the one at 36 the refusal. The refusal also sets the global `opera_secret`, which
  // stops this function at the `allowed` test from then on.
  if (c[iv::num_of_restarts] == c[iv::opera_secret_restart_num]) {
    const pvl::Value hint = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_opera_secret});
    c.of(hint, iv::sorry) = 0;
  }
  if (c[iv::num_of_restarts] == c[iv::opera_secret_restart_num] + 1) {
    const pvl::Value hint = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_opera_secret});
    c.of(hint, iv::sorry) = 1;
    c[gv::opera_secret] = 1;
  }
}

}  // namespace

// Makes sure the controller exists and holds the layout text of the current room. It only loads
// the text; Alarm_6 has it parsed later, so this must have run before that alarm fires.
RValue& code::pvl_Script_level_controller_spawn(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (!c.call(fn::instance_exists, {obj::obj_level_controller}))
    c.call(fn::instance_create, {-500, -500, obj::obj_level_controller});
  if (c[gv::coop_mode]) c[gv::hard_mode] = 1;
  const pvl::Value name = c.call(fn::room_get_name, {c[bv::room]}) + ".ini";
  c.with(obj::obj_level_controller, [&](pvl::Ctx& level) {
    // On a restart of the same room the name matches, so the kept text is used again and the
    // circles stay where they are. The initial "blank" can never match, as every name built here
    // ends in ".ini".
    if (level[iv::file].Get().IsString() && level[iv::file] == name) return;
    level[iv::file] = name;
    // A missing layout file makes an empty level: said on the console, as nothing else shows it.
    if (!level.call(fn::file_exists, {name}))
      level.call(fn::show_debug_message, {"level layout \"" + name + "\" is missing: the level is empty"});
    level.call(fn::ini_open, {name});
    // ini_close returns the whole text of the open INI, which the reader later opens again from
    // the string. The 0 set by Create is not a string, and the reader returns at once on it.
    level[iv::temp_ini] = level.call(fn::ini_close);
    level.of(obj::obj_load_save, iv::game_saving) = 1;
    level.with(obj::obj_bgCircles, [](pvl::Ctx& circle) {
      circle[bv::x] = circle.call(fn::random, {circle[bv::room_width]});
      circle[bv::y] = circle.call(fn::random, {circle[bv::room_height]});
    });
  });
  return c.ret();
}

RValue& code::pvl_Script_level_controller_destroy(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                  RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  // The controllers are destroyed through instance_destroy, so their Destroy events run; the level
  // controller's frees `wall_list`.
  for (ObjectIndex object : {obj::obj_level_controller, obj::obj_wall_controller, obj::obj_projectile_controller,
                             obj::obj_projectile_trail_controller})
    if (c.call(fn::instance_exists, {object}))
      c.with(object, [](pvl::Ctx& instance) { instance.call(fn::instance_destroy); });
  return c.ret();
}

RValue& code::pvl_Script_activate_enemy_on_layer(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                 RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  // A layer of 0 means the caller belongs to no layer, and its visibility is left alone.
  if (c.arg(0) == pvl::Value(0)) return c.ret();
  const pvl::Value layer = c.arg(0).Int();
  const pvl::Value state = c.of(layer, iv::state);
  if (state == "queue" && c[gv::gameState] != "dead") c.call(fn::instance_deactivate_object, {c.arg(1)});
  // This sets the calling instance's own visibility: it shows while its layer is "active" or
  // "complete" and hides in any other state, such as "queue" or "destroy".
  c[bv::visible] = state == "complete" || state == "active";
  return c.ret();
}

void code::pvl_Object_obj_level_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::restarting] = 0;
  c[iv::opera_cue] = 0;
  c.at(bv::alarm, 2) = c[bv::room_speed] * 0.25;
  c[gv::gameState] = "pause";
  c[iv::state] = "pause";
  c[iv::mode] = "completion";
  c[bv::background_colour] = c.call(fn::make_colour_rgb, {227, 254, 202});
  // The reader appends the number of each layer that has content, in rising order: with content on
  // layers 0 and 2 the list is 0, 2. `wall_num` is the position in this list and `wall_controller`
  // the layer number found there.
  c[iv::wall_list] = c.call(fn::ds_list_create);
  c[iv::wall_controller] = 0;
  c[iv::walls_complete] = 0;
  c[iv::wall_num] = 0;
  c[iv::enemy_count] = 0;
  c[iv::num_of_restarts] = 0;
  c[iv::room_current] = c[bv::room];
  c[gv::next_room] = c.call(fn::room_next, {c[iv::room_current]});
  c[iv::chap3_level] = 0;
  c[iv::active] = 0;
  c[iv::audio_level_complete] = CompletionSound(c);
  c[iv::max_layers] = c[gv::editor_maxlayers];
  const int32_t layers = LayerSlots(c);
  for (int32_t k = 0; k < layers; ++k) {
    c[iv::current_wall][k] = 0;
    c[iv::wall_check][k] = 0;
  }
  c[iv::i] = layers;
  c[iv::dead] = 0;
  c[iv::shake] = 0;
  // The layout must be read before Alarm_2 sets `active`, 15 steps in at a room speed of 60.
  // Otherwise Step_0 would find an empty list and mark the walls complete.
  c.at(bv::alarm, 6) = 2;
  c[iv::file] = "blank";
  c[iv::temp_ini] = 0;
  c[iv::current_level_timer] = 0;
  c[iv::opera_secret_restart_num] = 35;
  c[iv::timer_active] = 1;
}

void code::pvl_Object_obj_level_controller_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::ds_list_destroy, {c[iv::wall_list]});
}

// Start of play, a quarter second after the room starts.
void code::pvl_Object_obj_level_controller_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::gameState] = "active";
  c[iv::state] = "active";
  c[iv::active] = 1;
  ApplyLayerPalette(c, CurrentLayer(c));
}

// The layout load, two steps after the room starts.
void code::pvl_Object_obj_level_controller_Alarm_6(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_read_level, {c[iv::wall_list]});
  // Play begins with the first layer that has content, which need not be layer 0.
  c[iv::wall_controller] = c.call(fn::ds_list_find_value, {c[iv::wall_list], 0});
  if (c[gv::hard_mode]) c.of(obj::obj_projectile_controller, iv::hardmode) = 1;
}

// Leaving the level.
void code::pvl_Object_obj_level_controller_Alarm_9(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::chap3_level]) {
    c.script(code::pvl_Script_chapter3_next_level);
    return;
  }
  if (c[bv::room].Get().Int() == kRoomLongg) {
    // The check keeps a repeated alarm from making a second ender and playing the sound again.
    if (!c.call(fn::instance_exists, {obj::obj_circle_ender})) {
      c.call(fn::instance_create, {c.x(), c.y(), obj::obj_circle_ender});
      c.call(fn::audio_play_sound, {kSoundLeaveLongg, 10, false});
    }
  } else {
    c.call(fn::room_goto_next);
    c.call(fn::audio_play_sound, {kSoundLeave, 15, false});
  }
}

void code::pvl_Object_obj_level_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value state = c[gv::gameState];
  if (state == "dead" && (c[iv::state] == "active" || c[iv::state] == "complete"))
    c.script(code::pvl_Script_level_controller_gamestate_dead);

  // The layer and its counts are read once per step, so a layer that becomes current below is
  // first judged on the next step.
  const pvl::Value layer = CurrentLayer(c);
  const pvl::Value records = layer.Real() > 0 ? c.of(layer, iv::num).Real() : 0.0;
  const pvl::Value unpainted = layer.Real() > 0 ? c.of(layer, iv::active_walls).Real() : 0.0;
  if (c[iv::active]) {
    if (records > pvl::Value(0)) SetLayerState(c, layer, "active");
    if (unpainted > pvl::Value(0)) {
      SetLayerState(c, layer, "active");
    } else if (layer.Real() <= 0 || c.of(layer, iv::spawn_cycle_complete)) {
      SetLayerState(c, layer, "destroy");
      // With three layers, `wall_num` advances from 0 to 1 and to 2, and the walls are complete
      // once the third is done. For an empty list the test is 0 < -1, so an empty level completes
      // its walls on its first active step.
      if (c[iv::wall_num] < c.call(fn::ds_list_size, {c[iv::wall_list]}) - 1) {
        c[iv::wall_num] += 1;
        c[iv::wall_controller] = c.call(fn::ds_list_find_value, {c[iv::wall_list], c[iv::wall_num]});
        if (c[gv::g_room_type] != pvl::Value(kPaletteKeep)) ApplyLayerPalette(c, CurrentLayer(c));
      } else {
        c[iv::walls_complete] = 1;
        c[iv::active] = 0;
      }
    }
  }
  // Finished walls are not enough: the level waits until the enemy count has also dropped below 1.
  if (!c[iv::active] && c[iv::walls_complete] && c[iv::enemy_count] < pvl::Value(1) && c[iv::mode] == "completion")
    c[iv::state] = "complete";

  // The clock stops growing at room speed * 60 * 20, which is 72000 at a room speed of 60 and is
  // drawn as 1200.
  if (state == "active" && c[iv::timer_active].Get().Int() > 0 &&
      c[iv::current_level_timer] < c[bv::room_speed] * 60 * 20)
    c[iv::current_level_timer] += c[bv::room_speed] * c[gv::dt_steady];

  if (c[iv::state] == "complete" && state != "dead") c.script(code::pvl_Script_level_controller_complete_controller);

  if (state != "complete") return;
  if (c[gv::time_mode] && c.call(fn::gamepad_button_check_pressed, {0, kGpFace3})) {
    // room_restart takes effect only after the running event, so RetryPosition still sees the
    // completed room.
    c.call(fn::room_restart);
    RetryPosition(c);
  }
  // In these rooms, and while `opera_cue` is set, the confirm input does nothing here.
  const bool leaves = !RoomIs(c, kRoomBig) && !RoomIs(c, kRoomTrianglePrince) && !RoomIs(c, kRoomElectricFence) &&
                      !RoomIs(c, kRoomElectricFenceNgp) && !RoomIs(c, kRoomNewAgeLast) && !c[iv::opera_cue];
  if (leaves &&
      (c.call(fn::keyboard_check_pressed, {kVkEnter}) || c.call(fn::gamepad_button_check_pressed, {0, kGpFace1})))
    LeaveLevel(c);
}

// Room start: the counters of a new attempt.
void code::pvl_Object_obj_level_controller_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Create does not run again for a persistent instance, so each room start has to arm both alarms
  // anew.
  c.at(bv::alarm, 2) = c[bv::room_speed] * 0.25;
  c.at(bv::alarm, 6) = 2;
  c[iv::opera_cue] = 0;
  c[iv::restarting] = 0;
  c[iv::current_level_timer] = 0;
  c[iv::timer_active] = 1;
  // A restart keeps the restart count, and only a different room clears it. SecretHint reads the
  // count below, so this has to come first.
  if (c[bv::room] != c[iv::room_current]) {
    c[iv::room_current] = c[bv::room];
    c[iv::num_of_restarts] = 0;
    c[gv::next_room] = c.call(fn::room_next, {c[bv::room]});
  }
  c[iv::chap3_level] = 0;
  SecretHint(c);
  if (!c.call(fn::instance_exists, {obj::obj_projectile_controller}))
    c.call(fn::instance_create, {c.x(), c.y(), obj::obj_projectile_controller});
  c[iv::audio_level_complete] = CompletionSound(c);
}

// Room end: the layers are forgotten and both states wait.
void code::pvl_Object_obj_level_controller_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The list is emptied, not destroyed, because the same handle serves the next room. `file` and
  // `temp_ini` are kept too, which lets a restart reuse the text.
  c.call(fn::ds_list_clear, {c[iv::wall_list]});
  ClearLayerChecks(c);
  c[gv::gameState] = "pause";
  c[iv::state] = "pause";
  c[iv::wall_controller] = 0;
  c[iv::walls_complete] = 0;
  c[iv::wall_num] = 0;
  c[iv::enemy_count] = 0;
  c[iv::active] = 0;
  c[iv::dead] = 0;
  c[iv::shake] = 0;
  c[gv::auto_rail_active] = 0;  // the rail riders' mark does not outlive the room
}

// The time-trial clock.
void code::pvl_Object_obj_level_controller_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[gv::time_mode]) return;
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_22)});
  const pvl::Value w = c[gv::game_window_width], h = c[gv::game_window_height];
  const pvl::Value x = w * 0.1, y = h * 0.1;
  const pvl::Value text = c.call(fn::string, {c[iv::current_level_timer] / 60});
  // The box takes its width from a fixed sample text, so it does not change size as the digits
  // change.
  const pvl::Value digits = c.call(fn::string_width, {"2000"});
  c.call(fn::draw_set_blend_mode, {0});
  c.call(fn::draw_set_alpha, {0.4});
  c.call(fn::draw_set_colour, {0});
  c.call(fn::draw_rectangle, {0, y - 20, x + digits + 50, y + 20, false});
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {0xFFFFFF});
  c.call(fn::draw_set_halign, {0});
  c.call(fn::draw_set_valign, {1});
  if (c[gv::fullscreen_mode])
    c.call(fn::draw_text, {x, y, text});
  else
    c.call(fn::draw_text_transformed, {x, y, text, w / 1920, h / 1080, 0});
  // The blend mode was set to normal for the clock, so the game's chosen mode is put back for
  // whatever is drawn next.
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}
