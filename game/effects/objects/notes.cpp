// The musical note effect: a square outline that plays a pitched note, swells nervously for a second,
// then grows faster and faster while it fades out (obj_growing_note, and obj_ding_note with one of
// four pitches); obj_note turns into a growing note once the instance it watches is painted;
// obj_ding_control sets the global ding_end while it exists. The triangle outline swells and fades
// the same way with three corners of its own.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kNoteSound = 155;

// The note's defaults; its pitch is chosen by its object.
void NoteDefaults(pvl::Ctx& c, const pvl::Value& pitch) {
  c[iv::size] = 16;
  c[iv::grow] = 0;
  c[iv::grow_rate] = 0.025;
  c[iv::grower_rate] = 0.15;
  c[iv::growing] = 0;
  c[iv::alpha] = 0.5;
  c[iv::alpha_fade] = 0.005;
  c[iv::color] = c[gv::player1Color];
  c[iv::shape] = "rect";
  c[iv::pitch] = pitch;
  c[iv::sound_activated] = 1;
  c[iv::jitter] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed];
  c.at(bv::alarm, 1) = 1;
}

// The first step: the note sounds at its pitch and shakes its place once.
void SoundAndJitter(pvl::Ctx& c) {
  if (c[iv::sound_activated]) {
    const pvl::Value voice = c.call(fn::audio_play_sound, {kNoteSound, 10, false});
    c.call(fn::audio_sound_pitch, {voice, c[iv::pitch]});
  }
  if (c[iv::jitter]) {
    c[bv::x] += c.call(fn::random_range, {-2, 2});
    c[bv::y] += c.call(fn::random_range, {-2, 2});
  }
}

// A swell of random growth while not growing; then a growth that speeds up while the alpha fades,
// ending the instance once the alpha is below 0.
void SwellOrGrow(pvl::Ctx& c) {
  if (!c[iv::growing]) c[iv::grow] += c.call(fn::random_range, {0.025, 1});
  if (!c[iv::growing]) return;
  c[iv::grow] += c[iv::grow_rate];
  c[iv::grow_rate] += c[iv::grower_rate];
  c[iv::alpha] -= c[iv::alpha_fade];
  if (c[iv::alpha].Get() < 0) c.call(fn::instance_destroy);
}

void DrawNote(pvl::Ctx& c) {
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {c[iv::color]});
  const pvl::Value shape = c[iv::shape];
  if (!shape.IsString() || shape != pvl::Value("rect")) return;
  const double x = c.x(), y = c.y(), h = c[iv::grow].Real() + c[iv::size].Real();
  c.call(fn::draw_rectangle, {x - h, y - h, x + h, y + h, true});
}

void StartGrowing(pvl::Ctx& c) { c[iv::growing] = 1; }
}  // namespace

// ---- obj_growing_note ----

void code::pvl_Object_obj_growing_note_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  NoteDefaults(c, c.call(fn::random_range, {0.5, 1}));
}
void code::pvl_Object_obj_growing_note_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartGrowing(c);
}
void code::pvl_Object_obj_growing_note_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SoundAndJitter(c);
}
void code::pvl_Object_obj_growing_note_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SwellOrGrow(c);
}
void code::pvl_Object_obj_growing_note_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawNote(c);
}

// ---- obj_ding_note ----

void code::pvl_Object_obj_ding_note_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  NoteDefaults(c, c.call(fn::choose, {0.5, 1, 1.5, 2}));
}
void code::pvl_Object_obj_ding_note_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartGrowing(c);
}
void code::pvl_Object_obj_ding_note_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SoundAndJitter(c);
}
void code::pvl_Object_obj_ding_note_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SwellOrGrow(c);
}
void code::pvl_Object_obj_ding_note_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawNote(c);
}

// ---- obj_note ----

void code::pvl_Object_obj_note_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::ID] = 0;
}

// Until its room names the instance it watches, the note waits.
void code::pvl_Object_obj_note_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c.call(fn::instance_exists, {c[iv::ID]})) return;
  if (!c.of(c[iv::ID], iv::painted)) return;
  c.call(fn::instance_create, {c.x(), c.y(), obj::obj_growing_note});
  c.call(fn::instance_destroy);
}

// ---- obj_ding_control ----

void code::pvl_Object_obj_ding_control_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::ding_end] = c[bv::room_speed] / 30;
}
void code::pvl_Object_obj_ding_control_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::ding_end] = c[bv::room_speed] * 30;
}
void code::pvl_Object_obj_ding_control_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::ding_end] = c[bv::room_speed] * 30;
}

// ---- obj_triangle_outline ----

void code::pvl_Object_obj_triangle_outline_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  for (InstanceSlot v : {iv::x_1, iv::y_1, iv::dir_1, iv::x_2, iv::y_2, iv::length_2, iv::dir_2, iv::x_3, iv::y_3,
                         iv::length_3, iv::dir_3})
    c[v] = 0;
  c[iv::color] = c[gv::dots_lines_color];
  c[iv::grow] = 0.1;
  c[iv::grow_rate] = 0.00325;
  c[iv::grower_rate] = 0.01875;
  c[iv::growing] = 0;
  c[iv::alpha] = 0.125;
  c[iv::alpha_fade] = 0.01;
  c.at(bv::alarm, 0) = c[bv::room_speed];
}
void code::pvl_Object_obj_triangle_outline_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartGrowing(c);
}
void code::pvl_Object_obj_triangle_outline_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SwellOrGrow(c);
}
void code::pvl_Object_obj_triangle_outline_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {c[iv::color]});
  constexpr int32_t kLineStrip = 3;
  pvl::DrawPrimitiveBegin(kLineStrip);
  c[iv::dir_1] = (c[iv::dir_2] + c[iv::dir_3]) / 2;
  const double grow = c[iv::grow].Real(), back = c[iv::dir_1].Real() + 180;
  const double x1 = c[iv::x_1].Real() + pvl::LengthdirX(grow / 5, back);
  const double y1 = c[iv::y_1].Real() + pvl::LengthdirY(grow / 5, back);
  const double d2 = c[iv::dir_2].Real(), l2 = grow + c[iv::length_2].Real();
  const double d3 = c[iv::dir_3].Real(), l3 = grow / 2 + c[iv::length_3].Real();
  pvl::DrawVertex(x1, y1);
  pvl::DrawVertex(c[iv::x_2].Real() + pvl::LengthdirX(l2, d2), c[iv::y_2].Real() + pvl::LengthdirY(l2, d2));
  pvl::DrawVertex(c[iv::x_3].Real() + pvl::LengthdirX(l3, d3), c[iv::y_3].Real() + pvl::LengthdirY(l3, d3));
  pvl::DrawVertex(x1, y1);
  pvl::DrawPrimitiveEnd();
}

// ---- the notes of room_beautifulmusic, each watching the wall beneath it ----

namespace {
constexpr double kNotedWalls[] = {156001, 156002, 156003};
void Watch(CInstance* self, CInstance* other, const char* name, double wall) {
  pvl::Ctx c(name, self, other);
  c[iv::ID] = wall;
}
}  // namespace

void code::pvl_RoomCC_room_beautifulmusic_156011_Create(CInstance* self, CInstance* other) {
  Watch(self, other, __func__, kNotedWalls[0]);
}
void code::pvl_RoomCC_room_beautifulmusic_156012_Create(CInstance* self, CInstance* other) {
  Watch(self, other, __func__, kNotedWalls[1]);
}
void code::pvl_RoomCC_room_beautifulmusic_156013_Create(CInstance* self, CInstance* other) {
  Watch(self, other, __func__, kNotedWalls[2]);
}
