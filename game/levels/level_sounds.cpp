// Three small objects of the levels: the level-complete controller that the death screen makes
// (four audio emitters held for its life and a timer), the switch that keeps path enemies from
// spawning offspring in its room, and the ambient sound that plays one of seven sounds at random.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

const InstanceSlot kEmitters[4] = {iv::s_emit1, iv::s_emit2, iv::s_emit3, iv::s_emit4};

void FreeEmitters(pvl::Ctx& c) {
  for (InstanceSlot s : kEmitters) {
    if (c.call(fn::audio_emitter_exists, {c[s]})) c.call(fn::audio_emitter_free, {c[s]});
    c[s] = -1;
  }
}

void ArmAmbient(pvl::Ctx& c) { c.at(bv::alarm, 0) = c[bv::room_speed] * c.call(fn::random_range, {5, 11}); }

}  // namespace

void code::pvl_Object_obj_level_complete_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  for (InstanceSlot s : kEmitters) c[s] = c.call(fn::audio_emitter_create);
  c.at(bv::alarm, 0) = c.call(fn::random_range, {c[bv::room_speed] * 30, c[bv::room_speed] * 50});
}

void code::pvl_Object_obj_level_complete_controller_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.at(bv::alarm, 1) = c[bv::room_speed] * 4;
}

void code::pvl_Object_obj_level_complete_controller_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}

void code::pvl_Object_obj_level_complete_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}

void code::pvl_Object_obj_level_complete_controller_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}

void code::pvl_Object_obj_level_complete_controller_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeEmitters(c);
}

// A room change or restart runs no Destroy event: the emitters are freed here.
void code::pvl_Object_obj_level_complete_controller_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeEmitters(c);
}

void code::pvl_Object_obj_pathEnemy_spawn_false_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::pathEnemy_spawn] = 0;
}

void code::pvl_Object_obj_pathEnemy_spawn_false_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::pathEnemy_spawn] = 1;
}

void code::pvl_Object_obj_snd_baby_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::image_speed] = 0.5;
  c[iv::sound] = 30;
  c[iv::sound_current] = c[iv::sound];
  ArmAmbient(c);
}

// One of the seven sounds, never the one played last.
void code::pvl_Object_obj_snd_baby_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::sound_current] = c[iv::sound];
  while (c[iv::sound] == c[iv::sound_current]) c[iv::sound] = c.call(fn::choose, {30, 29, 28, 27, 26, 25, 31});
  c.call(fn::audio_play_sound, {c[iv::sound], 0, false});
  ArmAmbient(c);
}
